/*
 * Moves a skin mesh with the avatar, either by blending joint matrices per vertex or, for
 * accessories, by sticking vertices to triangles of body skins through a loaded map. Binding a
 * shape supplies the rest positions and marks the skin valid, without which updates do nothing.
 * UpdateSkin chooses the route, and a successful pass ends in FinishUpdate, which refreshes
 * normals, the bound shape and the bounding box. Matrix change flags on the followed nodes tell
 * whether joint skinning has work to do, so they should be reset after the update that used them.
 */
#include <GL/glew.h>

#include "Avatar/SkinController.h"

#include "Avatar/Avatar.h"
#include "Cloth/Solver/DeforTandrelProperties.h"
#include "Common/MessageBox.h"
#include "Common/MessageSink.h"
#include "Common/PathUtility.h"
#include "Common/StringUtility.h"
#include "Common/TRAssert.h"
#include "Common/TextScanner.h"
#include "Ingredient/ElementType.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/Shape.h"
#include "Ingredient/Transformer3D.h"

#include <QCoreApplication>
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numeric>
#include <string>

namespace Tandrel {

namespace {

QString SkinText(const char* text)
{
    return QCoreApplication::translate("SkinController", text);
}

// Nodes of the avatar's tree in pre-order; empty without an avatar.
std::vector<Transformer*> AvatarNodes()
{
    std::vector<Transformer*> nodes;
    if (Transformer3D* root = Library::Instance().GetAvatar().GetRoot())
        root->CollectSubtree(nodes);
    return nodes;
}

// One token of an accessory map record: the bytes up to white space or the
// record end marker.
std::string ReadAccessoryToken(TextScanner& scanner, std::size_t limit, bool& tooLong)
{
    scanner.SkipSpace();
    std::string token;
    tooLong = false;
    // The marker's first character ends a token even without white space, so "0.5|^^|" yields
    // "0.5".
    while (!scanner.AtEnd() && !TextScanner::IsSpace(scanner.Peek()) && scanner.Peek() != '|') {
        // A token of exactly limit bytes passes; one more byte sets tooLong and is left unread.
        if (token.size() == limit) {
            tooLong = true;
            return token;
        }
        token.push_back(static_cast<char>(scanner.Get()));
    }
    return token;
}

// The record end marker, when it follows.
void SkipAccessoryMarker(TextScanner& scanner)
{
    if (scanner.Peek() == '|')
        scanner.Match("|^^|");
}

}  // namespace

SkinController::SkinController()
{
    SetType(kElementTypeSkinController);
}

SkinController::~SkinController() = default;

// The smaller size, so that an index below it is valid in both arrays even when they differ in
// length.
std::size_t SkinController::GetJointCount() const
{
    return std::min(m_jointSlots.size(), m_inverseBindMatrices.size());
}

// ---- Skinning -----------------------------------------------------------------------

bool SkinController::Step(float, DeforTandrelProperties*)
{
    if (!IsActive() || !m_valid)
        return false;
    UpdateSkin(false);
    return true;
}

void SkinController::UpdateSkin(bool force)
{
    if (!m_valid)
        return;
    // Without an avatar root there is nothing to follow, and the skin falls back to its joints
    // even in accessory mode.
    const bool accessory = m_accessoryMode && Library::Instance().GetAvatar().GetRoot() != nullptr;
    // An accessory follows body skins that may have moved without telling it.
    if (!force && !m_accessoryMode && !NeedsUpdate())
        return;
    if (accessory) {
        // On failure FinishUpdate is skipped, so normals, bound shape and bounding box stay as the
        // last successful update left them.
        if (!SkinByAccessoryMap())
            return;
    } else {
        SkinByJoints();
    }
    FinishUpdate();
}

// Linear blend skinning: each vertex becomes the weighted sum of its rest position carried by each
// of its joints. The joint matrices are refreshed first, as the parallel loop then reads them
// without locking.
void SkinController::SkinByJoints()
{
    for (Transformer3D* root : m_skeletonRoots) {
        if (root == nullptr)
            continue;
        // The chain above the root comes first, because the subtree's world matrices build on the
        // root's.
        root->UpdateWorldMatrixFromParents();
        root->UpdateWorldMatrix();
    }
    const std::size_t jointCount = GetJointCount();
    if (m_jointMatrices.size() != jointCount)
        m_jointMatrices.resize(jointCount);
    for (std::size_t i = 0; i < jointCount; ++i) {
        // An empty slot keeps its place with an identity world matrix, so that the joint indexes
        // in the weights still line up.
        const mat4 world = m_jointSlots[i] != nullptr ? m_jointSlots[i]->GetWorldMatrix() : mat4::Identity();
        // The inverse bind matrix takes a rest position into joint space and the world matrix
        // brings it back. For an unrotated joint bound at height 10 and now at 15, a vertex at 12
        // goes to 2 and then to 17.
        m_jointMatrices[i] = world.Multiply(m_inverseBindMatrices[i]);
    }

    const std::span<vec3> positions = GetPositions();
    const auto vertexCount =
        static_cast<int64_t>(std::min({positions.size(), m_restPositions.size(), m_jointWeights.size()}));
    // Vertices beyond the shortest of the three arrays aren't visited below and stay at the
    // origin.
    std::fill(positions.begin(), positions.end(), vec3());
    const mat4* matrices = m_jointMatrices.data();
#pragma omp parallel for schedule(static)
    // Each iteration writes its own vertex and otherwise reads shared data, which is what allows
    // the loop to run in parallel.
    for (int64_t v = 0; v < vertexCount; ++v) {
        const JointWeight& weight = m_jointWeights[static_cast<std::size_t>(v)];
        const vec3& rest = m_restPositions[static_cast<std::size_t>(v)];
        // A negative count becomes 0, and a count larger than either array is cut to what is
        // there.
        const std::size_t influences =
            std::min({static_cast<std::size_t>(std::max(weight.m_count, 0)), weight.m_jointIndexes.size(),
                      weight.m_weights.size()});
        vec3 sum;
        for (std::size_t k = 0; k < influences; ++k) {
            const uint32_t joint = weight.m_jointIndexes[k];
            if (joint >= jointCount)
                continue;
            // The sum isn't divided by the total weight, so the weights have to add up to 1 for a
            // vertex to keep its place under unmoved joints.
            sum += matrices[joint].TransformPoint(rest) * weight.m_weights[k];
        }
        positions[static_cast<std::size_t>(v)] = sum;
    }
}

// Places each vertex from its map entry: x and y run along two edges of a body triangle and z is
// the signed distance along its normal. Body positions are read as they stand, so the bodies have
// to be skinned before the accessory.
bool SkinController::SkinByAccessoryMap()
{
    std::vector<SkinController*> bodies;
    Library::Instance().GetAvatar().GetSkinControllers(bodies);
    Transformer3D* followed = FindFollowedNode();
    // Required even if every vertex sticks to a body, since the loop may need the node for the
    // others.
    if (followed == nullptr)
        return false;
    bool followedReady = false;
    const std::span<vec3> positions = GetPositions();
    const std::size_t count = std::min(positions.size(), m_accessoryEntries.size());
    for (std::size_t j = 0; j < count; ++j) {
        const AccessoryEntry& entry = m_accessoryEntries[j];
        const auto body = std::find_if(bodies.begin(), bodies.end(),
                                       [&entry](const SkinController* s) { return s->GetId() == entry.skinId; });
        if (body == bodies.end())
            return false;
        const float d = entry.coordinates.z;
        // Negative distances, behind the triangle, also count as sticking.
        if (d <= kAccessoryStickDistance) {
            const SkinController& skin = **body;
            if (entry.triangle >= skin.GetTriangleCount())
                return false;
            const std::span<const vec3> corners = skin.GetPositions();
            const vec3& a = corners[skin.GetCorner(entry.triangle, 0)];
            const vec3& b = corners[skin.GetCorner(entry.triangle, 1)];
            const vec3& c = corners[skin.GetCorner(entry.triangle, 2)];
            vec3 n = Cross(b - a, c - a);
            n.Normalize();
            // With a = (0, 0, 0), b = (10, 0, 0), c = (0, 10, 0), x = 0.5 and y = 0.25, the vertex
            // lands at (5, 2.5, d).
            positions[j] = a + (b - a) * entry.coordinates.x + (c - a) * entry.coordinates.y + n * d;
        } else if (j < m_localPositions.size()) {
            // The followed node's matrices are refreshed once per pass, and only if some vertex is
            // too far out to stick.
            if (!followedReady) {
                followed->UpdateWorldMatrixFromParents();
                followed->UpdateWorldMatrix();
                followedReady = true;
            }
            positions[j] = followed->GetWorldMatrix().TransformPoint(m_localPositions[j]);
        }
    }
    return true;
}

void SkinController::FinishUpdate()
{
    // The mesh's team pass gathers each vertex's triangles from one flat
    // table; the vertex records it would otherwise step through are large.
    ComputeNormals();
    // Comes after ComputeNormals, because the shape receives the vertex normals along with the
    // positions.
    if (m_boundShape != nullptr)
        m_boundShape->CopyFromMappedVertices(GetPositions(), GetVertexNormals());
    ComputeBoundingBox();
    SetModified(true);
}

void SkinController::EndSetVertices()
{
    FinishUpdate();
}

Transformer3D* SkinController::FindFollowedNode() const
{
    for (Transformer* node : AvatarNodes()) {
        // The search ends at the first node with this id; if that node isn't a Transformer3D, the
        // result is null.
        if (node->GetId() == m_followedNodeId)
            return dynamic_cast<Transformer3D*>(node);
    }
    return nullptr;
}

// Polls the change flags without clearing them. UpdateSkin doesn't ask in accessory mode, but
// MarkIfJointsChanged does in either mode.
bool SkinController::NeedsUpdate() const
{
    if (m_accessoryMode && Library::Instance().GetAvatar().GetRoot() != nullptr) {
        if (const Transformer3D* followed = FindFollowedNode(); followed != nullptr && followed->IsSubtreeMatrixChanged())
            return true;
    }
    for (const Transformer3D* root : m_skeletonRoots) {
        if (root != nullptr && root->IsSubtreeMatrixChanged())
            return true;
    }
    return m_pendingUpdate;
}

// Has to run before ResetJointChangeFlags, which clears the flags read here.
void SkinController::MarkIfJointsChanged()
{
    if (NeedsUpdate())
        SetCommittedModified(true);
}

// Clears the same nodes that NeedsUpdate polls; the two have to agree, or a flag left set would
// keep asking for updates.
void SkinController::ResetJointChangeFlags()
{
    const auto reset = [](Transformer3D& node) {
        node.ResetMatrixChanged();
        node.ClearSubtreeMatrixChanged();
    };
    if (m_accessoryMode && Library::Instance().GetAvatar().GetRoot() != nullptr) {
        if (Transformer3D* followed = FindFollowedNode())
            reset(*followed);
    }
    for (Transformer3D* root : m_skeletonRoots) {
        if (root != nullptr)
            reset(*root);
    }
}

void SkinController::SetJointMarkers(bool on)
{
    for (Transformer3D* joint : m_jointSlots) {
        if (joint != nullptr)
            joint->SetShowMarker(on);
    }
}

void SkinController::SetSkinOffset(float offset)
{
    SkinMesh::SetSkinOffset(offset);
    // No joint has moved, so without this flag the next unforced UpdateSkin would skip joint
    // skinning.
    m_pendingUpdate = true;
}

// ---- Binding -------------------------------------------------------------------------

void SkinController::TakeShapeVertexOrder(Shape& shape) const
{
    // An identity map: shape vertex i takes skin vertex i, so three positions give 0, 1, 2.
    std::vector<uint32_t>& map = shape.GetControllerVertexMap();
    map.resize(shape.GetPositions().size());
    std::iota(map.begin(), map.end(), 0u);
}

// Prepares the mesh and rest positions but no joints or weights. These have to be filled in before
// joint skinning, which would otherwise put every vertex at the origin. The shape is kept by
// pointer and has to outlive its use here.
bool SkinController::BindShape(Shape& shape)
{
    m_boundShape = &shape;
    std::vector<vec3> positions;
    std::vector<int32_t> triangles;
    if (shape.GetMeshCount() == 0 || !shape.ToTriangleArrays(this, positions, triangles, true) || positions.empty())
        return false;
    const std::vector<uint32_t> corners(triangles.begin(), triangles.end());
    if (!Init(positions, corners))
        return false;
    TakeShapeVertexOrder(shape);
    m_valid = true;
    m_restPositions.assign(GetPositions().begin(), GetPositions().end());
    m_pendingUpdate = true;
    ComputeBoundingBox();
    return true;
}

void SkinController::BindRigidShape(MatShape& renderShape)
{
    auto* node = dynamic_cast<Transformer3D*>(renderShape.GetParent());
    if (!trAssert(node != nullptr, __FILE__, __LINE__))
        return;
    SetName(renderShape.GetName());
    node->UpdateWorldMatrixFromParents();
    m_boundShape = renderShape.GetShape();
    m_restPositions.clear();
    std::vector<int32_t> triangles;
    if (m_boundShape == nullptr || !m_boundShape->ToTriangleArrays(this, m_restPositions, triangles, true))
        return;
    const mat4 world = node->GetWorldMatrix();
    // Rest positions go to world space to pair with world.Inverse() below: while the node hasn't
    // moved, the joint matrix is the identity and the vertices stay put.
    for (vec3& p : m_restPositions)
        p = world.TransformPoint(p);
    m_pendingUpdate = true;
    const std::vector<uint32_t> corners(triangles.begin(), triangles.end());
    if (!Init(m_restPositions, corners))
        return;

    m_skeletonRoots.push_back(node);
    m_jointSlots.assign(1, node);
    m_jointNames.assign(1, node->GetName());
    m_inverseBindMatrices.assign(1, world.Inverse());
    m_jointMatrices.clear();
    // One influence of weight 1 on joint 0 makes the whole mesh follow the node rigidly.
    m_jointWeights.assign(m_restPositions.size(), JointWeight());
    for (JointWeight& weight : m_jointWeights) {
        weight.m_count = 1;
        weight.m_jointIndexes.assign(1, 0u);
        weight.m_weights.assign(1, 1.0f);
    }
    m_valid = true;
    // The map has to be in place before the mapped copy. That copy passes no normals, so the shape
    // computes its own afterwards.
    TakeShapeVertexOrder(*m_boundShape);
    m_boundShape->CopyFromMappedVertices(m_restPositions, {});
    m_boundShape->ComputeNormals(true, true);
    ComputeBoundingBox();
}

// ---- Accessory map -------------------------------------------------------------------

bool SkinController::LoadAccessoryMap(const QString& path)
{
    const QString mapPath = HasFileExtension(path, QLatin1String("dae")) ? ReplaceFileExtension(path, QStringLiteral("acc")) : path;
    TextScanner scanner;
    if (!scanner.LoadFile(mapPath)) {
        ShowMessageBox(SkinText("ACC file not found."), kMessageInformation);
        return false;
    }
    // Cuts the list back to the given length, so records appended before the error don't remain.
    const auto refuse = [this](std::size_t keep) {
        m_accessoryEntries.resize(keep);
        ShowMessageBox(SkinText("The ACC file does not fit the accessory."), kMessageInformation);
        return false;
    };
    const std::size_t before = m_accessoryEntries.size();

    bool tooLong = false;
    long long recordCount = 0;
    std::string_view number;
    scanner.SkipSpace();
    if (!scanner.Match("VertexCount:"))
        return refuse(before);
    std::string countText = ReadAccessoryToken(scanner, 32, tooLong);
    number = countText;
    if (tooLong || !TextScanner::ScanInt(number, recordCount))
        return refuse(before);
    SkipAccessoryMarker(scanner);

    std::vector<SkinController*> bodies;
    Library::Instance().GetAvatar().GetSkinControllers(bodies);
    // The count is an upper limit; a file that ends sooner just leaves the loop. A record reads
    // like "Body 12 0.5 0.25 1.0|^^|": node name, triangle, then x, y and distance.
    for (long long r = 0; r < recordCount && !scanner.AtEnd(); ++r) {
        const std::string name = ReadAccessoryToken(scanner, kMaxAccessoryNameBytes, tooLong);
        if (tooLong)
            return refuse(before);
        if (name.empty())
            break;
        long long triangle = 0;
        float values[3] = {0.0f, 0.0f, 0.0f};
        std::string text = ReadAccessoryToken(scanner, 32, tooLong);
        number = text;
        bool ok = !tooLong && TextScanner::ScanInt(number, triangle);
        for (float& value : values) {
            text = ReadAccessoryToken(scanner, 64, tooLong);
            number = text;
            ok = ok && !tooLong && TextScanner::ScanFloat(number, value);
        }
        if (!ok)
            return refuse(before);
        SkipAccessoryMarker(scanner);

        const QString nodeName = FromLocal8Bit(QByteArray::fromStdString(name));
        // Searched from the back, so among skins whose parents share a name the last one is taken.
        const auto body = std::find_if(bodies.rbegin(), bodies.rend(), [&nodeName](const SkinController* s) {
            return s->GetParent() != nullptr && s->GetParent()->GetName() == nodeName;
        });
        // A record for an unknown node is dropped, which the vertex count check after the loop can
        // then turn into a refusal.
        if (body == bodies.rend())
            continue;
        if (triangle < 0 || triangle >= static_cast<long long>((*body)->GetTriangleCount()))
            return false;
        m_accessoryEntries.push_back(
            {nodeName, static_cast<uint32_t>(triangle), vec3(values[0], values[1], values[2]), (*body)->GetId()});
    }
    // Skinning reads one entry per vertex: a map for another mesh would
    // leave vertices without a place.
    if (GetMeshVertexCount() > 0 && m_accessoryEntries.size() != GetMeshVertexCount())
        return refuse(before);
    return !m_accessoryEntries.empty();
}

// Gives the signed distance of the point from the triangle's plane and, in uv, its position along
// the two edges, the form in which SkinByAccessoryMap uses x, y and z. FLT_MAX means a bad index
// or a degenerate triangle, and uv is then untouched.
float SkinController::ProjectOntoTriangle(std::uint32_t triangle, const vec3& point, float uv[2]) const
{
    if (triangle >= GetTriangleCount())
        return FLT_MAX;
    const std::span<const vec3> positions = GetPositions();
    const vec3& a = positions[GetCorner(triangle, 0)];
    const vec3 e1 = positions[GetCorner(triangle, 1)] - a;
    const vec3 e2 = positions[GetCorner(triangle, 2)] - a;
    vec3 d1 = e1;
    vec3 d2 = e2;
    const float l1 = d1.Normalize();
    const float l2 = d2.Normalize();
    const float c = Dot(d1, d2);
    const float d = 1.0f - c * c;
    // d is the squared sine of the angle between the edges, so triangles with an angle below about
    // 0.57 degrees at this corner, or near 180, are refused.
    if (std::fabs(d) < 1e-4f || l1 < 1e-6f || l2 < 1e-6f)
        return FLT_MAX;
    const vec3 q = point - a;
    const float e = Dot(d1, q);
    const float f = Dot(d2, q);
    // Solves for both edges at once, since they need not be perpendicular. With edges (10, 0, 0)
    // and (0, 10, 0) and q = (5, 2.5, 2), uv is (0.5, 0.25) and the result 2. Points outside the
    // triangle aren't clamped.
    uv[0] = (e - f * c) / d / l1;
    uv[1] = (f - e * c) / d / l2;
    vec3 n = Cross(e1, e2);
    n.Normalize();
    return Dot(q, n);
}

void SkinController::ComputeBoundingBox()
{
    const std::span<const vec3> positions = GetPositions();
    if (positions.empty()) {
        m_boundingBoxMin = vec3();
        m_boundingBoxMax = vec3();
        return;
    }
    // Inverted start values let the first point set both bounds; the reduction gives each thread
    // its own copies and merges them at the end.
    float low[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
    float high[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    const auto count = static_cast<int64_t>(positions.size());
    const vec3* points = positions.data();
#pragma omp parallel for schedule(static) reduction(min : low[:3]) reduction(max : high[:3])
    for (int64_t v = 0; v < count; ++v) {
        for (int axis = 0; axis < 3; ++axis) {
            low[axis] = std::min(low[axis], points[v][axis]);
            high[axis] = std::max(high[axis], points[v][axis]);
        }
    }
    m_boundingBoxMin = vec3(low[0], low[1], low[2]);
    m_boundingBoxMax = vec3(high[0], high[1], high[2]);
}

// ---- Drawing -------------------------------------------------------------------------

void SkinController::DrawSimulation(int mode, const mat4& view, int)
{
    // The node draws its contents under its world matrix; the skin's
    // positions are in world space already.
    glPushMatrix();
    if (const auto* node = dynamic_cast<const Transformer3D*>(GetParent()))
        glMultMatrixf(node->GetWorldMatrix().Inverse().Data());
    glPushAttrib(GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT | GL_LINE_BIT);
    glDepthFunc(GL_LEQUAL);
    GLint units = 1;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    // The 2D texture switch belongs to each texture unit, so it is turned off on every one, not
    // just the active unit.
    for (GLint unit = 0; unit < units; ++unit) {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        glDisable(GL_TEXTURE_2D);
    }
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_LIGHTING);
    if (mode != 0) {
        glLineWidth(3.0f);
        glColor3f(0.0f, 0.0f, 0.0f);
        const std::span<const vec3> positions = GetPositions();
        const std::span<const vec3> faceNormals = GetFaceNormals();
        // An index without a face normal gives 0, so the product below isn't negative and the edge
        // doesn't count as a silhouette.
        const auto facingZ = [&view, &faceNormals](uint32_t triangle) {
            return triangle < faceNormals.size() ? view.TransformDirection(faceNormals[triangle]).z : 0.0f;
        };
        glBegin(GL_LINES);
        for (const InteractiveEdge& edge : GetEdgeRecords()) {
            const std::vector<uint32_t>& around = edge.m_AdjacentTriangles;
            // An edge is drawn if it borders one triangle or if its first two triangles face
            // opposite ways in view space: z values 0.5 and -0.2 give -0.1, while 0.5 and 0.2 give
            // 0.1 and no line.
            const bool outline = around.size() == 1 ||
                                 (around.size() >= 2 && facingZ(around[0]) * facingZ(around[1]) < 0.0f);
            if (!outline || edge.m_VertexA >= positions.size() || edge.m_VertexB >= positions.size())
                continue;
            glVertex3fv(&positions[edge.m_VertexA].x);
            glVertex3fv(&positions[edge.m_VertexB].x);
        }
        glEnd();
    }
    glPopAttrib();
    glPopMatrix();
}

}  // namespace Tandrel
