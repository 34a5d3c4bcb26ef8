#include "PatternEditor/PatternEditor.h"

#include "Avatar/Arrangement.h"
#include "Common/AmxRecords.h"
#include "Ingredient/Library.h"
#include "PatternEditor/Pattern.h"
#include "PatternEditor/UnReDelete.h"
#include "ScopedPatternEditor.h"
#include "Shape2DTestSupport.h"
#include "Support/FabricTestScope.h"
#include "Support/RecordingMessageSink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace Tandrel;

namespace {

// Two squares with GIDs 11 and 12 in an editor under the document's root;
// the garment is released when the scope ends.
class RefreshTestScope {
public:
    RefreshTestScope()
    {
        Library::Instance().CreateDefaultFabric();
        Library::Instance().UnselectAll();
        PatternEditor& pe = editor.Get();
        for (uint32_t gid : {11u, 12u}) {
            auto* pattern = new Pattern(Tandrel::Test::Square(200.0f * static_cast<float>(gid - 11), 0, 100));
            pattern->SetFabric(Library::Instance().GetFabric(0));
            pattern->SetGID(gid);
            pe.GetPatterns().AddPattern(pattern, &pe);
            pe.m_RetiredPatterns.push_back(pattern);
        }
    }
    ~RefreshTestScope()
    {
        PatternEditor& pe = editor.Get();
        for (Pattern* pattern : pe.GetPatterns()) {
            if (std::find(pe.m_RetiredPatterns.begin(), pe.m_RetiredPatterns.end(), pattern) ==
                pe.m_RetiredPatterns.end())
                pe.m_RetiredPatterns.push_back(pattern);
        }
        pe.ClearAll();
        // The fresh default fabric of the clearing goes with the test's fabrics.
        Library::Instance().ReleaseDefaultFabric();
    }
    RefreshTestScope(const RefreshTestScope&) = delete;
    RefreshTestScope& operator=(const RefreshTestScope&) = delete;

    Tandrel::Test::FabricTestScope fabrics;
    Tandrel::Test::ScopedPatternEditor editor;
};

AmxArrangement RefreshTestRecord(int32_t gid, bool visible, int32_t offset, float orientation)
{
    AmxArrangement record;
    record.m_GID = gid;
    record.m_Visible = visible;
    record.m_Offset = offset;
    record.m_Orientation = orientation;
    return record;
}

}  // namespace

TEST(PatternEditorRefresh, ArrangementsTakeOffsetAndOrientationAndHiddenPiecesGo)
{
    Tandrel::Test::RecordingMessageSink sink;
    RefreshTestScope scope;
    PatternEditor& pe = scope.editor.Get();
    Pattern* shown = pe.GetPatterns()[0];
    const std::vector<AmxArrangement> records = {RefreshTestRecord(11, true, 60, 90.0f),
                                                 RefreshTestRecord(12, false, 50, 180.0f)};
    EXPECT_TRUE(pe.RefreshArrangementsFromAmx(records));
    EXPECT_FLOAT_EQ(shown->GetArrangementOffset(), 20.0f);
    EXPECT_FLOAT_EQ(shown->GetArrangementOrientation(), 90.0f);
    ASSERT_EQ(pe.GetPatterns().size(), 1u);
    EXPECT_EQ(pe.GetPatterns()[0], shown);
    ASSERT_EQ(pe.GetUndoStack().size(), 1u);
    EXPECT_NE(dynamic_cast<UnReDelete*>(pe.GetUndoStack()[0]), nullptr);

    // The same records again change nothing.
    EXPECT_FALSE(pe.RefreshArrangementsFromAmx({records[0]}));
}

TEST(PatternEditorRefresh, ThePathsEndingDecidesTheReader)
{
    RefreshTestScope scope;
    PatternEditor& pe = scope.editor.Get();
    const std::pair<const char*, const char*> cases[] = {{"/cad/shirt.PACX", "Failed to load PacX File"},
                                                         {"/cad/shirt.pAcX", "Failed to load PacX File"},
                                                         {"/cad/shirt.amx", "Failed to Load AMX File."},
                                                         {"/cad/pacx.amx", "Failed to Load AMX File."}};
    for (const auto& [path, message] : cases) {
        Tandrel::Test::RecordingMessageSink sink;
        EXPECT_FALSE(pe.RefreshFromFile(QString::fromLatin1(path), QStringLiteral("Loom")));
        ASSERT_EQ(sink.Messages().size(), 1u) << path;
        EXPECT_EQ(sink.Messages()[0].text, QString::fromLatin1(message)) << path;
    }
    EXPECT_EQ(pe.GetPatterns().size(), 2u);
}
