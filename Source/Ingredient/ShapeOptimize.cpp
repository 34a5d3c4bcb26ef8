// Welding the separately indexed streams of a loaded shape into combined
// vertices that every stream indexes alike.
#include "Ingredient/Shape.h"

#include "Common/TRAssert.h"
#include "Common/TRProgressManager.h"
#include "Ingredient/Library/Library.h"

#include <QCoreApplication>
#include <algorithm>
#include <bit>

namespace Tandrel {

namespace {

constexpr const char* kOptimizeSource = "Source/Ingredient/ShapeOptimize";
constexpr uint32_t kNoRecord = 0xffffffffu;

// The distinct corners met so far: per record one element index per Source
// of the shape (-1 for a stream the corner lacks), in order of first
// appearance, behind an open-addressing table. A corner's record id is its
// position in that order, so ids are dense and follow the corners.
class CornerTable {
public:
    CornerTable(size_t width, size_t expected) : m_width(width)
    {
        m_slots.assign(std::bit_ceil(std::max<size_t>(16, expected * 2)), kNoRecord);
        m_values.reserve(expected * width);
    }

    size_t Width() const { return m_width; }
    uint32_t RecordCount() const { return static_cast<uint32_t>(m_values.size() / std::max<size_t>(m_width, 1)); }
    const int32_t* Record(uint32_t id) const { return m_values.data() + static_cast<size_t>(id) * m_width; }

    // The id of the record equal to key, adding it when new.
    uint32_t Insert(const int32_t* key)
    {
        if (static_cast<size_t>(RecordCount()) * 2 + 2 > m_slots.size())
            Grow();
        size_t slot = Hash(key) & (m_slots.size() - 1);
        while (m_slots[slot] != kNoRecord) {
            if (std::equal(key, key + m_width, Record(m_slots[slot])))
                return m_slots[slot];
            slot = (slot + 1) & (m_slots.size() - 1);
        }
        const uint32_t id = RecordCount();
        m_values.insert(m_values.end(), key, key + m_width);
        m_slots[slot] = id;
        return id;
    }

private:
    size_t Hash(const int32_t* key) const
    {
        uint64_t h = 0x9e3779b97f4a7c15ull;
        for (size_t i = 0; i < m_width; ++i) {
            h ^= static_cast<uint32_t>(key[i]);
            h *= 0xff51afd7ed558ccdull;
            h ^= h >> 32;
        }
        return static_cast<size_t>(h);
    }

    void Grow()
    {
        std::vector<uint32_t> buckets(m_slots.size() * 2, kNoRecord);
        for (uint32_t id = 0; id < RecordCount(); ++id) {
            size_t slot = Hash(Record(id)) & (buckets.size() - 1);
            while (buckets[slot] != kNoRecord)
                slot = (slot + 1) & (buckets.size() - 1);
            buckets[slot] = id;
        }
        m_slots = std::move(buckets);
    }

    size_t m_width;
    std::vector<uint32_t> m_slots;
    std::vector<int32_t> m_values;
};

// Whether every stream a has, b has too with the same element.
bool Covers(const int32_t* b, const int32_t* a, size_t width)
{
    for (size_t i = 0; i < width; ++i) {
        if (a[i] >= 0 && a[i] != b[i])
            return false;
    }
    return true;
}

bool LacksAStream(const int32_t* record, size_t width)
{
    return std::any_of(record, record + width, [](int32_t value) { return value < 0; });
}

// A record that lacks streams merges into the earliest other record with its
// position that has every stream it has, with the same elements (a corner of
// a list without normals joins the vertex that another list gives a normal).
// Returns each record's surviving record.
std::vector<uint32_t> MergeIncompleteRecords(const CornerTable& table, int32_t positionSource)
{
    const uint32_t records = table.RecordCount();
    const size_t width = table.Width();
    std::vector<uint32_t> target(records);
    for (uint32_t id = 0; id < records; ++id)
        target[id] = id;
    if (positionSource < 0 || static_cast<size_t>(positionSource) >= width)
        return target;
    const auto position = static_cast<size_t>(positionSource);

    // Records grouped by their position element, in id order.
    int32_t largest = -1;
    for (uint32_t id = 0; id < records; ++id)
        largest = std::max(largest, table.Record(id)[position]);
    std::vector<uint32_t> start(static_cast<size_t>(largest) + 2, 0);
    for (uint32_t id = 0; id < records; ++id) {
        if (const int32_t p = table.Record(id)[position]; p >= 0)
            ++start[static_cast<size_t>(p) + 1];
    }
    for (size_t i = 1; i < start.size(); ++i)
        start[i] += start[i - 1];
    std::vector<uint32_t> grouped(start.back());
    std::vector<uint32_t> fill(start.begin(), start.end() - 1);
    for (uint32_t id = 0; id < records; ++id) {
        if (const int32_t p = table.Record(id)[position]; p >= 0)
            grouped[fill[static_cast<size_t>(p)]++] = id;
    }

    for (uint32_t id = 0; id < records; ++id) {
        const int32_t* record = table.Record(id);
        if (record[position] < 0 || !LacksAStream(record, width))
            continue;
        const auto p = static_cast<size_t>(record[position]);
        for (uint32_t k = start[p]; k < start[p + 1]; ++k) {
            const uint32_t other = grouped[k];
            if (other != id && Covers(table.Record(other), record, width)) {
                target[id] = other;
                break;
            }
        }
    }
    // A record that covers another covers at least as many streams, and
    // strictly more unless equal (equal records are one already), so the
    // chains end.
    for (uint32_t id = 0; id < records; ++id) {
        uint32_t root = target[id];
        while (target[root] != root)
            root = target[root];
        target[id] = root;
    }
    return target;
}

void ReportOptimizeProgress(size_t listsDone, size_t lists)
{
    TRProgressManager* progress = Library::Instance().GetProgressManager();
    if (progress == nullptr)
        return;
    const auto percent = static_cast<int>(static_cast<float>(listsDone) / static_cast<float>(lists) * 100.0f);
    progress->SetProgress(QCoreApplication::translate("Shape", "Optimizing Geometry"), percent);
}

}  // namespace

void Shape::OptimizeGeometry()
{
    if (AllListsReady())
        return;
    const size_t width = m_sources.size();
    size_t corners = 0;
    for (const auto& mesh : m_meshes)
        corners += mesh->GetIndexCount();

    CornerTable table(width, corners);
    std::vector<uint32_t> cornerRecords;
    cornerRecords.reserve(corners);
    std::vector<int32_t> key(width);
    const auto put = [&key, width](int32_t source, std::span<const uint32_t> indexes, size_t corner) {
        if (source >= 0 && static_cast<size_t>(source) < width && corner < indexes.size())
            key[static_cast<size_t>(source)] = static_cast<int32_t>(indexes[corner]);
    };
    for (size_t list = 0; list < m_meshes.size(); ++list) {
        const IndexedMesh& mesh = *m_meshes[list];
        const std::span<const uint32_t> positions = mesh.GetPositionIndexes();
        const std::span<const uint32_t> normals = mesh.HasNormalIndexes() ? mesh.GetNormalIndexes() : std::span<const uint32_t>();
        const std::span<const uint32_t> colours = mesh.HasColourIndexes() ? mesh.GetColourIndexes() : std::span<const uint32_t>();
        for (uint32_t corner = 0; corner < mesh.GetIndexCount(); ++corner) {
            std::fill(key.begin(), key.end(), -1);
            put(mesh.GetPositionSource(), positions, corner);
            put(mesh.GetNormalSource(), normals, corner);
            put(mesh.GetColourSource(), colours, corner);
            for (size_t set = 0; set < mesh.GetTexCoordSetCount(); ++set)
                put(mesh.GetTexCoordSource(set), mesh.GetTexCoordIndexes(set), corner);
            cornerRecords.push_back(table.Insert(key.data()));
        }
        ReportOptimizeProgress(list, m_meshes.size());
    }

    // Surviving records get dense ids in order of first use.
    const std::vector<uint32_t> target = MergeIncompleteRecords(table, m_positionSource);
    std::vector<uint32_t> ids(table.RecordCount(), kNoRecord);
    std::vector<uint32_t> survivors;
    for (const uint32_t record : cornerRecords) {
        const uint32_t root = target[record];
        if (ids[root] == kNoRecord) {
            ids[root] = static_cast<uint32_t>(survivors.size());
            survivors.push_back(root);
        }
    }
    const auto vertexCount = static_cast<int32_t>(survivors.size());
    if (vertexCount > 0) {
        std::vector<std::unique_ptr<Source>> sources;
        for (size_t i = 0; i < width; ++i) {
            const Source& old = *m_sources[i];
            const int32_t components = old.GetComponents();
            if (!trAssert(components >= 1 && components <= 4, kOptimizeSource, __LINE__))
                return;
            auto rebuilt = std::make_unique<Source>(components, vertexCount);
            const std::span<const float> from = old.GetValues();
            const std::span<float> to = rebuilt->GetValues();
            const auto c = static_cast<size_t>(components);
            for (size_t id = 0; id < survivors.size(); ++id) {
                const int32_t element = table.Record(survivors[id])[i];
                if (element >= 0 && element < old.GetCount())
                    std::copy_n(from.begin() + static_cast<ptrdiff_t>(element * c), c,
                                to.begin() + static_cast<ptrdiff_t>(id * c));
            }
            sources.push_back(std::move(rebuilt));
        }
        if (m_boundController != nullptr) {
            m_controllerVertexMap.assign(survivors.size(), 0u);
            if (m_positionSource >= 0 && static_cast<size_t>(m_positionSource) < width) {
                for (size_t id = 0; id < survivors.size(); ++id) {
                    const int32_t element = table.Record(survivors[id])[static_cast<size_t>(m_positionSource)];
                    if (element >= 0)
                        m_controllerVertexMap[id] = static_cast<uint32_t>(element);
                }
            }
        }
        m_sources = std::move(sources);
    }

    size_t corner = 0;
    for (const auto& mesh : m_meshes) {
        std::vector<uint32_t> combined(mesh->GetIndexCount());
        for (uint32_t& id : combined)
            id = ids[target[cornerRecords[corner++]]];
        mesh->ReplacePositionIndexes(std::move(combined));
        mesh->ShareAllIndexes();
    }
}

}  // namespace Tandrel
