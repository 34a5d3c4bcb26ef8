#include <GL/glew.h>

#include "PatternEditor/Editor/PatternEditor.h"

#include "Common/CurrentGLContext.h"
#include "Ingredient/Cloth/GarmentCloth.h"
#include "Common/PathUtility.h"
#include "GuiBase/MainFrameBase.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/GL/TextBatch2D.h"
#include "Ingredient/GL/TranslucentBlend.h"
#include "Ingredient/Texture.h"
#include "PatternEditor/Model/DummyShape2D.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Sewing/OuterLineStitchShape2D.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Sewing/SeamLineStitchShape2DPair.h"
#include "PatternEditor/Undo/UnReChangeInnerShapeAndSeamList.h"
#include "PatternEditor/Undo/UnReChangePatternAndSeamListAndFabric.h"

#include <QString>

namespace Tandrel {

namespace {

const char* const kBasicStitchPicture = "Model/Cloth/StitchPreset/Basic.png";

// The records still applied counted what they added, which the model lists
// without owning: the editor takes those references over and releases them
// with the retired elements once every record is gone, since a later
// record's teardown may still reach into the pieces.
void RetainAppliedAdditions(PatternEditor& editor)
{
    for (UnReFunction* record : editor.GetUndoStack()) {
        if (auto* addition = dynamic_cast<UnReChangePatternAndSeamListAndFabric*>(record))
            addition->HandAdditionsTo(editor);
        else if (auto* inner = dynamic_cast<UnReChangeInnerShapeAndSeamList*>(record))
            inner->HandAdditionsTo(editor);
    }
}

}  // namespace

void PatternEditor::InitializeEditor()
{
    InitializeSurface();
    m_View = nullptr;
    Initialize(kElementTypePatternEditor, QStringLiteral("2D Pattern Design"));

    m_ShowSeamLines = true;
    m_ShowLineLength = m_ShowSeamLineLength = m_ShowStitchLines = false;
    m_DisplayFlags = kDefaultDisplayFlags;
    m_AvatarSilhouetteList = 0;

    m_ClipboardPatterns.SetOwnsElements(true);
    m_ClipboardShapes.SetOwnsElements(true);
    m_ClipboardSeamLinePairs.SetOwnsElements(true);
    m_ClipboardPrintTextures.SetOwnsElements(true);
    m_PreviewPatterns.SetOwnsElements(true);
    m_PendingSeamLinePairs.SetOwnsElements(true);
    m_SegmentSets.SetOwnsElements(true);
    m_PastePosition = vec2(0.0f, 0.0f);
    m_ShowBaseLines = true;
    m_ShowPatternNames = false;

    m_SnappingActive = true;
    m_SnapVoxels.Clear();
    m_SnapTargetEdges.clear();
    m_SnapMovingEdges.clear();
    m_SnapTargetShape = nullptr;

    m_TempOutlineStitch = std::make_unique<OuterLineStitchShape2D>();
    m_TempSeamStitchPair = std::make_unique<SeamLineStitchShape2DPair>();

    Library& library = Library::Instance();
    const float mm = 1.0f;
    m_StitchProperty.SetPresetName(QStringLiteral("Basic(default)"));
    m_StitchProperty.m_TypeName = QStringLiteral("Basic");
    m_StitchProperty.SetFace(1);
    m_StitchProperty.Rebuild();
    // The offset preset first: it sets an offset of its own, which the
    // exact value then replaces.
    m_StitchProperty.SetStitchOffsetIndex(3);
    m_StitchProperty.SetOffset(library.ToDisplayUnit(3.17f * mm));
    m_StitchProperty.SetSpiIndex(11);
    m_StitchProperty.SetStitchLength(library.ToDisplayUnit(2.31f * mm));
    m_StitchProperty.SetCottonCountYarnIndex(56);
    m_StitchProperty.SetCottonCountPlyIndex(3);
    m_StitchProperty.SetTexIndex(18);
    m_StitchProperty.SetThreadThickness(library.ToDisplayUnit(0.2f * mm));
    // The stitch picture is a GL texture: it is loaded at the first paint
    // (EnsureGLResources), never at construction.

    static_cast<StitchProperty&>(*m_TempOutlineStitch) = m_StitchProperty;
    static_cast<StitchProperty&>(*m_TempSeamStitchPair) = m_SeamStitchProperty;
    library.AddStitchPreset(m_StitchProperty);

    m_Action.reset();
    m_SyncUndoPosition = m_SavedUndoPosition = -1;
    // The editor starts in the editing mode, so that ClearAll's switch to
    // it keeps the display switches set above.
    m_mode = ModeEditPattern;
    // The document's half of ClearAll (cloth, purge, default fabric) is the
    // Library's own start-up at construction; running it here would throw
    // away what the document already holds.
    ClearEditorState();
}

void PatternEditor::LoadBasicStitchTexture()
{
    // Without the picture both properties keep no face texture, silently.
    Texture* texture = Library::Instance().LoadTexture(GetApplicationDirPath() + QLatin1String(kBasicStitchPicture),
                                                       QString());
    if (texture == nullptr)
        return;
    m_StitchProperty.SetFrontTexture(texture);
    m_SeamStitchProperty.SetFrontTexture(texture);
    m_BasicTextureLoaded = true;
}

PatternEditor::~PatternEditor()
{
    ReleaseGridList();
    m_PreviewShapes.Clear(false);
    RetainAppliedAdditions(*this);
    DeleteAllUndoRecords();
    ReleaseRetiredElements();
    ReleaseAvatarSilhouette();
    m_Backdrop.Release();
    m_PreviewPatterns.Clear(true);
    m_ClipboardPatterns.Clear(true);
    m_ClipboardShapes.Clear(true);
    m_ClipboardSeamLinePairs.Clear(true);
    m_ClipboardSubLayers.clear();
    // The list does not own its sets; nothing else refers to them.
    m_SegmentSets.Clear(true);
    m_TempOutlineStitch.reset();
    m_TempSeamStitchPair.reset();
    m_Action.reset();
}

void PatternEditor::ReleaseRetiredElements()
{
    Library& library = Library::Instance();
    for (Pattern* pattern : m_RetiredPatterns)
        library.ReleasePattern(pattern);
    m_RetiredPatterns.Clear(false);
    for (SeamLinePair* pair : m_RetiredSeamLinePairs)
        library.ReleaseSeamLinePair(pair);
    m_RetiredSeamLinePairs.Clear(false);
    for (Fabric* fabric : m_RetiredFabrics)
        library.ReleaseFabric(fabric);
    m_RetiredFabrics.clear();
}

void PatternEditor::RetainUntilCleared(const std::vector<Pattern*>& patterns,
                                      const std::vector<SeamLinePair*>& seamLinePairs,
                                      const std::vector<Fabric*>& fabrics)
{
    for (Pattern* pattern : patterns) {
        if (pattern != nullptr)
            m_RetiredPatterns.push_back(pattern);
    }
    for (SeamLinePair* pair : seamLinePairs) {
        if (pair != nullptr)
            m_RetiredSeamLinePairs.push_back(pair);
    }
    for (Fabric* fabric : fabrics) {
        if (fabric != nullptr)
            m_RetiredFabrics.push_back(fabric);
    }
}

void PatternEditor::ClearAll()
{
    ClearEditorState();
    Library& library = Library::Instance();
    library.RemoveController(library.GetGarmentCloth());
    library.ClearFabricList();
    library.DeleteUnreferencedElements();
    library.ReleaseDefaultFabric();
    library.CreateDefaultFabric();
}

void PatternEditor::ClearEditorState()
{
    RetainAppliedAdditions(*this);
    RemoveNonAvatarRecords(m_SyncUndoPosition, m_SavedUndoPosition);
    ReleaseRetiredElements();
    GetChildren().clear();

    m_Patterns.Clear(false);
    m_SeamLinePairs.Clear(false);
    m_ClipboardPrintTextures.Clear(true);
    m_subLayers.clear();
    // The list does not own its sets; nothing else refers to them.
    m_SegmentSets.Clear(true);
    m_BaseLines.Clear(false);
    m_ClipboardPatterns.Clear(true);
    // The sync option is the designer's choice and outlives the garment:
    // what is drawn in an emptied editor reaches the 3D window as before.
    m_SeamCounter = 0;
    m_ClipboardShapes.Clear(true);
    m_ClipboardSeamLinePairs.Clear(true);
    m_ClipboardSubLayers.clear();

    StartOverOperation();
    SetEditMode(ModeEditPattern);
}

void PatternEditor::ClearAllAndRefresh()
{
    ClearAll();
    if (MainFrameBase* frame = GetMainFrame()) {
        frame->RebuildFabricList();
        // The rows of the pieces that went would name deleted elements.
        frame->RebuildSceneTree(static_cast<Element*>(nullptr));
    }
}

void PatternEditor::ResetStitchPreviews()
{
    m_TempOutlineStitch = std::make_unique<OuterLineStitchShape2D>();
    m_TempSeamStitchPair = std::make_unique<SeamLineStitchShape2DPair>();
    static_cast<StitchProperty&>(*m_TempOutlineStitch) = m_StitchProperty;
    static_cast<StitchProperty&>(*m_TempSeamStitchPair) = m_SeamStitchProperty;
}

void PatternEditor::StartOverOperation()
{
    Editor2D::StartOverOperation();
    m_SewingStep = 0;
    m_SeamDragStart = 0.0f;
    m_PendingSeamLinePairs.Clear(true);
    m_PreviewShapes.Clear(false);
    m_PreviewPatterns.Clear(true);
    m_DrawnSeamLine = SeamLine();
    ResetStitchPreviews();
    for (Pattern* pattern : m_Patterns) {
        if (pattern == nullptr)
            continue;
        pattern->ClearHighlight();
        for (DummyShape2D* dummy : pattern->GetDummyShapes()) {
            if (dummy != nullptr)
                dummy->ClearHighlight();
        }
    }
    m_SnapVoxels.Clear();
    m_SnapTargetEdges.clear();
    m_SnapMovingEdges.clear();
    m_SnapTargetShape = nullptr;
    // The split points previewed for the line-length dialog go with the operation.
    for (Pattern* pattern : m_Patterns) {
        if (pattern == nullptr)
            continue;
        pattern->GetSplitPositions().clear();
        for (Shape2D* shape : pattern->GetInternalShapes()) {
            if (shape != nullptr)
                shape->GetSplitPositions().clear();
        }
    }
}

void PatternEditor::SetTemporaryStitchProperty(const StitchProperty& value, bool outline)
{
    SetTempStitchProperty(outline, value);
}

void PatternEditor::SetupGLState()
{
    if (!HasCurrentGLContext())
        return;
    const float background = 199.0f / 255.0f;
    glClearColor(background, background, background, 1.0f);
    glEnable(GL_DEPTH_TEST);
    glDepthRange(0.0, 1.0);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glShadeModel(GL_SMOOTH);
    glPolygonMode(GL_FRONT, GL_FILL);
    glPointSize(4.0f);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    BlendTranslucent();
    glEnable(GL_LINE_SMOOTH);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glEnable(GL_POINT_SMOOTH);
    glHint(GL_POINT_SMOOTH_HINT, GL_NICEST);
}

void PatternEditor::EnsureGLResources()
{
    if (!HasCurrentGLContext())
        return;
    if (!m_BasicTextureTried) {
        m_BasicTextureTried = true;
        LoadBasicStitchTexture();
        if (m_BasicTextureLoaded)
            ResetStitchPreviews();
    }
    if (IsGridListStale())
        BuildGridList();
    SetupGLState();
}

}  // namespace Tandrel
