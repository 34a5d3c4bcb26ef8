#pragma once

#include "Mannequin/MannequinBody.h"

#include <string>
#include <vector>

namespace Tandrel::Mannequin {

// Writes the mannequin as a COLLADA 1.4.1 document in millimetres, Y up:
// the skeleton as JOINT nodes (pelvis first) and the body as one skinned
// triangle mesh under the node "bodyShape_skin". The text depends on the
// data only (no dates, no locale), so the same body gives the same bytes.
std::string WriteMannequinCollada(const std::vector<SkeletonJoint>& joints, const BodyMesh& mesh,
                                  const std::vector<VertexWeights>& weights);

// Rounds to the precision the file keeps (0.01 mm), so that the written
// text is short and every later step sees the values the file holds.
double RoundToFile(double millimetres);

// The cell size (mm) the shipped body is meshed at: about 30,000 triangles.
constexpr double kShippedCellSize = 12.5;
// A figure's joints at the proportions as the file holds them (the
// default figure's middle build without arguments).
std::vector<SkeletonJoint> FileSkeleton(const BodyProportions& proportions = {}, const BodyFigure& figure = {});
// The model's surface at the cell size, its vertices as the file holds
// them.
BodyMesh FileMesh(const BodyModel& model, double cellSize);

}  // namespace Tandrel::Mannequin
