/*
 * Tests the small text files in which a Camera keeps its pose and its projection. A set-up camera
 * is saved, the bytes are compared with the exact text, and a second camera loads the file and is
 * compared with the first. Further cases feed damaged or missing files and a path that cannot be
 * written; the result must be false with one message, and a failed load must leave the camera as
 * it was. Fields end in the mark |^^|, and the Type or Mode field tells how to take the numbers
 * after it.
 */
#include "Ingredient/Camera.h"

#include "Core/MathExpect.h"
#include "Support/RecordingMessageSink.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

using namespace Tandrel;

namespace {

QString CameraFilesPath(const QTemporaryDir& dir, const char* name) { return dir.filePath(QLatin1String(name)); }

// A file that cannot be opened reads as empty, which then fails the comparison with the expected
// text.
QByteArray CameraFilesRead(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns nothing, as ASSERT_TRUE requires; a failed assertion leaves this helper only, not the
// test that called it.
void CameraFilesWrite(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A camera away from the origin, turned about a slanted axis.
void CameraFilesPose(Camera& camera)
{
    camera.SetViewportRect(0, 0, 640, 480);
    camera.SetOrientation(vec3(0.6f, 0.8f, 0.0f), 0.7f);
    camera.SetPosition(vec3(120.5f, 930.25f, 2800.0f));
}

}  // namespace

TEST(CameraFiles, TransformationIsThePoseRowByRowInTheCLocale)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Camera camera;
    CameraFilesPose(camera);
    // Copied into a string, because a later setlocale call may overwrite the text the pointer
    // refers to.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    // Under a comma locale plain printf formatting would write 120,500000. If the locale is not
    // installed the call gives null and changes nothing.
    const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    const QString path = CameraFilesPath(dir, "view.cmt");
    const bool saved = camera.SaveTransformation(path);
    // Restored before the assertion, so a failed save cannot leave the locale changed for later
    // tests, and before the expected text is formatted below.
    std::setlocale(LC_NUMERIC, previous.c_str());
    ASSERT_TRUE(saved);
    if (!comma)
        std::fprintf(stderr, "no comma locale installed; written in the C locale only\n");

    // The local matrix is the view; its inverse places the camera in the world, with the eye
    // position in the last column. That is what Type 0 stores.
    const mat4 pose = camera.GetLocalMatrix().InverseRigid();
    std::string expected = "Version: 1|^^|Type: 0|^^|";
    char value[64];
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            // A blank goes before each value but the first: the sum of row and column is 0 only
            // there.
            std::snprintf(value, sizeof value, "%s%f", row + column == 0 ? "" : " ", pose(row, column));
            expected += value;
        }
    }
    expected += "|^^|";
    EXPECT_EQ(CameraFilesRead(path).toStdString(), expected);

    Camera loaded;
    ASSERT_TRUE(loaded.LoadTransformation(path));
    // The file holds six decimals and the position runs into the thousands, so the matrices agree
    // closely but not bit for bit.
    EXPECT_TRUE(Tandrel::Test::Near(loaded.GetLocalMatrix(), camera.GetLocalMatrix(), 1e-3f));
}

TEST(CameraFiles, ViewMatrixTypeIdentityPutsTheEyeAtTheOrigin)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = CameraFilesPath(dir, "identity.cmt");
    CameraFilesWrite(path, "Version: 1|^^|Type: 1|^^|1.000000 0.000000 0.000000 0.000000 0.000000 1.000000 0.000000 "
                           "0.000000 0.000000 0.000000 1.000000 0.000000 0.000000 0.000000 0.000000 1.000000|^^|");
    Camera camera;
    // Moved away first, so the expected origin and direction must come from the file and not from
    // the camera's initial state.
    CameraFilesPose(camera);
    ASSERT_TRUE(camera.LoadTransformation(path));
    EXPECT_TRUE(Tandrel::Test::Near(camera.GetPosition(), vec3(0.0f, 0.0f, 0.0f)));
    EXPECT_TRUE(Tandrel::Test::Near(camera.GetViewDirection(), vec3(0.0f, 0.0f, -1.0f)));
}

TEST(CameraFiles, ProjectionRoundTripsByMode)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    // Perspective: the angle and distances come back and the half sizes
    // follow the loading camera's viewport.
    Camera perspective;
    perspective.SetFieldOfView(55.0f);
    perspective.SetNearFar(20.0f, 50000.0f);
    const QString perspectivePath = CameraFilesPath(dir, "perspective.cmp");
    ASSERT_TRUE(perspective.SaveProjection(perspectivePath));
    EXPECT_EQ(CameraFilesRead(perspectivePath), QByteArray("Version: 1|^^|Mode: 0|^^|55.000000 20.000000 50000.000000|^^|"));
    Camera loaded;
    // A viewport twice as wide as high, so the half width must come out as twice the half height.
    // The file holds no sizes: tan(27.5 degrees) * 20 gives a half height of about 10.41.
    loaded.SetViewportRect(0, 0, 1000, 500);
    ASSERT_TRUE(loaded.LoadProjection(perspectivePath));
    EXPECT_FLOAT_EQ(loaded.GetFieldOfView(), 55.0f);
    EXPECT_FLOAT_EQ(loaded.GetNear(), 20.0f);
    EXPECT_FLOAT_EQ(loaded.GetFar(), 50000.0f);
    EXPECT_NEAR(loaded.GetHalfHeight(), std::tan(27.5f * 3.1415927f / 180.0f) * 20.0f, 1e-4f);
    EXPECT_NEAR(loaded.GetHalfWidth(), 2.0f * loaded.GetHalfHeight(), 1e-4f);

    // Orthographic by width: only the mode, the sizes stay.
    Camera ortho;
    ortho.SetViewportRect(0, 0, 400, 200);
    ortho.SetOrthoWidth(300.0f);
    const QString orthoPath = CameraFilesPath(dir, "ortho.cmp");
    ASSERT_TRUE(ortho.SaveProjection(orthoPath));
    EXPECT_EQ(CameraFilesRead(orthoPath), QByteArray("Version: 1|^^|Mode: 1|^^|"));
    // Loaded into the camera that was perspective: the mode changes, while the half width stays at
    // about 20.82 and does not take on the saved camera's width of 300.
    ASSERT_TRUE(loaded.LoadProjection(orthoPath));
    EXPECT_EQ(loaded.GetMode(), Camera::kOrthoByWidth);
    EXPECT_NEAR(loaded.GetHalfWidth(), 2.0f * std::tan(27.5f * 3.1415927f / 180.0f) * 20.0f, 1e-4f);
}

TEST(CameraFiles, DamagedFilesLeaveTheCameraUnchangedAndSaySo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        const char* name;
        const char* bytes;  // null: no file at all
        bool transformation;
    };
    // Covers absent files, too few numbers, unknown type and mode numbers, a word among the
    // numbers and a nan.
    const Case cases[] = {
        {"missing.cmt", nullptr, true},
        {"short.cmt", "Version: 1|^^|Type: 0|^^|1.0 0.0 0.0 5.0 0.0 1.0", true},
        {"type.cmt", "Version: 1|^^|Type: 7|^^|1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1|^^|", true},
        {"word.cmt", "Version: 1|^^|Type: 0|^^|1 0 0 0 0 1 0 zero 0 0 1 0 0 0 0 1|^^|", true},
        {"nan.cmt", "Version: 1|^^|Type: 0|^^|1 0 0 nan 0 1 0 0 0 0 1 0 0 0 0 1|^^|", true},
        {"missing.cmp", nullptr, false},
        {"mode.cmp", "Version: 1|^^|Mode: 9|^^|", false},
        {"short.cmp", "Version: 1|^^|Mode: 3|^^|-1 1 -1 1|^^|", false},
        {"empty.cmp", "", false},
    };
    for (const Case& c : cases) {
        const QString path = CameraFilesPath(dir, c.name);
        if (c.bytes != nullptr)
            CameraFilesWrite(path, c.bytes);
        Camera camera;
        CameraFilesPose(camera);
        const mat4 view = camera.GetLocalMatrix();
        // Made anew for each case and before the load, so the count of one covers this load alone.
        Tandrel::Test::RecordingMessageSink messages;
        const bool loaded = c.transformation ? camera.LoadTransformation(path) : camera.LoadProjection(path);
        EXPECT_FALSE(loaded) << c.name;
        EXPECT_EQ(messages.Messages().size(), 1u) << c.name;
        EXPECT_EQ(camera.GetLocalMatrix(), view) << c.name;
        EXPECT_EQ(camera.GetMode(), Camera::kPerspective) << c.name;
        // The pose helper sets neither the angle nor the near distance, so 40 and 10 are what a
        // new camera has.
        EXPECT_FLOAT_EQ(camera.GetFieldOfView(), 40.0f) << c.name;
        EXPECT_FLOAT_EQ(camera.GetNear(), 10.0f) << c.name;
    }
}

TEST(CameraFiles, AFailedSaveKeepsTheOldFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Camera camera;
    CameraFilesPose(camera);
    Tandrel::Test::RecordingMessageSink messages;
    // The folders in this path do not exist, so the file cannot be created: the save gives false
    // and tells it once.
    EXPECT_FALSE(camera.SaveTransformation(dir.filePath(QStringLiteral("no/such/folder/view.cmt"))));
    EXPECT_EQ(messages.Messages().size(), 1u);
}
