/*
 * Writes seam records for many format versions, reads them back through SeamLinePairList and
 * checks the fields, a write and reread, and the refusal of cut or damaged input. The writers
 * nest: a section holds a pair record, which holds two sides, each starting with a span, and later
 * versions add stitch pairs with meshes. Records below version 50 are text, those from 50 on
 * binary. Reading needs a live scene, because the records find their shapes through its pattern
 * editor, and the scene must give up its seams before the piece they point at goes.
 */
#include "Common/RecordIO.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Sewing/SeamLinePairList.h"
#include "Core/RecordBytes.h"
#include "Core/ScopedPatternEditor.h"
#include "Support/RecordingMessageSink.h"

#include <gtest/gtest.h>
#include <QString>
#include <memory>
#include <string>
#include <vector>

using namespace Tandrel;

namespace {

using Tandrel::Test::Bytes;
using Tandrel::Test::DamageRuns;
using Tandrel::Test::OpenBytes;
using Tandrel::Test::ReadAll;
using Tandrel::Test::RecordFile;

// A square piece of ten mesh vertices hung under a pattern editor, the
// container the seam records name their shapes in.
class SeamRecordScene {
public:
    SeamRecordScene()
        : pattern(std::vector<vec2>{vec2(0, 0), vec2(100, 0), vec2(100, 100), vec2(0, 100)})
    {
        // The record sides name mesh points 0, 1 and 2, which have to exist in the piece. With 10
        // vertices they do; a later test lowers the count to 2 to put index 2 out of range.
        pattern.m_VertexCount = 10;
        editor.Get().AddChild(&pattern);
    }
    // Seams go before the piece, because their sides point at it and its lines.
    ~SeamRecordScene()
    {
        Library& library = Library::Instance();
        for (SeamLinePair* seam : seams) {
            // Reading also enters a seam in the library's list, so it is taken out first or the
            // list would keep a dangling pointer. Erasing a seam that isn't there does nothing.
            std::erase(library.GetSeamLinePairs(), seam);
            // Drops the single reference a freshly read seam carries, as the layout test checks.
            seam->MinusRefer();
            delete seam;
        }
        seams.clear();
        // The piece is a plain member and dies before the editor, so the editor must let go of it
        // here.
        editor.Get().RemoveChild(&pattern);
    }
    SeamRecordScene(const SeamRecordScene&) = delete;
    SeamRecordScene& operator=(const SeamRecordScene&) = delete;

    // Succeeds only if the section parses and no byte is left over, so a reader that skips a
    // trailing field fails too. The hinge offset is added to a stored hinge: 0 with an offset of 5
    // reads as 5.
    bool Read(const std::string& bytes, uint32_t version, int32_t hingeOffset = 0)
    {
        RecordFile file = OpenBytes(bytes);
        const bool ok = seams.Read(file.get(), version, &editor.Get(), 0, hingeOffset, QString());
        return ok && std::fgetc(file.get()) == EOF;
    }

    // Declared first so that it is destroyed last, after the list and the piece that refer to it.
    Tandrel::Test::ScopedPatternEditor editor;
    Pattern pattern;
    SeamLinePairList seams;
};

// A span on the first piece from line `first` to line `first + 1`.
void SeamRecordSpan(Bytes& b, uint32_t version, int32_t first)
{
    // Binary spans always hold the three floats; text spans hold them only from version 13.
    if (version >= 50) {
        b.I32(1).I32(0).F32(0.5f).F32(0.25f).F32(0.75f).I32(first).I32(first + 1).F32(0.0f).F32(1.0f).U8(1);
        return;
    }
    std::string text = "1 0 ";
    if (version >= 13)
        text += "0.5 0.25 0.75 ";
    text += std::to_string(first) + " " + std::to_string(first + 1) + " 0 1 1 ";
    b.Text(text);
}

// A span followed by its mesh point indices. Text versions below 32 write none, so the side must
// come back with an empty index list.
void SeamRecordSide(Bytes& b, uint32_t version, int32_t first)
{
    SeamRecordSpan(b, version, first);
    if (version >= 50) {
        b.I32(3).I32(0).I32(1).I32(2);
    } else if (version >= 32) {
        b.Text("\nMeshPointCount: 3\n0 1 2 \n");
    }
}

// The layout doesn't vary with the version: five words, fourteen zero floats and six more floats
// follow each span of a stitch pair.
void SeamRecordMesh(Bytes& b)
{
    b.U32(3).U32(1).U32(0).U32(1).U32(2);
    for (int i = 0; i < 7; ++i)
        b.F32(0).F32(0);
    b.F32(0).F32(0).F32(1).F32(0).F32(0).F32(1);
}

// A stitch pair record of the version, with strips on both sides.
void SeamRecordStitchPair(Bytes& b, uint32_t version)
{
    // Fields carry no labels, so each version check must stand exactly where the reader expects
    // the field; one misplaced value shifts all that follow.
    if (version >= 212)
        b.I32(3).Text("Zig");
    for (int i = 0; i < 8 * 4; ++i)
        b.F32(0.5f);
    b.F32(9).F32(0).I32(770).I32(771).F32(1).F32(1).F32(1).F32(1).I32(0);
    b.F32(0.2f).F32(0.3f).F32(0.4f).F32(1).F32(1).F32(0).I32(0);
    if (version >= 203)
        b.F32(0).I32(0).I32(0).I32(0).F32(0);
    b.I32(5).Text("Basic").F32(4).F32(0.5f).F32(2);
    if (version >= 215)
        b.F32(0.3f);
    b.U8(0);
    if (version >= 212) {
        b.F32(1);
        if (version >= 216)
            b.I32(1);
        if (version >= 218)
            b.U8(0);
        for (int i = 0; i < 18; ++i)
            b.I32(0);
    }
    if (version >= 82) {
        SeamRecordSpan(b, version, 0);
        SeamRecordMesh(b);
        SeamRecordSpan(b, version, 2);
        SeamRecordMesh(b);
    }
    // The layout test expects 0.75 as the range end. As these are the last values of the record, a
    // size mismatch earlier on would show up here.
    b.F32(0.25f).F32(0.75f);
}

// Not every field reaches every version. The pairing flag is written only in text, while strength,
// angle and the active flag are written only in binary; text from version 33 holds a fixed 0.4 and
// -0.5, equal to the defaults here. A hinge of 0 makes the seam sewn.
struct SeamRecordFields {
    int32_t pairing = 1;
    int32_t hinge = 0;
    float strength = 0.4f;
    float angle = -0.5f;
    bool active = false;
};

// One seam record of the version, written from the layout tables.
std::string SeamRecordBytes(uint32_t version, const SeamRecordFields& f)
{
    Bytes b;
    if (version < 50) {
        b.Text(std::to_string(f.pairing) + " ");
        SeamRecordSide(b, version, 0);
        SeamRecordSide(b, version, 2);
        b.Text("\n0 1 ");
        if (version >= 31)
            b.Text("0 ");
        // Without these values, below version 33, the seam must come back unsewn with a hinge of
        // -1.
        if (version >= 33)
            b.Text(std::to_string(f.hinge) + " 0.4 -0.5 ");
        b.Text(version >= 24 ? "1 2 3 4 0.5 0.5 " : "1 2 3 4 0.5 ");
        b.Text("\n");
        if (version >= 32 && version <= 41)
            b.Text("DistanceCount: 2\n1.5 2.5 \n");
        return b.Str();
    }
    SeamRecordSide(b, version, 0);
    SeamRecordSide(b, version, 2);
    // Older records hold no id, and the test then only requires that the seam's id isn't 4242.
    if (version >= 64)
        b.I32(4242);
    if (version <= 222)
        b.I32(1);
    b.I32(f.hinge).F32(f.strength).F32(f.angle);
    if (version <= 222) {
        // Versions 50 and 51 keep these six values as text inside an otherwise binary record; from
        // 52 on they are raw numbers.
        if (version >= 52)
            b.I32(1).I32(2).I32(3).I32(4).F32(0.5f).F32(0.5f);
        else
            b.Text("1 2 3 4 0.5 0.5 ");
    }
    if (version >= 69)
        b.I32(2).I32(11).I32(12);
    if (version >= 75)
        b.U8(f.active ? 1 : 0);
    if (version >= 218)
        b.U8(1);
    // In these version ranges one more stitch pair stands before the counted list. It must be
    // consumed, yet the seam still ends up with one pair, not two.
    if ((version >= 84 && version <= 91) || (version >= 201 && version <= 203))
        SeamRecordStitchPair(b, version);
    if (version >= 84) {
        b.I32(1);
        SeamRecordStitchPair(b, version);
    }
    return b.Str();
}

// Puts the count of one in front of the record: a labelled line and an index heading in text, a
// plain integer in binary.
std::string SeamRecordSection(uint32_t version, const SeamRecordFields& fields)
{
    if (version < 50)
        return "SeamLinePairCount 1\nSeamLinePair[0]\n" + SeamRecordBytes(version, fields);
    return Bytes().I32(1).Raw(SeamRecordBytes(version, fields)).Str();
}

}  // namespace

TEST(SeamRecords, EveryLayoutReadsItsFields)
{
    const SeamRecordFields fields;
    // Many of the versions stand in pairs around a layout change, such as 63 and 64 for the id or
    // 74 and 75 for the active flag, so a boundary that is off by one fails.
    for (uint32_t version : {24u, 31u, 33u, 37u, 41u, 51u, 52u, 63u, 64u, 68u, 69u, 74u, 75u, 83u, 84u, 90u, 91u,
                             92u, 200u, 201u, 203u, 204u, 217u, 218u, 222u, 223u}) {
        SCOPED_TRACE(version);
        SeamRecordScene scene;
        ASSERT_TRUE(scene.Read(SeamRecordSection(version, fields), version, 5));
        ASSERT_EQ(scene.seams.size(), 1u);
        const SeamLinePair& seam = *scene.seams[0];
        EXPECT_EQ(seam.m_SideA.m_pShape, &scene.pattern);
        EXPECT_EQ(seam.m_SideB.m_pStartLine, scene.pattern.GetLines()[2]);
        EXPECT_EQ(seam.m_SideA.m_MeshPointIndices, (version >= 32 ? std::vector<int32_t>{0, 1, 2}
                                                                   : std::vector<int32_t>{}));
        if (version >= 64)
            EXPECT_EQ(seam.m_GID, 4242);
        else
            EXPECT_NE(seam.m_GID, 4242);
        const bool hasHinge = version >= 33;
        EXPECT_EQ(seam.IsSewn(), hasHinge);
        EXPECT_EQ(seam.m_FirstHinge, hasHinge ? 5 : -1);
        // Versions 33 and 37 store 0.4 as well, but the stored strength counts only from 38 on;
        // before that it reads as 1. The angle is taken from 33 on.
        EXPECT_FLOAT_EQ(seam.GetFoldStrength(), version < 38 ? 1.0f : 0.4f);
        EXPECT_FLOAT_EQ(seam.GetFoldAngle(), hasHinge ? -0.5f : 0.0f);
        // The flag is written as false from version 75 on. Records without it give an active seam,
        // which is why versions 69 to 74 lose the two solver indices they store.
        EXPECT_EQ(seam.IsActive(), version < 75);
        // A sewn, active seam between pieces forgets its stored indices.
        EXPECT_EQ(seam.m_StoredSolverIndices.size(), version >= 75 ? 2u : 0u);
        EXPECT_EQ(seam.m_DetailedStripShown, version >= 218);
        EXPECT_EQ(seam.m_StitchPairs.size(), version >= 84 ? 1u : 0u);
        if (version >= 84)
            EXPECT_FLOAT_EQ(seam.m_StitchPairs[0]->GetRangeEnd(), 0.75f);
        EXPECT_EQ(scene.seams.IsReadFromBinary(), version >= 50);
        EXPECT_EQ(seam.GetReferCount(), 1);
        // Three mesh points on each side give six strip indices.
        EXPECT_EQ(seam.m_StripIndices.size(), version >= 32 ? 6u : 0u);
    }
}

TEST(SeamRecords, TextPairingFlagZeroReversesSideB)
{
    SeamRecordFields fields;
    fields.pairing = 0;
    SeamRecordScene scene;
    ASSERT_TRUE(scene.Read(SeamRecordSection(41, fields), 41));
    const SeamLine& b = scene.seams[0]->m_SideB;
    EXPECT_EQ(b.m_pStartLine, scene.pattern.GetLines()[3]);
    EXPECT_EQ(b.m_pEndLine, scene.pattern.GetLines()[2]);
    EXPECT_EQ(b.m_StartT, 1.0f);
    EXPECT_FALSE(b.m_Direction);
}

TEST(SeamRecords, WrittenSeamsKeepGidHingeFlagAndStitchPairs)
{
    SeamRecordScene scene;
    ASSERT_TRUE(scene.Read(SeamRecordSection(223, SeamRecordFields()), 223));
    SeamLinePair& sewn = *scene.seams[0];
    // The reread below gives 7 with an offset of 7, so the file must hold 0 for this seam and not
    // 40.
    sewn.m_FirstHinge = 40;
    auto unsewn = std::make_unique<SeamLinePair>(sewn.m_SideA, sewn.m_SideB);
    RecordFile out(std::tmpfile());
    // The list only borrows its seams: the scene deletes the first and the unique_ptr the second.
    SeamLinePairList written;
    written.push_back(&sewn);
    written.push_back(unsewn.get());
    ASSERT_TRUE(written.Write(out.get()));
    const std::string bytes = ReadAll(out.get());

    SeamRecordScene back;
    ASSERT_TRUE(back.Read(bytes, 223, 7));
    ASSERT_EQ(back.seams.size(), 2u);
    EXPECT_EQ(back.seams[0]->m_GID, sewn.m_GID);
    EXPECT_EQ(back.seams[0]->m_FirstHinge, 7);
    EXPECT_TRUE(back.seams[0]->IsSewn());
    // The offset applies to sewn seams only, so -1 stays -1 and doesn't become 6.
    EXPECT_EQ(back.seams[1]->m_FirstHinge, -1);
    EXPECT_FALSE(back.seams[1]->IsSewn());
    EXPECT_EQ(back.seams[0]->m_StitchPairs.size(), 1u);
    EXPECT_EQ(back.seams[0]->m_SideA.m_MeshPointIndices, (std::vector<int32_t>{0, 1, 2}));
    // Written again: the same bytes.
    RecordFile again(std::tmpfile());
    SeamLinePairList rewritten;
    // A hinge of 0 in place of the earlier 40 must still give the same bytes.
    back.seams[0]->m_FirstHinge = 0;
    rewritten.push_back(back.seams[0]);
    rewritten.push_back(back.seams[1]);
    ASSERT_TRUE(rewritten.Write(again.get()));
    EXPECT_EQ(ReadAll(again.get()), bytes);
}

TEST(SeamRecords, DamagedSectionsAreRefusedAndAddNothing)
{
    // Scenes take their own seams out of the library, so an equal count at the end shows that
    // refused reads left none behind.
    const size_t before = Library::Instance().GetSeamLinePairs().size();
    for (uint32_t version : {33u, 51u, 90u, 203u, 223u}) {
        SCOPED_TRACE(version);
        const std::string fixture = SeamRecordSection(version, SeamRecordFields());
        Tandrel::Test::RecordingMessageSink sink;
        // Damaged input may still form a readable record, so only a refused read has to leave the
        // list empty.
        DamageRuns(fixture, [version](FILE* file) {
            SeamRecordScene scene;
            if (!scene.seams.Read(file, version, &scene.editor.Get(), 0, 0, QString()))
                EXPECT_TRUE(scene.seams.empty());
        });
        // Text ends in white space that a cut may take without damage.
        const size_t last = version >= 52 ? fixture.size() - 1 : fixture.size() / 2;
        // Cuts to nothing, to half and to one byte short. Versions 33 and 51 end in text, so for
        // them the last length is the half again.
        for (size_t length : {size_t(0), fixture.size() / 2, last}) {
            SeamRecordScene scene;
            RecordFile file = OpenBytes(fixture.substr(0, length));
            EXPECT_FALSE(scene.seams.Read(file.get(), version, &scene.editor.Get(), 0, 0, QString()));
            EXPECT_TRUE(scene.seams.empty());
        }
    }
    EXPECT_EQ(Library::Instance().GetSeamLinePairs().size(), before);
}

TEST(SeamRecords, MeshPointIndicesBeyondThePieceAreRefused)
{
    SeamRecordScene scene;
    // The record names mesh points 0, 1 and 2, and index 2 is now one past the end.
    scene.pattern.m_VertexCount = 2;
    Tandrel::Test::RecordingMessageSink sink;
    EXPECT_FALSE(scene.Read(SeamRecordSection(223, SeamRecordFields()), 223));
    EXPECT_TRUE(scene.seams.empty());
}
