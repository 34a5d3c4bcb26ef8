#include "PatternEditor/Model/Pin.h"

#include "Core/RecordBytes.h"

#include <gtest/gtest.h>

using namespace Tandrel;
using namespace Tandrel::Test;

namespace {

std::string PinRecord(bool withId, uint32_t pinId)
{
    Bytes b;
    b.F32(0.5f).F32(1.0f).F32(2.0f).I32(9).U8(1).I32(2).I32(3).F32(0.2f).F32(0.3f).F32(0.5f).I32(100).I32(60);
    if (withId)
        b.U32(pinId);
    return b.Str();
}

}  // namespace

TEST(Pin, RecordIs49BytesAndRoundTrips)
{
    Pin pin(0.25f, 12, 33, 4);
    pin.m_Attached = true;
    pin.m_Barycentric = vec3(0.1f, 0.2f, 0.7f);
    RecordFile file(std::tmpfile());
    ASSERT_TRUE(pin.Write(file.get()));
    const std::string bytes = ReadAll(file.get());
    EXPECT_EQ(bytes.size(), 49u);
    RecordFile in = OpenBytes(bytes);
    uint32_t counter = 3;
    Pin read(in.get(), 223, counter, 8);
    EXPECT_FLOAT_EQ(read.m_LineParameter, 0.25f);
    EXPECT_EQ(read.m_VertexIndex, 12);
    EXPECT_TRUE(read.m_Attached);
    EXPECT_FLOAT_EQ(read.m_Barycentric.z, 0.7f);
    EXPECT_EQ(read.m_PinId, 33);
    EXPECT_EQ(read.m_OwnerPatternId, 8);
    EXPECT_EQ(counter, 34u);
}

TEST(Pin, OldRecordsTakeIdsFromTheCounter)
{
    const std::string three = PinRecord(false, 0) + PinRecord(false, 0) + PinRecord(false, 0);
    EXPECT_EQ(three.size(), 3u * 45u);
    RecordFile file = OpenBytes(three);
    uint32_t counter = 10;
    for (int32_t expected : {10, 11, 12}) {
        Pin pin(file.get(), 208, counter, 1);
        EXPECT_EQ(pin.m_PinId, expected);
        EXPECT_EQ(pin.m_VertexIndex, 9);
        EXPECT_EQ(pin.m_ColliderVertexCount, 60);
    }
    EXPECT_EQ(counter, 13u);
    EXPECT_EQ(std::fgetc(file.get()), EOF);
}

TEST(Pin, StoredIdRaisesTheCounterOnlyWhenNeeded)
{
    uint32_t counter = 50;
    RecordFile low = OpenBytes(PinRecord(true, 20));
    Pin a(low.get(), 209, counter, 1);
    EXPECT_EQ(a.m_PinId, 20);
    EXPECT_EQ(counter, 50u);
    RecordFile high = OpenBytes(PinRecord(true, 50));
    Pin b(high.get(), 209, counter, 1);
    EXPECT_EQ(counter, 51u);
}

TEST(Pin, CutRecordsReadFalse)
{
    const std::string record = PinRecord(true, 5);
    for (size_t length = 0; length < record.size(); ++length) {
        RecordFile file = OpenBytes(record.substr(0, length));
        Pin pin(0.0f, 0, 0, 0);
        uint32_t counter = 0;
        EXPECT_FALSE(pin.Read(file.get(), 209, counter)) << length;
    }
}
