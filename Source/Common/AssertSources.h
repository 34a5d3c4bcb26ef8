#pragma once

// The source names assertion reports carry for code that spans several files:
// one name per subsystem, whichever of its files failed.
namespace Tandrel {

inline constexpr const char* kClothControllerSource = "Source/Cloth/ClothController";
inline constexpr const char* kPatternSource = "Source/PatternEditor/Pattern";
inline constexpr const char* kLibrarySource = "Source/Ingredient/Library";
inline constexpr const char* kLineSource = "Source/PatternEditor/Line";
inline constexpr const char* kShape2DSource = "Source/PatternEditor/Shape2D";
inline constexpr const char* kStitchShape2DSource = "Source/PatternEditor/StitchShape2D";
inline constexpr const char* kUndoFunctionsSource = "Source/PatternEditor/UndoFunctions";

}  // namespace Tandrel
