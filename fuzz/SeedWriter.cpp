// Writes the seed files of every fuzz target with the program's own writers:
// <folder>/<family>/<name>, each file starting with the bytes the target
// reads to choose its reader or version.
#include "Cloth/Solver/BinaryWriter.h"
#include "Cloth/Solver/DeforTandrelProperties.h"
#include "Common/AvatarStyleRecords.h"
#include "PatternEditor/Files/DxfAamaExporter.h"
#include "Common/FileHeader.h"
#include "Common/ProjectManifest.h"
#include "Common/RecordIO.h"
#include "Common/StringUtility.h"
#include "Common/VertexCacheFile.h"
#include "Common/ZipUtility.h"
#include "FuzzAnimationScene.h"
#include "FuzzAvatarScene.h"
#include "FuzzEnvironment.h"
#include "FuzzMeasureScene.h"
#include "GuiBase/MainFrameBase.h"
#include "Support/OldSolverBlockWriter.h"
#include "Support/AmxFixtures.h"
#include "Support/CraftedZip.h"
#include "GuiBase/View2DBase.h"
#include "Ingredient/Animation/ArticulatedBodyAnimation.h"
#include "Ingredient/Animation/AnimationController.h"
#include "Ingredient/Camera.h"
#include "Ingredient/Animation/DeformableBodyAnimation.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/SimulationProperties.h"
#include "Ingredient/Transformer3D.h"
#include "PacxRecordCodec.h"
#include "PatternEditor/Files/PacxDocument.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Fabric/FaceMaterial.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Fabric/Material2D.h"
#include "Ingredient/PatternList.h"
#include "PatternEditor/Editor/Comment.h"
#include "PatternEditor/Model/CurvedPattern.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Fabric/PatternDynamicsProperties.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Sewing/SeamLinePairList.h"
#include "PatternEditor/Fabric/PatternPhysicalProperty.h"
#include "PatternEditor/Sewing/StitchProperty.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Model/Shape2DList.h"
#include "PatternEditor/Editor/SketchEditor.h"
#include "PatternEditor/Editor/SketchEditorList.h"

#include <FreeImage.h>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <cstdio>
#include <functional>
#include <zlib.h>

using namespace Tandrel;

namespace {

// Set once in main before the first writer runs; seed paths and the temporary work folders inside
// the seed folder are built from it.
QString g_root;
// Raised by Fail and turned into the exit code by main, so one seed that cannot be made does not
// keep the other families from being written.
int g_failures = 0;

// A file that cannot be opened gives an empty array. Seed refuses empty bytes, so a failed read is
// reported there under the name of the seed and needs no check at the call.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reports and counts, but does not stop the caller. Writers that cannot go on return its void
// result; the others carry on with their next seed.
void Fail(const QString& what)
{
    std::fprintf(stderr, "Seed not written: %s\n", what.toLocal8Bit().constData());
    ++g_failures;
}

// Stores prefix + bytes as <family>/<name>.
void Seed(const char* family, const char* name, const QByteArray& prefix, const QByteArray& bytes)
{
    const QString folder = g_root + QLatin1Char('/') + QLatin1String(family);
    QDir().mkpath(folder);
    QFile file(folder + QLatin1Char('/') + QLatin1String(name));
    // The order of the tests matters: with empty bytes the file is not opened, so neither a seed
    // of prefix alone nor a truncated old one results. A short write counts as a failure too.
    if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(prefix + bytes) != prefix.size() + bytes.size())
        Fail(QLatin1String(family) + QLatin1Char('/') + QLatin1String(name));
}

QByteArray Prefix(std::initializer_list<int> bytes)
{
    QByteArray prefix;
    // The values are ints so that callers can pass sums and shifts; the mask keeps the low eight
    // bits, so 222 becomes the byte 0xDE.
    for (const int b : bytes)
        prefix.append(static_cast<char>(b & 0xFF));
    return prefix;
}

// The bytes a record writer puts into a stream.
QByteArray Record(const std::function<bool(FILE*)>& write)
{
    // tmpfile gives a nameless stream that the system removes when it is closed, so writers that
    // need a FILE* can be captured without a work path. A writer that returns false gives an empty
    // array, which Seed then reports.
    const Fuzz::Stream file(std::tmpfile());
    if (!file || !write(file.get()))
        return {};
    // C allows reading after writing on one stream only once it has been flushed or repositioned.
    // The rewind also moves back to the first byte, where the loop below has to start.
    std::fflush(file.get());
    QByteArray bytes;
    std::rewind(file.get());
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
        bytes.append(buffer, static_cast<qsizetype>(n));
    return bytes;
}

// Paths lie in the environment's folder and not in the seed folder, so intermediate files do not
// end up among the seeds. Names are shared between calls: a file has to be read back before its
// name is used again.
QString WorkPath(const char* name)
{
    return Fuzz::FuzzEnvironment::Instance().GetFolder() + QLatin1Char('/') + QLatin1String(name);
}

// Each call overwrites the same work file and returns its bytes, so results stay independent of
// one another. The compressed data is complete on disk only after gzclose, which therefore comes
// before the read.
QByteArray Gzip(const QByteArray& bytes)
{
    const QString path = WorkPath("seed.gz");
    gzFile file = gzopen(QFile::encodeName(path).constData(), "wb");
    if (file == nullptr)
        return {};
    gzwrite(file, bytes.constData(), static_cast<unsigned>(bytes.size()));
    gzclose(file);
    return ReadFile(path);
}

// Makes one archive from two small files and stores it under three selector bytes, then a gzip
// stream under two, then two crafted archives. The selectors are the ones FuzzZip takes modulo 4:
// 0 and 1 extract, 2 inflates, 3 goes by the signature.
void WriteZipSeeds()
{
    const QString first = WorkPath("first.txt");
    const QString second = WorkPath("second.fab");
    QFile(first).remove();
    QFile(second).remove();
    {
        // The block closes both files before the archive is made; until then their bytes may still
        // sit in the QFile buffers and the archiver could see empty files.
        QFile a(first);
        QFile b(second);
        if (!a.open(QIODevice::WriteOnly) || !b.open(QIODevice::WriteOnly))
            return Fail(QStringLiteral("zip inputs"));
        a.write("Tandrel Loom\n");
        b.write(QByteArray(300, 'x'));
    }
    const QString archive = WorkPath("seed.zip");
    if (!CreateZipArchive(archive, {first, second}))
        return Fail(QStringLiteral("zip archive"));
    const QByteArray zip = ReadFile(archive);
    Seed("zip", "random-folder.zip", Prefix({0}), zip);
    Seed("zip", "beside.zip", Prefix({1}), zip);
    Seed("zip", "unpack.zip", Prefix({3}), zip);
    // The same compressed text goes to the plain inflater and to the reader that has to recognise
    // gzip by itself.
    const QByteArray gzip = Gzip("Version: 5\nsome text to inflate\n");
    Seed("zip", "ungzip.gz", Prefix({2}), gzip);
    Seed("zip", "unpack.gz", Prefix({3}), gzip);
    // Directories that lie: a zip64 record declaring 5 GiB over a few bytes,
    // and one declaring less than its entry holds.
    using Size = Test::CraftedZipEntry::Size;
    // 5 << 30 is 5368709120, which does not fit the 32-bit size field of a plain zip entry, hence
    // the zip64 record. The shift is done in 64 bits for the same reason. The entry itself carries
    // 11 bytes.
    Seed("zip", "declares-5-gib.zip", Prefix({0}),
         Test::CraftedZip({{"g.pac", "a few bytes", uint64_t(5) << 30, Size::InZip64Record}}));
    // The first entry declares 100 bytes and holds 3000. The second is honest, with 5 bytes for
    // "after", so the archive also has a sound entry behind the one that lies.
    Seed("zip", "outgrows-its-record.zip", Prefix({1}),
         Test::CraftedZip({{"g.pac", QByteArray(3000, 'x'), 100, Size::InZip64Record},
                           {"h.txt", "after", 5, Size::Plain}}));
}

// A plain 8 by 8 picture for the writers that need a thumbnail or an image and do not care what it
// shows.
QPixmap Swatch()
{
    QPixmap swatch(8, 8);
    swatch.fill(Qt::gray);
    return swatch;
}

// Gives twelve seeds: four file types, each read by three readers. The second prefix byte repeats
// the type that was written, so the reader is asked for the kind of file it gets.
void WriteFileHeaderSeeds()
{
    for (const int type : {kFileTypeFAB, kFileTypePAN, kFileTypePSP, kFileTypeARR}) {
        const QString path = WorkPath("header.bin");
        {
            // The header lives in a block of its own so that it is gone, and its file closed,
            // before the bytes are read back below.
            FileHeader header(path, kHeaderAccessQFile, type, QStringLiteral("w"));
            header.SetThumbnail(Swatch());
            if (!header.SetBody(QByteArray("body of the file")) || !header.Write())
                return Fail(QStringLiteral("header of type %1").arg(type));
        }
        const QByteArray bytes = ReadFile(path);
        const QByteArray name = "type-" + QByteArray::number(type);
        // The file does not change between readers; only the first prefix byte does. Names come
        // out as type-N-reader-0 to type-N-reader-2, so the twelve seeds do not overwrite each
        // other.
        for (int reader = 0; reader < 3; ++reader)
            Seed("file-header", (name + "-reader-" + QByteArray::number(reader)).constData(), Prefix({reader, type}),
                 bytes);
    }
}

// Stores one fabric in three wrappings: a bare stream, the same stream behind a file header, and
// an archive. A few properties are changed first so that the record does not consist of defaults
// alone.
void WriteFabricSeeds()
{
    Fabric fabric(QStringLiteral("Seed"));
    fabric.SetFaceUsed(true, Material2D::kBack);
    fabric.GetFaceMaterial(Material2D::kFront)->SetColor(vec3(0.2f, 0.4f, 0.6f));
    fabric.SetShear(4321.0f);
    // The int32 4 goes in front of the body here and in the headed file below. WriteBody does not
    // write it, so both places have to agree on the number.
    const QByteArray body = Record([&](FILE* file) { return WriteI32(file, 4) && fabric.WriteBody(file); });
    Seed("fabric", "bare.fab", Prefix({0}), body);

    const QString headed = WorkPath("headed.fab");
    {
        FileHeader header(headed, kHeaderAccessStdio, kFileTypeFAB, QStringLiteral("w"));
        header.SetThumbnail(Swatch());
        FILE* file = nullptr;
        // The header hands out the stream, the version and body go into it, and FinishBodyFile
        // closes the sequence. The chain stops at the first failure, so the body is not written to
        // a null stream.
        if (!header.GetBodyFile(&file) || !WriteI32(file, 4) || !fabric.WriteBody(file) ||
            !header.FinishBodyFile(file))
            return Fail(QStringLiteral("fabric with header"));
    }
    // The selector is the same as for the bare form: one reader gets the stream both with and
    // without the header in front.
    Seed("fabric", "headed.fab", Prefix({0}), ReadFile(headed));

    const QString archive = WorkPath("Seed.zfab");
    // SaveZFab needs the main window that main installs, so this function cannot run before that.
    if (!fabric.SaveZFab(archive))
        return Fail(QStringLiteral("zfab"));
    Seed("fabric", "archive.zfab", Prefix({1}), ReadFile(archive));
}

// Covers five kinds of preset, told apart by the first prefix byte 0 to 4. The solver text and the
// stitch record have no file of their own and are captured in memory; the other three are saved to
// work files and read back.
void WritePresetSeeds()
{
    const QString simulation = WorkPath("Seed.smp");
    SimulationProperties properties;
    if (!properties.WritePreset(simulation))
        return Fail(QStringLiteral("simulation preset"));
    Seed("presets", "simulation.smp", Prefix({0}), ReadFile(simulation));

    const QString physical = WorkPath("Seed.PSP");
    PatternPhysicalProperty property;
    property.SetPresetName(QStringLiteral("Seed"));
    if (!property.WritePreset(physical))
        return Fail(QStringLiteral("physical preset"));
    Seed("presets", "physical.PSP", Prefix({1}), ReadFile(physical));

    BinaryWriter writer;
    DeforTandrelProperties().WriteText(writer);
    const std::string text = writer.GetText();
    // The second prefix byte is the version handed to the text reader, the 5 in the seed's name.
    Seed("presets", "solver-text-5", Prefix({2, 5}), QByteArray::fromStdString(text));

    StitchProperty stitch;
    stitch.InitPropertyDefaults();
    stitch.SetFaceMaterial(Material2D::kFront, new FaceMaterial);
    stitch.m_TypeName = QStringLiteral("Zigzag");
    // The picture is saved before its path is set, so that the path names an existing file when
    // the preset is saved.
    const QString picture = WorkPath("Seed.png");
    if (!Swatch().save(picture, "PNG"))
        return Fail(QStringLiteral("stitch picture"));
    stitch.SetImagePath(picture);
    const QString stitchPreset = WorkPath("Seed.STP");
    if (!stitch.SavePreset(stitchPreset))
        return Fail(QStringLiteral("stitch preset"));
    Seed("presets", "stitch.STP", Prefix({3}), ReadFile(stitchPreset));
    const QByteArray stitchRecord = Record([&](FILE* file) { return stitch.Write(file); });
    // The version travels as version - 1 in two bytes, low byte first: 223 gives 222, written as
    // 0xDE 0x00. VersionPrefix builds the same form for the garment records.
    Seed("presets", "stitch-record-223", Prefix({4, 222 & 0xFF, 222 >> 8}), stitchRecord);
}

// One byte for the reader, then version - 1 in two bytes, low byte first. Reader 7 with version
// 223 gives 7, 0xDE, 0x00; a version of 257 would give 0x00, 0x01. The version has to be at least
// 1.
QByteArray VersionPrefix(int reader, int version)
{
    return Prefix({reader, (version - 1) & 0xFF, (version - 1) >> 8});
}

// A plain and a curved piece, their section, and a seam on the plain one.
void WritePatternAndSeamSeeds()
{
    // The records are written in the writers' current form, so this number has to be the version
    // that form belongs to; otherwise the reader would take the fields apart by other rules.
    constexpr int kVersion = 223;
    Fabric fabric;
    PatternEditor editor;
    Pattern plain(std::vector<vec2>{vec2(0, 0), vec2(100, 0), vec2(100, 100), vec2(0, 100)});
    plain.SetFabric(&fabric);
    // The mesh is filled in by hand, so its parts have to agree: four vertices in the flat
    // positions, texture coordinates and 3D positions, and two triangles, hence six indices, each
    // below 4.
    plain.m_VertexCount = 4;
    plain.m_TriangleCount = 2;
    plain.m_Positions = {vec2(0, 0), vec2(100, 0), vec2(100, 100), vec2(0, 100)};
    plain.m_Indices = {0, 1, 2, 0, 2, 3};
    plain.m_TextureCoordinates.assign(4, vec2(0.5f, 0.5f));
    plain.GetPositions3D().assign(4, vec3(1, 2, 3));
    // A single triangle given directly in 3D, with sides of 3, 4 and 5 units and the indices 0, 1,
    // 2.
    CurvedPattern curved(std::vector<vec3>{vec3(0, 0, 0), vec3(3, 0, 0), vec3(0, 4, 0)}, {0, 1, 2});
    curved.SetFabric(&fabric);
    Seed("garment-records", "pattern", VersionPrefix(7, kVersion), Record([&](FILE* f) { return plain.Write(f); }));
    Seed("garment-records", "curved-pattern", VersionPrefix(8, kVersion),
         Record([&](FILE* f) { return curved.Write(f); }));
    // The list holds the addresses of local pieces. It is emptied right after the write, while the
    // pieces are still needed for the seam and the editor's section.
    PatternList patterns;
    patterns.push_back(&plain);
    patterns.push_back(&curved);
    Seed("garment-records", "pattern-section", VersionPrefix(5, kVersion),
         Record([&](FILE* f) { return patterns.Write(f); }));
    patterns.clear();

    // The piece becomes a child of the local editor for the seam. It is taken out again at the
    // end, because it is destroyed before the editor, which was declared first.
    editor.AddChild(&plain);
    SeamLine sideA;
    // The seam joins two opposite edges of the square. Side A uses mesh points 0 and 1, at (0, 0)
    // and (100, 0); side B uses 3 and 2, at (0, 100) and (100, 100). Listed this way both run from
    // x = 0 to x = 100, so 0 meets 3 and 1 meets 2. Side B takes its span from 1 to 0 and the
    // opposite flag to match.
    sideA.Set(&plain, 1, 0, 0, plain.GetLines()[0], plain.GetLines()[0], 0, 1, true);
    sideA.m_MeshPointIndices = {0, 1};
    SeamLine sideB;
    sideB.Set(&plain, 0, 1, 0, plain.GetLines()[2], plain.GetLines()[2], 1, 0, false);
    sideB.m_MeshPointIndices = {3, 2};
    SeamLinePair seam(sideA, sideB);
    auto* stitch = new SeamLineStitchShape2DPair();
    // The stitch covers the middle half of the seam, from 0.25 to 0.75, so neither end of its span
    // coincides with an end of the seam.
    stitch->SetSpan(&seam, 0.25f, 0.75f, true);
    for (size_t i = 0; i < 2; ++i) {
        // Each side gets one triangle. The counts are separate fields and have to match the
        // arrays: three positions, three indices and three texture coordinates for one triangle.
        SeamStitchSide& side = stitch->GetSide(i);
        side.m_VertexCount = 3;
        side.m_TriangleCount = 1;
        side.m_Positions = {vec2(0, 0), vec2(1, 0), vec2(0, 1)};
        side.m_Indices = {0, 1, 2};
        side.m_TextureCoordinates.assign(3, vec2());
    }
    // The stitch is entered in two lists, but only the second is told to own its elements, so that
    // list has the task of deleting it. Making both owners would delete it twice.
    seam.m_StitchPairs.push_back(stitch);
    seam.m_OwnedStitchPairs.push_back(stitch);
    seam.m_OwnedStitchPairs.SetOwnsElements(true);
    SeamLinePairList seams;
    seams.push_back(&seam);
    Seed("garment-records", "seam-section", VersionPrefix(6, kVersion),
         Record([&](FILE* f) { return seams.Write(f); }));
    // The seam is a local too. The list is emptied here and filled again for the editor's section
    // below.
    seams.clear();
    // The editor's section: no fabric of its own, both pieces, the seam and
    // one sub-layer putting the curved piece over the plain one.
    PatternList pieces;
    // The order sets the numbers used below: the plain piece is 0 and the curved one is 1.
    pieces.push_back(&plain);
    pieces.push_back(&curved);
    seams.push_back(&seam);
    // After the fabric count of 0 come the two lists, then the sub-layers: a count of 1, the piece
    // numbers 1 and 0, and a flag. Reversing the two numbers, or the order of the pieces in the
    // list, would put the plain piece on top.
    Seed("garment-records", "editor-section", VersionPrefix(9, kVersion), Record([&](FILE* f) {
             return WriteI32(f, 0) && pieces.Write(f) && seams.Write(f) && WriteI32(f, 1) && WriteI32(f, 1) &&
                    WriteI32(f, 0) && WriteBool(f, true);
         }));
    // The lists and the editor let go of the local pieces before these are destroyed.
    seams.clear();
    pieces.clear();
    editor.RemoveChild(&plain);
}

// Writes the small garment records one at a time, with the first prefix byte choosing the reader:
// 0 shape, 1 shape list, 2 line, 3 dynamics, 4 sketches. The pieces and seams follow in
// WritePatternAndSeamSeeds with 5 to 9, so the numbers must stay distinct across both functions.
void WriteGarmentSeeds()
{
    constexpr int kVersion = 223;
    Shape2D square(std::vector<vec2>{vec2(0, 0), vec2(100, 0), vec2(100, 100), vec2(0, 100)}, nullptr, true, false);
    Seed("garment-records", "shape", VersionPrefix(0, kVersion), Record([&](FILE* f) { return square.Write(f); }));

    // The list is created with true and is the sole holder of the shape made with new below;
    // nothing here deletes that shape separately.
    Shape2DList list(true);
    list.push_back(new Shape2D(std::vector<vec2>{vec2(0, 0), vec2(50, 0), vec2(25, 40)}, nullptr, true, true));
    Seed("garment-records", "shape-list", VersionPrefix(1, kVersion), Record([&](FILE* f) { return list.Write(f); }));

    square.GetPoints().RenumberPoints();
    // The line belongs to the square, so the pointer is good only as long as the square lives; the
    // write below happens within that time.
    Line* line = square.GetLines()[0];
    Seed("garment-records", "line", VersionPrefix(2, kVersion), Record([&](FILE* f) { return line->Write(f); }));

    PatternDynamicsProperties dynamics;
    Seed("garment-records", "dynamics", VersionPrefix(3, kVersion),
         Record([&](FILE* f) { return dynamics.Write(f); }));

    // A library of its own, not the shared instance, so the sketch does not show up in the garment
    // that is written later.
    Library library;
    auto* sketch = new SketchEditor();
    // A thumbnail that is not square, 6 by 4, so that swapped width and height would show.
    QImage thumbnail(6, 4, QImage::Format_ARGB32);
    thumbnail.fill(Qt::darkCyan);
    sketch->SetThumbnail(thumbnail);
    // A note with a leader drawn from it.
    Comment* note = sketch->CreateComment(QStringLiteral("<p>note</p>"), vec2(10, 10), 200, 100, 1.0f, true);
    // The leader starts at (10, 10), the position given to the note, and ends at (60, 80). It is
    // an open line of two points with an arrow.
    auto* leader = new Shape2D(std::vector<vec2>{vec2(10, 10), vec2(60, 80)}, nullptr, false, false);
    leader->SetArrow(true);
    // The tie is made from both ends: the leader names the note as its linked element, and the
    // note lists the leader. The leader is also added to the sketch as a shape, so that it is
    // written with the sketch's shapes.
    leader->SetLinkedElement(note);
    note->AddLeader(leader);
    sketch->AddShape(leader);
    library.AddSketchEditor(sketch);
    Seed("garment-records", "sketches", VersionPrefix(4, kVersion),
         Record([&](FILE* f) { return library.WriteSketchEditors(f); }));
    // The sketch was made with new and handed to the library; it is deleted here, after the record
    // has been captured.
    library.DeleteAllSketchEditors();
    WritePatternAndSeamSeeds();
}

// Builds a line record from a GID, a curve type and positions. The first position is the start of
// the line and the others shape it; its end is where the next line starts.
PacxLineRecord PacxLine(int32_t gid, int32_t type, std::initializer_list<vec2> positions)
{
    PacxLineRecord record;
    record.m_GID = gid;
    record.m_CurveType = type;
    for (const vec2& p : positions)
        record.m_Points.push_back({{}, p});
    return record;
}

// Whole PACX files as the program writes them: a curved piece with a hole
// and notches, and a plain one.
void WritePacxDocumentSeeds()
{
    // Six outline points with one type number each: the second point, (50, -10), has type 1 and
    // the fourth, (110, 50), has type 2, so two sides are curved and the other points are plain
    // corners.
    Pattern curved({vec2(0, 0), vec2(50, -10), vec2(100, 0), vec2(110, 50), vec2(100, 100), vec2(0, 100)},
                   {0, 1, 0, 2, 0, 0});
    curved.SetName(QStringLiteral("Front"));
    // The hole goes into the piece as a child and into two shape lists. Only the list of all
    // internal shapes is told to own its elements, so a single list is responsible for deleting
    // it.
    auto* hole = new Shape2D({vec2(20, 20), vec2(40, 20), vec2(40, 40)}, &curved, true, true);
    curved.AddChild(hole);
    curved.GetInternalShapes().push_back(hole);
    curved.GetAllInternalShapes().SetOwnsElements(true);
    curved.GetAllInternalShapes().push_back(hole);
    // Two points make one notch.
    curved.GetNotchPoints() = {vec2(0, 0), vec2(5, 0)};
    curved.GetArrangement().SetName(QStringLiteral("Chest"));
    Pattern plain({vec2(200, 0), vec2(300, 0), vec2(300, 80)});
    PatternEditor editor;
    // The editor's list holds the addresses of local pieces. It has to be empty again before the
    // editor goes, which happens before the pieces go, since the editor was declared last.
    editor.GetPatterns().push_back(&curved);
    editor.GetPatterns().push_back(&plain);
    std::vector<uint32_t> gids;
    const QString path = WorkPath("seed.pacx");
    if (PacxDocument(&editor).Write(path, gids, false))
        Seed("pacx", "written-document", {}, ReadFile(path));
    // Takes out the plain piece, so the second document holds the curved piece alone. Both
    // documents use the same work path, which is why the first was read back before this.
    editor.GetPatterns().pop_back();
    if (PacxDocument(&editor).Write(path, gids, false))
        Seed("pacx", "written-one-piece", {}, ReadFile(path));
    editor.GetPatterns().clear();
}

// Builds pattern records by hand and stores them in the codec's byte form. They carry no selector
// byte: the first byte is the instance's GID. GIDs stay below 256 and counts within the codec's
// limits, as larger ones would not come back from Decode.
void WritePacxSeeds()
{
    PacxPattern square;
    square.m_Instances.push_back({});
    square.m_Instances.front().m_GID = 7;
    // Each straight line gives just its starting corner, so four lines with one point each
    // describe the whole square; the last one runs from (0, 100) back to the first corner.
    square.m_Boundary.m_Lines = {PacxLine(11, kCurveStraight, {vec2(0, 0)}),
                                 PacxLine(12, kCurveStraight, {vec2(100, 0)}),
                                 PacxLine(13, kCurveStraight, {vec2(100, 100)}),
                                 PacxLine(14, kCurveStraight, {vec2(0, 100)})};
    Seed("pacx", "square", {}, Fuzz::PacxRecordCodec::Encode(square));

    PacxPattern curves = square;
    // The square's corners and GIDs stay, while the sides become one of each curve type. The
    // points after the first shape the curve: one for the quadratic and the arc, two for the
    // spline and the Bezier.
    curves.m_Boundary.m_Lines = {PacxLine(11, kCurveQuadratic, {vec2(0, 0), vec2(50, -20)}),
                                 PacxLine(12, kCurveSpline, {vec2(100, 0), vec2(110, 30), vec2(110, 70)}),
                                 PacxLine(13, kCurveBezier, {vec2(100, 100), vec2(70, 120), vec2(30, 120)}),
                                 PacxLine(14, kCurveArc, {vec2(0, 100), vec2(-20, 50)})};
    // A triangle inside the square, from (20, 20) to (30, 30). Hole and closed are both set, which
    // the codec packs into the flag byte 3.
    PacxShapeRecord hole;
    hole.m_GID = 21;
    hole.m_Hole = true;
    hole.m_Closed = true;
    hole.m_Lines = {PacxLine(31, kCurveStraight, {vec2(20, 20)}), PacxLine(32, kCurveStraight, {vec2(30, 20)}),
                    PacxLine(33, kCurveStraight, {vec2(30, 30)})};
    curves.m_InternalShapes = {hole};
    curves.m_NotchPoints = {vec2(0, 0), vec2(5, 0)};
    // The mark refers to a boundary line by its GID, here the spline on the right side. Changing
    // the line's GID above would leave the mark without a line.
    curves.m_LinkMarks = {{12}};
    Seed("pacx", "curves-and-hole", {}, Fuzz::PacxRecordCodec::Encode(curves));

    // Drawn as one half, unfolded on its straight right side.
    PacxPattern folded = square;
    folded.m_InternalShapes = {hole};
    folded.m_NotchPoints = {vec2(0, 0), vec2(5, 0)};
    folded.m_LinkMarks = {{12}, {12}};
    Seed("pacx", "folded-square", {}, Fuzz::PacxRecordCodec::Encode(folded));

    PacxPattern open = square;
    // With the closed flag cleared, the second byte of the encoded form is 0 and the outline has
    // two loose ends. Three lines are enough, the middle one a spline.
    open.m_Boundary.m_Closed = false;
    open.m_Boundary.m_Lines = {PacxLine(11, kCurveStraight, {vec2(0, 0)}),
                               PacxLine(12, kCurveSpline, {vec2(100, 0), vec2(120, 50)}),
                               PacxLine(13, kCurveStraight, {vec2(100, 100)})};
    Seed("pacx", "open-outline", {}, Fuzz::PacxRecordCodec::Encode(open));
    WritePacxDocumentSeeds();
}

void WriteSolverMeshSeeds()
{
    // The binary block is a vertex count, three floats for each vertex, a triangle count and three
    // indices for each triangle. Nine floats go with the 3 and three indices with the 1.
    BinaryWriter binary;
    binary.WriteU32(3);
    for (const float c : {0.0f, 0.0f, 0.0f, 2.0f, 0.0f, 0.0f, 0.0f, 2.0f, 0.0f})
        binary.WriteFloat(c);
    binary.WriteU32(1);
    for (const std::uint32_t c : {0u, 1u, 2u})
        binary.WriteU32(c);
    const auto& data = binary.GetData();
    // The target computes 20 + byte % 40, so the byte 30 gives version 50, where the binary form
    // begins. The leading 0 chooses the plain mesh.
    Seed("solver-mesh", "binary-50", Prefix({0, 50 - 20}),
         QByteArray(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size())));

    // The same triangle as text: a named count, the coordinates, a second named count and the
    // indices, each number followed by a space.
    BinaryWriter text;
    text.WriteText("VertexCount: ");
    text.WriteIntText(3);
    text.WriteText("\n");
    for (const float c : {0.0f, 0.0f, 0.0f, 2.0f, 0.0f, 0.0f, 0.0f, 2.0f, 0.0f}) {
        text.WriteFixedText(c);
        text.WriteText(" ");
    }
    text.WriteText("\nTriangleCount: ");
    text.WriteIntText(1);
    text.WriteText("\n0 1 2 \n");
    const std::string mesh = text.GetText();
    // The byte 29 gives version 49, the last one before the binary form, so this seed and the one
    // above lie on both sides of the switch.
    Seed("solver-mesh", "text-49", Prefix({0, 49 - 20}), QByteArray::fromStdString(mesh));
    // Byte 3 gives version 23 and the leading 1 chooses the interactive mesh. The text is the same
    // mesh with a block appended that opens and closes with its own name.
    Seed("solver-mesh", "interactive-23", Prefix({1, 23 - 20}),
         QByteArray::fromStdString(mesh + "InteractiveMesh\n1.0 2.0 3.0 \n4.0 5.0 6.0 \n7.0 \n/InteractiveMesh\n"));
}

void WriteSolverBlockSeeds()
{
    // Takes the solver's byte vectors over into a QByteArray by copying, so a temporary vector may
    // be passed in.
    const auto bytes = [](const std::vector<std::uint8_t>& data) {
        return QByteArray(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
    };
    // One seed per form the block took; the version byte gives version - 1.
    for (const std::uint32_t version : {14u, 19u, 21u, 22u, 23u, 24u, 35u, 36u, 49u, 50u, 66u, 67u, 68u, 73u, 75u}) {
        // The same square is written in fifteen versions. Neighbouring numbers such as 35 and 36,
        // 49 and 50 or 66 to 68 put a seed on either side of a change of form. The largest, 75,
        // gives the byte 74.
        const std::vector<std::uint8_t> block = Test::OldSolverBlockWriter(version).Write(Test::MakeOldSolverSquare());
        Seed("solver-block", QStringLiteral("square-%1").arg(version).toUtf8().constData(), Prefix({0, static_cast<int>(version) - 1}),
             bytes(block));
    }
    // The 26 sizes run from 10 to 35, all different, so a value that is read into the wrong place
    // can be noticed.
    std::vector<float> sizes(26);
    for (std::size_t i = 0; i < sizes.size(); ++i)
        sizes[i] = 10.0f + static_cast<float>(i);
    // The version byte gives version - 60.
    for (const int version : {64, 65, 92, 93, 200})
        Seed("solver-block", QStringLiteral("body-sizes-%1").arg(version).toUtf8().constData(), Prefix({1, version - 60}),
             bytes(Test::WriteBodySizeBlock(sizes)));
    // The byte 90 stands for version 150. The block is written from an empty list of sizes, which
    // covers the case of a body without any.
    Seed("solver-block", "no-body-sizes", Prefix({1, 150 - 60}), bytes(Test::WriteBodySizeBlock({})));
}

void WriteBoardSeeds()
{
    // Boards and points are made by reading the oldest text forms, then
    // written by the library's writers.
    QByteArray boards = "Tadrel Pan File Format 2|^^|2|^^|";
    // Two boards, as many as the second number of the header above announces. Adding a name here
    // means changing that number as well.
    for (const char* name : {"Torso", "Arm"}) {
        // The first three strings are the board's name and the two names it goes with, then come
        // 32 numbers. The first sixteen form an identity matrix, with ones at 0, 5, 10 and 15.
        boards += QByteArray("\"") + name + "\" \"Spine\" \"Neck\" ";
        for (int i = 0; i < 32; ++i)
            boards += i % 5 == 0 ? "1.000000 " : "0.000000 ";
        boards += "0 800.000000 60.000000 40.000000 1.000000|^^|";
    }
    QByteArray points;
    // The points file starts with two raw int32 values in the byte order of the machine, not with
    // text; the quoted record follows them.
    for (const int32_t value : {45, 1})
        points.append(reinterpret_cast<const char*>(&value), 4);
    points += "\"Front\" \"Torso\" 3 1.5 2.5 4.0 90.0 1 0\n";

    Library library;
    const QString textBoards = WorkPath("text.pan");
    const QString textPoints = WorkPath("text.arr");
    // The loop variable's file is closed at the end of each turn, so both texts are complete on
    // disk before the library loads them below.
    for (const auto& [path, bytes] : {std::pair{textBoards, boards}, std::pair{textPoints, points}}) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return Fail(path);
    }
    const QString savedBoards = WorkPath("saved.pan");
    const QString savedPoints = WorkPath("saved.arr");
    // The chain runs load before save for each of the two kinds and stops at the first failure. A
    // saved file that was not written then reads back as empty, so its seed is reported as well.
    if (!library.LoadPanFile(textBoards, false) || !library.SavePanFile(savedBoards) ||
        !library.LoadArrangementFile(textPoints, false) || !library.SaveArrangementFile(savedPoints))
        Fail(QStringLiteral("boards"));
    Seed("boards", "boards.pan", Prefix({0}), ReadFile(savedBoards));
    Seed("boards", "points.arr", Prefix({1}), ReadFile(savedPoints));
    // The original text, compressed, goes to the same reader as the saved file, so that reader
    // meets the oldest form inside gzip too.
    Seed("boards", "text-boards-gzip.pan", Prefix({0}), Gzip(boards));
    // Both lists are emptied before the local library goes out of scope.
    library.GetPans().clear();
    library.GetArrangements().clear();
}

// One camera is changed step by step and saved after each change, so a file holds the state the
// camera had at that moment. Moving a setter across a save changes the seeds. The first prefix
// byte is 1 for the pose and 0 for the projections.
void WriteCameraSeeds()
{
    // Each projection mode and a turned, moved pose, written by the camera.
    Camera camera;
    camera.SetViewportRect(0, 0, 640, 480);
    camera.SetOrientation(vec3(0.0f, 1.0f, 0.0f), 0.5f);
    camera.SetPosition(vec3(100.0f, 920.0f, 3000.0f));
    const QString pose = WorkPath("pose.cmt");
    if (!camera.SaveTransformation(pose))
        return Fail(pose);
    Seed("camera", "pose.cmt", Prefix({1}), ReadFile(pose));
    const QString perspective = WorkPath("perspective.cmp");
    if (!camera.SaveProjection(perspective))
        return Fail(perspective);
    Seed("camera", "perspective.cmp", Prefix({0}), ReadFile(perspective));
    // The frustum's sides are set before the mode is switched and both before the save, so the
    // file describes the frustum in full.
    camera.SetFrustum(-5.0f, 5.0f, -4.0f, 4.0f);
    camera.SetMode(Camera::kFrustum);
    const QString frustum = WorkPath("frustum.cmp");
    if (!camera.SaveProjection(frustum))
        return Fail(frustum);
    Seed("camera", "frustum.cmp", Prefix({0}), ReadFile(frustum));
    // The last change, made on the camera that already holds the frustum values from the step
    // above.
    camera.SetOrthoWidth(300.0f);
    const QString ortho = WorkPath("ortho.cmp");
    if (!camera.SaveProjection(ortho))
        return Fail(ortho);
    Seed("camera", "ortho.cmp", Prefix({0}), ReadFile(ortho));
}

// One picture of each layout users have, in the formats the readers take.
void WritePictureSeeds()
{
    // Keeps together what FreeImage needs to allocate and save a picture and the byte that tells
    // the target which file name to use. The format and the selector have to belong together, or a
    // reader would get a file with the wrong suffix.
    struct Layout {
        const char* name;
        FREE_IMAGE_FORMAT format;
        int selector;  // the target's file name: png jpg tif bmp tga gif
        FREE_IMAGE_TYPE type;
        unsigned bpp;
    };
    // Thirteen layouts: for BITMAP types the bit count tells palette from true colour, while the
    // 16-bit grey and the 48- and 64-bit colour layouts have image types of their own. The type
    // and the bit count of a row have to agree.
    const Layout layouts[] = {
        {"rgb24.png", FIF_PNG, 0, FIT_BITMAP, 24},   {"rgba32.png", FIF_PNG, 0, FIT_BITMAP, 32},
        {"palette8.png", FIF_PNG, 0, FIT_BITMAP, 8}, {"palette1.png", FIF_PNG, 0, FIT_BITMAP, 1},
        {"grey16.png", FIF_PNG, 0, FIT_UINT16, 16},  {"rgb48.png", FIF_PNG, 0, FIT_RGB16, 48},
        {"rgb24.jpg", FIF_JPEG, 1, FIT_BITMAP, 24},  {"grey16.tif", FIF_TIFF, 2, FIT_UINT16, 16},
        {"rgba64.tif", FIF_TIFF, 2, FIT_RGBA16, 64}, {"palette4.bmp", FIF_BMP, 3, FIT_BITMAP, 4},
        {"rgb24.bmp", FIF_BMP, 3, FIT_BITMAP, 24},   {"rgba32.tga", FIF_TARGA, 4, FIT_BITMAP, 32},
        {"palette8.gif", FIF_GIF, 5, FIT_BITMAP, 8},
    };
    for (const Layout& layout : layouts) {
        // Five pixels by three: an odd width makes the rows end in padding. At 24 bits a row has
        // 15 bytes of pixels and a pitch of 16.
        FIBITMAP* bitmap = FreeImage_AllocateT(layout.type, 5, 3, static_cast<int>(layout.bpp));
        if (bitmap == nullptr) {
            Fail(QLatin1String(layout.name));
            continue;
        }
        // FreeImage gives no palette for true colour and 16-bit pictures, so the loop is skipped
        // for them. At 8 bits there are 256 entries and the casts wrap: entry 255 gets 1785 mod
        // 256, which is 249, as its first value.
        if (RGBQUAD* palette = FreeImage_GetPalette(bitmap)) {
            for (unsigned i = 0; i < FreeImage_GetColorsUsed(bitmap); ++i)
                palette[i] = {static_cast<BYTE>(i * 7), static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 3), 0};
        }
        // Fills rows as raw bytes, whatever the pixel format, up to the pitch and so including the
        // padding. The pattern wraps at 256: x = 4 in row 2 gives 148 + 182 = 330, stored as 74.
        for (unsigned y = 0; y < FreeImage_GetHeight(bitmap); ++y) {
            BYTE* row = FreeImage_GetScanLine(bitmap, static_cast<int>(y));
            for (unsigned x = 0; x < FreeImage_GetPitch(bitmap); ++x)
                row[x] = static_cast<BYTE>(x * 37 + y * 91);
        }
        const QString path = WorkPath(layout.name);
        const bool saved = FreeImage_Save(layout.format, bitmap, QFile::encodeName(path).constData(), 0) != 0;
        // Unloaded before the result is looked at, so the bitmap is freed whether the save worked
        // or not.
        FreeImage_Unload(bitmap);
        if (!saved) {
            Fail(QLatin1String(layout.name));
            continue;
        }
        Seed("pictures", layout.name, Prefix({layout.selector}), ReadFile(path));
    }
}

// Hand-written mesh text: no writer of the program makes these formats.
void WriteMeshTextSeeds()
{
    // The faces use each way of naming corners: position/texture/normal, position//normal,
    // position alone, and negative numbers, which count back from the last vertex. With four
    // vertices, -1 -2 -3 means 4, 3 and 2. The first face has four corners, the others three.
    const QByteArray model = "mtllib a.mtl\n# model\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 1\n"
                             "vn 0 0 1\ng part\nusemtl m\nf 1/1/1 2/2/1 3/1/1 4/2/1\nf -1 -2 -3\n"
                             "usemtl other\nf 1//1 3//1 4//1\nf 1 2 3\n";
    // The first material has a line of every kind, among them both d and Tr, 0.9 and 0.1, and a
    // texture path with a backslash. The second has a name and nothing else, so it is left with
    // defaults.
    const QByteArray library = "newmtl m\nKa 0.1 0.2 0.3\nKd 1 1 1\nKs 0 0 0\nNs 12\nd 0.9\nTr 0.1\n"
                               "Tf 1 1 1\nillum 2\nmap_Kd tex\\a.png\nmap_d d.png\nnewmtl other\n";
    // A mesh and its material library share one input, with a line of equals signs between them as
    // the mark where the library starts.
    Seed("mesh-text", "model.obj", Prefix({0}), model + "\n====\n" + library);
    Seed("mesh-text", "model-mirrored.obj", Prefix({21}), model);
    // The face names vertex 999 where three exist, and the last line stops in the middle of a
    // vertex without a line end.
    Seed("mesh-text", "face-past-the-end.obj", Prefix({0}), "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 999\nv 1.0 2.");
    Seed("mesh-text", "library.mtl", Prefix({1}), library);
    // The first facet is an ordinary triangle. The second has four vertices in its loop and
    // coordinates written as -0, both of which a reader has to cope with.
    Seed("mesh-text", "part.stl", Prefix({2}),
         "solid part\n  facet normal 0 0 1\n    outer loop\n      vertex 0 0 0\n      vertex 1 0 0\n"
         "      vertex 0 1 0\n    endloop\n  endfacet\n  facet normal 0 0 -1\n    outer loop\n"
         "      vertex -0 0 0\n      vertex 0 1 0\n      vertex 1 1 -0\n      vertex 2 1 0\n"
         "    endloop\n  endfacet\nendsolid part\n");
}

// Hand-written COLLADA: a scene with units, axes, transforms, joints, an
// instanced library node and each kind of primitive.
void WriteColladaSeeds()
{
    // The shared data of the geometry. Each array's count is the accessor's count times its
    // stride: 12 numbers are four positions, 3 are one normal, 6 are three texture coordinates.
    // The two joint names have no stride.
    const QByteArray sources =
        "<source id=\"p\"><float_array id=\"pa\" count=\"12\">0 0 0 1 0 0 0 1 0 1 1 0</float_array>"
        "<technique_common><accessor source=\"#pa\" count=\"4\" stride=\"3\"><param name=\"X\" type=\"float\"/>"
        "</accessor></technique_common></source>"
        "<source id=\"n\"><float_array id=\"na\" count=\"3\">0 0 1</float_array>"
        "<technique_common><accessor source=\"#na\" count=\"1\" stride=\"3\"/></technique_common></source>"
        "<source id=\"t\"><float_array id=\"ta\" count=\"6\">0 0 1 0 0 1</float_array>"
        "<technique_common><accessor source=\"#ta\" count=\"3\" stride=\"2\"/></technique_common></source>"
        "<source id=\"j\"><Name_array id=\"ja\" count=\"2\">hip knee</Name_array>"
        "<technique_common><accessor source=\"#ja\" count=\"2\"/></technique_common></source>"
        "<vertices id=\"v\"><input semantic=\"POSITION\" source=\"#p\"/></vertices>";
    // Normal and texture coordinate share offset 1, so a corner takes two numbers, not three. In
    // "0 0 1 0 2 0" the corners are vertices 0, 1 and 2, each with index 0 for both normal and
    // texture coordinate.
    const QByteArray inputs = "<input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/>"
                              "<input semantic=\"NORMAL\" source=\"#n\" offset=\"1\"/>"
                              "<input semantic=\"TEXCOORD\" source=\"#t\" offset=\"1\" set=\"1\"/>";
    // One element of each primitive kind over the same four vertices. In the polylist the corner
    // counts 3 and 4 make seven corners, so its index list has fourteen numbers; changing one
    // means changing the other.
    const QByteArray primitives =
        "<triangles count=\"1\" material=\"m\">" + inputs + "<p>0 0 1 0 2 0</p></triangles>"
        "<polylist count=\"2\">" + inputs + "<vcount>3 4</vcount><p>0 0 1 0 2 0 0 0 1 0 3 0 2 0</p></polylist>"
        "<polygons count=\"1\">" + inputs + "<p>0 0 1 0 3 0 2 0</p></polygons>"
        "<tristrips count=\"1\">" + inputs + "<p>0 0 1 0 2 0 3 0</p></tristrips>"
        "<trifans count=\"1\">" + inputs + "<p>0 0 1 0 3 0 2 0</p></trifans>"
        "<lines count=\"1\">" + inputs + "<p>0 0 1 0</p></lines>"
        "<linestrips count=\"1\">" + inputs + "<p>0 0 1 0 2 0</p></linestrips>";
    // The geometry is placed three times: directly in the Body node and twice through the library
    // node. The node stacks a translation, a rotation, a scale and a matrix with the offset 1 2 3
    // in its last column, so the order in which they are combined matters.
    const QByteArray document =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">"
        "<asset><contributor><authoring_tool>Google SketchUp 8</authoring_tool></contributor>"
        "<unit meter=\"0.01\"/><up_axis>Z_UP</up_axis></asset>"
        "<library_geometries><geometry id=\"g\"><mesh>" + sources + primitives +
        "</mesh></geometry></library_geometries>"
        "<library_nodes><node id=\"part\"><instance_geometry url=\"#g\"/></node></library_nodes>"
        "<library_visual_scenes><visual_scene id=\"s\"><node name=\"Body\">"
        "<translate>1 2 3</translate><rotate>0 0 1 90</rotate><scale>1 2 1</scale>"
        "<matrix>1 0 0 1 0 1 0 2 0 0 1 3 0 0 0 1</matrix><instance_geometry url=\"#g\"/>"
        "<instance_node url=\"#part\"/><instance_node url=\"#part\"/>"
        "<node id=\"hip\" type=\"JOINT\"><node sid=\"knee\" type=\"JOINT\"/></node></node></visual_scene>"
        "</library_visual_scenes><scene><instance_visual_scene url=\"#s\"/></scene></COLLADA>\n";
    Seed("collada", "scene.dae", Prefix({0}), document);
    // The same document is stored a second time under selector 1, so both ways the target has of
    // reading COLLADA start from a full scene.
    Seed("collada", "sources.dae", Prefix({1}), document);

    // Effects of each shading kind, parameters, instance overrides, a
    // sampler chain and a direct image link, bound to the triangles.
    const QByteArray effects =
        "<library_images><image id=\"img\"><init_from>a.png</init_from></image>"
        "<image id=\"web\"><init_from>http://example.com/a.png</init_from></image></library_images>"
        "<library_effects><effect id=\"fx\"><profile_COMMON>"
        "<newparam sid=\"srf\"><surface type=\"2D\"><init_from>img</init_from></surface></newparam>"
        "<newparam sid=\"smp\"><sampler2D><source>srf</source><wrap_s>MIRROR</wrap_s><wrap_t>BORDER</wrap_t>"
        "<minfilter>NEAREST</minfilter><magfilter>LINEAR</magfilter><border_color>0 0 0 1</border_color>"
        "</sampler2D></newparam><newparam sid=\"tint\"><float4>0.1 0.2 0.3 1</float4></newparam>"
        "<newparam sid=\"f\"><float>0.5</float></newparam><technique sid=\"t\"><phong>"
        "<emission><texture texture=\"img\" texcoord=\"uv\"/></emission><ambient><param ref=\"tint\"/></ambient>"
        "<diffuse><texture texture=\"smp\" texcoord=\"uv\"><extra><technique profile=\"MAX3D\">"
        "<amount>0.5</amount></technique></extra></texture></diffuse><specular><color>1 1 1 1</color></specular>"
        "<shininess><float>20</float></shininess><transparent opaque=\"RGB_ZERO\"><color>0.5 0.5 0.5 1</color>"
        "</transparent><transparency><param ref=\"f\"/></transparency></phong></technique></profile_COMMON>"
        "<profile_COMMON><technique sid=\"t\"><constant/></technique></profile_COMMON></effect>"
        "<effect id=\"fx2\"><profile_COMMON><technique sid=\"t\"><blinn><shininess><float>0.25</float>"
        "</shininess><transparent><texture texture=\"web\" texcoord=\"uv\"/></transparent></blinn>"
        "</technique></profile_COMMON></effect>"
        "<effect id=\"fx3\"><profile_COMMON><technique sid=\"t\"><lambert><transparent opaque=\"A_ONE\">"
        "<param ref=\"none\"/></transparent><transparency><float>0.4</float></transparency></lambert>"
        "</technique></profile_COMMON></effect></library_effects>"
        "<library_materials><material id=\"m1\" name=\"Cloth\"><instance_effect url=\"#fx\">"
        "<setparam ref=\"f\"><float>0.7</float></setparam></instance_effect></material>"
        "<material id=\"m2\"><instance_effect url=\"#fx2\"/></material>"
        "<material id=\"m3\"><instance_effect url=\"#fx3\"/></material>"
        "<material id=\"m4\"><instance_effect url=\"#missing\"/></material></library_materials>";
    // Binds materials to the symbols m and k twice each: m goes to m1 and then m3, k to m2 and
    // then m4. The last of these names an effect that the document does not define. The triangles
    // use m and the lines use k, so a reader has to settle both the repeated symbols and the
    // unresolved link.
    const QByteArray bound =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\"><asset/>"
        "<library_geometries><geometry id=\"g\"><mesh>" + sources +
        "<triangles count=\"1\" material=\"m\">" + inputs + "<p>0 0 1 0 2 0</p></triangles>"
        "<lines count=\"1\" material=\"k\">" + inputs + "<p>0 0 1 0</p></lines>"
        "</mesh></geometry></library_geometries>" + effects +
        "<library_visual_scenes><visual_scene id=\"s\"><node name=\"Body\"><instance_geometry url=\"#g\">"
        "<bind_material><technique_common><instance_material symbol=\"m\" target=\"#m1\">"
        "<bind_vertex_input semantic=\"uv\" input_semantic=\"TEXCOORD\" input_set=\"1\"/></instance_material>"
        "<instance_material symbol=\"k\" target=\"#m2\"/><instance_material symbol=\"m\" target=\"#m3\"/>"
        "<instance_material symbol=\"k\" target=\"#m4\"/></technique_common></bind_material>"
        "</instance_geometry></node></visual_scene></library_visual_scenes>"
        "<scene><instance_visual_scene url=\"#s\"/></scene></COLLADA>\n";
    Seed("collada", "materials.dae", Prefix({0}), bound);

    // A skin of the geometry with joints by name, a morph, and a skin whose
    // weights name the bind shape and a joint past the list.
    QByteArray matrices;
    // Thirty-two numbers make the two inverse bind matrices, one for each joint; the count in the
    // source below has to stay at 32 and the stride at 16.
    for (int i = 0; i < 32; ++i)
        matrices += (i % 5 == 0 ? "1 " : "0 ");
    // The counts 1 2 0 1 describe four vertices with four joint and weight pairs, so the list
    // below them has eight numbers. The second vertex uses joint -1, which stands for the bind
    // shape, and joint 1; the third has no weights; the fourth uses joint 5 where two are named.
    // The weights are indices too: 0 means 1 and 1 means 0.5.
    const QByteArray skins =
        "<library_controllers><controller id=\"sk\"><skin source=\"#g\">"
        "<bind_shape_matrix>1 0 0 0 0 1 0 0.1 0 0 1 0 0 0 0 1</bind_shape_matrix>"
        "<source id=\"sj\"><Name_array id=\"sja\" count=\"2\">hip knee</Name_array>"
        "<technique_common><accessor source=\"#sja\" count=\"2\"/></technique_common></source>"
        "<source id=\"sm\"><float_array id=\"sma\" count=\"32\">" + matrices + "</float_array>"
        "<technique_common><accessor source=\"#sma\" count=\"2\" stride=\"16\"/></technique_common></source>"
        "<source id=\"sw\"><float_array id=\"swa\" count=\"2\">1 0.5</float_array>"
        "<technique_common><accessor source=\"#swa\" count=\"2\"/></technique_common></source>"
        "<joints><input semantic=\"JOINT\" source=\"#sj\"/><input semantic=\"INV_BIND_MATRIX\" source=\"#sm\"/>"
        "</joints><vertex_weights count=\"4\"><input semantic=\"JOINT\" source=\"#sj\" offset=\"0\"/>"
        "<input semantic=\"WEIGHT\" source=\"#sw\" offset=\"1\"/><vcount>1 2 0 1</vcount>"
        "<v>0 0 -1 1 1 0 5 1</v></vertex_weights></skin></controller>"
        "<controller id=\"mo\"><morph source=\"#g\"><source id=\"ms\"><IDREF_array id=\"msa\" count=\"1\">g"
        "</IDREF_array></source><targets><input semantic=\"MORPH_TARGET\" source=\"#ms\"/></targets></morph>"
        "</controller></library_controllers>";
    // The joint nodes carry sids equal to the names in the skin's joint list, hip and knee, which
    // is how the skin finds them. The body node instantiates both controllers, the skin with a
    // skeleton root and the morph without one.
    const QByteArray skinned =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\"><asset/>"
        "<library_geometries><geometry id=\"g\"><mesh>" + sources +
        "<triangles count=\"1\" material=\"m\">" + inputs + "<p>0 0 1 0 2 0</p></triangles>"
        "</mesh></geometry></library_geometries>" + skins +
        "<library_visual_scenes><visual_scene id=\"s\"><node id=\"hip\" sid=\"hip\" type=\"JOINT\">"
        "<node id=\"knee\" sid=\"knee\" type=\"JOINT\"/></node><node name=\"Body\">"
        "<instance_controller url=\"#sk\"><skeleton>#hip</skeleton></instance_controller>"
        "<instance_controller url=\"#mo\"/></node></visual_scene></library_visual_scenes>"
        "<scene><instance_visual_scene url=\"#s\"/></scene></COLLADA>\n";
    Seed("collada", "skins.dae", Prefix({0}), skinned);

    // Channels onto each kind of transform element: a member, a matrix
    // entry, a whole matrix keyed by 4x4 values, interpolation names, and a
    // library node instanced twice.
    const auto floats = [](const QByteArray& id, const QByteArray& values, int count, int stride) {
        // Writes one float source. The array is named after the source with an "a" added, and its
        // count is count times stride: three keys of a matrix give 48. The text in values has to
        // hold just as many numbers.
        return "<source id=\"" + id + "\"><float_array id=\"" + id + "a\" count=\"" +
               QByteArray::number(count * stride) + "\">" + values + "</float_array><technique_common><accessor "
               "source=\"#" + id + "a\" count=\"" + QByteArray::number(count) + "\" stride=\"" +
               QByteArray::number(stride) + "\"/></technique_common></source>";
    };
    const auto channel = [&](const QByteArray& id, const QByteArray& target, const QByteArray& outputs, int stride) {
        // Writes a whole animation whose parts are named after it: for "a" the inputs are "ai",
        // the outputs "ao", the interpolations "ap" and the sampler "as". The ids stay unique as
        // long as the animations' own ids do. The three keys lie at 0, 0.5 and 1, so outputs needs
        // three times stride numbers.
        return "<animation id=\"" + id + "\">" + floats(id + "i", "0 0.5 1", 3, 1) +
               floats(id + "o", outputs, 3, stride) + "<source id=\"" + id + "p\"><Name_array id=\"" + id +
               "pa\" count=\"3\">LINEAR STEP BEZIER</Name_array><technique_common><accessor source=\"#" + id +
               "pa\" count=\"3\"/></technique_common></source><sampler id=\"" + id + "s\"><input semantic=\"INPUT\" "
               "source=\"#" + id + "i\"/><input semantic=\"OUTPUT\" source=\"#" + id + "o\"/><input "
               "semantic=\"INTERPOLATION\" source=\"#" + id + "p\"/></sampler><channel source=\"#" + id +
               "s\" target=\"" + target + "\"/></animation>";
    };
    QByteArray keyedMatrices;
    // A matrix for each of the three keys, equal to the identity but for an offset of 0, 1 and 2
    // along x.
    for (int key = 0; key < 3; ++key)
        keyedMatrices += "1 0 0 " + QByteArray::number(key) + " 0 1 0 0 0 0 1 0 0 0 0 1 ";
    // Channels c and d both drive the knee's matrix, one a single entry and the other the whole,
    // so their effects overlap. Channel e sets the three members of a scale at once. Channel f
    // turns the wheel, which the scene holds twice under front and back, so one target stands for
    // two nodes.
    const QByteArray animated =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">"
        "<asset><unit meter=\"0.01\"/><up_axis>Z_UP</up_axis></asset><library_animations>" +
        channel("a", "hip/rz.ANGLE", "0 45 90", 1) + channel("b", "hip/t.Y", "0 1 2", 1) +
        channel("c", "knee/m(3)(1)", "0 1 2", 1) + channel("d", "knee/m", keyedMatrices, 16) +
        channel("e", "hip/s", "1 1 1 2 2 2 1 1 1", 3) + channel("f", "wheel/spin.ANGLE", "0 180 360", 1) +
        "</library_animations><library_nodes><node id=\"wheel\"><rotate sid=\"spin\">1 0 0 0</rotate></node>"
        "</library_nodes><library_visual_scenes><visual_scene id=\"s\"><node id=\"hip\" sid=\"hip\" "
        "type=\"JOINT\"><translate sid=\"t\">0 1 0</translate><rotate sid=\"rz\">0 0 1 0</rotate>"
        "<scale sid=\"s\">1 1 1</scale><node id=\"knee\" sid=\"knee\" type=\"JOINT\"><matrix sid=\"m\">"
        "1 0 0 0 0 1 0 -1 0 0 1 0 0 0 0 1</matrix></node></node><node id=\"front\"><instance_node url=\"#wheel\"/>"
        "</node><node id=\"back\"><instance_node url=\"#wheel\"/></node></visual_scene></library_visual_scenes>"
        "<scene><instance_visual_scene url=\"#s\"/></scene></COLLADA>\n";
    Seed("collada", "animation.dae", Prefix({0}), animated);
}

// Stores command lines that together use loading, saving, image and update options. There is no
// selector byte, as the whole input is the message.
void WriteCommandLineSeeds()
{
    // Messages as the start-up joins them: the program path, then every
    // argument, each followed by "^".
    const char* const messages[][2] = {
        {"drape.txt", "/opt/TandrelLoom^-p^g.zpac^-s^out.zpac^-Load_Avatar^a.avt^-Morph_Avatar^a.obj^"
                      "-Morph_Frame_Count^30^-Save_Image^d.png^-Save_Image_Size^640 480^-e^"},
        {"eight-directions.txt", "/opt/TandrelLoom^-Load_Cloth^shirt.zpac^-Save_Image^/tmp/out^"
                                 "-Save_Images_In_8Directions^-Set_Camera^500 100^-Save_Image_Angle^45^"},
        {"sizes.txt", "/opt/TandrelLoom^-Load_Avatar_Size^17050823^-Load_Avatar_Size_Height_To_Neck^"
                      "14500823096005120860108012000350^-Load_Pose^p.pos^-Hide_Avatar^"},
        {"open-update.txt", "/opt/TandrelLoom^-o^a.AMX^-r^b.pacx^-clear^-Load_Textile_Coordination^t.tc^"},
    };
    // The values are cut at "^" and not at spaces, so "640 480" is one argument. Options without a
    // value, such as -e or -clear, are followed directly by the next "^".
    for (const auto& message : messages)
        Seed("command-line", message[0], Prefix({}), QByteArray(message[1]));
}

}  // namespace

void WriteAvatarSeeds()
{
    // The size file as the avatar saves it; the accessory map as the map
    // maker writes it: the count line, then the records back to back.
    Fuzz::FuzzAvatarScene scene;
    // Declared after the scene, so it is destroyed first, while the scene it was loaded from still
    // exists.
    Avatar avatar;
    scene.Load(avatar);
    const QString sizePath = WorkPath("size.avs");
    if (!avatar.SaveSizeFile(sizePath))
        Fail(QStringLiteral("avatar size"));
    Seed("avatar", "size.avs", Prefix({0}), ReadFile(sizePath));
    // The count has to equal the number of records added below, three here. It ends in a line
    // feed, while the records end in the program's own separator. The numbers vary on purpose:
    // vertex 0, 5 and 3 are out of order and one offset is negative.
    QByteArray map = "VertexCount: 3\n";
    for (const char* record : {"bodyShape_skin 0 0.2 0.3 10|^^|", "bodyShape_skin 5 0.5 0.25 10.5|^^|",
                               "bodyShape_skin 3 0.1 0.1 -2|^^|"})
        map += record;
    Seed("avatar", "shoe.acc", Prefix({1}), map);
}

void WriteTrackSeeds()
{
    // A two-track walk on the fuzz skeleton's joints and one track without a
    // joint, in the animation file's form and the motion file's.
    Transformer3D hip(QStringLiteral("hip"));
    // Its tracks point at the hip above, which was declared first and therefore outlives the
    // animation.
    ArticulatedBodyAnimation walk(QStringLiteral("walk"));
    // Both tracks have the same three keys: rest at 0, turned at 0.5, rest at 1. They differ in
    // how much of the pose they drive, the whole matrix in one and a rotation in the other.
    for (const int32_t kind : {TransformerAnimation::kWholeMatrix, TransformerAnimation::kRotate}) {
        mat4 turned = mat4::Identity();
        turned.SetRotation(0.5f, vec3(0.0f, 1.0f, 0.0f));
        turned.SetTranslation(vec3(10.0f, 900.0f, 0.0f));
        auto track = std::make_unique<TransformerAnimation>(
            kind,
            std::vector<KeyPose>{KeyPose(0.0f, mat4::Identity()), KeyPose(0.5f, turned), KeyPose(1.0f, mat4::Identity())});
        // The rotation track drives its angle alone, about the z axis set in the next statement;
        // the matrix track drives all its components.
        track->SetComponent(kind == TransformerAnimation::kRotate ? TransformerAnimation::kAngle
                                                                  : TransformerAnimation::kAllComponents);
        track->SetVector(vec3(0.0f, 0.0f, 1.0f));
        track->SetTarget(&hip);
        walk.AddTrack(std::move(track));
    }
    // A track with one key and no target. It shows what the savers write for a joint they cannot
    // name.
    walk.AddTrack(std::make_unique<TransformerAnimation>(TransformerAnimation::kWholeMatrix,
                                                         std::vector<KeyPose>{KeyPose(0.0f, mat4::Identity())}));
    // The target takes bit 0 of the first byte for the form and computes 1 + byte % 11 for the
    // animation file, so 10 gives version 11.
    Seed("tracks", "walk-v11.rec", Prefix({0, 10}),
         Record([&walk](FILE* file) { return walk.Save(file, 0.0f, 1.0f); }));
    // Saves the part from 0.25 to 0.75. Of the keys at 0, 0.5 and 1 only the middle one lies
    // inside, so the saver has to deal with both ends of the range falling between keys.
    Seed("tracks", "walk-trimmed-v11.rec", Prefix({0, 10}),
         Record([&walk](FILE* file) { return walk.Save(file, 0.25f, 0.75f); }));
    // For the motion form the version is 1 + byte % 4, so 3 gives version 4, the binary one.
    Seed("tracks", "walk-v4.mtn-record", Prefix({1, 3}),
         Record([&walk](FILE* file) { return walk.ExportMotion(file, 0.0f, 1.0f); }));
    // An older text record for the hip: name, kind and resting matrix, then a key count of 2 and
    // two lines with a time and sixteen matrix values. The keys lie at 0 and 2, the end given in
    // the first line.
    const QByteArray text = "Animation: 1 0.0 2.0|^^|\"hip\" 0 4 3 1 0 0 0 1 2 3 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1"
                            "|^^|KeyPoseCount: 2|^^|0 1 0 0 10 0 1 0 20 0 0 1 30 0 0 0 1|^^|"
                            "2 1 0 0 11 0 1 0 21 0 0 1 31 0 0 0 1|^^|";
    // Byte 1 gives version 2, which the target reads as text.
    Seed("tracks", "walk-v2.mtn-text", Prefix({1, 1}), text);
}

void WriteAnimationSeeds()
{
    // Two cloth recordings as the controller saves them (with the header,
    // and as a bare body, plain and gzip), and hand-built older bodies:
    // version 1 and version 4 interleaved frames, version 9 without the
    // layout byte.
    Fuzz::FuzzAnimationScene scene;
    // Both recordings refer to the scene's cloth. The scene is declared first, so it is still
    // there when the controller and its recordings go.
    AnimationController controller;
    // The second recording is placed at 1.5, after the first has ended at 1, so a gap of half a
    // second lies between them. The pose uses time + start and the record time alone, so the two
    // recordings hold different frames at equal local times.
    for (const float instanceStart : {0.0f, 1.5f}) {
        auto recording = std::make_unique<DeformableBodyAnimation>(QStringLiteral("Cloth"), &scene.GetCloth());
        for (const float time : {0.0f, 0.5f, 1.0f}) {
            scene.Pose(time + instanceStart);
            recording->Record(time);
        }
        // The controller takes over the recording, so it must not be used after this line.
        controller.AddAnimationInstance(std::move(recording), instanceStart, true);
    }
    // The savers ask a view for their thumbnail, and no view exists here, so a function that
    // returns a plain picture stands in. It is taken out again right after the save, so that later
    // code does not get it by accident.
    SetViewCaptureFunction([](const QSize& size, const ThumbnailView&) {
        QPixmap picture(size / 10);
        picture.fill(Qt::gray);
        return picture;
    });
    const QString path = WorkPath("saved.anm");
    if (!controller.SaveAnimationFile(path, true))
        Fail(QStringLiteral("animation file"));
    SetViewCaptureFunction(nullptr);
    Seed("animation", "saved.anm", Prefix({0}), ReadFile(path));
    // The body alone, without the file header. It is captured once and used for three seeds:
    // plain, compressed, and under a different first byte.
    const QByteArray body = Record([&controller](FILE* file) { return controller.WriteBody(file, true); });
    Seed("animation", "body.anm", Prefix({0}), body);
    Seed("animation", "body-gzip.anm", Prefix({0}), Gzip(body));
    Seed("animation", "body-no-cloth.anm", Prefix({1}), body);

    const uint32_t n = Fuzz::FuzzAnimationScene::kVertexCount;
    // Writes one frame: three floats for each vertex, counting up from the given value, so that
    // each coordinate of a frame is different. Once a write fails, the remaining ones are skipped.
    const auto frame = [](FILE* file, float value) {
        bool ok = true;
        for (uint32_t v = 0; v < 3 * Fuzz::FuzzAnimationScene::kVertexCount; ++v)
            ok = ok && WriteF32(file, value + static_cast<float>(v));
        return ok;
    };
    // The older layout of the frames: a frame count of 2, then for each frame its time, its vertex
    // count and its positions. The vertex count is repeated in each frame and has to match the
    // cloth's.
    const auto interleaved = [&](FILE* file) {
        bool ok = WriteI32(file, 2);
        for (const float time : {0.0f, 1.0f})
            ok = ok && WriteF32(file, time) && WriteI32(file, static_cast<int32_t>(n)) && frame(file, time);
        return ok;
    };
    // In these bodies the leading int32 is the version, and what stands between it and the frames
    // depends on it: version 1 has no name, version 4 has one and version 9 has two. The fields
    // cannot be shared between the three.
    Seed("animation", "version1.anm", Prefix({0}), Record([&](FILE* file) {
             return WriteI32(file, 1) && WriteU8(file, 0) && WriteI32(file, 1) && WriteF32(file, 0.0f) &&
                    WriteI32(file, 1) && interleaved(file);
         }));
    Seed("animation", "version4.anm", Prefix({0}), Record([&](FILE* file) {
             return WriteI32(file, 4) && WriteF32(file, 0.0f) && WriteF32(file, 1.0f) && WriteF32(file, 0.0f) &&
                    WriteU8(file, 1) && WriteI32(file, 1) && WriteF32(file, 0.0f) && WriteI32(file, 1) &&
                    WriteU8(file, 0) && WriteI32(file, 1) && WriteString(file, QStringLiteral("Render Transformer")) &&
                    interleaved(file);
         }));
    // Here the frames are not interleaved: the count of 2 is followed by both times, then a single
    // vertex count, then the positions of both frames.
    Seed("animation", "version9.anm", Prefix({0}), Record([&](FILE* file) {
             return WriteI32(file, 9) && WriteF32(file, 0.0f) && WriteF32(file, 1.0f) && WriteF32(file, 0.0f) &&
                    WriteU8(file, 0) && WriteI32(file, 30) && WriteI32(file, 1) && WriteF32(file, 0.0f) &&
                    WriteI32(file, 1) && WriteU8(file, 0) && WriteString(file, QStringLiteral("Morph")) &&
                    WriteI32(file, 1) && WriteString(file, QStringLiteral("Render Transformer")) &&
                    WriteI32(file, 2) && WriteF32(file, 0.0f) && WriteF32(file, 1.0f) &&
                    WriteI32(file, static_cast<int32_t>(n)) && frame(file, 0.0f) && frame(file, 1.0f);
         }));
}

void WriteMotionSeeds()
{
    // A pose and a motion as the avatar saves them, the old text forms, and
    // a small capture; the first byte chooses the reader (0 pose, 1 motion,
    // 2 BVH), bit 4 a transition and bit 5 load type 1.
    Fuzz::FuzzAvatarScene scene;
    // Works on the shared library, not on a local one, so the function has to undo at its end what
    // it loads here.
    Library& library = Library::Instance();
    Avatar& avatar = library.GetAvatar();
    scene.Load(avatar);
    mat4 bent;
    bent.SetRotation(0.5f, vec3(1, 0, 0));
    bent.SetTranslation(vec3(0, 300, 0));
    // The spine is turned by 0.5 about x and moved up by 300 before the save, so that the stored
    // pose differs from the resting one.
    scene.spine.SetLocalMatrix(bent);
    const QString posePath = WorkPath("pose.pos");
    // Pose files carry a picture of the view.
    SetViewCaptureFunction([](const QSize& size, const ThumbnailView&) {
        QPixmap picture(size);
        picture.fill(Qt::gray);
        return picture;
    });
    if (!avatar.SavePoseFile(posePath))
        Fail(QStringLiteral("pose"));
    // Taken out as soon as the pose is saved; the motion file below is written without it.
    SetViewCaptureFunction(nullptr);
    Seed("motion", "pose.pos", Prefix({0}), ReadFile(posePath));
    // The same pose with 0x30, which sets bits 4 and 5: a transition, with load type 1.
    Seed("motion", "pose-rotation.pos", Prefix({0x30}), ReadFile(posePath));
    // The oldest text form used here: lines end in line feeds, and the joint's matrix begins on
    // the line of its name and goes on over three more.
    Seed("motion", "pose12.pos", Prefix({0}),
         "Version: 1.2\nJointCount: 1\nspine 1 0 0 0\n0 1 0 300\n0 0 1 0\n0 0 0 1\n");
    // Version 1.4 has the separator "|^^|" in place of line ends, and two poses of one joint each,
    // a base pose and a current one. The joint count of 1 covers both.
    Seed("motion", "pose14.pos", Prefix({0}),
         "Version: 1.4|^^|JointCount: 1|^^|PelvisCount: 0|^^|BasePose:|^^|0 1 Avatar|^^|1 0 0 0 0 1 0 0 0 0 1 0 "
         "0 0 0 1|^^|CurrentPose:|^^|0 1 Avatar|^^|1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1|^^|RootId:|^^|PelvisId:|^^|");

    AnimationController& controller = library.GetMotionController();
    // The controller is shared, so animations left in it would be saved along with the one made
    // here.
    controller.Clear();
    auto animation = std::make_unique<ArticulatedBodyAnimation>(QStringLiteral("bend"));
    // Two keys, at 0 and at 0.2, from rest to the bent pose used above. The track then points at a
    // joint of the local scene, which is why the controller has to be cleared before this function
    // ends.
    auto track = std::make_unique<TransformerAnimation>(
        TransformerAnimation::kWholeMatrix, std::vector<KeyPose>{KeyPose(0.0f, mat4()), KeyPose(0.2f, bent)});
    track->SetTarget(&scene.spine);
    animation->AddTrack(std::move(track));
    controller.AddAnimationInstance(std::move(animation), 0.0f, true);
    const QString motionPath = WorkPath("bend.mtn");
    if (!avatar.SaveMotionFile(motionPath, true))
        Fail(QStringLiteral("motion"));
    Seed("motion", "bend.mtn", Prefix({1}), ReadFile(motionPath));
    // 0x31 is the motion reader with bits 4 and 5 set, so the motion is loaded with a transition
    // and load type 1.
    Seed("motion", "bend-transition.mtn", Prefix({0x31}), ReadFile(motionPath));
    // The text form of a motion: a header with the version 3, an instance count of 1 and a track
    // for the spine. Its two keys move the joint from 300 to 310 between 0 and 0.1, the end time
    // given in the third record.
    Seed("motion", "text3.mtn", Prefix({1}),
         "Tandrel Motion File Format 3|^^|0 1000 0|^^|0 0.1 0 0|^^|AnimationInstanceCount: 1|^^|"
         "AnimationInstanceStartTime: 0|^^|Animation: 1 0 0.1|^^|\"spine\" 0 4 3 1 0 0 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 "
         "0 0 0 0 1|^^|KeyPoseCount: 2|^^|0 1 0 0 0 0 1 0 300 0 0 1 0 0 0 0 1|^^|0.1 1 0 0 0 0 1 0 310 0 0 1 0 0 0 "
         "0 1|^^|");
    // The root has six channels and the spine three, so each frame line needs nine numbers; the
    // two lines match the frame count of 2. The end site has an offset and no channels, so it adds
    // none.
    Seed("motion", "capture.bvh", Prefix({2}),
         "HIERARCHY\nROOT pelvis\n{\n OFFSET 0 1000 0\n CHANNELS 6 Xposition Yposition Zposition Zrotation "
         "Xrotation Yrotation\n JOINT spine\n {\n  OFFSET 0 300 0\n  CHANNELS 3 Zrotation Xrotation Yrotation\n"
         "  End Site\n  {\n   OFFSET 0 200 0\n  }\n }\n}\nMOTION\nFrames: 2\nFrame Time: 0.0333333\n"
         "0 0 0 0 0 0 10 20 30\n1 2 3 4 5 6 7 8 9\n");
    Seed("motion", "matrix.bvh", Prefix({0x12}),
         "HIERARCHY\nROOT spine\n{\n OFFSET 0 0 0\n CHANNELS 16 M\n}\nMOTION\nFrames: 1\nFrame Time: 0.1\n"
         "1 0 0 0 0 1 0 300 0 0 1 0 0 0 0 1\n");
    // Undoes the changes to the shared library. The track and the avatar's skeleton refer to
    // joints of the local scene, so they must be let go before the scene is destroyed on return.
    controller.Clear();
    avatar.SetRoot(nullptr);
    avatar.UpdateBindSkeleton(nullptr, false);
    avatar.GetRootJointIds().clear();
}

// Saves a scene with each kind of measure and derives two older forms from it, by replacing the
// start of the body and by writing a single record by hand.
void WriteMeasureSeeds()
{
    // The saver's file, its body as version 2 in the text form and as a
    // version 1 file without path sets.
    Fuzz::FuzzMeasureScene scene;
    scene.AddOneOfEachKind();
    const QString saved = WorkPath("measures.mea");
    // The rest of the function reads this file again, so there is nothing to go on with if it was
    // not saved.
    if (!scene.avatar.SaveMeasuresFile(saved)) {
        Fail(QStringLiteral("measures"));
        return;
    }
    Seed("measures", "measures.mea", Prefix({}), ReadFile(saved));
    QByteArray body;
    {
        // The file just saved is opened for reading through its header, which gives a stream
        // placed at the body. This way the body is obtained without knowing how long the header
        // is.
        FileHeader header(saved, kHeaderAccessStdio, kFileTypeMEA, QStringLiteral("r"));
        FILE* file = nullptr;
        if (header.IsValid() && header.GetBodyFile(&file)) {
            char buffer[4096];
            size_t n = 0;
            while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
                body.append(buffer, static_cast<qsizetype>(n));
        }
    }
    // The first four bytes of the body are replaced by a text line with the version; what follows
    // them stays binary. A body with another length of version field would need a different cut.
    Seed("measures", "text-version-2.mea", Prefix({}), QByteArray("version:2|^^|") + body.mid(4));
    // Version 1: count, then one height record (kind, name, level, binding).
    const QByteArray height = Record([&scene](FILE* file) {
        // The binding is made from the scene, so the record refers to something the target's own
        // scene also has.
        const SkinBinding binding = scene.Bind(2, 1);
        return WriteU32(file, 1) && WriteI32(file, Measure::kKindHeight) && WriteI32(file, 0) &&
               WriteF32(file, 10.0f) && binding.Write(file);
    });
    Seed("measures", "text-version-1.mea", Prefix({}), QByteArray("version:1|^^|") + height);
}

// Writes two manifests with the program's writer and adds older ones by hand. The work folder lies
// inside the seed folder and is removed after use; otherwise it would look like one more family of
// seeds.
void WriteManifestSeeds()
{
    // The writer's own manifests: an empty scene and one with every part and
    // changed import parameters.
    QDir().mkpath(g_root + QStringLiteral("/manifest-work"));
    // "NULL" is the text that stands for a part that is not there, in the writer's arguments as
    // well as in the hand-written files below.
    const QString empty = g_root + QStringLiteral("/manifest-work/empty.pwf");
    if (!WriteProjectRecords(empty, QStringLiteral("NULL"), QStringLiteral("NULL"), QStringLiteral("NULL"),
                             QStringLiteral("NULL"), ImportSettings()))
        Fail(empty);
    Seed("manifest", "empty-scene.pwf", Prefix({}), ReadFile(empty));
    ImportSettings settings;
    // The settings differ from slot to slot, with a different scale, axis order and set of flips
    // in each of the three, so that values read into the wrong slot can be told apart.
    settings.m_scale = {1.0f, 2.5f, 0.1f};
    settings.m_flags = {false, true};
    settings.m_axes = {{{0, 1, 2}, {2, 0, 1}, {1, 2, 0}}};
    settings.m_axisFlips = {{{false, false, false}, {true, false, true}, {false, true, false}}};
    settings.m_motion = true;
    settings.m_frameRate = 25.0f;
    settings.m_timeScale = 2.0f;
    settings.m_pointCacheShapeName = QStringLiteral("PLZ");
    // The file's name and those of three parts contain a second dot, so code that cuts a name at
    // the first dot gives "a" where "a.b" is right. The props are two names in one string.
    const QString full = g_root + QStringLiteral("/manifest-work/a.b.pwf");
    if (!WriteProjectRecords(full, QStringLiteral("/t/a.b.avt"), QStringLiteral("/t/a.b.zpac"),
                             QStringLiteral("/t/a.b.anm"), QStringLiteral("chair.obj, table.dae"), settings))
        Fail(full);
    Seed("manifest", "every-part.pwf", Prefix({}), ReadFile(full));
    QDir(g_root + QStringLiteral("/manifest-work")).removeRecursively();

    // The older forms, which only the reader knows.
    Seed("manifest", "version-1.pwf", Prefix({}),
         "PWF File Version: 1\nAvatarModel: /m/body one.obj\nAvatarModelParameter: 10.000000 1 2 0 1 1 0 0\n"
         "AvatarSize: NULL\nAvatarPose: /m/a.pos\nClothModel: /m/shirt.zpac\nScenePropModel: NULL\n"
         "ScenePropModelParameter: 1.000000 0 0 1 2 0 0 0\nAnimation: NULL\n"
         "AnimationParameter: 1.000000 0 1 2 0 0 0 1 24.000000\nPointCacheShapeName: NULL\n");
    // The animation parameters have ten numbers here, one more than the nine in version 1, so a
    // reader has to go by the version. The size and the animation are named in this one, and the
    // props are NULL.
    Seed("manifest", "version-3.pwf", Prefix({}),
         "PWF File Version: 3\nAvatarModel: body.obj\nAvatarModelParameter: 1.000000 0 0 1 2 0 0 0\n"
         "AvatarSize: size.avs\nAvatarPose: stand.pos\nClothModel: dress.zpac\nScenePropModel: NULL\n"
         "ScenePropModelParameter: 1.000000 0 0 1 2 0 0 0\nAnimation: walk.anm\n"
         "AnimationParameter: 1.000000 0 1 2 0 0 0 0 30.000000 0.500000\nPointCacheShapeName: NULL\n");
    // Each part is now preceded by a link line, and boards and arrangement points are added. Lines
    // end in CR LF, so a reader that cuts at the line feed alone would leave a CR at the end of
    // each name.
    Seed("manifest", "version-4-crlf.pwf", Prefix({}),
         "PWF File Version: 4\r\nAvatar link: 1\r\nAvatarModel: body.obj\r\n"
         "AvatarModelParameter: 1.000000 0 0 1 2 0 0 0\r\nAvatarSize link: 0\r\nAvatarSize: NULL\r\n"
         "Cloth link: 1\r\nClothModel: dress.zpac\r\nSceneProp link: 1\r\nScenePropModel: NULL\r\n"
         "ScenePropModelParameter: 1.000000 0 0 1 2 0 0 0\r\nAnimation link: 1\r\nAnimation: NULL\r\n"
         "AnimationParameter: 1.000000 0 1 2 0 0 0 0 30.000000 1.000000\r\nPointCacheShapeName: NULL\r\n"
         "Pan link: 1\r\nPan: NULL\r\nArrangement point link: 1\r\nArrangement point: points.arr\r\n");
    // The same keys as in version 4, but separated by "|^^|", with no line ends at all.
    Seed("manifest", "version-5.pwf", Prefix({}),
         "PWF File Version: 5|^^|Avatar link: 1|^^|AvatarModel: body.obj|^^|"
         "AvatarModelParameter: 0.5 0 0 1 2 0 0 0|^^|AvatarSize link: 1|^^|AvatarSize: size.avs|^^|"
         "Cloth link: 1|^^|ClothModel: dress.zpac|^^|SceneProp link: 1|^^|ScenePropModel: NULL|^^|"
         "ScenePropModelParameter: 1.000000 0 0 1 2 0 0 0|^^|Animation link: 1|^^|Animation: NULL|^^|"
         "AnimationParameter: 1.000000 0 1 2 0 0 0 0 30.000000 3.000000|^^|PointCacheShapeName: NULL|^^|"
         "Pan link: 1|^^|Pan: boards.pan|^^|Arrangement point link: 1|^^|Arrangement point: NULL|^^|");
    // The earliest form: lower-case keys of its own, no version line and no parameters. The
    // absence of the version line is what sets it apart.
    Seed("manifest", "old-form.pwf", Prefix({}),
         "body: /m/body.obj\nmotion: /m/walk.bvh\npose: /m/a.pos\nskn: /m/x.skn\ncloth: /m/shirt.pac\n");
}

// Writes the caches from a single job, so the formats hold the same cloth. The work folder is in
// the seed folder and is deleted at the end.
void WriteVertexCacheSeeds()
{
    // The program's own caches of a three-vertex cloth over four frames.
    const QString folder = g_root + QStringLiteral("/vertex-cache-work");
    QDir().mkpath(folder);
    VertexCacheFile::WriteJob job;
    // The range includes both ends, so 0 to 3 is four frames, as many as there are times below.
    // The times are a thirtieth of a second apart.
    job.first = 0;
    job.last = 3;
    job.vertexCount = 3;
    job.frameTimes = {0.0f, 1.0f / 30.0f, 2.0f / 30.0f, 3.0f / 30.0f};
    // Appends the three positions of frame k to the given list: vertex i lies at (k + i, i, 1), so
    // in frame 2 vertex 1 is at (3, 1, 1). The number of positions has to equal the job's vertex
    // count.
    job.source = [](uint64_t k, std::vector<vec3>& out) {
        for (uint32_t i = 0; i < 3; ++i)
            out.emplace_back(static_cast<float>(k + i), static_cast<float>(i), 1.0f);
        return true;
    };
    const QString mc = folder + QStringLiteral("/cloth.mc");
    const QString pc2 = folder + QStringLiteral("/cloth.pc2");
    const QString mdd = folder + QStringLiteral("/cloth.mdd");
    // The Maya writer makes two files, the .mc body and a description of the same name with the
    // suffix .xml, which is read back below.
    if (!VertexCacheFile::WriteMayaCache(mc, {QStringLiteral("cloth")}, job) ||
        !VertexCacheFile::WritePointCache2(pc2, job) || !VertexCacheFile::WriteMdd(mdd, job, true))
        Fail(folder);
    const QByteArray description = ReadFile(folder + QStringLiteral("/cloth.xml"));
    const auto length = static_cast<int>(description.size());
    // The description's length goes in front in two bytes, low byte first, as the target expects:
    // 700 would be 0xBC 0x02. The length tells the target where the description ends and the body
    // begins, so it has to stay below 65536.
    Seed("vertex-cache", "maya.bin", Prefix({0, length & 0xFF, (length >> 8) & 0xFF}), description + ReadFile(mc));
    Seed("vertex-cache", "pc2.bin", Prefix({1}), ReadFile(pc2));
    Seed("vertex-cache", "mdd-rest.bin", Prefix({0x12}), ReadFile(mdd));
    QDir(folder).removeRecursively();
}

void WriteAvatarStyleSeeds()
{
    // One set of records is filled in two steps. The first seed has a model and a pose and nothing
    // more; the second keeps these and adds the other parts.
    AvatarStyleRecords records;
    records.m_model = "woman.obj";
    records.m_pose = "look.pos";
    QByteArray bare;
    if (!records.Write(bare))
        Fail(QStringLiteral("avatar-style"));
    Seed("avatar-style", "bare.acs", Prefix({}), bare);
    records.m_size = "look.avs";
    records.m_boards = "look.pan";
    records.m_points = "look.arr";
    records.m_accessories = {"hair.dae", "left.dae", "right.dae"};
    records.m_measures = "look.mea";
    // An axis order that moves all three axes, with two of them flipped and a scale of 10, so none
    // of the values equals the usual one.
    records.m_modelParameters = ModelImportParameters{10.0f, true, {2, 0, 1}, {true, false, true}};
    QByteArray full;
    if (!records.Write(full))
        Fail(QStringLiteral("avatar-style"));
    Seed("avatar-style", "every-part.acs", Prefix({}), full);
    // Made from the full version 2 file by changing the number in its header, so the contents stay
    // those of version 2. It works only as long as Write puts just these words into the file.
    QByteArray version1 = full;
    version1.replace("Version: 2", "Version: 1");
    Seed("avatar-style", "version-1.acs", Prefix({}), version1);
}

// Our own export of two pieces, and a hand-made file of another system's
// layout: joined cut lines, a sew line, curve points, notches, a grain line.
void WriteDxfSeeds()
{
    // The list holds the addresses of the two local pieces and is emptied after the export, before
    // the pieces are destroyed.
    PatternList patterns;
    // A house-shaped outline of five points; the fourth, the tip at (50, 180), has the curve type
    // 2 and the others are corners. The second piece is a plain square beside it.
    Pattern front(std::vector<vec2>{{0, 0}, {100, 0}, {100, 150}, {50, 180}, {0, 150}},
                  std::vector<int32_t>{0, 0, 0, 2, 0});
    front.SetName(QStringLiteral("Front"));
    Pattern back(std::vector<vec2>{{200, 0}, {300, 0}, {300, 100}, {200, 100}});
    patterns.push_back(&front);
    patterns.push_back(&back);
    const QByteArray own = Record([&](FILE* file) {
        DxfAamaExporter exporter(&patterns);
        return exporter.Export(file, QString(), false, false);
    });
    patterns.clear();
    // The same export goes in twice under different selectors, so the pieces and the records are
    // both read from it.
    Seed("dxf", "own.dxf", Prefix({2}), own);
    Seed("dxf", "own-records.dxf", Prefix({1}), own);
    // Pairs of lines, a group code and its value. The cut outline on layer 1 comes as two open
    // polylines, from (0, 0) to (80, 0) and from there over (40, 60) back to (0, 0), so a reader
    // has to join them at their ends. The sew line on layer 14 is one closed polyline inside it.
    // The piece is a block that the entities section inserts by name.
    const QByteArray foreign =
        "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n0\nENDSEC\n0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLTYPE\n"
        "0\nLTYPE\n2\nCONTINUOUS\n70\n0\n0\nENDTAB\n0\nTABLE\n2\nLAYER\n0\nLAYER\n2\n1\n6\nCONTINUOUS\n0\nENDTAB\n"
        "0\nENDSEC\n0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nSLEEVE\n8\n1\n"
        "0\nPOLYLINE\n8\n1\n70\n0\n0\nVERTEX\n8\n1\n10\n0\n20\n0\n0\nVERTEX\n8\n1\n10\n80\n20\n0\n0\nSEQEND\n"
        "0\nPOLYLINE\n8\n1\n70\n0\n0\nVERTEX\n8\n1\n10\n80\n20\n0\n0\nVERTEX\n8\n1\n10\n40\n20\n60\n"
        "0\nVERTEX\n8\n1\n10\n0\n20\n0\n0\nSEQEND\n"
        "0\nPOLYLINE\n8\n14\n70\n1\n0\nVERTEX\n8\n14\n10\n5\n20\n5\n0\nVERTEX\n8\n14\n10\n75\n20\n5\n"
        "0\nVERTEX\n8\n14\n10\n40\n20\n50\n0\nSEQEND\n"
        "0\nPOINT\n8\n3\n10\n40\n20\n60\n0\nPOINT\n8\n4\n10\n40\n20\n0\n50\n270\n"
        "0\nLINE\n8\n7\n10\n40\n20\n10\n11\n40\n21\n40\n0\nCIRCLE\n8\n13\n10\n40\n20\n20\n40\n3\n"
        "0\nTEXT\n8\n1\n1\nPIECE NAME: Sleeve\n0\nENDBLK\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
        "0\nINSERT\n8\n1\n2\nSLEEVE\n0\nLWPOLYLINE\n8\n0\n90\n3\n10\n0\n20\n0\n10\n5\n20\n0\n10\n5\n20\n5\n"
        "0\nENDSEC\n0\nEOF\n";
    Seed("dxf", "foreign.dxf", Prefix({3}), foreign);
    // A vertex coordinate that is no number, and one beyond every length.
    Seed("dxf", "unusable-numbers.dxf", Prefix({3}),
         QByteArray(foreign).replace("10\n80\n20\n0\n", "10\nnan\n20\n1e308\n"));
    // replace changes the array it is called on, so it works on a copy and the original stays as
    // it is.
    Seed("dxf", "foreign-crlf.dxf", Prefix({0}), QByteArray(foreign).replace("\n", "\r\n"));
}

// The hand-written AMX files of the reader's tests, read as records and
// built into pieces.
void WriteAmxSeeds()
{
    // The length comes from the view and not from a terminating zero, so a text with zeros inside
    // would be taken whole.
    const auto bytes = [](std::string_view text) {
        return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
    };
    // The basic file is stored for both ways of reading, 1 for pieces and 0 for records alone.
    Seed("amx", "basic.amx", Prefix({1}), bytes(Test::kAmxBasic));
    Seed("amx", "basic-records.amx", Prefix({0}), bytes(Test::kAmxBasic));
    Seed("amx", "mirror-axis.amx", Prefix({1}), bytes(Test::kAmxMirrorAxis));
    Seed("amx", "pieces.amx", Prefix({1}), bytes(Test::kAmxPieces));
    Seed("amx", "views-before-size.amx", Prefix({0}), bytes(Test::kAmxViewsBeforeSize));
}

// A window whose 2D view shows the given editor, as the garment writer needs.
class GarmentSeedFrame : public MainFrameBase {
public:
    // The view keeps a pointer to the editor, so the editor has to outlive this window.
    explicit GarmentSeedFrame(PatternEditor& editor) { m_view.SetEditor(&editor); }
    // The garment writer asks the window for its 2D view; this answer leads it to the editor given
    // above.
    View2DBase* GetView2D() override { return &m_view; }

private:
    View2DBase m_view;
};

// Sets up a garment of two pieces in the shared library, writes it in the forms a garment file can
// take, and puts the library back. The steps at the end are part of the work: the editor and the
// window are locals which the library must not keep.
void WriteGarmentFileSeeds()
{
    const QString work = g_root + QStringLiteral("/garment-work");
    QDir().mkpath(work);
    Library& library = Library::Instance();
    PatternEditor editor;
    library.GetSceneRoot().AddChild(&editor);
    editor.ClearAll();
    // Two pieces of 100 by 80, the second moved 200 to the right so that they do not overlap. Both
    // use the library's first fabric, which therefore has to exist.
    for (const float x : {0.0f, 200.0f}) {
        auto* piece = new Pattern(std::vector<vec2>{vec2(x, 0), vec2(x + 100, 0), vec2(x + 100, 80), vec2(x, 80)});
        piece->SetName(x == 0.0f ? QStringLiteral("Front") : QStringLiteral("Back"));
        piece->SetFabric(library.GetFabric(0));
        editor.GetPatterns().AddPattern(piece, &editor);
        // The pieces are made with new and handed to the editor; the ClearAll at the end is the
        // point up to which it keeps them.
        editor.RetainUntilCleared({piece}, {}, {});
    }
    GarmentSeedFrame frame(editor);
    // The window main installed is remembered, because it has to be back in place for the writers
    // that run after this one.
    MainFrameBase* previous = library.GetMainFrame();
    library.SetMainFrame(&frame);
    library.SetGarmentName(QStringLiteral("Two pieces"));

    const QString plain = work + QStringLiteral("/coat.pac");
    if (!frame.WritePacFile(plain))
        Fail(plain);
    // Read once and used three times: for the two plain seeds and, with its start replaced, for
    // the compressed one.
    const QByteArray stream = ReadFile(plain);
    Seed("garment", "plain.pac", Prefix({0}), stream);
    Seed("garment", "plain-added.pac", Prefix({1}), stream);
    // Pieces over an empty fabric list: only active fabrics are written.
    Fabric* fabric = library.GetFabric(0);
    // Switched off just for this write. It is switched on again before the result is looked at, so
    // that a failure does not leave the later files without a fabric.
    fabric->SetActive(false);
    const QString fabricless = work + QStringLiteral("/coat-no-fabrics.pac");
    const bool fabriclessWritten = frame.WritePacFile(fabricless);
    fabric->SetActive(true);
    if (!fabriclessWritten)
        Fail(fabricless);
    Seed("garment", "no-fabrics.pac", Prefix({0}), ReadFile(fabricless));
    // gzip: the version as a text line, then the rest of the stream.
    const QString gzipped = work + QStringLiteral("/coat-gzip.pac");
    // The stream begins with the version as an int32. These four bytes are dropped and the text
    // line with the same version, 223, takes their place; the two must not both be there.
    const QByteArray text = QByteArray("Tandrel Pattern and Cloth File Format 223\n") + stream.mid(4);
    if (gzFile out = gzopen(gzipped.toLocal8Bit().constData(), "wb")) {
        gzwrite(out, text.constData(), static_cast<unsigned>(text.size()));
        gzclose(out);
    }
    Seed("garment", "gzip.pac", Prefix({0}), ReadFile(gzipped));
    // An archive with the garment file in it and nothing else, made by the plain zip writer. The
    // container further down comes from the program's own save.
    const QString bareZip = work + QStringLiteral("/coat-bare.zpac");
    if (!CreateZipArchive(bareZip, {plain}))
        Fail(bareZip);
    Seed("garment", "bare-zip.zpac", Prefix({0}), ReadFile(bareZip));
    // The container carries a thumbnail, and there is no view to take it from, so a plain green
    // picture of the requested size is given instead.
    SetViewCaptureFunction([](const QSize& size, const ThumbnailView&) {
        QPixmap picture(size);
        picture.fill(Qt::darkGreen);
        return picture;
    });
    const QString container = work + QStringLiteral("/coat.zpac");
    if (!frame.SaveZpac(container, QString()))
        Fail(container);
    SetViewCaptureFunction(nullptr);
    Seed("garment", "container.zpac", Prefix({0}), ReadFile(container));

    // Older headers before an empty body.
    Seed("garment", "version-60.pac", Prefix({0}),
         Record([](FILE* f) { return WriteI32(f, 60) && WriteI32(f, 0) && WriteI32(f, 0) && WriteI32(f, 0); }));
    // The int32 version is followed by a line of text, so this header mixes binary and text.
    Seed("garment", "version-45.pac", Prefix({0}),
         Record([](FILE* f) { return WriteI32(f, 45) && std::fputs("History 0\n", f) >= 0; }));
    // The version alone: the stream ends where the rest of the header would begin.
    Seed("garment", "version-40.pac", Prefix({0}), Record([](FILE* f) { return WriteI32(f, 40); }));

    // Puts the library back: the earlier window, as the one used here is a local, then the
    // garment's name. The editor is cleared and taken out of the scene before it is destroyed on
    // return.
    library.SetMainFrame(previous);
    library.SetGarmentName(QStringLiteral("Default"));
    editor.ClearAll();
    library.GetSceneRoot().RemoveChild(&editor);
    QDir(work).removeRecursively();
}

// Gives one picture in three image formats and one file of the program's own with a thumbnail in
// its header.
void WriteLibraryThumbnailSeeds()
{
    // The selector byte picks the file name: jpg bmp png zpac avt.
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    // The format name serves twice, for Qt's image writer and, in lower case, as the suffix of the
    // seed. The numbers follow the order of names listed above.
    const std::pair<const char*, int> pictures[] = {{"JPG", 0}, {"BMP", 1}, {"PNG", 2}};
    for (const auto& [format, selector] : pictures) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        // The picture is encoded straight into the byte array, so no work file is needed. Each
        // turn has a new array and a new buffer.
        buffer.open(QIODevice::WriteOnly);
        if (!picture.save(&buffer, format)) {
            Fail(QLatin1String(format));
            continue;
        }
        Seed("library-thumbnail", (QByteArray("picture.") + format).toLower().constData(), Prefix({selector}), bytes);
    }
    const QString own = WorkPath("Seed.zpac");
    {
        FileHeader header(own, kHeaderAccessQFile, kFileTypeZPAC, QStringLiteral("w"));
        header.SetThumbnail(QPixmap::fromImage(picture));
        // The header's thumbnail is what matters here; the body is a short text and no real
        // garment.
        if (!header.SetBody(QByteArray("garment body")) || !header.Write())
            Fail(QStringLiteral("Seed.zpac"));
    }
    // Selector 3 picks the zpac name, in line with the type the header was written with.
    Seed("library-thumbnail", "garment.zpac", Prefix({3}), ReadFile(own));
}

// Installs what the writers depend on, runs them in a fixed order and turns the count of failures
// into the exit code: 0 if all seeds were written, 1 if one failed, 2 for a wrong call.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }
    g_root = QString::fromLocal8Bit(argv[1]);
    // The environment is created before the first writer, as WorkPath takes its folder from it.
    Fuzz::FuzzEnvironment::Instance();
    // Fabric archives are written only with a main window to pause.
    MainFrameBase frame;
    Library::Instance().SetMainFrame(&frame);

    WriteZipSeeds();
    WriteFileHeaderSeeds();
    WriteFabricSeeds();
    WritePresetSeeds();
    WriteGarmentSeeds();
    // Before the avatar scenes, which leave the document's avatar pointing
    // at skins they took with them.
    WriteGarmentFileSeeds();
    // From here to the command lines the families are mostly independent of one another; an empty
    // result in one is counted and the next still runs.
    WritePacxSeeds();
    WriteSolverMeshSeeds();
    WriteSolverBlockSeeds();
    WriteBoardSeeds();
    WritePictureSeeds();
    WriteCameraSeeds();
    WriteMeshTextSeeds();
    WriteColladaSeeds();
    WriteAvatarSeeds();
    WriteTrackSeeds();
    WriteAnimationSeeds();
    WriteMotionSeeds();
    WriteMeasureSeeds();
    WriteManifestSeeds();
    WriteVertexCacheSeeds();
    WriteAvatarStyleSeeds();
    WriteDxfSeeds();
    WriteAmxSeeds();
    WriteCommandLineSeeds();
    WriteLibraryThumbnailSeeds();

    // The window is a local of main, so the shared library has to forget it before main returns.
    Library::Instance().SetMainFrame(nullptr);
    Library::Instance().DeleteUnreferencedMaterials();
    // The failures were printed as they happened; the exit code tells a build step that the set of
    // seeds is not complete.
    return g_failures == 0 ? 0 : 1;
}
