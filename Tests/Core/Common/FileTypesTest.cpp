/*
 * Checks the questions the program asks about a file extension: which icon it shows, which
 * extension groups it belongs to, which type code it stands for and whether it has a context menu.
 * Icon lookup compares the exact spelling, while the group tests and the workplace codes ignore
 * case. The later tests tie separate answers together, so that an extension accepted for opening
 * also leads to a row of the type table, and a menu is offered exactly where a workplace code
 * exists.
 */
#include "Common/FileTable/FileTypes.h"

#include "Common/FileTable/FileTable.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace Tandrel {
namespace {

// An uppercase extension gets the fallback icon even though the group tests below accept it, so
// the spelling passed in matters. Being loadable does not imply an icon either: "aam", "aama" and
// "stp" all fall back.
TEST(FileTypes, IconNamesAreCaseSensitiveAndFallBackToOther)
{
    EXPECT_EQ(GetFileTypeIconName("zpac"), "library_img_file_zpac.png");
    EXPECT_EQ(GetFileTypeIconName("amx"), "library_img_file_amx.png");
    EXPECT_EQ(GetFileTypeIconName("mc"), "library_img_file_mc.png");
    EXPECT_EQ(GetFileTypeIconName("ZPAC"), "library_img_file_other.png");
    EXPECT_EQ(GetFileTypeIconName("aam"), "library_img_file_other.png");
    EXPECT_EQ(GetFileTypeIconName("aama"), "library_img_file_other.png");
    EXPECT_EQ(GetFileTypeIconName("stp"), "library_img_file_other.png");
    EXPECT_EQ(GetFileTypeIconName(""), "library_img_file_other.png");
    // Only whole extensions count.
    EXPECT_EQ(GetFileTypeIconName("zpa"), "library_img_file_other.png");
    EXPECT_EQ(GetFileTypeIconName("zpacx"), "library_img_file_other.png");
}

// The expected name is built from the extension, so "pc2" must give "library_img_file_pc2.png".
// Only the returned name is compared; no image is opened here.
TEST(FileTypes, EveryIconExtensionHasItsOwnIcon)
{
    const QStringList withIcon = {"anm", "arr", "avs", "avt", "cmp", "cmt", "fab", "zfab", "mea", "mtn",
                                  "pac", "pan", "pos", "tco", "zpac", "raze", "dae", "obj", "dxf", "mdl",
                                  "dsn", "zip", "mc", "pc2", "mdd", "stl", "pacx", "amx"};
    for (const QString& extension : withIcon)
        EXPECT_EQ(GetFileTypeIconName(extension), "library_img_file_" + extension + ".png") << extension.toStdString();
}

// One row of expected answers. Rows are filled by position, so the fields must keep the order of
// the column heading in the table below.
struct ExtensionCase {
    const char* extension;
    bool image;
    bool own;
    bool loadable;
    bool texture;
    bool contextMenu;
};

TEST(FileTypes, ExtensionTestsIgnoreCase)
{
    // The groups overlap without containing each other: "tga" is a texture but not an image, "xbm"
    // the reverse, and "zfab" is an own file that is not loadable.
    const ExtensionCase cases[] = {
        // extension  image  own    load   texture menu
        {"jpg", true, false, false, true, false},
        {"JPEG", true, false, false, true, false},
        {"tga", false, false, false, true, false},
        {"psd", false, false, false, true, false},
        {"xbm", true, false, false, false, false},
        {"ZPAC", false, true, true, false, true},
        {"zfab", false, true, false, false, false},
        {"fab", false, true, false, false, false},
        {"Stp", false, true, true, false, false},
        {"aam", false, false, true, false, false},
        {"aama", false, false, true, false, false},
        {"pacx", false, false, true, false, true},
        {"Obj", false, false, true, false, true},
        {"avt", false, true, true, false, true},
        {"MEA", false, false, true, false, false},
        // A BVH capture has a type but the window opens none by its path.
        {"bvh", false, false, false, false, false},
        {"txt", false, false, false, false, false},
        {"", false, false, false, false, false},
        {"jp", false, false, false, false, false},
    };
    for (const ExtensionCase& c : cases) {
        SCOPED_TRACE(c.extension);
        EXPECT_EQ(IsImageFileExtension(c.extension), c.image);
        EXPECT_EQ(IsOwnFileExtension(c.extension), c.own);
        EXPECT_EQ(IsLoadableFileExtension(c.extension), c.loadable);
        EXPECT_EQ(IsTextureImageExtension(c.extension), c.texture);
        EXPECT_EQ(HasFileContextMenu(c.extension), c.contextMenu);
    }
}

// The browser and the views' drops open a file by its path: every extension
// they offer names a type of the table, so the open reaches its row (a
// measures file once opened nothing).
TEST(FileTypes, EveryExtensionOpenedByPathReachesItsType)
{
    const QStringList opened = {"amx", "aam", "aama", "avt", "arr", "anm", "cmt", "cmp", "dae", "dxf",
                                "obj", "mdd", "mc",  "mea",  "mdl", "zip", "dsn", "mtn", "pc2", "pac",
                                "pos", "pan", "pacx", "stl", "tco", "zpac", "raze", "stp"};
    for (const QString& extension : opened) {
        SCOPED_TRACE(extension.toStdString());
        EXPECT_TRUE(IsLoadableFileExtension(extension));
        // Being loadable is not enough, because the open goes on from the code to the table row; a
        // null row would leave an accepted file with nothing to handle it.
        EXPECT_NE(FindFileType(FileCodeFromExtension(extension)), nullptr);
    }
    EXPECT_EQ(FileCodeFromExtension("mea"), kFileCodeMeasures);
    EXPECT_TRUE(FindFileType(kFileCodeMeasures)->openAction != nullptr);
}

// "Add to Workplace" adds a model as an avatar and a garment by its own
// type, whatever the case of the extension; the other kinds offer no menu.
TEST(FileTypes, WorkplaceKindsAddAsTheirType)
{
    // Model formats such as "dae", "obj" and "STL" all come out as the avatar code, and "pac" and
    // "Zpac" share the garment code.
    const struct {
        const char* extension;
        FileCode code;
    } cases[] = {
        {"avt", kFileCodeAvatar},  {"PACX", kFileCodePacx},    {"pac", kFileCodeGarment},
        {"Zpac", kFileCodeGarment}, {"dxf", kFileCodeDxf},      {"dae", kFileCodeAvatar},
        {"obj", kFileCodeAvatar},   {"STL", kFileCodeAvatar},   {"aam", kFileCodeUnknown},
        {"raze", kFileCodeUnknown}, {"", kFileCodeUnknown},     {"ob", kFileCodeUnknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extension);
        EXPECT_EQ(WorkplaceFileCode(c.extension), c.code);
        // The menu and the code must change together: an extension given a menu but no code would
        // offer an entry that cannot say what to add.
        EXPECT_EQ(HasFileContextMenu(c.extension), c.code != kFileCodeUnknown);
    }
}

}  // namespace
}  // namespace Tandrel
