#pragma once

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

namespace Tandrel {

// One node of a parsed PACX file. Comments and text are nodes too (named
// "#comment" and "#text", without attributes), so that a walk over the
// children meets them where the file has them; whitespace between elements
// is no node.
struct PacxXmlNode {
    QString name;
    std::vector<std::pair<QString, QString>> attributes;
    std::vector<PacxXmlNode> children;

    // The attribute's value, or null when the element has none of that name.
    const QString* Find(const QString& attribute) const
    {
        for (const auto& [key, value] : attributes) {
            if (key == attribute)
                return &value;
        }
        return nullptr;
    }
};

// A PACX file parsed whole into nodes. It refuses what no PACX file needs
// and a hostile one uses: a DTD (so no entity is ever expanded), elements
// nested more than kMaxDepth levels, more than kMaxNodes nodes and files
// over kMaxBytes; each refusal is a parse error with its line and column.
class PacxXmlTree {
public:
    static constexpr int kMaxDepth = 256;
    static constexpr size_t kMaxNodes = 4'000'000;
    static constexpr qint64 kMaxBytes = 64 * 1024 * 1024;

    bool Parse(const QByteArray& data);
    const PacxXmlNode& Root() const { return m_Root; }
    qint64 ErrorLine() const { return m_ErrorLine; }
    qint64 ErrorColumn() const { return m_ErrorColumn; }
    const QString& ErrorText() const { return m_ErrorText; }

private:
    PacxXmlNode m_Root;
    qint64 m_ErrorLine = 0;
    qint64 m_ErrorColumn = 0;
    QString m_ErrorText;
};

}  // namespace Tandrel
