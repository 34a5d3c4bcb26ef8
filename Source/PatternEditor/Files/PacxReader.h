#pragma once

#include "Common/XmlNodeTree.h"
#include "Common/PacxRecords.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <cstdint>
#include <vector>

namespace Tandrel {

class PacxDocument;

// Reads one PACX file into the records of a document. Each element is
// checked as it is met; a pattern that cannot be read is dropped while the
// others load. The problems are collected and shown when the read ends,
// each text once with the number of times it occurred, so that a file with
// thousands of bad elements asks for a handful of clicks, not thousands.
class PacxReader {
public:
    explicit PacxReader(PacxDocument& document);
    ~PacxReader();
    PacxReader(const PacxReader&) = delete;
    PacxReader& operator=(const PacxReader&) = delete;

    // True when at least one pattern was accepted.
    bool Read(const QString& path);
    bool ReadData(const QByteArray& data);

    // The shape checks, on the records of one shape.
    // closed becomes whether the first and the last point of all lines are
    // equal; no point at all leaves it.
    static void UpdateClosedFlag(const std::vector<PacxLineRecord>& lines, bool& closed);
    // Every line's last point lies within 0.1 (strictly, in x and in y) of
    // the next line's first point; for a closed shape the last line's of
    // the first line's. A line without points connects nothing.
    static bool AreLinesConnected(const std::vector<PacxLineRecord>& lines, bool closed);
    // A cubic Bezier segment whose four points coincide loses three of them.
    static void RemoveDegenerateBezierSegments(PacxLineRecord& line);
    // A line's last point that repeats another line's first point of the
    // same shape is dropped, so each line holds its start and control points.
    static void DropJointPoints(PacxPattern& pattern);

    // The most problems shown one by one; the rest are counted in one box.
    static constexpr size_t kMaxReportedProblems = 12;
    // The most nodes a file may hold.
    static constexpr int64_t kMaxNodes = 4'000'000;

private:
    // A node of the parsed file: element, comment or text.
    class Node;
    struct PatternState;
    struct ShapeData;

    static XmlNodeTree::Limits TreeLimits();
    bool ReadTree(const XmlNodeTree& tree, bool parsed);
    bool ReadRoot(const Node& root);
    void CollectFileGids(const Node& node);
    void ReadPattern(const Node& element);
    void ReadInstance(const Node& element, PatternState& state);
    static void ReadArrangement(const Node& element, PacxInstance& instance);
    void ReadNotchPoint(const Node& element, PatternState& state);
    void ReadLinkMark(const Node& element, PatternState& state);
    void ReadAvatar(const Node& element);
    bool ReadBoundaryShape(const Node& element, PatternState& state);
    bool ReadInternalShape(const Node& element, PatternState& state);
    bool ReadShapeChildren(const Node& element, PatternState& state, ShapeData& shape, bool boundary);
    bool ReadPointList(const Node& element, ShapeData& shape);
    bool ReadPoint(const Node& element, const QString& gidText, vec2& position);
    bool ReadIndexedLine(const Node& element, ShapeData& shape);
    bool ReadEmbeddedLine(const Node& element, PatternState& state, ShapeData& shape);
    // Turns the point indices of the shape's lines into points carrying the
    // coordinates of every size; false, reported, for an index past the
    // points or point lists of unequal length.
    bool BuildSharedPoints(ShapeData& shape);
    bool RequireAttribute(const Node& element, const QString& name, const QString& gidText);
    uint32_t ResolveGid(uint32_t gid);
    mat3 ReadTransform(const Node& element, PacxInstance* instance);
    void ClearPattern(PatternState& state);
    void RefusePatternSizes();

    void Report(const QString& text);
    void ShowReports();

    PacxDocument& m_Document;
    // What is already in use: the caller's GIDs, and the file's own.
    QSet<uint32_t> m_Reserved;
    QSet<uint32_t> m_FileGids;
    uint32_t m_RenumberCounter = 0;
    QString m_CurrentSizeText;
    std::vector<QString> m_Problems;
    std::vector<uint32_t> m_ProblemCounts;
    QHash<QString, size_t> m_ProblemIndex;
};

}  // namespace Tandrel
