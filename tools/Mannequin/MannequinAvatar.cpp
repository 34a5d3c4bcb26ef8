/*
 * Loads a COLLADA body as an avatar and then fits a computed size grid onto it. The constructor
 * finds one usable skin in the loaded tree and builds the avatar's root, bind skeleton and main
 * skin from it; TakeSizeGrid needs that skin and refuses without it. The grid counts joints in
 * skeleton order and the skin has its own order, so two index tables built from joint names carry
 * every joint reference across. Ranges, sample bodies and segments are then filled in turn, each
 * compared with what the avatar or skin already holds.
 */
#include "Mannequin/MannequinAvatar.h"

#include "Avatar/SkinController.h"
#include "Avatar/Collada/ColladaLoader.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Transformer3D.h"

#include <map>

namespace Tandrel::Mannequin {

namespace {

// Within the file's rounding: the grid's middle body is the skin that was
// written, so its points must be the loaded rest positions.
constexpr float kPointTolerance = 0.01f;  // mm

vec3 ToVec3(const V3& p)
{
    return vec3(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z));
}

}  // namespace

// Failure is not reported here: either early return leaves m_skin null, which is what IsLoaded
// tests. When the file loads but holds no matching skin, m_root stays set, so the destructor still
// deletes the tree.
MannequinAvatar::MannequinAvatar(const QString& colladaPath)
{
    ColladaLoader loader;
    m_root = loader.Load(colladaPath, true, 1.0f, false);
    if (m_root == nullptr)
        return;
    m_root->UpdateWorldMatrix();
    std::vector<SkinController*> skins;
    m_root->CollectSkinControllers(skins);
    for (SkinController* skin : skins) {
        // The first match wins. Its first joint slot must exist because that joint's id becomes
        // the avatar's root joint below.
        if (skin->GetParent() != nullptr && skin->GetParent()->GetName() == QStringLiteral("bodyShape_skin") &&
            skin->IsValid() && !skin->GetJointSlots().empty() && skin->GetJointSlots().front() != nullptr) {
            m_skin = skin;
            break;
        }
    }
    if (m_skin == nullptr)
        return;
    m_avatar.SetRoot(m_root);
    m_avatar.SetSkeletonRoot(m_root);
    m_avatar.GetRootJointIds().push_back(m_skin->GetJointSlots().front()->GetId());
    m_avatar.UpdateBindSkeleton(nullptr, false);
    m_avatar.ChooseMainSkin({m_skin});
}

MannequinAvatar::~MannequinAvatar()
{
    // Members are destroyed after this body runs, so the avatar lets go of the root before the
    // tree under it is deleted.
    m_avatar.SetRoot(nullptr);
    if (m_root != nullptr) {
        Avatar::DeleteSubtree(m_root);
        Library::Instance().DeleteUnreferencedElements();
    }
}

// Checks and writes alternate: a false return from the range loops onwards can leave the avatar
// with part of the grid's values.
bool MannequinAvatar::TakeSizeGrid(const std::vector<SkeletonJoint>& joints, const SizeGrid& grid,
                                   std::string& error)
{
    if (m_skin == nullptr) {
        error = "the mannequin's skin is not loaded";
        return false;
    }
    // The grid counts joints in the skeleton's order, the avatar in the skin's.
    const std::vector<QString>& skinJoints = m_skin->GetJointNames();
    std::map<std::string, int32_t> skinIndex;
    for (std::size_t j = 0; j < skinJoints.size(); ++j)
        skinIndex[skinJoints[j].toStdString()] = static_cast<int32_t>(j);
    // Skeleton index to skin index, -1 where the skin lacks the joint. With skeleton joints root,
    // pelvis, spine and skin joints pelvis, spine, toSkin is {-1, 0, 1} and its inverse fromSkin
    // is {1, 2}.
    std::vector<int32_t> toSkin;
    for (const SkeletonJoint& joint : joints) {
        const auto found = skinIndex.find(joint.name);
        toSkin.push_back(found == skinIndex.end() ? -1 : found->second);
    }
    // An index outside the skeleton also gives -1, so callers have one value to test.
    const auto mapJoint = [&toSkin](int index) {
        return index >= 0 && static_cast<std::size_t>(index) < toSkin.size() ? toSkin[static_cast<std::size_t>(index)]
                                                                             : -1;
    };
    std::vector<int> fromSkin(skinJoints.size(), -1);
    for (std::size_t k = 0; k < toSkin.size(); ++k) {
        if (toSkin[k] >= 0)
            fromSkin[static_cast<std::size_t>(toSkin[k])] = static_cast<int>(k);
    }
    // Skeleton joints unknown to the skin are allowed, but not the reverse: toBody looks up a
    // position for every skin joint, and a -1 there would turn into a huge index.
    for (std::size_t j = 0; j < fromSkin.size(); ++j) {
        if (fromSkin[j] < 0) {
            error = "skin joint " + skinJoints[j].toStdString() + " is not in the skeleton";
            return false;
        }
    }

    const std::vector<vec3>& rest = m_skin->GetRestPositions();
    if (grid.body.points.size() != rest.size()) {
        error = "the grid's bodies and the skin differ in vertex count";
        return false;
    }
    for (std::size_t v = 0; v < rest.size(); ++v) {
        // Equal counts do not prove equal order; this comparison does, and the grid's points are
        // later stored by position.
        if (Distance(ToVec3(grid.body.points[v]), rest[v]) > kPointTolerance) {
            error = "the grid's body is not the loaded skin at vertex " + std::to_string(v);
            return false;
        }
    }

    std::vector<BodyLengthRange>& lengthRanges = m_avatar.GetLengthRanges();
    std::vector<BodyWidthRange>& widthRanges = m_avatar.GetWidthRanges();
    if (grid.lengthRanges.size() != lengthRanges.size() || grid.widthRanges.size() != widthRanges.size()) {
        error = "the grid's measurement ranges are not the avatar's";
        return false;
    }
    // Ranges pair up by position, and the label confirms each pair.
    for (std::size_t i = 0; i < lengthRanges.size(); ++i) {
        const SizeLengthRange& from = grid.lengthRanges[i];
        BodyLengthRange& range = lengthRanges[i];
        if (range.label != QString::fromStdString(from.label)) {
            error = "length range " + from.label + " is not the avatar's " + range.label.toStdString();
            return false;
        }
        range.jointIndices.clear();
        for (const int joint : from.joints) {
            // Tested before the cast, since -1 as uint32_t would be 4294967295.
            if (mapJoint(joint) < 0) {
                error = "length range " + from.label + " moves a joint the skin does not have";
                return false;
            }
            range.jointIndices.push_back(static_cast<uint32_t>(mapJoint(joint)));
        }
        range.pivotRelative = from.pivotRelative;
        range.minimum = static_cast<float>(from.minimum);
        range.maximum = static_cast<float>(from.maximum);
    }
    for (std::size_t i = 0; i < widthRanges.size(); ++i) {
        const SizeWidthRange& from = grid.widthRanges[i];
        BodyWidthRange& range = widthRanges[i];
        if (range.label != QString::fromStdString(from.label)) {
            error = "width range " + from.label + " is not the avatar's " + range.label.toStdString();
            return false;
        }
        range.minimum = static_cast<float>(from.minimum);
        range.maximum = static_cast<float>(from.maximum);
    }

    // Rebuilds a body in the skin's joint order, with joints as pure translations. The sample's
    // jointPositions must be in skeleton order and reach every index in fromSkin.
    const auto toBody = [&](const SizeSample& sample, Body& body) {
        body.name = QString::fromStdString(sample.name);
        body.joints.clear();
        for (std::size_t j = 0; j < skinJoints.size(); ++j) {
            const V3& at = sample.jointPositions[static_cast<std::size_t>(fromSkin[j])];
            body.joints.push_back({skinJoints[j], mat4::Translation(ToVec3(at))});
        }
        body.lengths.assign(sample.measures.lengths.begin(), sample.measures.lengths.end());
        body.widths.assign(sample.measures.widths.begin(), sample.measures.widths.end());
        body.points.clear();
        for (const V3& p : sample.points)
            body.points.push_back(ToVec3(p));
    };
    const std::size_t frames = grid.frames.size();
    // The first frame sets the sample count for all. If frames hold 5, 5 and 4 samples, the last
    // frame's fifth body is not filled here; samples beyond the count are ignored.
    const std::size_t samples = frames == 0 ? 0 : grid.frames.front().size();
    m_avatar.ResizeBodySpace(frames, samples);
    for (std::size_t f = 0; f < frames; ++f) {
        for (std::size_t s = 0; s < samples && s < grid.frames[f].size(); ++s)
            toBody(grid.frames[f][s], *m_avatar.GetBodySample(f, s));
    }
    toBody(grid.body, m_avatar.GetBody());
    if (!m_avatar.IsBodySpaceDataValid(m_avatar.GetBodySpace())) {
        error = "the grid's sample bodies do not fit the skin";
        return false;
    }

    // The segments come from the loaded skin's weights, as the program makes
    // them; the grid names their length joints and width.
    std::vector<BodySegment>& segments = m_avatar.GetBodySegments();
    segments.clear();
    m_avatar.BuildBodySegments(m_skin);
    if (segments.size() != grid.segments.size()) {
        error = "the grid and the skin differ in weighted joints";
        return false;
    }
    std::map<std::string, const SizeSegment*> byName;
    for (const SizeSegment& segment : grid.segments)
        byName[segment.name] = &segment;
    for (BodySegment& segment : segments) {
        const auto found = byName.find(segment.name.toStdString());
        // Compares only the number of vertices, not which ones they are.
        if (found == byName.end() || found->second->vertices.size() != segment.vertexIndices.size()) {
            error = "segment " + segment.name.toStdString() + " does not match the grid";
            return false;
        }
        // Here -1 is stored first and tested just after, as these two fields are signed.
        segment.jointIndex0 = mapJoint(found->second->joint0);
        segment.jointIndex1 = mapJoint(found->second->joint1);
        segment.widthIndex = static_cast<uint32_t>(found->second->widthIndex);
        if (segment.jointIndex0 < 0 || segment.jointIndex1 < 0) {
            error = "segment " + segment.name.toStdString() + " is not measured between two of the skin's joints";
            return false;
        }
    }
    return true;
}

}  // namespace Tandrel::Mannequin
