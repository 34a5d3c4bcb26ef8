#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace Tandrel {

// The fatal assertion. On a false condition it appends the failing place to
// the bug-report file, shows "Unexpected Error ..." naming that file, asks the
// application to quit and returns once the box is closed; the caller then
// goes on along its own failure path. Returns the condition, so callers can
// write `if (!trAssert(p != nullptr, __FILE__, __LINE__)) return false;`.
bool trAssert(bool condition, const char* sourcePath, int line);

// Fixed place numbers that some assertions report in the line's stead. Bug
// reports already received name these numbers, so each keeps its own.
enum class AssertionCode : int {
    SegmentRangeIncreases = 43,
    SegmentSetUnifyEmpty = 46,
    SeamLineShapeListsOfOneLength = 60,
    SegmentOnLineRangeIncreases = 68,
    ElementClearedInUse = 77,
    TransformerNotAmongItsParentsChildren = 79,
    SegmentCopyRangeIncreases = 83,
    DetailedLineWithoutShape = 91,
    TransformerDisplayListUnavailable = 96,
    SegmentSpacingOfTwoPoints = 101,
    SegmentDivisionWithoutCount = 132,
    ElementMinusReferAtZero = 134,
    SegmentMeshIndexInRange = 154,
    SegmentMeshIndexRangeIncreases = 156,
    SegmentSplitParametersAscend = 163,
    SegmentSplitParametersDescend = 165,
    SegmentLengthWithoutShape = 168,
    SegmentStartOfTwoPoints = 179,
    SegmentEndOfTwoPoints = 196,
    SegmentPointBracketed = 234,
    SegmentSplitNewPointNotFirst = 238,
    SegmentSplitNewPointNotLast = 241,
    SegmentSplitOnKnownParameter = 267,
    SegmentSplitKnownPointNotFirst = 275,
    SegmentSplitKnownPointNotLast = 278,
    SegmentSplitInShapeList = 341,
    SegmentSplitPointCounts = 363,
    SegmentSetMergeDistinct = 391,
    SegmentSetMergePointCounts = 421,
    DetailedLineQuadsPerVertex = 441,
    SeamBandQuadsPerPosition = 545,
    LineListEmpty = 565,
    TransformerCopyFromLargerTree = 594,
    DetailedLineClothPositions = 639,
    StitchOnOutlineOrSeam = 657,
    SeamBandRenderShape = 728,
    SeamDividedWithoutShape = 1397,
    StitchDrawnOnCloth = 1438,
    LibraryRemoveTextureSides = 1578,
    LibraryTextureWithoutEditor = 1639,
    LibraryFabricFaceMaterial = 1664,
    LibraryTextureTargetMaterial = 1718,
    LibraryAddNullFabric = 1867,
    LibraryDeleteNullFabric = 1921,
    LibraryDeletedFabricsFlags = 1975,
    LibraryFabricIndexInRange = 1998,
    LineRunOfThree = 2160,
    StitchHasShape = 2315,
    StitchSegmentsPerPosition = 4586,
    ImportedRunMarks = 11714,
    ImportedRunOfThree = 11834,
    ImportedRunMarksAndTypes = 11949,
    DxfPointTypes = 12048,
};

// The assertion reporting a fixed code instead of a line.
inline bool trAssert(bool condition, const char* sourcePath, AssertionCode code)
{
    return trAssert(condition, sourcePath, static_cast<int>(code));
}

// Writes the report for a failed assertion and returns the report file's path.
// The document repository installs its own writer (which also remembers the
// forced report's file and appends the undo history); until then the default
// appends only the assertion line to a file named by the current second.
using BugReportWriter = std::function<QString(bool force, const char* sourcePath, int line)>;
void SetBugReportWriter(BugReportWriter writer);

// Pieces shared with the installed writer.
// The report file for the current local second: "BugReport_yyyy_MM_dd_hh_mm_ss.txt"
// inside the program's private temporary folder; empty when no such folder
// can be made (the report's lines then go to the standard error).
QString MakeBugReportPath();
// "trAssert filePath = <sourcePath>, line = <line>\n", the path's bytes unchanged.
QByteArray FormatAssertionLine(const char* sourcePath, int line);
// Appends the bytes to the file, creating it when missing; false when it cannot be opened.
bool AppendToReportFile(const QString& reportPath, const QByteArray& bytes);

}  // namespace Tandrel
