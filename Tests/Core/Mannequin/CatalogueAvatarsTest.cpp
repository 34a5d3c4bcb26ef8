// The avatar editor's catalogue avatars as the build ships them: each style
// file brings its own body, sized as its name says, with its size data,
// boards, points and measures.
#include "Avatar/Arrangement.h"
#include "Avatar/Avatar.h"
#include "Avatar/AvatarStyleCatalogue.h"
#include "Avatar/Measure.h"
#include "Avatar/Pan.h"
#include "Avatar/SkinController.h"
#include "Common/FileHeader.h"
#include "Common/PathUtility.h"
#include "GuiBase/SceneGraph.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Transformer3D.h"
#include "Support/RecordingMessageSink.h"

#include <QFile>
#include <QPixmap>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>

namespace Tandrel {
namespace {

// What the tests read of one loaded catalogue avatar.
struct CatalogueBody {
    QString model;
    std::size_t vertices = 0;
    float height = 0.0f;    // the "Height" measure
    float shoulders = 0.0f;  // between the shoulder joints
    float headShare = 0.0f;  // of the height, from the chin to the crown
    std::map<QString, float> girths;
};

class CatalogueAvatarsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetViewCaptureFunction([](const QSize& size, const ThumbnailView&) {
            QPixmap picture(size);
            picture.fill(Qt::gray);
            return picture;
        });
        m_scene = std::make_unique<SceneGraph>();
    }
    void TearDown() override
    {
        Library::Instance().ClearAvatar();
        m_scene.reset();
        Library::Instance().DeleteUnreferencedElements();
        SetViewCaptureFunction(nullptr);
    }

    std::unique_ptr<SceneGraph> m_scene;
    ::Tandrel::Test::RecordingMessageSink m_messages;
};

QString CatalogueStyle(int row)
{
    return GetApplicationDirPath() +
           QLatin1String(AvatarStyleCatalogue::Rows(AvatarStyleCatalogue::kAvatar)[static_cast<std::size_t>(row)].file);
}

TEST_F(CatalogueAvatarsTest, EachStyleBringsItsOwnBodyWithSizeBoardsPointsAndMeasures)
{
    const std::set<QString> boards = {"Torso",           "Left Upper Arm",  "Right Upper Arm", "Left Lower Arm",
                                      "Right Lower Arm", "Left Upper Leg",  "Right Upper Leg", "Left Lower Leg",
                                      "Right Lower Leg"};
    const std::set<QString> points = {"Chest Front",    "Chest Back",      "Waist Front",    "Waist Back",
                                      "Hip Front",      "Hip Back",        "Left Arm Front", "Left Arm Back",
                                      "Right Arm Front", "Right Arm Back", "Left Leg Front", "Left Leg Back",
                                      "Right Leg Front", "Right Leg Back"};
    const std::set<QString> measures = {"Chest", "Waist", "Hip", "Upper Arm", "Thigh", "Height", "Inside Leg"};
    // Standing heights (mm) the rows' names promise.
    const struct {
        int row;
        float lowest;
        float highest;
    } rows[] = {{0, 1550, 1650}, {1, 1650, 1750}, {2, 1680, 1760}, {3, 1760, 1850}, {4, 1180, 1320}};

    Library& library = Library::Instance();
    std::map<int, CatalogueBody> bodies;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.row);
        m_messages.Clear();
        ASSERT_TRUE(m_scene->LoadAvatarStyle(CatalogueStyle(row.row), false, true));
        EXPECT_TRUE(m_messages.Messages().empty());
        Avatar& avatar = library.GetAvatar();
        ASSERT_NE(avatar.GetMainSkin(), nullptr);
        CatalogueBody& body = bodies[row.row];
        body.model = library.GetRecentFileInfo(Library::kRecentAvatar).GetFilePath();
        // The editor knows the row by the body's file name.
        EXPECT_EQ(AvatarStyleCatalogue::AvatarRowOfModel(body.model), row.row);
        body.vertices = avatar.GetMainSkin()->GetRestPositions().size();
        EXPECT_TRUE(avatar.IsBodySpaceDataValid(avatar.GetBodySpace()));

        std::set<QString> boardNames;
        for (const Pan* pan : library.GetPans())
            boardNames.insert(pan->GetName());
        EXPECT_EQ(boardNames, boards);
        std::set<QString> pointNames;
        for (const Arrangement* point : library.GetArrangements()) {
            pointNames.insert(point->GetName());
            EXPECT_NE(library.FindPanByName(point->GetPanName()), nullptr) << point->GetName().toStdString();
        }
        EXPECT_EQ(pointNames, points);
        std::set<QString> measureNames;
        for (const Measure* measure : avatar.GetMeasures()) {
            measureNames.insert(measure->GetName());
            EXPECT_GT(measure->GetLength(Measure::kModeSurface), 100.0f) << measure->GetName().toStdString();
            body.girths[measure->GetName()] = measure->GetLength(Measure::kModeSurface);
        }
        EXPECT_EQ(measureNames, measures);
        body.height = body.girths["Height"];
        EXPECT_GE(body.height, row.lowest);
        EXPECT_LE(body.height, row.highest);

        std::map<std::string, Transformer*> nodes;
        avatar.CollectNodesByName(nodes);
        const auto at = [&nodes](const char* name) {
            return static_cast<Transformer3D*>(nodes.at(name))->GetWorldMatrix().GetTranslation();
        };
        body.shoulders = Distance(at("j_l_uparm"), at("j_r_uparm"));
        body.headShare = (body.height - at("j_c_neckB").y) / body.height;
        library.ClearAvatar();
    }

    // Five bodies in five files; an eastern body shares its western kind's
    // vertices (its accessories fit both), the child has a mesh of its own.
    std::set<QByteArray> models;
    for (const auto& [row, body] : bodies) {
        QFile file(body.model);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        models.insert(file.readAll());
    }
    EXPECT_EQ(models.size(), 5u);
    EXPECT_EQ(bodies[0].vertices, bodies[1].vertices);
    EXPECT_EQ(bodies[2].vertices, bodies[3].vertices);
    EXPECT_NE(bodies[4].vertices, bodies[1].vertices);
    EXPECT_NE(bodies[4].vertices, bodies[3].vertices);
    // Eastern bodies are shorter than western ones, men taller and broader in
    // the shoulders than women, with narrower hips against their chests.
    EXPECT_LT(bodies[0].height, bodies[1].height - 50.0f);
    EXPECT_LT(bodies[2].height, bodies[3].height - 50.0f);
    EXPECT_GT(bodies[3].height, bodies[1].height + 50.0f);
    EXPECT_GT(bodies[3].shoulders, bodies[1].shoulders * 1.05f);
    EXPECT_GT(bodies[2].shoulders, bodies[0].shoulders * 1.05f);
    for (const auto& [man, woman] : {std::pair{3, 1}, std::pair{2, 0}}) {
        EXPECT_LT(bodies[man].girths["Hip"] / bodies[man].girths["Chest"],
                  bodies[woman].girths["Hip"] / bodies[woman].girths["Chest"] - 0.05f);
        // A woman's waist is narrower against her hips.
        EXPECT_LT(bodies[woman].girths["Waist"] / bodies[woman].girths["Hip"],
                  bodies[man].girths["Waist"] / bodies[man].girths["Hip"] - 0.05f);
    }
    // A child: a larger head against a shorter body, narrower shoulders.
    for (const int grownUp : {0, 1, 2, 3})
        EXPECT_GT(bodies[4].headShare, bodies[grownUp].headShare * 1.1f) << grownUp;
    EXPECT_LT(bodies[4].shoulders, bodies[0].shoulders * 0.85f);
    for (const auto& [row, body] : bodies)
        RemoveFolderTree(body.model);
}

}  // namespace
}  // namespace Tandrel
