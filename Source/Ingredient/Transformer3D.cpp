/*
 * Implements the 3D scene node, which keeps a local and a world matrix, holds attached objects and
 * controllers, and draws itself with its children. SetLocalMatrix sets or clears the change mark
 * but leaves m_world stale; UpdateWorldMatrix then has to carry the result down the subtree. Moves
 * in world space do both steps through ApplyWorldMatrix. Animation offers gather in
 * SetTransformElement and reach m_local when ApplyPendingTransform runs. Drawing uses m_world and
 * not m_local, so the world matrices must be current before a draw.
 */
#include <GL/glew.h>

#include "Ingredient/Transformer3D.h"

#include "Avatar/SkinController.h"
#include "Common/DrawingHelpers.h"
#include "Common/StringUtility.h"
#include "Common/TRAssert.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/PrintOverlayMatMesh.h"
#include "Ingredient/GL/ShadowCasterSplit.h"
#include "Ingredient/GL/ShadowFootprint.h"
#include "Ingredient/GL/glShader.h"
#include "Ingredient/ElementSelectionState.h"

#include <algorithm>
#include <cfloat>
#include <type_traits>

namespace Tandrel {
namespace {

constexpr const char* kTransformer3DSource = "Source/Ingredient/Transformer3D.cpp";

// Borrowed and shared by all nodes; the vector must stay alive for as long as markers are drawn.
const std::vector<uint32_t>* g_rootJointIds = nullptr;

bool IsRootJoint(uint32_t id)
{
    return g_rootJointIds != nullptr && std::find(g_rootJointIds->begin(), g_rootJointIds->end(), id) != g_rootJointIds->end();
}

// The 3D children of a node; the walks that are not virtual skip any other kind.
template <typename Node, typename Visit>
void ForEach3DChild(Node& node, Visit visit)
{
    for (Transformer* child : node.GetChildren()) {
        using Child = std::conditional_t<std::is_const_v<Node>, const Transformer3D, Transformer3D>;
        // A null child also fails the cast, so visitors get a valid node. A skipped child hides
        // its whole subtree from the walk.
        if (auto* child3D = dynamic_cast<Child*>(child))
            visit(*child3D);
    }
}

// For a 3D node IsMatrixChanged also asks the ancestors, so a mark above the starting node makes
// the whole subtree count as changed.
bool IsSubtreeChanged(const Transformer& node)
{
    if (node.IsMatrixChanged())
        return true;
    for (const Transformer* child : node.GetChildren()) {
        if (child != nullptr && IsSubtreeChanged(*child))
            return true;
    }
    return false;
}

void CollectNamesOf(Transformer& node, std::map<std::string, Transformer*>& out)
{
    out[ToLocal8Bit(node.GetName()).toStdString()] = &node;
    for (Transformer* child : node.GetChildren()) {
        if (child != nullptr)
            CollectNamesOf(*child, out);
    }
}

// The upper 3x3 of a matrix as a 4x4 matrix without translation.
mat4 LinearPart(const mat3& a)
{
    mat4 r;
    r.SetMatrix3(a);
    return r;
}

}  // namespace

Transformer3D::Transformer3D()
    : m_transformDistance(FLT_MAX)
{
}

Transformer3D::Transformer3D(const QString& name)
    : Transformer3D()
{
    SetName(name);
}

Transformer3D::~Transformer3D()
{
    // The objects outlive the node; they must not keep a link to it.
    for (SceneObject* object : m_attachedObjects) {
        if (object == nullptr)
            continue;
        // The link is cleared only if it still points here, because the object may have been given
        // another parent since. The count is given up last, after the final use of the object.
        if (object->GetParent() == this)
            object->SetParent(nullptr);
        object->MinusRefer();
    }
    for (Controller* controller : m_controllers) {
        if (controller == nullptr)
            continue;
        if (controller->GetParent() == this)
            controller->SetParent(nullptr);
        controller->MinusRefer();
    }
    m_attachedObjects.clear();
    m_controllers.clear();
}

void Transformer3D::SetTypeAndName(int32_t type, const QString& name)
{
    SetType(type);
    SetName(name);
}

void Transformer3D::Initialize(int32_t type, const QString& name, const mat4& local)
{
    SetTypeAndName(type, name);
    SetLocalMatrix(local);
}

void Transformer3D::SetLocalMatrix(const mat4& m)
{
    // A repeated matrix clears the mark even if the change before it has not been looked at yet.
    // Code that needs the mark must therefore read it before the next call.
    if (IsEqualMatrix(m, m_local)) {
        m_matrixChanged = false;
        return;
    }
    m_local = m;
    m_matrixChanged = true;
}

bool Transformer3D::IsEqualMatrix(const mat4& a, const mat4& b)
{
    for (int i = 0; i < 16; ++i) {
        // A NaN differs from itself, so a matrix holding one counts as changed on every call.
        if (a[i] != b[i])
            return false;
    }
    return true;
}

mat4 Transformer3D::GetParentWorldMatrix() const
{
    // Takes the parent's stored world matrix as it is, so the parent must have been updated first.
    // No parent, or one of another kind, gives the identity.
    if (const auto* parent = dynamic_cast<const Transformer3D*>(GetParent()))
        return parent->m_world;
    return mat4::Identity();
}

void Transformer3D::UpdateWorldMatrix()
{
    UpdateWorldFrom(GetParentWorldMatrix());
}

void Transformer3D::UpdateWorldFrom(const mat4& parentWorld)
{
    // Must be set before the walk, since the children receive m_world as their parent matrix.
    m_world = parentWorld * m_local;
    ForEach3DChild(*this, [this](Transformer3D& child) { child.UpdateWorldFrom(m_world); });
}

void Transformer3D::UpdateWorldMatrixFromParents()
{
    if (auto* parent = dynamic_cast<Transformer3D*>(GetParent())) {
        // The recursion ends at the first node without a 3D parent, whose world matrix is its
        // local one. Siblings along the way and the children of this node keep their old world
        // matrices.
        parent->UpdateWorldMatrixFromParents();
        m_world = parent->m_world * m_local;
        return;
    }
    m_world = m_local;
}

void Transformer3D::ResetWorldMatrix()
{
    // m_local is kept, so the next UpdateWorldMatrix brings the real placement back. Until then
    // each 3D child is placed as if this node were the origin.
    m_world = mat4::Identity();
    ForEach3DChild(*this, [](Transformer3D& child) { child.UpdateWorldFrom(mat4::Identity()); });
}

vec3 Transformer3D::GetPosition() const
{
    return m_world.GetTranslation();
}

vec3 Transformer3D::GetAxis(int index) const
{
    if (index < 0 || index > 2)
        return Transformer::GetAxis(index);
    // The axis is a column of the world matrix; normalizing removes the scale, so a column (2, 0,
    // 0) gives (1, 0, 0).
    vec3 axis(m_world(0, index), m_world(1, index), m_world(2, index));
    axis.Normalize();
    return axis;
}

vec3 Transformer3D::TransformDirection(const vec3& direction) const
{
    vec3 result = m_world.TransformDirection(direction);
    result.Normalize();
    return result;
}

bool Transformer3D::IsMatrixChanged() const
{
    if (m_matrixChanged)
        return true;
    const Transformer* parent = GetParent();
    return parent != nullptr && parent->IsMatrixChanged();
}

void Transformer3D::ResetMatrixChanged()
{
    m_matrixChanged = false;
    // Clearing an ancestor's mark withdraws it from all other nodes below that ancestor too, so
    // they must have been asked before this call.
    if (Transformer* parent = GetParent())
        parent->ResetMatrixChanged();
}

bool Transformer3D::IsSubtreeMatrixChanged() const
{
    return IsSubtreeChanged(*this);
}

void Transformer3D::ClearSubtreeMatrixChanged()
{
    // IsMatrixChanged can still return true afterwards, through a marked ancestor.
    m_matrixChanged = false;
    ForEach3DChild(*this, [](Transformer3D& child) { child.ClearSubtreeMatrixChanged(); });
}

void Transformer3D::ApplyWorldMatrix(const mat4& world)
{
    // Solves parent * local = world for the local matrix, so the parent's world matrix must be
    // current and invertible. With a parent moved by x 10 and a wanted world x of 12, the local x
    // becomes 2. The update that follows is needed because SetLocalMatrix does not touch m_world.
    SetLocalMatrix(GetParentWorldMatrix().Inverse() * world);
    UpdateWorldMatrix();
}

void Transformer3D::Translate(const vec3& delta)
{
    mat4 world = m_world;
    world.SetTranslation(world.GetTranslation() + delta);
    ApplyWorldMatrix(world);
}

void Transformer3D::Rotate(const vec3& axis, float angle, const vec3& pivot)
{
    mat4 rotation;
    rotation.SetRotation(angle, axis);
    // Read from the right: the pivot is moved to the origin, the turn is made there, and the pivot
    // is moved back. Standing left of m_world, the product acts in world space.
    ApplyWorldMatrix(mat4::Translation(pivot) * rotation * mat4::Translation(-pivot) * m_world);
}

void Transformer3D::Scale(float factor, const mat3& frame, int axis)
{
    const mat4 orientation = LinearPart(m_world.GetMatrix3());
    // Both factors are without translation, and the product below stands right of m_world, so the
    // node's position does not move. The inverse requires that no axis of the node has collapsed.
    // A factor of 1 cancels out, as g then meets its own inverse.
    const mat4 g = LinearPart(frame) * orientation.Inverse();
    mat4 s;
    switch (axis) {
    case 0:
        s[0] = factor;
        break;
    case 1:
        s[5] = factor;
        break;
    case 2:
        s[10] = factor;
        break;
    default:
        s[0] = factor;
        s[5] = factor;
        break;
    }
    ApplyWorldMatrix(m_world * g * s * g.Inverse());
}

void Transformer3D::SetTransformElement(uint32_t index, const mat4& m, bool isFullTransform, uint32_t priority,
                                        float distance)
{
    // With priority 2 and distance 0.5 in place, an offer of priority 1 is dropped at any
    // distance, priority 2 at 0.6 is dropped, and priority 2 at 0.5 or priority 3 at 9.0 is taken.
    // Ties have to pass, or a track sending its elements one by one with equal values would get
    // only the first one in.
    if (m_transformPriority > priority || (m_transformPriority == priority && distance > m_transformDistance))
        return;
    m_transformDistance = distance;
    m_pendingTransform = true;
    m_transformPriority = priority;
    if (isFullTransform) {
        // The element list is left as it is; it counts again once a later partial offer is
        // accepted.
        m_overrideMatrix = m;
        m_useOverride = true;
        return;
    }
    m_useOverride = false;
    // Gaps are filled with the identity: index 3 on a list of one adds entries 1 and 2 as
    // identities. Entries at other indices keep their matrices, also from earlier frames. The
    // index is widened before adding 1 so that the largest value does not wrap in 32 bits.
    if (m_transformElements.size() <= index)
        m_transformElements.resize(static_cast<size_t>(index) + 1, mat4::Identity());
    m_transformElements[index] = m;
}

mat4 Transformer3D::ComputeLocalMatrix()
{
    const bool wasPending = m_pendingTransform;
    // Reopens the arbitration, so this may run only once per round of offers. A second call would
    // find no pending offer.
    m_pendingTransform = false;
    m_transformDistance = FLT_MAX;
    m_transformPriority = 0;
    // An override holds only for the round that offered it; without a new offer the current local
    // matrix stands. The flag starts out true, so elements appended by a loader have no effect
    // until a partial offer is accepted.
    if (m_useOverride)
        return wasPending ? m_overrideMatrix : m_local;
    if (m_transformElements.empty())
        return m_local;
    mat4 product = mat4::Identity();
    // Element 0 stands leftmost and so acts last on a point.
    for (const mat4& element : m_transformElements)
        product = product * element;
    return product;
}

void Transformer3D::ApplyPendingTransform()
{
    // Without an offer the local matrix and its change mark stay untouched. The world matrix is
    // not refreshed here, so the caller has to follow with an update.
    if (m_pendingTransform)
        SetLocalMatrix(ComputeLocalMatrix());
}

void Transformer3D::AttachObject(SceneObject* object)
{
    if (object == nullptr)
        return;
    // Each list entry stands for one count, which DetachObject or the destructor gives back.
    m_attachedObjects.push_back(object);
    object->SetParent(this);
    object->PlusRefer();
}

void Transformer3D::AttachController(Controller* controller)
{
    if (controller == nullptr)
        return;
    m_controllers.push_back(controller);
    controller->SetParent(this);
    controller->PlusRefer();
}

void Transformer3D::DetachObject(SceneObject* object)
{
    const auto it = std::find(m_attachedObjects.begin(), m_attachedObjects.end(), object);
    if (object == nullptr || it == m_attachedObjects.end())
        return;
    // The link and the list entry go first and the count last, so the object is not used after
    // this node has given up its claim.
    object->SetParent(nullptr);
    m_attachedObjects.erase(it);
    object->MinusRefer();
}

void Transformer3D::DetachController(Controller* controller)
{
    const auto it = std::find(m_controllers.begin(), m_controllers.end(), controller);
    if (controller == nullptr || it == m_controllers.end())
        return;
    controller->SetParent(nullptr);
    m_controllers.erase(it);
    controller->MinusRefer();
}

SceneObject* Transformer3D::GetAttachedObject(uint32_t index) const
{
    return index < m_attachedObjects.size() ? m_attachedObjects[index] : nullptr;
}

// Searches depth first and returns the first match: this node, then attached objects with whatever
// they search themselves, then controllers by their own id, then children of any kind.
Element* Transformer3D::FindById(uint32_t id)
{
    if (id == GetId())
        return this;
    for (SceneObject* object : m_attachedObjects) {
        if (object == nullptr)
            continue;
        if (Element* found = object->FindById(id))
            return found;
    }
    for (Controller* controller : m_controllers) {
        if (controller != nullptr && controller->GetId() == id)
            return controller;
    }
    for (Transformer* child : GetChildren()) {
        if (child == nullptr)
            continue;
        if (Element* found = child->FindById(id))
            return found;
    }
    return nullptr;
}

// Appends to out without clearing it: the node comes before its objects, then its controllers,
// then its children. CollectSelectionStates walks in the same order.
void Transformer3D::CollectSelected(std::vector<Element*>& out)
{
    if (IsSelected())
        out.push_back(this);
    for (SceneObject* object : m_attachedObjects) {
        if (object != nullptr)
            object->CollectSelected(out);
    }
    for (Controller* controller : m_controllers) {
        if (controller != nullptr)
            controller->CollectSelected(out);
    }
    for (Transformer* child : GetChildren()) {
        if (child != nullptr)
            child->CollectSelected(out);
    }
}

void Transformer3D::CollectSelectionStates(std::vector<ElementSelectionState>& out)
{
    if (IsSelected())
        out.emplace_back(this);
    for (SceneObject* object : m_attachedObjects) {
        if (object != nullptr)
            object->CollectSelectionStates(out);
    }
    for (Controller* controller : m_controllers) {
        if (controller != nullptr)
            controller->CollectSelectionStates(out);
    }
    for (Transformer* child : GetChildren()) {
        if (child != nullptr)
            child->CollectSelectionStates(out);
    }
}

void Transformer3D::UnselectSubtree()
{
    Unselect();
    for (SceneObject* object : m_attachedObjects) {
        if (object != nullptr)
            object->Unselect();
    }
    for (Controller* controller : m_controllers) {
        if (controller != nullptr)
            controller->Unselect();
    }
    for (Transformer* child : GetChildren()) {
        if (child != nullptr)
            child->UnselectSubtree();
    }
}

void Transformer3D::CollectMatShapes(std::map<uint32_t, MatShape*>& out)
{
    for (SceneObject* object : m_attachedObjects) {
        // Keyed by id, so of two shapes with the same id the one visited later replaces the
        // earlier.
        if (auto* shape = dynamic_cast<MatShape*>(object))
            out[shape->GetId()] = shape;
    }
    ForEach3DChild(*this, [&out](Transformer3D& child) { child.CollectMatShapes(out); });
}

void Transformer3D::CollectByName(std::map<std::string, Transformer*>& out)
{
    CollectNamesOf(*this, out);
}

void Transformer3D::CollectSkinControllers(std::vector<SkinController*>& out)
{
    for (Controller* controller : m_controllers) {
        auto* skin = dynamic_cast<SkinController*>(controller);
        // A controller can be attached to several nodes but is listed once, at its first place in
        // the walk. Entries already in out count as well.
        if (skin != nullptr && std::find(out.begin(), out.end(), skin) == out.end())
            out.push_back(skin);
    }
    ForEach3DChild(*this, [&out](Transformer3D& child) { child.CollectSkinControllers(out); });
}

// Uses the same order and filter as MarkSubtreeByIds. Started at the same node with empty vectors,
// both give entry i for the same node.
void Transformer3D::CollectActiveNodes(std::vector<Transformer3D*>& out)
{
    if (!m_isAccessory)
        out.push_back(this);
    ForEach3DChild(*this, [&out](Transformer3D& child) { child.CollectActiveNodes(out); });
}

void Transformer3D::CloneTree(Transformer3D*& out) const
{
    if (out != nullptr)
        return;
    // This node is copied even when it is an accessory; the test applies only from its children
    // down. The copies have no computed world matrices, so UpdateWorldMatrix must run before those
    // are used.
    auto* copy = new Transformer3D(GetName());
    copy->SetLocalMatrix(m_local);
    copy->SetSourceId(GetId());
    ForEach3DChild(*this, [copy](const Transformer3D& child) { CloneSubtree(&child, copy); });
    out = copy;
}

void Transformer3D::CloneSubtree(const Transformer3D* node, Transformer3D* parent)
{
    // An accessory is left out with everything below it, unlike in CollectActiveNodes, which goes
    // on to its children.
    if (node == nullptr || parent == nullptr || node->m_isAccessory)
        return;
    auto* copy = new Transformer3D(node->GetName());
    copy->SetLocalMatrix(node->m_local);
    copy->SetSourceId(node->GetId());
    parent->AddChild(copy);
    ForEach3DChild(*node, [copy](const Transformer3D& child) { CloneSubtree(&child, copy); });
}

bool Transformer3D::CopyMatricesFrom(const Transformer3D& source)
{
    // Copied before the child counts are compared, so a false result can leave the tree partly
    // updated. World matrices are not refreshed.
    SetLocalMatrix(source.m_local);
    if (!trAssert(GetChildCount() >= source.GetChildCount(), kTransformer3DSource,
                  AssertionCode::TransformerCopyFromLargerTree))
        return false;
    bool ok = true;
    for (size_t i = 0; i < source.GetChildCount(); ++i) {
        // Children are paired by index, and pairs in which either side is not a 3D node are passed
        // over. Surplus children on this side keep their matrices.
        auto* target = dynamic_cast<Transformer3D*>(GetChild(i));
        const auto* from = dynamic_cast<const Transformer3D*>(source.GetChild(i));
        if (target != nullptr && from != nullptr)
            ok = target->CopyMatricesFrom(*from) && ok;
    }
    return ok;
}

void Transformer3D::MarkSubtreeByIds(std::vector<bool>& out, const std::vector<uint32_t>& ids, bool inherited,
                                     bool byOwnId) const
{
    if (!m_isAccessory)
        out.push_back(inherited);
    const uint32_t key = byOwnId ? GetId() : GetSourceId();
    const bool found = std::find(ids.begin(), ids.end(), key) != ids.end();
    const bool passed = found || inherited;
    ForEach3DChild(*this, [&](const Transformer3D& child) { child.MarkSubtreeByIds(out, ids, passed, byOwnId); });
}

void Transformer3D::MarkSubtreeById(std::vector<bool>& out, uint32_t id, bool inherited, bool byOwnId) const
{
    MarkSubtreeByIds(out, std::vector<uint32_t>{id}, inherited, byOwnId);
}

void Transformer3D::Draw(uint32_t pass, glShader* shader)
{
    if (!IsVisible())
        return;
    // The list already holds the whole subtree, recorded without a shader, so the shader is
    // unbound around it and the children are not visited. Matrices are baked into it: later moves
    // show only after CompileDisplayList runs again.
    if (m_displayList != 0) {
        if (shader != nullptr)
            shader->Unbind();
        if (pass == 0 || pass == 2)
            glCallList(m_displayList);
        if (shader != nullptr)
            shader->Bind();
        return;
    }
    // Children are drawn outside the push below because their world matrices are absolute; under
    // this node's matrix the parent placement would apply twice.
    for (Transformer* child : GetChildren()) {
        if (child != nullptr)
            child->Draw(pass, shader);
    }
    glPushMatrix();
    glMultMatrixf(m_world.Data());
    DrawContents(pass, shader, false);
    glPopMatrix();
}

void Transformer3D::DrawSimulation(int mode, const mat4& matrix, int flag)
{
    if (!IsVisible())
        return;
    for (Transformer* child : GetChildren()) {
        if (child != nullptr)
            child->DrawSimulation(mode, matrix, flag);
    }
    glPushMatrix();
    glMultMatrixf(m_world.Data());
    for (SceneObject* object : m_attachedObjects) {
        if (object != nullptr)
            object->DrawSimulation(mode, matrix, flag);
    }
    for (Controller* controller : m_controllers) {
        if (controller != nullptr)
            controller->DrawSimulation(mode, matrix, flag);
    }
    glPopMatrix();
}

void Transformer3D::DrawGeometry(uint32_t mode)
{
    if (!IsVisible())
        return;
    if (m_displayList != 0) {
        glCallList(m_displayList);
        return;
    }
    for (Transformer* child : GetChildren()) {
        if (child != nullptr)
            child->DrawGeometry(mode);
    }
    glPushMatrix();
    glMultMatrixf(m_world.Data());
    DrawContents(0, nullptr, true);
    glPopMatrix();
}

void Transformer3D::DrawMarker(glShader* shader)
{
    ShadowFootprint::AddUnbounded();
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    // Without the depth test, markers stay visible through the geometry in front of them.
    glDisable(GL_DEPTH_TEST);
    // In GL selection mode, hits on the marker carry the element id; in normal rendering the call
    // is ignored.
    glLoadName(GetId());
    GLint units = 1;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    for (GLint unit = 0; unit < units; ++unit) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glDisable(GL_TEXTURE_2D);
    }
    // The active unit is not in the attribute groups saved above, so glPopAttrib would not bring
    // it back.
    glActiveTexture(GL_TEXTURE0);
    if (shader != nullptr) {
        shader->SetUniformInt("bUseLight", 0);
        EncodeFlagsInFogEnd(shader, 0, nullptr);
    }
    glDisable(GL_LIGHTING);

    const bool selected = IsSelected();
    // Tested first, so a root joint gets its marker whatever its type or accessory flag. A node
    // that is neither a root joint nor a non-accessory joint draws no sphere.
    if (IsRootJoint(GetId())) {
        if (selected)
            glColor4f(1.0f, 1.0f, 0.0f, 1.0f);
        else
            glColor3f(0.46666667f, 0.050980393f, 0.72156864f);
        DrawSphere(15.0f, 6, 4, true);
    } else if (GetType() == kElementTypeJoint && !m_isAccessory) {
        if (selected)
            glColor4f(1.0f, 1.0f, 0.0f, 1.0f);
        else
            glColor4f(0.3f, 0.9f, 0.3f, 1.0f);
        DrawSphere(10.0f, 6, 4, true);
    }

    glPopAttrib();
    // Uniforms are outside the GL attribute stack and have to be set back by hand.
    if (shader != nullptr)
        shader->SetUniformInt("bUseLight", 1);
}

// Expects the node's world matrix to be on the GL stack already, as Draw and DrawGeometry arrange,
// and leaves the children to them.
void Transformer3D::DrawContents(uint32_t pass, glShader* shader, bool geometryOnly)
{
    if (m_showMarker && ShadowCasterSplit::Draws(false))
        DrawMarker(shader);
    for (SceneObject* object : m_attachedObjects) {
        if (object == nullptr)
            continue;
        if (!geometryOnly) {
            object->Draw(pass, shader);
            continue;
        }
        // A print laid over a pattern lies on the pattern's own surface.
        if (auto* shape = dynamic_cast<MatShape*>(object)) {
            if (dynamic_cast<PrintOverlayMatMesh*>(shape->GetMatMesh(0)) != nullptr)
                continue;
        }
        object->DrawGeometry(0);
    }
}

bool Transformer3D::CompileDisplayList()
{
    // The new list is requested before the old one is deleted, so a failure leaves the node
    // drawing as before.
    const GLuint list = glGenLists(1);
    if (!trAssert(list != 0, kTransformer3DSource, AssertionCode::TransformerDisplayListUnavailable))
        return false;
    if (m_displayList != 0)
        glDeleteLists(m_displayList, 1);
    // Must be 0 while recording, or Draw would take its display-list branch instead of drawing the
    // contents. The new number is stored only after the list is closed, for the same reason.
    m_displayList = 0;
    glNewList(list, GL_COMPILE);
    // An invisible node records an empty list. A child with a list of its own is recorded as a
    // call by number, so after recompiling the child this list has to be compiled again.
    Draw(0, nullptr);
    glEndList();
    m_displayList = list;
    return true;
}

void Transformer3D::SetRootJointIds(const std::vector<uint32_t>* ids)
{
    g_rootJointIds = ids;
}

void MatchTreeStructure(const Transformer3D* a, const Transformer3D* b, bool& ok)
{
    // A null on either side, including a child that is not a 3D node, ends the comparison without
    // clearing ok. The caller sets ok to true beforehand.
    if (a == nullptr || b == nullptr)
        return;
    size_t n = 0;
    for (const Transformer* child : a->GetChildren()) {
        const auto* child3D = dynamic_cast<const Transformer3D*>(child);
        if (child3D != nullptr && !child3D->IsAccessory())
            ++n;
    }
    // With three children on a, one of them an accessory, b must have exactly two. All of b's
    // children count, which suits a copy made by CloneTree, where accessories below the root are
    // left out.
    if (n != b->GetChildCount()) {
        ok = false;
        return;
    }
    // Pairs the first n children by index, which relies on a's accessories standing after its
    // other children.
    for (size_t i = 0; i < n; ++i)
        MatchTreeStructure(dynamic_cast<const Transformer3D*>(a->GetChild(i)),
                           dynamic_cast<const Transformer3D*>(b->GetChild(i)), ok);
}

}  // namespace Tandrel
