// The fabrics a garment file stores, and reading them back.
#include "Ingredient/Library/Library.h"

#include "Common/RecordIO.h"
#include "GuiBase/MainFrameBase.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Fabric/FabricLibrary.h"

#include <memory>

namespace Tandrel {

namespace {

// Garment versions whose fabric section the fabric list widget already shows.
constexpr int kFirstListedFabricVersion = 202;
constexpr int kLastListedFabricVersion = 210;

}  // namespace

Fabric* Library::FindMatchingFabric(Fabric* fabric, const std::vector<Fabric*>& list)
{
    for (Fabric* candidate : list) {
        if (candidate != nullptr && candidate->IsEqual(fabric))
            return candidate;
    }
    return nullptr;
}

void Library::CollectUsedFabrics(std::vector<Fabric*>& out)
{
    m_fabricLibrary->UpdateInUseFlags();
    for (Fabric* fabric : *m_fabricLibrary) {
        if (fabric != nullptr && fabric->IsActive() && fabric->IsInUse())
            out.push_back(fabric);
    }
}

bool Library::WriteUsedFabrics(FILE* file)
{
    m_savedFabricList->clear();
    CollectUsedFabrics(*m_savedFabricList);
    if (!WriteI32(file, static_cast<int32_t>(m_savedFabricList->size())))
        return false;
    for (const Fabric* fabric : *m_savedFabricList) {
        if (!fabric->WriteBody(file))
            return false;
    }
    return true;
}

bool Library::ReadFabrics(FILE* file, const QString& folder, int version, std::vector<Fabric*>& out,
                          int& firstIndex, bool append)
{
    int32_t count = 0;
    if (!ReadI32(file, count) || count < 0 ||
        !IsPlausibleCount(file, static_cast<uint64_t>(count), Fabric::kMinBodyBytes)) {
        std::fprintf(stderr, "Library::ReadFabrics: the fabric count exceeds the file\n");
        return false;
    }
    // The whole section first, so that a damaged one adds nothing.
    std::vector<std::unique_ptr<Fabric>> read;
    for (int32_t i = 0; i < count; ++i) {
        auto fabric = std::make_unique<Fabric>();
        if (!fabric->ReadFromGarment(file, folder, static_cast<uint32_t>(version))) {
            std::fprintf(stderr, "Library::ReadFabrics: fabric %d is damaged\n", static_cast<int>(i));
            return false;
        }
        read.push_back(std::move(fabric));
    }

    if (append)
        firstIndex = GetFabricCount();
    for (size_t i = 0; i < read.size(); ++i) {
        if (!append && i == 0) {
            // A fresh document's default fabric stands for an equal first one.
            Fabric* existing = m_fabricLibrary->empty() ? nullptr : m_fabricLibrary->front();
            if (existing != nullptr && existing->IsEqual(read[i].get()))
                continue;
            // The saved default fabric, edited before the save, comes back
            // as the default fabric rather than as a second fabric of its name.
            if (existing != nullptr && existing->IsDefault() && existing->GetName() == read[i]->GetName()) {
                existing->CopyFrom(read[i].get(), true);
                existing->SetFilePath(read[i]->GetFilePath());
                continue;
            }
            firstIndex = GetFabricCount();
        }
        Fabric* fabric = read[i].release();
        out.push_back(fabric);
        AddFabric(fabric, false);
    }
    if (FindPatternEditor() != nullptr &&
        (version < kFirstListedFabricVersion || version > kLastListedFabricVersion) && m_mainFrame != nullptr)
        m_mainFrame->RebuildFabricList();
    return true;
}

}  // namespace Tandrel
