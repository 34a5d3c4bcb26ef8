/*
 * Turns an XML garment file into the records of a PacxDocument, dropping shapes and patterns that
 * break the format. The text is parsed into a node tree; ReadRoot then takes the version, gathers
 * the file's GIDs, walks the Pattern and Avatar elements and settles the sizes. The version
 * chooses between two layouts: lines that hold their own points, or lines that index point lists
 * shared by the shape, one list per size. Both end as the same line records, which are tested for
 * joints and closure before a pattern is kept. Messages are collected on the way and shown when
 * the walk ends.
 */
#include "PatternEditor/Files/PacxReader.h"

#include "Avatar/Avatar.h"
#include "Common/MessageBox.h"
#include "Common/PathUtility.h"
#include "Common/XmlNodeTree.h"
#include "Ingredient/Animation/AnimationController.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Files/PacxDocument.h"
#include "PatternEditor/Model/Line.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <utility>

namespace Tandrel {

namespace {

// From this version on a line names its points by index into the shape's PointLists; in older
// files each line holds its points itself and there are no sizes.
constexpr float kFirstIndexedVersion = 2.0f;
// The gap allowed between the end of one line and the start of the next, tested on x and y
// separately: 0.05 in both still joins, 0.2 in either does not.
constexpr float kJointTolerance = 0.1f;

QString Tr(const char* text) { return QCoreApplication::translate("PacxDocument", text); }

// A missing or unparsable number reads as 0.
float FloatOf(const QString& text)
{
    bool ok = false;
    const float value = text.toFloat(&ok);
    // toFloat accepts texts such as "inf" and "nan", so the finite test is needed to keep them out
    // of the coordinates and matrices.
    return ok && std::isfinite(value) ? value : 0.0f;
}

uint32_t UnsignedOf(const QString& text)
{
    bool ok = false;
    const uint32_t value = text.toUInt(&ok);
    // Negative numbers and numbers beyond 32 bits fail to parse as well, so "-1" gives 0.
    return ok ? value : 0u;
}

int32_t IntegerOf(const QString& text)
{
    bool ok = false;
    const int32_t value = text.toInt(&ok);
    return ok ? value : 0;
}

// An exact comparison, unlike the joint test with its tolerance. It decides whether a shape is
// closed, which joint points are dropped and which curve segments have no extent.
bool SamePoint(const vec2& a, const vec2& b) { return a.x == b.x && a.y == b.y; }

struct DefaultAvatar {
    const char* name;
    const char* file;
};
// The names a file may use without giving a path. Each file is appended to the application
// directory as it stands; a name not listed here leaves the avatar without a path, and ReadAvatar
// then clears it.
const DefaultAvatar kDefaultAvatars[] = {
    {"woman_west", "Model/Avatar/AVT/woman_west_V0_2_7.avt"}, {"woman_east", "Model/Avatar/AVT/woman_east_V0_2_2.avt"},
    {"man_west", "Model/Avatar/AVT/man_west_V0_1_6.avt"},     {"man_east", "Model/Avatar/AVT/man_east_V0_1_8.avt"},
    {"kid", "Model/Avatar/AVT/kid_V0_1_3.avt"}};

}  // namespace

// A thin view of one tree node that owns nothing, so it can be used only while the XmlNodeTree it
// came from is alive.
class PacxReader::Node {
public:
    explicit Node(const XmlNodeTree::Node& node) : m_Node(node) {}
    const QString& Name() const { return m_Node.NodeName(); }
    bool Has(const QString& attribute) const { return m_Node.HasAttribute(attribute); }
    QString Value(const QString& attribute) const { return m_Node.Attribute(attribute); }
    template <class Visit>
    void ForEachChild(Visit visit) const
    {
        for (const XmlNodeTree::Node& child : m_Node.Children())
            visit(Node(child));
    }

private:
    const XmlNodeTree::Node& m_Node;
};

// The pattern record being read, with what its messages name.
struct PacxReader::PatternState {
    PacxPattern record;
    // The boundary's point lists so far: a second "BoundaryShape" adds to them.
    std::vector<std::vector<vec2>> boundaryPointLists;
    // A boundary failure drops the pattern whatever follows.
    bool failed = false;

    QString PatternNames() const
    {
        QStringList names;
        for (const PacxInstance& instance : record.m_Instances)
            names.push_back(instance.m_PatternName);
        return names.join(QStringLiteral(", "));
    }
    // These are the GIDs after ResolveGid, so a message can show a number that differs from the
    // one in the file.
    QString InstanceGids() const
    {
        QStringList gids;
        for (const PacxInstance& instance : record.m_Instances)
            gids.push_back(QString::number(instance.m_GID));
        return gids.join(QStringLiteral(", "));
    }
};

// One shape as it is read: its lines and, in the indexed layout, its point
// lists and the point indices of each line.
struct PacxReader::ShapeData {
    // Borrowed, not owned: a boundary points to the lists in PatternState, which outlive a single
    // BoundaryShape element, an internal shape to lists local to its own read.
    std::vector<std::vector<vec2>>* pointLists = nullptr;
    std::vector<QString> sizeNames;
    std::vector<PacxLineRecord> lines;
    // Runs parallel to lines: entry i holds the point indices of lines[i]. It stays empty in the
    // layout where lines hold their own points.
    std::vector<std::vector<uint32_t>> indices;
};

// The reserved GIDs are copied into a set once, because ResolveGid looks them up for every
// instance, internal shape and line.
PacxReader::PacxReader(PacxDocument& document) : m_Document(document)
{
    for (uint32_t gid : document.GetReservedGids())
        m_Reserved.insert(gid);
}

PacxReader::~PacxReader() = default;

bool PacxReader::Read(const QString& path)
{
    // An empty path fails without a message, whereas a file that cannot be opened is reported.
    if (path.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowInformationMessage(Tr("Cannot read file %1:\n%2.").arg(path, file.errorString()));
        return false;
    }
    // The garment in the file is draped on a body that holds still.
    Library::Instance().GetMotionController().SetActive(false);
    XmlNodeTree tree(TreeLimits());
    const bool parsed = tree.Read(file);
    file.close();
    return ReadTree(tree, parsed);
}

bool PacxReader::ReadData(const QByteArray& data)
{
    XmlNodeTree tree(TreeLimits());
    const bool parsed = tree.Read(data);
    return ReadTree(tree, parsed);
}

XmlNodeTree::Limits PacxReader::TreeLimits()
{
    XmlNodeTree::Limits limits;
    // A large garment with comments an outside tool left stays readable;
    // the byte limit still bounds the tree.
    limits.maxNodes = kMaxNodes;
    return limits;
}

bool PacxReader::ReadTree(const XmlNodeTree& tree, bool parsed)
{
    // A tree without a root counts as a parse error too, which also guards the dereference below.
    if (!parsed || tree.Root() == nullptr) {
        ShowInformationMessage(Tr("Parse error at line %1, column %2:\n%3")
                                   .arg(tree.ErrorLine())
                                   .arg(tree.ErrorColumn())
                                   .arg(tree.ErrorString()));
        return false;
    }
    const bool read = ReadRoot(Node(*tree.Root()));
    // Runs whatever ReadRoot returned, so a file from which nothing was accepted still tells the
    // user why.
    ShowReports();
    return read;
}

// The steps depend on each other: the version picks the layout the shapes are read in, the GIDs
// must be known before the first ResolveGid, and the sizes can be checked and chosen only when all
// patterns are in.
bool PacxReader::ReadRoot(const Node& root)
{
    if (!RequireAttribute(root, QStringLiteral("Version"), QStringLiteral("0")))
        return false;
    // A version that cannot be parsed becomes 0, so the file is then read in the older layout.
    m_Document.m_Version = FloatOf(root.Value(QStringLiteral("Version")));
    if (m_Document.m_Version >= kFirstIndexedVersion)
        m_CurrentSizeText = root.Value(QStringLiteral("CurrentSize"));

    // Renumbering must not hand out a GID the file itself uses further on.
    root.ForEachChild([this](const Node& child) { CollectFileGids(child); });

    // Counts every Pattern element, accepted or not. The comparison at the end uses it to tell the
    // user that some were dropped.
    size_t patternElements = 0;
    root.ForEachChild([this, &patternElements](const Node& child) {
        if (child.Name() == QLatin1String("Pattern")) {
            ++patternElements;
            ReadPattern(child);
        } else if (child.Name() == QLatin1String("Avatar")) {
            ReadAvatar(child);
        }
    });
    // The pieces must be non-empty here because the check takes the first one as its measure. It
    // can itself remove pieces, which is why emptiness is tested again right after it.
    if (m_Document.m_Version >= kFirstIndexedVersion && !m_Document.m_Pieces.empty())
        RefusePatternSizes();
    if (m_Document.m_Pieces.empty())
        return false;

    if (m_Document.m_Version >= kFirstIndexedVersion) {
        m_Document.m_SizeNames = m_Document.m_Pieces.front().m_Boundary.m_SizeNames;
        uint32_t current = 0;
        // With sizes S, M and L and a current size of "M" this gives 1. A text that matches no
        // size leaves 0, and of two equal names the later one wins.
        for (size_t i = 0; i < m_Document.m_SizeNames.size(); ++i) {
            if (m_Document.m_SizeNames[i] == m_CurrentSizeText)
                current = static_cast<uint32_t>(i);
        }
        // SelectSize returns without setting the index when the document has no size names, so the
        // index gets its value here first.
        m_Document.m_CurrentSizeIndex = 0;
        // Until now every point stands at its coordinates of the first list; this moves them all
        // to the chosen size.
        m_Document.SelectSize(current);
    }
    if (patternElements != m_Document.m_Pieces.size())
        Report(Tr("Some patterns are not properly loaded."));
    return true;
}

// Walks the whole tree and takes the GID of any element, whatever its name, so that ResolveGid can
// avoid numbers it has not met yet.
void PacxReader::CollectFileGids(const Node& node)
{
    if (node.Has(QStringLiteral("GID")))
        m_FileGids.insert(UnsignedOf(node.Value(QStringLiteral("GID"))));
    node.ForEachChild([this](const Node& child) { CollectFileGids(child); });
}

// Every shape of the file must carry the sizes the first pattern names:
// a shape short of them has no coordinates for the size chosen later.
void PacxReader::RefusePatternSizes()
{
    const size_t sizeCount = m_Document.m_Pieces.front().m_Boundary.m_SizeNames.size();
    const auto hasSizes = [sizeCount](const std::vector<PacxLineRecord>& lines) {
        for (const PacxLineRecord& line : lines) {
            for (const PacxPointRecord& point : line.m_Points) {
                // More sizes than needed pass, fewer do not: with three size names a point with
                // two positions refuses the shape, one with four is kept.
                if (point.m_SizePositions.size() < sizeCount)
                    return false;
            }
        }
        return true;
    };
    std::vector<PacxPattern> kept;
    kept.reserve(m_Document.m_Pieces.size());
    for (PacxPattern& piece : m_Document.m_Pieces) {
        // ReadPattern keeps only patterns with at least one instance, so front() exists. The name
        // is copied because both messages below need it.
        const QString name = piece.m_Instances.front().m_PatternName;
        // A boundary short of sizes costs the whole pattern, while an internal shape short of them
        // is removed alone and the pattern stays.
        if (!hasSizes(piece.m_Boundary.m_Lines)) {
            Report(Tr("The BoundaryShape lacks sizes of the file - Pattern Name : ") + name);
            continue;
        }
        std::erase_if(piece.m_InternalShapes, [&](const PacxShapeRecord& shape) {
            if (hasSizes(shape.m_Lines))
                return false;
            Report(Tr("The InternalShape lacks sizes of the file - InternalShape GID : ") +
                   QString::number(shape.m_GID) + Tr(" Pattern Name : ") + name);
            return true;
        });
        kept.push_back(std::move(piece));
    }
    m_Document.m_Pieces = std::move(kept);
}

// Children are handled in file order, and that order matters: an InternalShape needs an Instance
// before it, and a LinkMark finds only boundary lines that have already been read. The return
// values of the shape readers are not used here; a boundary failure arrives through state.failed,
// and a failed internal shape is simply absent from the record.
void PacxReader::ReadPattern(const Node& element)
{
    PatternState state;
    element.ForEachChild([this, &state](const Node& child) {
        const QString& name = child.Name();
        if (name == QLatin1String("Instance"))
            ReadInstance(child, state);
        else if (name == QLatin1String("BoundaryShape"))
            ReadBoundaryShape(child, state);
        else if (name == QLatin1String("InternalShape"))
            ReadInternalShape(child, state);
        else if (name == QLatin1String("NotchPoint"))
            ReadNotchPoint(child, state);
        else if (name == QLatin1String("LinkMark"))
            ReadLinkMark(child, state);
        else
            Report(Tr("Unknown Element - ") + name);
    });
    if (state.failed || state.record.m_Instances.empty() || state.record.m_Boundary.m_Lines.empty())
        return;
    // This has to wait until all shapes are read, because the joint and closure tests compare the
    // very end points that are dropped here.
    if (!m_Document.GetMode())
        DropJointPoints(state.record);
    m_Document.m_Pieces.push_back(std::move(state.record));
}

void PacxReader::ReadInstance(const Node& element, PatternState& state)
{
    // An instance without a GID is skipped alone; the pattern lives on if another instance is
    // valid.
    if (!RequireAttribute(element, QStringLiteral("GID"), QStringLiteral("0")))
        return;
    PacxInstance instance;
    instance.m_GID = ResolveGid(UnsignedOf(element.Value(QStringLiteral("GID"))));
    instance.m_PatternName = element.Value(QStringLiteral("PatternName"));
    // The name must be set before this call, because the message about a bad matrix quotes it. The
    // call also sets the instance's mirrored flag.
    instance.m_Transform = ReadTransform(element, &instance);
    element.ForEachChild([&instance](const Node& child) {
        if (child.Name() == QLatin1String("Arrangement"))
            ReadArrangement(child, instance);
    });
    state.record.m_Instances.push_back(std::move(instance));
}

void PacxReader::ReadArrangement(const Node& element, PacxInstance& instance)
{
    const auto number = [&element](const char* name) { return FloatOf(element.Value(QLatin1String(name))); };
    // Only the exact text "true" counts; "True", "1" and a missing attribute all read as false.
    const auto flag = [&element](const char* name) {
        return element.Value(QLatin1String(name)) == QLatin1String("true");
    };
    PacxArrangement& arrangement = instance.m_Arrangement;
    // Starts from the defaults, so a second Arrangement element replaces the first one instead of
    // mixing with it.
    arrangement = PacxArrangement();
    arrangement.m_Name = element.Value(QStringLiteral("Name"));
    arrangement.m_Type = IntegerOf(element.Value(QStringLiteral("Type")));
    arrangement.m_UpDownReverse = flag("UpDownReverse");
    arrangement.m_LeftRightReverse = flag("LeftRightReverse");
    // The file's unit is ten times the record's: a PositionX of 12.5 becomes 125.
    arrangement.m_PositionX = number("PositionX") * 10.0f;
    arrangement.m_PositionY = number("PositionY") * 10.0f;
    // Shifts the zero point by half a turn: 180 in the file becomes 0, and 270 becomes 90.
    arrangement.m_Orientation = number("Orientation") - 180.0f;
    // Centres the file's value on 50 and doubles it: 0 gives -100, 50 gives 0 and 75 gives 50.
    arrangement.m_Offset = (number("Offset") - 50.0f) * 2.0f;
    arrangement.m_ForceUpdate = flag("ForceToUpdate");
}

void PacxReader::ReadNotchPoint(const Node& element, PatternState& state)
{
    const QString gids = state.InstanceGids();
    static const char* const kNames[] = {"StartPointX", "StartPointY", "EndPointX", "EndPointY"};
    // All four values are gathered before any is stored, so a missing attribute adds nothing. The
    // list therefore grows only by a start point followed by its end point.
    float values[4] = {};
    for (int i = 0; i < 4; ++i) {
        const QString name = QLatin1String(kNames[i]);
        if (!RequireAttribute(element, name, gids))
            return;
        values[i] = FloatOf(element.Value(name));
    }
    state.record.m_NotchPoints.emplace_back(values[0], values[1]);
    state.record.m_NotchPoints.emplace_back(values[2], values[3]);
}

void PacxReader::ReadLinkMark(const Node& element, PatternState& state)
{
    if (!RequireAttribute(element, QStringLiteral("LineGID"), state.InstanceGids()))
        return;
    const uint32_t gid = UnsignedOf(element.Value(QStringLiteral("LineGID")));
    // A mark is kept only if its number is that of a boundary line read so far; any other is
    // ignored without a message.
    for (const PacxLineRecord& line : state.record.m_Boundary.m_Lines) {
        if (line.m_GID == gid)
            state.record.m_LinkMarks.push_back({gid});
    }
}

void PacxReader::ReadAvatar(const Node& element)
{
    const auto clear = [this] {
        m_Document.m_AvatarName.clear();
        m_Document.m_AvatarPath.clear();
        m_Document.m_AvatarMeasurements.clear();
    };
    const QString name = element.Value(QStringLiteral("AvatarName"));
    QString path;
    // Only a custom avatar brings its own path. For the others the path comes from the table,
    // whatever Path the element may carry.
    if (name == QLatin1String("custom")) {
        path = element.Value(QStringLiteral("Path"));
    } else {
        for (const DefaultAvatar& avatar : kDefaultAvatars) {
            if (name == QLatin1String(avatar.name))
                path = GetApplicationDirPath() + QLatin1String(avatar.file);
        }
    }
    // An avatar that cannot be resolved also wipes what an earlier Avatar element had set, so the
    // last element decides.
    if (name.isEmpty() || path.isEmpty()) {
        clear();
        return;
    }
    m_Document.m_AvatarName = name;
    m_Document.m_AvatarPath = path;
    m_Document.m_AvatarMeasurements.clear();
    // Every named measurement gets an entry, with 0 for one the element lacks, so the map is
    // complete whatever the file gives.
    for (size_t i = 0; i < Avatar::kNamedMeasurementCount; ++i) {
        const QString key = Avatar::GetMeasurementName(i);
        m_Document.m_AvatarMeasurements[key] = FloatOf(element.Value(key));
    }
}

// ---- Shapes ---------------------------------------------------------------------------

bool PacxReader::ReadShapeChildren(const Node& element, PatternState& state, ShapeData& shape, bool boundary)
{
    const bool indexed = m_Document.m_Version >= kFirstIndexedVersion;
    bool ok = true;
    element.ForEachChild([&](const Node& child) {
        // ForEachChild cannot be stopped early, so after the first failure the remaining children
        // are passed over here.
        if (!ok)
            return;
        const QString& name = child.Name();
        if (indexed && name == QLatin1String("PointList"))
            ok = ReadPointList(child, shape);
        else if (indexed && name == QLatin1String("Line"))
            ok = ReadIndexedLine(child, shape);
        else if (!indexed && name == QLatin1String("Line"))
            ok = ReadEmbeddedLine(child, state, shape);
        else if (boundary || !indexed)
            Report(name + Tr(" Unknown Type"));
    });
    return ok;
}

// Reads the lines, gives them their points in the indexed layout, adds them to the pattern's
// boundary and then tests the boundary as a whole. Any failure goes through ClearPattern, which
// condemns the pattern and not just this element.
bool PacxReader::ReadBoundaryShape(const Node& element, PatternState& state)
{
    ShapeData shape;
    shape.pointLists = &state.boundaryPointLists;
    if (!ReadShapeChildren(element, state, shape, true)) {
        ClearPattern(state);
        return false;
    }
    PacxBoundaryShape& boundary = state.record.m_Boundary;
    if (m_Document.m_Version >= kFirstIndexedVersion) {
        if (!BuildSharedPoints(shape)) {
            ClearPattern(state);
            return false;
        }
        boundary.m_SizeNames.insert(boundary.m_SizeNames.end(), shape.sizeNames.begin(), shape.sizeNames.end());
    }
    for (PacxLineRecord& line : shape.lines)
        boundary.m_Lines.push_back(std::move(line));

    // Both tests look at all boundary lines read so far, including those of an earlier
    // BoundaryShape. The flag comes first because the joint test compares the last line with the
    // first only for a closed outline.
    UpdateClosedFlag(boundary.m_Lines, boundary.m_Closed);
    if (AreLinesConnected(boundary.m_Lines, boundary.m_Closed)) {
        // The joints between the lines are fine at this point. If the last point still differs
        // from the first, the outline is open, which an internal shape may be but a boundary may
        // not.
        if (boundary.m_Closed)
            return true;
        // The boundary may stand before any Instance in the file, so there may be no name to show.
        const QString first =
            state.record.m_Instances.empty() ? QString() : state.record.m_Instances.front().m_PatternName;
        Report(Tr("BoundayShape is not closed - Pattern Name : ") + first +
               Tr(" , Pattern's instance GID List : ") + state.InstanceGids());
        // Has to follow the message, because it empties the instances the message is built from.
        ClearPattern(state);
        return false;
    }
    for (const PacxInstance& instance : state.record.m_Instances)
        Report(Tr("PacX Spec Violation - ") + Tr("Pattern Name : ") + instance.m_PatternName);
    ClearPattern(state);
    return false;
}

// A failure here drops only this internal shape; the pattern and its other shapes stay. Unlike the
// boundary, an internal shape may be open as long as its lines join one another.
bool PacxReader::ReadInternalShape(const Node& element, PatternState& state)
{
    if (!RequireAttribute(element, QStringLiteral("GID"), QStringLiteral("0")))
        return false;
    if (state.record.m_Instances.empty())
        return false;
    const QString gidText = element.Value(QStringLiteral("GID"));
    PacxShapeRecord record;
    record.m_GID = ResolveGid(UnsignedOf(gidText));
    // The result is ignored on purpose of the flow: a missing Hole is reported, reads as false and
    // does not cost the shape.
    RequireAttribute(element, QStringLiteral("Hole"), gidText);
    record.m_Hole = element.Value(QStringLiteral("Hole")) == QLatin1String("true");
    // UpdateClosedFlag leaves the flag alone when no line has a point, so the value set here
    // stands in that case.
    record.m_Closed = true;
    const mat3 transform = ReadTransform(element, &state.record.m_Instances.front());
    std::copy(std::begin(transform.m), std::end(transform.m), std::begin(record.m_Transform));

    // The lists belong to this one shape, so its indices count from 0 in its own PointLists and
    // never reach those of the boundary.
    std::vector<std::vector<vec2>> pointLists;
    ShapeData shape;
    shape.pointLists = &pointLists;
    if (!ReadShapeChildren(element, state, shape, false))
        return false;
    if (m_Document.m_Version >= kFirstIndexedVersion) {
        if (!BuildSharedPoints(shape))
            return false;
    }
    record.m_Lines = std::move(shape.lines);
    UpdateClosedFlag(record.m_Lines, record.m_Closed);
    if (!AreLinesConnected(record.m_Lines, record.m_Closed)) {
        Report(Tr("PacX Spec Violoation - ") + Tr("InternalShape GID : ") + QString::number(record.m_GID) +
               Tr("Pattern Name : ") + state.PatternNames());
        return false;
    }
    state.record.m_InternalShapes.push_back(std::move(record));
    return true;
}

bool PacxReader::ReadPointList(const Node& element, ShapeData& shape)
{
    std::vector<vec2> points;
    bool ok = true;
    element.ForEachChild([&](const Node& child) {
        vec2 position;
        // The assignment inside the condition makes the first failure stick: later children are
        // neither read nor stored. One bad point thus refuses the whole list, and with it the
        // shape.
        if (ok && (ok = ReadPoint(child, QStringLiteral("0"), position)))
            points.push_back(position);
    });
    if (!ok)
        return false;
    // Pushed together with the list below it, so names and lists keep the same order. Both are
    // left alone when a point fails.
    shape.sizeNames.push_back(element.Value(QStringLiteral("Size")));
    shape.pointLists->push_back(std::move(points));
    return true;
}

bool PacxReader::ReadPoint(const Node& element, const QString& gidText, vec2& position)
{
    // X is tested first and Y only if X is there, so a point lacking both gives one message. The
    // GID text serves the message alone.
    if (!RequireAttribute(element, QStringLiteral("X"), gidText) ||
        !RequireAttribute(element, QStringLiteral("Y"), gidText))
        return false;
    position = vec2(FloatOf(element.Value(QStringLiteral("X"))), FloatOf(element.Value(QStringLiteral("Y"))));
    return true;
}

// Only the indices are stored here. A PointList may follow the lines in the file, so
// BuildSharedPoints looks the points up after the whole shape is read.
bool PacxReader::ReadIndexedLine(const Node& element, ShapeData& shape)
{
    if (!RequireAttribute(element, QStringLiteral("GID"), QStringLiteral("0")) ||
        !RequireAttribute(element, QStringLiteral("Type"), element.Value(QStringLiteral("GID"))))
        return false;
    PacxLineRecord line;
    line.m_GID = ResolveGid(UnsignedOf(element.Value(QStringLiteral("GID"))));
    line.m_CurveType = IntegerOf(element.Value(QStringLiteral("Type")));
    std::vector<uint32_t> indices;
    bool ok = true;
    element.ForEachChild([&](const Node& child) {
        if (!ok)
            return;
        ok = child.Has(QStringLiteral("Index"));
        if (ok)
            indices.push_back(UnsignedOf(child.Value(QStringLiteral("Index"))));
    });
    if (!ok)
        return false;
    // The line and its indices are pushed together, and only on success, because BuildSharedPoints
    // pairs them by position.
    shape.lines.push_back(std::move(line));
    shape.indices.push_back(std::move(indices));
    return true;
}

// Reads a line of the older layout and checks that its number of points suits its curve type. Some
// mismatches are mended by changing the type, with a message; too few points or a broken Bezier
// chain refuse the line and with it the shape.
bool PacxReader::ReadEmbeddedLine(const Node& element, PatternState& state, ShapeData& shape)
{
    if (!RequireAttribute(element, QStringLiteral("GID"), QStringLiteral("0")) ||
        !RequireAttribute(element, QStringLiteral("Type"), element.Value(QStringLiteral("GID"))))
        return false;
    PacxLineRecord line;
    line.m_GID = ResolveGid(UnsignedOf(element.Value(QStringLiteral("GID"))));
    line.m_CurveType = IntegerOf(element.Value(QStringLiteral("Type")));
    // Taken after ResolveGid, so the messages below name the GID the line has in the document.
    const QString gidText = QString::number(line.m_GID);
    bool ok = true;
    element.ForEachChild([&](const Node& child) {
        vec2 position;
        // The list of size positions stays empty, since this layout has only one set of
        // coordinates.
        if (ok && (ok = ReadPoint(child, gidText, position)))
            line.m_Points.push_back({{}, position});
    });
    if (!ok)
        return false;

    const auto report = [this, &state](const QString& text) {
        if (!state.record.m_Instances.empty())
            Report(text + Tr(" Pattern Name : ") + state.PatternNames());
    };
    const size_t n = line.m_Points.size();
    if (n < 2) {
        report(Tr("Invalid Point element data - Line GID : ") + gidText +
               Tr(". Pattern including the point will not be loaded."));
        return false;
    }
    const int type = line.m_CurveType;
    // Each cubic segment adds three points to the one it starts from, so 4, 7 or 10 points are
    // valid. With 6 points (6 - 1) % 3 is 2 and the line is refused.
    if (type == kCurveBezier && (n - 1) % 3 != 0) {
        report(Tr("Invalid Line Element Data - Line GID : ") + gidText +
               Tr(". Pattern including the point will not be loaded."));
        return false;
    }
    // A straight line with 5 points becomes a spline. A quadratic curve or an arc keeps its type
    // with 3 points, turns straight with 2 and becomes a spline with 4. Other types turn straight
    // with 2 points, except Bezier, for which 2 points were refused above.
    int changed = type;
    if (type == kCurveStraight) {
        if (n > 2)
            changed = kCurveSpline;
    } else if (type == kCurveQuadratic || type == kCurveArc) {
        if (n == 2)
            changed = kCurveStraight;
        else if (n > 3)
            changed = kCurveSpline;
    } else if (type != kCurveBezier && n == 2) {
        changed = kCurveStraight;
    }
    // Only spline and straight can be assigned above, so the message needs no more than these two
    // names.
    if (changed != type) {
        line.m_CurveType = changed;
        report(Tr("Point element data is not consistent with the type of Line - GID = ") + gidText +
               Tr(". Line type will be changed to") +
               (changed == kCurveSpline ? Tr("cubic spline curve") : Tr("Straight Line")));
    }
    // Comes after the type is settled and the count checked, because it acts only on Bezier lines
    // and steps through them in threes.
    RemoveDegenerateBezierSegments(line);
    shape.lines.push_back(std::move(line));
    return true;
}

// Replaces each line's indices by points. With lists for S and M, index 2 gives a point whose size
// positions are S[2] and M[2], in list order, and whose current position is S[2].
bool PacxReader::BuildSharedPoints(ShapeData& shape)
{
    const std::vector<std::vector<vec2>>& lists = *shape.pointLists;
    // Without any list this is 0, so every index is out of range and the shape is refused as soon
    // as a line names a point.
    const size_t m = lists.empty() ? 0 : lists.front().size();
    // Every size must give every point: a shorter list has no coordinates
    // for the points past its end.
    for (const std::vector<vec2>& list : lists) {
        if (list.size() != m) {
            Report(Tr("The PointLists of a shape differ in length - Line GID : ") +
                   QString::number(shape.lines.empty() ? 0u : shape.lines.front().m_GID));
            return false;
        }
    }
    for (size_t l = 0; l < shape.lines.size(); ++l) {
        PacxLineRecord& line = shape.lines[l];
        for (uint32_t index : shape.indices[l]) {
            if (index >= m) {
                Report(Tr("PacX Spec Violation - ") + Tr("Line GID : ") + QString::number(line.m_GID));
                return false;
            }
            PacxPointRecord point;
            // The first list serves as the position for all joint and closure tests during the
            // read; ReadRoot switches to the current size at the end.
            point.m_Position = lists.front()[index];
            point.m_SizePositions.reserve(lists.size());
            for (const std::vector<vec2>& list : lists)
                point.m_SizePositions.push_back(list[index]);
            line.m_Points.push_back(std::move(point));
        }
        RemoveDegenerateBezierSegments(line);
    }
    return true;
}

bool PacxReader::RequireAttribute(const Node& element, const QString& name, const QString& gidText)
{
    if (element.Has(name))
        return true;
    Report(Tr("Unknown Attribute - ") + name + Tr(", GID = ") + gidText + Tr(", Element = ") + element.Name());
    return false;
}

// Keeps a GID that is not reserved and renumbers one that is. With the counter at 2, GIDs 3 and 5
// reserved and 4 and 5 used in the file, a 5 passes over 3, 4 and 5 and becomes 6.
uint32_t PacxReader::ResolveGid(uint32_t gid)
{
    if (m_Reserved.contains(gid)) {
        // The new value must be free everywhere: not reserved, not used by
        // the file, not handed out before (the counter only grows).
        do {
            ++m_RenumberCounter;
        } while (m_Reserved.contains(m_RenumberCounter) || m_FileGids.contains(m_RenumberCounter) ||
                 m_RenumberCounter == 0);
        gid = m_RenumberCounter;
    }
    // Raised as soon as a GID is resolved, so one from a shape or pattern that is dropped
    // afterwards counts as well.
    m_Document.m_MaxGID = std::max(m_Document.m_MaxGID, gid);
    return gid;
}

mat3 PacxReader::ReadTransform(const Node& element, PacxInstance* instance)
{
    mat3 transform;
    static const char* const kNames[] = {"R0", "R1", "R2", "R3", "X", "Y"};
    for (const char* name : kNames) {
        // All six attributes are needed: if one is missing, the rest are ignored too and the
        // default matrix is returned, with a single message. The mirrored flag is then left as it
        // was.
        if (!element.Has(QLatin1String(name))) {
            Report(Tr("Invalid transformation matrix attributes - GID = ") + element.Value(QStringLiteral("GID")) +
                   Tr(". It will be replaced with the default value.") + Tr(" Pattern Name : ") +
                   (instance != nullptr ? instance->m_PatternName : QString()));
            return transform;
        }
    }
    const auto value = [&element](const char* name) { return FloatOf(element.Value(QLatin1String(name))); };
    // The file gives the rotation row by row, while the matrix is stored by columns with the
    // translation in elements 6 and 7. That is why R2 goes to element 1 and R1 to element 3.
    transform[0] = value("R0");
    transform[1] = value("R2");
    transform[3] = value("R1");
    transform[4] = value("R3");
    transform[6] = value("X");
    transform[7] = value("Y");
    // A plain rotation has the same cosine in R0 and R3, so opposite signs mean a reflection: -1
    // and 1 is mirrored, -1 and -1 is a half turn. A zero in either leaves the flag unset.
    if (instance != nullptr && ((transform[0] < 0.0f && transform[4] > 0.0f) ||
                                (transform[0] > 0.0f && transform[4] < 0.0f)))
        instance->m_Mirrored = true;
    return transform;
}

// Empties the record as well as marking it. With the instances gone, an InternalShape that follows
// directly returns early, and the mark keeps the pattern out even if later elements fill the
// record again.
void PacxReader::ClearPattern(PatternState& state)
{
    state.record = PacxPattern();
    state.boundaryPointLists.clear();
    state.failed = true;
}

// ---- Shape checks ---------------------------------------------------------------------

void PacxReader::UpdateClosedFlag(const std::vector<PacxLineRecord>& lines, bool& closed)
{
    const PacxPointRecord* first = nullptr;
    const PacxPointRecord* last = nullptr;
    for (const PacxLineRecord& line : lines) {
        if (line.m_Points.empty())
            continue;
        if (first == nullptr)
            first = &line.m_Points.front();
        last = &line.m_Points.back();
    }
    if (first != nullptr)
        closed = SamePoint(first->m_Position, last->m_Position);
}

// Tests that each line starts where the one before it ends. A line without points fails at once,
// as it has no end to compare, while an empty list of lines passes.
bool PacxReader::AreLinesConnected(const std::vector<PacxLineRecord>& lines, bool closed)
{
    for (const PacxLineRecord& line : lines) {
        if (line.m_Points.empty())
            return false;
    }
    bool connected = true;
    for (size_t k = 0; k < lines.size(); ++k) {
        const bool last = k + 1 == lines.size();
        // An open shape has no joint from its last line back to its first. For a closed shape made
        // of one line, the line's end is compared with its own start.
        if (last && !closed)
            break;
        const vec2& p = lines[k].m_Points.back().m_Position;
        const vec2& q = lines[last ? 0 : k + 1].m_Points.front().m_Position;
        // Written as a negated less-than so that a coordinate that is not a number would count as
        // a gap, because comparisons with it are false.
        if (!(std::fabs(p.x - q.x) < kJointTolerance && std::fabs(p.y - q.y) < kJointTolerance))
            connected = false;
    }
    return connected;
}

// Removes cubic segments whose four points coincide. Neighbouring segments share a point, so three
// points go and the fourth stays as the start of the next one: 7 points with the first four equal
// become 4, and the count still fits the chain.
void PacxReader::RemoveDegenerateBezierSegments(PacxLineRecord& line)
{
    std::vector<PacxPointRecord>& points = line.m_Points;
    if (line.m_CurveType != kCurveBezier || points.size() <= 1)
        return;
    size_t i = 0;
    // Written as an addition because points.size() is unsigned and size() - 3 would wrap round for
    // a short line.
    while (i + 3 < points.size()) {
        const vec2& a = points[i].m_Position;
        if (SamePoint(a, points[i + 1].m_Position) && SamePoint(a, points[i + 2].m_Position) &&
            SamePoint(a, points[i + 3].m_Position)) {
            points.erase(points.begin() + static_cast<std::ptrdiff_t>(i),
                         points.begin() + static_cast<std::ptrdiff_t>(i + 3));
            // Starting over cannot loop for ever, since each removal shortens the list by three.
            i = 0;
            continue;
        }
        i += 3;
    }
}

// Drops a line's last point when another line of the same shape starts there, so a joint is held
// once: a square of four two-point lines goes from 8 points to 4. The match is exact, so a joint
// that is only within the tolerance keeps both points.
void PacxReader::DropJointPoints(PacxPattern& pattern)
{
    const auto dropIn = [](std::vector<PacxLineRecord>& lines) {
        for (size_t l = 0; l < lines.size(); ++l) {
            PacxLineRecord& line = lines[l];
            if (line.m_Points.empty())
                continue;
            for (size_t o = 0; o < lines.size(); ++o) {
                // A line is not compared with itself, so a shape made of one closed line keeps its
                // last point.
                if (o == l)
                    continue;
                if (lines[o].m_Points.empty())
                    break;
                if (SamePoint(line.m_Points.back().m_Position, lines[o].m_Points.front().m_Position)) {
                    line.m_Points.pop_back();
                    // One match is enough; going on could take a second point from the line.
                    break;
                }
            }
        }
    };
    dropIn(pattern.m_Boundary.m_Lines);
    for (PacxShapeRecord& shape : pattern.m_InternalShapes)
        dropIn(shape.m_Lines);
}

// ---- Problems -------------------------------------------------------------------------

void PacxReader::Report(const QString& text)
{
    const auto found = m_ProblemIndex.constFind(text);
    if (found != m_ProblemIndex.constEnd()) {
        ++m_ProblemCounts[found.value()];
        return;
    }
    // The size before the push is the index the text is about to get, so this line must stay ahead
    // of it.
    m_ProblemIndex.insert(text, m_Problems.size());
    m_Problems.push_back(text);
    m_ProblemCounts.push_back(1);
}

void PacxReader::ShowReports()
{
    const size_t shown = std::min(m_Problems.size(), kMaxReportedProblems);
    for (size_t i = 0; i < shown; ++i) {
        QString text = m_Problems[i];
        if (m_ProblemCounts[i] > 1)
            text += Tr("\n(%1 times in this file)").arg(m_ProblemCounts[i]);
        ShowInformationMessage(text);
    }
    // Counts distinct texts beyond the limit, not how often each of them occurred.
    if (m_Problems.size() > shown) {
        ShowInformationMessage(
            Tr("%1 further problems of this file are not shown.").arg(m_Problems.size() - shown));
    }
    // The three containers refer to each other by position and have to be emptied together.
    m_Problems.clear();
    m_ProblemCounts.clear();
    m_ProblemIndex.clear();
}

}  // namespace Tandrel
