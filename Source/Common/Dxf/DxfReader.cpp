#include "Common/Dxf/DxfReader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace Tandrel::DxfFile {

namespace {

// The first line of a binary DXF file.
constexpr char kBinarySentinel[] = "AutoCAD Binary DXF";

const char* SkipBlanks(const char* text)
{
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r' || *text == '\f' || *text == '\v')
        ++text;
    return text;
}

int16_t ToInt16(int32_t value)
{
    return static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
}

// Group 70 of table entries and the justification codes are single bytes.
int32_t SignedByte(const char* text)
{
    return static_cast<int8_t>(static_cast<uint8_t>(ParseDxfInteger(text)));
}

}  // namespace

double ParseDxfReal(const char* text)
{
    const char* start = SkipBlanks(text);
    if (*start == '+')
        ++start;
    double value = 0.0;
    const char* end = start + std::strlen(start);
    const auto result = std::from_chars(start, end, value, std::chars_format::general);
    if (result.ec != std::errc() || !std::isfinite(value))
        return 0.0;
    return value;
}

int32_t ParseDxfInteger(const char* text)
{
    const char* start = SkipBlanks(text);
    bool negative = false;
    if (*start == '+' || *start == '-') {
        negative = *start == '-';
        ++start;
    }
    const char* end = start + std::strlen(start);
    uint64_t magnitude = 0;
    const auto result = std::from_chars(start, end, magnitude, 10);
    if (result.ec == std::errc::invalid_argument)
        return 0;
    if (result.ec == std::errc::result_out_of_range || magnitude > uint64_t{INT32_MAX} + 1)
        return negative ? INT32_MIN : INT32_MAX;
    const int64_t value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

std::unique_ptr<DxfReader> DxfReader::Open(const char* path)
{
    if (path == nullptr)
        return nullptr;
    std::unique_ptr<DxfReader> reader(new (std::nothrow) DxfReader);
    if (!reader)
        return nullptr;
    reader->m_file = std::fopen(path, "rb");
    if (reader->m_file == nullptr)
        return nullptr;
    if (std::fseek(reader->m_file, 0, SEEK_END) != 0)
        return nullptr;
    const long size = std::ftell(reader->m_file);
    if (size < 0 || static_cast<int64_t>(size) > kMaximumFileSize)
        return nullptr;
    reader->m_fileSize = size;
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

int DxfReader::PeekByte()
{
    if (m_position >= m_fileSize)
        return -1;
    if (m_position < m_windowStart || m_position >= m_windowStart + m_windowLength) {
        if (!FillWindow(m_position) || m_windowLength == 0) {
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

void DxfReader::ReadLine(char* buffer, std::size_t size)
{
    std::size_t length = 0;
    for (;;) {
        const int byte = ReadByte();
        if (byte < 0 || byte == '\n')
            break;
        if (byte == '\r') {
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

bool DxfReader::ReadGroup(int32_t& code, char* value, std::size_t valueSize)
{
    char codeLine[kCodeSize] = {};
    ReadLine(codeLine, sizeof codeLine);
    if (codeLine[0] == '\0')
        return false;
    code = ParseDxfInteger(codeLine);
    ReadLine(value, valueSize);
    return true;
}

bool DxfReader::ReadGroupInto(int32_t& code, char* value, std::size_t valueSize)
{
    char codeLine[kCodeSize] = {};
    ReadLine(codeLine, sizeof codeLine);
    code = ParseDxfInteger(codeLine);
    ReadLine(value, valueSize);
    return true;
}

void DxfReader::Rewind()
{
    m_position = std::min(m_mark, m_fileSize);
}

bool DxfReader::FindGroup(int32_t code, const char* value)
{
    Mark();
    const int64_t start = m_position;
    std::array<char, kValueSize> buffer = {};
    while (!AtEnd()) {
        int32_t readCode = 0;
        ReadGroupInto(readCode, buffer.data(), buffer.size());
        if (readCode == code && std::strcmp(buffer.data(), value) == 0)
            return true;
    }
    m_mark = start;
    Rewind();
    return false;
}

DxfSection DxfReader::NextSection()
{
    m_section = kSectionNone;
    m_table = kTableNone;
    m_inBlock = false;
    if (!FindGroup(0, "SECTION") || AtEnd())
        return kSectionNone;
    int32_t code = 0;
    char name[kCodeSize] = {};
    ReadGroupInto(code, name, sizeof name);
    if (std::strcmp(name, "HEADER") == 0)
        m_section = kSectionHeader;
    else if (std::strcmp(name, "TABLES") == 0)
        m_section = kSectionTables;
    else if (std::strcmp(name, "BLOCKS") == 0)
        m_section = kSectionBlocks;
    else if (std::strcmp(name, "ENTITIES") == 0)
        m_section = kSectionEntities;
    else
        m_section = kSectionOther;
    return m_section;
}

DxfTableKind DxfReader::NextTable()
{
    if (m_section != kSectionTables || !FindGroup(0, "TABLE"))
        return kTableNone;
    int32_t code = 0;
    std::array<char, kValueSize> name = {};
    ReadGroupInto(code, name.data(), name.size());
    if (std::strcmp(name.data(), "LAYER") == 0)
        m_table = kTableLayer;
    else if (std::strcmp(name.data(), "LTYPE") == 0)
        m_table = kTableLineType;
    else if (std::strcmp(name.data(), "STYLE") == 0)
        m_table = kTableStyle;
    else if (std::strcmp(name.data(), "DIMSTYLE") == 0)
        m_table = kTableDimStyle;
    else
        m_table = kTableOther;
    return m_table;
}

DxfReader::Step DxfReader::NextGroup()
{
    Mark();
    if (!ReadGroup(m_code, m_value.data(), m_value.size())) {
        Rewind();
        return Step::End;
    }
    return m_code == 0 ? Step::Zero : Step::Group;
}

bool DxfReader::CurrentIs(const char* value) const
{
    return m_code == 0 && std::strcmp(m_value.data(), value) == 0;
}

DxfTableKind DxfReader::ReadTableEntry(DxfTableEntry& entry)
{
    if (m_section != kSectionTables)
        return kTableNone;
    if (m_table == kTableNone && NextTable() == kTableNone) {
        m_section = kSectionNone;
        return kTableNone;
    }
    const DxfTableKind kind = m_table;
    const char* tableName = kind == kTableLayer       ? "LAYER"
                            : kind == kTableLineType  ? "LTYPE"
                            : kind == kTableStyle     ? "STYLE"
                            : kind == kTableDimStyle  ? "DIMSTYLE"
                                                      : nullptr;
    if (tableName == nullptr || !FindGroup(0, tableName))
        return kTableNone;

    std::memset(&entry, 0, sizeof entry);
    std::size_t dashes = 0;
    for (;;) {
        const Step step = NextGroup();
        if (step != Step::Group) {
            Rewind();
            break;
        }
        const char* value = m_value.data();
        switch (kind) {
        case kTableLayer:
            switch (m_code) {
            case 2: CopyFixedText(entry.layer.name, value); break;
            case 70: entry.layer.flags = SignedByte(value); break;
            case 62: entry.layer.colour = ParseDxfInteger(value); break;
            case 6: CopyFixedText(entry.layer.lineTypeName, value); break;
            default: break;
            }
            break;
        case kTableLineType:
            switch (m_code) {
            case 2: CopyFixedText(entry.lineType.name, value); break;
            case 70: entry.lineType.flags = SignedByte(value); break;
            case 3: CopyFixedText(entry.lineType.description, value); break;
            case 73: entry.lineType.dashCount = ParseDxfInteger(value); break;
            case 40: entry.lineType.patternLength = ParseDxfReal(value); break;
            case 49:
                // Dash lengths past the record's room are passed over.
                if (dashes < kDashCount)
                    entry.lineType.dashLengths[dashes++] = ParseDxfReal(value);
                break;
            default: break;
            }
            break;
        case kTableStyle:
            switch (m_code) {
            case 2: CopyFixedText(entry.style.name, value); break;
            case 3: CopyFixedText(entry.style.fontFile, value); break;
            case 70: entry.style.flags = SignedByte(value); break;
            case 71: entry.style.generationFlags = ParseDxfInteger(value); break;
            case 40: entry.style.fixedHeight = ParseDxfReal(value); break;
            case 41: entry.style.widthFactor = ParseDxfReal(value); break;
            case 42: entry.style.lastHeight = ParseDxfReal(value); break;
            case 50: entry.style.obliqueAngle = ParseDxfReal(value); break;
            default: break;
            }
            break;
        default:  // dimension style
            switch (m_code) {
            case 2: CopyFixedText(entry.dimStyle.name, value); break;
            case 70: entry.dimStyle.flags = SignedByte(value); break;
            case 176: entry.dimStyle.dimensionLineColour = ParseDxfInteger(value); break;
            case 46: entry.dimStyle.dimensionLineExtension = ParseDxfReal(value); break;
            case 177: entry.dimStyle.extensionLineColour = ParseDxfInteger(value); break;
            case 44: entry.dimStyle.extensionLineExtension = ParseDxfReal(value); break;
            case 42: entry.dimStyle.extensionLineOffset = ParseDxfReal(value); break;
            case 6: CopyFixedText(entry.dimStyle.arrowBlock1, value); break;
            case 7: CopyFixedText(entry.dimStyle.arrowBlock2, value); break;
            case 41: entry.dimStyle.arrowSize = ParseDxfReal(value); break;
            case 340: entry.dimStyle.textStyleHandle = ParseDxfInteger(value); break;
            case 178: entry.dimStyle.textColour = ParseDxfInteger(value); break;
            case 140: entry.dimStyle.textHeight = ParseDxfReal(value); break;
            case 77: entry.dimStyle.textPlacement = ParseDxfInteger(value); break;
            case 147: entry.dimStyle.textGap = ParseDxfReal(value); break;
            default: break;
            }
            break;
        }
    }

    // Look ahead for the end of the table and of the section.
    if (NextGroup() == Step::Zero && CurrentIs("ENDTAB")) {
        m_table = kTableNone;
        if (NextGroup() == Step::Zero && CurrentIs("ENDSEC")) {
            m_section = kSectionNone;
            return kind;
        }
    }
    Rewind();
    return kind;
}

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
        const char* value = m_value.data();
        switch (m_code) {
        case 2:
        case 3: CopyFixedText(header.name, value); break;
        case 8: CopyFixedText(header.layerName, value); break;
        case 70: header.flags = static_cast<uint8_t>(ParseDxfInteger(value)); break;
        case 10: header.x = ParseDxfReal(value); break;
        case 20: header.y = ParseDxfReal(value); break;
        case 30: header.z = ParseDxfReal(value); break;
        default: break;
        }
    }
    if (step == Step::Zero && CurrentIs("ENDBLK")) {
        m_inBlock = false;
        SkipToNextZero();
        return true;
    }
    Rewind();
    m_inBlock = step == Step::Zero;
    return true;
}

// After an ENDBLK: passes its groups; a following ENDSEC closes the section,
// any other code-0 group is given back.
void DxfReader::SkipToNextZero()
{
    for (;;) {
        const Step step = NextGroup();
        if (step == Step::End)
            return;
        if (step == Step::Zero) {
            if (CurrentIs("ENDSEC"))
                m_section = kSectionNone;
            else
                Rewind();
            return;
        }
    }
}

void DxfReader::CloseOutEntities()
{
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
        m_section = kSectionNone;
    else
        Rewind();
}

bool DxfReader::ReadEntity(DxfEntityHeader& header, DxfEntityData& data)
{
    if (!(m_section == kSectionEntities || (m_section == kSectionBlocks && m_inBlock)))
        return false;
    Step step = NextGroup();
    if (step != Step::Zero) {
        Rewind();
        return false;
    }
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
    std::memset(&data, 0, sizeof data);
    if (kind == kEntityPolyline) {
        if (plainPolyline)
            ReadPolyline(header, data.polyline);
        else
            ReadPointList(data.polyline);
        return;
    }
    if (kind == kEntityInsert) {
        data.insert.scaleX = data.insert.scaleY = data.insert.scaleZ = 1.0;
        data.insert.rotation = 0.0;
    }
    for (;;) {
        if (NextGroup() != Step::Group) {
            Rewind();
            return;
        }
        const int32_t code = m_code;
        const char* value = m_value.data();
        const double real = (code >= 10 && code <= 59) || (code >= 140 && code <= 147) ? ParseDxfReal(value) : 0.0;
        switch (code) {
        case 8:
            CopyFixedText(header.layerName, value);
            if (kind == kEntityLine)
                data.line.layer = ToInt16(ParseDxfInteger(value));
            else if (kind == kEntityPoint)
                data.point.layer = ToInt16(ParseDxfInteger(value));
            continue;
        case 6: CopyFixedText(header.lineTypeName, value); continue;
        case 62: header.colour = ToInt16(ParseDxfInteger(value)); continue;
        case 39:
            if (kind != kEntityInsert)
                header.thickness = real;
            continue;
        case 48:
            if (kind != kEntityInsert)
                header.lineTypeScale = real;
            continue;
        default: break;
        }
        switch (kind) {
        case kEntityLine: {
            DxfLine& line = data.line;
            switch (code) {
            case 10: line.x1 = real; break;
            case 20: line.y1 = real; break;
            case 30: line.z1 = real; break;
            case 11: line.x2 = real; break;
            case 21: line.y2 = real; break;
            case 31: line.z2 = real; break;
            default: break;
            }
            break;
        }
        case kEntityPoint: {
            DxfPoint& point = data.point;
            switch (code) {
            case 10: point.x = real; break;
            case 20: point.y = real; break;
            case 30: point.z = real; break;
            case 50: point.angle = real; break;
            default: break;
            }
            break;
        }
        case kEntityCircle: {
            DxfCircle& circle = data.circle;
            switch (code) {
            case 10: circle.x = real; break;
            case 20: circle.y = real; break;
            case 30: circle.z = real; break;
            case 40: circle.radius = real; break;
            default: break;
            }
            break;
        }
        case kEntityEllipse: {
            DxfEllipse& ellipse = data.ellipse;
            switch (code) {
            case 10: ellipse.x = real; break;
            case 20: ellipse.y = real; break;
            case 30: ellipse.z = real; break;
            case 11: ellipse.majorX = real; break;
            case 21: ellipse.majorY = real; break;
            case 31: ellipse.majorZ = real; break;
            case 40: ellipse.ratio = real; break;
            case 41: ellipse.startParameter = real; break;
            case 42: ellipse.endParameter = real; break;
            default: break;
            }
            break;
        }
        case kEntityText: {
            DxfText& text = data.text;
            switch (code) {
            case 10: text.x = real; break;
            case 20: text.y = real; break;
            case 30: text.z = real; break;
            case 40: text.height = real; break;
            case 50: text.rotation = real; break;
            case 41: text.widthFactor = real; break;
            case 72:
                text.justification = static_cast<int16_t>((text.justification & 0xff00) |
                                                          static_cast<uint8_t>(SignedByte(value)));
                break;
            case 73:
                text.justification = static_cast<int16_t>((text.justification & 0x00ff) |
                                                          (static_cast<uint8_t>(SignedByte(value)) << 8));
                break;
            case 11: text.alignX = real; break;
            case 21: text.alignY = real; break;
            case 31: text.alignZ = real; break;
            case 7: CopyFixedText(text.styleName, value); break;
            case 1: CopyFixedText(text.text, value); break;
            default: break;
            }
            break;
        }
        case kEntityArc: {
            DxfArc& arc = data.arc;
            switch (code) {
            case 10: arc.x = real; break;
            case 20: arc.y = real; break;
            case 30: arc.z = real; break;
            case 40: arc.radius = real; break;
            case 50: arc.startAngle = real; break;
            case 51: arc.endAngle = real; break;
            default: break;
            }
            break;
        }
        case kEntitySolid:
            if (code >= 10 && code <= 33 && code % 10 <= 3)
                data.solid.corners[code % 10][code / 10 - 1] = real;
            break;
        case kEntityInsert: {
            DxfInsert& insert = data.insert;
            switch (code) {
            case 10: insert.x = real; break;
            case 20: insert.y = real; break;
            case 30: insert.z = real; break;
            case 41: insert.scaleX = real; break;
            case 42: insert.scaleY = real; break;
            case 43: insert.scaleZ = real; break;
            case 50: insert.rotation = real; break;
            case 2: CopyFixedText(insert.blockName, value); break;
            default: break;
            }
            break;
        }
        case kEntityDimension: {
            DxfDimension& dimension = data.dimension;
            switch (code) {
            case 13: dimension.x2 = real; break;
            case 23: dimension.y2 = real; break;
            case 33: dimension.z2 = real; break;
            case 14: dimension.x3 = real; break;
            case 24: dimension.y3 = real; break;
            case 34: dimension.z3 = real; break;
            case 53: dimension.angle = real; break;
            case 10: dimension.x = real; break;
            case 20: dimension.y = real; break;
            case 30: dimension.z = real; break;
            case 2: CopyFixedText(dimension.blockName, value); break;
            case 3: CopyFixedText(dimension.styleName, value); break;
            case 1: CopyFixedText(dimension.text, value); break;
            default: break;
            }
            break;
        }
        default: break;
        }
    }
}

void DxfReader::ReadPolyline(DxfEntityHeader& header, DxfPolyline& polyline)
{
    m_vertices.clear();
    Step step = Step::End;
    for (;;) {
        step = NextGroup();
        if (step != Step::Group)
            break;
        const char* value = m_value.data();
        switch (m_code) {
        case 8: CopyFixedText(header.layerName, value); break;
        case 6: CopyFixedText(header.lineTypeName, value); break;
        case 62: header.colour = ToInt16(ParseDxfInteger(value)); break;
        case 39: header.thickness = ParseDxfReal(value); break;
        case 48: header.lineTypeScale = ParseDxfReal(value); break;
        case 70: polyline.flags = ToInt16(ParseDxfInteger(value)); break;
        case 250: polyline.extraCode = ToInt16(ParseDxfInteger(value)); break;
        default: break;
        }
    }
    // A field a VERTEX does not give keeps the value of the vertex before.
    DxfVertex working = {};
    while (step == Step::Zero && CurrentIs("VERTEX")) {
        for (;;) {
            step = NextGroup();
            if (step != Step::Group)
                break;
            const char* value = m_value.data();
            switch (m_code) {
            case 8: polyline.layer = ToInt16(ParseDxfInteger(value)); break;
            case 10: working.x = ParseDxfReal(value); break;
            case 20: working.y = ParseDxfReal(value); break;
            case 30: working.z = ParseDxfReal(value); break;
            case 42: working.bulge = ParseDxfReal(value); break;
            default: break;
            }
        }
        m_vertices.push_back(working);
    }
    if (step == Step::Zero)
        Rewind();
    polyline.vertices = m_vertices.data();
    polyline.count = static_cast<int32_t>(m_vertices.size());
}

// LWPOLYLINE and SPLINE: only the 10/20 pairs, wherever they stand.
void DxfReader::ReadPointList(DxfPolyline& polyline)
{
    m_vertices.clear();
    DxfVertex working = {};
    for (;;) {
        const Step step = NextGroup();
        if (step != Step::Group) {
            if (step == Step::Zero)
                Rewind();
            break;
        }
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
    polyline.vertices = m_vertices.data();
    polyline.count = static_cast<int32_t>(m_vertices.size());
}

}  // namespace Tandrel::DxfFile
