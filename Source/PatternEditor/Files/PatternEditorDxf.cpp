#include "PatternEditor/Files/DxfAamaExporter.h"
#include "Common/StdioSaveFile.h"
#include "PatternEditor/Editor/PatternEditor.h"

namespace Tandrel {

void PatternEditor::AddImportedBaseLine(DummyShape2D* baseLine)
{
    if (baseLine == nullptr)
        return;
    m_ImportedBaseLineStore.push_back(baseLine);
    m_BaseLines.push_back(baseLine);
}

bool PatternEditor::ExportDXF(const QString& path, bool outlineOnSewLayer, bool sampleCubicCurves)
{
    if (m_Patterns.empty())
        return false;
    StdioSaveFile file(path);
    if (file.Get() == nullptr)
        return false;
    DxfAamaExporter exporter(&m_Patterns);
    if (!exporter.Export(file.Get(), path, outlineOnSewLayer, sampleCubicCurves))
        return false;
    return file.Commit();
}

}  // namespace Tandrel
