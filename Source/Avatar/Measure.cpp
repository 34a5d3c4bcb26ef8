/*
 * Keeps a measure's two path versions in parallel slots, 0 for Basic and 1 for Surface, and turns
 * their lengths into text. The kinds fill the previews, CommitPreviews moves these to the
 * committed segments, and ComputeLengths then refreshes the stored lengths that the text methods
 * read. Hold and Release let several lists share one measure by counting.
 */
#include "Avatar/Measure.h"

#include "Ingredient/Library/Library.h"

namespace Tandrel {

namespace {

QString LengthText(float millimetres)
{
    const Library& library = Library::Instance();
    return QString::number(static_cast<double>(library.ToDisplayUnit(millimetres)), 'f', 2) +
           library.GetDisplayUnitText();
}

}  // namespace

Measure::Measure() = default;

Measure::~Measure() = default;

void Measure::TracePathTo(const SkinController*, MeasurePoint, const SkinBinding&) {}

void Measure::BindToSkin(const SkinController*) {}

void Measure::UpdatePointsOnSkin(const SkinController*) {}

void Measure::Draw() {}

bool Measure::GetLabelPosition(vec3&) const
{
    return false;
}

void Measure::ClearPaths()
{
    m_paths[0].clear();
    m_paths[1].clear();
}

void Measure::ClearPreviews()
{
    m_previewPaths[0].clear();
    m_previewPaths[1].clear();
}

// Both slots get a segment even when one preview is empty, so index i names the same stretch in
// each; FollowSkin pairs them that way.
void Measure::CommitPreviews()
{
    m_paths[1].push_back(m_previewPaths[1]);
    m_paths[0].push_back(m_previewPaths[0]);
    ClearPreviews();
}

void Measure::ComputeLengths()
{
    // Committed segments of 300 and 150 mm with a 62.3 mm preview give 512.3. A committed preview
    // has been cleared, so it is not counted twice.
    for (size_t m = 0; m < 2; ++m) {
        float length = m_previewPaths[m].GetLength();
        for (const MeasurePointList& segment : m_paths[m])
            length += segment.GetLength();
        m_lengths[m] = length;
    }
}

// Shows the length from the last ComputeLengths, so a caller that changed a path must run that
// first.
QString Measure::GetLabelText() const
{
    const Library& library = Library::Instance();
    return QString::number(static_cast<double>(library.ToDisplayUnit(m_lengths[ModeSlot(m_mode)])), 'f', 2) +
           QStringLiteral(" ") + library.GetDisplayUnitText();
}

QStringList Measure::GetModeNames()
{
    return {QStringLiteral("Basic"), QStringLiteral("Surface")};
}

int32_t Measure::GetModeIndex() const
{
    // The result is -1 for a mode that matches no entry of GetModeNames.
    return m_mode == kModeBasic || m_mode == kModeSurface ? m_mode : -1;
}

void Measure::SetModeIndex(int32_t mode)
{
    if (mode == kModeBasic || mode == kModeSurface)
        m_mode = mode;
}

QString Measure::GetKindText() const
{
    switch (GetKind()) {
    case kKindTape:
        return QStringLiteral("Tape");
    case kKindCircumference:
        return QStringLiteral("Circumference");
    default:
        return QStringLiteral("Height");
    }
}

QString Measure::GetBasicLengthText() const
{
    return LengthText(m_lengths[0]);
}

QString Measure::GetSurfaceLengthText() const
{
    return LengthText(m_lengths[1]);
}

void Measure::Hold(const std::vector<Measure*>& measures)
{
    for (Measure* measure : measures) {
        if (measure != nullptr)
            measure->PlusRefer();
    }
}

void Measure::Release(std::vector<Measure*>& measures)
{
    std::vector<Measure*> released;
    // The caller's list is emptied before any destructor runs, so it never shows a deleted
    // measure.
    released.swap(measures);
    for (Measure* measure : released) {
        if (measure == nullptr)
            continue;
        // One count goes back per entry: a measure listed twice with a count of 2 drops to 1, then
        // to 0, and is deleted at its second entry.
        measure->MinusRefer();
        if (measure->GetReferCount() == 0)
            delete measure;
    }
}

}  // namespace Tandrel
