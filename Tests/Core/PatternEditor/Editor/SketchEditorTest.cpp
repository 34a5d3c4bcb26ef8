#include "PatternEditor/Editor/SketchEditor.h"
#include "Core/RecordBytes.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace Tandrel;
using namespace Tandrel::Test;

namespace {

// A version whose sketch records carry notes.
constexpr uint32_t kSketchEditorTestVersion = 78;
// The picture header (format, width, height, byte count), the camera and the note count.
constexpr size_t kSketchEditorTestTailBytes = 16 + 64 + 4;

// The record of an empty sketch with the picture header and pixels given.
std::string SketchWithPicture(int32_t format, int32_t width, int32_t height, int32_t byteCount, size_t pixelBytes)
{
    const SketchEditor empty;
    RecordFile out(std::tmpfile());
    EXPECT_TRUE(empty.Write(out.get()));
    std::string record = ReadAll(out.get());
    record.resize(record.size() - kSketchEditorTestTailBytes);
    Bytes tail;
    tail.I32(format).I32(width).I32(height).I32(byteCount);
    for (size_t i = 0; i < pixelBytes; ++i)
        tail.U8(0x7F);
    for (int i = 0; i < 16; ++i)
        tail.F32(i % 5 == 0 ? 1.0f : 0.0f);
    tail.I32(0);
    return record + tail.Str();
}

}  // namespace

TEST(SketchEditor, PictureIsReadWhenItsSizeMatchesItsBytes)
{
    SketchEditor sketch;
    RecordFile in = OpenBytes(SketchWithPicture(QImage::Format_ARGB32, 3, 2, 24, 24));
    ASSERT_TRUE(sketch.Read(in.get(), kSketchEditorTestVersion));
    EXPECT_EQ(sketch.GetThumbnail().size(), QSize(3, 2));
    EXPECT_EQ(sketch.GetThumbnail().pixel(2, 1), 0x7F7F7F7Fu);
}

TEST(SketchEditor, PictureHeadersThatDoNotFitTheRecordAreRefused)
{
    struct Case {
        const char* name;
        int32_t width;
        int32_t height;
        int32_t byteCount;
    };
    const Case cases[] = {
        // Checked against the bytes held before any allocation: terabytes asked for.
        {"huge picture, small record", 1 << 20, 1 << 20, 100},
        {"byte count short of the size", 3, 2, 20},
        {"wider than any thumbnail", 20000, 1, 80000},
    };
    for (const Case& c : cases) {
        SketchEditor sketch;
        RecordFile in = OpenBytes(
            SketchWithPicture(QImage::Format_ARGB32, c.width, c.height, c.byteCount, static_cast<size_t>(c.byteCount)));
        EXPECT_FALSE(sketch.Read(in.get(), kSketchEditorTestVersion)) << c.name;
        EXPECT_TRUE(sketch.GetThumbnail().isNull()) << c.name;
    }
}
