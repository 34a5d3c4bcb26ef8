/*
 * Manages one avatar's scene tree and the data tied to it: tearing it down, building body
 * segments, setting display and skin properties, finding skins and carrying poses between
 * skeletons. Most of this starts at m_root, which the caller sets; skins and shapes are gathered
 * from that tree anew at each call, so no list of them has to be kept up to date. The scene owns
 * the root's tree, while the bind copy is the avatar's own. Teardown depends on its order: skins
 * are gathered before the tree goes, and both trees are deleted before InitMeasurementRanges drops
 * the pointers.
 */
#include <GL/glew.h>

#include "Avatar/Avatar.h"

#include "Avatar/Arrangement.h"
#include "Avatar/Pan.h"
#include "Avatar/SkinController.h"
#include "Ingredient/Cloth/GarmentCloth.h"
#include "Avatar/Collada/ColladaLoader.h"
#include "Common/PathUtility.h"
#include "Common/TRAssert.h"
#include "Ingredient/ElementType.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Library/ProgressReports.h"
#include "Ingredient/MatMesh.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/Shape.h"
#include "Ingredient/Transformer3D.h"

#include <algorithm>
#include <limits>
#include <set>
#include <type_traits>

namespace Tandrel {

namespace {

// The same element may sit in both of its lists; each is deleted once.
template <typename T>
void DeleteBoth(ElementVector<T*>& first, ElementVector<T*>& second)
{
    std::set<T*> doomed(first.begin(), first.end());
    doomed.insert(second.begin(), second.end());
    doomed.erase(nullptr);
    // Both lists are emptied before the first delete, so neither holds a dead pointer while the
    // elements are destroyed.
    first.clear();
    second.clear();
    for (T* element : doomed) {
        // An element that is a scene node leaves its parent first, or the parent would keep a
        // pointer to deleted memory. For other types the call is not even compiled, as they need
        // not have such a method.
        if constexpr (std::is_base_of_v<Transformer, T>)
            element->DetachFromParent();
        delete element;
    }
}

// The scene owns shapes and controllers through counts; a loaded subtree
// is emptied, taken out and deleted, and whatever only it used is purged.
void DiscardLoadedTree(Transformer3D* root)
{
    Avatar::DeleteSubtree(root);
    // The purge comes second: what the tree alone used counts as unreferenced only once the tree
    // is gone.
    Library::Instance().DeleteUnreferencedElements();
}

}  // namespace

Avatar::Avatar()
{
    InitMeasurementRanges();
}

Avatar::~Avatar()
{
    ClearMeasures();
    // The root is left alone here because the scene owns it.
    DeleteBindSkeleton();
}

// Overwrites the tree pointers without deleting the nodes, so a caller with a loaded avatar must
// delete the trees first, as Clear does. The constructor uses it for the first state.
void Avatar::InitMeasurementRanges()
{
    m_root = nullptr;
    m_skeletonRoot = nullptr;
    m_bindSkeleton = nullptr;
    m_mainSkin = nullptr;
    m_displayMode = 1;
    // The order matters, since other code reads entries by position: GetNeckHeightRatio takes
    // entry 2, "To Neck".
    m_lengthRanges = {
        {QStringLiteral("To Hip"), 600.0f, 1100.0f},
        {QStringLiteral("To Waist"), 800.0f, 1300.0f},
        {QStringLiteral("To Neck"), 1100.0f, 1800.0f},
        {QStringLiteral("To Knee"), 320.0f, 580.0f},
        {QStringLiteral("Neck Length"), 60.0f, 120.0f},
        {QStringLiteral("Head Length"), 160.0f, 190.0f},
        {QStringLiteral("Shoulder Width"), 250.0f, 400.0f},
        {QStringLiteral("Left Arm Length"), 380.0f, 650.0f},
        {QStringLiteral("Right Arm Length"), 380.0f, 650.0f},
        {QStringLiteral("Left Upper Arm Length"), 180.0f, 350.0f},
        {QStringLiteral("Right Upper Arm Length"), 180.0f, 350.0f},
    };
    // Entry 5, "Waist", supplies the limits and the ratio of the fatness getters, so a new row
    // must not shift it.
    m_widthRanges = {
        {QStringLiteral("Head"), 450.0f, 600.0f},     {QStringLiteral("Neck"), 350.0f, 490.0f},
        {QStringLiteral("Upper Chest"), 260.0f, 420.0f}, {QStringLiteral("Upper Back"), 280.0f, 400.0f},
        {QStringLiteral("Chest"), 750.0f, 1200.0f},   {QStringLiteral("Waist"), 550.0f, 1300.0f},
        {QStringLiteral("Hip"), 800.0f, 1500.0f},     {QStringLiteral("Bicep"), 200.0f, 420.0f},
        {QStringLiteral("Elbow"), 180.0f, 320.0f},    {QStringLiteral("Forearm"), 200.0f, 320.0f},
        {QStringLiteral("Wrist"), 130.0f, 200.0f},    {QStringLiteral("Hand"), 250.0f, 350.0f},
        {QStringLiteral("Thigh"), 430.0f, 800.0f},    {QStringLiteral("Knee"), 280.0f, 520.0f},
        {QStringLiteral("Calf"), 280.0f, 520.0f},     {QStringLiteral("Ankle"), 160.0f, 300.0f},
        {QStringLiteral("Foot"), 250.0f, 350.0f},
    };
    m_rootJointIds.clear();
    m_rootIds.clear();
    m_morphProgress = 0.0f;
    m_morphFrameCount = 1.0f;
    m_morphActive = false;
    // Gives up the list's count on each measure; one that is also held elsewhere lives on.
    Measure::Release(m_measures);
}

void Avatar::Clear()
{
    if (!IsLoaded())
        return;
    Library& library = Library::Instance();
    // The skins are gathered while the tree still stands, because the cloth must let go of them as
    // colliders before they can be deleted.
    std::vector<SkinController*> skins;
    GetSkinControllers(skins);
    if (GarmentCloth* cloth = library.GetGarmentCloth()) {
        for (SkinController* skin : skins)
            cloth->RemoveCollider(skin);
    }
    DeleteSubtree(m_root);
    m_root = nullptr;
    DeleteBindSkeleton();
    // Runs after both trees are gone, so that elements used by them alone can be found as
    // unreferenced.
    library.DeleteUnreferencedElements();

    // The main skin belonged to the deleted tree, so the pointer must not outlive it.
    m_mainSkin = nullptr;
    m_bodySpace.clear();
    m_bodySegments.clear();
    m_lengthRanges.clear();
    m_widthRanges.clear();
    Measure::Release(m_loadedMeasures);
    DeleteBoth(library.GetPans(), library.GetLoadedPans());
    DeleteBoth(library.GetArrangements(), library.GetLoadedArrangements());
    library.ResetPanFileInfo();
    library.ResetArrangementFileInfo();
    // Fills the range tables emptied above again and resets m_skeletonRoot, which pointed into the
    // deleted tree.
    InitMeasurementRanges();
    for (const Library::RecentFile record : {Library::kRecentAvatarStyle, Library::kRecentAvatar, Library::kRecentAvatarSize,
                             Library::kRecentPose, Library::kRecentHair, Library::kRecentShoe1, Library::kRecentShoe2})
        library.GetRecentFileInfo(record).SetFile(QStringLiteral("NULL"));
}

void Avatar::DeleteBindSkeleton()
{
    DeleteSubtree(m_bindSkeleton);
    m_bindSkeleton = nullptr;
}

// Null is accepted, so callers need no check. The children go first, then the node leaves its
// parent, and then it is deleted. The caller's own pointer still holds the old address afterwards
// and has to be reset.
void Avatar::DeleteSubtree(Transformer* node)
{
    if (node == nullptr)
        return;
    node->DeleteAllChildren();
    node->DetachFromParent();
    delete node;
}

void Avatar::ChooseMainSkin(const std::vector<SkinController*>& skins)
{
    // Starting at 0 with a strict comparison passes over skins without vertices and keeps the
    // first of equals: counts of 5000, 8000 and 8000 pick the second skin.
    uint32_t best = 0;
    for (SkinController* skin : skins) {
        if (skin != nullptr && skin->GetVertexCount() > best) {
            best = skin->GetVertexCount();
            m_mainSkin = skin;
        }
    }
}

// Each false return leaves the present segments as they were: a wrong extension, a failed load, or
// a file without the wanted skin.
bool Avatar::LoadBodySegments(const QString& path)
{
    ReportProgress("Avatar", "Loading Body Segment", 10);
    if (!HasFileExtension(path, QLatin1String("dae")))
        return false;
    ColladaLoader loader;
    Transformer3D* loaded = loader.Load(path, true, 1.0f, false);
    if (loaded == nullptr)
        return false;
    ReportPercent(70);
    std::vector<SkinController*> skins;
    loaded->CollectSkinControllers(skins);
    bool found = false;
    for (SkinController* skin : skins) {
        if (skin->GetParent() != nullptr && skin->GetParent()->GetName() == QStringLiteral("bodyShape_skin")) {
            // Cleared here and not earlier, because BuildBodySegments appends and a failed search
            // must not lose the old segments.
            m_bodySegments.clear();
            BuildBodySegments(skin);
            found = true;
            break;
        }
    }
    // The segments hold copies of names, indexes and weights, so they outlast the loaded tree.
    DiscardLoadedTree(loaded);
    return found;
}

// Works in two passes: the first finds the joints that any vertex names, the second goes through
// all vertices again for each of them. A vertex 7 with joints {2, 5} and weights {0.75, 0.25}
// enters the segment of joint 2 with 0.75 and that of joint 5 with 0.25. The segment's joint and
// width indexes are not set here.
void Avatar::BuildBodySegments(SkinController* skin)
{
    if (!trAssert(skin != nullptr, __FILE__, __LINE__))
        return;
    // Segments follow the joint index, so that the same skin always gives
    // the same segment order (and the same size file).
    const std::vector<Transformer3D*>& joints = skin->GetJointSlots();
    const std::vector<JointWeight>& weights = skin->GetJointWeights();
    std::set<uint32_t> weighted;
    for (const JointWeight& weight : weights) {
        // Indexes and weights are read as pairs, so the shorter array ends the loop. The value is
        // not tested: an entry with weight 0 still gives its joint a segment.
        for (std::size_t k = 0; k < weight.m_jointIndexes.size() && k < weight.m_weights.size(); ++k) {
            if (weight.m_jointIndexes[k] < joints.size() && joints[weight.m_jointIndexes[k]] != nullptr)
                weighted.insert(weight.m_jointIndexes[k]);
        }
    }
    for (const uint32_t joint : weighted) {
        BodySegment segment;
        segment.name = joints[joint]->GetName();
        for (std::size_t v = 0; v < weights.size(); ++v) {
            const JointWeight& weight = weights[v];
            for (std::size_t k = 0; k < weight.m_jointIndexes.size() && k < weight.m_weights.size(); ++k) {
                if (weight.m_jointIndexes[k] == joint) {
                    // The two lists grow together: entry n of one belongs to entry n of the other.
                    segment.vertexIndices.push_back(static_cast<uint32_t>(v));
                    segment.vertexWeights.push_back(weight.m_weights[k]);
                }
            }
        }
        m_bodySegments.push_back(std::move(segment));
    }
}

void Avatar::UpdateBindSkeleton(Transformer3D* node, bool append)
{
    if (!append) {
        // This also resets the pointer, so without a root the avatar ends up with no bind copy.
        DeleteBindSkeleton();
        if (m_root != nullptr)
            m_root->CloneTree(m_bindSkeleton);
        return;
    }
    // Appending needs a bind copy to join, so a call without append has to come first.
    if (node == nullptr || m_bindSkeleton == nullptr)
        return;
    Transformer3D* copy = nullptr;
    node->CloneTree(copy);
    if (copy != nullptr)
        m_bindSkeleton->AddChild(copy);
}

// Blends four sample bodies: the segment's length and width in the current body choose the cell,
// each corner's points are brought into the frame of that corner's own pivot joint, and the
// results are summed by weight. A failed check leaves out as it was; a segment without vertices
// empties it.
void Avatar::ComputeSegmentOffsets(std::size_t index, std::vector<vec3>& out) const
{
    if (index >= m_bodySegments.size())
        return;
    const BodySegment& segment = m_bodySegments[index];
    const auto jointCount = static_cast<int32_t>(m_body.joints.size());
    float length = 0.0f;
    // Without a second joint there is no distance to measure, so the body's length 2 takes its
    // place in the lookup.
    if (segment.jointIndex1 < 0) {
        length = m_body.lengths[2];
    } else {
        if (!trAssert(segment.jointIndex0 >= 0 && segment.jointIndex0 < jointCount && segment.jointIndex1 < jointCount,
                      __FILE__, __LINE__))
            return;
        length = m_body.GetJointDistance(segment.jointIndex0, segment.jointIndex1);
    }
    if (!trAssert(segment.jointIndex0 >= 0 && segment.widthIndex < m_body.widths.size(), __FILE__, __LINE__))
        return;
    const Cell cell = LookUpSegment(segment, length, m_body.widths[segment.widthIndex]);
    out.clear();
    if (segment.vertexIndices.empty())
        return;
    const float t = cell.t;
    const float s = cell.s;
    // The four weights add up to 1. With t = 0.25 and s = 0.5 they are 0.375, 0.125, 0.375 and
    // 0.125 in this order.
    const std::pair<const Body*, float> corners[4] = {
        {cell.b00, (1.0f - s) * (1.0f - t)}, {cell.b10, (1.0f - s) * t}, {cell.b01, (1.0f - t) * s}, {cell.b11, t * s}};
    mat4 inverses[4];
    for (int c = 0; c < 4; ++c) {
        inverses[c] = corners[c].first->joints[static_cast<std::size_t>(segment.jointIndex0)].matrix.Inverse();
        // Scaling the inverse once saves weighting each point. Entries 12 to 14 are the
        // translation and must be scaled with the rest, while 3, 7, 11 and 15 form the row that
        // gives w and stay as they are.
        for (const int e : {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14})
            inverses[c][e] *= corners[c].second;
    }
    out.reserve(segment.vertexIndices.size());
    for (const uint32_t v : segment.vertexIndices) {
        vec3 p;
        for (int c = 0; c < 4; ++c) {
            const std::vector<vec3>& points = corners[c].first->points;
            // A sample without this vertex adds nothing, yet a position is still pushed, so that
            // out stays parallel to vertexIndices.
            if (v < points.size())
                p += inverses[c].TransformPoint(points[v]);
        }
        out.push_back(p);
    }
}

// ---- Display and skin properties ----------------------------------------------------

void Avatar::SetDisplayMode(int32_t mode)
{
    // The mode is stored even without an avatar, but the loop reaches just the shapes in the tree
    // now; shapes added later need another call.
    m_displayMode = mode;
    std::map<uint32_t, MatShape*> shapes;
    CollectMatShapes(shapes);
    for (const auto& [id, shape] : shapes) {
        shape->SetPolygonMode(mode == 1 || mode == 2 ? GL_FILL : GL_LINE);
        shape->SetUseTextures(mode == 1);
    }
}

void Avatar::SetXRay(bool on)
{
    if (m_root == nullptr)
        return;
    // The root's marker flag is also the stored X-ray state, which IsXRay reads back.
    m_root->SetShowMarker(on);
    std::vector<SkinController*> skins;
    GetSkinControllers(skins);
    for (SkinController* skin : skins)
        skin->SetJointMarkers(on);
    std::map<uint32_t, MatShape*> shapes;
    CollectMatShapes(shapes);
    for (const auto& [id, shape] : shapes) {
        for (std::size_t i = 0; i < shape->GetMeshCount(); ++i) {
            MatMesh* mesh = shape->GetMeshAt(i);
            if (mesh == nullptr || mesh->GetMeshMaterial() == nullptr)
                continue;
            // Switching off resets just the meshes still in mode 2, so one that was given another
            // mode in the meantime keeps it.
            if (on)
                mesh->SetDrawMode(2);
            else if (mesh->GetDrawMode() == 2)
                mesh->SetDrawMode(0);
        }
    }
}

bool Avatar::IsXRay() const
{
    return m_root != nullptr && m_root->GetShowMarker();
}

void Avatar::GetBoundingBoxCenter(vec3& out) const
{
    std::vector<SkinController*> skins;
    GetSkinControllers(skins);
    if (skins.empty()) {
        out = vec3();
        return;
    }
    // The limits start inside out, so the first box replaces them on each axis. Boxes from -10 to
    // 30 and from 20 to 50 give -10 and 50, and thus the centre 20.
    constexpr float kLargest = std::numeric_limits<float>::max();
    vec3 minimum(kLargest, kLargest, kLargest);
    vec3 maximum(-kLargest, -kLargest, -kLargest);
    for (const SkinController* skin : skins) {
        for (int axis = 0; axis < 3; ++axis) {
            minimum[axis] = std::min(minimum[axis], skin->GetBoundingBoxMin()[axis]);
            maximum[axis] = std::max(maximum[axis], skin->GetBoundingBoxMax()[axis]);
        }
    }
    out = (minimum + maximum) * 0.5f;
}

void Avatar::SetSkinOffset(float offset)
{
    if (offset < 0.0f)
        return;
    std::vector<SkinController*> skins;
    GetSkinControllers(skins);
    for (SkinController* skin : skins)
        skin->SetSkinOffset(offset);
}

float Avatar::GetSkinOffset() const
{
    std::vector<SkinController*> skins;
    GetSkinControllers(skins);
    // The setter gives all skins the same value, so the first one answers for them. The friction
    // getters work the same way.
    return skins.empty() ? 0.0f : skins.front()->GetSkinOffset();
}

void Avatar::SetStaticFriction(float value)
{
    if (value < 0.0f)
        return;
    std::vector<SkinController*> skins;
    GetSkinControllers(skins);
    for (SkinController* skin : skins)
        skin->SetStaticFriction(value);
}

float Avatar::GetStaticFriction() const
{
    std::vector<SkinController*> skins;
    GetSkinControllers(skins);
    return skins.empty() ? 0.0f : skins.front()->GetStaticFriction();
}

void Avatar::SetKineticFriction(float value)
{
    if (value < 0.0f)
        return;
    std::vector<SkinController*> skins;
    GetSkinControllers(skins);
    for (SkinController* skin : skins)
        skin->SetKineticFriction(value);
}

float Avatar::GetKineticFriction() const
{
    std::vector<SkinController*> skins;
    GetSkinControllers(skins);
    return skins.empty() ? 0.0f : skins.front()->GetKineticFriction();
}

// ---- Queries ------------------------------------------------------------------------

MatShape* Avatar::FindSkinMatShape() const
{
    if (m_mainSkin == nullptr)
        return nullptr;
    std::map<uint32_t, MatShape*> shapes;
    CollectMatShapes(shapes);
    for (const auto& [id, shape] : shapes) {
        // The null test comes first because a main skin without a bound shape would otherwise
        // match a node that has no shape.
        if (shape->GetShape() != nullptr && shape->GetShape() == m_mainSkin->GetBoundShape())
            return shape;
    }
    return nullptr;
}

// Goes from each shape node to the controller bound to its shape and passes over those that are no
// SkinController. The map is sorted by key, so among equal counts the lowest key wins.
SkinController* Avatar::FindSkinMeshByVertexCount(uint32_t count) const
{
    std::map<uint32_t, MatShape*> shapes;
    CollectMatShapes(shapes);
    for (const auto& [id, shape] : shapes) {
        auto* skin = shape->GetShape() == nullptr ? nullptr
                                                  : dynamic_cast<SkinController*>(shape->GetShape()->GetBoundController());
        if (skin != nullptr && skin->GetVertexCount() == count)
            return skin;
    }
    return nullptr;
}

// The name tells apart skins with the same vertex count. It is compared with the shape node's
// name, not with one of the skin itself.
SkinController* Avatar::FindSkinMesh(uint32_t count, const QString& name) const
{
    std::map<uint32_t, MatShape*> shapes;
    CollectMatShapes(shapes);
    for (const auto& [id, shape] : shapes) {
        if (shape->GetName() != name || shape->GetShape() == nullptr)
            continue;
        auto* skin = dynamic_cast<SkinController*>(shape->GetShape()->GetBoundController());
        if (skin != nullptr && skin->GetVertexCount() == count)
            return skin;
    }
    return nullptr;
}

QString Avatar::GetSkinMeshName(const InteractiveMesh* mesh) const
{
    if (mesh == nullptr)
        return QString();
    std::map<uint32_t, MatShape*> shapes;
    CollectMatShapes(shapes);
    for (const auto& [id, shape] : shapes) {
        auto* skin = shape->GetShape() == nullptr ? nullptr
                                                  : dynamic_cast<SkinController*>(shape->GetShape()->GetBoundController());
        // The cast brings the skin to the given pointer's type, so that the same base object is
        // compared on both sides.
        if (skin != nullptr && static_cast<const InteractiveMesh*>(skin) == mesh)
            return shape->GetName();
    }
    return QString();
}

// ---- Skeleton access and pose transfer ---------------------------------------------

void Avatar::GetSkinControllers(std::vector<SkinController*>& out) const
{
    if (m_root != nullptr)
        m_root->CollectSkinControllers(out);
}

void Avatar::CollectMatShapes(std::map<uint32_t, MatShape*>& out) const
{
    if (m_root != nullptr)
        m_root->CollectMatShapes(out);
}

void Avatar::CollectNodesByName(std::map<std::string, Transformer*>& out) const
{
    if (m_root != nullptr)
        m_root->CollectByName(out);
}

namespace {

// Depth first, a node before its children and the children in list order. A child that is no
// Transformer3D is passed over together with everything below it.
Transformer3D* FindFirstJoint(Transformer3D& node)
{
    if (node.GetType() == kElementTypeJoint)
        return &node;
    for (Transformer* child : node.GetChildren()) {
        if (auto* child3D = dynamic_cast<Transformer3D*>(child)) {
            if (Transformer3D* joint = FindFirstJoint(*child3D))
                return joint;
        }
    }
    return nullptr;
}

// TransferPose and CopyPose use just the size of this list and then index the node's full child
// list, so accessories have to come after the skeleton's own children. With two bones and then one
// accessory the count is 2, and positions 0 and 1 are visited.
std::vector<Transformer3D*> ActiveChildren(const Transformer3D& node)
{
    std::vector<Transformer3D*> children;
    for (Transformer* child : node.GetChildren()) {
        auto* child3D = dynamic_cast<Transformer3D*>(child);
        if (child3D != nullptr && !child3D->IsAccessory())
            children.push_back(child3D);
    }
    return children;
}

// Gives null for a child of another kind; both recursive walks return at once on null, which ends
// that branch alone.
Transformer3D* Child3D(const Transformer3D& node, std::size_t index)
{
    return dynamic_cast<Transformer3D*>(node.GetChild(index));
}

}  // namespace

void Avatar::SetSkeletonRoot(Transformer3D* node)
{
    if (m_root == nullptr || node == nullptr)
        return;
    Transformer3D* joint = FindFirstJoint(*node);
    m_skeletonRoot = joint != nullptr ? joint : node;
}

// Walks the three trees in step by child position, parents first. Just the pose tree is written,
// so the bind and avatar matrices read further down are still the original ones.
void Avatar::TransferPose(Transformer3D* bind, Transformer3D* avatarNode, Transformer3D* pose,
                          const std::vector<Transformer3D*>& chainEnds, const std::vector<Transformer3D*>& chainStarts)
{
    if (!trAssert(chainEnds.size() == chainStarts.size(), __FILE__, __LINE__))
        return;
    if (bind == nullptr || avatarNode == nullptr || pose == nullptr)
        return;
    const std::size_t activeCount = ActiveChildren(*bind).size();
    bool onChain = false;
    bool chainEnd = false;
    for (std::size_t j = 0; j < chainEnds.size() && !onChain; ++j) {
        // Climbs from the chain's end through its parents and stops before the start. For a chain
        // from a hand over an elbow to a shoulder, the hand and the elbow are on it and the
        // shoulder is not.
        for (const Transformer* node = chainEnds[j]; node != nullptr && node != chainStarts[j]; node = node->GetParent()) {
            if (node == pose) {
                onChain = true;
                break;
            }
        }
    }
    chainEnd = std::find(chainEnds.begin(), chainEnds.end(), pose) != chainEnds.end();
    mat4 local;
    if (!onChain) {
        // The avatar's root keeps its own placement whole. Other nodes off the chains combine the
        // pose with the bind matrix and then take the avatar's translation, so that its bone
        // lengths are kept and not the pose's.
        if (avatarNode == m_root) {
            local = avatarNode->GetLocalMatrix();
        } else {
            local = pose->GetLocalMatrix().Multiply(bind->GetLocalMatrix());
            local.SetTranslation(avatarNode->GetLocalMatrix().GetTranslation());
        }
    } else if (chainEnd) {
        // The end's matrix is joined with the bind world matrix, and the inverse of the bind
        // parent's world matrix brings the result back into the parent's frame.
        local = bind->GetParentWorldMatrix().Inverse().Multiply(pose->GetLocalMatrix()).Multiply(bind->GetWorldMatrix());
    } else {
        // Nodes between start and end return to the bind pose; their own pose matrix is dropped.
        local = bind->GetLocalMatrix();
    }
    pose->SetLocalMatrix(local);
    // The smaller count keeps the walk inside both child lists when the skeletons differ.
    const std::size_t count = std::min(activeCount, pose->GetChildCount());
    for (std::size_t k = 0; k < count; ++k)
        TransferPose(Child3D(*bind, k), Child3D(*avatarNode, k), Child3D(*pose, k), chainEnds, chainStarts);
}

// With record nothing in the target changes: nodes and matrices receive matching entries, parents
// before children, for the caller to use later. Without it each matrix is written at once and the
// two lists stay untouched.
void Avatar::CopyPose(Transformer3D* target, const Transformer3D* source, std::vector<Transformer3D*>& nodes,
                      std::vector<mat4>& matrices, bool record, bool& mismatch)
{
    if (target == nullptr || source == nullptr)
        return;
    const std::size_t activeCount = ActiveChildren(*target).size();
    // The flag is raised but not cleared here, so the caller has to start it at false. The walk
    // goes on with the shared children: 4 active ones against 3 copy the first 3 and report the
    // mismatch.
    if (activeCount != source->GetChildCount())
        mismatch = true;
    if (record) {
        nodes.push_back(target);
        matrices.push_back(source->GetLocalMatrix());
    } else {
        target->SetLocalMatrix(source->GetLocalMatrix());
    }
    const std::size_t count = std::min(activeCount, source->GetChildCount());
    for (std::size_t k = 0; k < count; ++k)
        CopyPose(Child3D(*target, k), Child3D(*source, k), nodes, matrices, record, mismatch);
}

Transformer3D* Avatar::SkeletonOf(Transformer3D* root)
{
    if (root == nullptr || root->GetChildCount() < 2)
        return root;
    // Gives null when the last child is no Transformer3D, so the caller must be ready for that
    // even with a valid root.
    return dynamic_cast<Transformer3D*>(root->GetChild(root->GetChildCount() - 1));
}

}  // namespace Tandrel

namespace Tandrel {

void Avatar::ForgetRemovedSkins(const std::vector<SkinController*>& removed)
{
    if (std::find(removed.begin(), removed.end(), m_mainSkin) == removed.end())
        return;
    // Reset first, because ChooseMainSkin keeps the previous choice when it finds no skin with
    // vertices, and that would be the removed one.
    m_mainSkin = nullptr;
    std::vector<SkinController*> skins;
    GetSkinControllers(skins);
    // The removed skins may still hang in the avatar's tree at this point, so they are taken out
    // of the candidates. They are compared by address alone.
    std::erase_if(skins, [&removed](SkinController* skin) {
        return std::find(removed.begin(), removed.end(), skin) != removed.end();
    });
    ChooseMainSkin(skins);
}

}  // namespace Tandrel
