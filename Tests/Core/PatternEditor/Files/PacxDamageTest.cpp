/*
 * Feeds damaged PACX text to PacxDocument and checks that whatever it still accepts is well
 * formed. Three tests make the damage, by cutting the fixtures short, flipping bits, and dropping
 * or doubling lines. Each damaged copy goes through ReadAndBuildDamaged, which reads it in both
 * modes and builds patterns from the accepted pieces. A recording sink lives through each test to
 * take the messages and is cleared after every copy.
 */
#include "Core/PacxFixtures.h"
#include "PatternEditor/Files/PacxDocument.h"
#include "PatternEditor/Model/Pattern.h"
#include "Support/RecordingMessageSink.h"

#include <gtest/gtest.h>

#include <string_view>

using namespace Tandrel;

namespace {

const std::string_view kPacxDamageFixtures[] = {Tandrel::Test::kPacxGradedSizes, Tandrel::Test::kPacxEmbeddedLayout,
                                                Tandrel::Test::kPacxGoodAndBad};

// Reads the bytes in both modes and builds every accepted instance; what a
// damaged file may do is fail, never break the records it hands on.
void ReadAndBuildDamaged(const QByteArray& bytes)
{
    // A failed ASSERT returns from this helper only, so the caller's loop goes on to the next
    // damaged copy.
    for (const bool mode : {false, true}) {
        PacxDocument document(nullptr, std::vector<uint32_t>{100, 200, 300}, mode);
        const bool read = document.ReadData(bytes);
        // Reading must succeed exactly when at least one piece was accepted.
        ASSERT_EQ(read, !document.m_Pieces.empty());
        for (const PacxPattern& piece : document.m_Pieces) {
            ASSERT_FALSE(piece.m_Instances.empty());
            ASSERT_FALSE(piece.m_Boundary.m_Lines.empty());
            // Notch points come in pairs of start and end, so an odd count would leave half a
            // notch.
            ASSERT_EQ(piece.m_NotchPoints.size() % 2, 0u);
        }
        for (size_t size = 0; size < document.m_SizeNames.size(); ++size)
            document.SelectSize(uint32_t(size));
        document.RotateInstances(true);
        // Patterns are built in the first mode only; the second stops after the size and rotation
        // calls.
        if (mode)
            continue;
        for (const PacxPattern& piece : document.m_Pieces) {
            for (const PacxInstance& instance : piece.m_Instances) {
                // Every instance gets a fresh pattern. The build may refuse it, but a pattern that
                // was built must get through Validate.
                Pattern pattern;
                if (pattern.BuildFromPacx(piece, instance, nullptr, document.m_Version))
                    pattern.Validate(false);
            }
        }
    }
}

QByteArray PacxDamageBytes(std::string_view text)
{
    // Passes the size explicitly, because a string_view need not end in a null.
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

TEST(PacxDamage, EveryTruncation)
{
    Tandrel::Test::RecordingMessageSink sink;
    for (std::string_view fixture : kPacxDamageFixtures) {
        const QByteArray whole = PacxDamageBytes(fixture);
        // Runs from the empty text to one byte short of the whole.
        for (qsizetype size = 0; size < whole.size(); ++size) {
            SCOPED_TRACE(size);
            ReadAndBuildDamaged(whole.left(size));
            sink.Clear();
        }
    }
}

TEST(PacxDamage, BitFlips)
{
    Tandrel::Test::RecordingMessageSink sink;
    for (std::string_view fixture : kPacxDamageFixtures) {
        const QByteArray whole = PacxDamageBytes(fixture);
        for (qsizetype at = 0; at < whole.size(); ++at) {
            SCOPED_TRACE(at);
            QByteArray flipped = whole;
            // One bit changes per copy, and its place moves with the offset: bit 0 at offset 0,
            // bit 7 at offset 7, bit 1 at offset 9.
            flipped[at] = char(flipped[at] ^ char(1 << (at % 8)));
            ReadAndBuildDamaged(flipped);
            sink.Clear();
        }
    }
}

TEST(PacxDamage, DroppedAndDoubledElements)
{
    Tandrel::Test::RecordingMessageSink sink;
    // Each fixture line holds one tag or one empty element.
    for (std::string_view fixture : kPacxDamageFixtures) {
        const QList<QByteArray> lines = PacxDamageBytes(fixture).split('\n');
        for (qsizetype at = 0; at < lines.size(); ++at) {
            SCOPED_TRACE(lines[at].toStdString());
            QList<QByteArray> dropped = lines;
            dropped.removeAt(at);
            ReadAndBuildDamaged(dropped.join('\n'));
            QList<QByteArray> doubled = lines;
            // The twin goes directly before the original, so a doubled start tag opens the same
            // element twice.
            doubled.insert(at, lines[at]);
            ReadAndBuildDamaged(doubled.join('\n'));
            sink.Clear();
        }
    }
}
