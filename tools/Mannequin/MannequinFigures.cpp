#include "Mannequin/MannequinFigures.h"

#include "Mannequin/MannequinColladaWriter.h"

#include <array>

namespace Tandrel::Mannequin {

namespace {

// A grown man of about 1790 mm: longer legs and trunk, broad shoulders
// over narrow hips, a straight waist and no bust.
constexpr BodyFigure kManFigure = {.legLength = 1.06,
                                   .trunkLength = 1.07,
                                   .headLength = 1.0,
                                   .armLength = 1.06,
                                   .footLength = 1.1,
                                   .shoulderWidth = 1.08,
                                   .hipWidth = 1.0,
                                   .chest = 1.12,
                                   .waist = 1.15,
                                   .hips = 0.95,
                                   .neck = 1.07,
                                   .head = 1.03,
                                   .arms = 1.1,
                                   .legs = 0.98,
                                   .bust = 0.0};

// A child of about 1250 mm, seven or eight years old: a large head on a
// short trunk and shorter legs, narrow shoulders and hips, no waist to
// speak of.
constexpr BodyFigure kChildFigure = {.legLength = 0.66,
                                     .trunkLength = 0.78,
                                     .headLength = 0.88,
                                     .armLength = 0.72,
                                     .footLength = 0.76,
                                     .shoulderWidth = 0.74,
                                     .hipWidth = 0.74,
                                     .chest = 0.74,
                                     .waist = 0.8,
                                     .hips = 0.7,
                                     .neck = 0.78,
                                     .head = 0.93,
                                     .arms = 0.66,
                                     .legs = 0.66,
                                     .bust = 0.0,
                                     .blend = 0.7};

// The western bodies are their kinds' own figures; the eastern ones are a
// little shorter and slighter. The default avatar keeps the program's own
// ranges.
constexpr std::array<CatalogueAvatar, 5> kCatalogueAvatars = {{
    {0, "woman_east", "woman_east_body_V0_2_2.dae", FigureKind::kWoman, {0.94, 0.95}, SizeRanges::kGrown},
    {1, "woman_west", "woman_west_body_V0_2_7.dae", FigureKind::kWoman, {1.0, 1.0}, SizeRanges::kProgram},
    {2, "man_east", "man_east_body_V0_1_8.dae", FigureKind::kMan, {0.955, 0.93}, SizeRanges::kGrown},
    {3, "man_west", "man_west_body_V0_1_6.dae", FigureKind::kMan, {1.0, 1.0}, SizeRanges::kGrown},
    {4, "kid", "kid_small_V0_1_3.dae", FigureKind::kChild, {1.0, 1.0}, SizeRanges::kChild},
}};

}  // namespace

BodyFigure FigureOf(FigureKind kind)
{
    switch (kind) {
    case FigureKind::kMan:
        return kManFigure;
    case FigureKind::kChild:
        return kChildFigure;
    case FigureKind::kWoman:
        break;
    }
    return {};
}

double CellSizeOf(FigureKind kind)
{
    switch (kind) {
    case FigureKind::kMan:
        return 13.5;
    case FigureKind::kChild:
        return 9.0;
    case FigureKind::kWoman:
        break;
    }
    return kShippedCellSize;
}

std::span<const CatalogueAvatar> CatalogueAvatars()
{
    return kCatalogueAvatars;
}

}  // namespace Tandrel::Mannequin
