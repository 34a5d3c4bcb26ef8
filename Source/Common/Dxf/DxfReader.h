#pragma once

#include "Common/Dxf/DxfFileRecords.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace Tandrel::DxfFile {

// Walks an ASCII DXF file group by group through a fixed window and fills one
// record per section, table entry, block header or entity. It interprets
// nothing beyond the groups of its records; every other group is passed over.
// Every item reader keeps a one-group look-ahead: the code-0 group that ends
// an item is read and then given back (mark and rewind), so the next call
// starts with it. Failures are false or zero results; nothing is reported.
class DxfReader {
public:
    static constexpr std::size_t kWindowSize = 32768;
    static constexpr std::size_t kCodeSize = 32;
    // Offsets are 32-bit: larger files are refused.
    static constexpr int64_t kMaximumFileSize = INT32_MAX;

    // Null when the file cannot be opened, is 2 GiB or larger, or is a
    // binary DXF (which this reader does not read).
    static std::unique_ptr<DxfReader> Open(const char* path);
    ~DxfReader();
    DxfReader(const DxfReader&) = delete;
    DxfReader& operator=(const DxfReader&) = delete;

    // True when the file closed without error; later calls read nothing.
    bool Close();

    // One line without its end (LF, CR or CR LF), cut to the buffer.
    void ReadLine(char* buffer, std::size_t size);
    // A code line and a value line; false, reading no value and leaving the
    // code, when the code line is empty (also at the end of the file).
    bool ReadGroup(int32_t& code, char* value, std::size_t valueSize);
    // The same, but always sets the code (0 for an empty line) and gives true.
    bool ReadGroupInto(int32_t& code, char* value, std::size_t valueSize);
    void Mark() { m_mark = m_position; }
    void Rewind();
    // Moves just past the next group with that code and exactly that value;
    // without one it stays where it stood and gives false.
    bool FindGroup(int32_t code, const char* value);
    bool AtEnd() const { return m_position >= m_fileSize; }

    DxfSection NextSection();
    DxfSection CurrentSection() const { return m_section; }
    // The file ended while a section was still open (no ENDSEC after its
    // SECTION): a cut file, whose last items would come in incomplete.
    bool EndedInsideSection() const { return m_endedInsideSection; }
    // A group that holds a real read as no number a drawing can hold: not a
    // number, an infinity, or beyond the range of doubles. Such a group
    // reads as 0, which would move a vertex without a word.
    bool MetUnusableReal() const { return m_metUnusableReal; }
    DxfTableKind NextTable();
    DxfTableKind CurrentTable() const { return m_section == kSectionTables ? m_table : kTableNone; }
    DxfTableKind ReadTableEntry(DxfTableEntry& entry);
    bool NextBlock(DxfBlockHeader& header);
    // The next entity of a known kind in ENTITIES or in the open block; false
    // at the end of the block or section. A polyline's vertices stay valid
    // until the next call.
    bool ReadEntity(DxfEntityHeader& header, DxfEntityData& data);

    // The value of the group read last by the entity readers.
    const char* CurrentValue() const { return m_value.data(); }

private:
    enum class Step { Group, Zero, End };

    DxfReader() = default;
    // Reads a code line; false, leaving the code, when it is empty.
    bool ReadCodeLine(int32_t& code);
    int ReadByte();
    int PeekByte();
    bool FillWindow(int64_t start);
    // Marks, then reads one group into the current group.
    Step NextGroup();
    bool CurrentIs(const char* value) const;
    // FindGroup that shows every group it passes over to passed.
    bool FindGroup(int32_t code, const char* value, const std::function<void(int32_t, const char*)>& passed);
    // Moves just past the next SECTION group, noting every ENDSEC passed.
    bool FindSectionStart();
    void CloseSection();
    void SkipToNextZero();
    void ReadKind(DxfEntityKind kind, bool plainPolyline, DxfEntityHeader& header, DxfEntityData& data);
    void ReadPolyline(DxfEntityHeader& header, DxfPolyline& polyline);
    void ReadPointList(DxfPolyline& polyline);
    void CloseOutEntities();

    std::FILE* m_file = nullptr;
    int64_t m_fileSize = 0;
    int64_t m_mark = 0;
    DxfSection m_section = kSectionNone;
    // A SECTION was read whose ENDSEC has not come yet.
    bool m_sectionOpen = false;
    bool m_endedInsideSection = false;
    bool m_metUnusableReal = false;
    DxfTableKind m_table = kTableNone;
    bool m_inBlock = false;
    std::array<unsigned char, kWindowSize> m_window = {};
    int64_t m_windowLength = 0;
    int64_t m_windowStart = 0;
    int64_t m_position = 0;

    int32_t m_code = 0;
    std::array<char, kValueSize> m_value = {};
    std::vector<DxfVertex> m_vertices;
};

// The C-locale reading of a value: leading blanks skipped, the longest number
// taken, 0 when there is none (and for values that are not finite).
double ParseDxfReal(const char* text);
// The same in base 10, held to the 32-bit range.
int32_t ParseDxfInteger(const char* text);

}  // namespace Tandrel::DxfFile
