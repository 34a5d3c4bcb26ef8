#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

namespace Tandrel {

class StitchProperty;

// The choices of the stitch property page and the stitch values each list
// position stands for. Lists are in position order; position 0 of the
// index lists is "N/A" (nothing chosen).
namespace StitchOptionTables {

QStringList GetStitchPresetItems();
QStringList GetFaceItems();
QStringList GetCornerTypeItems();
QStringList GetStitchOffsetItems();
QStringList GetThreadTypeItems();
QStringList GetCottonCountItems();
QStringList GetSilkCottonCountItems();
QStringList GetPlyItems();
QStringList GetTexItems();
QStringList GetSilkTexItems();
QStringList GetSpiItems();
QStringList GetPickIntervalItems();

// Thread type positions.
inline constexpr int32_t kThreadSilk = 2;

// The tex value of a tex list position (1 .. 201).
int32_t TexValueAt(int32_t position);
// The tex list position of a tex value: the nearest entry, 1 below 10 and
// 201 above 300.
int32_t TexPositionOf(int32_t tex);
// Tex from cotton count (Ne) and plies, rounded to the nearest integer.
int32_t TexFromCottonCount(int32_t cottonCount, int32_t plies);
// The thread thickness in millimetres for a tex list position.
float ThreadThicknessForTexPosition(int32_t position);
// The thread thickness in millimetres of a silk count or tex position (1 .. 5).
float SilkThreadThickness(int32_t position);
// The pick interval in millimetres of a list position (1 .. 6); 0 otherwise.
float PickIntervalAt(int32_t position);

// What the page applies with a chosen list position, on one stitch. Lengths
// go through the property's display-unit setters. Position 0 of the SPI and
// pick interval lists changes nothing.
void ApplySpiPosition(StitchProperty& property, int32_t position);
void ApplyPickIntervalPosition(StitchProperty& property, int32_t position);
void ApplyThreadTypePosition(StitchProperty& property, int32_t position);
// The cotton count and ply positions of the thread rows; the thread type is
// the one the property holds.
void ApplyCottonCountPosition(StitchProperty& property, int32_t position, int32_t plyPosition);
void ApplyPlyPosition(StitchProperty& property, int32_t plyPosition);
void ApplyTexPosition(StitchProperty& property, int32_t position);
// A value typed into a number row marks the list rows it overrides as "N/A".
void ApplyTypedOffset(StitchProperty& property, float display);
void ApplyTypedLength(StitchProperty& property, float display);
void ApplyTypedSpace(StitchProperty& property, float display);
void ApplyTypedThreadThickness(StitchProperty& property, float display);
void ApplyTypedThickness(StitchProperty& property, float display);

// Which rows the type of the chosen preset enables.
struct StitchRowStates {
    bool pickIntervalList = false;  // the pick interval list replaces the SPI list
    bool spiOrPickRow = true;
    bool lengthNumber = true;
    bool spaceNumber = false;
    bool threadRows = true;
    bool threadThicknessNumber = true;
    bool stitchThicknessNumber = false;
};
StitchRowStates RowStatesForType(const QString& typeName);

}  // namespace StitchOptionTables

}  // namespace Tandrel
