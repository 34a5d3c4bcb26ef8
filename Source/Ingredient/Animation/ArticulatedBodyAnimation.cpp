/*
 * Plays, records, edits and stores a list of owned tracks as one unit. Apply evaluates the tracks
 * on their nodes, and ResetTarget then has those nodes take up what is pending. Loading, adding,
 * shifting and holding end in UpdateTimeRange, which derives the time range from the tracks' first
 * and last keys, while Record moves the range itself as it appends. Both readers gather tracks in
 * a local list and add them only after the whole record has been read, so a damaged record adds
 * none.
 */
#include "Ingredient/Animation/ArticulatedBodyAnimation.h"

#include "Common/RecordIO.h"
#include "Common/StringUtility.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Library/ProgressReports.h"
#include "Ingredient/Transformer3D.h"

#include <algorithm>
#include <cfloat>

namespace Tandrel {

namespace {

// Maps step i of n onto a stretch of the progress bar, starting at offset and span wide: step 5 of
// 10 with span 95 and offset 5 gives 52.5, cut to 52. The test for 0 avoids a division by zero.
int Percent(std::size_t i, std::size_t n, float span, float offset)
{
    return n == 0 ? static_cast<int>(offset)
                  : static_cast<int>(static_cast<float>(i) / static_cast<float>(n) * span + offset);
}

}  // namespace

ArticulatedBodyAnimation::ArticulatedBodyAnimation(const QString& name)
{
    SetName(name);
}

ArticulatedBodyAnimation::ArticulatedBodyAnimation(const QString& name, const std::vector<Transformer3D*>& joints,
                                                   const std::vector<mat4>& targetMatrices, float duration)
{
    SetName(name);
    for (std::size_t i = 0; i < joints.size() && i < targetMatrices.size(); ++i) {
        // A null joint is skipped without closing the gap, so joint i still pairs with matrix i.
        if (joints[i] == nullptr)
            continue;
        // The joint's matrix is copied into the first key here, so moving the joint later does not
        // change where the transition starts.
        auto track = std::make_unique<TransformerAnimation>(
            TransformerAnimation::kWholeMatrix,
            std::vector<KeyPose>{KeyPose(0.0f, joints[i]->GetLocalMatrix()), KeyPose(duration, targetMatrices[i])});
        track->SetTarget(joints[i]);
        m_tracks.push_back(std::move(track));
    }
    UpdateTimeRange();
}

ArticulatedBodyAnimation::~ArticulatedBodyAnimation() = default;

// A time at or before the present end is ignored, which keeps the appended keys in rising order;
// UpdateTimeRange relies on that when it takes the front and back keys as the earliest and latest.
// With the end at 2.0, a call with 2.0 does nothing and one with 2.1 adds a key per node.
void ArticulatedBodyAnimation::Record(float time)
{
    if (m_tracks.empty() || time <= GetEndTime())
        return;
    SetEndTime(time);
    for (const auto& track : m_tracks) {
        // A track without a node has nothing to record.
        if (track->GetTarget() != nullptr)
            track->AppendKey(KeyPose(time, track->GetTarget()->GetLocalMatrix()));
    }
    // The start follows the first track alone, and stays as it was while that track has no keys.
    const std::vector<KeyPose>& firstKeys = m_tracks.front()->GetKeys();
    if (!firstKeys.empty())
        SetStartTime(firstKeys.front().GetTime());
}

// The flag is only raised here and never cleared, so a caller can pass the same one to several
// animations and learn whether one of them had tracks to apply.
void ArticulatedBodyAnimation::Apply(float time, float, bool& applied)
{
    if (!IsEnabled())
        return;
    for (const auto& track : m_tracks)
        track->Evaluate(time);
    if (!m_tracks.empty())
        applied = true;
}

// Does nothing while disabled, in step with Apply, which evaluates no track then.
void ArticulatedBodyAnimation::ResetTarget()
{
    if (!IsEnabled())
        return;
    for (const auto& track : m_tracks) {
        if (Transformer3D* target = track->GetTarget())
            target->ApplyPendingTransform();
    }
}

void ArticulatedBodyAnimation::ApplyFirstKey()
{
    // Each track goes to its own first key, not to the animation's start: with tracks beginning at
    // 0 and 0.5 s, the second is evaluated at 0.5. The enabled state plays no part.
    for (const auto& track : m_tracks) {
        if (track->GetTarget() != nullptr && !track->GetKeys().empty())
            track->Evaluate(track->GetKeys().front().GetTime());
    }
}

// Adds to the caller's set without clearing it, so targets of several animations can be gathered;
// a node driven by two tracks appears once.
void ArticulatedBodyAnimation::CollectTargets(std::set<Transformer3D*>& targets)
{
    for (const auto& track : m_tracks) {
        if (track->GetTarget() != nullptr)
            targets.insert(track->GetTarget());
    }
}

bool ArticulatedBodyAnimation::HasData(float time) const
{
    if (time < GetStartTime() - kFloatEpsilon || time > GetEndTime() + kFloatEpsilon)
        return false;
    return !m_tracks.empty();
}

bool ArticulatedBodyAnimation::DrivesAvatar() const
{
    return true;
}

// A positive offset moves the keys earlier: times 2 and 5 with offset 2 become 0 and 3. The keys
// are edited in a copy and handed back through SetKeys because GetKeys gives read-only access.
void ArticulatedBodyAnimation::ShiftTime(float offset)
{
    for (const auto& track : m_tracks) {
        std::vector<KeyPose> keys = track->GetKeys();
        for (KeyPose& key : keys)
            key.SetTime(key.GetTime() - offset);
        track->SetKeys(std::move(keys));
    }
    UpdateTimeRange();
}

bool ArticulatedBodyAnimation::Save(FILE* file, float from, float to)
{
    ReportProgress("ArticulatedBodyAnimation", "Saving Articulated Body Animation", 5);
    // The count covers every track, including those without a node, so each track has to write its
    // record for the file to read back.
    bool ok = WriteString(file, GetName()) && WriteI32(file, static_cast<int32_t>(m_tracks.size()));
    for (std::size_t i = 0; i < m_tracks.size() && ok; ++i) {
        ok = m_tracks[i]->Save(file, from, to);
        ReportProgress("ArticulatedBodyAnimation", "Saving Articulated Body Animation",
                       Percent(i, m_tracks.size(), 95.0f, 5.0f));
    }
    return ok;
}

bool ArticulatedBodyAnimation::ExportMotion(FILE* file, float from, float to)
{
    bool ok = WriteI32(file, static_cast<int32_t>(m_tracks.size())) && WriteF32(file, GetStartTime()) &&
        WriteF32(file, GetEndTime());
    for (std::size_t i = 0; i < m_tracks.size() && ok; ++i) {
        ok = m_tracks[i]->ExportMotion(file, from, to);
        ReportProgress("ArticulatedBodyAnimation", "Saving Motion", Percent(i, m_tracks.size(), 80.0f, 10.0f));
    }
    return ok;
}

bool ArticulatedBodyAnimation::Load(FILE* file, uint32_t version, const AnimationJointMap& joints)
{
    // Raised up front and lowered only after the last record, so each early return leaves it set.
    // That lets a caller tell a damaged record from an intact one in which no joint was found,
    // since both return false.
    SetReadError(true);
    QString name;
    if (version >= 6) {
        if (!ReadString(file, name))
            return false;
        SetName(name);
    }
    int32_t count = 0;
    // The sign is tested before the cast, where -1 would turn into a huge unsigned number.
    if (!ReadI32(file, count) || count < 0 ||
        !IsPlausibleCount(file, static_cast<uint64_t>(count), TransformerAnimation::GetMinimumRecordBytes()))
        return false;
    std::vector<std::unique_ptr<TransformerAnimation>> kept;
    for (int32_t i = 0; i < count; ++i) {
        auto track = std::make_unique<TransformerAnimation>();
        bool damaged = false;
        // Two separate results: a track whose joint is not found is dropped and reading goes on,
        // while damage ends the load and discards the tracks kept so far.
        const bool found = track->Load(file, static_cast<int>(version), joints, damaged);
        if (damaged)
            return false;
        if (found)
            kept.push_back(std::move(track));
        ReportProgress("ArticulatedBodyAnimation", "Loading Motion",
                       Percent(static_cast<std::size_t>(i), static_cast<std::size_t>(count), 90.0f, 0.0f));
    }
    SetReadError(false);
    const bool any = !kept.empty();
    AddTracks(std::move(kept));
    ReportProgress("ArticulatedBodyAnimation", "Complete", 100);
    return any;
}

// The stored start and end only have to be readable; the range in use comes from the keys once
// AddTracks has run.
bool ArticulatedBodyAnimation::LoadMotion(FILE* file, int version, const AnimationJointMap& joints)
{
    int count = 0;
    float start = 0.0f;
    float end = 0.0f;
    if (version >= 4) {
        int32_t count32 = 0;
        if (!ReadI32(file, count32) || !ReadF32(file, start) || !ReadF32(file, end))
            return false;
        count = count32;
    } else {
        // scanf takes the decimal separator from the locale. Under one that uses a comma, reading
        // "1.5" would stop after the 1.
        const ScopedCNumericLocale numericLocale;
        if (std::fscanf(file, " Animation: %d %f %f", &count, &start, &end) != 3)
            return false;
        if (version == 1)
            SkipLineEnd(file);
        else if (std::fscanf(file, "|^^|") < 0)
            return false;
    }
    // Even the shortest text track takes more than 32 bytes.
    const uint64_t minimum = version >= 4 ? TransformerAnimation::GetMinimumRecordBytes() : 32;
    if (count < 0 || !IsPlausibleCount(file, static_cast<uint64_t>(count), minimum))
        return false;
    std::vector<std::unique_ptr<TransformerAnimation>> tracks;
    for (int i = 0; i < count; ++i) {
        auto track = std::make_unique<TransformerAnimation>();
        // One bad track fails the record, and the tracks already read go away with the local list.
        if (!track->LoadMotion(file, version, joints))
            return false;
        tracks.push_back(std::move(track));
        ReportProgress("ArticulatedBodyAnimation", "Loding Transformer Animation",
                       Percent(static_cast<std::size_t>(i), static_cast<std::size_t>(count), 50.0f, 5.0f));
    }
    AddTracks(std::move(tracks));
    return true;
}

void ArticulatedBodyAnimation::AddTrack(std::unique_ptr<TransformerAnimation> track)
{
    if (track != nullptr)
        m_tracks.push_back(std::move(track));
    UpdateTimeRange();
}

// Null entries are left out, and the range is worked out once for the whole batch rather than per
// track.
void ArticulatedBodyAnimation::AddTracks(std::vector<std::unique_ptr<TransformerAnimation>> tracks)
{
    for (auto& track : tracks) {
        if (track != nullptr)
            m_tracks.push_back(std::move(track));
    }
    UpdateTimeRange();
}

// Needs each track's keys in rising time order, as only the ends are looked at. Tracks covering 0
// to 2 and 0.5 to 3 give 0 to 3. If no track has keys, the start stays above the end, which
// ResampleFrom refuses and HasData answers with false.
void ArticulatedBodyAnimation::UpdateTimeRange()
{
    float start = FLT_MAX;
    float end = -1.0f;
    for (const auto& track : m_tracks) {
        const std::vector<KeyPose>& keys = track->GetKeys();
        if (keys.empty())
            continue;
        start = std::min(start, keys.front().GetTime());
        end = std::max(end, keys.back().GetTime());
    }
    SetTimeRange(start, end);
}

void ArticulatedBodyAnimation::InsertHold(float from, float to)
{
    // The hold pushes later keys back, so the old end no longer fits and the range is worked out
    // again.
    for (const auto& track : m_tracks)
        track->InsertHold(from, to);
    UpdateTimeRange();
}

}  // namespace Tandrel
