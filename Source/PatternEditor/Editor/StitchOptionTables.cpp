/*
 * Builds the choice lists of the stitch property page and turns a chosen position or typed number
 * into values on a StitchProperty. The list builders, the converters and the Apply functions share
 * one numbering, so a change to the order or length of a list must be made in its converter as
 * well. Tables hold millimetres, and the Apply functions convert them to the display unit before
 * storing; typed values are stored as given. Choosing from a list stores both the position and the
 * value it stands for, while typing a value resets the positions it overrides to 0.
 */
#include "PatternEditor/Editor/StitchOptionTables.h"

#include "Ingredient/Library/Library.h"
#include "PatternEditor/Sewing/StitchProperty.h"

#include <QCoreApplication>
#include <array>

namespace Tandrel::StitchOptionTables {
namespace {

// All texts are looked up under the "StitchProperty" translation context, so a changed literal no
// longer finds its translation.
QString Tr(const char* text) { return QCoreApplication::translate("StitchProperty", text); }

QStringList TrList(std::initializer_list<const char*> texts)
{
    QStringList list;
    for (const char* text : texts)
        list.append(Tr(text));
    return list;
}

// Thread thickness of the silk sizes 1 .. 5.
constexpr std::array<float, 5> kSilkThickness = {0.2f, 0.4f, 0.6f, 1.0f, 1.0f};
// Pick intervals of the positions 1 .. 6: an inch halved each time.
constexpr std::array<float, 6> kPickIntervals = {25.4f, 12.7f, 6.35f, 3.175f, 1.5875f, 0.79375f};
// Position 201 is T-300, the end of the list; see TexValueAt.
constexpr int32_t kLastTexPosition = 201;
// Count 5 is at position 1, so a position is its count minus 4 and count 100 is at position 96.
constexpr int32_t kFirstCottonCount = 5;

float ToDisplay(float millimetres) { return Library::Instance().ToDisplayUnit(millimetres); }

// Sets the count, ply and tex rows to "N/A" but keeps the thread thickness already stored.
void ClearThreadSize(StitchProperty& property)
{
    property.SetCottonCountYarnIndex(0);
    property.SetCottonCountPlyIndex(0);
    property.SetTexIndex(0);
}

bool IsSilk(const StitchProperty& property) { return property.GetThreadIndex() == kThreadSilk; }

// The tex rule: the tex position and the thickness it gives.
void ApplyTex(StitchProperty& property, int32_t cottonPosition, int32_t plyPosition)
{
    // Position 16 with 3 plies is count 20, which gives tex 82, tex position 73 and a thickness of
    // 0.6 mm. Coarse threads end at the last entry: count 5 with 10 plies gives tex 1091 and so
    // position 201, T-300.
    const int32_t tex = TexFromCottonCount(cottonPosition + kFirstCottonCount - 1, plyPosition);
    const int32_t position = TexPositionOf(tex);
    property.SetCottonCountYarnIndex(cottonPosition);
    property.SetCottonCountPlyIndex(plyPosition);
    property.SetTexIndex(position);
    property.SetThreadThickness(ToDisplay(ThreadThicknessForTexPosition(position)));
}

}  // namespace

QStringList GetStitchPresetItems()
{
    QStringList items;
    for (const StitchProperty& preset : Library::Instance().GetStitchPresets())
        items.append(preset.GetPresetName() + QStringLiteral("(Type: ") + preset.m_TypeName + QLatin1Char(')'));
    return items;
}

// This list has no "N/A" entry, so position 0 is a real choice; the same holds for corner and
// thread types.
QStringList GetFaceItems() { return TrList({"Both", "Front", "Back"}); }

QStringList GetCornerTypeItems() { return TrList({"Straight corner", "Curved corner"}); }

QStringList GetStitchOffsetItems()
{
    return TrList({"N/A", "0\"", "1/16\"", "1/8\"", "3/16\"", "1/4\"", "5/16\"", "3/8\"", "1/2\"", "5/8\"", "3/4\"",
                   "1\""});
}

// Silk must stay at position 2, the value of kThreadSilk, which IsSilk compares with.
QStringList GetThreadTypeItems()
{
    return TrList({"Spun Polyester(100%)", "Poly Wrapped Poly Core", "Silk(100%)", "Cotton"});
}

QStringList GetCottonCountItems()
{
    QStringList items{Tr("N/A")};
    for (int count = kFirstCottonCount; count <= 100; ++count)
        items.append(QString::number(count));
    return items;
}

// Positions 1 to 5 run parallel to GetSilkTexItems and kSilkThickness: a silk count and its tex
// share one position.
QStringList GetSilkCottonCountItems()
{
    return TrList({"N/A", "12\"s(Silk)", "20\"s(Zinuido)", "36\"s", "48\"s(Anaido)", "60\"s"});
}

QStringList GetPlyItems()
{
    QStringList items{Tr("N/A")};
    for (int ply = 1; ply <= 10; ++ply)
        items.append(QString::number(ply));
    return items;
}

QStringList GetTexItems()
{
    QStringList items{Tr("N/A")};
    for (int32_t position = 1; position <= kLastTexPosition; ++position)
        items.append(QStringLiteral("T-") + QString::number(TexValueAt(position)));
    return items;
}

QStringList GetSilkTexItems() { return TrList({"N/A", "T-27", "T-45", "T-82", "T-109", "T-136"}); }

// The position is itself the number of stitches per inch, which ApplySpiPosition divides by.
QStringList GetSpiItems()
{
    QStringList items{Tr("N/A")};
    for (int spi = 1; spi <= 20; ++spi)
        items.append(QStringLiteral("SPI-") + QString::number(spi));
    return items;
}

// Same order as kPickIntervals, with "N/A" placed before it.
QStringList GetPickIntervalItems() { return TrList({"N/A", "1\"", "1/2\"", "1/4\"", "1/8\"", "1/16\"", "1/32\""}); }

// Positions 1 to 190 run in steps of one from 10 to 199. From 191 on the steps are ten: 191 is
// 200, 192 is 210 and 201 is 300.
int32_t TexValueAt(int32_t position)
{
    if (position <= 190)
        return position + 9;
    return 200 + 10 * (position - 191);
}

int32_t TexPositionOf(int32_t tex)
{
    if (tex <= 10)
        return 1;
    if (tex > 300)
        return kLastTexPosition;
    if (tex <= 200)
        return tex - 9;
    // Integer division drops the remainder, so tex 219 gives 192, the entry T-210.
    return 191 + (tex - 200) / 10;
}

// Starting with 3.0 keeps the whole calculation in floating point; adding 0.5 before the cast
// rounds it. Count 30 with 2 plies gives 36.36 and so 36. A count of zero or less returns 0 before
// the division.
int32_t TexFromCottonCount(int32_t cottonCount, int32_t plies)
{
    if (cottonCount <= 0)
        return 0;
    return static_cast<int32_t>(3.0 / cottonCount * plies / 0.0055 + 0.5);
}

float ThreadThicknessForTexPosition(int32_t position)
{
    // This is the tex value of the next list entry, also past 200 where the steps are ten. The
    // bands therefore change one entry early: position 30 (T-39) gives 40 and 0.2 mm, position 31
    // (T-40) gives 41 and 0.4 mm.
    int32_t a = position + 10;
    if (a > 200)
        a = 10 * position - 1700;
    if (a <= 40)
        return 0.2f;
    if (a <= 80)
        return 0.4f;
    if (a <= 100)
        return 0.6f;
    if (a <= 200)
        return 1.0f;
    return 1.5f;
}

float SilkThreadThickness(int32_t position)
{
    if (position < 1 || position > static_cast<int32_t>(kSilkThickness.size()))
        return 0.0f;
    return kSilkThickness[static_cast<size_t>(position - 1)];
}

float PickIntervalAt(int32_t position)
{
    if (position < 1 || position > static_cast<int32_t>(kPickIntervals.size()))
        return 0.0f;
    return kPickIntervals[static_cast<size_t>(position - 1)];
}

// The length is an inch divided by the count: position 10 gives 2.54 mm. The space becomes zero,
// so the stitches follow each other without a gap.
void ApplySpiPosition(StitchProperty& property, int32_t position)
{
    if (position <= 0)
        return;
    property.SetSpiIndex(position);
    property.SetStitchLength(ToDisplay(25.4f / static_cast<float>(position)));
    property.SetSpace(0.0f);
}

// Stitch and gap are equally long: position 2 sets both to 12.7 mm. A position outside the table
// gives interval 0 and changes nothing.
void ApplyPickIntervalPosition(StitchProperty& property, int32_t position)
{
    const float interval = PickIntervalAt(position);
    if (interval <= 0.0f)
        return;
    property.SetPickIntervalIndex(position);
    property.SetStitchLength(ToDisplay(interval));
    property.SetSpace(ToDisplay(interval));
}

// The size positions are cleared because silk and the other threads use different lists, where the
// same position means another size.
void ApplyThreadTypePosition(StitchProperty& property, int32_t position)
{
    property.SetThreadIndex(position);
    ClearThreadSize(property);
}

void ApplyCottonCountPosition(StitchProperty& property, int32_t position, int32_t plyPosition)
{
    if (position <= 0) {
        ClearThreadSize(property);
        return;
    }
    // For silk the one position sets count and tex alike, and there is no ply.
    if (IsSilk(property)) {
        const float thickness = SilkThreadThickness(position);
        if (thickness <= 0.0f)
            return;
        property.SetCottonCountYarnIndex(position);
        property.SetCottonCountPlyIndex(0);
        property.SetTexIndex(position);
        property.SetThreadThickness(ToDisplay(thickness));
        return;
    }
    // Other threads need both count and ply to give a tex; without a ply the property keeps its
    // earlier values.
    if (plyPosition <= 0)
        return;
    ApplyTex(property, position, plyPosition);
}

void ApplyPlyPosition(StitchProperty& property, int32_t plyPosition)
{
    if (plyPosition <= 0) {
        ClearThreadSize(property);
        return;
    }
    // The ply builds on the count position the property already holds, so without one, or for
    // silk, it has no effect.
    const int32_t cottonPosition = property.GetCottonCountYarnIndex();
    if (IsSilk(property) || cottonPosition <= 0)
        return;
    ApplyTex(property, cottonPosition, plyPosition);
}

void ApplyTexPosition(StitchProperty& property, int32_t position)
{
    // A tex chosen directly does not come from a count and ply, so those two rows show "N/A".
    property.SetCottonCountYarnIndex(0);
    property.SetCottonCountPlyIndex(0);
    if (position <= 0)
        return;
    const float thickness = IsSilk(property) ? SilkThreadThickness(position) : ThreadThicknessForTexPosition(position);
    // Only the silk table can give 0, for a position outside 1 to 5; the other rule has a
    // thickness for every position.
    if (thickness <= 0.0f)
        return;
    property.SetTexIndex(position);
    property.SetThreadThickness(ToDisplay(thickness));
}

void ApplyTypedOffset(StitchProperty& property, float display)
{
    property.SetOffset(display);
    property.m_Block[StitchProperty::kStitchOffsetIndexWord] = 0;
}

// Both lists set the stitch length, so a typed length overrides both.
void ApplyTypedLength(StitchProperty& property, float display)
{
    property.SetStitchLength(display);
    property.SetSpiIndex(0);
    property.SetPickIntervalIndex(0);
}

void ApplyTypedSpace(StitchProperty& property, float display)
{
    property.SetSpace(display);
    property.SetPickIntervalIndex(0);
}

void ApplyTypedThreadThickness(StitchProperty& property, float display)
{
    property.SetThreadThickness(display);
    ClearThreadSize(property);
}

void ApplyTypedThickness(StitchProperty& property, float display)
{
    property.SetThickness(display);
    const QString& type = property.m_TypeName;
    // For these types the typed thickness is the thread's as well, so the thread size rows no
    // longer apply. The names are compared exactly, including case.
    if (type == QLatin1String("Basic(Straight Stitch)") || type == QLatin1String("Basic") ||
        type == QLatin1String("Basic_Offset_0") || type == QLatin1String("Pick Stitch")) {
        ClearThreadSize(property);
        property.SetThreadThickness(display);
    }
}

// Starts from the defaults in StitchRowStates and changes only what the type needs. A type not
// named here loses just the thread rows, while "ButtonHole" keeps nothing but the stitch thickness
// number.
StitchRowStates RowStatesForType(const QString& typeName)
{
    StitchRowStates rows;
    if (typeName == QLatin1String("Pick Stitch")) {
        rows.pickIntervalList = true;
        rows.spaceNumber = true;
    } else if (typeName == QLatin1String("ButtonHole")) {
        rows.spiOrPickRow = false;
        rows.lengthNumber = false;
        rows.threadRows = false;
        rows.threadThicknessNumber = false;
    } else if (typeName != QLatin1String("Basic") && typeName != QLatin1String("Basic_Offset_0") &&
               typeName != QLatin1String("Basic(default)") && typeName != QLatin1String("Zigzag") &&
               typeName != QLatin1String("Overlock")) {
        rows.threadRows = false;
    }
    rows.stitchThicknessNumber = typeName == QLatin1String("Zigzag") || typeName == QLatin1String("Overlock") ||
                                 typeName == QLatin1String("ButtonHole");
    return rows;
}

}  // namespace Tandrel::StitchOptionTables
