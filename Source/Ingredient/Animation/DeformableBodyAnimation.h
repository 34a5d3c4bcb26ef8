#pragma once

#include "Ingredient/Animation/Animation.h"
#include "Math/vec3.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

namespace Tandrel {

class InteractiveMesh;

// One vertex position per vertex and frame of one mesh, the cloth or an
// avatar skin, played back by blending the two frames around the time.
// The frames stream into a temporary frame file (frame k at byte
// k x vertex count x 12, three float32 per vertex) in a private folder of
// its own; only the pair of frames around the playing time is held, in two
// buffers whose roles swap as playback moves on, so sequential playback
// reads one frame per new segment.
class DeformableBodyAnimation : public Animation {
public:
    // Target kinds, saved with the animation.
    static constexpr int32_t kTargetSkin = 0;
    static constexpr int32_t kTargetCloth = 1;

    // No target yet: the animation file reader's form, before Load.
    explicit DeformableBodyAnimation(const QString& name);
    // A cloth recording; the mesh must be the cloth controller's.
    DeformableBodyAnimation(const QString& name, InteractiveMesh* target);
    // A two-frame morph of a skin: its present positions at time 0, the
    // given ones (one per vertex) at endTime.
    DeformableBodyAnimation(const QString& name, InteractiveMesh* target, const std::vector<vec3>& positions,
                            float endTime, bool morph);
    // A point cache of a skin: frames[k] (vertexCount positions) at times[k].
    DeformableBodyAnimation(const QString& name, InteractiveMesh* target,
                            const std::vector<std::vector<vec3>>& frames, const std::vector<float>& times,
                            int32_t vertexCount);
    // A point cache with regular frames from firstTime, timeStep apart (by
    // repeated addition); the frames are taken over and let go.
    DeformableBodyAnimation(const QString& name, InteractiveMesh* target, std::vector<std::vector<vec3>>&& frames,
                            float firstTime, int32_t vertexCount, float timeStep);
    // Appends a frame of at least vertex count positions at time, after the
    // last one (a point cache read frame by frame); the range follows the
    // frames. False when it could not be stored.
    bool AddFrame(const std::vector<vec3>& positions, float time);
    // Whether a frame of count positions fits the mesh: one position per
    // vertex, as every frame of a point cache of it must hold.
    static bool FrameFits(const InteractiveMesh& target, size_t count);
    // Closes and deletes the frame file and its folder.
    ~DeformableBodyAnimation() override;

    void Record(float time) override;
    void Apply(float time, float timeStep, bool& applied) override;
    void ResetTarget() override;
    bool HasData(float time) const override;
    bool DrivesCloth() const override;
    bool DrivesAvatar() const override;
    void ShiftTime(float offset) override;
    // Its record of the animation file; false when a write or a frame read
    // failed.
    bool Save(FILE* file, float from, float to) override;
    // A damaged record sets the read error. A cloth whose vertex count
    // differs from the record's, or a frame file that cannot be had, shows
    // its message. A record read to its end without a target loads (true)
    // and cannot play.
    bool Load(FILE* file, uint32_t version, const AnimationJointMap& joints) override;

    // A new empty frame file named after n; the previous one is closed and
    // deleted. False when no file could be made (frames are then not kept).
    bool OpenFrameFile(uint32_t n);
    void CloseFrameFile();
    // Buffers for two frames; frames 0 and 1 are preloaded when the file
    // holds them.
    void AllocateFrameBuffers();
    // Brings frames i and i + 1 into the buffers and writes their blend at
    // u into the target. False when a frame could not be read.
    bool LoadFrames(int32_t i, float u);
    // The first frame time later than t (tolerantly); false when none.
    bool FindNextFrameTime(float t, float& next) const;
    // With two frames or more: start and end follow the first and last frame.
    void UpdateRange();
    // The most common rate between neighbouring frames (ties: the lower);
    // 30 for fewer than two frames and for a morph.
    int32_t EstimateFrameRate() const;
    QString GetTargetName() const;
    // The frame times (part 0) or the positions (any other part) of the
    // frames inside [from, to], with a frame blended at from and at to when
    // they fall between frames. False when a write or a frame read failed.
    bool WriteFrames(FILE* file, float from, float to, int32_t part);
    // How many frames WriteFrames writes for [from, to].
    uint32_t CountSavedFrames(float from, float to) const;

    int32_t GetTargetKind() const { return m_targetKind; }
    InteractiveMesh* GetTarget() const { return m_target; }
    const std::vector<float>& GetFrameTimes() const { return m_frameTimes; }
    uint32_t GetVertexCount() const { return m_vertexCount; }
    const QString& GetFrameFilePath() const { return m_frameFilePath; }
    FILE* GetFrameFile() const { return m_frameFile; }
    bool IsMorph() const { return m_morph; }
    bool HasPerPatternLayout() const { return m_perPatternLayout; }
    // Reads frame k (vertex count positions) from the frame file.
    bool ReadFrame(uint64_t k, vec3* positions) const;

private:
    // Animation construction, the name, the target (marked), the frame file.
    void Initialize(const QString& name, InteractiveMesh* target);
    enum class RecordStatus { kRead, kCorrupt, kFrameFileFailed };

    // Writes vertex count positions as the frame after the last one.
    bool AppendFrame(const vec3* positions);
    bool IsClothMesh(const InteractiveMesh* mesh) const;
    // Visits each frame WriteFrames writes, in time order: the frame index
    // k, the fraction s towards frame k + 1 (0 for a frame of the file) and
    // the time written; stops when the visit returns false.
    void ForEachSavedFrame(float from, float to, const std::function<bool(size_t k, float s, float time)>& visit) const;
    // The record's fields after the construction; the frames go into the
    // frame file.
    RecordStatus ReadRecord(FILE* file, uint32_t version);
    // Copies the record's next frame into the frame file as frame k.
    RecordStatus CopyFrame(FILE* file, uint64_t k, std::vector<char>& block);

    int32_t m_targetKind = kTargetCloth;
    // The name the record gave its skin.
    QString m_targetName;
    std::vector<vec3> m_bufferA;
    std::vector<vec3> m_bufferB;
    uint32_t m_vertexCount = 0;
    int32_t m_loadedFrame = 0;
    QString m_frameFolder;
    QString m_frameFilePath;
    FILE* m_frameFile = nullptr;
    bool m_aHoldsLowerFrame = false;
    bool m_buffersValid = false;
    bool m_perPatternLayout = true;

protected:
    InteractiveMesh* m_target = nullptr;
    std::vector<float> m_frameTimes;
    bool m_morph = false;
};

}  // namespace Tandrel
