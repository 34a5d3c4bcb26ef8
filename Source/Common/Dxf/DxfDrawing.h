#pragma once

#include "Common/Dxf/DxfEntityStore.h"
#include "Common/Dxf/DxfFileRecords.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Tandrel::DxfFile {

class DxfReader;

// The in-memory form of one DXF file: four symbol tables, up to 256 blocks and
// the entity stores (one for the ENTITIES section, one per block). Items get
// ids from one counter (the first is 16, 0 means none); tables and blocks are
// also found by name. Nothing is ever removed.
class DxfDrawing {
public:
    static constexpr std::size_t kLayerCapacity = 128;
    static constexpr std::size_t kLineTypeCapacity = 128;
    static constexpr std::size_t kTextStyleCapacity = 128;
    static constexpr std::size_t kDimStyleCapacity = 64;
    static constexpr std::size_t kBlockCapacity = 256;
    static constexpr std::size_t kTopStoreBytes = 65536;
    static constexpr std::size_t kBlockStoreBytes = 16384;

    // Null when memory is short.
    static std::unique_ptr<DxfDrawing> Create();

    // Modes 1, 2, 4, 8 walk the table with its cursor; 512 (by name) and 1024
    // (by id) search it. The entry is copied out; its id, 0 when none.
    int32_t FindTableEntry(uint32_t mode, DxfLayer& entry);
    int32_t FindTableEntry(uint32_t mode, DxfLineType& entry);
    int32_t FindTableEntry(uint32_t mode, DxfTextStyle& entry);
    int32_t FindTableEntry(uint32_t mode, DxfDimStyle& entry);
    // A copy under a new id; 0 when refused (same name, table full, or a
    // layer or dimension style whose line type or text style id is unknown).
    int32_t AddTableEntry(const DxfLayer& entry);
    int32_t AddTableEntry(const DxfLineType& entry);
    int32_t AddTableEntry(const DxfTextStyle& entry);
    int32_t AddTableEntry(const DxfDimStyle& entry);

    // Looks a block up (modes as for tables), makes it current, copies it out.
    int32_t GetBlock(uint32_t mode, DxfBlock& block);
    int32_t FindBlockIndex(const char* name) const;
    // Renames a duplicate name with "_Add" and the drawing's rename counter
    // (from 0) until it is unique; 0 when 256 blocks are held.
    int32_t AddBlock(const DxfBlock& block);
    std::size_t GetBlockCount() const { return m_blocks.size(); }
    uint32_t GetCurrentBlockIndex() const { return m_currentBlock; }
    void SetCurrentBlockIndex(uint32_t index) { m_currentBlock = index; }

    // Appends to the block with that id (0 the top level); 0 when refused.
    int32_t AddEntity(int32_t blockId, DxfStoredHeader header, const DxfStoredData& data);
    // Reads the store of the named block (null the top level): modes 1024,
    // 1, 2, 8 (always 0), 4, in that precedence. The data holds a stored
    // polyline's vertices until the drawing goes.
    int32_t GetEntity(const char* blockName, DxfStoredHeader& header, DxfStoredData& data, uint32_t mode,
                      uint32_t* recordOffset = nullptr);
    void ReadEntities(DxfReader& reader, int32_t blockId);
    // Fills the drawing from a DXF file. False when the drawing is null (after
    // the warning "Failed to Initialize DXF Loader"), the path is null, or
    // the file cannot be read as an ASCII DXF, or it ends inside a section.
    static bool Load(DxfDrawing* drawing, int32_t blockId, const char* path);

    // What the limits kept out of the last load (over 256 blocks, full tables).
    bool HasDroppedItems() const { return m_droppedItems; }

private:
    struct Block {
        DxfBlock record;
        std::unique_ptr<DxfEntityStore> store;
    };

    DxfDrawing();
    int32_t NextId() { return ++m_idCounter; }
    DxfEntityStore* FindStore(int32_t blockId);
    DxfEntityStore* FindStoreByName(const char* blockName);
    int32_t FindLayerId(const char* name);
    void LoadTables(DxfReader& reader);

    template <typename Entry>
    int32_t FindIn(std::vector<Entry>& table, uint32_t& cursor, uint32_t mode, Entry& entry);
    template <typename Entry>
    int32_t AddTo(std::vector<Entry>& table, std::size_t capacity, Entry entry);

    std::vector<DxfLayer> m_layers;
    std::vector<DxfLineType> m_lineTypes;
    std::vector<DxfTextStyle> m_textStyles;
    std::vector<DxfDimStyle> m_dimStyles;
    uint32_t m_layerCursor = 0;
    uint32_t m_lineTypeCursor = 0;
    uint32_t m_textStyleCursor = 0;
    uint32_t m_dimStyleCursor = 0;
    DxfEntityStore m_topStore;
    std::vector<Block> m_blocks;
    uint32_t m_currentBlock = 0;
    int32_t m_idCounter = 15;
    uint32_t m_renameCounter = 0;
    bool m_droppedItems = false;
    // The last layer looked up by name, which entities mostly repeat.
    int32_t m_lastLayerId = 0;
    char m_lastLayerName[kNameSize] = {};
};

}  // namespace Tandrel::DxfFile
