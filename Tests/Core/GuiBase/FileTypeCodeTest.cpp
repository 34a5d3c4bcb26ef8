#include "GuiBase/MainFrameBase.h"

#include <gtest/gtest.h>

namespace Tandrel {
namespace {

struct FileTypeCodeCase {
    const char* text;
    int code;
};

TEST(FileTypeCodeTest, FiltersGiveTheirCodesWholeAndIgnoringCase)
{
    const FileTypeCodeCase cases[] = {
        {"Garment File (*.pac *.zpac *.png)", 0},
        {"Pac file (*.pac)", 0},
        {"Zpac file (*.zpac)", 29},
        {"Pac file with texture (*.pac *.png)", 28},
        {"PNG File (*.png)", 18},
        {"Project File (*.RAze)", 27},
        {"project file (*.raze)", 27},
        {"Avatar Style (*.avt)", 4},
        {"Body File (*.dae *.obj *.stl *.avt)", 4},
        {"Maya Cache File(2009 and Below) (*.mc)", 21},
        {"Maya Cache File(2010 and Above) (*.mc)", 22},
        {"Maya Cache File (*.mc)", 23},
        {"OBJ Sequence (*.obj)", 20},
        {"BVH File (*.bvh)", 17},
        {"DXF File (*.dxf *.aam *.aama)", 15},
        // Only the texts of the lists count: no trimming, no partial match.
        {"", 41},
        {" Pac file (*.pac)", 41},
        {"Pac file", 41},
        {"Body File (*.dae *.obj *.stl *.avt *.zip)", 41},
    };
    for (const FileTypeCodeCase& c : cases)
        EXPECT_EQ(MainFrameBase::FileTypeFromFilter(QString::fromLatin1(c.text)), c.code) << c.text;
}

TEST(FileTypeCodeTest, ImageFilterIsOneWholeText)
{
    const QString filter = MainFrameBase::ImageFileFilter();
    EXPECT_TRUE(filter.startsWith("Image File (*.jpg *.jpeg *.png "));
    EXPECT_TRUE(filter.contains(" *.exr *j2k *.jp2 "));
    EXPECT_TRUE(filter.endsWith(" *.pict *.pct)"));
    EXPECT_EQ(MainFrameBase::FileTypeFromFilter(filter), 19);
    EXPECT_EQ(MainFrameBase::FileTypeFromFilter(filter.toUpper()), 19);
    EXPECT_EQ(MainFrameBase::FileTypeFromFilter(filter.chopped(1)), 41);
}

TEST(FileTypeCodeTest, ExtensionsAreLowerCasedAndOnlyTheTableCounts)
{
    const FileTypeCodeCase cases[] = {
        {"OBJ", 12}, {"Obj", 12},  {"pac", 0},   {"zpac", 0},  {"ZPAC", 0},  {"zip", 38},   {"raze", 27},
        {"RAze", 27}, {"avt", 4},  {"dae", 7},   {"aama", 15}, {"stp", 45},  {"cmt", 37},   {"dsn", 40},
        {"png", MainFrameBase::kFileTypeUnknown},  {"jpg", MainFrameBase::kFileTypeUnknown},
        {"fab", MainFrameBase::kFileTypeUnknown},  {"zfab", MainFrameBase::kFileTypeUnknown},
        {"ss", MainFrameBase::kFileTypeUnknown},   {"mea", 11},
        {"", MainFrameBase::kFileTypeUnknown},     {".obj", MainFrameBase::kFileTypeUnknown},
    };
    for (const FileTypeCodeCase& c : cases)
        EXPECT_EQ(MainFrameBase::FileTypeFromExtension(QString::fromLatin1(c.text)), c.code) << c.text;
    // An unknown extension never asks the user to pick a filter.
    EXPECT_NE(MainFrameBase::kFileTypeUnknown, MainFrameBase::kFileTypePickByFilter);
}

}  // namespace
}  // namespace Tandrel
