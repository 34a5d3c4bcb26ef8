/*
 * Checks the image path of a stitch property: the path it starts with, the variant paths derived
 * from it, and its survival through copying. The variant names are built from the text of the path
 * alone, so the paths here need not exist on disk.
 */
#include "Common/PathUtility.h"
#include "PatternEditor/Sewing/StitchProperty.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace Tandrel;

TEST(StitchProperty, StartsWithTheBasicStitchImageOfThePresetFolder)
{
    const StitchProperty property;
    EXPECT_EQ(property.GetImagePath(), GetApplicationDirPath() + QStringLiteral("Model/Cloth/StitchPreset/Basic.png"));
}

TEST(StitchProperty, ImageVariantPathsFollowTheImageThinnestFirst)
{
    struct Case {
        const char* image;
        QStringList expected;
    };
    const Case cases[] = {
        {"/presets/Zigzag.png",
         {"/presets/Zigzag.png", "/presets/Zigzag.verythin.png", "/presets/Zigzag.thin.png",
          "/presets/Zigzag.thick.png", "/presets/Zigzag.verythick.png"}},
        // Only the last dot starts the extension.
        {"/presets/Over.lock.jpg",
         {"/presets/Over.lock.jpg", "/presets/Over.lock.verythin.jpg", "/presets/Over.lock.thin.jpg",
          "/presets/Over.lock.thick.jpg", "/presets/Over.lock.verythick.jpg"}},
        // Without an extension every variant ends in a dot.
        {"/presets/Plain",
         {"/presets/Plain", "/presets/Plain.verythin.", "/presets/Plain.thin.", "/presets/Plain.thick.",
          "/presets/Plain.verythick."}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        StitchProperty property;
        property.SetImagePath(QString::fromUtf8(c.image));
        // The list starts with an entry of its own to show that the paths are appended and the
        // earlier content is kept. For the empty image nothing is added, so "before" stays alone.
        QStringList paths = {QStringLiteral("before")};
        property.AddImageVariantPaths(paths);
        EXPECT_EQ(paths, QStringList{QStringLiteral("before")} + c.expected);
    }
}

TEST(StitchProperty, CopiesKeepTheImage)
{
    StitchProperty property;
    property.SetImagePath(QStringLiteral("/presets/Zigzag.png"));
    // Copy construction and assignment are separate operations, so each gets its own object. A
    // member handled in one but forgotten in the other would fail just one of the two checks.
    const StitchProperty copy(property);
    StitchProperty assigned;
    assigned = property;
    EXPECT_EQ(copy.GetImagePath(), QStringLiteral("/presets/Zigzag.png"));
    EXPECT_EQ(assigned.GetImagePath(), QStringLiteral("/presets/Zigzag.png"));
}
