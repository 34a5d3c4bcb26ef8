/*
 * Feeds the garment loader a valid pattern section followed by a seam section, once damaged and
 * once empty. A refused load must leave the output lists, the editor's children and the library as
 * they were and give one message; an accepted one must add exactly one piece. The library is a
 * shared singleton, so its contents are compared with counts taken before the load, not with fixed
 * numbers.
 */
#include "PatternEditor/Editor/PatternEditor.h"

#include "Common/RecordIO.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/PatternList.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Sewing/SeamLinePairList.h"
#include "Core/RecordBytes.h"
#include "Core/ScopedPatternEditor.h"
#include "Support/RecordingMessageSink.h"

#include <gtest/gtest.h>
#include <QString>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace Tandrel;

namespace {

// The pattern section of one square piece at the current layout.
std::string GarmentSectionsPatternBytes()
{
    auto fabric = std::make_unique<Fabric>();
    auto piece = std::make_unique<Pattern>(std::vector<vec2>{vec2(0, 0), vec2(100, 0), vec2(100, 100), vec2(0, 100)});
    piece->SetFabric(fabric.get());
    piece->SetName(QStringLiteral("Front"));
    PatternList source;
    source.push_back(piece.get());
    Tandrel::Test::RecordFile out(std::tmpfile());
    EXPECT_TRUE(source.Write(out.get()));
    // The list holds a plain pointer, so it is emptied while the piece still exists, and the piece
    // goes before the fabric it points to.
    source.clear();
    piece.reset();
    return Tandrel::Test::ReadAll(out.get());
}

}  // namespace

TEST(PatternEditorGarment, RefusedSeamSectionLeavesTheDocumentAsItWas)
{
    struct Case {
        const char* name;
        std::string seams;
        bool loaded;
    };
    // Three seams announced, one damaged byte of them present.
    const Case cases[] = {
        {"a damaged seam section", Tandrel::Test::Bytes().I32(3).U8(7).Str(), false},
        {"no seams", Tandrel::Test::Bytes().I32(0).Str(), true},
    };
    const std::string patternSection = GarmentSectionsPatternBytes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Library& library = Library::Instance();
        Tandrel::Test::ScopedPatternEditor editor;
        Tandrel::Test::RecordingMessageSink sink;
        PatternList patterns;
        SeamLinePairList seams;
        const size_t documentPatterns = library.GetPatterns().size();
        const int documentFabrics = library.GetFabricCount();

        Tandrel::Test::RecordFile file = Tandrel::Test::OpenBytes(patternSection + c.seams);
        // Keeps whatever the loader prints to stderr out of the test output; the captured text is
        // dropped.
        testing::internal::CaptureStderr();
        const bool loaded = editor.Get().LoadGarmentSections(file.get(), 223, QString(), patterns, seams);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(loaded, c.loaded);
        EXPECT_TRUE(seams.empty());
        EXPECT_EQ(library.GetFabricCount(), documentFabrics);
        if (!c.loaded) {
            EXPECT_TRUE(patterns.empty());
            EXPECT_TRUE(editor.Get().GetChildren().empty());
            EXPECT_EQ(library.GetPatterns().size(), documentPatterns);
            // Asserted rather than expected, because the next line indexes the first message.
            ASSERT_EQ(sink.Messages().size(), 1u);
            EXPECT_TRUE(sink.Messages()[0].text.contains(QStringLiteral("seam section")));
            continue;
        }
        ASSERT_EQ(patterns.size(), 1u);
        Pattern* piece = patterns[0];
        EXPECT_EQ(piece->GetName(), QStringLiteral("Front"));
        EXPECT_EQ(piece->GetParent(), &editor.Get());
        EXPECT_EQ(library.GetPatterns().size(), documentPatterns + 1);
        // The accepted piece is known to the editor, the local list and the library. It leaves the
        // first two before the library releases it, so neither keeps a pointer to it.
        editor.Get().RemoveChild(piece);
        patterns.clear();
        library.ReleasePattern(piece);
    }
}
