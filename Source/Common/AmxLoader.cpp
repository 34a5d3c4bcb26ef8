/*
 * Reads an XML pattern file into parts, seams and arrangements that refer to each other by gid.
 * Parse walks the root's children in file order, and that order matters: the size table must come
 * before the view that picks the current size, that view before the parts it filters, and the
 * parts before the image sources that fill in their picture paths. Each part is cleaned as it is
 * read, with mirror axis pieces joined and doubled joints dropped. Links that may point forwards
 * in the file are resolved by two passes after the walk.
 */
#include "Common/AmxLoader.h"

#include "Common/MessageBox.h"
#include "Common/PictureDecoder.h"
#include "Common/StringUtility.h"
#include "Math/vec2.h"
#include "Common/PacxGid.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

namespace Tandrel {

namespace {

using Node = XmlNodeTree::Node;

// Attributes read as the format has them: absent or malformed numbers are 0,
// flags hold only for the exact text "true".
int32_t IntAttribute(const Node& node, QStringView name) { return node.Attribute(name).toInt(); }
uint32_t UIntAttribute(const Node& node, QStringView name) { return node.Attribute(name).toUInt(); }
float FloatAttribute(const Node& node, QStringView name) { return node.Attribute(name).toFloat(); }
bool FlagAttribute(const Node& node, QStringView name) { return node.Attribute(name) == QLatin1String("true"); }

QString Translated(const char* text) { return QCoreApplication::translate("AmxLoader", text); }

// Compares coordinates only; the point type plays no part, so the end of one line matches the
// start of the next.
bool SamePoint(const AmxPoint& a, const AmxPoint& b) { return FloatEqual(a.m_X, b.m_X) && FloatEqual(a.m_Y, b.m_Y); }

// Both lines must hold at least two points, as the first two are read unchecked; ResolveMirrorAxis
// filters for that. Either end may meet either end, so the drawing direction does not matter here.
bool SharesEndPoint(const AmxLine& a, const AmxLine& b)
{
    for (const AmxPoint& p : {a.m_Points[0], a.m_Points[1]}) {
        if (SamePoint(p, b.m_Points[0]) || SamePoint(p, b.m_Points[1]))
            return true;
    }
    return false;
}

// Cells of the end-point grid: ten times the comparison tolerance wide, so
// points that compare equal lie in the same or a neighbouring cell.
struct AmxGridCell {
    int64_t x = 0;
    int64_t y = 0;
    bool operator==(const AmxGridCell& other) const { return x == other.x && y == other.y; }
};

// Multiplying the hash of y before the XOR keeps the two axes apart. Where std::hash returns
// integers unchanged, a plain XOR would give every cell with x equal to y the hash 0, and cells
// (1, 2) and (2, 1) the same one.
struct AmxGridCellHash {
    size_t operator()(const AmxGridCell& cell) const
    {
        return std::hash<int64_t>()(cell.x) ^ (std::hash<int64_t>()(cell.y) * 0x9E3779B97F4A7C15ull);
    }
};

// Rounds down rather than towards zero, so that the cells around the origin are as wide as the
// others: 0.00025 lies in cell 2 and -0.00005 in cell -1, not 0.
int64_t GridCoordinate(float value)
{
    constexpr double kCell = 1e-4;
    // Far coordinates share the outermost cells; that only makes a bucket
    // longer, never loses a match. NaN equals nothing and goes anywhere.
    constexpr double kLimit = 1e15;
    const double cell = std::floor(static_cast<double>(value) / kCell);
    // Written as a negated comparison so that NaN, which fails every comparison, also returns here
    // and never reaches the integer cast below, where its result would be undefined.
    if (!(cell > -kLimit))
        return static_cast<int64_t>(-kLimit);
    // The limit lies far inside the int64_t range, so the cast is defined and the steps of one
    // cell in ResolveMirrorAxis cannot overflow.
    return static_cast<int64_t>(std::min(cell, kLimit));
}

AmxGridCell CellOf(const AmxPoint& point) { return {GridCoordinate(point.m_X), GridCoordinate(point.m_Y)}; }

// Points from the second point to the first, so the sign depends on how the line was drawn: (0, 0)
// to (0, 10) gives (0, -1), and the same line reversed gives (0, 1).
vec2 Direction(const AmxLine& line)
{
    vec2 d(line.m_Points[0].m_X - line.m_Points[1].m_X, line.m_Points[0].m_Y - line.m_Points[1].m_Y);
    d.Normalize();
    return d;
}

}  // namespace

// An empty path or a missing file fails without a message; the user is told only when an existing
// file cannot be opened or parsed.
bool AmxLoader::Load(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    // Must be set before Parse runs, since PictureInFolder resolves the picture names met on the
    // way against this folder.
    m_Folder = info.dir().path();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        ShowInformationMessage(QStringLiteral("Cannot read file %1:\n%2.").arg(path, file.errorString()));
        return false;
    }
    return Parse(file);
}

bool AmxLoader::Parse(QIODevice& device)
{
    XmlNodeTree tree;
    const bool read = tree.Read(device);
    // The tree keeps what was read, so the device is closed whether or not reading worked. A parse
    // error returns before any part, seam or arrangement has been added.
    device.close();
    if (!read) {
        ShowInformationMessage(QStringLiteral("Parse error at line %1, column %2:\n%3")
                                   .arg(tree.ErrorLine())
                                   .arg(tree.ErrorColumn())
                                   .arg(tree.ErrorString()));
        return false;
    }
    const Node& root = *tree.Root();
    // The file's ids are taken as they stand; the counter only ever rises, so
    // ids handed out before the import are never issued again.
    RaiseLastPacxGid(UIntAttribute(root, u"gid"));

    std::vector<SizeIndex> table;
    for (const Node& child : root.Children()) {
        if (!child.IsElement())
            continue;
        const QString& name = child.NodeName();
        if (name == QLatin1String("size"))
            ReadSizes(child, table);
        else if (name == QLatin1String("views"))
            ReadCurrentSize(child, table);
        else if (name == QLatin1String("parts"))
            ReadPart(child);
        else if (name == QLatin1String("sewing"))
            ReadSewing(child);
        else if (name == QLatin1String("arrangement"))
            ReadArrangement(child);
        else if (name == QLatin1String("imagesrc"))
            ReadImageSource(child);
    }
    // Both passes need the complete lists: an arrangement may stand before the parts it places,
    // and a seam before the part that holds its internal line.
    ApplyArrangementVisibility();
    MarkSeamSidesOnInternalLines();
    m_Messages.Flush();
    return true;
}

void AmxLoader::ReadSizes(const Node& element, std::vector<SizeIndex>& table)
{
    const Node* indexes = element.FirstChildNamed(u"indexes");
    if (indexes == nullptr)
        return;
    // Every child node counts, a comment included (as 0, 0, 0).
    for (const Node& entry : indexes->Children())
        table.push_back({IntAttribute(entry, u"row"), IntAttribute(entry, u"col"), IntAttribute(entry, u"value")});
}

// Turns the row and column of the view into the size value that ReadPart compares with. With a
// table entry of row 0, column 1, value 5 and a view at 0, 1, only parts of size 5 are kept. If
// two entries share a row and column the later one wins, as the loop runs on.
void AmxLoader::ReadCurrentSize(const Node& element, const std::vector<SizeIndex>& table)
{
    const Node* view = element.FirstChildNamed(u"view");
    if (view == nullptr)
        return;
    const int32_t row = IntAttribute(*view, u"curSizeRowIdx");
    const int32_t col = IntAttribute(*view, u"curSizeColIdx");
    for (const SizeIndex& entry : table) {
        if (entry.row == row && entry.col == col)
            m_CurrentSize = entry.value;
    }
    // Without a matching entry m_CurrentSize keeps its earlier value, so the message appears only
    // if that was still negative.
    if (m_CurrentSize < 0)
        m_Messages.Add(Translated("Size Load Failed"));
}

void AmxLoader::ReadPart(const Node& element)
{
    // Absent numbers read as 0, so a part without a layer attribute passes this test while one
    // without loopStat is dropped.
    if (IntAttribute(element, u"size") != m_CurrentSize || IntAttribute(element, u"layer") != 0 ||
        IntAttribute(element, u"loopStat") != 1)
        return;
    AmxPart part;
    part.m_Name = element.Attribute(u"name");
    part.m_X = FloatAttribute(element, u"x");
    part.m_Y = FloatAttribute(element, u"y");
    part.m_GID = IntAttribute(element, u"gid");
    part.m_IsSetMirror = FlagAttribute(element, u"isSetMirror");
    // The axis ends are only noted here. They are matched against the sew lines, which are not
    // known until the loop over the children is done.
    AmxPoint p1;
    p1.m_X = FloatAttribute(element, u"mirrorX1");
    p1.m_Y = FloatAttribute(element, u"mirrorY1");
    AmxPoint p2;
    p2.m_X = FloatAttribute(element, u"mirrorX2");
    p2.m_Y = FloatAttribute(element, u"mirrorY2");

    for (const Node& child : element.Children()) {
        const QString& name = child.NodeName();
        if (name == QLatin1String("pos")) {
            AmxPosition position;
            // The part's own origin is copied into each position, so a position can be used
            // without going back to its part.
            position.m_PartX = part.m_X;
            position.m_PartY = part.m_Y;
            position.m_X0 = FloatAttribute(child, u"x0");
            position.m_Y0 = FloatAttribute(child, u"y0");
            position.m_X1 = FloatAttribute(child, u"x1");
            position.m_Y1 = FloatAttribute(child, u"y1");
            position.m_IsMirrored = FlagAttribute(child, u"isMirrored");
            position.m_ArrangeNormal = child.Attribute(u"arrange") == QLatin1String("normal");
            position.m_GID = IntAttribute(child, u"gid");
            position.m_MirrorGID = IntAttribute(child, u"mirrorGid");
            part.m_Positions.push_back(position);
        } else if (name == QLatin1String("line")) {
            part.m_Lines.push_back(ReadLine(child, kAmxPartLine, 0, 0));
        } else if (name == QLatin1String("sewlines")) {
            // The ids belong to the group, but the sew lines go into one flat list; copying the
            // ids onto each line keeps the link to its group.
            for (const Node& group : child.Children()) {
                const int32_t gid = IntAttribute(group, u"gid");
                const int32_t mirGid = IntAttribute(group, u"mirGid");
                for (const Node& line : group.Children())
                    part.m_SewLines.push_back(ReadLine(line, kAmxSewLine, gid, mirGid));
            }
        } else if (name == QLatin1String("notch")) {
            ReadNotch(child, part);
        } else if (name == QLatin1String("button")) {
            ReadButtons(child, part);
        } else if (name == QLatin1String("linkmark")) {
            ReadLinkMark(child, part);
        } else if (name == QLatin1String("internallines")) {
            ReadInternalLines(child, part);
        } else if (name == QLatin1String("internalpnt")) {
            ReadInternalPoint(child, part);
        } else if (name == QLatin1String("baseimage")) {
            ReadBaseImage(child, part);
        }
    }

    // The axis is found on the lines as read, before their joints are dropped.
    if (part.m_IsSetMirror)
        ResolveMirrorAxis(part, p1, p2);
    // Points are removed only from sew lines and internal lines; part lines and link marks just
    // have their point types mapped.
    CleanLines(part.m_Lines);
    CleanLines(part.m_SewLines);
    CleanInternalGroups(part.m_InternalGroups);
    for (std::vector<AmxLine>& mark : part.m_LinkMarks)
        CleanLines(mark);
    m_Parts.push_back(std::move(part));
}

// Keeps the points in file order and treats startpt and pt alike. The kind given here decides the
// later cleaning, since CleanLines removes points only from kAmxSewLine. An unknown child is
// reported and skipped.
AmxLine AmxLoader::ReadLine(const Node& element, int32_t kind, int32_t gid, int32_t mirGid)
{
    AmxLine line;
    line.m_Kind = kind;
    line.m_GID = gid;
    line.m_MirGID = mirGid;
    for (const Node& child : element.Children()) {
        const QString& name = child.NodeName();
        if (name != QLatin1String("startpt") && name != QLatin1String("pt")) {
            m_Messages.Add(Translated("Invalid Element Type"));
            continue;
        }
        AmxPoint point;
        point.m_X = FloatAttribute(child, u"x");
        point.m_Y = FloatAttribute(child, u"y");
        point.m_Type = IntAttribute(child, u"type");
        line.m_Points.push_back(point);
    }
    // A line that is too short is counted but still returned, so code that indexes m_Points has to
    // check the size first.
    if (line.m_Points.size() < 2)
        ++m_LinesWithoutEnds;
    return line;
}

void AmxLoader::ReadNotch(const Node& element, AmxPart& part)
{
    AmxNotch notch;
    for (const Node& child : element.Children()) {
        if (child.NodeName() == QLatin1String("line")) {
            notch.m_Lines.push_back(ReadLine(child, kAmxNotchLine, 0, 0));
        } else if (child.NodeName() == QLatin1String("ellipse")) {
            notch.m_CenterX = FloatAttribute(child, u"x");
            notch.m_CenterY = FloatAttribute(child, u"y");
            // The width is a diameter: 6 gives a radius of 3. With several ellipses in one notch
            // the last one holds.
            notch.m_Radius = FloatAttribute(child, u"width") * 0.5f;
        }
    }
    part.m_Notches.push_back(std::move(notch));
}

void AmxLoader::ReadButtons(const Node& element, AmxPart& part)
{
    for (const Node& unibutton : element.Children()) {
        if (unibutton.NodeName() != QLatin1String("unibutton"))
            continue;
        AmxButton button;
        for (const Node& child : unibutton.Children()) {
            if (child.NodeName() == QLatin1String("line")) {
                button.m_Lines.push_back(ReadLine(child, kAmxButtonLine, 0, 0));
            } else if (child.NodeName() == QLatin1String("ellipse")) {
                button.m_CenterX = FloatAttribute(child, u"x");
                button.m_CenterY = FloatAttribute(child, u"y");
                // Set for an oval too, so the flag says that a centre was read, not that the
                // radius came from this ellipse: width 4 and height 4 give radius 2, while width 4
                // and height 3 leave m_Radius alone.
                button.m_HasEllipse = true;
                const float width = FloatAttribute(child, u"width");
                // Only a round button has a radius; an oval keeps the one it had.
                if (FloatAttribute(child, u"height") == width)
                    button.m_Radius = width * 0.5f;
            }
        }
        part.m_Buttons.push_back(std::move(button));
    }
}

void AmxLoader::ReadLinkMark(const Node& element, AmxPart& part)
{
    std::vector<AmxLine> mark;
    for (const Node& child : element.Children()) {
        if (child.NodeName() == QLatin1String("line"))
            mark.push_back(ReadLine(child, kAmxLinkMarkLine, 0, 0));
    }
    // Stored even when it holds no lines, so there is one entry for each linkmark element.
    part.m_LinkMarks.push_back(std::move(mark));
}

// Two levels of ids meet here. The group takes its ids from the outer element, while each line
// takes those of the internalline around it; MarkSeamSidesOnInternalLines later looks at the
// group's gid, not at the lines'.
void AmxLoader::ReadInternalLines(const Node& element, AmxPart& part)
{
    AmxInternalGroup group;
    group.m_IsHole = FlagAttribute(element, u"isHole");
    group.m_FoldAngle = FloatAttribute(element, u"foldAngle");
    group.m_GID = IntAttribute(element, u"gid");
    group.m_MirrorGID = IntAttribute(element, u"mirrorGid");
    for (const Node& internalLine : element.Children()) {
        if (internalLine.NodeName() != QLatin1String("internalline"))
            continue;
        const int32_t gid = IntAttribute(internalLine, u"gid");
        const int32_t mirGid = IntAttribute(internalLine, u"mirGid");
        for (const Node& line : internalLine.Children()) {
            if (line.NodeName() == QLatin1String("line"))
                group.m_Lines.push_back(ReadLine(line, kAmxInternalLine, gid, mirGid));
        }
    }
    part.m_InternalGroups.push_back(std::move(group));
}

void AmxLoader::ReadInternalPoint(const Node& element, AmxPart& part)
{
    // A point is kept as a short line towards smaller x, which the pattern
    // editor can draw and sew like any internal line.
    constexpr float kPointLineLength = 0.6f;
    constexpr float kPointFoldAngle = 180.0f;
    AmxInternalGroup group;
    group.m_FoldAngle = kPointFoldAngle;
    group.m_GID = IntAttribute(element, u"gid");
    AmxLine line;
    line.m_Kind = kAmxInternalLine;
    line.m_GID = group.m_GID;
    // Only positions read so far are looked at, so the pos elements have to stand before the point
    // in the file for the mirror id to be set.
    const bool mirrored = std::any_of(part.m_Positions.begin(), part.m_Positions.end(),
                                      [](const AmxPosition& position) { return position.m_MirrorGID != 0; });
    if (mirrored)
        line.m_MirGID = group.m_GID;
    const float x = FloatAttribute(element, u"x");
    const float y = FloatAttribute(element, u"y");
    // A point at (10, 5) becomes the line (10, 5) to (9.4, 5). The second point has type 0, which
    // RemoveEndPoints would drop, but the group's only line does not close on itself, so
    // CleanInternalGroups keeps both ends.
    line.m_Points.push_back({x, y, 1});
    line.m_Points.push_back({x - kPointLineLength, y, 0});
    group.m_Lines.push_back(std::move(line));
    part.m_InternalGroups.push_back(std::move(group));
}

// Replaces the pieces of the mirror axis among the sew lines with one line marked m_MirrorAxis.
// The search starts from the first two-point sew line that has an end at p1 or p2; if there is
// none, the lines stay as they are and no axis is marked. It needs the end points still in place,
// so it has to run before CleanLines.
void AmxLoader::ResolveMirrorAxis(AmxPart& part, const AmxPoint& p1, const AmxPoint& p2)
{
    std::vector<AmxLine>& lines = part.m_SewLines;
    const auto twoPoints = [&lines](size_t index) { return lines[index].m_Points.size() == 2; };
    size_t start = lines.size();
    for (size_t index = 0; index < lines.size() && start == lines.size(); ++index) {
        if (!twoPoints(index))
            continue;
        const AmxLine& line = lines[index];
        for (const AmxPoint& p : {line.m_Points[0], line.m_Points[1]}) {
            if (SamePoint(p, p1) || SamePoint(p, p2))
                start = index;
        }
    }
    if (start == lines.size())
        return;

    // The chain is every two-point sew line of the start line's direction
    // that is linked to it through shared end points; the order the lines
    // are met in does not change which lines those are. It grows from a
    // stack (never recursion, however many pieces the file cuts the axis
    // into), and finds the lines at an end point through a grid of cells
    // larger than the tolerance, so a file with a hundred thousand pieces on
    // one axis costs no more than a pass over them.
    const vec2 direction = Direction(lines[start]);
    std::unordered_map<AmxGridCell, std::vector<size_t>, AmxGridCellHash> cells;
    for (size_t index = 0; index < lines.size(); ++index) {
        // The start line is in the chain from the outset and needs no entry. Lines with other than
        // two points are left out, which is what lets SharesEndPoint read two points unchecked.
        if (index == start || !twoPoints(index))
            continue;
        const vec2 d = Direction(lines[index]);
        if (d.x != direction.x || d.y != direction.y)
            continue;
        const AmxGridCell a = CellOf(lines[index].m_Points[0]);
        const AmxGridCell b = CellOf(lines[index].m_Points[1]);
        cells[a].push_back(index);
        // A line is filed under the cells of both its ends, so it can be reached from either side;
        // one short enough to lie in a single cell is filed once.
        if (!(b == a))
            cells[b].push_back(index);
    }
    std::vector<bool> inChain(lines.size(), false);
    std::vector<size_t> chain = {start};
    inChain[start] = true;
    std::vector<size_t> stack = {start};
    while (!stack.empty()) {
        const size_t current = stack.back();
        stack.pop_back();
        for (const AmxPoint& end : {lines[current].m_Points[0], lines[current].m_Points[1]}) {
            const AmxGridCell centre = CellOf(end);
            // Equal points may lie on two sides of a cell border, such as 0.000099 in cell 0 and
            // 0.000101 in cell 1, so the eight cells around the centre are searched as well.
            for (int64_t dx = -1; dx <= 1; ++dx) {
                for (int64_t dy = -1; dy <= 1; ++dy) {
                    const auto found = cells.find({centre.x + dx, centre.y + dy});
                    if (found == cells.end())
                        continue;
                    std::vector<size_t>& bucket = found->second;
                    for (size_t at = 0; at < bucket.size();) {
                        const size_t candidate = bucket[at];
                        // An entry already in the chain was reached through its other end; it is
                        // removed too, so that later visits to this bucket do not meet it again.
                        if (inChain[candidate] || SharesEndPoint(lines[current], lines[candidate])) {
                            if (!inChain[candidate]) {
                                inChain[candidate] = true;
                                chain.push_back(candidate);
                                stack.push_back(candidate);
                            }
                            // The last entry fills the gap and the index stays put, because that
                            // slot now holds an entry not yet looked at. Order within a bucket
                            // carries no meaning.
                            bucket[at] = bucket.back();
                            bucket.pop_back();
                        } else {
                            ++at;
                        }
                    }
                }
            }
        }
    }

    // Nothing continues the start line, so it is marked in place and keeps its own points and ids.
    if (chain.size() == 1) {
        lines[start].m_MirrorAxis = true;
        return;
    }
    // The joined axis runs from the first point of the lowest piece in the list to the second
    // point of the highest. Pieces 2, 3 and 4 running (0, 0) to (0, 4), on to (0, 7) and on to (0,
    // 10) become one line from (0, 0) to (0, 10), with the kind and ids of piece 4.
    const auto [lowest, highest] = std::minmax_element(chain.begin(), chain.end());
    AmxLine axis;
    axis.m_Kind = lines[*highest].m_Kind;
    axis.m_GID = lines[*highest].m_GID;
    axis.m_MirGID = lines[*highest].m_MirGID;
    axis.m_Points = {lines[*lowest].m_Points[0], lines[*highest].m_Points[1]};
    axis.m_MirrorAxis = true;
    const size_t insertAt = *lowest;
    std::vector<AmxLine> kept;
    // The whole chain gives way to one line: six lines with three in the chain leave four.
    kept.reserve(lines.size() - chain.size() + 1);
    for (size_t index = 0; index < lines.size(); ++index) {
        // The axis takes the place of its lowest piece, so the remaining sew lines keep their
        // order around it.
        if (index == insertAt)
            kept.push_back(axis);
        if (!inChain[index])
            kept.push_back(std::move(lines[index]));
    }
    lines = std::move(kept);
}

void AmxLoader::CleanLines(std::vector<AmxLine>& lines)
{
    for (AmxLine& line : lines) {
        if (line.m_Kind == kAmxSewLine)
            RemoveEndPoints(line);
        MapPointTypes(line);
    }
}

void AmxLoader::CleanInternalGroups(std::vector<AmxInternalGroup>& groups)
{
    for (AmxInternalGroup& group : groups) {
        if (group.m_Lines.empty())
            continue;
        // A group whose first or last line has no points cannot close.
        const std::vector<AmxPoint>& first = group.m_Lines.front().m_Points;
        const std::vector<AmxPoint>& last = group.m_Lines.back().m_Points;
        // Worked out before the loop below, which erases the very points compared here. The match
        // is exact, without the tolerance of SamePoint.
        group.m_Closed = !first.empty() && !last.empty() && last.back().m_X == first.front().m_X &&
                         last.back().m_Y == first.front().m_Y;
        for (size_t index = 0; index < group.m_Lines.size(); ++index) {
            // The end of a line is repeated as the start of the next, so it can go. The last line
            // of an open group has no next line and keeps its end: A to B, B to C leaves A, B, C,
            // while the closed A to B, B to A leaves A, B.
            if (group.m_Closed || index + 1 < group.m_Lines.size())
                RemoveEndPoints(group.m_Lines[index]);
            MapPointTypes(group.m_Lines[index]);
        }
    }
}

// Drops every point of type 0, wherever it stands in the line. This has to happen before
// MapPointTypes, which turns most other types into 0 as well; in the reverse order start points of
// type 1 would be lost too.
void AmxLoader::RemoveEndPoints(AmxLine& line)
{
    std::erase_if(line.m_Points, [](const AmxPoint& point) { return point.m_Type == 0; });
}

// Must run just once for a line, because input and output types overlap: a 5 becomes 3, and a
// second run would make it 4; a 3 becomes 4, and a second run would make it 0.
void AmxLoader::MapPointTypes(AmxLine& line)
{
    for (AmxPoint& point : line.m_Points) {
        switch (point.m_Type) {
        case 3: point.m_Type = 4; break;
        case 5:
        case 6: point.m_Type = 3; break;
        default: point.m_Type = 0; break;
        }
    }
}

// Only the image id and the placement are known at this point; the picture path is filled in by
// ReadImageSource, which finds the image through that id.
void AmxLoader::ReadBaseImage(const Node& element, AmxPart& part)
{
    AmxBaseImage image;
    image.m_ImageID = IntAttribute(element, u"imageid");
    image.m_IsVisibleNormal = FlagAttribute(element, u"isVisibleNormal");
    image.m_IsVisibleMirror = FlagAttribute(element, u"isVisibleMirror");
    image.m_Width = FloatAttribute(element, u"width");
    image.m_Height = FloatAttribute(element, u"height");
    image.m_GID = UIntAttribute(element, u"gid");
    image.m_MirrorGID = UIntAttribute(element, u"mirrorGid");
    image.m_BoxAngle = FloatAttribute(element, u"boxAngle");
    image.m_X = FloatAttribute(element, u"x");
    image.m_Y = FloatAttribute(element, u"y");
    image.m_Texture.m_Angle = FloatAttribute(element, u"textureAngle");
    part.m_BaseImages.push_back(std::move(image));
}

// Takes each child as a seam and each grandchild as a side, whatever their names. Whether a side
// lies on an internal line is left open here and settled by MarkSeamSidesOnInternalLines.
void AmxLoader::ReadSewing(const Node& element)
{
    for (const Node& seamNode : element.Children()) {
        AmxSeam seam;
        seam.m_GID = IntAttribute(seamNode, u"gid");
        seam.m_FoldAngle = FloatAttribute(seamNode, u"foldAngle");
        for (const Node& sideNode : seamNode.Children()) {
            AmxSeamSide side;
            side.m_PartsID = IntAttribute(sideNode, u"partsId");
            side.m_PosID = IntAttribute(sideNode, u"posId");
            side.m_GID = IntAttribute(sideNode, u"gid");
            side.m_IsReverse = FlagAttribute(sideNode, u"isReverse");
            ReadSeamRatios(sideNode, side);
            seam.m_Sides.push_back(std::move(side));
        }
        m_Seams.push_back(std::move(seam));
    }
}

void AmxLoader::ReadSeamRatios(const Node& element, AmxSeamSide& side)
{
    for (const Node& entry : element.Children())
        side.m_Ratios.push_back({FloatAttribute(entry, u"ratio"), IntAttribute(entry, u"gid")});
}

void AmxLoader::ReadArrangement(const Node& element)
{
    for (const Node& group : element.Children()) {
        // The texture and the normal gid carry over to later entries of the same group and start
        // afresh with the next group. A texture, a normalPos with gid 7 and a mirrorPos with gid 8
        // give two records that share one texture, the second with m_NormalGID 7.
        std::shared_ptr<const AmxTexturePlacement> texture;
        int32_t normalGid = 0;
        for (const Node& entry : group.Children()) {
            const QString& name = entry.NodeName();
            if (name == QLatin1String("texture")) {
                auto placement = std::make_shared<AmxTexturePlacement>();
                placement->m_Path = PictureInFolder(entry.Attribute(u"path"));
                placement->m_TranslationX = FloatAttribute(entry, u"translationX");
                placement->m_TranslationY = FloatAttribute(entry, u"translationY");
                placement->m_ScaleX = FloatAttribute(entry, u"scaleX");
                placement->m_ScaleY = FloatAttribute(entry, u"scaleY");
                placement->m_Angle = FloatAttribute(entry, u"angle");
                texture = std::move(placement);
                continue;
            }
            const bool normal = name == QLatin1String("normalPos");
            if (!normal && name != QLatin1String("mirrorPos"))
                continue;
            AmxArrangement record;
            record.m_GID = IntAttribute(entry, u"gid");
            record.m_Placement = entry.Attribute(u"placement");
            record.m_Orientation = FloatAttribute(entry, u"orientation");
            record.m_Offset = IntAttribute(entry, u"offset");
            record.m_Visible = FlagAttribute(entry, u"visible");
            if (normal) {
                normalGid = record.m_GID;
            } else {
                record.m_IsMirror = true;
                record.m_NormalGID = normalGid;
            }
            record.m_Texture = texture;
            m_Arrangements.push_back(std::move(record));
        }
    }
}

void AmxLoader::ReadImageSource(const Node& element)
{
    const int32_t id = IntAttribute(element, u"id");
    QString path;
    bool resolved = false;
    for (AmxPart& part : m_Parts) {
        for (AmxBaseImage& image : part.m_BaseImages) {
            if (image.m_ImageID != id)
                continue;
            // Resolved once, and only when some base image wants it.
            if (!resolved) {
                path = PictureInFolder(element.Attribute(u"filename"));
                resolved = true;
            }
            // A picture that was not accepted leaves the image's path as it was. Several base
            // images may use the same id, and each of them gets the path.
            if (!path.isEmpty())
                image.m_Texture.m_Path = path;
        }
    }
}

void AmxLoader::ApplyArrangementVisibility()
{
    for (const AmxArrangement& record : m_Arrangements) {
        // A hidden record changes nothing: it neither shows a position nor hands its mirror gid to
        // one.
        if (!record.m_Visible)
            continue;
        bool mirrorFound = false;
        for (AmxPart& part : m_Parts) {
            for (AmxPosition& position : part.m_Positions) {
                // An absent gid reads as 0, so 0 is ruled out here; otherwise a record and a
                // position that both lack an id would match.
                if (position.m_GID != 0 && position.m_GID == record.m_GID)
                    position.m_NormalVisible = true;
                if (position.m_MirrorGID != 0 && position.m_MirrorGID == record.m_GID) {
                    position.m_MirrorVisible = true;
                    mirrorFound = true;
                }
            }
        }
        if (!record.m_IsMirror || mirrorFound)
            continue;
        // A mirror record the file gave no position for becomes the mirror of
        // the position its normal record placed.
        bool assigned = false;
        for (AmxPart& part : m_Parts) {
            for (AmxPosition& position : part.m_Positions) {
                // For a visible mirror record with gid 8 and normal gid 7, the first position with
                // gid 7 gets m_MirrorGID 8 and is shown mirrored.
                if (position.m_GID == record.m_NormalGID) {
                    position.m_MirrorGID = record.m_GID;
                    position.m_MirrorVisible = true;
                    assigned = true;
                    break;
                }
            }
            // The inner break leaves only the positions of one part; this one ends the search, so
            // a single position is changed.
            if (assigned)
                break;
        }
    }
}

void AmxLoader::MarkSeamSidesOnInternalLines()
{
    std::vector<int32_t> internalGids;
    for (const AmxPart& part : m_Parts) {
        for (const AmxInternalGroup& group : part.m_InternalGroups)
            internalGids.push_back(group.m_GID);
    }
    // binary_search below relies on this order. Duplicate gids do no harm, as only presence is
    // asked.
    std::sort(internalGids.begin(), internalGids.end());
    for (AmxSeam& seam : m_Seams) {
        for (AmxSeamSide& side : seam.m_Sides)
            side.m_OnInternalLine = std::binary_search(internalGids.begin(), internalGids.end(), side.m_GID);
    }
}

// Gives the picture's path with links resolved, or an empty string when it is not accepted;
// callers read the empty string as no picture.
QString AmxLoader::PictureInFolder(const QString& name) const
{
    if (name.isEmpty())
        return QString();
    // The name comes from the file: it may climb out of the folder ("..",
    // an absolute path glued on) or lead through a link to anywhere. Only a
    // picture that really lies inside the file's folder is taken.
    const QString folder = QFileInfo(m_Folder).canonicalFilePath();
    // canonicalFilePath is empty for a folder that does not exist, and every path would start with
    // an empty prefix.
    if (folder.isEmpty())
        return QString();
    const QFileInfo candidate(QDir::cleanPath(m_Folder + QLatin1Char('/') + name));
    if (!candidate.isFile())
        return QString();
    // Links are resolved on both sides before comparing, so the test is about where the file
    // really lies and not how its name is spelled.
    const QString path = candidate.canonicalFilePath();
    // The closing slash makes the prefix end at a folder name: without it, /data/shirt would also
    // take in /data/shirt2/a.png. A root folder already ends in one.
    const QString inside = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    if (path.isEmpty() || !path.startsWith(inside))
        return QString();
    // The format is judged by content rather than by file name, and only after the folder test, so
    // a file outside the folder is not handed to the decoder.
    if (PictureDecoder::DetectFormat(path, PictureDecoder::Detection::Content) == FIF_UNKNOWN)
        return QString();
    return path;
}

}  // namespace Tandrel
