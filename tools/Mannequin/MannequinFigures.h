#pragma once

#include "Mannequin/MannequinSizeGrid.h"
#include "Mannequin/MannequinSkeleton.h"

#include <span>

namespace Tandrel::Mannequin {

// The kinds of body the catalogue's avatars are made from; each is meshed
// once, and an avatar of another build of the same kind is that mesh
// carried to its proportions, so that both share one vertex order (the
// accessory maps of its kind fit both).
enum class FigureKind { kWoman, kMan, kChild };

BodyFigure FigureOf(FigureKind kind);
// The mesher's cell size (mm) that gives the kind's body about 30,000
// triangles.
double CellSizeOf(FigureKind kind);

// One avatar of the avatar editor's catalogue.
struct CatalogueAvatar {
    int row;             // its row in the editor's avatar list
    const char* name;    // the short name its grid's bodies are called by
    const char* model;   // the body model's file name, by which the row knows its avatar
    FigureKind kind;
    BodyProportions proportions;  // within its kind's figure
    SizeRanges ranges;            // that its measurements keep
};
std::span<const CatalogueAvatar> CatalogueAvatars();

}  // namespace Tandrel::Mannequin
