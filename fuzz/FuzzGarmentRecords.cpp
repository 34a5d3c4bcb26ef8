// The records of a garment file the code reads today: shapes and shape
// lists, lines, pattern dynamics, the sketch section, pattern records (plain
// and curved), the pattern section, the seam section and the pattern
// editor's whole section, each of any garment version.
#include "FuzzEnvironment.h"
#include "FuzzInput.h"
#include "Ingredient/Library/Library.h"
#include "Math/vec2.h"
#include "Ingredient/PatternList.h"
#include "PatternEditor/Fabric/FabricLibrary.h"
#include "PatternEditor/Model/CurvedPattern.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Fabric/PatternDynamicsProperties.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Sewing/SeamLinePairList.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Model/Shape2DList.h"
#include "PatternEditor/Editor/SketchEditorList.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace Tandrel;

namespace {

constexpr uint32_t kNewestGarmentVersion = 223;

std::vector<vec2> FuzzSquare() { return {vec2(0, 0), vec2(100, 0), vec2(100, 100), vec2(0, 100)}; }

// A refused section must leave the document's pieces and fabrics as they
// were; what an accepted one added is taken out again.
void ReadPatternSection(FILE* file, uint32_t version, const QString& folder)
{
    Library& library = Library::Instance();
    const size_t patternsBefore = library.GetPatterns().size();
    const int fabricsBefore = library.GetFabricCount();
    PatternEditor editor;
    PatternList list;
    std::vector<Fabric*> fabrics;
    const bool ok = list.Load(file, version, &editor, folder + QStringLiteral("/garment.pac"), 0, fabrics,
                              library.GetFabricCount());
    if (!ok && (!list.empty() || !fabrics.empty() || library.GetPatterns().size() != patternsBefore ||
                library.GetFabricCount() != fabricsBefore))
        std::abort();
    for (Pattern* pattern : std::vector<Pattern*>(list.begin(), list.end())) {
        editor.RemoveChild(pattern);
        std::erase(library.GetPatterns(), pattern);
        pattern->MinusRefer();
        delete pattern;
    }
    for (Fabric* fabric : fabrics) {
        std::erase(library.GetFabricLibrary(), fabric);
        std::erase(library.GetFabricList(), fabric);
        delete fabric;
    }
}

// Seams on a square piece of ten mesh vertices under an editor.
void ReadSeamSection(FILE* file, uint32_t version, const QString& folder)
{
    Library& library = Library::Instance();
    const size_t before = library.GetSeamLinePairs().size();
    PatternEditor editor;
    Pattern square(FuzzSquare());
    square.m_VertexCount = 10;
    editor.AddChild(&square);
    SeamLinePairList seams;
    if (!seams.Read(file, version, &editor, 0, 0, folder + QStringLiteral("/garment.pac")) &&
        (!seams.empty() || library.GetSeamLinePairs().size() != before))
        std::abort();
    for (SeamLinePair* seam : seams) {
        std::erase(library.GetSeamLinePairs(), seam);
        seam->MinusRefer();
        delete seam;
    }
    editor.RemoveChild(&square);
}

// The editor's section appended to an editor holding one piece: a refused
// section leaves the editor, its undo stack and the document's fabrics as
// they were.
void ReadEditorSection(FILE* file, uint32_t version, const QString& folder)
{
    Library& library = Library::Instance();
    const int fabricsBefore = library.GetFabricCount();
    PatternEditor editor;
    auto* square = new Pattern(FuzzSquare());
    editor.GetPatterns().AddPattern(square, &editor);
    if (!editor.LoadPatterns(file, static_cast<int32_t>(version), true, folder + QStringLiteral("/garment.pac"), 1.0f,
                             0.0f, false, PatternEditor::kSourceGarment, false, false) &&
        (editor.GetPatterns().size() != 1 || editor.GetChildren().size() != 1 || !editor.GetSeamLinePairs().empty() ||
         !editor.GetSubLayers().empty() || !editor.GetUndoStack().empty() ||
         library.GetFabricCount() != fabricsBefore))
        std::abort();
    // The editor keeps what the load added; the square is ours to hand over.
    editor.RetainUntilCleared({square}, {}, {});
    editor.ClearAll();
}

void ReadPatternRecord(FILE* file, uint32_t version, const QString& folder, bool curved)
{
    Fabric fabric;
    std::unique_ptr<Pattern> pattern = curved ? std::make_unique<CurvedPattern>() : std::make_unique<Pattern>();
    pattern->SetFabric(&fabric);
    pattern->Read(file, version, folder + QStringLiteral("/garment.pac"), 0, Library::Instance().GetFabricCount());
    pattern.reset();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::FuzzEnvironment& environment = Fuzz::FuzzEnvironment::Instance();
    Fuzz::FuzzInput input(data, size);
    const int reader = input.TakeByte() % 10;
    const uint32_t version = 1 + input.TakeU16() % kNewestGarmentVersion;
    const Fuzz::Stream file = Fuzz::FuzzEnvironment::OpenMemoryStream(input.RestData(), input.RestSize());
    if (!file)
        std::abort();
    const QString folder = environment.GetFolder();
    switch (reader) {
    case 0: {
        Shape2D shape;
        shape.Read(file.get(), version, nullptr, folder, 0);
        break;
    }
    case 1: {
        Shape2DList list(true);
        list.Read(file.get(), version, nullptr, folder, 0);
        break;
    }
    case 2: {
        // A line names its end points in the points of its shape.
        Shape2D square(std::vector<vec2>{vec2(0, 0), vec2(100, 0), vec2(100, 100), vec2(0, 100)}, nullptr, true,
                       false);
        uint32_t pinIds = 0;
        Line line;
        line.Read(file.get(), version, square.GetPoints(), 1, pinIds);
        break;
    }
    case 3: {
        PatternDynamicsProperties dynamics;
        dynamics.Read(file.get(), version, nullptr);
        break;
    }
    case 5:
        ReadPatternSection(file.get(), version, folder);
        break;
    case 6:
        ReadSeamSection(file.get(), version, folder);
        break;
    case 7:
    case 8:
        ReadPatternRecord(file.get(), version, folder, reader == 8);
        break;
    case 9:
        ReadEditorSection(file.get(), version, folder);
        break;
    case 4: {
        Library library;
        const size_t before = library.GetSketchEditors().size();
        if (!library.ReadSketchEditors(file.get(), static_cast<int>(version), nullptr, false) &&
            library.GetSketchEditors().size() != before)
            std::abort();  // a damaged section changed the list
        library.DeleteAllSketchEditors();
        break;
    }
    }
    // What the input's fabrics, stitches and cleared editors gave up stays
    // the document's until a purge: left, every input would grow the heap,
    // and each growth costs the fuzzer a whole-heap leak check.
    Library::Instance().DeleteUnreferencedElements();
    return 0;
}
