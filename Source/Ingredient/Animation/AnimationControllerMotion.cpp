// The controller block of the motion file.
#include "Ingredient/Animation/AnimationController.h"

#include "Common/RecordIO.h"
#include "Ingredient/Animation/ArticulatedBodyAnimation.h"
#include "Ingredient/Library/ProgressReports.h"
#include "Ingredient/Transformer3D.h"

namespace Tandrel {

namespace {

// Slack that keeps an instance touching the edge of the range despite float rounding. With a range
// starting at 2 s, an instance ending at 1.999995 still counts as overlapping, one ending at
// 1.9999 does not.
constexpr float kOverlapEpsilon = 1e-5f;
// The shortest instance: its start time, then an empty motion record.
constexpr uint64_t kMinMotionInstanceBytes = 4 + 12;
// A lower bound used only to test the instance count against the file: the label
// "AnimationInstanceStartTime:" alone takes 27 characters.
constexpr uint64_t kMinMotionTextInstanceBytes = 30;

// The end marker of a text field: a line end in version 1, "|^^|" after.
bool ScanMotionMarker(FILE* file, int version)
{
    if (version <= 1) {
        // A blank in the format takes any run of white space, even an empty one, so this branch
        // cannot refuse a file.
        std::fscanf(file, " ");
        return true;
    }
    // fscanf does not count %n in its result, but stores it only once the whole marker has
    // matched. A mismatch therefore shows as the untouched -1.
    int matched = -1;
    std::fscanf(file, " |^^|%n", &matched);
    return matched >= 0;
}

}  // namespace

// Collects the instances first because their count is written ahead of them. False means either
// that nothing overlaps the range, and then nothing has been written, or that a write failed.
bool AnimationController::SaveMotionBody(FILE* file, bool all)
{
    std::vector<AnimationInstance*> written;
    for (AnimationInstance& instance : m_instances) {
        // This filter is also what makes the static_cast in the writing loop valid.
        if (dynamic_cast<const ArticulatedBodyAnimation*>(instance.GetAnimation()) == nullptr)
            continue;
        if (all || (m_startTime <= instance.GetInstanceEnd() + kOverlapEpsilon &&
                    m_endTime >= instance.GetInstanceStart() - kOverlapEpsilon))
            written.push_back(&instance);
    }
    if (written.empty())
        return false;
    bool ok = WriteF32(file, m_startTime) && WriteF32(file, m_endTime) && WriteI32(file, m_status.m_repeat ? 1 : 0) &&
        WriteI32(file, m_stored ? 1 : 0) && WriteI32(file, static_cast<int32_t>(written.size()));
    for (AnimationInstance* instance : written) {
        auto* animation = static_cast<ArticulatedBodyAnimation*>(instance->GetAnimation());
        // The tracks are trimmed in the animation's own time, so the controller range is moved
        // back by the instance's start. A range of 10 to 20 with an instance placed at 4 asks for
        // 6 to 16.
        const float from = all ? animation->GetStartTime() : m_startTime - instance->GetStartTime();
        const float to = all ? animation->GetEndTime() : m_endTime - instance->GetStartTime();
        ok = ok && WriteF32(file, instance->GetStartTime()) && animation->ExportMotion(file, from, to);
    }
    return ok;
}

bool AnimationController::LoadMotionBody(FILE* file, const QString& name, int version,
                                         const std::map<QString, Transformer3D*>& jointMap, const vec3& offset,
                                         int loadType)
{
    ReportProgress("AnimationController", "Loding Motion", 5);
    // Reported however the read ends.
    struct CompleteWhenDone {
        ~CompleteWhenDone() { ReportProgress("AnimationController", "Complete Loading", 100); }
    } const complete;
    const bool binary = version >= 4;
    float start = 0.0f;
    float end = 0.0f;
    int32_t repeat = 0;
    int32_t stored = 0;
    int32_t count = 0;
    if (binary) {
        if (!ReadF32(file, start) || !ReadF32(file, end) || !ReadI32(file, repeat) || !ReadI32(file, stored) ||
            !ReadI32(file, count))
            return false;
    } else {
        if (std::fscanf(file, "%f %f ", &start, &end) != 2 || std::fscanf(file, "%d %d", &repeat, &stored) != 2 ||
            !ScanMotionMarker(file, version) || std::fscanf(file, " AnimationInstanceCount: %d", &count) != 1 ||
            !ScanMotionMarker(file, version))
            return false;
    }
    const uint64_t minimum = binary ? kMinMotionInstanceBytes : kMinMotionTextInstanceBytes;
    // A motion without instances is refused like a damaged one, and the sign is tested before the
    // cast to unsigned.
    if (count <= 0 || !IsPlausibleCount(file, static_cast<uint64_t>(count), minimum))
        return false;

    // Every instance joins one source animation; its start time is not used.
    ArticulatedBodyAnimation source(name);
    // LoadMotion appends, so the tracks of all instances pile up in the one source.
    for (int32_t i = 0; i < count; ++i) {
        float instanceStart = 0.0f;
        const bool read = binary ? ReadF32(file, instanceStart)
                                 : std::fscanf(file, " AnimationInstanceStartTime: %f", &instanceStart) == 1 &&
                ScanMotionMarker(file, version);
        if (!read || !source.LoadMotion(file, version, jointMap))
            return false;
    }
    auto resampled = std::make_unique<ArticulatedBodyAnimation>(name);
    if (!resampled->ResampleFrom(source, offset, loadType))
        return false;

    // Only a motion read whole replaces the avatar's animations.
    RemoveAvatarAnimations();
    m_stored = stored != 0;
    // ShiftTime subtracts its argument, so passing the animation's own start brings the first key
    // to 0: keys from 2 to 5 s end up at 0 to 3 s.
    resampled->ShiftTime(resampled->GetStartTime());
    AddAnimationInstance(std::move(resampled), 0.0f, true);
    RecomputeRange();
    // Taken after RecomputeRange, so the current time follows any change that call makes to the
    // start.
    m_currentTime = m_startTime;
    return true;
}

}  // namespace Tandrel
