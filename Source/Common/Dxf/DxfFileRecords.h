#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Tandrel::DxfFile {

// The records of a DXF file as the group-code reader delivers them and the
// drawing keeps them. They hold the numbers the file holds; nothing here is
// geometry of the program. The importer's own records (Dxf/DxfImportRecords.h)
// carry the same names in the enclosing namespace and are a different thing.

inline constexpr std::size_t kNameSize = 512;
inline constexpr std::size_t kValueSize = 2048;
inline constexpr std::size_t kDashCount = 30;
inline constexpr std::size_t kShortNameSize = 16;
inline constexpr std::size_t kDimensionTextSize = 1024;

enum DxfSection : uint32_t {
    kSectionNone = 0,
    kSectionHeader = 1,
    kSectionTables = 4,
    kSectionBlocks = 8,
    kSectionEntities = 16,
    kSectionOther = 64,
};

enum DxfTableKind : uint32_t {
    kTableNone = 0,
    kTableDimStyle = 4,
    kTableLayer = 8,
    kTableLineType = 16,
    kTableStyle = 32,
    kTableOther = 512,
};

enum DxfEntityKind : uint16_t {
    kEntityNone = 0,
    kEntityLine = 1,
    kEntityPoint = 2,
    kEntityCircle = 3,
    kEntityEllipse = 5,
    kEntityText = 7,
    kEntityArc = 8,
    kEntitySolid = 11,
    kEntityInsert = 14,
    kEntityPolyline = 19,
    kEntityDimension = 23,
};

// Lookup modes of the drawing's tables, blocks and stores.
enum DxfAccessMode : uint32_t {
    kAccessFirst = 1,
    kAccessLast = 2,
    kAccessNext = 4,
    kAccessPrevious = 8,
    kAccessByName = 512,
    kAccessById = 1024,
};

// Copies a zero-terminated text into a fixed field, cutting what does not fit.
template <std::size_t N>
void CopyFixedText(char (&field)[N], const char* text)
{
    std::size_t length = 0;
    while (length + 1 < N && text[length] != '\0')
        ++length;
    std::memcpy(field, text, length);
    field[length] = '\0';
}

struct DxfEntityHeader {
    uint16_t kind = kEntityNone;
    char layerName[kNameSize] = {};
    char lineTypeName[kNameSize] = {};
    int16_t colour = 256;  // by layer
    double thickness = 0.0;
    double lineTypeScale = 1.0;
    double reserved[3] = {0.0, 0.0, 1.0};
    int16_t reserved16 = 0;
};

struct DxfLine {
    int16_t layer;
    double x1, y1, z1;
    double x2, y2, z2;
};

struct DxfPoint {
    int16_t layer;
    double x, y, z;
    double angle;
};

struct DxfCircle {
    double x, y, z;
    double radius;
};

struct DxfEllipse {
    double x, y, z;
    double majorX, majorY, majorZ;
    double ratio;
    double startParameter;
    double endParameter;
};

struct DxfText {
    double x, y, z;
    double height;
    double rotation;
    double widthFactor;
    char reserved[10];
    int16_t justification;  // low byte group 72, high byte group 73
    double alignX, alignY, alignZ;
    char styleName[kNameSize];
    char text[kValueSize];
};

struct DxfArc {
    double x, y, z;
    double radius;
    double startAngle;
    double endAngle;
};

struct DxfSolid {
    double corners[4][3];
};

struct DxfInsert {
    double x, y, z;
    double scaleX, scaleY, scaleZ;
    double rotation;
    char blockName[kNameSize];
};

struct DxfVertex {
    double x, y, z;
    double reserved[3];
    double bulge;
    int64_t reserved64;
};

// The vertices belong to whoever filled the record (the reader until its
// next entity, the drawing for a stored polyline); the record only points.
struct DxfPolyline {
    const DxfVertex* vertices;
    int32_t count;
    int16_t flags;
    int16_t extraCode;  // group 250
    int16_t layer;
};

struct DxfDimension {
    double x2, y2, z2;
    double x3, y3, z3;
    double angle;
    double x, y, z;
    char blockName[kShortNameSize];
    char styleName[kNameSize];
    char text[kDimensionTextSize];
};

// The data of one entity; the header's kind tells the member. The reader
// and the drawing differ only in how a text and an insert name their style
// and block (by name as read, by id once stored); a store never keeps a
// dimension.
template <typename Text, typename Insert>
union DxfEntityRecord {
    DxfLine line;
    DxfPoint point;
    DxfCircle circle;
    DxfEllipse ellipse;
    Text text;
    DxfArc arc;
    DxfSolid solid;
    Insert insert;
    DxfPolyline polyline;
    DxfDimension dimension;
};

// What the reader fills for one entity.
using DxfEntityData = DxfEntityRecord<DxfText, DxfInsert>;

struct DxfLayerEntry {
    char name[kNameSize];
    int32_t flags;
    int32_t colour;
    char lineTypeName[kNameSize];
};

struct DxfLineTypeEntry {
    char name[kNameSize];
    int32_t flags;
    char description[kNameSize];
    int32_t dashCount;
    double patternLength;
    double dashLengths[kDashCount];
};

struct DxfTextStyleEntry {
    char name[kNameSize];
    char fontFile[kNameSize];
    int32_t flags;
    int32_t generationFlags;
    double fixedHeight;
    double widthFactor;
    double lastHeight;
    double obliqueAngle;
};

struct DxfDimStyleEntry {
    char name[kNameSize];
    int32_t flags;
    int32_t dimensionLineColour;
    double dimensionLineExtension;
    int32_t extensionLineColour;
    double extensionLineExtension;
    double extensionLineOffset;
    char arrowBlock1[kNameSize];
    char arrowBlock2[kNameSize];
    double arrowSize;
    char textStyleName[kNameSize];  // no group fills it
    int32_t textStyleHandle;
    int32_t textColour;
    double textHeight;
    int32_t textPlacement;
    double textGap;
};

union DxfTableEntry {
    DxfLayerEntry layer;
    DxfLineTypeEntry lineType;
    DxfTextStyleEntry style;
    DxfDimStyleEntry dimStyle;
};

struct DxfBlockHeader {
    char name[kNameSize];
    uint8_t flags;
    double x, y, z;
    char layerName[kNameSize];
};

// ---- What the drawing keeps ----------------------------------------------------

struct DxfLayer {
    int32_t id;
    char name[kNameSize];
    uint8_t flags;
    int16_t colour;
    int32_t lineTypeId;
};

struct DxfLineType {
    int32_t id;
    char name[kNameSize];
    uint8_t flags;
    char description[kNameSize];
    int16_t dashCount;
    double dashLengths[kDashCount];
    double patternLength;
};

struct DxfTextStyle {
    int32_t id;
    char name[kNameSize];
    uint8_t flags;
    uint8_t generationFlags;
    char fontFile[kNameSize];
    double obliqueAngle;
    double fixedHeight;
    double widthFactor;
    double lastHeight;
};

struct DxfDimStyle {
    int32_t id;
    char name[kNameSize];
    uint8_t flags;
    double arrowSize;
    char arrowBlock1[kShortNameSize];
    char arrowBlock2[kShortNameSize];
    int16_t dimensionLineColour;
    int16_t extensionLineColour;
    int16_t textColour;
    double dimensionLineExtension;
    double extensionLineExtension;
    double extensionLineOffset;
    double textGap;
    double textHeight;
    uint8_t textPlacement;
    int32_t textStyleId;
};

struct DxfBlock {
    int32_t id;
    char name[kNameSize];
    uint8_t flags;
    double x, y, z;
    int32_t layerId;
};

struct DxfStoredHeader {
    uint16_t kind;
    int32_t id;
    int32_t layerId;
    int32_t lineTypeId;
    uint8_t removed;
    int16_t colour;
    double thickness;
    double lineTypeScale;
    double reserved[3];
    int16_t reserved16;
    uint32_t previousOffset;
    uint32_t endOffset;
};

struct DxfStoredText {
    double x, y, z;
    double height;
    double rotation;
    double widthFactor;
    double reserved;
    uint8_t reservedByte;
    int16_t justification;
    double alignX, alignY, alignZ;
    int32_t styleId;
    char text[kValueSize];  // kept only as long as it is in a store
};

struct DxfStoredInsert {
    double x, y, z;
    double scaleX, scaleY, scaleZ;
    double rotation;
    int32_t blockId;
};

// A record as a store holds it; the largest is the text.
using DxfStoredData = DxfEntityRecord<DxfStoredText, DxfStoredInsert>;
static_assert(sizeof(DxfStoredData) == sizeof(DxfStoredText));

}  // namespace Tandrel::DxfFile
