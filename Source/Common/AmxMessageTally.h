#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace Tandrel {

// Collects the messages of one file's import so that each kind reaches the
// user once, with how often it happened, instead of one modal box per
// occurrence: a file with thousands of stray nodes must not block the import
// behind thousands of boxes.
class AmxMessageTally {
public:
    // Counts one occurrence of the message; the detail (a GID, say) is listed
    // after the message for the first few occurrences.
    void Add(const QString& message, const QString& detail = QString());
    // Shows every counted message once, in the order first met, and forgets them.
    void Flush();
    bool IsEmpty() const { return m_Entries.empty(); }
    // The texts Flush would show.
    QStringList Texts() const;

    // Details listed per message; the rest only counts.
    static constexpr int kListedDetails = 10;

private:
    struct Entry {
        QString message;
        QStringList details;
        int count = 0;
    };
    std::vector<Entry> m_Entries;
};

}  // namespace Tandrel
