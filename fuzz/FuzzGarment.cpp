// Garment files in every container form (header with a zip, gzip or plain
// body; bare zip, gzip or plain stream), read in place of an open garment
// of one piece, or added to it.
#include "Common/ClothFileInfo.h"
#include "Common/PathUtility.h"
#include "FuzzEnvironment.h"
#include "FuzzInput.h"
#include "GuiBase/View3DBase.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"

#include <QDir>
#include <cstdlib>
#include <vector>

using namespace Tandrel;

namespace {

QStringList FuzzGarmentTempEntries()
{
    return QDir(GetTempFolderPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

// The scene every input is read into: a 3D view and a pattern editor under
// the document's root holding one piece.
class FuzzGarmentScene {
public:
    FuzzGarmentScene() { Library::Instance().GetSceneRoot().AddChild(&m_editor); }
    ~FuzzGarmentScene()
    {
        m_editor.ClearAll();
        Library::Instance().DeleteAllSketchEditors();
        Library::Instance().GetSceneRoot().RemoveChild(&m_editor);
    }
    FuzzGarmentScene(const FuzzGarmentScene&) = delete;
    FuzzGarmentScene& operator=(const FuzzGarmentScene&) = delete;

    PatternEditor& Editor() { return m_editor; }
    View3DBase& Scene() { return m_scene; }

    // The open garment as it is before every input.
    Pattern* Reset()
    {
        m_editor.ClearAll();
        Library::Instance().DeleteAllSketchEditors();
        auto* piece = new Pattern(std::vector<vec2>{vec2(0, 0), vec2(100, 0), vec2(100, 80), vec2(0, 80)});
        piece->SetName(QStringLiteral("Keep"));
        piece->SetFabric(Library::Instance().GetFabric(0));
        m_editor.GetPatterns().AddPattern(piece, &m_editor);
        m_editor.RetainUntilCleared({piece}, {}, {});
        return piece;
    }

private:
    View3DBase m_scene;
    PatternEditor m_editor;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::FuzzEnvironment& environment = Fuzz::FuzzEnvironment::Instance();
    // Made after the document, so it is cleared before the document goes.
    static FuzzGarmentScene sceneOfProcess;
    FuzzGarmentScene* scene = &sceneOfProcess;
    Fuzz::FuzzInput input(data, size);
    // Bit 0: add to the open garment instead of replacing it.
    const bool merge = (input.TakeByte() & 1) != 0;
    const QString path = environment.WriteInput(QStringLiteral("input.zpac"), input.RestData(), input.RestSize());
    const QStringList entries = FuzzGarmentTempEntries();

    const Pattern* kept = scene->Reset();
    std::vector<ClothFileInfo> history(1);
    history[0].SetClothId(QStringLiteral("kept"));
    QString infoText = QStringLiteral("kept");
    const int fabrics = Library::Instance().GetFabricCount();
    const int sketches = Library::Instance().GetSketchEditorCount();
    if (!scene->Scene().LoadGarment(path, &scene->Editor(), merge, &history, &infoText, false, false, false,
                                    false)) {
        const PatternList& patterns = scene->Editor().GetPatterns();
        if (patterns.size() != 1 || patterns.front() != kept || Library::Instance().GetFabricCount() != fabrics ||
            Library::Instance().GetSketchEditorCount() != sketches)
            std::abort();  // a refused file changed the garment
        if (history.size() != 1 || history[0].GetClothId() != QStringLiteral("kept") ||
            infoText != QStringLiteral("kept"))
            std::abort();  // a refused file changed the history or the text
        if (FuzzGarmentTempEntries() != entries)
            std::abort();  // a temporary file or folder was left behind
        return 0;
    }
    // A zip's pictures stay for the loaded fabrics; drop them between inputs.
    for (const QString& entry : FuzzGarmentTempEntries()) {
        if (!entries.contains(entry))
            RemoveFolderTree(GetTempFolderPath() + entry + QStringLiteral("/"));
    }
    return 0;
}
