/*
 * Merges equal messages into counted entries kept in first-met order and turns each entry into one
 * text for display. Only identical message strings merge, so the part that varies belongs in the
 * detail.
 */
#include "Common/AmxMessageTally.h"

#include "Common/MessageBox.h"

#include <QCoreApplication>

namespace Tandrel {

void AmxMessageTally::Add(const QString& message, const QString& detail)
{
    for (Entry& entry : m_Entries) {
        if (entry.message == message) {
            ++entry.count;
            if (!detail.isEmpty() && entry.details.size() < kListedDetails)
                entry.details.push_back(detail);
            return;
        }
    }
    Entry entry;
    entry.message = message;
    entry.count = 1;
    if (!detail.isEmpty())
        entry.details.push_back(detail);
    m_Entries.push_back(std::move(entry));
}

QStringList AmxMessageTally::Texts() const
{
    QStringList texts;
    for (const Entry& entry : m_Entries) {
        QString text = entry.message;
        if (!entry.details.isEmpty()) {
            text += entry.details.join(QStringLiteral(", "));
            // With 12 detailed occurrences, ten are listed, then ", ..." and "(12 times)" follow.
            if (entry.count > entry.details.size())
                text += QStringLiteral(", ...");
        }
        if (entry.count > 1)
            text = QCoreApplication::translate("AmxLoader", "%1 (%2 times)").arg(text).arg(entry.count);
        texts.push_back(text);
    }
    return texts;
}

void AmxMessageTally::Flush()
{
    // The texts are built before the entries go, and the entries go before anything is shown, so a
    // later Add starts a fresh count.
    const QStringList texts = Texts();
    m_Entries.clear();
    for (const QString& text : texts)
        ShowInformationMessage(text);
}

}  // namespace Tandrel
