/*
 * Refreshes patterns from AMX or PACX data. RefreshFromFile picks a reader by the path's ending,
 * and both readers show a message and return false. Records that are already in memory go through
 * RefreshArrangementsFromAmx, which matches them to patterns by GID and lets
 * UpdateArrangementFromAmx apply each match. Patterns marked as not visible are only noted during
 * that pass and deleted after it.
 */
#include "PatternEditor/PatternEditor.h"

#include "Avatar/Arrangement.h"
#include "Common/AmxRecords.h"
#include "Common/MessageBox.h"
#include "Ingredient/Library.h"
#include "PatternEditor/Pattern.h"

#include <QCoreApplication>
#include <algorithm>

namespace Tandrel {

namespace {

// AMX pages count offsets from 50 in half millimetres.
constexpr int32_t kAmxOffsetOrigin = 50;
constexpr float kAmxOffsetScale = 2.0f;

}  // namespace

bool PatternEditor::RefreshFromFile(const QString& path, const QString&)
{
    // Compares the last four characters without regard to case, so "a.PACX" goes to the PACX
    // reader; a path with another ending, or with none, goes to AMX.
    if (path.right(4).compare(QLatin1String("pacx"), Qt::CaseInsensitive) == 0)
        return RefreshFromPacx(path);
    return RefreshFromAmx(path);
}

bool PatternEditor::RefreshFromPacx(const QString&)
{
    // No PACX reader in this build: nothing is read, nothing refreshed.
    ShowInformationMessage(QCoreApplication::translate("PatternEditor", "Failed to load PacX File"));
    return false;
}

bool PatternEditor::RefreshFromAmx(const QString&)
{
    // No AMX reader in this build: nothing is read, nothing refreshed.
    ShowInformationMessage(QCoreApplication::translate("PatternEditor", "Failed to Load AMX File."));
    return false;
}

void PatternEditor::UpdateArrangementFromAmx(Pattern* pattern, const AmxArrangement& record, bool& changed,
                                             std::vector<int32_t>& hidden)
{
    if (pattern == nullptr)
        return;
    if (pattern->GetArrangement().GetName() != record.m_Placement) {
        // A placement name that matches no arrangement in the library leaves the pattern's
        // arrangement as it was.
        for (const Arrangement* point : Library::Instance().GetArrangements()) {
            if (point != nullptr && point->GetName() == record.m_Placement) {
                pattern->SetArrangement(*point);
                changed = true;
            }
        }
    }
    if (!record.m_Visible) {
        changed = true;
        hidden.push_back(static_cast<int32_t>(pattern->GetGID()));
    }
    // A stored 50 means no offset: 55 gives (55 - 50) * 2 = 10 and 45 gives -10.
    const float offset = static_cast<float>(record.m_Offset - kAmxOffsetOrigin) * kAmxOffsetScale;
    if (pattern->GetArrangementOffset() != offset) {
        pattern->SetArrangementOffset(offset);
        changed = true;
    }
    if (pattern->GetArrangementOrientation() != record.m_Orientation) {
        pattern->SetArrangementOrientation(record.m_Orientation);
        changed = true;
    }
}

bool PatternEditor::RefreshArrangementsFromAmx(const std::vector<AmxArrangement>& records)
{
    bool changed = false;
    std::vector<int32_t> hidden;
    const std::vector<Pattern*> patterns(m_Patterns.begin(), m_Patterns.end());
    for (Pattern* pattern : patterns) {
        for (const AmxArrangement& record : records) {
            if (pattern != nullptr && record.m_GID == static_cast<int32_t>(pattern->GetGID()))
                UpdateArrangementFromAmx(pattern, record, changed, hidden);
        }
    }
    // Deletion waits until the matching is over, because the loops above still use the pattern
    // pointers. Looking each GID up again skips one that no longer names a pattern, as when two
    // records hid the same piece.
    for (int32_t gid : hidden) {
        if (Pattern* pattern = m_Patterns.FindByGid(static_cast<uint32_t>(gid)))
            DeletePattern(pattern);
    }
    return changed;
}

}  // namespace Tandrel
