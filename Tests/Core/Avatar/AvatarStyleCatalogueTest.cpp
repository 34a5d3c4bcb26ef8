/*
 * Checks the fixed tables of the avatar editor: which group and file stand in which row, which
 * groups an avatar row shows, which row a body's file name leads back to, and how a right shoe's
 * path follows from the left one's. The tests call static functions with literal input and share
 * no state, so they run in any order. Row numbers count here, since the expectations address rows
 * by position.
 */
#include "Avatar/AvatarStyleCatalogue.h"

#include <gtest/gtest.h>

namespace Tandrel {
namespace {

using Catalogue = AvatarStyleCatalogue;

TEST(AvatarStyleCatalogue, RowsKeepTheirPlacesAndFiles)
{
    // The sizes are asserted rather than expected, because the code below indexes the rows without
    // a bounds check.
    ASSERT_EQ(Catalogue::Rows(Catalogue::kAvatar).size(), 6u);
    ASSERT_EQ(Catalogue::Rows(Catalogue::kHair).size(), 16u);
    ASSERT_EQ(Catalogue::Rows(Catalogue::kShoes).size(), 10u);
    const auto avatar = Catalogue::Rows(Catalogue::kAvatar);
    EXPECT_STREQ(avatar[0].file, "Model/Avatar/AVT/woman_east_V0_2_2.avt");
    EXPECT_STREQ(avatar[0].group, "woman");
    EXPECT_STREQ(avatar[1].file, "Model/Avatar/AVT/woman_west_V0_2_7.avt");
    EXPECT_STREQ(avatar[5].group, "etc");

    struct Case {
        Catalogue::Kind kind;
        std::size_t row;
        const char* group;
        const char* file;
    };
    const Case cases[] = {
        {Catalogue::kHair, 0, "woman", "none"},
        {Catalogue::kHair, 8, "man", "none"},
        {Catalogue::kHair, 14, "kid", "none"},
        {Catalogue::kShoes, 0, "man", "none"},
        {Catalogue::kShoes, 4, "woman", "none"},
        {Catalogue::kShoes, 7, "", ""},
        {Catalogue::kShoes, 8, "woman",
         "Model/Avatar/Accessory/Shoes/Woman_shoes/woman_Gladiator_heels/woman_Gladiator_heels_shoes_l.dae"},
        {Catalogue::kShoes, 9, "woman", "Model/Avatar/Accessory/Shoes/Woman_shoes/platform_shoes/platform_shoes_l.dae"},
    };
    for (const Case& c : cases) {
        // c.row indexes the row list of its own kind, so hair row 8 and shoes row 8 are unrelated
        // entries.
        const Catalogue::Row& row = Catalogue::Rows(c.kind)[c.row];
        EXPECT_STREQ(row.group, c.group) << c.kind << " " << c.row;
        EXPECT_STREQ(row.file, c.file) << c.kind << " " << c.row;
    }
    // Every hair and shoes row with a file names a COLLADA file; shoes the left one.
    for (const Catalogue::Row& row : Catalogue::Rows(Catalogue::kShoes)) {
        const QString file = QString::fromLatin1(row.file);
        // A row without a model may hold an empty file or the word none; other shoe rows must end
        // in _l.dae, the ending that RightShoePath turns into _r.dae.
        EXPECT_TRUE(file.isEmpty() || file == QLatin1String("none") || file.endsWith(QLatin1String("_l.dae"))) << row.file;
    }
}

TEST(AvatarStyleCatalogue, AvatarRowsShowTheirGroups)
{
    EXPECT_EQ(Catalogue::GroupsOfAvatarRow(0), QStringList({"woman", "woman_east"}));
    EXPECT_EQ(Catalogue::GroupsOfAvatarRow(1), QStringList({"woman", "woman_west"}));
    EXPECT_EQ(Catalogue::GroupsOfAvatarRow(3), QStringList({"man", "man_west"}));
    EXPECT_EQ(Catalogue::GroupsOfAvatarRow(4), QStringList({"kid"}));
    EXPECT_EQ(Catalogue::GroupsOfAvatarRow(5), QStringList({"etc"}));
    // Six rows make 5 the last index, so 6 is one past the end; it and -1 give an empty list.
    EXPECT_TRUE(Catalogue::GroupsOfAvatarRow(6).isEmpty());
    EXPECT_TRUE(Catalogue::GroupsOfAvatarRow(-1).isEmpty());
}

TEST(AvatarStyleCatalogue, ModelNamesGiveTheirAvatarRow)
{
    // The folder does not matter, and the version after V0_ may be other than the shipped one, but
    // its length counts: abc leads to row 3, while abcd gives -1.
    const std::pair<const char*, int> cases[] = {
        {"/p/Model/Avatar/man_west_body_V0_abc.dae", 3},
        {"woman_east_body_V0_2_2.dae", 0},
        {"C:/x/kid_small_V0_1_3.dae", 4},
        {"/p/man_west_body_V0_abcd.dae", -1},
        {"/p/somebody.dae", -1},
        {"", -1},
    };
    for (const auto& [path, row] : cases)
        EXPECT_EQ(Catalogue::AvatarRowOfModel(QString::fromLatin1(path)), row) << path;
}

TEST(AvatarStyleCatalogue, TheRightShoeIsBesideTheLeft)
{
    EXPECT_EQ(Catalogue::RightShoePath(QStringLiteral("/m/man_boots/man_boots_l.dae")),
              QStringLiteral("/m/man_boots/man_boots_r.dae"));
    // Without a left-shoe name the same file is loaded again.
    EXPECT_EQ(Catalogue::RightShoePath(QStringLiteral("/m/boot.dae")), QStringLiteral("/m/boot.dae"));
}

}  // namespace
}  // namespace Tandrel
