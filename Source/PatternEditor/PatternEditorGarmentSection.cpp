// The pattern editor's section of a garment stream.
#include "PatternEditor/PatternEditor.h"

#include "Common/PathUtility.h"
#include "Common/RecordIO.h"
#include "Ingredient/Library.h"
#include "PatternEditor/Fabric.h"
#include "PatternEditor/GarmentSectionMark.h"
#include "PatternEditor/SubLayer.h"

#include <cstdio>

namespace Tandrel {

namespace {

// Streams from this version on carry the fabric block before the section,
// and the sub-layer block after the seams from kFirstSubLayerVersion on.
constexpr int32_t kFirstFabricBlockVersion = 202;
constexpr int32_t kFirstSubLayerVersion = 94;
constexpr uint64_t kSubLayerRecordBytes = 9;

}  // namespace

bool PatternEditor::SavePatterns(FILE* file)
{
    ReindexChildren();
    bool ok = m_Patterns.Write(file) && m_SeamLinePairs.Write(file) &&
              WriteI32(file, static_cast<int32_t>(m_subLayers.size()));
    for (const SubLayer& subLayer : m_subLayers)
        ok = ok && subLayer.Write(file, m_Patterns);
    return ok;
}

bool PatternEditor::LoadPatterns(FILE* file, int32_t version, bool append, const QString& path, float, float, bool,
                                 int32_t source, bool, bool)
{
    // Only the garment section is read here; the exchange formats come
    // through the other overload.
    if (file == nullptr || source != 0)
        return false;
    Library& library = Library::Instance();
    if (!append)
        ClearAll();
    GarmentSectionMark mark(*this);
    QString folder;
    GetFolderOfFile(path, folder);

    std::vector<Fabric*> newFabrics;
    int firstFabric = library.GetFabricCount();
    if (version >= kFirstFabricBlockVersion &&
        !library.ReadFabrics(file, folder, version, newFabrics, firstFabric, append))
        return false;
    const auto firstChild = static_cast<uint32_t>(GetChildren().size());
    bool ok = m_Patterns.Load(file, static_cast<uint32_t>(version), this, path, 0, newFabrics, firstFabric) &&
              m_SeamLinePairs.Read(file, static_cast<uint32_t>(version), this, firstChild, 0, path);
    if (ok && version >= kFirstSubLayerVersion) {
        int32_t count = 0;
        ok = ReadI32(file, count) && count >= 0 &&
             IsPlausibleCount(file, static_cast<uint64_t>(count), kSubLayerRecordBytes);
        const auto base = static_cast<uint32_t>(mark.GetFirstPattern());
        for (int32_t i = 0; ok && i < count; ++i) {
            // An index that names no piece read here, or a piece under
            // itself, makes the file corrupt.
            const SubLayer subLayer(file, m_Patterns, base);
            ok = subLayer.IsValid() && subLayer.GetUpper() != subLayer.GetLower();
            if (ok)
                m_subLayers.push_back(subLayer);
        }
    }
    if (!ok) {
        mark.TakeOutAdditions(newFabrics);
        return false;
    }
    // No undo record owns what the load brought: the editor holds it until
    // it is cleared.
    for (size_t i = mark.GetFirstPattern(); i < m_Patterns.size(); ++i)
        m_RetiredPatterns.push_back(m_Patterns[i]);
    for (size_t i = mark.GetFirstSeam(); i < m_SeamLinePairs.size(); ++i)
        m_RetiredSeamLinePairs.push_back(m_SeamLinePairs[i]);
    for (Fabric* fabric : newFabrics) {
        static_cast<Element*>(fabric)->PlusRefer();
        m_RetiredFabrics.push_back(fabric);
    }
    m_Patterns.UpdateIndices();
    m_SeamCounter = static_cast<int32_t>(m_SeamLinePairs.size());
    MarkSynchronized();
    if (!append)
        MarkSaved();
    return true;
}

}  // namespace Tandrel
