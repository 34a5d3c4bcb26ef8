/*
 * Builds piece sections as bytes in memory, either through PatternList's own Write or by hand in
 * the old version-150 layout, and loads them back to check the pieces, the fabrics, the messages
 * and the progress. Loading also changes the process-wide Library, so PatternSectionScope carries
 * the loaded objects and takes them out again when a test ends. The failure tests compare the
 * Library's counts before and after, because a refused load has to undo what it had already
 * registered. The last two tests enter by other doors: Pacx records, and a garment whose seam
 * section follows the pieces.
 */
#include "Common/RecordIO.h"
#include "Common/TRProgressManager.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/PatternList.h"
#include "PatternEditor/Fabric/FabricLibrary.h"
#include "PatternEditor/Model/CurvedPattern.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "Common/PacxRecords.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Sewing/SeamLinePairList.h"
#include "Core/RecordBytes.h"
#include "Core/ScopedPatternEditor.h"
#include "Core/Shape2DTestSupport.h"
#include "Support/RecordingMessageSink.h"
#include "Support/RecordingProgressDisplay.h"

#include <gtest/gtest.h>
#include <QString>
#include <algorithm>
#include <memory>
#include <set>
#include <utility>
#include <string>
#include <vector>

using namespace Tandrel;

namespace {

using Tandrel::Test::Bytes;
using Tandrel::Test::DamageRuns;
using Tandrel::Test::OpenBytes;
using Tandrel::Test::ReadAll;
using Tandrel::Test::RecordFile;

// The pieces and fabrics a load put into the document, taken out again.
class PatternSectionScope {
public:
    PatternSectionScope() = default;
    // Detaches a piece from the editor and the Library before deleting it, so neither keeps a
    // dangling pointer. The fabrics go last because the pieces point to them.
    ~PatternSectionScope()
    {
        Library& library = Library::Instance();
        // The loop walks a copy of the pointers, so it stays valid even if detaching a piece were
        // to change the list.
        for (Pattern* pattern : std::vector<Pattern*>(list.begin(), list.end())) {
            editor.Get().RemoveChild(pattern);
            std::erase(library.GetPatterns(), pattern);
            // Gives back the one reference a loaded piece carries; the round-trip test checks that
            // this count is 1.
            pattern->MinusRefer();
            delete pattern;
        }
        // The list is emptied here, before its own destructor runs with pointers to deleted
        // pieces.
        list.clear();
        for (Fabric* fabric : fabrics) {
            std::erase(library.GetFabricLibrary(), fabric);
            std::erase(library.GetFabricList(), fabric);
            delete fabric;
        }
    }
    // Two scopes holding the same pointers would delete the same pieces twice.
    PatternSectionScope(const PatternSectionScope&) = delete;
    PatternSectionScope& operator=(const PatternSectionScope&) = delete;

    bool Load(const std::string& bytes, uint32_t version)
    {
        RecordFile file = OpenBytes(bytes);
        return list.Load(file.get(), version, &editor.Get(), QString(), 0, fabrics,
                         Library::Instance().GetFabricCount());
    }

    // Declared first and so destroyed last: the editor outlives the list whose pieces were its
    // children.
    Tandrel::Test::ScopedPatternEditor editor;
    PatternList list;
    // Filled by the load with the fabrics it created, which the destructor then deletes.
    std::vector<Fabric*> fabrics;
};

// A version-150 record of a piece with no outline: old dynamics, the
// material of the given shininess, a mesh of one triangle.
std::string PatternSectionOldRecord(float shininess)
{
    // The stream carries no field names, so the order and width of these writes are the format:
    // one value too many or too few shifts everything after it.
    Bytes b;
    b.I32(0).U32(0);
    for (int i = 0; i < 6; ++i)
        b.F32(1);
    b.F32(0.1f).F32(0).F32(0).F32(0.5f).I32(0).U8(1).F32(1).F32(0.3f).F32(0.4f).U8(0).F32(0);
    b.I32(4).Text("Body").U8(0).F32(20).F32(1).I32(5);
    for (int i = 0; i < 32; ++i)
        b.F32(0.5f);
    // The shininess is the one value that differs between records, so two records with the same
    // shininess are identical byte for byte.
    b.F32(shininess).F32(0).I32(770).I32(771).F32(1).F32(1).F32(1).F32(1).I32(0);
    b.F32(0.2f).F32(0.3f).F32(0.4f).F32(1).F32(1).F32(0).I32(0);
    b.U8(0).U8(0).F32(1).F32(0).U32(0);
    // A 3x3 identity matrix as nine floats.
    for (float m : {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f})
        b.F32(m);
    b.U32(0).U32(0).U32(0).I32(0).F32(1).F32(0).F32(0).F32(0).F32(1).I32(0).U8(0).U8(0);
    b.I32(0).I32(0).I32(0).I32(0).F32(0).F32(0);
    // Three vertices: the count, then for each its index and seven floats, of which the third is
    // 0, 1 and 2 in turn.
    b.I32(3);
    for (int i = 0; i < 3; ++i)
        b.I32(i).F32(0).F32(0).F32(static_cast<float>(i)).F32(0).F32(0).F32(0).F32(0);
    b.I32(0).U32(1).U32(0).U32(1).U32(2);
    b.I32(0).I32(0).I32(0).F32(0).F32(0).F32(0).F32(0).U8(0).U8(0).I32(0);
    // A 4x4 identity matrix: i % 5 is 0 at 0, 5, 10 and 15, the diagonal.
    for (int i = 0; i < 16; ++i)
        b.F32(i % 5 == 0 ? 1.0f : 0.0f);
    b.I32(0).I32(0).I32(0);
    return b.Str();
}

std::string PatternSectionOld(const std::vector<float>& shininess)
{
    // Two zero integers and the piece count come first, then the records back to back with nothing
    // between them.
    Bytes b;
    b.I32(0).I32(0).I32(static_cast<int32_t>(shininess.size()));
    for (float s : shininess)
        b.Raw(PatternSectionOldRecord(s));
    return b.Str();
}

}  // namespace

TEST(PatternSection, CurrentSectionRoundTripsPlainAndCurvedPieces)
{
    auto fabric = std::make_unique<Fabric>();
    PatternList source;
    source.SetSizeNames({QStringLiteral("S"), QStringLiteral("M")});
    source.SetCurrentSizeIndex(1);
    auto plain = std::make_unique<Pattern>(std::vector<vec2>{vec2(0, 0), vec2(100, 0), vec2(100, 100), vec2(0, 100)});
    plain->SetFabric(fabric.get());
    plain->SetName(QStringLiteral("Plain"));
    auto curved = std::make_unique<CurvedPattern>(std::vector<vec3>{vec3(0, 0, 0), vec3(3, 0, 0), vec3(0, 4, 0)},
                                                  std::vector<uint32_t>{0, 1, 2});
    curved->SetFabric(fabric.get());
    source.push_back(plain.get());
    source.push_back(curved.get());
    // Write needs a real FILE, so the section goes through a temporary file and is read back as a
    // string.
    RecordFile out(std::tmpfile());
    ASSERT_TRUE(source.Write(out.get()));
    const std::string written = ReadAll(out.get());
    // The pieces belong to the unique_ptrs, which are destroyed before the list declared above
    // them, so the list has to let go of them first.
    source.clear();

    PatternSectionScope scope;
    ASSERT_TRUE(scope.Load(written, 223));
    ASSERT_EQ(scope.list.size(), 2u);
    EXPECT_EQ(scope.list[0]->GetName(), QStringLiteral("Plain"));
    EXPECT_EQ(dynamic_cast<CurvedPattern*>(scope.list[0]), nullptr);
    EXPECT_NE(dynamic_cast<CurvedPattern*>(scope.list[1]), nullptr);
    EXPECT_EQ(scope.list.GetSizeNames(), std::vector<QString>({QStringLiteral("S"), QStringLiteral("M")}));
    EXPECT_EQ(scope.list.GetCurrentSizeIndex(), 1);
    EXPECT_EQ(scope.list[0]->GetParent(), &scope.editor.Get());
    EXPECT_EQ(scope.list[0]->GetReferCount(), 1);
    // No fabric is created by this load, unlike the version-150 loads below.
    EXPECT_TRUE(scope.fabrics.empty());
}

TEST(PatternSection, EmptySectionStillReportsProgress)
{
    Tandrel::Test::RecordingProgressDisplayFactory displays;
    Library& library = Library::Instance();
    // The manager lives in the Library and may remain from an earlier test in the same process, so
    // it is made only when missing.
    if (library.GetProgressManager() == nullptr)
        library.CreateProgressManager(nullptr);
    TRProgressManager& progress = *library.GetProgressManager();
    PatternSectionScope scope;
    progress.Begin(false);
    const bool ok = scope.Load(Bytes().I32(0).I32(0).I32(0).Str(), 223);
    progress.End();
    ASSERT_TRUE(ok);
    // With no piece to step through, the start at 1 and the end at 100 are still reported.
    EXPECT_EQ(displays.Log().filter(QStringLiteral("progress")),
              QStringList({"progress Loading Patterns.. 1", "progress Loading Patterns.. 100"}));
}

TEST(PatternSection, OldStreamsAskWhetherEqualFabricsAreShared)
{
    // Two equal materials and one different one, so sharing and not sharing give different fabric
    // counts.
    const std::string section = PatternSectionOld({9.0f, 9.0f, 4.0f});
    for (int answer : {0, 1}) {
        SCOPED_TRACE(answer);
        Tandrel::Test::RecordingMessageSink sink;
        sink.SetAnswer(answer);
        PatternSectionScope scope;
        ASSERT_TRUE(scope.Load(section, 150));
        // The question comes once for the section, not once per piece.
        ASSERT_EQ(sink.Messages().size(), 1u);
        EXPECT_EQ(sink.Messages()[0].text, QStringLiteral("Do you want to remove redundant Fabrics?"));
        EXPECT_EQ(sink.Messages()[0].kind, 3);
        ASSERT_EQ(scope.list.size(), 3u);
        const std::set<Fabric*> used = {scope.list[0]->GetFabric(), scope.list[1]->GetFabric(),
                                        scope.list[2]->GetFabric()};
        // Answer 0 shares: the two pieces of shininess 9 use one fabric and the piece of 4
        // another, which makes 2. Answer 1 leaves each of the three pieces its own.
        EXPECT_EQ(used.size(), answer == 0 ? 2u : 3u);
        EXPECT_EQ(scope.fabrics.size(), used.size());
        EXPECT_EQ(scope.list[0]->GetGID(), 5u);
    }
}

TEST(PatternSection, NewerStreamsAskNothing)
{
    Tandrel::Test::RecordingMessageSink sink;
    PatternSectionScope scope;
    ASSERT_TRUE(scope.Load(Bytes().I32(0).I32(0).I32(0).Str(), 210));
    EXPECT_TRUE(sink.Messages().empty());
}

TEST(PatternSection, DamagedSectionChangesNothing)
{
    const std::string section = PatternSectionOld({9.0f, 4.0f});
    Library& library = Library::Instance();
    // The Library may already hold entries from elsewhere, so the test compares against these
    // counts and not against zero.
    const size_t patternsBefore = library.GetPatterns().size();
    const int fabricsBefore = library.GetFabricCount();
    const auto load = [](FILE* file) {
        Tandrel::Test::RecordingMessageSink sink;
        sink.SetAnswer(0);
        PatternSectionScope scope;
        // Damaged bytes may still read as a valid section, so success is accepted here; only a
        // refused load has to leave both lists empty.
        if (!scope.list.Load(file, 150, &scope.editor.Get(), QString(), 0, scope.fabrics, 0)) {
            EXPECT_TRUE(scope.list.empty());
            EXPECT_TRUE(scope.fabrics.empty());
        }
    };
    // The cuts leave just the first integer, end halfway, and end inside the last integer of the
    // last record, when nearly everything has been read.
    for (size_t length : {size_t(4), section.size() / 2, section.size() - 3}) {
        RecordFile file = OpenBytes(section.substr(0, length));
        Tandrel::Test::RecordingMessageSink sink;
        PatternSectionScope scope;
        EXPECT_FALSE(scope.list.Load(file.get(), 150, &scope.editor.Get(), QString(), 0, scope.fabrics, 0));
        EXPECT_TRUE(scope.list.empty());
        // Stops the test before back() is called on an empty vector, which would be undefined.
        ASSERT_FALSE(sink.Messages().empty());
        EXPECT_TRUE(sink.Messages().back().text.startsWith(QStringLiteral("Failed to load")));
    }
    DamageRuns(section.substr(0, 300), load);
    // After a refused load the scopes hold nothing to remove, so a piece or fabric left behind in
    // the Library would show up in these counts.
    EXPECT_EQ(library.GetPatterns().size(), patternsBefore);
    EXPECT_EQ(library.GetFabricCount(), fabricsBefore);
}

TEST(PatternSection, InvalidPacxInstancesAreReportedAndSkipped)
{
    PacxPattern good;
    good.m_Boundary.m_Lines = {Tandrel::Test::LineRecord(11, 0, {vec2(0, 0)}), Tandrel::Test::LineRecord(12, 0, {vec2(100, 0)}),
                               Tandrel::Test::LineRecord(13, 0, {vec2(100, 100)}), Tandrel::Test::LineRecord(14, 0, {vec2(0, 100)})};
    PacxInstance instance;
    instance.m_GID = 7;
    instance.m_PatternName = QStringLiteral("Front");
    good.m_Instances = {instance};
    // An outline that crosses itself.
    PacxPattern bad = good;
    // The corners now run (0,0), (100,100), (100,0), (0,100), so the first and third sides cross
    // at (50,50).
    std::swap(bad.m_Boundary.m_Lines[1], bad.m_Boundary.m_Lines[2]);
    // The earlier records hold their own copies of the instance, so reusing it leaves GID 7 in the
    // good pattern.
    instance.m_GID = 9;
    instance.m_PatternName = QStringLiteral("Broken");
    bad.m_Instances = {instance};

    Tandrel::Test::RecordingMessageSink sink;
    PatternSectionScope scope;
    // The bad pattern comes first, which shows that a rejected outline does not stop the ones
    // after it; the result counts the pieces that were made.
    EXPECT_EQ(scope.list.LoadFromPacx({bad, good}, &scope.editor.Get(), 1.0f), 1u);
    ASSERT_EQ(scope.list.size(), 1u);
    ASSERT_FALSE(sink.Messages().empty());
    EXPECT_EQ(sink.Messages().back().text,
              QStringLiteral("Failed to load - Invalid Shape. Pattern/InternalShape GID = 9 Pattern Name : Broken"));
}

TEST(PatternSection, RefusedSeamSectionAfterAnOldSectionTakesItsFabricsOutAgain)
{
    // Two pieces of different materials bring two new fabrics; three seams
    // are announced and one byte of them follows.
    const std::string garment = PatternSectionOld({9.0f, 4.0f}) + Bytes().I32(3).U8(7).Str();
    Library& library = Library::Instance();
    const size_t patternsBefore = library.GetPatterns().size();
    const int fabricsBefore = library.GetFabricCount();
    const size_t fabricListBefore = library.GetFabricList().size();
    Tandrel::Test::RecordingMessageSink sink;
    sink.SetAnswer(1);
    // A plain editor and lists are used without the cleaning scope, because the refused load
    // itself must leave nothing to clean up.
    Tandrel::Test::ScopedPatternEditor editor;
    PatternList patterns;
    SeamLinePairList seams;
    RecordFile file = OpenBytes(garment);
    // The pieces read completely before the seams fail, so the refusal has to take back a part
    // that had already succeeded.
    EXPECT_FALSE(editor.Get().LoadGarmentSections(file.get(), 150, QString(), patterns, seams));
    EXPECT_TRUE(patterns.empty());
    EXPECT_TRUE(seams.empty());
    EXPECT_TRUE(editor.Get().GetChildren().empty());
    EXPECT_EQ(library.GetPatterns().size(), patternsBefore);
    EXPECT_EQ(library.GetFabricCount(), fabricsBefore);
    // Fabrics are registered in two Library containers, so both sizes are checked.
    EXPECT_EQ(library.GetFabricList().size(), fabricListBefore);
}
