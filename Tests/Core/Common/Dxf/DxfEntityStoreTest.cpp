#include "Common/Dxf/DxfDrawing.h"
#include "Common/Dxf/DxfEntityStore.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>

// Inside the reader's namespace rather than opening it with a using
// directive: the directive would also reach every test compiled beside this
// one, where the reader's records clash with the importer's.
namespace Tandrel::DxfFile {
namespace {

DxfStoredData ZeroData()
{
    DxfStoredData data;
    std::memset(&data, 0, sizeof data);
    return data;
}

// Texts of every length from 0 to 299 characters make records of many
// sizes, so that their starts and ends fall anywhere in a chunk.
std::string TextOf(int index)
{
    std::string text(static_cast<std::size_t>(index % 300), 'a');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char>('a' + (index + i) % 26);
    return text;
}

// A line keeps its index in x1 and -index in y2, a text in its height and
// its text.
bool AppendRecord(DxfEntityStore& store, uint16_t kind, int index)
{
    DxfStoredHeader header = {};
    header.kind = kind;
    header.id = index;
    DxfStoredData data = ZeroData();
    if (kind == kEntityText) {
        data.text.height = index;
        CopyFixedText(data.text.text, TextOf(index).c_str());
    } else {
        data.line.x1 = index;
        data.line.y2 = -index;
    }
    return store.Append(header, data);
}

TEST(DxfEntityStore, EmptyStoreReadsNothing)
{
    const DxfEntityStore store(16384);
    EXPECT_TRUE(store.IsEmpty());
    EXPECT_EQ(store.GetCount(), 0);
    EXPECT_EQ(store.GetUsed(), 0u);
    EXPECT_EQ(store.GetCapacity(), 16384u);
    DxfStoredHeader header = {};
    DxfStoredData data = ZeroData();
    EXPECT_EQ(store.ReadAt(0, header, data), 0u);
}

// Records of mixed sizes read back whole whatever chunk border they cross,
// with the first chunk of the blocks', the top level's and an odd size.
TEST(DxfEntityStore, RecordsCrossingChunkBordersReadBackWhole)
{
    for (const std::size_t first : {std::size_t{16384}, std::size_t{65536}, std::size_t{1000}}) {
        SCOPED_TRACE(first);
        DxfEntityStore store(first);
        constexpr int kRecords = 3000;
        for (int i = 0; i < kRecords; ++i)
            ASSERT_TRUE(AppendRecord(store, i % 3 == 0 ? kEntityLine : kEntityText, i));
        EXPECT_EQ(store.GetCount(), kRecords);
        // Grown in whole steps, and only as far as needed.
        EXPECT_EQ((store.GetCapacity() - first) % DxfEntityStore::kGrowthBytes, 0u);
        EXPECT_GT(store.GetCapacity(), store.GetUsed());
        EXPECT_LE(store.GetCapacity() - store.GetUsed(), DxfEntityStore::kGrowthBytes);

        DxfStoredHeader header = {};
        DxfStoredData data = ZeroData();
        uint32_t offset = 0;
        uint32_t previous = 0;
        int straddling = 0;
        for (int i = 0; i < kRecords; ++i) {
            const uint32_t end = store.ReadAt(offset, header, data);
            ASSERT_NE(end, 0u) << i;
            ASSERT_EQ(header.id, i);
            EXPECT_EQ(header.previousOffset, previous);
            if (i % 3 == 0) {
                EXPECT_DOUBLE_EQ(data.line.x1, i);
                EXPECT_DOUBLE_EQ(data.line.y2, -i);
            } else {
                EXPECT_DOUBLE_EQ(data.text.height, i);
                ASSERT_EQ(data.text.text, TextOf(i)) << i;
            }
            // Chunk borders lie at first + n * growth.
            const auto chunkOf = [first](uint32_t at) {
                return at < first ? 0 : 1 + (at - first) / DxfEntityStore::kGrowthBytes;
            };
            straddling += chunkOf(offset) != chunkOf(end - 1) ? 1 : 0;
            previous = offset;
            offset = end;
        }
        EXPECT_EQ(offset, store.GetUsed());
        EXPECT_EQ(previous, store.GetLastOffset());
        EXPECT_GT(straddling, 0);
        EXPECT_EQ(store.ReadAt(offset, header, data), 0u);
    }
}

TEST(DxfEntityStore, GrowsWhenARecordWouldReachTheCapacity)
{
    DxfEntityStore store(sizeof(DxfStoredHeader) + sizeof(DxfLine) + 1);
    const uint32_t initial = store.GetCapacity();
    ASSERT_TRUE(AppendRecord(store, kEntityLine, 1));
    EXPECT_EQ(store.GetCapacity(), initial);
    // The second record would run past the first chunk.
    ASSERT_TRUE(AppendRecord(store, kEntityLine, 2));
    EXPECT_EQ(store.GetCapacity(), initial + DxfEntityStore::kGrowthBytes);
    DxfStoredHeader header = {};
    DxfStoredData data = ZeroData();
    EXPECT_EQ(store.ReadAt(store.GetLastOffset(), header, data), store.GetUsed());
    EXPECT_EQ(header.id, 2);
    EXPECT_DOUBLE_EQ(data.line.x1, 2.0);
}

TEST(DxfEntityStore, RefusedKindLeavesTheStoreAsItWas)
{
    DxfEntityStore store(16384);
    ASSERT_TRUE(AppendRecord(store, kEntityLine, 1));
    const uint32_t used = store.GetUsed();
    DxfStoredHeader header = {};
    header.kind = kEntityDimension;
    EXPECT_FALSE(store.Append(header, ZeroData()));
    EXPECT_EQ(store.GetUsed(), used);
    EXPECT_EQ(store.GetCount(), 1);
    EXPECT_EQ(store.GetLastOffset(), 0u);
}

// A polyline read out points at the store's own copy of its vertices,
// which stays put however much is stored after it.
TEST(DxfEntityStore, PolylineVerticesAreCopiedAndStayValid)
{
    DxfEntityStore store(16384);
    std::vector<DxfVertex> vertices(5, DxfVertex{});
    for (std::size_t i = 0; i < vertices.size(); ++i)
        vertices[i].x = static_cast<double>(i);
    DxfStoredHeader header = {};
    header.kind = kEntityPolyline;
    DxfStoredData data = ZeroData();
    data.polyline.vertices = vertices.data();
    data.polyline.count = static_cast<int32_t>(vertices.size());
    ASSERT_TRUE(store.Append(header, data));
    vertices.assign(vertices.size(), DxfVertex{});  // the caller's array is its own

    DxfStoredData first = ZeroData();
    ASSERT_NE(store.ReadAt(0, header, first), 0u);
    ASSERT_NE(first.polyline.vertices, vertices.data());
    for (int i = 0; i < 20000; ++i) {
        data.polyline.count = 1;
        ASSERT_TRUE(store.Append(header, data));
    }
    ASSERT_EQ(first.polyline.count, 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_DOUBLE_EQ(first.polyline.vertices[i].x, i);
}

// Through the drawing: many entities in the top-level store are walked in
// order, and the last and one far in are found.
TEST(DxfEntityStore, DrawingWalksManyEntitiesInOrder)
{
    auto drawing = DxfDrawing::Create();
    ASSERT_TRUE(drawing);
    DxfStoredHeader header = {};
    DxfStoredData data = ZeroData();
    std::vector<int32_t> ids;
    for (int i = 0; i < 50000; ++i) {
        header.kind = i % 2 == 0 ? kEntityText : kEntityPoint;
        if (header.kind == kEntityText) {
            data.text.y = i;
            CopyFixedText(data.text.text, TextOf(i).c_str());
        } else {
            data.point.x = i;
        }
        ids.push_back(drawing->AddEntity(0, header, data));
        ASSERT_NE(ids.back(), 0);
    }
    std::size_t visited = 0;
    for (int32_t id = drawing->GetEntity(nullptr, header, data, kAccessFirst); id != 0;
         id = drawing->GetEntity(nullptr, header, data, kAccessNext)) {
        ASSERT_LT(visited, ids.size());
        ASSERT_EQ(id, ids[visited]);
        ASSERT_DOUBLE_EQ(header.kind == kEntityText ? data.text.y : data.point.x, static_cast<double>(visited));
        ++visited;
    }
    EXPECT_EQ(visited, ids.size());
    EXPECT_EQ(drawing->GetEntity(nullptr, header, data, kAccessLast), ids.back());
    header.id = ids[41234];
    EXPECT_EQ(drawing->GetEntity(nullptr, header, data, kAccessById), ids[41234]);
    EXPECT_STREQ(data.text.text, TextOf(41234).c_str());
}

}  // namespace
}  // namespace Tandrel::DxfFile
