// The animation file (.anm): the controller's range, time and frame rate and
// every instance with its animation's record.
#include "Ingredient/Animation/AnimationController.h"

#include "Common/FileCloser.h"
#include "Common/FileHeader.h"
#include "Common/MessageBox.h"
#include "Common/PathUtility.h"
#include "Common/RecordIO.h"
#include "Common/ZipUtility.h"
#include "Ingredient/Animation/ArticulatedBodyAnimation.h"
#include "Ingredient/Animation/DeformableBodyAnimation.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Library/ProgressReports.h"

#include <QCoreApplication>
#include <memory>
#include <utility>

namespace Tandrel {

namespace {

constexpr int32_t kAnimationFileVersion = 11;
constexpr float kRangeTolerance = 1e-5f;
// An instance entry takes its start time, kind and reserved byte, and its
// record at least a count.
constexpr uint64_t kMinimumInstanceBytes = 4 + 4 + 4;

constexpr int32_t kKindArticulated = 0;
constexpr int32_t kKindDeformable = 1;

bool Refuse(const char* text)
{
    ShowInformationMessage(QCoreApplication::translate("Animation", text));
    return false;
}

}  // namespace

bool AnimationController::SaveAnimationFile(const QString& path, bool whole)
{
    // The header writes aside: an unfinished write leaves the path as it was.
    FileHeader header(path, kHeaderAccessStdio, kFileTypeANM, QStringLiteral("w"));
    FILE* file = nullptr;
    if (!header.GetBodyFile(&file) || file == nullptr || !WriteBody(file, whole) || !header.FinishBodyFile(file))
        return Refuse("Failed to save the animation file.");
    Library::Instance().GetRecentFileInfo(Library::kRecentMotion).SetFile(path);
    return true;
}

bool AnimationController::WriteBody(FILE* file, bool whole)
{
    const float rangeStart = GetStartTime();
    const float rangeEnd = GetEndTime();
    bool ok = WriteI32(file, kAnimationFileVersion) && WriteF32(file, rangeStart) && WriteF32(file, rangeEnd) &&
              WriteF32(file, GetCurrentTime()) && WriteBool(file, IsRepeat()) &&
              WriteI32(file, static_cast<int32_t>(GetFramesPerSecond()));
    ReportProgress("Animation", "Save Animation", 5);
    const auto written = [whole, rangeStart, rangeEnd](const AnimationInstance& instance) {
        return whole || (rangeStart <= instance.GetInstanceEnd() + kRangeTolerance &&
                         rangeEnd >= instance.GetInstanceStart() - kRangeTolerance);
    };
    int32_t count = 0;
    for (const AnimationInstance& instance : m_instances)
        count += written(instance) ? 1 : 0;
    ok = ok && WriteI32(file, count);
    const size_t total = m_instances.size();
    for (size_t j = 0; j < total && ok; ++j) {
        const AnimationInstance& instance = m_instances[j];
        if (!written(instance))
            continue;
        Animation* animation = instance.GetAnimation();
        const float start = instance.GetStartTime();
        const bool articulated = dynamic_cast<ArticulatedBodyAnimation*>(animation) != nullptr;
        ok = WriteF32(file, start) && WriteI32(file, articulated ? kKindArticulated : kKindDeformable) &&
             WriteU8(file, 0);
        const float from = whole ? animation->GetStartTime() : rangeStart - start;
        const float to = whole ? animation->GetEndTime() : rangeEnd - start;
        ok = ok && animation->Save(file, from, to);
        ReportProgress("Animation", "Save Animation", static_cast<int>(static_cast<double>(j) / total * 90 + 5));
    }
    ReportProgress("Animation", "Complete", 100);
    return ok && std::ferror(file) == 0;
}

bool AnimationController::LoadAnimationFile(const QString& path, const AnimationJointMap& joints)
{
    FileHeader header(path, kHeaderAccessStdio, kFileTypeANM, QStringLiteral("r"));
    ReportProgress("Animation", "Loading Animation", 5);
    FILE* file = nullptr;
    std::unique_ptr<FILE, FileCloser> bare;
    QString inflatedPath;
    if (header.IsValid()) {
        header.GetBodyFile(&file);
    } else {
        // Older files are a bare body, possibly gzip; a gzip body is inflated
        // into a fresh private folder that goes when the load is done.
        inflatedPath = MakeRandomTempFilePath(path);
        bool wasGzip = false;
        bare.reset(OpenFileUngzipped(path, inflatedPath, wasGzip));
        file = bare.get();
    }
    bool read = false;
    if (file != nullptr) {
        read = ReadBody(file, joints);
        Library::Instance().GetRecentFileInfo(Library::kRecentMotion).SetFile(path);
    } else {
        ShowInformationMessage(path);
    }
    bare.reset();
    if (!inflatedPath.isEmpty())
        RemoveFolderTree(inflatedPath);
    return read;
}

bool AnimationController::ReadBody(FILE* file, const AnimationJointMap& joints)
{
    constexpr const char* kCorrupt = "Failed to load - Corrupted File.";
    int32_t version = 0;
    if (!ReadI32(file, version))
        return Refuse(kCorrupt);
    if (version >= 12)
        return Refuse("Failed to load because this file was created by higher version.");
    if (version < 1)
        return Refuse(kCorrupt);
    const auto v = static_cast<uint32_t>(version);
    float start = 0.0f;
    float end = 0.0f;
    float current = 0.0f;
    bool repeat = false;
    int32_t framesPerSecond = 0;
    int32_t count = 0;
    if ((v >= 2 && (!ReadF32(file, start) || !ReadF32(file, end) || !ReadF32(file, current))) ||
        !ReadBool(file, repeat) || (v >= 6 && !ReadI32(file, framesPerSecond)) || !ReadI32(file, count) ||
        count < 0 || !IsPlausibleCount(file, static_cast<uint64_t>(count), kMinimumInstanceBytes))
        return Refuse(kCorrupt);

    // Nothing reaches the controller before the last record was read.
    std::vector<std::pair<float, std::unique_ptr<Animation>>> loaded;
    for (int32_t i = 0; i < count; ++i) {
        float instanceStart = 0.0f;
        int32_t kind = 0;
        uint8_t reserved = 0;
        if (!ReadF32(file, instanceStart) || !ReadI32(file, kind) || (v >= 3 && !ReadU8(file, reserved)))
            return Refuse(kCorrupt);
        std::unique_ptr<Animation> animation;
        if (kind != kKindArticulated)
            animation = std::make_unique<DeformableBodyAnimation>(QString());
        else
            animation = std::make_unique<ArticulatedBodyAnimation>(QString());
        if (!animation->Load(file, v, joints)) {
            if (animation->HasReadError())
                return Refuse(kCorrupt);
            // A cloth recording of another garment has shown its message and
            // fails the whole file; a track set whose joints are missing is
            // only dropped.
            if (kind != kKindArticulated)
                return false;
            continue;
        }
        // A deformable animation without a target (a skin not found, no
        // cloth) cannot play and is dropped.
        const auto* deformable = dynamic_cast<const DeformableBodyAnimation*>(animation.get());
        if (deformable == nullptr || deformable->GetTarget() != nullptr)
            loaded.emplace_back(instanceStart, std::move(animation));
        if (std::ferror(file) != 0 || std::feof(file) != 0)
            return Refuse(kCorrupt);
        ReportProgress("Animation", "Loading Animation", static_cast<int>(static_cast<double>(i) / count * 85 + 5));
    }

    if (v >= 2) {
        SetStartTime(start);
        SetEndTime(end);
        SetCurrentTimeValue(current);
    }
    if (v >= 6)
        SetFramesPerSecond(framesPerSecond);
    // Version 1 files carry no range: their instances widen it.
    for (auto& [instanceStart, animation] : loaded)
        AddAnimationInstance(std::move(animation), instanceStart, v == 1);
    ReportProgress("Animation", "Loading Animation", 95);
    return true;
}

}  // namespace Tandrel
