/*
 * Finds the element under a window point by drawing the requested kinds in OpenGL selection mode
 * and choosing among the names that come back. PickElement runs the chain: Pick renders and
 * enlarges the shared selection buffer if needed, ChooseHit takes a name from it, and the registry
 * or the tool's handles turn the name into an element. The class also holds the state a drag
 * relies on: the picked id, the picked point and the anchor. Callers set the id first, then call
 * UpdatePickedPoint and last AnchorPick, since each step reads what the one before has stored.
 */
#include "WindowTools/AvatarWindowPickingBase.h"

#include "Avatar/Arrangement.h"
#include "Avatar/Avatar.h"
#include "Avatar/Pan.h"
#include "Cloth/ClothController.h"
#include "Common/TRAssert.h"
#include "Ingredient/Camera.h"
#include "Ingredient/ElementRegistry.h"
#include "Ingredient/Library/InteractionMode.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Light.h"
#include "Ingredient/MatMesh.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/Transformer3D.h"
#include "Ingredient/WindController.h"
#include "Ingredient/ElementSelectionState.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Model/Pin.h"
#include "PatternEditor/Fabric/PrintTexture.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <limits>

namespace Tandrel {

namespace {

// Size of the stand-in marker a joint is picked by.
constexpr float kJointPickRadius = 15.0f;

// A joint marker as an octahedron in immediate mode: replaying the marker's
// display list in selection mode is not safe on every driver.
void DrawJointForPick(const Transformer3D& joint)
{
    const vec3 c = joint.GetWorldMatrix().GetTranslation();
    const float r = kJointPickRadius;
    const vec3 corners[6] = {c + vec3(r, 0, 0), c - vec3(r, 0, 0), c + vec3(0, r, 0),
                             c - vec3(0, r, 0), c + vec3(0, 0, r), c - vec3(0, 0, r)};
    // Corners 0 to 3 are the ends of the x and y axes and 4 and 5 the two tips on z; each face
    // joins one corner from each axis.
    static constexpr int kFaces[8][3] = {{0, 2, 4}, {2, 1, 4}, {1, 3, 4}, {3, 0, 4},
                                         {2, 0, 5}, {1, 2, 5}, {3, 1, 5}, {0, 3, 5}};
    // The name has to be loaded before glBegin, as OpenGL does not allow it between glBegin and
    // glEnd.
    glLoadName(joint.GetId());
    glBegin(GL_TRIANGLES);
    for (const auto& face : kFaces) {
        for (const int k : face)
            glVertex3f(corners[k].x, corners[k].y, corners[k].z);
    }
    glEnd();
}

bool IsClothShown(const ClothController* cloth)
{
    return cloth != nullptr && cloth->GetRenderTransformer() != nullptr && cloth->GetRenderTransformer()->IsVisible();
}

bool IsAvatarShown()
{
    const Transformer3D* node = Library::Instance().GetAvatar().GetRoot();
    return node != nullptr && node->IsVisible();
}

// On a null pattern or an index out of range, out is left as it was.
bool PatternVertexPosition(const Pattern* pattern, int32_t vertex, vec3& out)
{
    if (pattern == nullptr || vertex < 0 || static_cast<size_t>(vertex) >= pattern->GetPositions3D().size())
        return false;
    out = pattern->GetPositions3D()[static_cast<size_t>(vertex)];
    return true;
}

// Where a pin pick grabbed the cloth: a pin pressed in a group is picked
// as the group's first pin, while the vertex grabbed, whose move a drag
// keeps under the pointer and records, is the cloth's picked vertex. A
// picked vertex no pin of the group holds leaves the pin's own vertex.
bool PinGrabPosition(const ClothController& cloth, const Pin& pin, vec3& out)
{
    // The pin found at the picked vertex counts only if it has the same m_PinId, that is, belongs
    // to the same group as the picked pin.
    const ClothController::VertexRef picked = cloth.GetPickedVertex();
    const Pin* grabbed = picked.first >= 0 && picked.second >= 0 ? cloth.FindPin(picked, false) : nullptr;
    if (grabbed != nullptr && grabbed->m_PinId == pin.m_PinId && cloth.GetClothVertexPosition(picked, out))
        return true;
    return PatternVertexPosition(pin.OwnerPattern(), pin.m_VertexIndex, out);
}

// Whether the cloth's picked triangle lies on the element.
bool IsHitPattern(const ClothController& cloth, const Element* element)
{
    const int32_t index = cloth.GetPickedTriangle().first;
    const PatternList& patterns = cloth.GetPatterns();
    return index >= 0 && static_cast<size_t>(index) < patterns.size() &&
           patterns[static_cast<size_t>(index)] == element;
}

}  // namespace

// A hidden node hides its whole subtree from the pick. A node that is not a Transformer3D draws
// nothing itself, but its children are still visited.
void AvatarWindowPickingBase::DrawGeometryOf(Transformer* node)
{
    auto* node3D = dynamic_cast<Transformer3D*>(node);
    if (node == nullptr || (node3D != nullptr && !node3D->IsVisible()))
        return;
    for (Transformer* child : node->GetChildren())
        DrawGeometryOf(child);
    if (node3D == nullptr)
        return;
    // The world matrix already contains the parents' transforms. The children are therefore drawn
    // before this push, as nesting them inside it would apply this node's matrix twice.
    glPushMatrix();
    glMultMatrixf(node3D->GetWorldMatrix().Data());
    for (SceneObject* object : node3D->GetAttachedObjects()) {
        if (object != nullptr)
            object->DrawGeometry(0);
    }
    glPopMatrix();
}

AvatarWindowPickingBase::AvatarWindowPickingBase(Transformer3D* sceneRoot)
    : m_selectionBuffer(kSelectionBufferWords, 0u), m_sceneRoot(sceneRoot)
{
}

void AvatarWindowPickingBase::ClearPick()
{
    m_pickedPoint = vec3(0.0f, 0.0f, 0.0f);
    m_pickedElementId = 0;
    m_auxIndex = -1;
    if (ClothController* cloth = Library::Instance().GetClothController())
        cloth->ClearSelection();
}

// Returns the number of hit records, -1 without a camera, or a negative count if even the largest
// buffer overflowed.
int32_t AvatarWindowPickingBase::Pick(int32_t x, int32_t y, int32_t flags, const Camera* camera)
{
    if (camera == nullptr)
        return -1;
    // Dense scenes overflow the selection buffer; a larger one is tried
    // before the pick gives up, so such a click still finds its element.
    m_selectionBuffer.assign(kSelectionBufferWords, 0u);
    for (;;) {
        const int32_t count = RenderPick(x, y, flags, *camera);
        // The limit is tested before growing, so the last try may exceed it: a start of 1000 words
        // and a limit of 5000 would give tries with 1000, 4000 and 16000.
        if (count >= 0 || m_selectionBuffer.size() >= kMaxSelectionBufferWords)
            return count;
        m_selectionBuffer.assign(m_selectionBuffer.size() * 4, 0u);
    }
}

// Draws all requested kinds in one selection pass, so that their depths can be compared with each
// other. The matrix pushes and pops must stay paired, or the next normal paint would use the pick
// matrices.
int32_t AvatarWindowPickingBase::RenderPick(int32_t x, int32_t y, int32_t flags, const Camera& camera)
{
    Library& library = Library::Instance();
    ClothController* cloth = library.GetClothController();
    // Set again on each try, because growing the vector can move its storage, and before selection
    // mode is entered, as OpenGL requires.
    glSelectBuffer(static_cast<GLsizei>(m_selectionBuffer.size()), m_selectionBuffer.data());
    glRenderMode(GL_SELECT);
    glInitNames();
    glPushName(0);
    GLint viewport[4] = {camera.GetViewportX(), camera.GetViewportY(), camera.GetViewportWidth(),
                               camera.GetViewportHeight()};
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // x and y are window coordinates with y growing upward; PickElement has already flipped them.
    gluPickMatrix(x, y, kPickRegionPixels, kPickRegionPixels, viewport);
    auto& mutableCamera = const_cast<Camera&>(camera);
    mutableCamera.ApplyProjection(false, false, false);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    mutableCamera.ApplyViewMatrix(false, false, false);

    if ((flags & kPickCloth) != 0 && IsClothShown(cloth))
        DrawGeometryOf(cloth->GetRenderTransformer());
    if ((flags & kPickSkin) != 0 && IsAvatarShown()) {
        if (MatShape* skin = library.GetAvatar().FindSkinMatShape())
            skin->DrawGeometry(0);
    }
    if ((flags & kPickBoards) != 0) {
        for (Pan* pan : library.GetPans()) {
            if (pan != nullptr)
                pan->Draw();
        }
    }
    if ((flags & kPickArrangements) != 0) {
        for (Arrangement* point : library.GetArrangements()) {
            if (point != nullptr)
                point->Draw(library.GetArrangementPointRadius());
        }
    }
    if ((flags & kPickWindAndLights) != 0) {
        if (WindController* wind = library.GetWindController())
            wind->DrawGeometry(0);
        if (m_sceneRoot != nullptr) {
            for (Transformer* child : m_sceneRoot->GetChildren()) {
                if (child != nullptr && child->GetType() == kElementTypeLight)
                    child->DrawGeometry(0);
            }
        }
    }
    // The handles come from the tool through a virtual call, which also gets the pick position.
    if ((flags & kPickGizmo) != 0)
        DrawHandlesForPick(kPickGizmo, x, y);
    if ((flags & kPickTextureHandle) != 0)
        DrawHandlesForPick(kPickTextureHandle, x, y);
    if ((flags & kPickPins) != 0 && IsClothShown(cloth))
        cloth->DrawPins(true);
    if ((flags & kPickJoints) != 0 && IsAvatarShown()) {
        for (const uint32_t id : library.GetAvatar().GetRootJointIds()) {
            const auto* joint = dynamic_cast<const Transformer3D*>(ElementRegistry::Lookup(id));
            if (trAssert(joint != nullptr, __FILE__, __LINE__))
                DrawJointForPick(*joint);
        }
    }
    if ((flags & kPickSceneProps) != 0) {
        // Walks the entries by position until an id of 0 marks the end: with the ids 5, 9, 0 it
        // draws 5 and 9. A missing entry is skipped and does not end the walk.
        for (int32_t i = 0, id = library.GetLoadedEntryId(0); id != 0; id = library.GetLoadedEntryId(++i)) {
            if (LoadedSceneProp* entry = library.GetLoadedEntry(id))
                DrawGeometryOf(entry->GetRoot());
        }
    }

    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glFlush();
    const GLint count = glRenderMode(GL_RENDER);
    glPopName();
    return count;
}

// The 64-bit result leaves room for -1 as "no hit" beside all 32-bit names.
int64_t AvatarWindowPickingBase::ChooseHit(int32_t count, std::span<const uint32_t> buffer)
{
    if (count <= 0)
        return -1;
    struct Hit {
        uint32_t minDepth;
        uint32_t name;
    };
    // Records are read with every length checked against the buffer: a
    // record without a name, or one cut off at the end, is no hit.
    std::vector<Hit> hits;
    hits.reserve(static_cast<size_t>(count));
    size_t at = 0;
    for (int32_t i = 0; i < count && at + 3 <= buffer.size(); ++i) {
        const size_t names = buffer[at];
        // The loop condition guarantees three words from here on, so the subtraction cannot wrap;
        // a name count reaching past the buffer ends the reading.
        if (names > buffer.size() - at - 3)
            break;
        // Of several names the last one is kept, the innermost on the name stack.
        if (names > 0)
            hits.push_back({buffer[at + 1], buffer[at + 2 + names]});
        at += 3 + names;
    }
    if (hits.empty())
        return -1;
    const auto isHandle = [](uint32_t name) { return name >= kFirstHandleName && name <= kLastHandleName; };
    Library& library = Library::Instance();
    const Hit* best = nullptr;
    uint32_t bestDepth = std::numeric_limits<uint32_t>::max();
    // In X-ray view a node with a marker wins over nearer things: a joint at depth 900 is chosen
    // although the skin lies at 100. A handle among the hits cancels this and leaves the choice to
    // the depth test below.
    if (library.GetAvatar().IsXRay()) {
        bool handleMet = false;
        for (const Hit& hit : hits) {
            if (isHandle(hit.name)) {
                handleMet = true;
                break;
            }
            const auto* node = dynamic_cast<const Transformer3D*>(ElementRegistry::Lookup(hit.name));
            if (node != nullptr && node->GetShowMarker() && hit.minDepth < bestDepth) {
                best = &hit;
                bestDepth = hit.minDepth;
            }
        }
        if (!handleMet && best != nullptr)
            return best->name;
    }
    const bool textureMode = library.GetToolKind3D() == kInteractionEditTexture;
    for (const Hit& hit : hits) {
        // While textures are edited, the first print texture mesh in record order wins whatever
        // its depth, so the cloth around it cannot take the click.
        if (textureMode && IsPrintTextureMeshId(hit.name))
            return hit.name;
        if (hit.minDepth < bestDepth) {
            best = &hit;
            bestDepth = hit.minDepth;
        }
    }
    // No best hit exists when all depths equal the largest value, since the comparison is strict;
    // the first record is then taken.
    return best != nullptr ? best->name : hits.front().name;
}

Element* AvatarWindowPickingBase::PickElement(const vec2& mouse, int32_t flags, const Camera* camera)
{
    if (camera == nullptr)
        return nullptr;
    const auto x = static_cast<int32_t>(mouse.x);
    // Flips y for OpenGL: in a viewport 600 high, a mouse y of 100 becomes 500.
    const auto y = static_cast<int32_t>(static_cast<float>(camera->GetViewportHeight()) - mouse.y);
    const int32_t count = Pick(x, y, flags, camera);
    if (count <= 0)
        return nullptr;
    const int64_t name = ChooseHit(count, m_selectionBuffer);
    if (name < 0)
        return nullptr;
    // Registered elements come first; a name unknown to the registry is offered to the tool as one
    // of its handles.
    if (Element* element = ElementRegistry::Lookup(static_cast<uint32_t>(name)))
        return element;
    return TakeHandleName(static_cast<uint32_t>(name), x, y);
}

// If the stored id finds no element, the first selected one stands in. Setting the id to 0 is
// therefore not enough to have nothing picked while a selection remains.
Element* AvatarWindowPickingBase::GetPickedElement() const
{
    if (Element* element = ElementRegistry::Lookup(m_pickedElementId))
        return element;
    std::vector<ElementSelectionState> states;
    Library::Instance().CollectSelectionStates(states);
    return states.empty() ? nullptr : states.front().handle.Get();
}

void AvatarWindowPickingBase::UpdatePickedPoint(Element* element)
{
    // Zero is the result whenever no better point is found below, and in the texture editing mode.
    m_pickedPoint = vec3(0.0f, 0.0f, 0.0f);
    Library& library = Library::Instance();
    if (library.GetToolKind3D() == kInteractionEditTexture)
        return;
    if (element == nullptr)
        element = GetPickedElement();
    if (const ClothController* cloth = library.GetClothController()) {
        // A hit left on another piece (the piece was picked in the 2D window,
        // or a click unselected the piece it hit) is not this piece's point.
        if (dynamic_cast<Pattern*>(element) != nullptr && cloth->HasHitTriangle() && IsHitPattern(*cloth, element)) {
            vec3 hit;
            trAssert(cloth->GetHitPoint(hit), __FILE__, __LINE__);
            SetPickedPoint(hit);
            return;
        }
        if (const auto* pin = dynamic_cast<const Pin*>(element)) {
            vec3 position;
            if (PinGrabPosition(*cloth, *pin, position))
                SetPickedPoint(position);
            // A pin never falls through to the mean below, even if its position could not be read.
            return;
        }
    }
    if (element == nullptr)
        return;
    std::vector<Element*> parts;
    element->CollectSelectedForRemoval(parts);
    vec3 sum(0.0f, 0.0f, 0.0f);
    size_t n = 0;
    for (const Element* part : parts) {
        if (part != nullptr) {
            sum += part->GetPosition();
            ++n;
        }
    }
    // Several selected parts share their mean: positions at x 0 and x 10 give 5. The null parts
    // were left out of the count.
    if (n > 0)
        SetPickedPoint(sum / static_cast<float>(n));
}

// Freezes where the drag begins, both as a free point and, with cloth present, as a vertex with
// its position. The move test and the undo offset on release are measured from these values.
void AvatarWindowPickingBase::AnchorPick()
{
    m_dragStartPoint = m_pickedPoint;
    Element* element = GetPickedElement();
    const ClothController* cloth = Library::Instance().GetClothController();
    if (cloth == nullptr) {
        m_anchorVertexPosition = vec3(0.0f, 0.0f, 0.0f);
        return;
    }
    const ClothController::VertexRef picked = cloth->GetPickedVertex();
    m_anchorPatternIndex = picked.first;
    m_anchorVertexIndex = picked.second;
    m_anchorVertexPosition = vec3(0.0f, 0.0f, 0.0f);
    // The vertex position is filled in only for a piece or a pin and stays zero for other
    // elements.
    if (dynamic_cast<Pattern*>(element) != nullptr && picked.first >= 0 && picked.second >= 0) {
        cloth->GetClothVertexPosition(picked, m_anchorVertexPosition);
    } else if (const auto* pin = dynamic_cast<const Pin*>(element)) {
        if (trAssert(pin->OwnerPattern() != nullptr, __FILE__, __LINE__))
            PinGrabPosition(*cloth, *pin, m_anchorVertexPosition);
    }
}

bool AvatarWindowPickingBase::IsPrintTextureMeshId(uint32_t name)
{
    const ClothController* cloth = Library::Instance().GetClothController();
    // Name 0 is the entry pushed before anything is drawn, so it stands for no mesh.
    if (cloth == nullptr || name == 0)
        return false;
    for (Pattern* pattern : cloth->GetPatterns()) {
        if (pattern == nullptr)
            continue;
        for (PrintTexture* texture : pattern->GetPrintTextures()) {
            const MatMesh* mesh = texture != nullptr ? texture->GetMatMesh(0) : nullptr;
            if (mesh != nullptr && mesh->GetId() == name)
                return true;
        }
    }
    return false;
}

}  // namespace Tandrel
