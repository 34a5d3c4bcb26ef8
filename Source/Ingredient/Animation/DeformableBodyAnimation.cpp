/*
 * Keeps a vertex animation of a cloth or skin mesh and records, plays, saves and loads it.
 * Positions lie in a temporary file as slots of equal size, while their times stay in memory, and
 * the two are matched by index. Frames enter that file through AppendFrame or, from a saved
 * record, through CopyFrame. Apply picks the two frames around a time and LoadFrames blends them
 * from a two-frame buffer into the target. The frame file must be open and the vertex count set
 * before a frame is written, because the count fixes the slot size.
 */
#include "Ingredient/Animation/DeformableBodyAnimation.h"

#include "Avatar/Avatar.h"
#include "Avatar/SkinController.h"
#include "Ingredient/Cloth/GarmentCloth.h"
#include "Cloth/Solver/InteractiveMesh.h"
#include "Common/MessageBox.h"
#include "Common/PathUtility.h"
#include "Common/RecordIO.h"
#include "Common/StringUtility.h"
#include "Common/TRAssert.h"
#include "Common/TRProgressManager.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Transformer3D.h"
#include "PatternEditor/Model/Pattern.h"

#include <QCoreApplication>
#include <QFile>
#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>
#include <map>
#include <sys/types.h>

namespace Tandrel {

namespace {

// Frames are stored as the positions' own bytes.
static_assert(sizeof(vec3) == 12, "a frame position is three packed floats");
// CopyFrame moves positions from a saved record to the frame file as raw bytes and ReadFrame takes
// them back as floats, with no byte swapping on the way.
static_assert(std::endian::native == std::endian::little, "frame files are little-endian");

constexpr const char* kDeformableBodyAnimationSource = "Source/Ingredient/DeformableBodyAnimation";
constexpr uint64_t kPositionBytes = sizeof(vec3);
// Slack, in the unit of the frame times, within which a save bound counts as lying on a frame
// rather than between two.
constexpr float kSaveTolerance = 1e-5f;
// Used where the frame times give no rate: fewer than two frames, a morph, or no usable gap.
constexpr int32_t kDefaultFrameRate = 30;

constexpr const char* kVertexCountMessage =
    "Failed to load an animation file due to the different number of vertices count in the garment.";
constexpr const char* kFrameFileMessage =
    "Failed to load the animation: its temporary frame file cannot be created.";

// Does nothing when the library has no progress manager, so loading and saving also work without
// one.
void SetAnimationProgress(const char* text, int percent)
{
    if (TRProgressManager* progress = Library::Instance().GetProgressManager())
        progress->SetProgress(QCoreApplication::translate("Animation", text), percent);
}

void ShowAnimationMessage(const char* text)
{
    ShowInformationMessage(QCoreApplication::translate("Animation", text));
}

// The byte offset of frame k; false past what a file offset can hold.
bool FrameOffset(uint64_t k, uint64_t vertexCount, off_t& offset)
{
    const uint64_t frameBytes = vertexCount * kPositionBytes;
    // Dividing the limit instead of multiplying k keeps the test itself from overflowing. With
    // 1000 vertices a frame takes 12000 bytes, so frame 3 starts at byte 36000. The zero test
    // guards the division when there are no vertices.
    const auto limit = static_cast<uint64_t>(std::numeric_limits<off_t>::max());
    if (frameBytes != 0 && k > limit / frameBytes)
        return false;
    offset = static_cast<off_t>(k * frameBytes);
    return true;
}

// Linear blend per axis: u = 0 gives a and u = 1 gives b up to rounding. For a.x = 2, b.x = 6 and
// u = 0.25 the result is 3.
vec3 Blend(const vec3& a, const vec3& b, float u)
{
    return vec3(a.x + (b.x - a.x) * u, a.y + (b.y - a.y) * u, a.z + (b.z - a.z) * u);
}

}  // namespace

// Opens the frame file but sets no target, so Apply and LoadFrames refuse until one is found, as
// Load does.
DeformableBodyAnimation::DeformableBodyAnimation(const QString& name)
{
    Initialize(name, nullptr);
}

// Prepares a recording of the garment's playback mesh. A target that is another mesh or null trips
// the assertion and gets no vertex count here.
DeformableBodyAnimation::DeformableBodyAnimation(const QString& name, InteractiveMesh* target)
{
    m_targetKind = kTargetCloth;
    Initialize(name, target);
    if (!IsClothMesh(target)) {
        trAssert(false, kDeformableBodyAnimationSource, __LINE__);
        return;
    }
    m_vertexCount = target->GetVertexCount();
    // The frame file is still empty, so this sizes the two buffers and leaves them marked invalid.
    AllocateFrameBuffers();
}

// Builds a two-frame animation that leads from the target's present shape at time 0 to the given
// shape at endTime.
DeformableBodyAnimation::DeformableBodyAnimation(const QString& name, InteractiveMesh* target,
                                                 const std::vector<vec3>& positions, float endTime, bool morph)
{
    m_targetKind = kTargetSkin;
    Initialize(name, target);
    if (target == nullptr) {
        trAssert(false, kDeformableBodyAnimationSource, __LINE__);
    } else {
        m_vertexCount = target->GetVertexCount();
        // The const cast picks the read-only access to the positions, as the present shape is
        // merely copied here.
        const std::span<const vec3> present = static_cast<const InteractiveMesh*>(target)->GetPositions();
        std::vector<vec3> frame(m_vertexCount);
        std::copy_n(present.begin(), std::min<size_t>(present.size(), frame.size()), frame.begin());
        // The time is pushed after the write succeeded, because AppendFrame takes the number of
        // times as the index of the slot to fill.
        if (AppendFrame(frame.data()))
            m_frameTimes.push_back(0.0f);
        // Vertices the given shape does not reach keep their present place.
        std::copy_n(positions.begin(), std::min(positions.size(), frame.size()), frame.begin());
        if (AppendFrame(frame.data()))
            m_frameTimes.push_back(endTime);
        AllocateFrameBuffers();
    }
    SetStartTime(0.0f);
    SetEndTime(endTime);
    m_morph = morph;
}

// Copies ready frames with their times; surplus entries of the longer list are ignored. A frame
// with fewer positions than vertexCount is dropped together with its time, and one with more is
// cut to the first vertexCount. A negative count becomes zero.
DeformableBodyAnimation::DeformableBodyAnimation(const QString& name, InteractiveMesh* target,
                                                 const std::vector<std::vector<vec3>>& frames,
                                                 const std::vector<float>& times, int32_t vertexCount)
{
    m_targetKind = kTargetSkin;
    Initialize(name, target);
    if (target == nullptr)
        return;
    m_vertexCount = static_cast<uint32_t>(std::max(vertexCount, 0));
    for (size_t k = 0; k < std::min(frames.size(), times.size()); ++k) {
        if (frames[k].size() >= m_vertexCount && AppendFrame(frames[k].data()))
            m_frameTimes.push_back(times[k]);
    }
    AllocateFrameBuffers();
    if (!m_frameTimes.empty()) {
        SetStartTime(m_frameTimes.front());
        SetEndTime(m_frameTimes.back());
    }
}

// Like the constructor above, but with evenly spaced times and frames that are emptied as they are
// stored, so memory falls while the file grows.
DeformableBodyAnimation::DeformableBodyAnimation(const QString& name, InteractiveMesh* target,
                                                 std::vector<std::vector<vec3>>&& frames, float firstTime,
                                                 int32_t vertexCount, float timeStep)
{
    m_targetKind = kTargetSkin;
    Initialize(name, target);
    if (target == nullptr)
        return;
    m_vertexCount = static_cast<uint32_t>(std::max(vertexCount, 0));
    float time = firstTime;
    for (std::vector<vec3>& frame : frames) {
        if (frame.size() >= m_vertexCount && AppendFrame(frame.data()))
            m_frameTimes.push_back(time);
        // Time moves on for a dropped frame too, so later frames keep their place. With firstTime
        // 0, timeStep 0.5 and the second of three frames dropped, the stored times are 0 and 1.
        time += timeStep;
        // The frames are taken over: each is let go once it is in the file.
        std::vector<vec3>().swap(frame);
    }
    AllocateFrameBuffers();
    if (!m_frameTimes.empty()) {
        SetStartTime(m_frameTimes.front());
        SetEndTime(m_frameTimes.back());
    }
}

// Demands an exact match, whereas AddFrame accepts a longer list and stores its leading part.
bool DeformableBodyAnimation::FrameFits(const InteractiveMesh& target, size_t count)
{
    return count == target.GetVertexCount();
}

// Adds one frame behind the stored ones; a short list or a failed write returns false and leaves
// times and range alone. The range is taken from the first and last time, so callers should pass
// rising times.
bool DeformableBodyAnimation::AddFrame(const std::vector<vec3>& positions, float time)
{
    if (positions.size() < m_vertexCount || !AppendFrame(positions.data()))
        return false;
    m_frameTimes.push_back(time);
    SetStartTime(m_frameTimes.front());
    SetEndTime(m_frameTimes.back());
    // Playback starts from the first two frames.
    if (m_frameTimes.size() == 2)
        AllocateFrameBuffers();
    return true;
}

// The file is closed and deleted before its folder, since the folder tree is removed with
// everything in it.
DeformableBodyAnimation::~DeformableBodyAnimation()
{
    CloseFrameFile();
    if (!m_frameFolder.isEmpty())
        RemoveFolderTree(m_frameFolder);
}

// Shared first step of the constructors. The mark of 1 on the target is what Apply later checks
// before it writes to the mesh. A failure to open the frame file is not reported here; it shows as
// a null m_frameFile, which the frame methods test.
void DeformableBodyAnimation::Initialize(const QString& name, InteractiveMesh* target)
{
    SetName(name);
    m_target = target;
    if (m_target != nullptr)
        m_target->SetAnimationMark(1);
    OpenFrameFile(static_cast<uint32_t>(Library::Instance().GetAnimationCounter()));
}

// The garment is looked up anew on each call, so the answer follows the library's current garment.
// A true result also means that the garment exists, which lets callers use it without a further
// null test.
bool DeformableBodyAnimation::IsClothMesh(const InteractiveMesh* mesh) const
{
    const GarmentCloth* cloth = Library::Instance().GetGarmentCloth();
    return mesh != nullptr && cloth != nullptr && cloth->GetPlaybackMesh() == mesh;
}

// ---- The frame file ---------------------------------------------------------------

bool DeformableBodyAnimation::OpenFrameFile(uint32_t n)
{
    // Any earlier frame file is deleted first, so the buffers filled from it no longer count as
    // valid.
    CloseFrameFile();
    m_buffersValid = false;
    // Every animation keeps its frames in a private folder of its own, made
    // fresh, so that no other user or animation can reach or replace them.
    if (m_frameFolder.isEmpty())
        m_frameFolder = CreateRandomTempFolder();
    if (m_frameFolder.isEmpty())
        return false;
    const QString path = m_frameFolder + QStringLiteral("tmp_") + QString::number(n) + QStringLiteral(".anm");
    // The mode creates an empty file that can be both written and read, as frames are played back
    // from the same handle that stores them.
    m_frameFile = std::fopen(QFile::encodeName(path).constData(), "wb+");
    if (m_frameFile == nullptr)
        return false;
    m_frameFilePath = path;
    return true;
}

// Can be called repeatedly: with no open file it merely clears the path. The file is closed before
// it is removed by name.
void DeformableBodyAnimation::CloseFrameFile()
{
    if (m_frameFile != nullptr) {
        std::fclose(m_frameFile);
        m_frameFile = nullptr;
        QFile::remove(m_frameFilePath);
    }
    m_frameFilePath.clear();
}

// Reads one whole slot and returns false on a short read, in which case the destination may be
// partly overwritten. It moves the position of the shared handle, so nothing may rely on where
// that stood before.
bool DeformableBodyAnimation::ReadFrame(uint64_t k, vec3* positions) const
{
    off_t offset = 0;
    if (m_frameFile == nullptr || positions == nullptr || !FrameOffset(k, m_vertexCount, offset) ||
        fseeko(m_frameFile, offset, SEEK_SET) != 0)
        return false;
    return std::fread(positions, kPositionBytes, m_vertexCount, m_frameFile) == m_vertexCount;
}

bool DeformableBodyAnimation::AppendFrame(const vec3* positions)
{
    // Frames go at their index, not at the end: a frame cut short by a failed
    // write is overwritten by the next one.
    off_t offset = 0;
    // The slot index is the number of stored times, so a caller must push the time after success
    // and not before. The seek also serves stdio, which requires a repositioning between a read
    // and a write on one stream.
    if (m_frameFile == nullptr || !FrameOffset(m_frameTimes.size(), m_vertexCount, offset) ||
        fseeko(m_frameFile, offset, SEEK_SET) != 0)
        return false;
    return std::fwrite(positions, kPositionBytes, m_vertexCount, m_frameFile) == m_vertexCount;
}

// Sizes both buffers to the vertex count and, when the file holds at least two frames, loads
// frames 0 and 1. With fewer frames or a failed read the buffers stay invalid, and LoadFrames
// reads what it needs later.
void DeformableBodyAnimation::AllocateFrameBuffers()
{
    m_bufferA.assign(m_vertexCount, vec3());
    m_bufferB.assign(m_vertexCount, vec3());
    m_buffersValid = false;
    if (m_frameFile == nullptr || m_vertexCount == 0 || fseeko(m_frameFile, 0, SEEK_END) != 0)
        return;
    const off_t length = ftello(m_frameFile);
    if (length < 0 || static_cast<uint64_t>(length) < 2 * m_vertexCount * kPositionBytes)
        return;
    if (!ReadFrame(0, m_bufferA.data()) || !ReadFrame(1, m_bufferB.data()))
        return;
    m_aHoldsLowerFrame = true;
    m_buffersValid = true;
    m_loadedFrame = 0;
    SetAnimationProgress("Loading Deformable Animation", 95);
}

// ---- Recording and playback -------------------------------------------------------

void DeformableBodyAnimation::Record(float time)
{
    // Frames are appended at increasing times only.
    if (!IsClothMesh(m_target) || !(time > GetEndTime()) || m_frameFile == nullptr)
        return;
    // IsClothMesh passed above, so the garment is not null.
    const GarmentCloth& cloth = *Library::Instance().GetGarmentCloth();
    const uint32_t count = cloth.GetVertexCount();
    // The frames of one file share one size; a garment changed under a
    // running recording is not recorded into it.
    if (!m_frameTimes.empty() && count != m_vertexCount)
        return;
    // Set before AppendFrame, which takes both the slot offset and the write size from it.
    m_vertexCount = count;
    std::vector<vec3>& frame = m_bufferA;
    frame.assign(count, vec3());
    size_t offset = 0;
    for (const Pattern* pattern : cloth.GetPatterns()) {
        if (pattern == nullptr)
            continue;
        const std::vector<vec3>& points = pattern->GetPositions3D();
        const size_t n = std::min<size_t>(pattern->GetMeshVertexCount(), points.size());
        std::copy_n(points.begin(), std::min(n, frame.size() - offset), frame.begin() + static_cast<ptrdiff_t>(offset));
        // Advances by the pattern's full mesh count even when fewer points were copied, so that
        // the next pattern keeps its place. If a pattern of 100 vertices has 90 points, the next
        // still starts at 100 and entries 90 to 99 keep their initial value.
        offset += pattern->GetMeshVertexCount();
    }
    // The playback buffers served as scratch.
    m_buffersValid = false;
    if (!AppendFrame(frame.data()))
        return;
    m_frameTimes.push_back(time);
    // Raising the end time is what makes the next call refuse a time that is not later than this
    // one.
    SetEndTime(time);
    SetStartTime(m_frameTimes.front());
}

// Poses the target at the given time and sets applied when it did; otherwise applied is left as it
// was. Outside the recorded range the first or last frame is held. Several animations may want the
// same mesh, so each bids with a claim class and its distance from the range.
void DeformableBodyAnimation::Apply(float time, float timeStep, bool& applied)
{
    if (!IsEnabled() || m_target == nullptr || m_target->GetAnimationMark() != 1 || m_frameTimes.size() < 2)
        return;
    // While the garment is active its mesh is not overwritten by playback.
    if (IsClothMesh(m_target) && Library::Instance().GetGarmentCloth()->IsActive())
        return;
    const float first = m_frameTimes.front();
    const float last = m_frameTimes.back();
    uint32_t claim = InteractiveMesh::kClaimInside;
    float distance = FLT_MAX;
    if (first > time) {
        claim = InteractiveMesh::kClaimBefore;
        distance = std::fabs(time - first);
        time = first;
    } else if (time > last) {
        claim = InteractiveMesh::kClaimAfter;
        distance = time - last;
        time = last;
    }
    // A higher claim class already on the mesh wins, and within one class the smaller distance
    // wins. On a tie this animation takes over, so the later call prevails.
    if (m_target->GetClaimClass() > claim ||
        (m_target->GetClaimClass() == claim && m_target->GetClaimDistance() < distance))
        return;
    for (size_t i = 0; i + 1 < m_frameTimes.size(); ++i) {
        const float lower = m_frameTimes[i];
        const float upper = m_frameTimes[i + 1];
        // A time that falls on an inner frame matches the earlier interval. With frames at 0, 1
        // and 2, time 1 gives i = 0 and u = 1.
        if (!(lower <= time && time <= upper))
            continue;
        // For frames at 1.0 and 1.5, time 1.25 gives u = 0.5. Two frames at the same time would
        // divide by zero, so the lower one is used.
        const float u = upper > lower ? (time - lower) / (upper - lower) : 0.0f;
        if (i > static_cast<size_t>(INT32_MAX) || !LoadFrames(static_cast<int32_t>(i), u))
            return;
        applied = true;
        // The claim is handed over after the positions were written; a failed load returns earlier
        // and leaves the claim untouched.
        m_target->EndSetVertices(timeStep, claim, distance);
        return;
    }
}

// Blends frames i and i + 1 into the target. Two buffers act as a sliding window, so moving one
// frame ahead costs one read, staying within the same pair costs none, and any other move costs
// two.
bool DeformableBodyAnimation::LoadFrames(int32_t i, float u)
{
    if (i < 0 || static_cast<size_t>(i) + 1 >= m_frameTimes.size() || m_target == nullptr)
        return false;
    if (m_bufferA.size() != m_vertexCount || m_bufferB.size() != m_vertexCount) {
        m_bufferA.assign(m_vertexCount, vec3());
        m_bufferB.assign(m_vertexCount, vec3());
        m_buffersValid = false;
    }
    const auto frame = static_cast<uint64_t>(i);
    if (!m_buffersValid || (i != m_loadedFrame && i != m_loadedFrame + 1)) {
        // Cleared before reading: a read that fails halfway leaves mixed contents, and the next
        // call must then reload both frames.
        m_buffersValid = false;
        if (!ReadFrame(frame, m_bufferA.data()) || !ReadFrame(frame + 1, m_bufferB.data()))
            return false;
        m_aHoldsLowerFrame = true;
    } else if (i == m_loadedFrame + 1) {
        // The buffer of the frame left behind takes the next one.
        m_buffersValid = false;
        if (!ReadFrame(frame + 1, m_aHoldsLowerFrame ? m_bufferA.data() : m_bufferB.data()))
            return false;
        // The buffers swap roles instead of contents. If A holds frame 4 and B frame 5, a step to
        // i = 5 reads frame 6 into A, and B becomes the lower frame.
        m_aHoldsLowerFrame = !m_aHoldsLowerFrame;
    }
    m_buffersValid = true;
    m_loadedFrame = i;
    const vec3* lower = m_aHoldsLowerFrame ? m_bufferA.data() : m_bufferB.data();
    const vec3* upper = m_aHoldsLowerFrame ? m_bufferB.data() : m_bufferA.data();
    // The garment receives both frames and the blend factor and does its own mapping, told by the
    // layout flag whether vertices are stored per pattern.
    if (IsClothMesh(m_target))
        return Library::Instance().GetGarmentCloth()->ApplyAnimationFrame(m_perPatternLayout, m_vertexCount, lower,
                                                                            upper, u);
    const std::span<vec3> positions = m_target->GetPositions();
    const auto count = static_cast<int64_t>(std::min<size_t>(positions.size(), m_vertexCount));
#pragma omp parallel for schedule(static)
    // Each pass writes one vertex from read-only buffers, so the threads need no locking. Vertices
    // beyond the shorter of mesh and frame are left as they are.
    for (int64_t v = 0; v < count; ++v)
        positions[static_cast<size_t>(v)] = Blend(lower[v], upper[v], u);
    return true;
}

void DeformableBodyAnimation::ResetTarget()
{
    if (m_target != nullptr)
        m_target->ResetAnimationClaim();
}

// The time is ignored: two frames suffice, since Apply holds the end frames outside the range.
bool DeformableBodyAnimation::HasData(float) const
{
    return m_target != nullptr && m_frameTimes.size() >= 2;
}

bool DeformableBodyAnimation::DrivesCloth() const
{
    return IsClothMesh(m_target);
}

// The plain opposite of DrivesCloth, so it is also true while there is no target.
bool DeformableBodyAnimation::DrivesAvatar() const
{
    return !DrivesCloth();
}

// Returns the first stored time greater than t by FloatGreater, which with rising times is the
// nearest one. After the last frame it returns false and leaves next unchanged.
bool DeformableBodyAnimation::FindNextFrameTime(float t, float& next) const
{
    for (const float frame : m_frameTimes) {
        if (FloatGreater(frame, t)) {
            next = frame;
            return true;
        }
    }
    return false;
}

// A positive offset moves the animation earlier: frames at 2 and 3 shifted by 2 end up at 0 and 1.
// The positions in the file are not touched.
void DeformableBodyAnimation::ShiftTime(float offset)
{
    for (float& frame : m_frameTimes)
        frame -= offset;
    UpdateRange();
}

void DeformableBodyAnimation::UpdateRange()
{
    if (m_frameTimes.size() < 2)
        return;
    SetStartTime(m_frameTimes.front());
    SetEndTime(m_frameTimes.back());
}

// Returns the rate that occurs most often among the gaps between neighbouring frames, so a few
// irregular gaps do not sway it. A morph has no recorded rate and gets the default.
int32_t DeformableBodyAnimation::EstimateFrameRate() const
{
    if (m_frameTimes.size() < 2 || m_morph)
        return kDefaultFrameRate;
    std::map<int32_t, uint32_t> counts;
    for (size_t k = 0; k + 1 < m_frameTimes.size(); ++k) {
        const double gap = static_cast<double>(m_frameTimes[k + 1]) - static_cast<double>(m_frameTimes[k]);
        // Rounds to the nearest whole rate: a gap of 0.0333 gives about 30.03 and counts as 30. A
        // gap of zero gives infinity, which the next test drops.
        const double rate = std::floor(1.0 / gap + 0.5);
        // Repeated or disordered frames give no rate.
        if (!std::isfinite(rate) || rate < INT32_MIN || rate > INT32_MAX)
            continue;
        ++counts[static_cast<int32_t>(rate)];
    }
    int32_t best = kDefaultFrameRate;
    uint32_t bestCount = 0;
    for (const auto& [rate, count] : counts) {
        // The map runs from low to high rates and the comparison is strict, so on a tie the lowest
        // rate wins.
        if (count > bestCount) {
            best = rate;
            bestCount = count;
        }
    }
    return best;
}

// Save writes this name and Load uses it to find the skin mesh again. The stored kind and the
// actual mesh must agree, otherwise the name is empty.
QString DeformableBodyAnimation::GetTargetName() const
{
    if (m_targetKind == kTargetCloth && IsClothMesh(m_target)) {
        const Transformer3D* node = Library::Instance().GetGarmentCloth()->GetRenderTransformer();
        return node != nullptr ? node->GetName() : QStringLiteral("Render Transformer");
    }
    if (m_targetKind == kTargetSkin && m_target != nullptr)
        return Library::Instance().GetAvatar().GetSkinMeshName(m_target);
    return QString();
}

// ---- Saving -----------------------------------------------------------------------

void DeformableBodyAnimation::ForEachSavedFrame(float from, float to,
                                                const std::function<bool(size_t, float, float)>& visit) const
{
    const std::vector<float>& f = m_frameTimes;
    const size_t n = f.size();
    // A bound strictly inside a gap between two frames gets a frame of its
    // own, blended from the two.
    const auto inGap = [&f](size_t k, float bound) {
        return bound > f[k] + kSaveTolerance && bound < f[k + 1] - kSaveTolerance;
    };
    for (size_t k = 0; k < n; ++k) {
        // visit receives the lower frame's index, the blend factor towards the next frame and the
        // time; a return of false ends the walk. With frames at 0, 1 and 2, from = 0.5 and to =
        // 1.5 it is called with (0, 0.5, 0.5), (1, 0, 1) and (1, 0.5, 1.5).
        if (f[k] >= from - kSaveTolerance && f[k] <= to + kSaveTolerance && !visit(k, 0.0f, f[k]))
            return;
        if (k + 1 >= n)
            continue;
        for (const float bound : {from, to}) {
            if (inGap(k, bound) && !visit(k, (bound - f[k]) / (f[k + 1] - f[k]), bound))
                return;
        }
    }
}

// Runs the same walk as WriteFrames, so the count written ahead of the data matches the number of
// entries that follow.
uint32_t DeformableBodyAnimation::CountSavedFrames(float from, float to) const
{
    uint32_t count = 0;
    ForEachSavedFrame(from, to, [&count](size_t, float, float) {
        ++count;
        return true;
    });
    return count;
}

// Writes one column of the saved frames: their times when part is 0, their positions otherwise.
// Two passes are needed because the record holds the times as one block before the positions.
bool DeformableBodyAnimation::WriteFrames(FILE* file, float from, float to, int32_t part)
{
    const size_t n = m_frameTimes.size();
    std::vector<vec3> lower;
    std::vector<vec3> upper;
    if (part != 0) {
        lower.resize(m_vertexCount);
        upper.resize(m_vertexCount);
    }
    bool ok = true;
    ForEachSavedFrame(from, to, [&](size_t k, float s, float time) {
        if (part == 0) {
            ok = WriteF32(file, time);
            SetAnimationProgress("Saving Time Data", static_cast<int>(static_cast<double>(k) / n * 40 + 5));
            return ok;
        }
        ok = ReadFrame(k, lower.data());
        // A nonzero factor comes from a bound inside a gap, so frame k + 1 exists.
        if (ok && s != 0.0f) {
            ok = ReadFrame(k + 1, upper.data());
            for (size_t v = 0; ok && v < lower.size(); ++v)
                lower[v] = Blend(lower[v], upper[v], s);
        }
        ok = ok && std::fwrite(lower.data(), kPositionBytes, lower.size(), file) == lower.size();
        SetAnimationProgress("Saving Vertex Position", static_cast<int>(static_cast<double>(k) / n * 40 + 45));
        return ok;
    });
    // Frame reads moved the frame file: the buffers are still what they were.
    return ok;
}

// Field order must match what ReadRecord expects of its newest layout: name, morph flag, kind,
// target name, frame count, times, vertex count, positions, layout flag. The chained tests stop
// writing at the first failure.
bool DeformableBodyAnimation::Save(FILE* file, float from, float to)
{
    bool ok = WriteString(file, GetName()) && WriteBool(file, m_morph) && WriteI32(file, m_targetKind) &&
              WriteString(file, GetTargetName());
    SetAnimationProgress("Saving Deformable Animation", 5);
    const uint32_t count = CountSavedFrames(from, to);
    ok = ok && count <= static_cast<uint32_t>(INT32_MAX) && WriteI32(file, static_cast<int32_t>(count)) &&
         WriteFrames(file, from, to, 0) && WriteI32(file, static_cast<int32_t>(m_vertexCount)) &&
         WriteFrames(file, from, to, 2) && WriteBool(file, m_perPatternLayout);
    SetAnimationProgress("Complete", 100);
    return ok;
}

// ---- Loading ----------------------------------------------------------------------

bool DeformableBodyAnimation::Load(FILE* file, uint32_t version, const AnimationJointMap&)
{
    SetReadError(false);
    // Without a frame file the frames could not be kept, and the record
    // could not be read past them.
    if (m_frameFile == nullptr) {
        ShowAnimationMessage(kFrameFileMessage);
        return false;
    }
    const RecordStatus status = ReadRecord(file, version);
    // Failing to store frames locally is told apart from a damaged record: it shows a message but
    // does not set the read error.
    if (status == RecordStatus::kFrameFileFailed) {
        ShowAnimationMessage(kFrameFileMessage);
        return false;
    }
    if (status != RecordStatus::kRead) {
        SetReadError(true);
        return false;
    }
    // A record without frames is valid; it leaves the time range and the target as they were.
    if (m_frameTimes.empty())
        return true;
    SetStartTime(m_frameTimes.front());
    SetEndTime(m_frameTimes.back());
    // The record holds no mesh, so the target is searched for in the current scene: a skin by
    // vertex count and name, the cloth through the library's garment.
    m_target = nullptr;
    if (m_targetKind == kTargetSkin) {
        m_target = Library::Instance().GetAvatar().FindSkinMesh(m_vertexCount, m_targetName);
    } else if (m_targetKind == kTargetCloth) {
        if (GarmentCloth* cloth = Library::Instance().GetGarmentCloth()) {
            // Frames stored per pattern are compared with the garment's full vertex count, others
            // with its welded count.
            const uint32_t expected = m_perPatternLayout ? cloth->GetVertexCount() : cloth->GetWeldedVertexCount();
            if (expected != m_vertexCount) {
                ShowAnimationMessage(kVertexCountMessage);
                return false;
            }
            SetAnimationProgress("Loading Deformable Animation", 92);
            m_target = cloth->GetPlaybackMesh();
        }
    }
    // With no matching mesh the load still succeeds, and playback stays idle because Apply refuses
    // a null target.
    if (m_target != nullptr) {
        m_target->SetAnimationMark(1);
        AllocateFrameBuffers();
    }
    SetAnimationProgress("Complete", 100);
    return true;
}

// Reads a record of any supported layout: fields that an older version lacks get a default. Frames
// go to the temporary file as they are read, so m_frameFile must be open, which Load checks first.
DeformableBodyAnimation::RecordStatus DeformableBodyAnimation::ReadRecord(FILE* file, uint32_t version)
{
    QString name;
    if (version >= 6 && !ReadString(file, name))
        return RecordStatus::kCorrupt;
    SetName(name);
    bool morph = false;
    if (version >= 11) {
        if (!ReadBool(file, morph))
            return RecordStatus::kCorrupt;
    } else if (version >= 6) {
        // These versions have a name but no morph flag, so the name decides.
        morph = name == QLatin1String("Morph");
    }
    // The first version has no kind field and is taken as cloth.
    int32_t kind = kTargetCloth;
    if (version >= 2 && !ReadI32(file, kind))
        return RecordStatus::kCorrupt;
    if (version >= 4 && !ReadString(file, m_targetName))
        return RecordStatus::kCorrupt;
    int32_t frames = 0;
    if (!ReadI32(file, frames) || frames < 0)
        return RecordStatus::kCorrupt;
    const auto n = static_cast<uint64_t>(frames);
    std::vector<char> block;
    if (version >= 5) {
        // The count is checked against the file before the resize sets aside memory for it.
        if (!IsPlausibleCount(file, n, sizeof(float)))
            return RecordStatus::kCorrupt;
        m_frameTimes.resize(n);
        for (uint64_t k = 0; k < n; ++k) {
            if (!ReadF32(file, m_frameTimes[k]))
                return RecordStatus::kCorrupt;
            SetAnimationProgress("Loading Time Data", static_cast<int>(static_cast<double>(k) / n * 40));
        }
        // Both factors are below 2^31, so their product stays below 2^62 and cannot wrap in 64
        // bits.
        int32_t vertexCount = 0;
        if (!ReadI32(file, vertexCount) || vertexCount < 0 ||
            !IsPlausibleCount(file, n * static_cast<uint64_t>(vertexCount), kPositionBytes))
            return RecordStatus::kCorrupt;
        m_vertexCount = static_cast<uint32_t>(vertexCount);
        for (uint64_t k = 0; k < n; ++k) {
            if (const RecordStatus status = CopyFrame(file, k, block); status != RecordStatus::kRead)
                return status;
            SetAnimationProgress("Loading Vertex Position", static_cast<int>(static_cast<double>(k) / n * 50 + 40));
        }
    } else {
        // Each frame carries its time and its vertex count.
        if (!IsPlausibleCount(file, n, sizeof(float) + sizeof(int32_t)))
            return RecordStatus::kCorrupt;
        m_frameTimes.clear();
        for (uint64_t k = 0; k < n; ++k) {
            float time = 0.0f;
            int32_t vertexCount = 0;
            if (!ReadF32(file, time) || !ReadI32(file, vertexCount) || vertexCount < 0 ||
                !IsPlausibleCount(file, static_cast<uint64_t>(vertexCount), kPositionBytes))
                return RecordStatus::kCorrupt;
            // Frames of differing sizes cannot share one frame file.
            if (k > 0 && static_cast<uint32_t>(vertexCount) != m_vertexCount)
                return RecordStatus::kCorrupt;
            // Set before CopyFrame, which derives the block size and the slot offset from it.
            m_vertexCount = static_cast<uint32_t>(vertexCount);
            m_frameTimes.push_back(time);
            if (const RecordStatus status = CopyFrame(file, k, block); status != RecordStatus::kRead)
                return status;
            SetAnimationProgress("Loading Deformable Animation", static_cast<int>(static_cast<double>(k) / n * 90));
        }
    }
    bool perPattern = false;
    if (version >= 10 && !ReadBool(file, perPattern))
        return RecordStatus::kCorrupt;
    // Kind, morph flag and layout are taken over once the whole record was read, so a refused
    // record leaves these three as they were.
    m_targetKind = kind;
    m_morph = morph;
    m_perPatternLayout = perPattern;
    return RecordStatus::kRead;
}

// Moves one frame from the record to slot k. It takes k explicitly, since the newer layout fills
// the list of times before any positions arrive and AppendFrame would then aim past them. The
// caller's block is reused to spare an allocation per frame.
DeformableBodyAnimation::RecordStatus DeformableBodyAnimation::CopyFrame(FILE* file, uint64_t k,
                                                                         std::vector<char>& block)
{
    block.resize(m_vertexCount * kPositionBytes);
    // A short read here blames the record, while a failed seek or write below blames the frame
    // file, and Load reports the two differently.
    if (std::fread(block.data(), 1, block.size(), file) != block.size())
        return RecordStatus::kCorrupt;
    off_t offset = 0;
    if (!FrameOffset(k, m_vertexCount, offset) || fseeko(m_frameFile, offset, SEEK_SET) != 0 ||
        std::fwrite(block.data(), 1, block.size(), m_frameFile) != block.size())
        return RecordStatus::kFrameFileFailed;
    return RecordStatus::kRead;
}

}  // namespace Tandrel
