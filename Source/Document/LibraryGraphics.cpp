// The document's GL resources and scene roots, and the undo builders of the
// document operations.
#include <GL/glew.h>

#include "Ingredient/Library/Library.h"

#include "Avatar/Arrangement.h"
#include "Avatar/Pan.h"
#include "Common/DrawingHelpers.h"
#include "Common/InterfaceColors.h"
#include "Ingredient/Library/LibraryRecords.h"
#include "Common/PathUtility.h"
#include "Common/RedrawHeap.h"
#include "Ingredient/Material.h"
#include "Ingredient/GL/Text.h"
#include "Ingredient/Transformer3D.h"
#include "PatternEditor/Fabric/FabricLibrary.h"

#include <GL/glu.h>

namespace Tandrel {

namespace {

// One set of builders serves every document of the process. As a function-local static it is
// constructed on the first call, so a setter that runs early still finds it ready.
Library::DocumentRecordBuilders& Builders()
{
    static Library::DocumentRecordBuilders builders;
    return builders;
}

}  // namespace

const Library::DocumentRecordBuilders& GetDocumentRecordBuilders()
{
    return Builders();
}

// Replaces the whole set at once, so a builder left empty in the argument does not keep its former
// value.
void Library::SetDocumentRecordBuilders(DocumentRecordBuilders builders)
{
    Builders() = std::move(builders);
}

// May run again: the null and empty tests keep what an earlier run made, while the temp folder
// total returns to 0 and the preset and color calls are repeated. The scene root and the fabric
// library must already exist, as both are used without a test.
void Library::InitializeGraphics()
{
    KeepHeapForRedraws();
    m_tempFolderSeedTotal = 0;
    if (m_quadric == nullptr)
        SetQuadric(gluNewQuadric());
    if (m_rootMaterial == nullptr)
        m_rootMaterial = new Material();
    m_sceneRoot->SetName(QStringLiteral("Root"));

    if (m_sketchRoot == nullptr) {
        auto* sketchRoot = new Transformer3D(QStringLiteral("2D Sketch Design"));
        sketchRoot->SetLocalMatrix(mat4());
        sketchRoot->SetVisible(false);
        m_sceneRoot->AddChild(sketchRoot);
        m_sketchRoot = sketchRoot;
    }

    BuildPhysicalPresetList();
    BuildSimulationPresetList();
    FillInterfaceColors();
    // The library holds its default fabric once; a second initialization
    // must not leave an extra held fabric that the release never lets go.
    if (m_fabricLibrary->empty())
        CreateDefaultFabric();

    const QString labelFont = GetApplicationDirPath() + QStringLiteral("nanumgothic.ttf");
    const unsigned labelSizes[] = {10, 12, 15};
    // The index serves both arrays, so labelSizes needs an entry for each slot of m_labelTexts.
    for (size_t i = 0; i < m_labelTexts.size(); ++i) {
        if (m_labelTexts[i] == nullptr) {
            m_labelTexts[i] = std::make_unique<Text>();
            m_labelTexts[i]->LoadFont(labelFont, labelSizes[i]);
        }
    }
}

// The document that set its quadric last supplies the shared one, which is why
// WithdrawSharedDrawing compares before it clears.
void Library::SetQuadric(GLUquadric* quadric)
{
    m_quadric = quadric;
    SetSharedQuadric(quadric);
}

void Library::SetSphereDisplayList(uint32_t list)
{
    m_sphereDisplayList = list;
    SetUnitSphereList(list);
}

void Library::WithdrawSharedDrawing() const
{
    // Another document's resources may be the shared ones by now.
    if (GetSharedQuadric() == m_quadric)
        SetSharedQuadric(nullptr);
    if (GetUnitSphereList() == m_sphereDisplayList)
        SetUnitSphereList(0);
}

void Library::DrawPans()
{
    for (Pan* pan : m_pans) {
        if (pan != nullptr)
            pan->Draw();
    }
}

void Library::DrawArrangements()
{
    for (Arrangement* arrangement : m_arrangements) {
        if (arrangement != nullptr)
            arrangement->Draw(m_arrangementPointRadius);
    }
}

// Kind 0 has a field of its own, and kinds 2, 3 and 4 go to array slots 0, 1 and 2. Kind 1 and
// other values store nothing. GetRenderTargetTexture must keep the same mapping.
void Library::SetRenderTargetTexture(uint32_t textureName, int32_t kind)
{
    if (kind == 0)
        m_normalMapTargetTexture = textureName;
    else if (kind >= 2 && kind <= 4)
        m_renderTargetTextures[static_cast<size_t>(kind - 2)] = textureName;
}

uint32_t Library::GetRenderTargetTexture(int32_t kind) const
{
    if (kind == 0)
        return m_normalMapTargetTexture;
    if (kind >= 2 && kind <= 4)
        return m_renderTargetTextures[static_cast<size_t>(kind - 2)];
    // Kinds without a slot read as 0, the GL name for no texture.
    return 0;
}

}  // namespace Tandrel
