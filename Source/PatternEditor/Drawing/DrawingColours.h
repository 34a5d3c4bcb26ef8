#pragma once

#include "Math/vec3.h"

// The colours the 2D pattern window draws shapes, lines and points in. The
// interface entries among them carry the values the interface colour table
// holds from start-up; they are not user settings.
namespace Tandrel::DrawingColours {

inline constexpr vec3 kPattern(0.2f, 0.2f, 0.2f);
inline constexpr vec3 kInternalShape(0.55f, 0.2f, 0.2f);
inline constexpr vec3 kHole(0.2f, 0.2f, 0.55f);
inline constexpr vec3 kSelectionYellow(1.0f, 1.0f, 0.0f);
inline constexpr vec3 kHighlightBlue(46.0f / 255.0f, 170.0f / 255.0f, 241.0f / 255.0f);
inline constexpr vec3 kControlPoint(202.0f / 255.0f, 69.0f / 255.0f, 3.0f / 255.0f);
inline constexpr vec3 kLockedPattern(147.0f / 255.0f, 161.0f / 255.0f, 153.0f / 255.0f);
inline constexpr vec3 kLockedShape(120.0f / 255.0f, 120.0f / 255.0f, 120.0f / 255.0f);
inline constexpr vec3 kSelectedShapeOrange(1.0f, 0.6f, 0.1f);
inline constexpr vec3 kSketchLineGreen(0.0f, 1.0f, 0.0f);
inline constexpr vec3 kSketchPointCyan(0.0f, 240.0f / 255.0f, 1.0f);
inline constexpr vec3 kArrowGrey(165.0f / 255.0f, 165.0f / 255.0f, 165.0f / 255.0f);
inline constexpr vec3 kMarkerGrey(199.0f / 255.0f, 199.0f / 255.0f, 199.0f / 255.0f);

}  // namespace Tandrel::DrawingColours
