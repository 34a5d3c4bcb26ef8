// The avatar's measures: editing the list, fitting it to the skin, drawing
// it and the measures file.
#include <GL/glew.h>

#include "Avatar/Avatar.h"

#include "Avatar/AvatarEditRecords.h"
#include "Avatar/CircumMeasure.h"
#include "Avatar/HeightMeasure.h"
#include "Avatar/SkinController.h"
#include "Avatar/TapeMeasure.h"
#include "Common/FileHeader.h"
#include "Common/MessageBox.h"
#include "Common/RecordIO.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/ElementSelectionState.h"

#include <memory>
#include <utility>

namespace Tandrel {

namespace {

// SaveMeasuresFile writes this first and LoadMeasuresFile uses it as the ceiling: versions 0 to 3
// are read, 4 is refused as coming from a higher version.
constexpr int32_t kMeasuresFileVersion = 3;
// Kind, an empty name, the mode and a point count of 0: the smallest record
// (a tape without points).
constexpr uint64_t kMinimumMeasureBytes = 4 + 4 + 4 + 4;

void ShowCorruptedMeasuresFile()
{
    ShowInformationMessage(QStringLiteral("Failed to load - Corrupted File."));
}

// Never returns null: a kind that is neither tape nor circumference gives a height measure, so the
// caller can call Read on the result at once.
std::unique_ptr<Measure> MakeMeasure(int32_t kind)
{
    switch (kind) {
    case Measure::kKindTape:
        return std::make_unique<TapeMeasure>();
    case Measure::kKindCircumference:
        return std::make_unique<CircumMeasure>();
    default:
        return std::make_unique<HeightMeasure>();
    }
}

// The body stream of a measures file: a header file's body, or the whole
// file of the older form that starts with its version as text.
class MeasuresFileStream {
public:
    // The header form is tried first. If it fails, the path is opened again as a plain file, and
    // m_hasHeader then makes ReadVersion parse text instead of a binary field. Get returns null
    // when both ways fail, so callers test it before ReadVersion.
    explicit MeasuresFileStream(const QString& path)
        : m_header(path, kHeaderAccessStdio, kFileTypeMEA, QStringLiteral("r"))
    {
        if (m_header.IsValid() && m_header.GetBodyFile(&m_file))
            return;
        m_file = nullptr;
        m_hasHeader = false;
        m_ownFile = OpenFileByMode(path, "rb");
        m_file = m_ownFile;
    }

    ~MeasuresFileStream()
    {
        // Closes just the file that the fallback opened. A body file obtained through m_header is
        // not closed here.
        if (m_ownFile != nullptr)
            std::fclose(m_ownFile);
    }

    // A copy would hold the same m_ownFile and close it a second time.
    MeasuresFileStream(const MeasuresFileStream&) = delete;
    MeasuresFileStream& operator=(const MeasuresFileStream&) = delete;

    FILE* Get() const { return m_file; }

    // The header's version field, or the text form's "version:%d|^^|".
    bool ReadVersion(uint32_t& version) const
    {
        if (m_hasHeader)
            return ReadU32(m_file, version);
        const ScopedCNumericLocale cLocale;
        int textVersion = 0;
        int consumed = 0;
        // The %n is not counted in fscanf's result, so 1 says only that the number was read.
        // consumed stays 0 unless the closing |^^| matched too: "version:2|^^|" gives 1 with
        // consumed 13, while "version:2" gives 1 with consumed 0 and is rejected.
        if (std::fscanf(m_file, "version:%d|^^|%n", &textVersion, &consumed) != 1 || consumed == 0)
            return false;
        // A negative number wraps to a very large one, -1 to 4294967295, and LoadMeasuresFile then
        // refuses it as a higher version.
        version = static_cast<uint32_t>(textVersion);
        return true;
    }

private:
    FileHeader m_header;
    FILE* m_file = nullptr;
    FILE* m_ownFile = nullptr;
    bool m_hasHeader = true;
};

}  // namespace

// The list holds one count for each entry it is given here. Code that takes a measure out of
// m_measures must release that count or hand it on with the pointer, as LoadMeasuresFile does
// through old.
void Avatar::AppendMeasure(Measure* measure)
{
    if (measure == nullptr)
        return;
    measure->PlusRefer();
    m_measures.push_back(measure);
}

void Avatar::ClearMeasures()
{
    Measure::Release(m_loadedMeasures);
    Measure::Release(m_measures);
}

// Trades the lists without touching any measure's count. The ownership flags are set separately so
// that each stays with the elements it describes; ours is read first because the later lines
// overwrite it.
void Avatar::ExchangeMeasures(ElementVector<Measure*>& other)
{
    const bool ours = m_measures.OwnsElements();
    m_measures.swap(other);
    m_measures.SetOwnsElements(other.OwnsElements());
    other.SetOwnsElements(ours);
}

void Avatar::GetSelectedMeasures(std::vector<Measure*>& out) const
{
    for (Measure* measure : m_measures) {
        if (measure != nullptr && measure->IsSelected())
            out.push_back(measure);
    }
}

void Avatar::CollectSelectedMeasureHandles(std::vector<ElementSelectionState>& out) const
{
    m_measures.CollectSelectionStates(out);
}

void Avatar::CollectSelectionStates(std::vector<ElementSelectionState>& out) const
{
    CollectSelectedMeasureHandles(out);
}

// The order matters: the selection and the list are copied first, then the list is cut, the
// selection is collected again, the change is recorded, and the counts are released last.
void Avatar::DeleteSelectedMeasures()
{
    Library& library = Library::Instance();
    std::vector<ElementSelectionState> before;
    library.CollectSelectionStates(before);
    ElementVector<Measure*> old;
    old.assign(m_measures.begin(), m_measures.end());
    old.SetOwnsElements(m_measures.OwnsElements());

    std::vector<Measure*> removed;
    std::vector<Measure*> kept;
    // Null entries go to kept, and both vectors keep the list's order. With A selected, B
    // unselected and C selected, removed is A, C and kept is B.
    for (Measure* measure : m_measures)
        (measure != nullptr && measure->IsSelected() ? removed : kept).push_back(measure);
    // With nothing selected the list is untouched and no undo record is made.
    if (removed.empty())
        return;
    m_measures.assign(kept.begin(), kept.end());

    std::vector<ElementSelectionState> after;
    library.CollectSelectionStates(after);
    // This must come before the release below, which may drop the last count on a removed measure;
    // the record needs to take its own while they are still alive. The empty braces mean that no
    // measure was created.
    AvatarEditRecords::Instance().RecordMeasureChange(old, {}, std::move(before), std::move(after));
    // The list's counts on the removed measures go; a record keeps its own.
    Measure::Release(removed);
}

void Avatar::SetSelectedMeasuresVisible(bool visible)
{
    std::vector<Measure*> changed;
    for (Measure* measure : m_measures) {
        // Measures already in the wanted state are skipped, so the record names just those that
        // changed and undoing it cannot flip the others. If none changed, nothing is recorded.
        if (measure != nullptr && measure->IsSelected() && measure->IsVisible() != visible) {
            measure->SetVisible(visible);
            changed.push_back(measure);
        }
    }
    if (changed.empty())
        return;
    AvatarEditRecords::Instance().RecordMeasureVisibility(changed);
}

// Height measures are built anew on the skin, with the old paths cleared before binding. The other
// kinds keep their points: these are updated on the skin first, then the measure follows it.
void Avatar::UpdateMeasures()
{
    for (Measure* measure : m_measures) {
        if (measure == nullptr)
            continue;
        if (dynamic_cast<HeightMeasure*>(measure) != nullptr) {
            measure->ClearPaths();
            measure->BindToSkin(m_mainSkin);
        } else {
            measure->UpdatePointsOnSkin(m_mainSkin);
            measure->FollowSkin(m_mainSkin);
        }
    }
}

// Unlike UpdateMeasures, this clears and binds measures of every kind, so tapes and circumferences
// are rebuilt too.
void Avatar::RebindAllMeasures()
{
    for (Measure* measure : m_measures) {
        if (measure == nullptr)
            continue;
        measure->ClearPaths();
        measure->BindToSkin(m_mainSkin);
    }
}

void Avatar::DrawMeasures()
{
    // The saved groups cover the colour, point size, line width and enable flags, so the changes
    // here and the same kinds of state set by a measure's Draw end at the matching pop.
    glPushAttrib(GL_CURRENT_BIT | GL_POINT_BIT | GL_LINE_BIT | GL_ENABLE_BIT);
    glLineWidth(2.0f);
    glDisable(GL_LIGHTING);
    glPointSize(5.0f);
    for (Measure* measure : m_measures) {
        if (measure != nullptr)
            measure->Draw();
    }
    glPopAttrib();
}

bool Avatar::SaveMeasuresFile(const QString& path)
{
    // The header writes aside and replaces the file only when finished, so a
    // failed save leaves what was there.
    FileHeader header(path, kHeaderAccessStdio, kFileTypeMEA, QStringLiteral("w"));
    FILE* file = nullptr;
    // The first failure stops all later writes through the chained conditions. The count includes
    // null entries, so a null in the list has to fail the save: skipping it would leave fewer
    // records than the count promises.
    bool written = header.GetBodyFile(&file) && file != nullptr && WriteI32(file, kMeasuresFileVersion) &&
                   WriteI32(file, static_cast<int32_t>(m_measures.size()));
    for (const Measure* measure : m_measures)
        written = written && measure != nullptr && measure->Write(file);
    if (!written || !header.FinishBodyFile(file)) {
        ShowInformationMessage(QStringLiteral("Failed to save the Measure file. The file cannot be written."));
        return false;
    }
    Library::Instance().GetRecentFileInfo(Library::kRecentMeasures).SetFile(path);
    return true;
}

bool Avatar::LoadMeasuresFile(const QString& path, bool withUndo)
{
    const MeasuresFileStream stream(path);
    FILE* file = stream.Get();
    if (file == nullptr)
        return false;
    uint32_t version = 0;
    if (!stream.ReadVersion(version)) {
        ShowCorruptedMeasuresFile();
        return false;
    }
    if (version > static_cast<uint32_t>(kMeasuresFileVersion)) {
        ShowInformationMessage(QStringLiteral("Failed to load because this file was created by higher version."));
        return false;
    }
    uint32_t count = 0;
    // The count is checked against the smallest record of 16 bytes before the loop trusts it: 100
    // measures would need at least 1600 bytes.
    if (!ReadU32(file, count) || !IsPlausibleCount(file, count, kMinimumMeasureBytes)) {
        ShowCorruptedMeasuresFile();
        return false;
    }
    // Everything is read aside: a damaged file leaves the measures as they were.
    std::vector<std::unique_ptr<Measure>> read;
    for (uint32_t i = 0; i < count; ++i) {
        int32_t kind = 0;
        if (!ReadI32(file, kind)) {
            ShowCorruptedMeasuresFile();
            return false;
        }
        std::unique_ptr<Measure> measure = MakeMeasure(kind);
        if (!measure->Read(file, version)) {
            ShowCorruptedMeasuresFile();
            return false;
        }
        read.push_back(std::move(measure));
    }

    Library& library = Library::Instance();
    std::vector<ElementSelectionState> before;
    library.CollectSelectionStates(before);
    ElementVector<Measure*> old;
    // Swapping with the empty vector empties the list while old keeps the pointers and their
    // counts. The after selection is therefore collected with neither the old nor the new measures
    // in the list.
    ExchangeMeasures(old);
    std::vector<ElementSelectionState> after;
    library.CollectSelectionStates(after);

    std::vector<Measure*> created;
    for (std::unique_ptr<Measure>& measure : read) {
        created.push_back(measure.get());
        // Ownership passes from the unique_ptr to the reference count. Using get here instead of
        // release would delete the measure when read is destroyed, with the list still pointing at
        // it.
        AppendMeasure(measure.release());
    }
    const bool recorded =
        withUndo && AvatarEditRecords::Instance().RecordMeasureChange(old, created, std::move(before), std::move(after));
    // Without a record, m_loadedMeasures takes its own hold on the new measures and lets go of the
    // previous set. With a record it is left as it was.
    if (!recorded) {
        Measure::Release(m_loadedMeasures);
        m_loadedMeasures.assign(created.begin(), created.end());
        Measure::Hold(m_loadedMeasures);
    }
    // The replaced list's counts are dropped only now, after the record has had its chance to hold
    // the old measures.
    Measure::Release(old);

    if (m_mainSkin != nullptr) {
        // Version 0 files go through UpdateMeasures, which keeps the points of tapes and
        // circumferences and moves them with the skin. Later versions are bound afresh.
        if (version == 0)
            UpdateMeasures();
        else
            RebindAllMeasures();
    }
    library.GetRecentFileInfo(Library::kRecentMeasures).SetFile(path);
    return true;
}

}  // namespace Tandrel
