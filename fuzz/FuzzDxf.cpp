// DXF files: the drawing load, the piece records, and (bit 1 of the first
// byte) the patterns built from them in a pattern editor. Bit 0: take the
// longer outline.
#include "Common/Dxf/DxfImporter.h"
#include "FuzzEnvironment.h"
#include "FuzzInput.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"

#include <cstdlib>

using namespace Tandrel;

namespace {

void RequireWholePolylines(const std::vector<DxfPolyline>& polylines)
{
    for (const DxfPolyline& polyline : polylines) {
        if (polyline.vertexKinds.size() != polyline.points.size())
            std::abort();  // a vertex without its kind
    }
}

void BuildPatterns(DxfImporter& importer)
{
    PatternEditor editor;
    Library& library = Library::Instance();
    editor.GetPatterns().CreateFromDxf(&editor, importer, 0);
    for (Pattern* pattern : editor.GetPatterns()) {
        if (!pattern->Validate(false))
            std::abort();  // only valid pieces are added
        while (pattern->GetReferCount() > 0)
            pattern->MinusRefer();
        editor.RemoveChild(pattern);
        std::erase(library.GetPatterns(), pattern);
        delete pattern;
    }
    editor.GetPatterns().clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::FuzzEnvironment& environment = Fuzz::FuzzEnvironment::Instance();
    Fuzz::FuzzInput input(data, size);
    const uint8_t selector = input.TakeByte();
    const QString path = environment.WriteInput(QStringLiteral("input.dxf"), input.Rest());
    DxfImporter importer(1.0f, (selector & 1) != 0);
    if (!importer.Load(path.toLocal8Bit().constData()))
        return 0;
    importer.BuildPieces();
    for (const DxfImportPiece& piece : importer.GetPieces()) {
        RequireWholePolylines(piece.cutLines);
        RequireWholePolylines(piece.sewLines);
        RequireWholePolylines(piece.internalLines);
        RequireWholePolylines(piece.otherPolylines);
    }
    if ((selector & 2) != 0)
        BuildPatterns(importer);
    // The editor's stitch face materials are the document's until a purge:
    // left, every input that built patterns would grow the heap and cost the
    // fuzzer a whole-heap leak check.
    Library::Instance().DeleteUnreferencedMaterials();
    return 0;
}
