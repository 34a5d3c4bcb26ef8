/*
 * Reads a DXF file into tables of layers, line types and styles, a list of blocks, and one entity
 * store per block plus one for the top level. Load takes the sections in file order, and each name
 * is turned into an id at the moment it is read, so an entry has to be in the drawing before
 * anything refers to it. Entries, blocks and entities draw their ids from one counter, and 0
 * stands for "none" or "failed" throughout. The find functions keep a cursor per table, block list
 * or store, so that a caller can step from one result to the next.
 */
#include "Common/Dxf/DxfDrawing.h"

#include "Common/Dxf/DxfReader.h"
#include "Common/MessageBox.h"
#include "Common/MessageSink.h"

#include <QCoreApplication>
#include <QString>
#include <algorithm>
#include <cstring>
#include <new>
#include <string>

namespace Tandrel::DxfFile {

namespace {

// Compares byte for byte, so names that differ only in case are different names.
bool SameName(const char* a, const char* b)
{
    return std::strcmp(a, b) == 0;
}

template <typename Entry>
bool HasId(const std::vector<Entry>& table, int32_t id)
{
    return std::any_of(table.begin(), table.end(), [id](const Entry& entry) { return entry.id == id; });
}

// The id of the entry with that name, 0 when none; no cursor moves.
template <typename Entry>
int32_t IdByName(const std::vector<Entry>& table, const char* name)
{
    const auto found = std::find_if(table.begin(), table.end(),
                                    [name](const Entry& entry) { return SameName(entry.name, name); });
    return found == table.end() ? 0 : found->id;
}

}  // namespace

// The capacities reserved here are the same limits that AddTo and AddBlock enforce, so these
// vectors do not reallocate while entries are added.
DxfDrawing::DxfDrawing() : m_topStore(kTopStoreBytes)
{
    m_layers.reserve(kLayerCapacity);
    m_lineTypes.reserve(kLineTypeCapacity);
    m_textStyles.reserve(kTextStyleCapacity);
    m_dimStyles.reserve(kDimStyleCapacity);
    m_blocks.reserve(kBlockCapacity);
}

// Gives null when memory runs out. Load accepts that null and reports it, so the result can be
// passed on unchecked.
std::unique_ptr<DxfDrawing> DxfDrawing::Create()
{
    try {
        return std::unique_ptr<DxfDrawing>(new DxfDrawing);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// `entry` is both the search key and the result. The name and id modes are bits and may be
// combined, in which case the first entry matching either one wins. The stepping modes are
// compared as whole values, so exactly one may be given. When 0 is returned, neither the cursor
// nor `entry` has changed.
template <typename Entry>
int32_t DxfDrawing::FindIn(std::vector<Entry>& table, uint32_t& cursor, uint32_t mode, Entry& entry)
{
    const auto copyOut = [&](std::size_t index) {
        cursor = static_cast<uint32_t>(index);
        entry = table[index];
        return entry.id;
    };
    if ((mode & (kAccessByName | kAccessById)) != 0) {
        for (std::size_t i = 0; i < table.size(); ++i) {
            if ((mode & kAccessByName) != 0 && SameName(table[i].name, entry.name))
                return copyOut(i);
            if ((mode & kAccessById) != 0 && table[i].id == entry.id)
                return copyOut(i);
        }
        return 0;
    }
    if (table.empty())
        return 0;
    switch (mode) {
    case kAccessFirst: return copyOut(0);
    case kAccessLast: return copyOut(table.size() - 1);
    // The cursor is the index of the entry returned last. In a table of 3 with the cursor at 2,
    // the test 3 < 3 fails, so the result is 0 and the cursor stays on the last entry.
    case kAccessNext: return cursor + 1 < table.size() ? copyOut(cursor + 1) : 0;
    case kAccessPrevious: return cursor > 0 && cursor - 1 < table.size() ? copyOut(cursor - 1) : 0;
    default: return 0;
    }
}

// The first entry with a name stays and a later one is refused. Duplicates are tested before the
// capacity, so a repeated name in a full table does not count as a dropped item. The id is drawn
// only once the entry is sure to go in, so refusals use up no ids.
template <typename Entry>
int32_t DxfDrawing::AddTo(std::vector<Entry>& table, std::size_t capacity, Entry entry)
{
    for (const Entry& existing : table) {
        if (SameName(existing.name, entry.name))
            return 0;
    }
    if (table.size() >= capacity) {
        m_droppedItems = true;
        return 0;
    }
    entry.id = NextId();
    table.push_back(entry);
    return entry.id;
}

int32_t DxfDrawing::FindTableEntry(uint32_t mode, DxfLayer& entry)
{
    return FindIn(m_layers, m_layerCursor, mode, entry);
}

int32_t DxfDrawing::FindTableEntry(uint32_t mode, DxfLineType& entry)
{
    return FindIn(m_lineTypes, m_lineTypeCursor, mode, entry);
}

int32_t DxfDrawing::FindTableEntry(uint32_t mode, DxfTextStyle& entry)
{
    return FindIn(m_textStyles, m_textStyleCursor, mode, entry);
}

int32_t DxfDrawing::FindTableEntry(uint32_t mode, DxfDimStyle& entry)
{
    return FindIn(m_dimStyles, m_dimStyleCursor, mode, entry);
}

// A layer must refer to a line type already in the table, otherwise it is refused with 0.
int32_t DxfDrawing::AddTableEntry(const DxfLayer& entry)
{
    if (!HasId(m_lineTypes, entry.lineTypeId))
        return 0;
    m_lastLayerName[0] = '\0';  // the cached lookup may now answer differently
    return AddTo(m_layers, kLayerCapacity, entry);
}

int32_t DxfDrawing::AddTableEntry(const DxfLineType& entry)
{
    return AddTo(m_lineTypes, kLineTypeCapacity, entry);
}

int32_t DxfDrawing::AddTableEntry(const DxfTextStyle& entry)
{
    return AddTo(m_textStyles, kTextStyleCapacity, entry);
}

// As with layers and line types, the text style has to be in its table first.
int32_t DxfDrawing::AddTableEntry(const DxfDimStyle& entry)
{
    if (!HasId(m_textStyles, entry.textStyleId))
        return 0;
    return AddTo(m_dimStyles, kDimStyleCapacity, entry);
}

// Works like FindIn on the block records, with m_currentBlock as the cursor. ReadEntities also
// calls it to resolve inserts, so loading moves that cursor.
int32_t DxfDrawing::GetBlock(uint32_t mode, DxfBlock& block)
{
    if (m_blocks.empty())
        return 0;
    // Starting at the size means "not found": a failed search, an unknown mode or a step past
    // either end is caught by the single range test below, before the cursor or `block` is
    // touched.
    std::size_t index = m_blocks.size();
    if ((mode & (kAccessByName | kAccessById)) != 0) {
        for (std::size_t i = 0; i < m_blocks.size(); ++i) {
            if (((mode & kAccessByName) != 0 && SameName(m_blocks[i].record.name, block.name)) ||
                ((mode & kAccessById) != 0 && m_blocks[i].record.id == block.id)) {
                index = i;
                break;
            }
        }
    } else if (mode == kAccessFirst) {
        index = 0;
    } else if (mode == kAccessLast) {
        index = m_blocks.size() - 1;
    } else if (mode == kAccessNext) {
        index = m_currentBlock + 1;
    } else if (mode == kAccessPrevious && m_currentBlock > 0) {
        index = m_currentBlock - 1;
    }
    if (index >= m_blocks.size())
        return 0;
    m_currentBlock = static_cast<uint32_t>(index);
    block = m_blocks[index].record;
    return block.id;
}

// Returns an index and not an id, hence -1 for a miss, since 0 is the first block. Unlike GetBlock
// it leaves the cursor alone.
int32_t DxfDrawing::FindBlockIndex(const char* name) const
{
    for (std::size_t i = 0; i < m_blocks.size(); ++i) {
        if (SameName(m_blocks[i].record.name, name))
            return static_cast<int32_t>(i);
    }
    return -1;
}

// Unlike a table entry, a block whose name is taken is renamed and kept. The result is the new id,
// or 0 when the list is full or memory runs out; the caller has to read the name back to learn of
// a renaming.
int32_t DxfDrawing::AddBlock(const DxfBlock& block)
{
    if (m_blocks.size() >= kBlockCapacity) {
        m_droppedItems = true;
        return 0;
    }
    DxfBlock record = block;
    // Rename until the name is free; the base is cut so that the suffix
    // always fits the field. The numbers are the file's own, so that the
    // same file always gives the same names.
    while (FindBlockIndex(record.name) >= 0) {
        // With the counter at 4, a second "SLEEVE" becomes "SLEEVE_Add4", and if that is taken
        // too, "SLEEVE_Add5". Each try starts again from the original name, so suffixes do not
        // pile up.
        const std::string suffix = "_Add" + std::to_string(m_renameCounter++);
        std::string name(block.name, ::strnlen(block.name, kNameSize - 1));
        name.resize(std::min(name.size(), kNameSize - 1 - suffix.size()));
        CopyFixedText(record.name, (name + suffix).c_str());
    }
    try {
        // The store is allocated before the vector grows, so a failure leaves the list as it was.
        // The id is drawn afterwards for the same reason.
        m_blocks.push_back({record, std::make_unique<DxfEntityStore>(kBlockStoreBytes)});
    } catch (const std::bad_alloc&) {
        return 0;
    }
    m_blocks.back().record.id = NextId();
    return m_blocks.back().record.id;
}

// Block id 0 is the top level. This is what sends the entities of a block that AddBlock refused to
// the top store. An unknown id other than 0 gives null.
DxfEntityStore* DxfDrawing::FindStore(int32_t blockId)
{
    if (blockId == 0)
        return &m_topStore;
    for (Block& block : m_blocks) {
        if (block.record.id == blockId)
            return block.store.get();
    }
    return nullptr;
}

// Here a null name means the top level, whereas a name that matches no block gives null.
DxfEntityStore* DxfDrawing::FindStoreByName(const char* blockName)
{
    if (blockName == nullptr)
        return &m_topStore;
    const int32_t index = FindBlockIndex(blockName);
    return index < 0 ? nullptr : m_blocks[static_cast<std::size_t>(index)].store.get();
}

int32_t DxfDrawing::AddEntity(int32_t blockId, DxfStoredHeader header, const DxfStoredData& data)
{
    DxfEntityStore* store = FindStore(blockId);
    if (store == nullptr)
        return 0;
    header.removed = 0;
    // The id has to be in the record before it is appended, but the counter may advance only if
    // the append succeeds. With the counter at 41 the record carries 42, and the NextId call below
    // must hand out that same 42. Nothing may draw an id in between.
    header.id = m_idCounter + 1;
    if (!store->Append(header, data))
        return 0;
    return NextId();
}

// Walks the packed records of one store. The store's cursor is a byte offset to the record after
// the one returned last, not an index. ReadAt gives the offset where a record ends, or 0 when it
// cannot read one. The modes are tested as bits in the order of the code, so a search by id
// overrides any stepping bit.
int32_t DxfDrawing::GetEntity(const char* blockName, DxfStoredHeader& header, DxfStoredData& data, uint32_t mode,
                              uint32_t* recordOffset)
{
    DxfEntityStore* store = FindStoreByName(blockName);
    if (store == nullptr || store->IsEmpty())
        return 0;
    uint32_t offset = 0;
    if ((mode & kAccessById) != 0) {
        // Each ReadAt overwrites `header`, so the wanted id is saved first. After a miss, `header`
        // and `data` hold the last record read and not the caller's input.
        const int32_t wanted = header.id;
        while (offset < store->GetUsed()) {
            const uint32_t end = store->ReadAt(offset, header, data);
            if (end == 0)
                break;
            // Moving the cursor along with the search lets a following kAccessNext continue right
            // behind the record that was found.
            store->SetCursor(end);
            if (header.id == wanted) {
                if (recordOffset != nullptr)
                    *recordOffset = offset;
                return header.id;
            }
            offset = end;
        }
        // A miss leaves the cursor at the end, so a following kAccessNext returns 0 until a new
        // search or kAccessFirst resets it.
        store->SetCursor(store->GetUsed());
        return 0;
    }
    if ((mode & kAccessFirst) != 0) {
        offset = 0;
    } else if ((mode & kAccessLast) != 0) {
        offset = store->GetLastOffset();
    } else if ((mode & kAccessPrevious) != 0) {
        // Stepping backwards is not supported; the walk here goes forward only, from one record's
        // end to the next one's start.
        return 0;
    } else if ((mode & kAccessNext) != 0) {
        if (store->GetCursor() >= store->GetUsed())
            return 0;
        offset = store->GetCursor();
    } else {
        return 0;
    }
    const uint32_t end = store->ReadAt(offset, header, data);
    if (end == 0)
        return 0;
    // After kAccessLast the cursor goes to the end of the used bytes, so kAccessNext finds nothing
    // more. If the first and last bits are both set, first wins here just as it did above.
    store->SetCursor((mode & kAccessFirst) == 0 && (mode & kAccessLast) != 0 ? store->GetUsed() : end);
    if (recordOffset != nullptr)
        *recordOffset = offset;
    return header.id;
}

// Remembers the last name looked up, which saves a table search for each entity in a run on the
// same layer. A miss is remembered too, as id 0. An empty m_lastLayerName marks the memory as
// unused, which is why an empty name is answered before it is consulted.
int32_t DxfDrawing::FindLayerId(const char* name)
{
    if (name[0] == '\0')
        return 0;
    if (m_lastLayerName[0] != '\0' && SameName(m_lastLayerName, name))
        return m_lastLayerId;
    m_lastLayerId = IdByName(m_layers, name);
    CopyFixedText(m_lastLayerName, name);
    return m_lastLayerId;
}

// Copies entities from the reader into the store of `blockId` until the reader has no more for
// this block or section. Layer, line type and text style names become ids on the way; a name that
// is not in its table gives 0 and the entity is still kept.
void DxfDrawing::ReadEntities(DxfReader& reader, int32_t blockId)
{
    DxfEntityHeader parsed;
    DxfEntityData data;
    while (reader.ReadEntity(parsed, data)) {
        DxfStoredHeader header = {};
        header.kind = parsed.kind;
        header.colour = parsed.colour;
        header.thickness = parsed.thickness;
        header.lineTypeScale = parsed.lineTypeScale;
        std::memcpy(header.reserved, parsed.reserved, sizeof header.reserved);
        header.reserved16 = parsed.reserved16;
        header.layerId = FindLayerId(parsed.layerName);
        if (parsed.lineTypeName[0] != '\0')
            header.lineTypeId = IdByName(m_lineTypes, parsed.lineTypeName);
        DxfStoredData stored;
        // Clearing the whole value keeps leftover stack bytes out of the store and leaves fields
        // that are set only under a condition, such as the text's styleId, at 0.
        std::memset(&stored, 0, sizeof stored);
        switch (parsed.kind) {
        case kEntityLine: stored.line = data.line; break;
        case kEntityPoint: stored.point = data.point; break;
        case kEntityCircle: stored.circle = data.circle; break;
        case kEntityArc: stored.arc = data.arc; break;
        case kEntitySolid: stored.solid = data.solid; break;
        case kEntityPolyline: stored.polyline = data.polyline; break;
        case kEntityText: {
            const DxfText& text = data.text;
            DxfStoredText& out = stored.text;
            out.x = text.x;
            out.y = text.y;
            out.z = text.z;
            out.height = text.height;
            out.rotation = text.rotation;
            out.widthFactor = text.widthFactor;
            out.justification = text.justification;
            out.alignX = text.alignX;
            out.alignY = text.alignY;
            out.alignZ = text.alignZ;
            if (text.styleName[0] != '\0')
                out.styleId = IdByName(m_textStyles, text.styleName);
            CopyFixedText(out.text, text.text);
            break;
        }
        case kEntityInsert: {
            DxfBlock block = {};
            CopyFixedText(block.name, data.insert.blockName);
            // The insert keeps the id of its target, so the block must have been added already. A
            // block that inserts another one therefore has to follow it in the file.
            const int32_t target = GetBlock(kAccessByName, block);
            if (target == 0)
                continue;  // its block is not (yet) known
            const DxfInsert& insert = data.insert;
            stored.insert = {insert.x,      insert.y,      insert.z,        insert.scaleX,
                             insert.scaleY, insert.scaleZ, insert.rotation, target};
            break;
        }
        // This `continue` belongs to the while loop, so the entity is skipped before AddEntity and
        // uses no id.
        default: continue;  // ellipses and dimensions are not kept
        }
        AddEntity(blockId, header, stored);
    }
}

// Goes through the tables in file order. The reader decides where a table or the section ends;
// this loop only compares the kind it reports with the kind it is working on.
void DxfDrawing::LoadTables(DxfReader& reader)
{
    DxfTableEntry entry;
    while (reader.CurrentSection() == kSectionTables) {
        const DxfTableKind kind = reader.NextTable();
        if (kind == kTableNone)
            return;
        if (kind == kTableOther)
            continue;
        // An entry of another kind, or none, ends the current table.
        while (reader.ReadTableEntry(entry) == kind) {
            switch (kind) {
            case kTableLayer: {
                DxfLayer layer = {};
                CopyFixedText(layer.name, entry.layer.name);
                layer.flags = static_cast<uint8_t>(entry.layer.flags);
                layer.colour = static_cast<int16_t>(entry.layer.colour);
                // An unknown name gives id 0, which AddTableEntry then looks for among the line
                // types, so the line type table has to come before the layer table.
                layer.lineTypeId = IdByName(m_lineTypes, entry.layer.lineTypeName);
                AddTableEntry(layer);
                break;
            }
            case kTableLineType: {
                DxfLineType lineType = {};
                CopyFixedText(lineType.name, entry.lineType.name);
                lineType.flags = static_cast<uint8_t>(entry.lineType.flags);
                CopyFixedText(lineType.description, entry.lineType.description);
                lineType.dashCount = static_cast<int16_t>(entry.lineType.dashCount);
                std::memcpy(lineType.dashLengths, entry.lineType.dashLengths, sizeof lineType.dashLengths);
                lineType.patternLength = entry.lineType.patternLength;
                AddTableEntry(lineType);
                break;
            }
            case kTableStyle: {
                DxfTextStyle style = {};
                CopyFixedText(style.name, entry.style.name);
                style.flags = static_cast<uint8_t>(entry.style.flags);
                style.generationFlags = static_cast<uint8_t>(entry.style.generationFlags);
                CopyFixedText(style.fontFile, entry.style.fontFile);
                style.obliqueAngle = entry.style.obliqueAngle;
                style.fixedHeight = entry.style.fixedHeight;
                style.widthFactor = entry.style.widthFactor;
                style.lastHeight = entry.style.lastHeight;
                AddTableEntry(style);
                break;
            }
            // Only dimension styles are left at this point, because the other kinds have their own
            // cases or were sorted out before the loop.
            default: {
                const DxfDimStyleEntry& source = entry.dimStyle;
                DxfDimStyle style = {};
                CopyFixedText(style.name, source.name);
                style.flags = static_cast<uint8_t>(source.flags);
                style.arrowSize = source.arrowSize;
                CopyFixedText(style.arrowBlock1, source.arrowBlock1);
                CopyFixedText(style.arrowBlock2, source.arrowBlock2);
                style.dimensionLineColour = static_cast<int16_t>(source.dimensionLineColour);
                style.extensionLineColour = static_cast<int16_t>(source.extensionLineColour);
                style.textColour = static_cast<int16_t>(source.textColour);
                style.dimensionLineExtension = source.dimensionLineExtension;
                style.extensionLineExtension = source.extensionLineExtension;
                style.extensionLineOffset = source.extensionLineOffset;
                style.textGap = source.textGap;
                style.textHeight = source.textHeight;
                style.textPlacement = static_cast<uint8_t>(source.textPlacement);
                // Resolved like a layer's line type: the text style must have been read earlier
                // for AddTableEntry to accept this entry.
                style.textStyleId = IdByName(m_textStyles, source.textStyleName);
                AddTableEntry(style);
                break;
            }
            }
            // Reading an entry can take the reader past the end of its table, so this check stops
            // the loop before it asks for an entry that belongs elsewhere.
            if (reader.CurrentTable() != kind)
                break;
        }
    }
}

// `blockId` says where the entities section goes, with 0 for the top level; entities inside block
// definitions go to their own blocks. The result is true only if the file was read whole and
// closed without error. Nothing is rolled back on false, so whatever was read before the failure
// is still in the drawing.
bool DxfDrawing::Load(DxfDrawing* drawing, int32_t blockId, const char* path)
{
    if (drawing == nullptr) {
        ShowMessageBox(QCoreApplication::translate("DxfDrawing", "Failed to Initialize DXF Loader"), kMessageWarning);
        return false;
    }
    if (path == nullptr)
        return false;
    std::unique_ptr<DxfReader> reader = DxfReader::Open(path);
    if (!reader)
        return false;
    // The flag is reset for each file, so that the notice below speaks of this load only.
    drawing->m_droppedItems = false;
    for (DxfSection section = reader->NextSection(); section != kSectionNone; section = reader->NextSection()) {
        if (section == kSectionTables) {
            drawing->LoadTables(*reader);
        } else if (section == kSectionBlocks) {
            DxfBlockHeader header;
            // The section is checked first so that NextBlock is not called once reading a block's
            // entities has carried the reader out of the section.
            while (reader->CurrentSection() == kSectionBlocks && reader->NextBlock(header)) {
                DxfBlock block = {};
                CopyFixedText(block.name, header.name);
                block.flags = header.flags;
                block.x = header.x;
                block.y = header.y;
                block.z = header.z;
                // Layers come from the tables section, so a block read before it gets layer id 0.
                block.layerId = drawing->FindLayerId(header.layerName);
                // A refused block's entities go to the top level.
                drawing->ReadEntities(*reader, drawing->AddBlock(block));
            }
        } else if (section == kSectionEntities) {
            drawing->ReadEntities(*reader, blockId);
        }
    }
    // A file cut inside a section would bring its last piece in with part
    // of its outline, and one with a number no drawing can hold would bring
    // a vertex in at 0: both are refused whole.
    const bool whole = !reader->EndedInsideSection() && !reader->MetUnusableReal();
    // The file is closed even when it is refused; the result counts only for a whole one.
    const bool closed = reader->Close();
    if (!whole)
        return false;
    // Reaching a limit does not make the load fail, it only brings up this notice. The limits are
    // written out in the text, so a change to one of the capacity constants needs the same change
    // here.
    if (drawing->m_droppedItems) {
        ShowInformationMessage(QCoreApplication::translate(
            "DxfDrawing", "This DXF file holds more blocks or table entries than can be loaded (256 blocks, "
                          "128 layers, line types or text styles, 64 dimension styles); the rest was left out."));
    }
    return closed;
}

}  // namespace Tandrel::DxfFile
