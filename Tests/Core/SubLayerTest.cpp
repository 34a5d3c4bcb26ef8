/*
 * Checks that a sub-layer record stores its two patterns as positions in the pattern list, and
 * that reading adds a base index to them. Records that cannot be resolved must give an invalid
 * layer.
 */
#include "PatternEditor/SubLayer.h"

#include "Ingredient/PatternList.h"
#include "PatternEditor/Pattern.h"
#include "RecordBytes.h"

#include <gtest/gtest.h>

using namespace Tandrel;
using namespace Tandrel::Test;

TEST(SubLayer, RecordRoundTripsRelativeToTheBase)
{
    Pattern a;
    Pattern b;
    Pattern c;
    PatternList patterns;
    patterns.push_back(&a);
    patterns.push_back(&b);
    patterns.push_back(&c);
    SubLayer layer(c.GetId(), b.GetId(), false);
    ASSERT_TRUE(layer.IsValid());
    RecordFile file(std::tmpfile());
    ASSERT_TRUE(layer.Write(file.get(), patterns));
    EXPECT_EQ(ReadAll(file.get()), Bytes().I32(2).I32(1).U8(0).Str());

    // With base 1, the stored 1 and 0 become positions 2 and 1, which are c and b.
    RecordFile relative = OpenBytes(Bytes().I32(1).I32(0).U8(1).Str());
    SubLayer read(relative.get(), patterns, 1);
    EXPECT_TRUE(read.IsValid());
    EXPECT_EQ(read.GetUpper(), &c);
    EXPECT_EQ(read.GetLower(), &b);
    EXPECT_TRUE(read.GetDirection());
    patterns.clear();
}

TEST(SubLayer, IndicesNamingNothingSkipTheRecord)
{
    Pattern a;
    PatternList patterns;
    patterns.push_back(&a);
    // In turn: an upper index past the one-entry list, a negative lower index, and a record that
    // ends before its direction byte.
    for (const std::string& bytes : {Bytes().I32(1).I32(0).U8(1).Str(), Bytes().I32(0).I32(-1).U8(1).Str(),
                                     Bytes().I32(0).I32(0).Str()}) {
        RecordFile file = OpenBytes(bytes);
        SubLayer layer(file.get(), patterns, 0);
        EXPECT_FALSE(layer.IsValid());
        // Stays null even where the upper index names a real pattern, so a bad record is not half
        // filled.
        EXPECT_EQ(layer.GetUpper(), nullptr);
    }
    SubLayer byId(a.GetId(), 999999u, true);
    EXPECT_FALSE(byId.IsValid());
    patterns.clear();
}
