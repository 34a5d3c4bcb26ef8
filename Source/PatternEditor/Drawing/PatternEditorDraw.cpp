// The repaint of the pattern window: the whole scene in pattern space, then
// the overlay of the current tool.
#include <GL/glew.h>

#include "Avatar/Avatar.h"
#include "Common/DrawingHelpers.h"
#include "PatternEditor/Editor/PatternEditor.h"

#include "Ingredient/Library/Library.h"
#include "Ingredient/GL/Text.h"
#include "Ingredient/GL/TextBatch2D.h"
#include "Ingredient/ViewControlSettings.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Fabric/FabricShape2D.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Drawing/LineBatch2D.h"
#include "PatternEditor/Model/MakeCirclePoints.h"
#include "PatternEditor/Sewing/OuterLineStitchShape2D.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Editor/TextureEdit.h"

#include <QString>

#include <cmath>
#include <memory>
#include <vector>

namespace Tandrel {

namespace {

constexpr vec3 kShapePreviewColour(0.2f, 0.2f, 0.2f);
constexpr vec3 kInnerShapePreviewColour(0.55f, 0.2f, 0.2f);
constexpr vec3 kDartPreviewColour(0.2f, 0.2f, 0.55f);
constexpr vec3 kCurvePointInsertColour(202.0f / 255.0f, 69.0f / 255.0f, 3.0f / 255.0f);
constexpr vec3 kAddPointInsertColour(94.0f / 255.0f, 17.0f / 255.0f, 189.0f / 255.0f);
constexpr vec3 kGuideColour(149.0f / 255.0f, 97.0f / 255.0f, 177.0f / 255.0f);
constexpr vec3 kSeamLabelColour(10.0f / 255.0f, 22.0f / 255.0f, 190.0f / 255.0f);
constexpr vec3 kDisplacementLabelColour(120.0f / 255.0f, 0.0f, 184.0f / 255.0f);
constexpr vec3 kFreeSewingShapeColour(240.0f / 255.0f, 150.0f / 255.0f, 70.0f / 255.0f);
constexpr vec3 kTransformBoxColour(0.0f, 0.0f, 0.0f);

void SetDashed()
{
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(4, 0xAAAA);
}

// A label in the display unit, two decimals.
QString FormatLength(float millimetres)
{
    return QString::number(static_cast<double>(Library::Instance().ToDisplayUnit(millimetres)), 'f', 2);
}

void DrawLabel(float x, float y, const QString& text)
{
    if (const Text* font = Library::Instance().GetText10())
        font->DrawAt2D(x, y, text.toUtf8().constData());
}

void DrawClosedStrip(const std::vector<vec2>& points, const vec3& colour)
{
    if (points.empty())
        return;
    SetColour(colour);
    glBegin(GL_LINE_STRIP);
    for (const vec2& p : points)
        glVertex2f(p.x, p.y);
    glVertex2f(points.front().x, points.front().y);
    glEnd();
}

// The guide lines are stored as the two ends of each segment.
void DrawGuideLines(const std::vector<vec2>& guides)
{
    glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT | GL_CURRENT_BIT);
    SetDashed();
    SetColour(kGuideColour);
    glBegin(GL_LINES);
    for (size_t i = 0; i + 1 < guides.size(); i += 2) {
        glVertex2f(guides[i].x, guides[i].y);
        glVertex2f(guides[i + 1].x, guides[i + 1].y);
    }
    glEnd();
    glPopAttrib();
}

template <class Stitches>
void DrawStitchesInPass(Stitches& stitches, bool selectedPass, bool showLines)
{
    for (OuterLineStitchShape2D* stitch : stitches) {
        if (stitch != nullptr && (stitch->m_SelectionState != 0) == selectedPass)
            stitch->Draw2D(true, showLines);
    }
}

}  // namespace

int32_t PatternEditor::PatternDisplayModeFor(int32_t mode)
{
    switch (mode) {
    case ModeSegmentSewing:
    case ModeFreeSewing:
    case ModeEditSewing:
        return 2;
    case ModeChangeToCurve:
    case ModeTransformShape:
        return 5;
    case ModeEditTexture:
        return 4;
    default:
        return 0;
    }
}

bool PatternEditor::IsActionDrawnMode(int32_t mode)
{
    return mode >= ModeSetSubLayer && mode <= ModeLassoPinClothVertices;
}

void PatternEditor::Draw(int width, int height)
{
    if (!Library::Instance().IsRenderEnabled())
        return;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    SetupGLState();
    DrawPatternWindow(width, height);
    glPopAttrib();
}

void PatternEditor::DrawPatternWindow(int width, int height)
{
    // The outlines and points of a still scene stay in GL from frame to frame.
    const LineBatch2D::RetainedFrame keptLines;
    glPushAttrib(GL_CURRENT_BIT | GL_POINT_BIT | GL_LINE_BIT | GL_POLYGON_BIT | GL_ENABLE_BIT);

    m_Camera.SetViewport(0, 0, width, height);
    m_Camera.SetOrthoWidth(m_Camera.GetHalfWidth());
    m_Camera.ApplyProjection(false, false, true);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    m_Camera.ApplyViewMatrix(false, false, false);
    glPushMatrix();
    DrawBackdrop();

    const int32_t mode = GetEditMode();
    if (!IsActionDrawnMode(mode)) {
        const int32_t displayMode = PatternDisplayModeFor(mode);
        for (Pattern* pattern : m_Patterns) {
            if (pattern != nullptr)
                pattern->Draw2D(static_cast<int32_t>(m_DisplayFlags), m_Synchronized, displayMode, &m_Camera);
        }
    } else if (m_Action) {
        m_Action->Draw();
    }

    if (m_ShowSeamLines) {
        for (const SeamLinePair* pair : m_SeamLinePairs) {
            if (pair != nullptr)
                pair->Draw2D(0, m_ShowSeamLineLength, false, &m_Camera);
        }
    }
    if ((m_DisplayFlags & kShowPickingPoints) != 0) {
        for (const Pattern* pattern : m_Patterns) {
            if (pattern != nullptr)
                pattern->DrawPickedMeshPoint();
        }
    }
    if (HasTransformBox()) {
        std::vector<Shape2D*> shapes;
        CollectSelectedShapes(shapes);
        m_SelectionBounds.SetFromShapes(shapes);
        m_SelectionBounds.Draw(&m_Camera, kTransformBoxColour, 1.0f);
    }
    DrawTransformPreview();
    DrawTopstitches();
    if (mode == ModeEditPattern || mode == ModeEditSewing || mode == ModeEditTexture || mode == ModeTransformShape ||
        mode == ModeEditGrainLine)
        DrawRubberBand();
    DrawModeOverlay();

    glPopMatrix();

    if (m_ShowLineLength && mode != ModeSetSubLayer) {
        if (m_LineLengthLabels == nullptr)
            m_LineLengthLabels = std::make_unique<TextBatch2D>(TextBatch2D::Retained{});
        m_LineLengthLabels->Begin();
        for (Pattern* pattern : m_Patterns) {
            if (pattern != nullptr)
                pattern->AddLineLengthLabels(*m_LineLengthLabels);
        }
        m_LineLengthLabels->Flush();
    }
    if (m_ShowPatternNames) {
        for (const Pattern* pattern : m_Patterns) {
            if (pattern != nullptr)
                pattern->DrawNameLabel();
        }
    }
    DrawDragDisplacement();

    glPopAttrib();
}

void PatternEditor::DrawBackdrop()
{
    // The paint after a change draws the avatar without a list; the next
    // one compiles the list the later paints call.
    const bool avatarShown = Library::Instance().GetAvatar().IsLoaded();
    const bool avatarBuilt = m_AvatarSilhouetteStale || (m_AvatarSilhouetteList == 0 && avatarShown);
    const bool gridBuilt = m_GridVisible && IsGridListStale() && !IsGridListFailureReported();
    if (!avatarBuilt && !gridBuilt) {
        const BackdropCopy2D::Key key = BackdropCopy2D::CurrentKey(GetBackdropRevision(), avatarShown, m_GridVisible);
        glClear(GL_DEPTH_BUFFER_BIT);
        if (m_Backdrop.Restore(key))
            return;
        glClear(GL_COLOR_BUFFER_BIT);
        DrawBackdropLayers(avatarShown);
        // A paint of part of the window leaves the rest of the last one,
        // which is no backdrop.
        if (glIsEnabled(GL_SCISSOR_TEST) == GL_FALSE)
            m_Backdrop.Store(key);
        return;
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (avatarBuilt)
        BuildAvatarSilhouette();
    DrawBackdropLayers(avatarShown);
}

void PatternEditor::DrawBackdropLayers(bool avatarShown)
{
    if (m_AvatarSilhouetteList != 0 && avatarShown)
        glCallList(m_AvatarSilhouetteList);
    if (m_GridVisible)
        DrawGrid();
}

void PatternEditor::DrawTransformPreview()
{
    const int32_t mode = GetEditMode();
    // The drawing tools and the curve-point tool show the previews' handles.
    const bool withHandles = (mode >= ModeCreatePolygon && mode <= ModeCreateInnerRectangle) ||
                             (mode >= ModeEditCurvePoint && mode <= ModeCreateInnerCircle);
    const int32_t flags = withHandles ? Shape2D::kDrawPoints | Shape2D::kDrawHandles : Shape2D::kDrawPoints;
    const int32_t displayMode = mode == ModeChangeToCurve || mode == ModeTransformShape ? 5 : 0;
    for (Pattern* preview : m_PreviewPatterns) {
        if (preview != nullptr)
            preview->Draw2D(flags, false, displayMode, &m_Camera);
    }
}

void PatternEditor::DrawTopstitches()
{
    // Unselected stitches first, so that the selected ones lie on top; a
    // locked pattern shows only the selected ones of its outline.
    for (bool selectedPass : {false, true}) {
        for (Pattern* pattern : m_Patterns) {
            if (pattern == nullptr)
                continue;
            if (selectedPass || !pattern->IsLocked())
                DrawStitchesInPass(pattern->GetOuterLineStitches(), selectedPass, m_ShowStitchLines);
            for (Shape2D* shape : pattern->GetInternalShapes()) {
                if (shape != nullptr && (selectedPass || !shape->IsLocked()))
                    DrawStitchesInPass(shape->GetOuterLineStitches(), selectedPass, m_ShowStitchLines);
            }
        }
    }
    for (SeamLinePair* pair : m_SeamLinePairs) {
        if (pair != nullptr)
            pair->m_StitchPairs.Draw2D(true, m_ShowStitchLines);
    }
}

void PatternEditor::DrawModeOverlay()
{
    const int32_t mode = GetEditMode();
    if (IsPolylineMode()) {
        DrawPolylineInProgress();
        return;
    }
    glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT | GL_CURRENT_BIT | GL_POINT_BIT);
    switch (mode) {
    case ModeCreateRectangle:
        DrawClosedStrip(m_DrawnPoints, kShapePreviewColour);
        break;
    case ModeCreateInnerRectangle:
    case ModeInsertPrintTexture:
        DrawClosedStrip(m_DrawnPoints, kInnerShapePreviewColour);
        break;
    case ModeCreateDart:
        DrawClosedStrip(m_DrawnPoints, kDartPreviewColour);
        break;
    case ModeCreateCircle:
    case ModeCreateInnerCircle:
        DrawCirclePreview(mode == ModeCreateCircle ? kShapePreviewColour : kInnerShapePreviewColour);
        break;
    case ModeSegmentSewing:
    case ModeFreeSewing:
        DrawPendingSewing();
        break;
    case ModeEditSewing:
        DrawSeamEditOverlay();
        break;
    case ModeEditPattern:
    case ModeEditCurvePoint:
    case ModeTransformShape:
        if (m_PickedShape != nullptr && !m_GuideLines.empty())
            DrawGuideLines(m_GuideLines);
        if (mode == ModeEditCurvePoint && m_PickedShape == nullptr && m_HoveredShape != nullptr) {
            const Line* line = m_HoveredShape->GetPickedLine();
            if (line != nullptr && !line->m_ControlPointMode)
                m_HoveredShape->DrawPickMarker(kCurvePointInsertColour);
        }
        break;
    case ModeAddPoint: {
        Shape2D* target = nullptr;
        if (m_PickedShape != nullptr && m_PickedShape->GetPickedLine() != nullptr)
            target = m_PickedShape;
        else if (m_HoveredShape != nullptr && m_HoveredShape->GetPickedLine() != nullptr)
            target = m_HoveredShape;
        if (target != nullptr)
            target->DrawPickMarker(kAddPointInsertColour);
        break;
    }
    case ModePaste:
        if (!m_GuideLines.empty())
            DrawGuideLines(m_GuideLines);
        DrawClipboardPreview();
        break;
    case ModeEditTexture:
    case ModeEditGrainLine:
        DrawTextureToolBoxes(mode == ModeEditTexture);
        break;
    default:
        break;
    }
    glPopAttrib();
}

void PatternEditor::DrawTextureToolBoxes(bool texture)
{
    TextureEdit& box = texture ? m_TextureEdit : m_GrainLineEdit;
    TextureEdit& pivot = texture ? m_TexturePivot : m_GrainLinePivot;
    Shape2D* owner = FindPickedShapeOwner();
    const bool shown = texture ? FabricShape2D::HasTexturedFront(owner) : dynamic_cast<Pattern*>(owner) != nullptr;
    // A box the press has not bound yet has no outline and no editor to
    // place it in window pixels.
    if (!shown || box.GetPoints().empty()) {
        if (!texture)
            box.SetVisible(false);
        return;
    }
    box.SetVisible(true);
    box.DrawBox(false);
    if (!pivot.GetPoints().empty())
        pivot.DrawBox(true);
}

void PatternEditor::DrawCirclePreview(const vec3& colour)
{
    if (m_DrawnPoints.empty())
        return;
    std::vector<vec2> points;
    std::vector<int32_t> kinds;
    MakeCirclePoints(m_PressPos, (m_MousePos - m_PressPos).Length(), points, kinds);
    Shape2D circle;
    if (!circle.InitFromPoints(points, kinds, nullptr, true, false))
        return;
    glLineWidth(1.0f);
    circle.Draw(8, 0, colour);
}

void PatternEditor::DrawPendingSewing()
{
    if (m_PendingSeamLinePairs.empty())
        return;
    if (GetEditMode() == ModeFreeSewing) {
        // The shape the side being placed runs on is highlighted.
        const SeamLinePair* last = m_PendingSeamLinePairs.back();
        const SeamLine& side = m_SewingStep == 0 ? last->m_SideA : last->m_SideB;
        if (Shape2D* shape = side.m_pShape) {
            glPushMatrix();
            if (shape->GetType() != kElementTypePattern) {
                if (const Pattern* owner = FindOwningPattern(shape)) {
                    const mat4 world = owner->GetWorldMatrix();
                    glMultMatrixf(world.Data());
                }
            }
            shape->Draw(8, 0, kFreeSewingShapeColour);
            glPopMatrix();
        }
    }
    const bool manyToOne = (Library::Instance().GetCurrentModifierKeys() & ViewControlSettings::kShiftMask) != 0;
    for (const SeamLinePair* pair : m_PendingSeamLinePairs) {
        if (pair != nullptr)
            pair->Draw2D(manyToOne ? 2 : 1, true, true, &m_Camera);
    }
    float first = 0.0f;
    float second = 0.0f;
    for (const SeamLinePair* pair : m_PendingSeamLinePairs) {
        if (pair == nullptr)
            continue;
        if (pair->m_SideA.IsValid(false))
            first += pair->m_SideA.GetLength(false);
        if (pair->m_SideB.IsValid(false))
            second += pair->m_SideB.GetLength(false);
    }
    DrawSeamLengthLabel(first, second);
}

void PatternEditor::DrawSeamLengthLabel(float first, float second)
{
    glPushAttrib(GL_CURRENT_BIT);
    SetColour(kSeamLabelColour);
    DrawLabel(m_MousePos.x + m_Camera.PixelsToWorldLength(20), m_MousePos.y - m_Camera.PixelsToWorldLength(45),
              QStringLiteral("%1 / %2").arg(FormatLength(first), FormatLength(second)));
    glPopAttrib();
}

void PatternEditor::DrawSeamEditOverlay()
{
    m_DrawnSeamLine.Draw(1, true, true, &m_Camera);
    if (!m_DrawnSeamLine.IsValid(false))
        return;
    float first = 0.0f;
    float second = 0.0f;
    for (const SeamLinePair* pair : m_SeamLinePairs) {
        if (pair == nullptr || !pair->IsSelected())
            continue;
        if (pair->m_SideA.m_SelectionState != 0) {
            first = m_DrawnSeamLine.GetLength(false);
            second = pair->m_SideB.GetLength(false);
        } else {
            first = pair->m_SideA.GetLength(false);
            second = m_DrawnSeamLine.GetLength(false);
        }
    }
    DrawSeamLengthLabel(first, second);
}

void PatternEditor::DrawClipboardPreview()
{
    const bool patterns = !m_ClipboardPatterns.empty();
    if (!patterns && m_ClipboardShapes.empty()) {
        if (!m_ClipboardPrintTextures.empty()) {
            glPushMatrix();
            glTranslatef(m_PastePosition.x, m_PastePosition.y, 0.0f);
            m_ClipboardPrintTextures.DrawHighlightingSelectedFabric(1);
            glPopMatrix();
        }
        return;
    }
    glPushMatrix();
    if (m_MirrorPaste) {
        const vec2 centre = GetClipboardCentre();
        glTranslatef(centre.x + m_PastePosition.x, centre.y + m_PastePosition.y, 0.0f);
        glScalef(-1.0f, 1.0f, 1.0f);
        glTranslatef(-centre.x, -centre.y, 0.0f);
    } else {
        glTranslatef(m_PastePosition.x, m_PastePosition.y, 0.0f);
    }
    if (patterns) {
        for (Pattern* pattern : m_ClipboardPatterns) {
            if (pattern != nullptr)
                pattern->Draw2D(0x04, false, 1, &m_Camera);
        }
    } else {
        m_ClipboardShapes.DrawAll(1, 4);
    }
    glPopMatrix();
}

void PatternEditor::DrawDragDisplacement()
{
    if (!CanDragPickedShape() || m_PickedPreviewIndex < 0 ||
        m_PickedPreviewIndex >= static_cast<int32_t>(m_PreviewShapes.size()))
        return;
    Shape2D* clone = m_PreviewShapes[static_cast<size_t>(m_PickedPreviewIndex)];
    if (clone == nullptr)
        return;
    {
        TextBatch2D labels;
        for (Pattern* preview : m_PreviewPatterns) {
            if (preview != nullptr)
                preview->AddLineLengthLabels(labels);
        }
    }
    m_PickedShape->MarkSelectedPoints();
    clone->MarkSelectedPoints();

    glPushAttrib(GL_LINE_BIT | GL_ENABLE_BIT | GL_CURRENT_BIT);
    SetDashed();
    SetColour(kGuideColour);
    mat3 pickedWorld;
    m_PickedShape->GetWorldMatrix(pickedWorld);
    mat3 cloneWorld;
    clone->GetWorldMatrix(cloneWorld);
    const PointList& points = m_PickedShape->GetPoints();
    const PointList& clonePoints = clone->GetPoints();
    for (size_t i = 0; i < points.size() && i < clonePoints.size(); ++i) {
        if (points[i] == nullptr || clonePoints[i] == nullptr || points[i]->m_Index != 1)
            continue;
        const vec2 from = pickedWorld.TransformPoint2D(points[i]->m_Position);
        const vec2 to = cloneWorld.TransformPoint2D(clonePoints[i]->m_Position);
        glBegin(GL_LINES);
        glVertex2f(from.x, from.y);
        glVertex2f(to.x, to.y);
        glEnd();
        // The label colour stays current for the lines that follow.
        SetColour(kDisplacementLabelColour);
        const vec2 middle = (from + to) * 0.5f;
        DrawLabel(middle.x, middle.y, FormatLength((to - from).Length()));
    }
    glPopAttrib();
}

}  // namespace Tandrel
