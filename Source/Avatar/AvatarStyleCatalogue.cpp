/*
 * Holds the fixed tables behind the avatar, hair and shoes tiles and answers lookups on them by
 * row number. An avatar row picked from the first table is turned into a list of group names, and
 * the hair and shoes rows carry the same names in their group field. The avatar table, the group
 * lists and the model stems run in parallel by row index, so a change of order in one must be made
 * in the others as well. Nothing here writes to the tables, so the views handed out stay valid
 * while the program runs.
 */
#include "Avatar/AvatarStyleCatalogue.h"

#include "Common/PathUtility.h"

#include <array>

namespace Tandrel {
namespace {

using CatalogueRow = AvatarStyleCatalogue::Row;

// The pictures of the hair and shoes rows, and the accessory folders.
#define TR_STYLE_ICON(kind, code) ":/TandrelLoom/Resources/Popup/pop_btn_img_avtstyle_" kind "_" code "_none.png"
// These have to be macros, because the compiler joins neighbouring string literals but cannot join
// constants. TR_WOMAN_HAIR "a/b.dae" becomes "Model/Avatar/Accessory/Hair/Woman_hair/a/b.dae"; the
// slash comes from this macro, so row literals start without one.
#define TR_ACCESSORY(folder) "Model/Avatar/Accessory/" folder "/"
#define TR_HAIR_ICON(code) TR_STYLE_ICON("hair", code)
#define TR_WOMAN_HAIR TR_ACCESSORY("Hair/Woman_hair")
#define TR_MAN_HAIR TR_ACCESSORY("Hair/Man_hair")
#define TR_SHOES_ICON(code) TR_STYLE_ICON("shoes", code)
#define TR_MAN_SHOES TR_ACCESSORY("Shoes/Man_shoes")
#define TR_WOMAN_SHOES TR_ACCESSORY("Shoes/Woman_shoes")

// The array size is written out: an extra row fails to compile, but a missing one would leave null
// pointers in the last entry, so change the number together with the rows.
constexpr std::array<CatalogueRow, 6> kAvatarStyleRows = {{
    {":/TandrelLoom/Resources/Popup/pop_btn_img_avtstyle_01eWoman_none.png", "woman",
     "Model/Avatar/AVT/woman_east_V0_2_2.avt", "Woman East"},
    {":/TandrelLoom/Resources/Popup/pop_btn_img_avtstyle_02weWoman_none.png", "woman",
     "Model/Avatar/AVT/woman_west_V0_2_7.avt", "Woman West"},
    {":/TandrelLoom/Resources/Popup/pop_btn_img_avtstyle_03eMan_none.png", "man",
     "Model/Avatar/AVT/man_east_V0_1_8.avt", "Man East"},
    {":/TandrelLoom/Resources/Popup/pop_btn_img_avtstyle_04wMan_none.png", "man",
     "Model/Avatar/AVT/man_west_V0_1_6.avt", "Man West"},
    {":/TandrelLoom/Resources/Popup/pop_btn_img_avtstyle_05Kids_none.png", "kid", "Model/Avatar/AVT/kid_V0_1_3.avt",
     "Kid"},
    // The build draws every row's picture, the prop's among them.
    {":/AvatarEditor/Avatar/Resources/Avatar_Editor/avatar/table.png", "etc",
     "Model/Avatar/Accessory/Body/Table_and_Box_for_Making_Bag/Table_and_Box_for_Making_Bag.obj", "Table and Box"},
}};

// The position in the list is the row number, not the code in the picture name: W08 is row 0 and
// W05 is row 7. A general group such as "woman" fits both woman avatars, while "woman_west"
// belongs to the list of avatar row 1 only.
constexpr std::array<CatalogueRow, 16> kHairStyleRows = {{
    {TR_HAIR_ICON("W08"), "woman", "none", "No Hair"},
    {TR_HAIR_ICON("W01"), "woman", TR_WOMAN_HAIR "woman_west_base_hair/woman_west_base_hair.dae", "West Base"},
    {TR_HAIR_ICON("W02"), "woman", TR_WOMAN_HAIR "woman_west_dress_hair/woman_west_dress.dae", "West Dress"},
    {TR_HAIR_ICON("W03"), "woman", TR_WOMAN_HAIR "woman_east_base_hair/woman_east_base_hair.dae", "East Base"},
    {TR_HAIR_ICON("W04"), "woman", TR_WOMAN_HAIR "woman_east_bobbed_hair/woman_east_bobbed_hair.dae", "East Bob"},
    {TR_HAIR_ICON("W06"), "woman_west", TR_WOMAN_HAIR "woman_west_shortcut_hair/woman_west_shortcut.dae",
     "West Short Cut"},
    {TR_HAIR_ICON("W07"), "woman_east", TR_WOMAN_HAIR "woman_east_shortcut_hair/woman_east_shortcut.dae",
     "East Short Cut"},
    {TR_HAIR_ICON("W05"), "woman", TR_WOMAN_HAIR "woman_banghair/woman_banghair.dae", "Bangs"},
    {TR_HAIR_ICON("M06"), "man", "none", "No Hair"},
    {TR_HAIR_ICON("M01"), "man", TR_MAN_HAIR "man_east_hair/man_east_hair.dae", "East Hair"},
    {TR_HAIR_ICON("M02"), "man_east", TR_MAN_HAIR "man_east_slicked/man_east_slickedhair.dae", "East Slicked"},
    {TR_HAIR_ICON("M04"), "man_east", TR_MAN_HAIR "man_east_banghair/man_east_banghair.dae", "East Bangs"},
    {TR_HAIR_ICON("M03"), "man_west", TR_MAN_HAIR "man_west_slicked/man_west_slickedhair.dae", "West Slicked"},
    {TR_HAIR_ICON("M05"), "man_west", TR_MAN_HAIR "man_west_banghair/man_west_banghair.dae", "West Bangs"},
    {TR_HAIR_ICON("K02"), "kid", "none", "No Hair"},
    {TR_HAIR_ICON("K01"), "kid", TR_ACCESSORY("Hair/FemaleKids_Hair/hair") "kids_hair.dae", "Kids Hair"},
}};

// Only left shoes are listed, with files ending in "l.dae"; RightShoePath derives the other one,
// so a new pair must follow the same naming.
constexpr std::array<CatalogueRow, 10> kShoesStyleRows = {{
    {TR_SHOES_ICON("M04"), "man", "none", "Barefoot"},
    {TR_SHOES_ICON("M01"), "man", TR_MAN_SHOES "man_shoes_base/man_shoes_l.dae", "Base"},
    {TR_SHOES_ICON("M03"), "man", TR_MAN_SHOES "man_sports_shoes/man_sports_shoes_l.dae", "Sports"},
    {TR_SHOES_ICON("M02"), "man", TR_MAN_SHOES "man_boots/man_boots_l.dae", "Boots"},
    {TR_SHOES_ICON("W06"), "woman", "none", "Barefoot"},
    {TR_SHOES_ICON("W01"), "woman", TR_WOMAN_SHOES "woman_west_shose/shose_l.dae", "West Shoes"},
    {TR_SHOES_ICON("W05"), "woman", TR_WOMAN_SHOES "woman_shoes_sports/sports_shoes_l.dae", "Sports"},
    // A row with a picture only keeps the later rows' numbers.
    {TR_SHOES_ICON("W02"), "", "", ""},
    {TR_SHOES_ICON("W03"), "woman", TR_WOMAN_SHOES "woman_Gladiator_heels/woman_Gladiator_heels_shoes_l.dae",
     "Gladiator Heels"},
    {TR_SHOES_ICON("W04"), "woman", TR_WOMAN_SHOES "platform_shoes/platform_shoes_l.dae", "Platform"},
}};
#undef TR_STYLE_ICON
#undef TR_ACCESSORY
#undef TR_HAIR_ICON
#undef TR_WOMAN_HAIR
#undef TR_MAN_HAIR
#undef TR_SHOES_ICON
#undef TR_MAN_SHOES
#undef TR_WOMAN_SHOES

// The hair and shoes groups of each avatar row.
const std::array<QStringList, 6> kAvatarRowGroups = {
    QStringList{QStringLiteral("woman"), QStringLiteral("woman_east")},
    QStringList{QStringLiteral("woman"), QStringLiteral("woman_west")},
    QStringList{QStringLiteral("man"), QStringLiteral("man_east")},
    QStringList{QStringLiteral("man"), QStringLiteral("man_west")},
    QStringList{QStringLiteral("kid")},
    QStringList{QStringLiteral("etc")},
};

// The body model names of the avatar rows, before their last 7 characters.
constexpr std::array<const char*, 5> kAvatarModelStems = {"woman_east_body_V0_", "woman_west_body_V0_",
                                                          "man_east_body_V0_", "man_west_body_V0_", "kid_small_V0_"};

}  // namespace

// The result is a view of the static table, so nothing is copied and the caller has nothing to
// free.
std::span<const AvatarStyleCatalogue::Row> AvatarStyleCatalogue::Rows(Kind kind)
{
    switch (kind) {
    case kAvatar:
        return kAvatarStyleRows;
    case kHair:
        return kHairStyleRows;
    case kShoes:
        return kShoesStyleRows;
    }
    // Reached only by a number cast to Kind that matches no enumerator; the empty span makes loops
    // over it do nothing.
    return {};
}

QStringList AvatarStyleCatalogue::GroupsOfAvatarRow(int avatarRow)
{
    // The sign is tested before the cast to an unsigned index, where -1 would become a huge
    // number. kNoRow (99) also ends here and yields no groups.
    if (avatarRow < 0 || avatarRow >= static_cast<int>(kAvatarRowGroups.size()))
        return {};
    return kAvatarRowGroups[static_cast<std::size_t>(avatarRow)];
}

// The version part of the file name is ignored: "man_east_body_V0_1_8.dae" loses its last seven
// characters, "1_8.dae", and the remaining "man_east_body_V0_" is stem 2, so the answer is row 2.
// A version part of another length does not match.
int AvatarStyleCatalogue::AvatarRowOfModel(const QString& modelPath)
{
    constexpr int kModelSuffixLength = 7;  // "abc.dae" after the stem
    const QString name = GetFileNameFromPath(modelPath);
    // Names shorter than seven characters give an empty stem; left() with a negative length would
    // return the whole name instead.
    const QString stem = name.left(std::max<qsizetype>(0, name.size() - kModelSuffixLength));
    // There are five stems for six avatar rows, so the prop in row 5 is never returned.
    for (std::size_t row = 0; row < kAvatarModelStems.size(); ++row) {
        if (stem == QLatin1String(kAvatarModelStems[row]))
            return static_cast<int>(row);
    }
    return -1;
}

QString AvatarStyleCatalogue::RightShoePath(const QString& leftShoePath)
{
    // replace() edits the string in place, hence the copy. "man_boots_l.dae" becomes
    // "man_boots_r.dae", and a text without "l.dae", such as "none", comes back unchanged.
    QString right = leftShoePath;
    return right.replace(QStringLiteral("l.dae"), QStringLiteral("r.dae"));
}

}  // namespace Tandrel
