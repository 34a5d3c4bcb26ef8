/*
 * Reads an ASCII DXF file as a stream of groups, each a code line and a value line, and fills
 * table, block and entity records from them. Bytes come through a window that slides over the
 * file, and tables pairing a group code with a setter put the values into the records. After Open,
 * NextSection selects a section, and ReadTableEntry, NextBlock or ReadEntity then take one record
 * per call. They share one position and one mark: a record ends at the next code-0 group, which is
 * given back by Rewind unless it closes something.
 */
#include "Common/Dxf/DxfReader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <iterator>
#include <new>
#include <string_view>
#include <type_traits>
#include <utility>

namespace Tandrel::DxfFile {

namespace {

// The first line of a binary DXF file.
constexpr char kBinarySentinel[] = "AutoCAD Binary DXF";

// Needs a zero-terminated text; the terminator is not a blank, so the loop stops there at the
// latest.
const char* SkipBlanks(const char* text)
{
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r' || *text == '\f' || *text == '\v')
        ++text;
    return text;
}

// Holds the value at the limits instead of letting it wrap: 70000 becomes 32767.
int16_t ToInt16(int32_t value)
{
    return static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
}

// Group 70 of table entries and the justification codes are single bytes.
int32_t SignedByte(const char* text)
{
    // Keeps the low eight bits and reads them as signed, so 200 becomes -56 and 257 becomes 1.
    return static_cast<int8_t>(static_cast<uint8_t>(ParseDxfInteger(text)));
}

// Pairs a name in the file with its enum value; the same table serves both directions, through
// KindByName and NameOfKind.
template <typename Kind>
struct KindName {
    const char* name;
    Kind kind;
};

// A section missing here is reported as kSectionOther by NextSection.
constexpr KindName<DxfSection> kSectionNames[] = {
    {"HEADER", kSectionHeader},
    {"TABLES", kSectionTables},
    {"BLOCKS", kSectionBlocks},
    {"ENTITIES", kSectionEntities},
};

// An entry of a table starts with a code-0 group that repeats the table's name, so these names
// also serve to find the entries.
constexpr KindName<DxfTableKind> kTableNames[] = {
    {"LAYER", kTableLayer},
    {"LTYPE", kTableLineType},
    {"STYLE", kTableStyle},
    {"DIMSTYLE", kTableDimStyle},
};

// The comparison is exact, case included; a name not in the table gives the value passed as other.
template <typename Kind, std::size_t N>
Kind KindByName(const KindName<Kind> (&names)[N], const char* name, Kind other)
{
    for (const KindName<Kind>& entry : names) {
        if (std::strcmp(entry.name, name) == 0)
            return entry.kind;
    }
    return other;
}

// Null for a kind without a name.
template <typename Kind, std::size_t N>
const char* NameOfKind(const KindName<Kind> (&names)[N], Kind kind)
{
    for (const KindName<Kind>& entry : names) {
        if (entry.kind == kind)
            return entry.name;
    }
    return nullptr;
}

// One group of a record: its code and how its value lands in the record.
template <typename Record>
struct GroupField {
    int32_t code;
    // A plain function pointer, so that the group tables can be constexpr arrays.
    void (*set)(Record& record, const char* value);
};

// Sets a field from a value by the field's type: reals and texts as they
// stand, 16-bit numbers held to their range, single bytes cut.
template <auto Member, typename Record>
void SetField(Record& record, const char* value)
{
    auto& field = record.*Member;
    using Field = std::remove_reference_t<decltype(field)>;
    // The branch is chosen at compile time from the field's type, so changing a type in a record
    // also changes how its group is parsed and limited.
    if constexpr (std::is_same_v<Field, double>)
        field = ParseDxfReal(value);
    else if constexpr (std::is_array_v<Field>)
        CopyFixedText(field, value);
    else if constexpr (std::is_same_v<Field, int16_t>)
        field = ToInt16(ParseDxfInteger(value));
    else
        field = static_cast<Field>(ParseDxfInteger(value));
}

// Group 70 of table entries.
template <auto Member, typename Record>
void SetSignedByte(Record& record, const char* value)
{
    // The value lies between -128 and 127 whatever the width of the field.
    record.*Member = SignedByte(value);
}

// Applies the group when the record has a field for its code.
template <typename Record, std::size_t N>
bool ApplyGroup(Record& record, const GroupField<Record> (&fields)[N], int32_t code, const char* value)
{
    // The first entry with the code wins. The result tells ReadKind and ReadPolyline whether the
    // group is used up or still has to be offered to another table.
    for (const GroupField<Record>& field : fields) {
        if (field.code == code) {
            field.set(record, value);
            return true;
        }
    }
    return false;
}

// Tried before an entity's own table, so a code listed here does not reach that table; an entity
// that needs one of them must be handled apart, as the layer number is in ReadKind.
constexpr GroupField<DxfEntityHeader> kHeaderGroups[] = {
    {8, SetField<&DxfEntityHeader::layerName>},      {6, SetField<&DxfEntityHeader::lineTypeName>},
    {62, SetField<&DxfEntityHeader::colour>},        {39, SetField<&DxfEntityHeader::thickness>},
    {48, SetField<&DxfEntityHeader::lineTypeScale>},
};

constexpr GroupField<DxfLine> kLineGroups[] = {
    {10, SetField<&DxfLine::x1>}, {20, SetField<&DxfLine::y1>}, {30, SetField<&DxfLine::z1>},
    {11, SetField<&DxfLine::x2>}, {21, SetField<&DxfLine::y2>}, {31, SetField<&DxfLine::z2>},
};

constexpr GroupField<DxfPoint> kPointGroups[] = {
    {10, SetField<&DxfPoint::x>}, {20, SetField<&DxfPoint::y>},
    {30, SetField<&DxfPoint::z>}, {50, SetField<&DxfPoint::angle>},
};

constexpr GroupField<DxfCircle> kCircleGroups[] = {
    {10, SetField<&DxfCircle::x>}, {20, SetField<&DxfCircle::y>},
    {30, SetField<&DxfCircle::z>}, {40, SetField<&DxfCircle::radius>},
};

constexpr GroupField<DxfEllipse> kEllipseGroups[] = {
    {10, SetField<&DxfEllipse::x>},      {20, SetField<&DxfEllipse::y>},
    {30, SetField<&DxfEllipse::z>},      {11, SetField<&DxfEllipse::majorX>},
    {21, SetField<&DxfEllipse::majorY>}, {31, SetField<&DxfEllipse::majorZ>},
    {40, SetField<&DxfEllipse::ratio>},  {41, SetField<&DxfEllipse::startParameter>},
    {42, SetField<&DxfEllipse::endParameter>},
};

// Groups 72 and 73 fill the low and the high byte of the justification.
template <int Shift>
void SetJustificationByte(DxfText& text, const char* value)
{
    // The mask keeps the other byte, so the two groups may come in either order: 72 with 1 and 73
    // with 2 give 0x0201. The cast to uint8_t stops a negative value from spreading its sign bits
    // over the other byte.
    const int keep = Shift == 0 ? 0xff00 : 0x00ff;
    text.justification =
        static_cast<int16_t>((text.justification & keep) | (static_cast<uint8_t>(SignedByte(value)) << Shift));
}

constexpr GroupField<DxfText> kTextGroups[] = {
    {10, SetField<&DxfText::x>},          {20, SetField<&DxfText::y>},
    {30, SetField<&DxfText::z>},          {40, SetField<&DxfText::height>},
    {50, SetField<&DxfText::rotation>},   {41, SetField<&DxfText::widthFactor>},
    {72, SetJustificationByte<0>},        {73, SetJustificationByte<8>},
    {11, SetField<&DxfText::alignX>},     {21, SetField<&DxfText::alignY>},
    {31, SetField<&DxfText::alignZ>},     {7, SetField<&DxfText::styleName>},
    {1, SetField<&DxfText::text>},
};

constexpr GroupField<DxfArc> kArcGroups[] = {
    {10, SetField<&DxfArc::x>},      {20, SetField<&DxfArc::y>},          {30, SetField<&DxfArc::z>},
    {40, SetField<&DxfArc::radius>}, {50, SetField<&DxfArc::startAngle>}, {51, SetField<&DxfArc::endAngle>},
};

constexpr GroupField<DxfInsert> kInsertGroups[] = {
    {10, SetField<&DxfInsert::x>},        {20, SetField<&DxfInsert::y>},
    {30, SetField<&DxfInsert::z>},        {41, SetField<&DxfInsert::scaleX>},
    {42, SetField<&DxfInsert::scaleY>},   {43, SetField<&DxfInsert::scaleZ>},
    {50, SetField<&DxfInsert::rotation>}, {2, SetField<&DxfInsert::blockName>},
};

constexpr GroupField<DxfDimension> kDimensionGroups[] = {
    {13, SetField<&DxfDimension::x2>},        {23, SetField<&DxfDimension::y2>},
    {33, SetField<&DxfDimension::z2>},        {14, SetField<&DxfDimension::x3>},
    {24, SetField<&DxfDimension::y3>},        {34, SetField<&DxfDimension::z3>},
    {53, SetField<&DxfDimension::angle>},     {10, SetField<&DxfDimension::x>},
    {20, SetField<&DxfDimension::y>},         {30, SetField<&DxfDimension::z>},
    {2, SetField<&DxfDimension::blockName>},  {3, SetField<&DxfDimension::styleName>},
    {1, SetField<&DxfDimension::text>},
};

// A SOLID's corners are groups 10-13 (x), 20-23 (y) and 30-33 (z).
void SetSolidCorner(DxfSolid& solid, int32_t code, const char* value)
{
    // The last digit picks the corner and the tens the axis: 21 sets corners[1][1] and 33 sets
    // corners[3][2]. The test on the last digit keeps codes such as 14 or 29 from indexing past
    // the fourth corner.
    if (code >= 10 && code <= 33 && code % 10 <= 3)
        solid.corners[code % 10][code / 10 - 1] = ParseDxfReal(value);
}

constexpr GroupField<DxfLayerEntry> kLayerGroups[] = {
    {2, SetField<&DxfLayerEntry::name>},
    {70, SetSignedByte<&DxfLayerEntry::flags>},
    {62, SetField<&DxfLayerEntry::colour>},
    {6, SetField<&DxfLayerEntry::lineTypeName>},
};

// Group 49, the dash length, is absent because it repeats within one entry; ReadTableEntry gathers
// it itself.
constexpr GroupField<DxfLineTypeEntry> kLineTypeGroups[] = {
    {2, SetField<&DxfLineTypeEntry::name>},
    {70, SetSignedByte<&DxfLineTypeEntry::flags>},
    {3, SetField<&DxfLineTypeEntry::description>},
    {73, SetField<&DxfLineTypeEntry::dashCount>},
    {40, SetField<&DxfLineTypeEntry::patternLength>},
};

constexpr GroupField<DxfTextStyleEntry> kTextStyleGroups[] = {
    {2, SetField<&DxfTextStyleEntry::name>},
    {3, SetField<&DxfTextStyleEntry::fontFile>},
    {70, SetSignedByte<&DxfTextStyleEntry::flags>},
    {71, SetField<&DxfTextStyleEntry::generationFlags>},
    {40, SetField<&DxfTextStyleEntry::fixedHeight>},
    {41, SetField<&DxfTextStyleEntry::widthFactor>},
    {42, SetField<&DxfTextStyleEntry::lastHeight>},
    {50, SetField<&DxfTextStyleEntry::obliqueAngle>},
};

constexpr GroupField<DxfDimStyleEntry> kDimStyleGroups[] = {
    {2, SetField<&DxfDimStyleEntry::name>},
    {70, SetSignedByte<&DxfDimStyleEntry::flags>},
    {176, SetField<&DxfDimStyleEntry::dimensionLineColour>},
    {46, SetField<&DxfDimStyleEntry::dimensionLineExtension>},
    {177, SetField<&DxfDimStyleEntry::extensionLineColour>},
    {44, SetField<&DxfDimStyleEntry::extensionLineExtension>},
    {42, SetField<&DxfDimStyleEntry::extensionLineOffset>},
    {6, SetField<&DxfDimStyleEntry::arrowBlock1>},
    {7, SetField<&DxfDimStyleEntry::arrowBlock2>},
    {41, SetField<&DxfDimStyleEntry::arrowSize>},
    {340, SetField<&DxfDimStyleEntry::textStyleHandle>},
    {178, SetField<&DxfDimStyleEntry::textColour>},
    {140, SetField<&DxfDimStyleEntry::textHeight>},
    {77, SetField<&DxfDimStyleEntry::textPlacement>},
    {147, SetField<&DxfDimStyleEntry::textGap>},
};

// Groups 2 and 3 both write the name, so the one that comes later in the file stands.
constexpr GroupField<DxfBlockHeader> kBlockGroups[] = {
    {2, SetField<&DxfBlockHeader::name>},      {3, SetField<&DxfBlockHeader::name>},
    {8, SetField<&DxfBlockHeader::layerName>}, {70, SetField<&DxfBlockHeader::flags>},
    {10, SetField<&DxfBlockHeader::x>},        {20, SetField<&DxfBlockHeader::y>},
    {30, SetField<&DxfBlockHeader::z>},
};

// The layer number is not listed: a POLYLINE's own group 8 goes to the entity header, and
// ReadPolyline takes the number from the vertices.
constexpr GroupField<DxfPolyline> kPolylineGroups[] = {
    {70, SetField<&DxfPolyline::flags>},
    {250, SetField<&DxfPolyline::extraCode>},
};

constexpr GroupField<DxfVertex> kVertexGroups[] = {
    {10, SetField<&DxfVertex::x>}, {20, SetField<&DxfVertex::y>},
    {30, SetField<&DxfVertex::z>}, {42, SetField<&DxfVertex::bulge>},
};

// Separates a text without a number, such as "abc", from a number that cannot be held, such as
// "1e999" or "inf". ParseDxfReal returns 0 for both, but only the second makes NextGroup raise
// m_metUnusableReal.
enum class RealText { NoNumber, Finite, Unusable };

// Reads the longest number at the start of the text (after blanks).
RealText ReadReal(const char* text, double& value)
{
    const char* start = SkipBlanks(text);
    // std::from_chars does not accept a leading plus sign.
    if (*start == '+')
        ++start;
    // std::from_chars leaves the value alone when it fails, so this is the 0 the caller gets for a
    // number that is too small.
    value = 0.0;
    const char* end = start + std::strlen(start);
    const auto result = std::from_chars(start, end, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // Out of range either way: a number too small to tell from 0 is 0.
        const std::string_view number(start, static_cast<std::size_t>(result.ptr - start));
        // The error code is the same for too large and too small, so the sign of the exponent
        // decides: "1e-400" counts as a finite 0, "1e400" as unusable.
        const std::size_t exponent = number.find_first_of("eE");
        if (exponent != std::string_view::npos && number.substr(exponent + 1).starts_with('-'))
            return RealText::Finite;
        return RealText::Unusable;
    }
    if (result.ec != std::errc())
        return RealText::NoNumber;
    // The parser also accepts "inf" and "nan", which are turned away here.
    return std::isfinite(value) ? RealText::Finite : RealText::Unusable;
}

// The group codes whose values are reals.
bool IsRealGroup(int32_t code)
{
    // Both ends belong to a range: 59 is a real, 60 is not.
    constexpr std::pair<int32_t, int32_t> kRealCodes[] = {
        {10, 59}, {110, 149}, {210, 239}, {460, 469}, {1010, 1059},
    };
    return std::any_of(std::begin(kRealCodes), std::end(kRealCodes),
                       [code](const auto& range) { return code >= range.first && code <= range.second; });
}

}  // namespace

// Text after the number is ignored, so "12.5mm" gives 12.5.
double ParseDxfReal(const char* text)
{
    double value = 0.0;
    return ReadReal(text, value) == RealText::Finite ? value : 0.0;
}

// Reads the leading digits and ignores the rest, so "3.7" gives 3; a text without digits gives 0,
// and numbers out of range stop at the limits of int32_t.
int32_t ParseDxfInteger(const char* text)
{
    const char* start = SkipBlanks(text);
    bool negative = false;
    if (*start == '+' || *start == '-') {
        negative = *start == '-';
        ++start;
    }
    const char* end = start + std::strlen(start);
    // The sign is taken off first and the digits are read as unsigned 64-bit, which leaves room
    // for 2147483648, the magnitude of INT32_MIN.
    uint64_t magnitude = 0;
    const auto result = std::from_chars(start, end, magnitude, 10);
    if (result.ec == std::errc::invalid_argument)
        return 0;
    // One more than INT32_MAX is let through because it is valid with a minus sign; without one,
    // the clamp below brings it back to 2147483647.
    if (result.ec == std::errc::result_out_of_range || magnitude > uint64_t{INT32_MAX} + 1)
        return negative ? INT32_MIN : INT32_MAX;
    const int64_t value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// Returns null on each failure. The early returns need no cleanup, since the reader's destructor
// closes the file.
std::unique_ptr<DxfReader> DxfReader::Open(const char* path)
{
    if (path == nullptr)
        return nullptr;
    std::unique_ptr<DxfReader> reader(new (std::nothrow) DxfReader);
    if (!reader)
        return nullptr;
    // Binary mode keeps byte offsets and the measured size in agreement; ReadLine deals with the
    // line ends itself.
    reader->m_file = std::fopen(path, "rb");
    if (reader->m_file == nullptr)
        return nullptr;
    if (std::fseek(reader->m_file, 0, SEEK_END) != 0)
        return nullptr;
    const long size = std::ftell(reader->m_file);
    // ftell reports a failure as -1, which the first test catches.
    if (size < 0 || static_cast<int64_t>(size) > kMaximumFileSize)
        return nullptr;
    reader->m_fileSize = size;
    // Loads the first bytes, which the check for a binary file needs. An empty file passes, with
    // an empty window.
    if (!reader->FillWindow(0))
        return nullptr;
    const std::size_t sentinelLength = sizeof(kBinarySentinel) - 1;
    if (reader->m_windowLength >= static_cast<int64_t>(sentinelLength) &&
        std::memcmp(reader->m_window.data(), kBinarySentinel, sentinelLength) == 0)
        return nullptr;
    return reader;
}

DxfReader::~DxfReader()
{
    if (m_file != nullptr)
        std::fclose(m_file);
}

// Tells whether the file was closed without error; a second call returns false. With the size at
// 0, later reads meet the end at once, and Rewind cannot go back beyond it.
bool DxfReader::Close()
{
    if (m_file == nullptr)
        return false;
    const bool closed = std::fclose(m_file) == 0;
    m_file = nullptr;
    m_fileSize = 0;
    m_position = 0;
    m_windowLength = 0;
    return closed;
}

bool DxfReader::FillWindow(int64_t start)
{
    m_windowStart = start;
    // Emptied before the seek, so that a failed seek does not leave old bytes standing under the
    // new start.
    m_windowLength = 0;
    if (m_file == nullptr || std::fseek(m_file, static_cast<long>(start), SEEK_SET) != 0)
        return false;
    const std::size_t wanted = static_cast<std::size_t>(std::min<int64_t>(kWindowSize, m_fileSize - start));
    const std::size_t got = std::fread(m_window.data(), 1, wanted, m_file);
    m_windowLength = static_cast<int64_t>(got);
    if (got < wanted)
        m_fileSize = start + static_cast<int64_t>(got);  // a short read ends the file here
    return true;
}

// Returns the byte at the position without moving on, or -1 at the end.
int DxfReader::PeekByte()
{
    if (m_position >= m_fileSize)
        return -1;
    // The position can lie before the window as well as after it, because Rewind goes back.
    if (m_position < m_windowStart || m_position >= m_windowStart + m_windowLength) {
        if (!FillWindow(m_position) || m_windowLength == 0) {
            // A failed read makes this the end of the file, so later calls stop at the first test
            // instead of trying again.
            m_fileSize = m_position;
            return -1;
        }
    }
    return m_window[static_cast<std::size_t>(m_position - m_windowStart)];
}

int DxfReader::ReadByte()
{
    const int byte = PeekByte();
    if (byte >= 0)
        ++m_position;
    return byte;
}

// Ends a line at LF, CR or CR LF. A line too long for the buffer is still read to its end but cut
// to size - 1 characters, so that the next line starts in the right place and codes and values
// stay paired.
void DxfReader::ReadLine(char* buffer, std::size_t size)
{
    std::size_t length = 0;
    for (;;) {
        const int byte = ReadByte();
        if (byte < 0 || byte == '\n')
            break;
        if (byte == '\r') {
            // Peeks first, so that after a lone CR the next line keeps its first character.
            if (PeekByte() == '\n')
                ++m_position;
            break;
        }
        if (length + 1 < size)
            buffer[length++] = static_cast<char>(byte);
    }
    if (size > 0)
        buffer[length] = '\0';
}

bool DxfReader::ReadCodeLine(int32_t& code)
{
    char codeLine[kCodeSize] = {};
    ReadLine(codeLine, sizeof codeLine);
    // An empty line and the end of the file look the same here: neither gives a code.
    if (codeLine[0] == '\0')
        return false;
    code = ParseDxfInteger(codeLine);
    return true;
}

bool DxfReader::ReadGroup(int32_t& code, char* value, std::size_t valueSize)
{
    // On failure the empty code line has already been passed; NextGroup goes back over it.
    if (!ReadCodeLine(code))
        return false;
    ReadLine(value, valueSize);
    return true;
}

bool DxfReader::ReadGroupInto(int32_t& code, char* value, std::size_t valueSize)
{
    // Unlike ReadGroup, takes an empty code line as code 0 and reads the value all the same, so a
    // search does not stop at blank lines. The result is true in each case.
    if (!ReadCodeLine(code))
        code = 0;
    ReadLine(value, valueSize);
    return true;
}

void DxfReader::Rewind()
{
    // The size may have shrunk since the mark was set, through a failed read or Close, so the mark
    // is held to it.
    m_position = std::min(m_mark, m_fileSize);
}

bool DxfReader::FindGroup(int32_t code, const char* value)
{
    return FindGroup(code, value, nullptr);
}

// Searches forward to the end of the file, across section borders. On a match the position is just
// behind the matching group; without one it returns to where it was. Each group passed on the way
// goes to the callback, if there is one.
bool DxfReader::FindGroup(int32_t code, const char* value, const std::function<void(int32_t, const char*)>& passed)
{
    Mark();
    const int64_t start = m_position;
    std::array<char, kValueSize> buffer = {};
    while (!AtEnd()) {
        int32_t readCode = 0;
        ReadGroupInto(readCode, buffer.data(), buffer.size());
        if (readCode == code && std::strcmp(buffer.data(), value) == 0)
            return true;
        if (passed)
            passed(readCode, buffer.data());
    }
    m_mark = start;
    Rewind();
    return false;
}

bool DxfReader::FindSectionStart()
{
    // An ENDSEC met on the way to the next SECTION shows that the section before was closed, which
    // NextSection needs when no further section follows.
    return FindGroup(0, "SECTION", [this](int32_t code, const char* value) {
        if (code == 0 && std::strcmp(value, "ENDSEC") == 0)
            m_sectionOpen = false;
    });
}

// Called when a record reader meets ENDSEC itself; the search for the next section would then no
// longer see it.
void DxfReader::CloseSection()
{
    m_section = kSectionNone;
    m_sectionOpen = false;
}

DxfSection DxfReader::NextSection()
{
    m_section = kSectionNone;
    m_table = kTableNone;
    m_inBlock = false;
    const bool found = FindSectionStart();
    if (found)
        m_sectionOpen = true;
    // No further section, or a file that stops right behind SECTION. If the section last opened
    // had no ENDSEC, m_sectionOpen is still true and records that the file broke off inside it.
    if (!found || AtEnd()) {
        m_endedInsideSection = m_sectionOpen;
        return kSectionNone;
    }
    int32_t code = 0;
    char name[kCodeSize] = {};
    ReadGroupInto(code, name, sizeof name);
    m_section = KindByName(kSectionNames, name, kSectionOther);
    return m_section;
}

DxfTableKind DxfReader::NextTable()
{
    // The group after 0/TABLE holds the table's name, so it is read at once, whatever its code.
    if (m_section != kSectionTables || !FindGroup(0, "TABLE"))
        return kTableNone;
    int32_t code = 0;
    std::array<char, kValueSize> name = {};
    ReadGroupInto(code, name.data(), name.size());
    m_table = KindByName(kTableNames, name.data(), kTableOther);
    return m_table;
}

DxfReader::Step DxfReader::NextGroup()
{
    // Marks before each group, so one Rewind gives back exactly the group read last and no more.
    Mark();
    if (!ReadGroup(m_code, m_value.data(), m_value.size())) {
        // An empty code line or the end of the file: the position goes back, so asking again gives
        // End again.
        Rewind();
        return Step::End;
    }
    double value = 0.0;
    // Done for each group read here, whether or not a record has a field for it.
    if (IsRealGroup(m_code) && ReadReal(m_value.data(), value) == RealText::Unusable)
        m_metUnusableReal = true;
    return m_code == 0 ? Step::Zero : Step::Group;
}

// Looks at the group last read, which Rewind leaves in place. After Step::End it would still be an
// older group, so callers make sure of Step::Zero first.
bool DxfReader::CurrentIs(const char* value) const
{
    return m_code == 0 && std::strcmp(m_value.data(), value) == 0;
}

// Reads one entry per call and returns its kind, opening the next table by itself once the one
// before has ended.
DxfTableKind DxfReader::ReadTableEntry(DxfTableEntry& entry)
{
    if (m_section != kSectionTables)
        return kTableNone;
    if (m_table == kTableNone && NextTable() == kTableNone) {
        // No further table: the section's own end is left for the search
        // of the next section to pass.
        m_section = kSectionNone;
        return kTableNone;
    }
    const DxfTableKind kind = m_table;
    const char* tableName = NameOfKind(kTableNames, kind);
    if (tableName == nullptr || !FindGroup(0, tableName))
        return kTableNone;

    // Fields the file leaves out read as 0 or as empty text.
    std::memset(&entry, 0, sizeof entry);
    std::size_t dashes = 0;
    for (;;) {
        const Step step = NextGroup();
        // The code-0 group belongs to the next entry or to ENDTAB and is given back for the
        // look-ahead below.
        if (step != Step::Group) {
            Rewind();
            break;
        }
        const char* value = m_value.data();
        if (kind == kTableLineType && m_code == 49) {
            // Dash lengths past the record's room are passed over.
            if (dashes < kDashCount)
                entry.lineType.dashLengths[dashes++] = ParseDxfReal(value);
            continue;
        }
        switch (kind) {
        case kTableLayer: ApplyGroup(entry.layer, kLayerGroups, m_code, value); break;
        case kTableLineType: ApplyGroup(entry.lineType, kLineTypeGroups, m_code, value); break;
        case kTableStyle: ApplyGroup(entry.style, kTextStyleGroups, m_code, value); break;
        default: ApplyGroup(entry.dimStyle, kDimStyleGroups, m_code, value); break;
        }
    }

    // Look ahead for the end of the table and of the section.
    if (NextGroup() == Step::Zero && CurrentIs("ENDTAB")) {
        // Makes the next call look for another TABLE.
        m_table = kTableNone;
        if (NextGroup() == Step::Zero && CurrentIs("ENDSEC")) {
            CloseSection();
            return kind;
        }
    }
    // Gives back only the last group. If that was the one after ENDTAB, ENDTAB itself stays
    // passed.
    Rewind();
    return kind;
}

// Moves to the next block and fills its header; ReadEntity can then deliver the block's entities.
// Entities left unread are skipped by the search for the next BLOCK.
bool DxfReader::NextBlock(DxfBlockHeader& header)
{
    if (m_section != kSectionBlocks || !FindGroup(0, "BLOCK"))
        return false;
    header = {};
    Step step = Step::End;
    for (;;) {
        step = NextGroup();
        if (step != Step::Group)
            break;
        ApplyGroup(header, kBlockGroups, m_code, m_value.data());
    }
    // A block without entities: its end is consumed here, and with m_inBlock false ReadEntity
    // returns false at once.
    if (step == Step::Zero && CurrentIs("ENDBLK")) {
        m_inBlock = false;
        SkipToNextZero();
        return true;
    }
    Rewind();
    // The code-0 group just given back is the start of the first entity; when the file ends
    // instead, there is nothing to read in the block.
    m_inBlock = step == Step::Zero;
    return true;
}

// After an ENDBLK: passes its groups; a following ENDSEC closes the section,
// any other code-0 group is given back.
void DxfReader::SkipToNextZero()
{
    for (;;) {
        const Step step = NextGroup();
        // NextGroup has already gone back by itself.
        if (step == Step::End)
            return;
        if (step == Step::Zero) {
            if (CurrentIs("ENDSEC"))
                CloseSection();
            else
                Rewind();
            return;
        }
    }
}

void DxfReader::CloseOutEntities()
{
    // Expects ENDBLK or ENDSEC as the current group. The marker that fits the section is consumed;
    // the other one is given back for a later search.
    if (m_section == kSectionBlocks) {
        if (CurrentIs("ENDBLK")) {
            m_inBlock = false;
            SkipToNextZero();
        } else {
            Rewind();
        }
        return;
    }
    if (CurrentIs("ENDSEC"))
        CloseSection();
    else
        Rewind();
}

// Delivers the next entity of a known kind; false at the end of the block or section, or when
// neither is open.
bool DxfReader::ReadEntity(DxfEntityHeader& header, DxfEntityData& data)
{
    if (!(m_section == kSectionEntities || (m_section == kSectionBlocks && m_inBlock)))
        return false;
    Step step = NextGroup();
    // An entity has to start with a code-0 group; anything else is left in place.
    if (step != Step::Zero) {
        Rewind();
        return false;
    }
    // The last column marks the kinds read by ReadPointList, which turns a SPLINE into a polyline
    // through its 10/20 points.
    static constexpr struct {
        const char* name;
        DxfEntityKind kind;
        bool pointList;
    } kKinds[] = {
        {"LINE", kEntityLine, false},          {"POINT", kEntityPoint, false},
        {"CIRCLE", kEntityCircle, false},      {"ELLIPSE", kEntityEllipse, false},
        {"TEXT", kEntityText, false},          {"ARC", kEntityArc, false},
        {"SOLID", kEntitySolid, false},        {"INSERT", kEntityInsert, false},
        {"POLYLINE", kEntityPolyline, false},  {"LWPOLYLINE", kEntityPolyline, true},
        {"SPLINE", kEntityPolyline, true},     {"DIMENSION", kEntityDimension, false},
    };
    // On each pass the current group is a code-0 group with the entity's name, either from the
    // call above or from the end of the skipping loop.
    for (;;) {
        if (CurrentIs("ENDBLK") || CurrentIs("ENDSEC"))
            break;
        header = DxfEntityHeader{};
        for (const auto& known : kKinds) {
            if (std::strcmp(m_value.data(), known.name) == 0) {
                ReadKind(known.kind, !known.pointList, header, data);
                return true;
            }
        }
        // An entity of another kind: pass its groups.
        do {
            // Stops on the next code-0 group without giving it back, as the outer loop judges it
            // next. The SEQEND behind a POLYLINE's vertices is passed this way too.
            step = NextGroup();
        } while (step == Step::Group);
        if (step == Step::End)
            return false;
    }
    CloseOutEntities();
    return false;
}

void DxfReader::ReadKind(DxfEntityKind kind, bool plainPolyline, DxfEntityHeader& header, DxfEntityData& data)
{
    header.kind = kind;
    // Groups missing from the file leave their fields at 0.
    std::memset(&data, 0, sizeof data);
    if (kind == kEntityPolyline) {
        if (plainPolyline)
            ReadPolyline(header, data.polyline);
        else
            ReadPointList(data.polyline);
        return;
    }
    if (kind == kEntityInsert) {
        // A missing scale means 1 for an INSERT, so the zeros from the memset have to be replaced
        // before the groups are read.
        data.insert.scaleX = data.insert.scaleY = data.insert.scaleZ = 1.0;
        data.insert.rotation = 0.0;
    }
    for (;;) {
        if (NextGroup() != Step::Group) {
            // Gives back the start of the next entity for the next ReadEntity call.
            Rewind();
            return;
        }
        const int32_t code = m_code;
        const char* value = m_value.data();
        // An INSERT has no thickness or line type scale.
        if (kind == kEntityInsert && (code == 39 || code == 48))
            continue;
        // The header goes first. The layer is kept there as text, and a name without leading
        // digits gives the number 0 below.
        if (ApplyGroup(header, kHeaderGroups, code, value)) {
            // Lines and points also keep their layer as a number.
            if (code == 8 && kind == kEntityLine)
                data.line.layer = ToInt16(ParseDxfInteger(value));
            else if (code == 8 && kind == kEntityPoint)
                data.point.layer = ToInt16(ParseDxfInteger(value));
            continue;
        }
        switch (kind) {
        case kEntityLine: ApplyGroup(data.line, kLineGroups, code, value); break;
        case kEntityPoint: ApplyGroup(data.point, kPointGroups, code, value); break;
        case kEntityCircle: ApplyGroup(data.circle, kCircleGroups, code, value); break;
        case kEntityEllipse: ApplyGroup(data.ellipse, kEllipseGroups, code, value); break;
        case kEntityText: ApplyGroup(data.text, kTextGroups, code, value); break;
        case kEntityArc: ApplyGroup(data.arc, kArcGroups, code, value); break;
        case kEntitySolid: SetSolidCorner(data.solid, code, value); break;
        case kEntityInsert: ApplyGroup(data.insert, kInsertGroups, code, value); break;
        case kEntityDimension: ApplyGroup(data.dimension, kDimensionGroups, code, value); break;
        default: break;
        }
    }
}

// Reads the POLYLINE's own groups and then the VERTEX entities that follow it, so the whole chain
// becomes one record.
void DxfReader::ReadPolyline(DxfEntityHeader& header, DxfPolyline& polyline)
{
    m_vertices.clear();
    Step step = Step::End;
    for (;;) {
        step = NextGroup();
        if (step != Step::Group)
            break;
        // A group the header takes is not offered to the polyline table.
        if (!ApplyGroup(header, kHeaderGroups, m_code, m_value.data()))
            ApplyGroup(polyline, kPolylineGroups, m_code, m_value.data());
    }
    // A field a VERTEX does not give keeps the value of the vertex before.
    DxfVertex working = {};
    while (step == Step::Zero && CurrentIs("VERTEX")) {
        for (;;) {
            step = NextGroup();
            if (step != Step::Group)
                break;
            // The polyline takes its layer number from its vertices, and the last one given
            // stands.
            if (m_code == 8)
                polyline.layer = ToInt16(ParseDxfInteger(m_value.data()));
            else
                ApplyGroup(working, kVertexGroups, m_code, m_value.data());
        }
        m_vertices.push_back(working);
    }
    // Gives back the SEQEND or the next entity; at the end of the file NextGroup has already gone
    // back.
    if (step == Step::Zero)
        Rewind();
    // Points into the reader's own buffer: the next polyline overwrites it, so the vertices have
    // to be used or copied before then. Without vertices the count is 0 and the pointer may be
    // null.
    polyline.vertices = m_vertices.data();
    polyline.count = static_cast<int32_t>(m_vertices.size());
}

// LWPOLYLINE and SPLINE: only the 10/20 pairs, wherever they stand.
void DxfReader::ReadPointList(DxfPolyline& polyline)
{
    m_vertices.clear();
    // Flags, layer number and extra code are not read here and stay at the zeros set by ReadKind.
    DxfVertex working = {};
    for (;;) {
        const Step step = NextGroup();
        if (step != Step::Group) {
            if (step == Step::Zero)
                Rewind();
            break;
        }
        // Group 10 only stores x, and group 20 completes the point. The groups 10 = 5, 20 = 7, 10
        // = 6, 20 = 9 give (5, 7) and (6, 9); a 20 without a new 10 uses the last x again.
        if (m_code == 10) {
            working.x = ParseDxfReal(m_value.data());
        } else if (m_code == 20) {
            working.y = ParseDxfReal(m_value.data());
            DxfVertex vertex = {};
            vertex.x = working.x;
            vertex.y = working.y;
            m_vertices.push_back(vertex);
        }
    }
    // The same buffer as in ReadPolyline, valid until the next polyline of either sort is read.
    polyline.vertices = m_vertices.data();
    polyline.count = static_cast<int32_t>(m_vertices.size());
}

}  // namespace Tandrel::DxfFile
