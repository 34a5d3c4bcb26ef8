// Sizing of the avatar: the measurement set, the body-space lookups and
// blends, resizing of skeleton and skin, and the size morph.
#include "Avatar/Avatar.h"

#include "Avatar/SkinController.h"
#include "Avatar/Collada/ColladaLoader.h"
#include "Common/TRAssert.h"
#include "Common/TRProgressManager.h"
#include "Common/Units.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Transformer3D.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>

namespace Tandrel {

namespace {

// Where each measurement of the vector is stored: a length or a width
// index, and for the arms the right-side length written with the left.
struct MeasurementSlot {
    const char* name;
    bool isLength;
    std::size_t index;
    int secondIndex;
};

constexpr MeasurementSlot kMeasurementSlots[Avatar::kMeasurementCount] = {
    {"HeightToNeck", true, 2, -1},    {"HeightToWaist", true, 1, -1},  {"HeightToHip", true, 0, -1},
    {"KneeToHeight", true, 3, -1},    {"NeckLength", true, 4, -1},     {"ShoulderLength", true, 6, -1},
    {"ArmLength", true, 7, 8},        {"UpperArmLength", true, 9, 10}, {"HeadWidth", false, 0, -1},
    {"NeckWidth", false, 1, -1},      {"UpperChestWidth", false, 2, -1}, {"UpperBackWidth", false, 3, -1},
    {"ChestWidth", false, 4, -1},     {"WaistWidth", false, 5, -1},    {"HipWidth", false, 6, -1},
    {"BicepWidth", false, 7, -1},     {"ElbowWidth", false, 8, -1},    {"ForearmWidth", false, 9, -1},
    {"WristWidth", false, 10, -1},    {"HandWidth", false, 11, -1},    {"ThighWidth", false, 12, -1},
    {"KneeWidth", false, 13, -1},     {"CalfWidth", false, 14, -1},    {"AnkleWidth", false, 15, -1},
    {"FootWidth", false, 16, -1},     {"", true, 5, -1},
};

// A body without its measurement lists (nothing loaded yet) reads 0 and
// takes no values.
float ReadSlot(const Body& body, const MeasurementSlot& slot)
{
    const std::vector<float>& list = slot.isLength ? body.lengths : body.widths;
    return slot.index < list.size() ? list[slot.index] : 0.0f;
}

void WriteSlot(Body& body, const MeasurementSlot& slot, float value)
{
    std::vector<float>& list = slot.isLength ? body.lengths : body.widths;
    if (slot.index < list.size())
        list[slot.index] = value;
    if (slot.secondIndex >= 0 && static_cast<std::size_t>(slot.secondIndex) < list.size())
        list[static_cast<std::size_t>(slot.secondIndex)] = value;
}

// (value - minimum) / (maximum - minimum).
float Ratio(float value, float minimum, float maximum)
{
    return (value - minimum) / (maximum - minimum);
}

constexpr float kDegenerateSpan = 1e-6f;
// Frames closer than this (mm) only extrapolate a little.
constexpr float kNearFrames = 10.0f;

// The upper 3x3 of a as rotation R, t as translation.
mat4 Compose(const mat3& rotation, const vec3& translation)
{
    mat4 m;
    m.SetMatrix3(rotation);
    m.SetTranslation(translation);
    return m;
}

}  // namespace

QString Avatar::GetMeasurementName(std::size_t position)
{
    return position < kNamedMeasurementCount ? QString::fromLatin1(kMeasurementSlots[position].name) : QString();
}

// ---- Measurements -------------------------------------------------------------------

void Avatar::GetBodyMeasurements(const Body* body, std::vector<float>& out) const
{
    if (body == nullptr)
        return;
    out.clear();
    for (const MeasurementSlot& slot : kMeasurementSlots)
        out.push_back(ReadSlot(*body, slot));
}

float Avatar::GetLengthRatio(const BodyLengthRange& range, float value)
{
    return Ratio(value, range.minimum, range.maximum);
}

float Avatar::GetWidthRatio(const BodyWidthRange& range, float value)
{
    return Ratio(value, range.minimum, range.maximum);
}

float Avatar::GetHeight() const
{
    return m_body.lengths.size() == Body::kLengthCount ? m_body.GetHeight() : 0.0f;
}

float Avatar::GetFatness() const
{
    return ReadSlot(m_body, kMeasurementSlots[13]);
}

float Avatar::GetMinHeight() const
{
    return m_lengthRanges[2].minimum + m_lengthRanges[4].minimum + m_lengthRanges[5].minimum;
}

float Avatar::GetMaxHeight() const
{
    return m_lengthRanges[2].maximum + m_lengthRanges[4].maximum + m_lengthRanges[5].maximum;
}

float Avatar::GetHeightRatio(float value) const
{
    return Ratio(value, GetMinHeight(), GetMaxHeight());
}

float Avatar::GetSampleNeckHeightRatio(std::size_t frame, std::size_t sample) const
{
    return GetNeckHeightRatio(m_bodySpace[frame][sample].lengths[2]);
}

float Avatar::GetSampleHeightRatio(std::size_t frame, std::size_t sample) const
{
    return GetHeightRatio(m_bodySpace[frame][sample].GetHeight());
}

float Avatar::GetSampleFatnessRatio(std::size_t frame, std::size_t sample) const
{
    return GetFatnessRatio(m_bodySpace[frame][sample].widths[5]);
}

void Avatar::StoreMeasurement(std::size_t position, float value)
{
    if (position < kMeasurementCount)
        WriteSlot(m_body, kMeasurementSlots[position], value);
}

bool Avatar::ApplyMeasurementValues(const std::vector<float>& values)
{
    if (!trAssert(values.size() >= kNamedMeasurementCount, __FILE__, __LINE__))
        return false;
    const std::size_t count = std::min(values.size(), kMeasurementCount);
    for (std::size_t i = 0; i < count; ++i)
        StoreMeasurement(i, values[i]);
    GetBodyMeasurements(&m_body, m_morphCurrent);
    return ApplySize();
}

bool Avatar::SetBodyMeasurement(std::size_t position, float value)
{
    if (position >= kNamedMeasurementCount)
        return false;
    StoreMeasurement(position, value);
    return ApplySize();
}

bool Avatar::ApplyStoredMeasurements(const std::map<QString, float>& values)
{
    for (std::size_t i = 0; i < kNamedMeasurementCount; ++i) {
        const auto found = values.find(GetMeasurementName(i));
        if (found != values.end() && found->second != 0.0f)
            StoreMeasurement(i, ConvertLength(found->second, kUnitCentimetre, kUnitMillimetre));
    }
    return ApplySize();
}

void Avatar::AdjustDerivedMeasurements(Body& body, float hipHeight, float armLength, float bicep, float chest,
                                       float thigh, float neckWidth) const
{
    // Stores the key value; the dependants scale by new / old.
    const auto change = [](float& current, float value, auto&& scale) {
        if (current == value)
            return;
        const float ratio = value / current;
        current = value;
        scale(ratio);
    };
    change(body.lengths[0], hipHeight, [&body](float r) {
        body.lengths[1] *= r;
        body.lengths[3] *= r;
    });
    change(body.lengths[7], armLength, [&body, armLength](float r) {
        body.lengths[8] = armLength;
        body.lengths[9] *= r;
        body.lengths[10] = body.lengths[9];
    });
    change(body.widths[1], neckWidth, [](float) {});
    change(body.widths[7], bicep, [&body](float r) {
        for (const std::size_t i : {8, 9, 10, 11})
            body.widths[i] *= r;
    });
    change(body.widths[4], chest, [&body](float r) {
        body.widths[2] *= r;
        body.widths[3] *= r;
    });
    change(body.widths[12], thigh, [&body](float r) {
        for (const std::size_t i : {13, 14, 15, 16})
            body.widths[i] *= r;
    });
}

// ---- Body space ---------------------------------------------------------------------

bool Avatar::IsBodySpaceDataValid(const BodySpace& space) const
{
    if (space.size() < 2 || space.front().size() < 2 || m_mainSkin == nullptr)
        return false;
    const std::size_t jointCount = m_mainSkin->GetJointCount();
    for (const std::vector<Body>& frame : space) {
        // The lookups walk every frame up to the first frame's sample count.
        if (frame.size() < 2)
            return false;
        for (const Body& sample : frame) {
            if (sample.joints.size() != jointCount)
                return false;
        }
    }
    return true;
}

template <typename FrameValue, typename SampleValue>
Avatar::Cell Avatar::LookUp(float frameTarget, float sampleTarget, FrameValue frameValue, SampleValue sampleValue,
                            bool nearClamp) const
{
    Cell cell;
    const std::size_t frameCount = m_bodySpace.size();
    std::size_t upper = 1;
    while (upper < frameCount - 1 && !(frameValue(upper) > frameTarget))
        ++upper;
    const std::size_t lower = upper - 1;
    const float lowValue = frameValue(lower);
    const float highValue = frameValue(upper);
    const float span = highValue - lowValue;
    if (std::fabs(span) >= kDegenerateSpan) {
        const float t = (frameTarget - lowValue) / span;
        cell.t = nearClamp && std::fabs(span) < kNearFrames ? std::clamp(t, -1.0f, 2.0f) : std::clamp(t, -4.0f, 5.0f);
    }
    const float t = cell.t;
    const std::size_t sampleCount = std::min(m_bodySpace[lower].size(), m_bodySpace[upper].size());
    const auto w = [&](std::size_t k) { return (1.0f - t) * sampleValue(lower, k) + t * sampleValue(upper, k); };
    std::size_t upperSample = 1;
    while (upperSample < sampleCount - 1 && !(w(upperSample) > sampleTarget))
        ++upperSample;
    const std::size_t lowerSample = upperSample - 1;
    const float w0 = w(lowerSample);
    const float w1 = w(upperSample);
    if (std::fabs(w1 - w0) >= kDegenerateSpan)
        cell.s = std::clamp((sampleTarget - w0) / (w1 - w0), -4.0f, 5.0f);
    cell.b00 = &m_bodySpace[lower][lowerSample];
    cell.b01 = &m_bodySpace[lower][upperSample];
    cell.b10 = &m_bodySpace[upper][lowerSample];
    cell.b11 = &m_bodySpace[upper][upperSample];
    return cell;
}

Avatar::Cell Avatar::LookUpByNeckAndShoulder(float neckHeight, float shoulderLength) const
{
    return LookUp(
        neckHeight, shoulderLength, [this](std::size_t f) { return m_bodySpace[f][0].lengths[2]; },
        [this](std::size_t f, std::size_t k) { return m_bodySpace[f][k].lengths[6]; }, true);
}

Avatar::Cell Avatar::LookUpSegment(const BodySegment& segment, float length, float width) const
{
    return LookUp(
        length, width,
        [this, &segment](std::size_t f) {
            return m_bodySpace[f][0].GetJointDistance(segment.jointIndex0, segment.jointIndex1);
        },
        [this, &segment](std::size_t f, std::size_t k) { return m_bodySpace[f][k].widths[segment.widthIndex]; },
        true);
}

Avatar::Cell Avatar::LookUpByHeightAndWaist(float height, float waist) const
{
    return LookUp(
        GetHeightRatio(height), GetFatnessRatio(waist), [this](std::size_t f) { return GetSampleHeightRatio(f, 0); },
        [this](std::size_t f, std::size_t k) { return GetSampleFatnessRatio(f, k); }, false);
}

Avatar::Cell Avatar::LookUpByNeckHeightAndWaist(float neckHeight, float waist) const
{
    return LookUp(
        GetNeckHeightRatio(neckHeight), GetFatnessRatio(waist),
        [this](std::size_t f) { return GetSampleNeckHeightRatio(f, 0); },
        [this](std::size_t f, std::size_t k) { return GetSampleFatnessRatio(f, k); }, false);
}

void Avatar::BlendBodySamples(Body& target, const Cell& cell) const
{
    const float t = cell.t;
    const float s = cell.s;
    const auto blend = [&](float b00, float b01, float b10, float b11) {
        return (1.0f - s) * (1.0f - t) * b00 + (1.0f - s) * t * b10 + (1.0f - t) * s * b01 + t * s * b11;
    };
    for (std::size_t i = 0; i < m_lengthRanges.size() && i < target.lengths.size(); ++i)
        target.lengths[i] = blend(cell.b00->lengths[i], cell.b01->lengths[i], cell.b10->lengths[i], cell.b11->lengths[i]);
    for (std::size_t i = 0; i < m_widthRanges.size() && i < target.widths.size(); ++i)
        target.widths[i] = blend(cell.b00->widths[i], cell.b01->widths[i], cell.b10->widths[i], cell.b11->widths[i]);
}

void Avatar::CompleteMeasurements(std::vector<float>& values, bool byNeckHeight) const
{
    if (!IsBodySpaceDataValid(m_bodySpace))
        return;
    const bool eight = values.size() == 8;
    if (!eight && (values.size() != 2 || byNeckHeight))
        return;
    const float waist = eight ? values[5] : values[1];
    const Cell cell = byNeckHeight ? LookUpByNeckHeightAndWaist(values[0], waist) : LookUpByHeightAndWaist(values[0], waist);
    Body blended;
    blended.lengths.assign(m_lengthRanges.size(), 0.0f);
    blended.widths.assign(m_widthRanges.size(), 0.0f);
    BlendBodySamples(blended, cell);
    if (eight)
        AdjustDerivedMeasurements(blended, values[1], values[2], values[3], values[4], values[6], values[7]);
    GetBodyMeasurements(&blended, values);
}

void Avatar::SetHeightAndFatness(float height, float waist)
{
    if (!IsBodySpaceDataValid(m_bodySpace))
        return;
    BlendBodySamples(m_body, LookUpByHeightAndWaist(height, waist));
    ApplySize();
}

void Avatar::SelectBodySample(std::size_t frame, std::size_t sample, bool reblend)
{
    if (m_root == nullptr || GetBodySample(frame, sample) == nullptr)
        return;
    m_body = m_bodySpace[frame][sample];
    if (reblend)
        SetHeightAndFatness(m_body.GetHeight(), m_body.widths[5]);
}

void Avatar::ResizeBodySpace(std::size_t frames, std::size_t samples)
{
    if (m_root == nullptr)
        return;
    m_bodySpace.resize(frames);
    for (std::vector<Body>& frame : m_bodySpace) {
        frame.resize(samples);
        for (Body& body : frame) {
            body.lengths.resize(m_lengthRanges.size(), 0.0f);
            body.widths.resize(m_widthRanges.size(), 0.0f);
        }
    }
}

Body* Avatar::GetBodySample(std::size_t frame, std::size_t sample)
{
    if (frame >= m_bodySpace.size() || sample >= m_bodySpace[frame].size())
        return nullptr;
    return &m_bodySpace[frame][sample];
}

void Avatar::SetBodySample(std::size_t frame, std::size_t sample, const QString& name, uint32_t jointCount,
                           Transformer3D* const* joints, uint32_t pointCount, const vec3* points)
{
    Body* body = GetBodySample(frame, sample);
    if (m_root == nullptr || body == nullptr)
        return;
    body->name = name;
    body->SetJointFrames(jointCount, joints);
    body->SetPoints(pointCount, points);
}

Transformer3D* Avatar::LoadSampleBody(const QString& path)
{
    if (m_mainSkin == nullptr)
        return nullptr;
    if (TRProgressManager* progress = Library::Instance().GetProgressManager())
        progress->SetProgress(QCoreApplication::translate("Avatar", "Loading Body"), 10);
    if (path.right(4).compare(QStringLiteral(".dae"), Qt::CaseInsensitive) != 0)
        return nullptr;
    ColladaLoader loader;
    Transformer3D* root = loader.Load(path, true, 1.0f, false);
    if (root == nullptr)
        return nullptr;
    if (TRProgressManager* progress = Library::Instance().GetProgressManager())
        progress->SetPercent(70);
    root->UpdateWorldMatrix();
    return root;
}

// ---- Resizing -----------------------------------------------------------------------

mat3 Avatar::RelativeRotation(const mat4& a, const mat4& b)
{
    return b.GetMatrix3() * a.GetMatrix3().Inverse();
}

void Avatar::SavePoseOffsets(std::vector<mat4>& out) const
{
    out.clear();
    if (m_root == nullptr)
        return;
    std::vector<Transformer3D*> current;
    std::vector<Transformer3D*> bind;
    if (Transformer3D* skeleton = SkeletonOf(m_root))
        skeleton->CollectActiveNodes(current);
    if (Transformer3D* skeleton = SkeletonOf(m_bindSkeleton))
        skeleton->CollectActiveNodes(bind);
    if (current.size() != bind.size())
        return;
    for (std::size_t i = 0; i < current.size(); ++i) {
        const mat4& b = bind[i]->GetLocalMatrix();
        const mat4& c = current[i]->GetLocalMatrix();
        // An unposed joint keeps its bind matrix exactly, so that equal
        // resizes give equal skeletons.
        if (b == c)
            out.push_back(mat4::Identity());
        else
            out.push_back(Compose(RelativeRotation(b, c), c.GetTranslation() - b.GetTranslation()));
    }
}

void Avatar::RestorePoseOffsets(const std::vector<mat4>& offsets)
{
    if (m_root == nullptr)
        return;
    Transformer3D* skeleton = SkeletonOf(m_root);
    std::vector<Transformer3D*> current;
    std::vector<Transformer3D*> bind;
    if (skeleton != nullptr)
        skeleton->CollectActiveNodes(current);
    if (Transformer3D* bindSkeleton = SkeletonOf(m_bindSkeleton))
        bindSkeleton->CollectActiveNodes(bind);
    if (offsets.size() != current.size() || bind.size() != current.size() || skeleton == nullptr)
        return;
    // Below a pelvis joint the bones take the resized bind offsets.
    std::vector<uint32_t> pelvisIds = m_rootJointIds;
    if (skeleton != m_root && !pelvisIds.empty())
        pelvisIds.resize(1);
    std::vector<bool> belowPelvis;
    skeleton->MarkSubtreeByIds(belowPelvis, pelvisIds, false, true);
    for (std::size_t i = 0; i < current.size(); ++i) {
        mat4 rotation = offsets[i];
        rotation.SetTranslation(vec3());
        const mat4& b = bind[i]->GetLocalMatrix();
        mat4 local = rotation.Multiply(b);
        const bool below = i < belowPelvis.size() && belowPelvis[i];
        local.SetTranslation(below ? b.GetTranslation() : offsets[i].GetTranslation() + b.GetTranslation());
        current[i]->SetLocalMatrix(local);
    }
}

bool Avatar::ApplySize()
{
    if (!IsBodySpaceDataValid(m_bodySpace) || m_root == nullptr)
        return false;
    // The body must carry every measurement and a matrix for every joint.
    if (m_body.lengths.size() != m_lengthRanges.size() || m_body.widths.size() != Body::kWidthCount ||
        m_body.lengths.size() != Body::kLengthCount || m_body.joints.size() < m_mainSkin->GetJointCount())
        return false;
    std::vector<mat4> pose;
    SavePoseOffsets(pose);

    const Cell cell = LookUpByNeckAndShoulder(m_body.lengths[2], m_body.lengths[6]);
    m_body.FitJoints(cell.t, cell.s, cell.b00, cell.b01, cell.b10, cell.b11, m_lengthRanges);

    std::vector<vec3>& rest = m_mainSkin->GetRestPositions();
    std::fill(rest.begin(), rest.end(), vec3());
    std::vector<vec3> offsets;
    for (std::size_t index = 0; index < m_bodySegments.size(); ++index) {
        const BodySegment& segment = m_bodySegments[index];
        ComputeSegmentOffsets(index, offsets);
        const mat4& pivot = m_body.joints[static_cast<std::size_t>(segment.jointIndex0)].matrix;
        for (std::size_t k = 0; k < offsets.size() && k < segment.vertexWeights.size(); ++k) {
            const uint32_t v = segment.vertexIndices[k];
            if (v >= rest.size())
                continue;
            mat4 weighted = pivot;
            for (const int e : {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14})
                weighted[e] *= segment.vertexWeights[k];
            rest[v] += weighted.TransformPoint(offsets[k]);
        }
    }
    m_mainSkin->SetPendingUpdate(true);

    if (m_bindSkeleton != nullptr)
        m_root->CopyMatricesFrom(*m_bindSkeleton);
    m_root->UpdateWorldMatrixFromParents();
    m_root->UpdateWorldMatrix();
    const std::vector<Transformer3D*>& joints = m_mainSkin->GetJointSlots();
    const std::size_t jointCount = m_mainSkin->GetJointCount();
    // Parents come before their children in the joint list only by chance:
    // the new local matrices are derived from the wanted world matrices, so
    // the whole skeleton is placed first.
    std::vector<mat4> world(jointCount);
    for (std::size_t j = 0; j < jointCount; ++j)
        world[j] = m_body.joints[j].matrix;
    for (std::size_t j = 0; j < jointCount; ++j) {
        if (joints[j] == nullptr)
            continue;
        mat4 parentWorld = mat4::Identity();
        const Transformer* parent = joints[j]->GetParent();
        const auto slot = std::find(joints.begin(), joints.begin() + static_cast<std::ptrdiff_t>(jointCount), parent);
        if (parent != nullptr && slot != joints.begin() + static_cast<std::ptrdiff_t>(jointCount))
            parentWorld = world[static_cast<std::size_t>(slot - joints.begin())];
        else
            parentWorld = joints[j]->GetParentWorldMatrix();
        joints[j]->SetLocalMatrix(parentWorld.Inverse().Multiply(world[j]));
    }
    for (std::size_t j = 0; j < jointCount; ++j)
        m_mainSkin->GetInverseBindMatrices()[j] = m_body.joints[j].matrix.Inverse();
    m_root->UpdateWorldMatrix();

    DeleteBindSkeleton();
    m_root->CloneTree(m_bindSkeleton);
    RestorePoseOffsets(pose);
    m_root->UpdateWorldMatrix();

    std::vector<SkinController*> skins;
    GetSkinControllers(skins);
    for (SkinController* skin : skins)
        skin->ForceUpdateSkin();
    return true;
}

// ---- Size morph ---------------------------------------------------------------------

void Avatar::StartSizeMorph(const std::vector<float>& target, float frameCount)
{
    m_morphTarget = target;
    m_morphProgress = 0.0f;
    // A count below one would divide by zero or never finish, and one
    // would never move: those run the default length.
    m_morphFrameCount = std::isfinite(frameCount) && frameCount >= 1.0f ? frameCount : 30.0f;
}

void Avatar::SetSizeMorphActive(bool active)
{
    if (m_root != nullptr)
        m_morphActive = active;
}

bool Avatar::SizeMorphStep(float frameCount)
{
    if (!trAssert(m_morphCurrent.size() == m_morphTarget.size(), __FILE__, __LINE__))
        return false;
    if (m_morphProgress >= 1.0f)
        return false;
    if (!std::isfinite(frameCount) || frameCount < 1.0f)
        frameCount = 30.0f;
    // Each step closes the fraction p of the remaining distance, p growing
    // by 1 / n; the last step lands on the target exactly.
    const float p = m_morphProgress;
    m_morphProgress += 1.0f / frameCount;
    // Half a step of slack: the sum of n steps of 1 / n may fall short of 1
    // in float and would add a step.
    const bool last = m_morphProgress >= 1.0f - 0.5f / frameCount;
    if (last)
        m_morphProgress = 1.0f;
    for (std::size_t i = 0; i < m_morphCurrent.size(); ++i)
        m_morphCurrent[i] = last ? m_morphTarget[i] : m_morphCurrent[i] + (m_morphTarget[i] - m_morphCurrent[i]) * p;
    if (m_morphCurrent.size() >= kNamedMeasurementCount)
        ApplyMeasurementValues(m_morphCurrent);
    return true;
}

}  // namespace Tandrel
