#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class QIODevice;

namespace Tandrel {

// A whole XML document read into memory as a small tree, for the exchange
// readers whose walks go by child index. Comments stay in the tree as nodes of
// their own, so a walk that takes "every child node" sees them, as the DOM the
// formats were designed around does; text that is only white space between
// elements is dropped, as that DOM drops it.
//
// Reading refuses what a hostile file could use to exhaust the program: any
// document type declaration (so no entity is ever expanded), nesting deeper
// than the limit, more nodes than the limit and input larger than the limit.
class XmlNodeTree {
public:
    enum class Kind : uint8_t { Element, Text, Comment, ProcessingInstruction };

    struct Limits {
        qint64 maxBytes = qint64(64) * 1024 * 1024;
        int maxDepth = 256;
        int64_t maxNodes = 1000000;
    };

    class Node {
    public:
        Kind GetKind() const { return m_Kind; }
        bool IsElement() const { return m_Kind == Kind::Element; }
        // An element's tag name (as written, prefix included); "#text",
        // "#comment" or the target of a processing instruction otherwise.
        const QString& NodeName() const { return m_Name; }
        // The characters of a text, comment or processing-instruction node.
        const QString& Data() const { return m_Data; }
        int64_t Line() const { return m_Line; }

        const std::vector<std::pair<QString, QString>>& Attributes() const;
        bool HasAttribute(QStringView name) const;
        // The attribute's value, or the fallback when the element has none.
        QString Attribute(QStringView name, const QString& fallback = QString()) const;

        const std::vector<Node>& Children() const;
        // The first child element with that tag name, or null.
        const Node* FirstChildElement(QStringView name) const;
        // The first child node of any kind whose node name is that name, or null.
        const Node* FirstChildNamed(QStringView name) const;
        // The concatenated text of the direct text children.
        QString Text() const;

    private:
        friend class XmlNodeTree;
        // Only elements carry attributes and children; keeping them apart
        // keeps the many leaves (comments above all) small.
        struct ElementParts {
            std::vector<std::pair<QString, QString>> attributes;
            std::vector<Node> children;
        };
        QString m_Name;
        QString m_Data;
        std::unique_ptr<ElementParts> m_Parts;
        int64_t m_Line = 0;
        Kind m_Kind = Kind::Element;
    };

    XmlNodeTree() = default;
    explicit XmlNodeTree(const Limits& limits) : m_Limits(limits) {}

    // Reads the whole device (at most the byte limit). False on any refusal or
    // parse error, with the tree left empty and the error kept.
    bool Read(QIODevice& device);
    bool Read(const QByteArray& bytes);

    // The document element; null before a successful read.
    const Node* Root() const { return m_HasRoot ? &m_Root : nullptr; }
    int64_t NodeCount() const { return m_NodeCount; }

    // The reason of the last failed read, with the line and column where the
    // reader stopped (1-based; 0 when the input was refused before parsing).
    const QString& ErrorString() const { return m_ErrorString; }
    int64_t ErrorLine() const { return m_ErrorLine; }
    int64_t ErrorColumn() const { return m_ErrorColumn; }

private:
    class Builder;

    void Fail(const QString& message, int64_t line, int64_t column);

    Limits m_Limits;
    Node m_Root;
    bool m_HasRoot = false;
    int64_t m_NodeCount = 0;
    QString m_ErrorString;
    int64_t m_ErrorLine = 0;
    int64_t m_ErrorColumn = 0;
};

}  // namespace Tandrel
