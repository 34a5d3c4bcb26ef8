/*
 * Lets the user move, turn and scale the texture of a pattern on the 3D cloth by a handle that
 * stands on it. A press finds the handle part under the mouse, stores its name as the auxiliary
 * index and saves the textures' values; moves change the textures, and the release records one
 * undo entry. That index also decides which shapes take part, so it must be set before the
 * snapshot and stay the same until the release. Between drags, Draw keeps the handle on its
 * texture point when the placement changes by other means.
 */
#include "WindowTools/AvatarWindowEditTextureAction.h"

#include "Cloth/ClothController.h"
#include "Common/Utility.h"
#include "Ingredient/Camera.h"
#include "Ingredient/ElementRegistry.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/MatMesh.h"
#include "Math/Angles.h"
#include "Math/mat3.h"
#include "PatternEditor/Model/CurvedPattern.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Fabric/PrintTexture.h"
#include "PatternEditor/Undo/UnReTransformTexture.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <cmath>
#include <limits>

namespace Tandrel {

namespace {

// A texture drag shorter than this still counts as a click.
constexpr float kTextureClickTolerance = 0.01f;

// Only the success of the call counts: a shape with no texture matrix for face 0 has nothing to
// edit, and the matrix itself is dropped.
bool HasFaceTexture(const FabricShape2D& shape)
{
    mat3 matrix;
    return shape.GetTextureMatrix(matrix, 0);
}

// Turns from x towards y: (1, 0) by 90 degrees gives (0, 1).
vec2 Turned(const vec2& v, float degrees)
{
    const float a = degrees * kDegreesToRadians;
    return {v.x * std::cos(a) - v.y * std::sin(a), v.x * std::sin(a) + v.y * std::cos(a)};
}

// Patterns (not curved ones) and print textures inside a pattern take part.
bool TakesPart(const FabricShape2D* shape)
{
    if (shape == nullptr || !HasFaceTexture(*shape))
        return false;
    // Refused before the Pattern test below, so a curved pattern stays out even where that test
    // would accept it.
    if (dynamic_cast<const CurvedPattern*>(shape) != nullptr)
        return false;
    if (dynamic_cast<const Pattern*>(shape) != nullptr)
        return true;
    return dynamic_cast<const PrintTexture*>(shape) != nullptr &&
           dynamic_cast<const Pattern*>(shape->GetParent()) != nullptr;
}

// Shapes that are neither a Pattern nor a PrintTexture are passed over in silence, as is null.
void RebuildRenderMeshes(FabricShape2D* shape)
{
    if (auto* pattern = dynamic_cast<Pattern*>(shape))
        pattern->BuildRenderMeshes(0);
    else if (auto* texture = dynamic_cast<PrintTexture*>(shape))
        texture->BuildRenderMeshes(0);
}

}  // namespace

AvatarWindowEditTextureAction::AvatarWindowEditTextureAction(Camera* camera, Transformer3D* sceneRoot)
    : AvatarWindowPickingAction(camera, sceneRoot)
{
}

Pattern* AvatarWindowEditTextureAction::OwningPattern(Element* element)
{
    if (auto* pattern = dynamic_cast<Pattern*>(element))
        return pattern;
    // The pick may be a mesh rather than the pattern itself; then the cloth knows the owner, and
    // without a cloth there is none.
    const ClothController* cloth = Library::Instance().GetClothController();
    return cloth != nullptr ? cloth->FindPatternOfPickedMesh(element) : nullptr;
}

void AvatarWindowEditTextureAction::ResetPick()
{
    ClearPick();
    // A handle with no target is neither drawn nor offered to picking, so this also takes it off
    // the view.
    m_handle.SetTarget(nullptr);
}

void AvatarWindowEditTextureAction::SetPickedPoint(const vec3& point)
{
    AvatarWindowPickingBase::SetPickedPoint(point);
    // The handle moves with the picked point, which means that its centre can change without a
    // press in this tool.
    m_handle.SetCentre(point);
}

void AvatarWindowEditTextureAction::Draw()
{
    Element* picked = GetPickedElement();
    const ClothController* cloth = Library::Instance().GetClothController();
    FabricShape2D* target = dynamic_cast<Pattern*>(picked);
    if (target == nullptr && cloth != nullptr)
        target = cloth->FindShapeOfPickedMesh(picked);
    if (picked == nullptr || target == nullptr || !picked->IsSelected() || !HasFaceTexture(*target) ||
        m_handle.GetTarget() == nullptr || Library::Instance().FindPatternEditor() == nullptr)
        return;
    // The handle follows only the shape it stands on. This happens just before drawing, so a
    // texture changed elsewhere does not show the handle at its old place.
    if (target == m_handle.GetTarget())
        FollowPlacement(*target);
    m_handle.Draw(false, 0, 0);
}

AvatarWindowEditTextureAction::Placement AvatarWindowEditTextureAction::PlacementOf(const FabricShape2D& shape)
{
    Placement placement{shape.GetId(), mat3()};
    // Without a textured front the matrix stays as constructed, so two such placements of one
    // shape compare equal.
    if (FabricShape2D::HasTexturedFront(&shape))
        shape.GetTextureMatrix(placement.toTexture, 0);
    return placement;
}

void AvatarWindowEditTextureAction::TakeAnchor(FabricShape2D& target)
{
    // Starts as not on the texture; that changes only if the handle's centre can be mapped through
    // its triangle. The two angles are kept for the fallback in FollowPlacement, which needs no
    // such point.
    m_anchor = {target.GetId(), false, vec2(), m_handle.GetAngle(), target.GetTextureAngle()};
    m_shownPlacement = PlacementOf(target);
    // The point the drags turn and scale about is the one the handle keeps
    // on the texture.
    vec2 point;
    mat3 toTexture;
    if (FabricShape2D::HasTexturedFront(&target) &&
        target.MapPointOfTriangle(m_handle.GetCentre(), m_handle.GetTriangle(), point) &&
        target.GetTextureMatrix(toTexture, 0)) {
        m_anchor.onTexture = true;
        m_anchor.texturePoint = toTexture.TransformPoint2D(point);
    }
}

void AvatarWindowEditTextureAction::FollowPlacement(FabricShape2D& target)
{
    // A handle put on this shape some other way than by a press stands
    // where it is shown first.
    if (m_anchor.shape != target.GetId()) {
        TakeAnchor(target);
        return;
    }
    const Placement now = PlacementOf(target);
    // The usual case when drawing: the texture has not moved since the handle was last shown, so
    // nothing is computed.
    if (now == m_shownPlacement)
        return;
    // Stored before the handle is placed, so if that fails the same change is not tried again at
    // each draw.
    m_shownPlacement = now;
    mat3 toTexture;
    if (m_anchor.onTexture && target.GetTextureMatrix(toTexture, 0)) {
        // The anchor is a point of the texture, so the inverse of the new matrix tells where on
        // the pattern that point lies now. A matrix without a usable inverse can give infinite or
        // undefined numbers, which the test below turns away.
        const vec2 point = toTexture.Inverse().TransformPoint2D(m_anchor.texturePoint);
        // A copy, so the handle keeps its own triangle when the mapping fails.
        int32_t triangle = m_handle.GetTriangle();
        vec3 centre;
        vec3 u;
        vec3 v;
        if (std::isfinite(point.x) && std::isfinite(point.y) && target.MapPatternPointTo3D(point, triangle, centre) &&
            target.GetTextureAxes3D(u, v, triangle)) {
            // The sign tells whether the texture's axes face along the view or against it, which
            // the ring's sense of turning depends on. With no camera the last known value is kept.
            const float facing =
                m_camera != nullptr ? Dot(m_camera->GetViewDirection(), Cross(u, v)) : m_handle.GetFacing();
            m_handle.Place(centre, u, v, facing);
            m_handle.SetTriangle(triangle);
            return;
        }
    }
    // With no cloth to stand on the handle stays and turns as the texture
    // turned, in the sense the ring ties the two together.
    const float sense = m_handle.GetFacing() > 0.0f ? -1.0f : 1.0f;
    // Counted from the anchor, so repeated changes do not add up errors. With a positive facing, a
    // handle at 10 and a texture turned from 30 to 50 give 10 - 20 = -10.
    m_handle.SetAngle(m_anchor.handleAngle + sense * (target.GetTextureAngle() - m_anchor.textureAngle));
}

void AvatarWindowEditTextureAction::DrawHandlesForPick(int32_t flag, int32_t x, int32_t y)
{
    if (flag == kPickTextureHandle && m_handle.GetTarget() != nullptr)
        m_handle.Draw(true, x, y);
}

Element* AvatarWindowEditTextureAction::TakeHandleName(uint32_t, int32_t, int32_t)
{
    // The name is not looked at: whichever part was hit, the element is the handle, and its part
    // is found later by ChooseHandleHit.
    return ElementRegistry::Lookup(m_handle.GetId());
}

int32_t AvatarWindowEditTextureAction::PickHandle(const vec2& p)
{
    // Expects window coordinates with y up, so callers turn the mouse position over first.
    if (m_camera == nullptr || m_handle.GetTarget() == nullptr)
        return 0;
    m_selectionBuffer.assign(kSelectionBufferWords, 0u);
    // GL demands the buffer before selection mode is entered.
    glSelectBuffer(static_cast<GLsizei>(m_selectionBuffer.size()), m_selectionBuffer.data());
    glRenderMode(GL_SELECT);
    glInitNames();
    glPushName(0);
    m_handle.Draw(true, static_cast<int32_t>(p.x), static_cast<int32_t>(p.y));
    glFlush();
    // Leaving selection mode returns the number of hits, or a negative number if the buffer was
    // too small. That is why callers test for a count above 0.
    const GLint count = glRenderMode(GL_RENDER);
    glPopName();
    return count;
}

int64_t AvatarWindowEditTextureAction::ChooseHandleHit(int32_t count) const
{
    int64_t first = -1;
    int64_t best = -1;
    uint32_t bestDepth = std::numeric_limits<uint32_t>::max();
    size_t at = 0;
    const std::vector<uint32_t>& buffer = m_selectionBuffer;
    // Each record holds the number of names, the least and greatest depth, then the names: with
    // two names, a record at 0 has them at 3 and 4, and the next record starts at 5.
    for (int32_t i = 0; i < count && at + 3 <= buffer.size(); ++i) {
        const size_t names = buffer[at];
        // Written as a subtraction, which cannot wrap since at + 3 fits in the buffer; a record
        // that runs past the end stops the search.
        if (names > buffer.size() - at - 3)
            break;
        if (names > 0) {
            // The last name of a record is the innermost one, the part that was actually drawn.
            const uint32_t name = buffer[at + 2 + names];
            if (first < 0)
                first = name;
            // The move lines never win over another part, however near they are; among the other
            // parts the nearest does.
            if (static_cast<int32_t>(name) != TextureEdit3D::kMoveLines && (best < 0 || buffer[at + 1] < bestDepth)) {
                best = name;
                bestDepth = buffer[at + 1];
            }
        }
        at += 3 + names;
    }
    // Falls back to the first hit only when all were move lines, and to -1 when no record held a
    // name.
    return best >= 0 ? best : first;
}

vec2 AvatarWindowEditTextureAction::PivotOf(FabricShape2D& shape) const
{
    // The edited shape turns and scales about the point under the handle,
    // wherever a move has taken the handle; the others about their middle.
    vec2 pivot;
    if (&shape == m_handle.GetTarget() && shape.MapPointOfTriangle(m_handle.GetCentre(), m_handle.GetTriangle(), pivot))
        return pivot;
    // Also the answer for the edited shape itself when the handle's centre cannot be mapped onto
    // it.
    return shape.GetBoundingBoxCenter();
}

void AvatarWindowEditTextureAction::CollectDragShapes(Pattern& pattern, std::vector<FabricShape2D*>& out) const
{
    out.clear();
    // Scaling reaches each shape that shares the fabric, while turning and moving reach only the
    // selected siblings.
    if (TextureEdit3D::IsScalePoint(GetAuxIndex()))
        Library::Instance().CollectShapesSharingFabric(&pattern, out);
    else
        pattern.CollectSelectedSiblings(out);
}

void AvatarWindowEditTextureAction::SnapshotTextures(Element* shape)
{
    Pattern* pattern = OwningPattern(shape);
    // Returns before the lists are cleared, so they then still hold the values of the previous
    // snapshot.
    if (pattern == nullptr || !HasFaceTexture(*pattern))
        return;
    std::vector<FabricShape2D*> shapes;
    CollectDragShapes(*pattern, shapes);
    m_savedOffsets.clear();
    m_savedSizes.clear();
    m_savedAngles.clear();
    for (const FabricShape2D* s : shapes) {
        // The three lists grow together, so one index stands for the same shape in each of them.
        if (s == nullptr || !HasFaceTexture(*s))
            continue;
        m_savedOffsets.push_back(s->GetTextureOffset());
        m_savedSizes.push_back(s->GetTextureSize(0));
        m_savedAngles.push_back(s->GetTextureAngle());
    }
    // The ring measures its whole turn from this angle, not from the last move.
    m_handle.SetStartAngle(m_handle.GetAngle());
}

bool AvatarWindowEditTextureAction::OnMousePress(const vec2& p, const vec2& screenPos, bool doubleClick, bool shift,
                                                 bool control, int32_t& cursor)
{
    const bool result = AvatarWindowPickingAction::OnMousePress(p, screenPos, doubleClick, shift, control, cursor);
    if (m_handled)
        return result;
    cursor = kCursorTexture;
    if (IsPlainSelectDrag()) {
        StartDrag(p, true, cursor);
        m_handleDrag = true;
        m_handled = true;
    }
    return result;
}

void AvatarWindowEditTextureAction::StartDrag(const vec2& p, bool select, int32_t& cursor)
{
    if (m_camera == nullptr)
        return;
    StartDragOn(p, select, cursor);
    // Comes after StartDragOn, which can give the handle a new target and place; the anchor must
    // describe the handle as the drag begins.
    if (auto* target = dynamic_cast<FabricShape2D*>(m_handle.GetTarget()))
        TakeAnchor(*target);
}

void AvatarWindowEditTextureAction::StartDragOn(const vec2& p, bool select, int32_t& cursor)
{
    const vec2 window(p.x, static_cast<float>(m_camera->GetViewportHeight()) - p.y);
    const int32_t count = PickHandle(window);
    // Set before any snapshot, as CollectDragShapes reads it. No hit stores -1, which leads to the
    // branch that places the handle and moves the texture.
    SetAuxIndex(count > 0 ? static_cast<int32_t>(ChooseHandleHit(count)) : -1);
    const int32_t handle = GetAuxIndex();
    if (TextureEdit3D::IsScalePoint(handle)) {
        SnapshotTextures(m_handle.GetTarget());
        cursor = m_handle.CursorForHandle(handle);
        return;
    }
    if (handle == TextureEdit3D::kRing) {
        SnapshotTextures(m_handle.GetTarget());
        // In the window's coordinates (y up), as the drag measures its angle:
        // the press point as the view gives it (y down) would start the turn
        // from a mirrored angle and the ring would jump at the first move.
        m_handle.SetStartMouseAngle(TextureEdit3D::AngleBetween(m_camera->WorldToWindow(m_handle.GetCentre()), window));
        cursor = kCursorRotate;
        return;
    }
    PlaceHandleUnder(p, select);
    // The body moves the texture by how far the mouse moves from here, not
    // by how far the press lay from the handle's centre.
    const vec2 pixel(static_cast<float>(static_cast<int>(window.x)), static_cast<float>(static_cast<int>(window.y)));
    vec3 grabbed;
    // Uses whole pixels, as DragHandle does, so a mouse that has not moved gives the handle's own
    // centre back and a step of zero.
    m_grabOffset = PointOnHandlePlane(pixel, grabbed) ? grabbed - m_handle.GetCentre() : vec3();
}

bool AvatarWindowEditTextureAction::PointOnHandlePlane(const vec2& window, vec3& out) const
{
    const vec3 eye = m_camera->GetPosition();
    const vec3 ray = (m_camera->NormalizedToWorld(m_camera->WindowToNormalized(window.x, window.y)) - eye).Normalized();
    const vec3 normal = Cross(m_handle.GetAxisU(), m_handle.GetAxisV()).Normalized();
    const float along = Dot(ray, normal);
    // A ray in the texture plane meets it nowhere.
    if (std::fabs(along) < 1e-5f)
        return false;
    // Plain ray and plane: from an eye at z = 10 looking along (0, 0, -1) at a plane through the
    // origin, along is -1, the dividend -10 and the distance 10, so the point has z = 0.
    out = eye + ray * (Dot(normal, m_handle.GetCentre() - eye) / along);
    return true;
}

void AvatarWindowEditTextureAction::PlaceHandleUnder(const vec2& p, bool select)
{
    Element* picked = GetPickedElement();
    if (picked == nullptr)
        return;
    vec3 eye;
    vec3 direction;
    MakeRay(p, eye, direction);
    Library& library = Library::Instance();
    ClothController* cloth = library.GetClothController();
    Pattern* owner = dynamic_cast<Pattern*>(picked);
    FabricShape2D* edited = owner;
    // A picked pattern supplies its mesh for face 0. Otherwise the pick is the mesh, and the cloth
    // gives both the owner and the shape to edit, which need not be the same.
    Element* mesh = owner != nullptr ? static_cast<Element*>(owner->GetMatMesh(0)) : picked;
    if (owner == nullptr && cloth != nullptr) {
        owner = cloth->FindPatternOfPickedMesh(picked);
        edited = cloth->FindShapeOfPickedMesh(picked);
    }
    if (cloth == nullptr || library.FindPatternEditor() == nullptr || !select || owner == nullptr ||
        edited == nullptr || mesh == nullptr)
        return;
    SnapshotTextures(edited);
    if (!HasFaceTexture(*edited))
        return;
    TriangleHit hit;
    const uint32_t triangle = edited->IntersectRay(eye, direction, hit);
    // A miss comes back as an unsigned number that is negative once cast, such as 0xFFFFFFFF for
    // -1.
    if (static_cast<int32_t>(triangle) < 0)
        return;
    vec3 u;
    vec3 v;
    if (!edited->GetTextureAxes3D(u, v, static_cast<int32_t>(triangle)))
        return;
    const float facing = Dot(m_camera->GetViewDirection(), Cross(u, v));
    // All the checks lie before this, so a press that finds no usable triangle or axes does not
    // place the handle anew.
    m_handle.Place(mesh->GetPosition(), u, v, facing);
    m_handle.SetTarget(edited);
    m_handle.SetTriangle(static_cast<int32_t>(triangle));
}

bool AvatarWindowEditTextureAction::OnMouseMove(const vec2& p, bool shift, bool control, int32_t& cursor)
{
    const bool result = AvatarWindowPickingAction::OnMouseMove(p, shift, control, cursor);
    if (m_handled || m_camera == nullptr)
        return result;
    cursor = kCursorTexture;
    if (!IsPlainSelectDrag()) {
        const vec2 window(p.x, static_cast<float>(m_camera->GetViewportHeight()) - p.y);
        int32_t count = 0;
        // The pick costs a drawing pass in selection mode, so it is made only when there is a
        // handle to find.
        if (m_handle.GetTarget() != nullptr && Library::Instance().GetClothController() != nullptr)
            count = PickHandle(window);
        m_handled = true;
        if (count <= 0)
            return result;
        const auto name = static_cast<int32_t>(ChooseHandleHit(count));
        if (TextureEdit3D::IsScalePoint(name))
            cursor = m_handle.CursorForHandle(name);
        else if (name == TextureEdit3D::kRing)
            cursor = kCursorRotate;
        // Remembers the part under the mouse between drags; the next press picks again and
        // replaces it.
        SetAuxIndex(name);
        return true;
    }
    m_handled = true;
    if (DragHandle(p)) {
        // The drag keeps the handle on its point of the texture itself.
        if (const auto* target = dynamic_cast<const FabricShape2D*>(m_handle.GetTarget()))
            m_shownPlacement = PlacementOf(*target);
        if (GetAuxIndex() == TextureEdit3D::kRing)
            cursor = kCursorRotate;
        return true;
    }
    return result;
}

bool AvatarWindowEditTextureAction::DragHandle(const vec2& p)
{
    Pattern* pattern = OwningPattern(GetPickedElement());
    ClothController* cloth = Library::Instance().GetClothController();
    if (pattern == nullptr || cloth == nullptr || !HasFaceTexture(*pattern))
        return false;
    // Cut to whole pixels in the same way as at the press, since the grab offset was measured from
    // such a point.
    const vec2 m(static_cast<float>(static_cast<int>(p.x)),
                 static_cast<float>(static_cast<int>(static_cast<float>(m_camera->GetViewportHeight()) - p.y)));
    const vec2 centreOnScreen = m_camera->WorldToWindow(m_handle.GetCentre());
    const int32_t handle = GetAuxIndex();
    std::vector<FabricShape2D*> shapes;
    CollectDragShapes(*pattern, shapes);
    if (TextureEdit3D::IsScalePoint(handle)) {
        m_handle.DragScale(handle, m, m_handle.GetCentre());
        size_t saved = 0;
        for (FabricShape2D* shape : shapes) {
            if (!TakesPart(shape))
                continue;
            if (shape == pattern && saved < m_savedSizes.size()) {
                const vec2 size = shape->GetTextureSize(0);
                // The wanted size is the scale times the size at the press, and only what is still
                // missing is applied: saved 10, scale 1.5 and current 12 give 15 - 12 = 3. Moves
                // therefore do not multiply up.
                const vec2 delta(m_handle.GetScaleX() * m_savedSizes[saved].x - size.x,
                                 m_handle.GetScaleY() * m_savedSizes[saved].y - size.y);
                shape->ScaleTexture(delta, PivotOf(*shape), 0);
            }
            ++saved;
        }
        // The size is the fabric's: every other shape wearing it shows the
        // new size too, whether it comes before or after the pattern.
        for (FabricShape2D* shape : shapes) {
            if (!TakesPart(shape))
                continue;
            if (shape != pattern)
                shape->UpdateTextureCoordinates(0);
            RebuildRenderMeshes(shape);
        }
        return true;
    }
    if (handle == TextureEdit3D::kRing) {
        const float d = TextureEdit3D::AngleBetween(centreOnScreen, m);
        const float viewZ = m_camera->GetViewDirection().z;
        const float start = m_handle.GetStartAngle();
        const float startMouse = m_handle.GetStartMouseAngle();
        // Seen from the other side, the same sweep of the mouse is the opposite turn about the
        // texture, so the sign follows the view's z.
        m_handle.SetAngle(viewZ > 0.0f ? start - (d - startMouse) : start + (d - startMouse));
        size_t saved = 0;
        for (FabricShape2D* shape : shapes) {
            if (!TakesPart(shape))
                continue;
            const float a0 = saved < m_savedAngles.size() ? m_savedAngles[saved] : shape->GetTextureAngle();
            ++saved;
            const float a = shape->GetTextureAngle();
            const bool opposite = (m_handle.GetFacing() > 0.0f) != (viewZ > 0.0f);
            // Both forms aim at the saved angle plus or minus the mouse's sweep, less the current
            // angle. With startMouse 20, d 50, a0 10 and a 25 the turn is 15, reaching 40, or -45
            // when opposite, reaching -20.
            const float turn = opposite ? startMouse + a0 - d - a : d + a0 - startMouse - a;
            shape->RotateTexture(turn, PivotOf(*shape), 0);
            // The texture's axes have turned with it, and the handle needs the new ones for its
            // plane and for later moves.
            if (shape == m_handle.GetTarget()) {
                vec3 u;
                vec3 v;
                if (shape->GetTextureAxes3D(u, v, m_handle.GetTriangle()))
                    m_handle.SetAxes(u, v);
            }
            RebuildRenderMeshes(shape);
        }
        return true;
    }
    vec3 hit;
    if (!PointOnHandlePlane(m, hit))
        return false;
    // Takes off the distance between the grabbed point and the centre, so the handle does not jump
    // to the mouse at the first move.
    hit -= m_grabOffset;
    const vec3 step = hit - m_handle.GetCentre();
    // The step is measured along the handle's axes, which follow the texture, so it is turned by
    // the texture's angle to get a shift in the pattern's own directions: at 90 degrees, (1, 0)
    // becomes (0, 1).
    const vec2 delta = Turned(vec2(Dot(step, m_handle.GetAxisU()), Dot(step, m_handle.GetAxisV())),
                              pattern->GetTextureAngle());
    // Must follow the computation of the step, which needs the old centre. Each move shifts the
    // textures only by what was added since the last, so without this line earlier steps would be
    // applied again.
    m_handle.SetCentre(hit);
    for (FabricShape2D* shape : shapes) {
        if (shape == nullptr || !HasFaceTexture(*shape))
            continue;
        // Each shape can lie at its own angle, so the common shift is turned once more: (0, 1) for
        // a shape at 90 degrees becomes (-1, 0).
        shape->TranslateTexture(Turned(delta, shape->GetWorldAngle()), 0);
        RebuildRenderMeshes(shape);
    }
    return true;
}

bool AvatarWindowEditTextureAction::OnMouseRelease(const vec2& p, const vec2& screenPos, int32_t& cursor)
{
    const bool result = AvatarWindowPickingAction::OnMouseRelease(p, screenPos, cursor);
    if (m_handled)
        return result;
    cursor = kCursorTexture;
    Element* picked = GetPickedElement();
    if (!IsPlainSelectDrag() || picked == nullptr)
        return result;
    Pattern* pattern = OwningPattern(picked);
    // A press and release on the same spot is a click: it changes no texture and must leave no
    // undo entry.
    if (pattern == nullptr || Distance(p, m_pressPos) <= kTextureClickTolerance || !HasFaceTexture(*pattern))
        return true;
    std::vector<FabricShape2D*> shapes;
    CollectDragShapes(*pattern, shapes);
    std::vector<FabricShape2D*> recorded;
    for (FabricShape2D* shape : shapes) {
        // The same test as in SnapshotTextures, because the recorded shapes are handed over beside
        // the lists saved at the press and must match them in number and order.
        if (shape == nullptr || !HasFaceTexture(*shape))
            continue;
        recorded.push_back(shape);
        RebuildRenderMeshes(shape);
    }
    PatternEditor* editor = Library::Instance().FindPatternEditor();
    if (editor != nullptr && !recorded.empty()) {
        // Face 0 for each shape, the only face this tool edits.
        const std::vector<uint32_t> faces(recorded.size(), 0u);
        editor->PushUndo(new UnReTransformTexture(editor, recorded, m_savedOffsets, m_savedSizes, m_savedAngles, faces));
    }
    return true;
}

}  // namespace Tandrel
