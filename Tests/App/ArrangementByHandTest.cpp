// Placing pieces around the avatar by hand in the real main window: the
// avatar's points and boards in the object browser and in 3D, a point chosen
// on the pattern page or clicked in the 3D window, the rearrange and reset
// commands with their undo, and what the program does with pieces and
// avatars that do not fit.
#include "HostEvents.h"
#include "ScreenSizedWindowSuite.h"
#include "ShownFrame.h"

#include "ObjectBrowserDockWidget.h"
#include "PropertyPage/ArrangementPropertyWidget.h"
#include "ViewHost/QtView2D.h"
#include "ViewHost/QtView3D.h"
#include "SelectTreeCtrl.h"
#include "TRWidget/TRComboBox.h"
#include "TRWidget/TRPropertyItem.h"
#include "TRWidget/TRSpinSlider.h"
#include "ViewHost/View2DWidget.h"

#include "Avatar/Arrangement.h"
#include "Avatar/Avatar.h"
#include "Avatar/Pan.h"
#include "Cloth/ClothController.h"
#include "Common/PathUtility.h"
#include "Ingredient/Camera.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/UndoScene/UnReChangeClothShape.h"
#include "PatternEditor/UndoScene/UnReSetArrangementPoint.h"
#include "Cloth/Undo/UnReTranslateCloth.h"
#include "WindowTools/AvatarWindowGizmoAction.h"

#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <QRect>
#include <QSpinBox>
#include <QStackedLayout>
#include <QTabWidget>
#include <QTreeWidget>
#include <QWheelEvent>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

using namespace Tandrel;
using namespace Tandrel::Test;

namespace {

constexpr const char* kWomanWestAvatar = "Model/Avatar/AVT/woman_west_V0_2_7.avt";
// Coarse pieces keep the sanitizer build quick; the placement does not
// depend on the mesh.
constexpr float kPlacedPieceParticleDistance = 40.0f;
// A flat piece without a point stands this far in front of the avatar.
constexpr float kFlatDistance = 200.0f;
// A wrapped piece lies on a 50-sided polygon of the enlarged cross-section:
// its vertices may sit this much inside the true ellipse.
constexpr float kEllipseTolerance = 0.01f;
// How far a placed piece's centre may lie from its point, in mm: a wrapped
// piece's centre is pulled in towards the board's axis.
constexpr float kCentreTolerance = 60.0f;
constexpr float kSamePosition = 0.05f;
// Frames the cloth falls for before the rearrange commands.
constexpr int kDrapeTicks = 60;
constexpr int kWheelStep = 120;
constexpr int kLargestZoomOutTurns = 10;

// An arrangement point with the board it lies on.
struct PointOnBoard {
    Arrangement* point = nullptr;
    Pan* board = nullptr;
};

vec3 FrameColumn(const mat4& m, int column)
{
    return vec3(m.m[column * 4], m.m[column * 4 + 1], m.m[column * 4 + 2]);
}

// The point's board enlarged by the point's offset, as a piece placed there
// sees it.
Pan EnlargedBoard(const PointOnBoard& found)
{
    Pan board(*found.board);
    board.SetRadiusX(board.GetRadiusX() + found.point->GetOffset());
    board.SetRadiusY(board.GetRadiusY() + found.point->GetOffset());
    return board;
}

// The world frame of the point on the enlarged board.
mat4 PointFrame(const PointOnBoard& found)
{
    const Pan board = EnlargedBoard(found);
    return board.FrameAt(board.ToBoardCoordinates(found.point->GetPositionX(), found.point->GetPositionY()));
}

// The torso's board is the widest one; a point faces front or back by its
// board's outward direction there.
std::optional<PointOnBoard> FindTorsoPoint(bool front)
{
    Library& library = Library::Instance();
    Pan* torso = nullptr;
    for (Pan* pan : library.GetPans()) {
        if (torso == nullptr || pan->GetRadiusX() + pan->GetRadiusY() > torso->GetRadiusX() + torso->GetRadiusY())
            torso = pan;
    }
    for (Arrangement* point : library.GetArrangements()) {
        if (torso == nullptr || library.FindPanByName(point->GetPanName()) != torso)
            continue;
        const float facing = FrameColumn(PointFrame({point, torso}), 2).z;
        if (front ? facing > 0.7f : facing < -0.7f)
            return PointOnBoard{point, torso};
    }
    return std::nullopt;
}

vec3 BoxCentre(const std::vector<vec3>& points)
{
    vec3 low(std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
    vec3 high = -low;
    for (const vec3& p : points) {
        low = vec3(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
        high = vec3(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
    }
    return (low + high) * 0.5f;
}

bool AllPointsFinite(const std::vector<vec3>& points)
{
    return std::all_of(points.begin(), points.end(), [](const vec3& p) {
        return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    });
}

float LargestMove(const std::vector<vec3>& a, const std::vector<vec3>& b)
{
    if (a.size() != b.size())
        return std::numeric_limits<float>::infinity();
    float largest = 0.0f;
    for (size_t i = 0; i < a.size(); ++i)
        largest = std::max(largest, Distance(a[i], b[i]));
    return largest;
}

class ArrangementByHand : public ScreenSizedWindowSuite<ArrangementByHand> {
protected:
    void SetUp() override
    {
        ScreenSizedWindowSuite::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        Library& library = Library::Instance();
        library.SetApplicationMode(1);
        m_savedParticleDistance = library.GetParticleDistance();
        m_savedArrangementType = library.GetArrangementType();
        // The first tick sets the scene up; the avatar is opened as a user
        // drops its file, again when a test took its points or boards away.
        Scene3D()->OnTimerTick();
        if (!library.GetAvatar().IsLoaded() || library.GetPans().empty() || library.GetArrangements().empty())
            ASSERT_TRUE(s_built->window->OpenFile(GetApplicationDirPath() + QLatin1String(kWomanWestAvatar)));
        ASSERT_TRUE(library.GetAvatar().IsLoaded());
        ASSERT_TRUE(library.SetParticleDistance(kPlacedPieceParticleDistance));
        Editor()->ClearAll();
        Scene3D()->OnCamFront();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        if (!IsSkipped() && s_built != nullptr) {
            Scene3D()->SetSimulationOn(false, false);
            Editor()->ClearAll();
            Library& library = Library::Instance();
            library.SetParticleDistance(m_savedParticleDistance);
            library.SetArrangementType(m_savedArrangementType);
            library.SetArrangementsVisible(false);
            library.SetPansVisible(false);
        }
        ScreenSizedWindowSuite::TearDown();
    }

    static QtView3D* Scene3D() { return s_built->window->GetView3DWidget()->GetScene(); }
    static PatternEditor* Editor() { return s_built->window->GetView2DWidget()->GetScene()->GetEditor(); }
    static QWidget* Viewport2D() { return s_built->window->GetView2DWidget(); }
    static QWidget* Viewport3D() { return s_built->window->GetView3DWidget(); }
    static QAction* Action(const char* name) { return s_built->window->findChild<QAction*>(QLatin1String(name)); }

    // Triggers the action as its menu entry does; a switch is turned on.
    static void Trigger(const char* name, bool on = true)
    {
        QAction* action = Action(name);
        ASSERT_NE(action, nullptr) << name;
        if (action->isCheckable())
            action->setChecked(!on);
        action->trigger();
        QCoreApplication::processEvents();
    }

    static QPoint Pixel2D(const vec2& point)
    {
        vec2 window;
        Editor()->GetCamera().WorldToWindow(window, point);
        return QPoint(static_cast<int>(std::lround(window.x)),
                      Viewport2D()->height() - static_cast<int>(std::lround(window.y)));
    }
    static QPoint Pixel3D(const vec3& point)
    {
        const vec2 window = Scene3D()->GetCamera()->WorldToWindow(point);
        return QPoint(static_cast<int>(std::lround(window.x)),
                      Viewport3D()->height() - static_cast<int>(std::lround(window.y)));
    }

    static bool Shows2D(const vec2& from, const vec2& to)
    {
        return Viewport2D()->rect().contains(Pixel2D(from)) && Viewport2D()->rect().contains(Pixel2D(to));
    }
    // A rectangle drawn with the mouse in the pattern window; the new piece
    // is the one selected afterwards.
    static Pattern* DrawRectangle(const vec2& from, const vec2& to)
    {
        Trigger("action_CreateRectanglePattern");
        const std::vector<Pattern*> before = Editor()->CollectPatterns();
        // A piece larger than the window is drawn after turning the wheel
        // back, as a user zooms out.
        for (int turn = 0; turn < kLargestZoomOutTurns && !Shows2D(from, to); ++turn) {
            const QPointF centre = QRectF(Viewport2D()->rect()).center();
            QWheelEvent wheel(centre, Viewport2D()->mapToGlobal(centre), QPoint(), QPoint(0, -kWheelStep),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(Viewport2D(), &wheel);
        }
        EXPECT_TRUE(Shows2D(from, to));
        const QPoint start = Pixel2D(from);
        const QPoint end = Pixel2D(to);
        Press(Viewport2D(), start);
        Move(Viewport2D(), (start + end) / 2, Qt::LeftButton);
        Move(Viewport2D(), end, Qt::LeftButton);
        Release(Viewport2D(), end);
        QCoreApplication::processEvents();
        for (Pattern* pattern : Editor()->CollectPatterns()) {
            if (std::find(before.begin(), before.end(), pattern) == before.end())
                return pattern;
        }
        return nullptr;
    }
    // Selects the piece alone with a click inside it, as the shape tool does.
    static void SelectIn2D(const vec2& inside)
    {
        Trigger("action_TransformShape");
        const QPoint at = Pixel2D(inside);
        Move(Viewport2D(), at);
        Press(Viewport2D(), at);
        Release(Viewport2D(), at);
        QCoreApplication::processEvents();
    }

    static QWidget* ArrangementPage()
    {
        QWidget* page = s_built->window->GetPropertyStack()->currentWidget();
        return page != nullptr ? page->findChild<ArrangementPropertyWidget*>() : nullptr;
    }
    template <typename Row>
    static Row* PageRow(const QString& caption)
    {
        QWidget* page = ArrangementPage();
        if (page == nullptr)
            return nullptr;
        for (Row* row : page->findChildren<Row*>()) {
            if (row->label->text() == caption)
                return row;
        }
        return nullptr;
    }
    static QComboBox* PointNameList()
    {
        auto* row = PageRow<TRComboBox>(QStringLiteral("Point Name"));
        return row != nullptr ? row->comboBox : nullptr;
    }

    static QImage Grab3D()
    {
        Viewport3D()->update();
        QCoreApplication::processEvents();
        return Viewport3D()->grab().toImage();
    }
    // What the 3D window shows on the screen once it has drawn the scene
    // again, read back from the display server: translucent boards and
    // points are blended there as the user sees them. The last drawing shown
    // again does not count. The window is raised over other
    // tests' windows first.
    static QImage OnScreen3D()
    {
        s_built->frame->raise();
        EXPECT_TRUE(Tandrel::Test::NewFrameShown(
            *s_built->window->GetView3DWidget(), [] { return Scene3D()->GetPaintCount(); },
            [] { Scene3D()->RequestRedraw(); }));
        return Tandrel::Test::OnScreen(*Viewport3D());
    }
    static const UnReFunction* TopRecord()
    {
        const int position = Editor()->GetCurrentStackPosition();
        return position < 0 ? nullptr : Editor()->GetUndoStack()[size_t(position)];
    }

    static AvatarWindowGizmoAction* GizmoTool()
    {
        return dynamic_cast<AvatarWindowGizmoAction*>(Scene3D()->GetCurrentAction());
    }
    // The piece's outline as the 3D window shows it.
    static QRect PixelBox3D(const Pattern& piece)
    {
        QRect box;
        for (const vec3& p : piece.GetPositions3D())
            box |= QRect(Pixel3D(p), QSize(1, 1));
        return box;
    }
    // Where the window draws the shown gizmo: the middle of the pixels its
    // frame changes when the gizmo is hidden (its full ring is centred on
    // it). None when it draws nothing.
    static std::optional<QPoint> GizmoDrawnAt()
    {
        AvatarWindowGizmoAction* tool = GizmoTool();
        if (tool == nullptr || !tool->IsHandleShown())
            return std::nullopt;
        const QImage shown = Grab3D();
        tool->ShowHandle(false);
        const QImage hidden = Grab3D();
        tool->ShowHandle(true);
        QRect drawn;
        for (int y = 0; y < shown.height() && y < hidden.height(); ++y) {
            for (int x = 0; x < shown.width() && x < hidden.width(); ++x) {
                const QColor a(shown.pixel(x, y));
                const QColor b(hidden.pixel(x, y));
                if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 24)
                    drawn |= QRect(x, y, 1, 1);
            }
        }
        return drawn.isNull() ? std::nullopt : std::optional<QPoint>(drawn.center());
    }

    float m_savedParticleDistance = 0.0f;
    int32_t m_savedArrangementType = 1;
};

}  // namespace

TEST_F(ArrangementByHand, TheAvatarsPointsAndBoardsAreListedAndShownIn3D)
{
    Library& library = Library::Instance();
    const auto expectListed = [](SelectTreeCtrl* tree, const char* group, const auto& elements) {
        ASSERT_EQ(tree->topLevelItemCount(), 1);
        const QTreeWidgetItem* top = tree->topLevelItem(0);
        EXPECT_EQ(top->text(0), QLatin1String(group));
        ASSERT_EQ(size_t(top->childCount()), elements.size());
        for (int row = 0; row < top->childCount(); ++row) {
            EXPECT_EQ(top->child(row)->text(0), elements[size_t(row)]->GetName());
            EXPECT_EQ(tree->FindItem(elements[size_t(row)]->GetId()), top->child(row));
        }
    };
    ASSERT_FALSE(library.GetArrangements().empty());
    ASSERT_FALSE(library.GetPans().empty());
    expectListed(s_built->window->GetPlacementTree(), "Placement", library.GetArrangements());
    expectListed(s_built->window->GetBoardTree(), "Board", library.GetPans());

    // Shown in 3D by their commands: the front point's disk, and the torso
    // board beside it, each in its own colour over the skin.
    const std::optional<PointOnBoard> front = FindTorsoPoint(true);
    ASSERT_TRUE(front.has_value());
    const mat4 frame = PointFrame(*front);
    const QPoint onPoint = Pixel3D(FrameColumn(frame, 3));
    // A point of the board's surface a third of the way up from the point,
    // beside the disk.
    Pan& board = *front->board;
    const vec3 up = FrameColumn(board.FrameAt(board.ToBoardCoordinates(front->point->GetPositionX(),
                                                                   front->point->GetPositionY() + 0.3f)),
                           3);
    const QPoint onBoard = Pixel3D(up);
    ASSERT_TRUE(Viewport3D()->rect().contains(onPoint) && Viewport3D()->rect().contains(onBoard));
    const QImage bare = OnScreen3D();
    Trigger("action_ShowArrangement");
    Trigger("action_ShowPan");
    EXPECT_TRUE(library.AreArrangementsVisible());
    const QImage shown = OnScreen3D();
    const QColor disk(shown.pixel(onPoint));
    EXPECT_GT(disk.blue(), disk.red() + 60) << qPrintable(disk.name());
    const QColor skin(bare.pixel(onBoard));
    const QColor tinted(shown.pixel(onBoard));
    EXPECT_GT(tinted.green() - tinted.red(), skin.green() - skin.red() + 20)
        << qPrintable(skin.name()) << " " << qPrintable(tinted.name());

    // Hidden again, the skin comes back.
    Trigger("action_ShowArrangement", false);
    Trigger("action_ShowPan", false);
    EXPECT_EQ(QColor(OnScreen3D().pixel(onPoint)), QColor(bare.pixel(onPoint)));

    // The avatar opened again, its points shown, replaces the lists: the
    // trees list the new points and boards, not the deleted ones, and the
    // show commands' marks follow the new lists at the next frame.
    Trigger("action_ShowArrangement");
    const uint32_t oldId = library.GetArrangements().front()->GetId();
    ASSERT_TRUE(s_built->window->OpenFile(GetApplicationDirPath() + QLatin1String(kWomanWestAvatar)));
    Scene3D()->OnTimerTick();
    EXPECT_EQ(Action("action_ShowArrangement")->isChecked(), library.AreArrangementsVisible());
    EXPECT_EQ(Action("action_ShowPan")->isChecked(), library.ArePansVisible());
    ASSERT_FALSE(library.GetArrangements().empty());
    EXPECT_NE(library.GetArrangements().front()->GetId(), oldId);
    EXPECT_EQ(s_built->window->GetPlacementTree()->FindItem(oldId), nullptr);
    expectListed(s_built->window->GetPlacementTree(), "Placement", library.GetArrangements());
    expectListed(s_built->window->GetBoardTree(), "Board", library.GetPans());
}

// The point chosen on the page puts the piece on its board at once, wrapped
// or flat as the default arrangement type says; one undo puts it back where
// it hung before.
TEST_F(ArrangementByHand, ChoosingAPointOnThePagePlacesTheSelectedPieceAtOnce)
{
    Library& library = Library::Instance();
    for (const int32_t type : {1, 0}) {
        SCOPED_TRACE(type == 1 ? "curved" : "flat");
        library.SetArrangementType(type);
        Editor()->ClearAll();
        Pattern* piece = DrawRectangle(vec2(-150.0f, 1500.0f), vec2(150.0f, 1100.0f));
        ASSERT_NE(piece, nullptr);
        ASSERT_EQ(piece->GetArrangementType(), type);
        const std::vector<vec3> before = piece->GetPositions3D();
        QComboBox* list = PointNameList();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->currentText(), QStringLiteral("not assigned"));
        ASSERT_EQ(size_t(list->count()), library.GetArrangements().size() + 1);
        EXPECT_TRUE(list->toolTip().isEmpty());
        auto* style = PageRow<TRComboBox>(QStringLiteral("Shape Style"));
        ASSERT_NE(style, nullptr);
        EXPECT_FALSE(style->isVisibleTo(ArrangementPage()));

        const std::optional<PointOnBoard> front = FindTorsoPoint(true);
        ASSERT_TRUE(front.has_value());
        const QImage beforeImage = Grab3D();
        ASSERT_TRUE(ChooseListEntry(list, front->point->GetName()));
        EXPECT_EQ(piece->GetArrangementName(), front->point->GetName());
        EXPECT_NE(dynamic_cast<const UnReSetArrangementPoint*>(TopRecord()), nullptr);
        EXPECT_TRUE(style->isVisibleTo(ArrangementPage()));
        EXPECT_EQ(PointNameList()->currentText(), front->point->GetName());

        // Around the body at the point: on the enlarged cross-section when
        // wrapped, in the tangent plane there when flat.
        const std::vector<vec3>& placed = piece->GetPositions3D();
        ASSERT_TRUE(AllPointsFinite(placed));
        const mat4 frame = PointFrame(*front);
        const vec3 origin = FrameColumn(frame, 3);
        const vec3 outward = FrameColumn(frame, 2);
        const mat4 toBoard = front->board->GetLocalMatrix().InverseRigid();
        const float radiusX = front->board->GetRadiusX() + front->point->GetOffset();
        const float radiusY = front->board->GetRadiusY() + front->point->GetOffset();
        for (const vec3& p : placed) {
            if (type == 1) {
                const vec3 local = toBoard.TransformPoint(p);
                const float ellipse = (local.x / radiusX) * (local.x / radiusX) + (local.z / radiusY) * (local.z / radiusY);
                ASSERT_NEAR(ellipse, 1.0f, kEllipseTolerance);
            } else {
                ASSERT_NEAR(Dot(p - origin, outward), 0.0f, 0.5f);
            }
        }
        const vec3 centre = BoxCentre(placed);
        EXPECT_NEAR(centre.x, origin.x, kCentreTolerance);
        EXPECT_NEAR(centre.y, origin.y, kCentreTolerance);
        EXPECT_NEAR(centre.z, origin.z, kCentreTolerance);

        // In the 3D window at once: the fabric over the point, where the
        // skin was.
        const QPoint probe = Pixel3D(origin);
        ASSERT_TRUE(Viewport3D()->rect().contains(probe));
        EXPECT_NE(QColor(Grab3D().pixel(probe)), QColor(beforeImage.pixel(probe)));

        // One undo: where it hung before, without a point, the rows hidden.
        Trigger("action_EditUndo");
        EXPECT_LE(LargestMove(piece->GetPositions3D(), before), kSamePosition);
        EXPECT_EQ(piece->GetArrangementName(), Arrangement().GetName());
        EXPECT_EQ(PointNameList()->currentText(), QStringLiteral("not assigned"));
        Trigger("action_EditRedo");
        EXPECT_LE(LargestMove(piece->GetPositions3D(), placed), kSamePosition);
    }
}

// A click on a shown point in the 3D window places the selected piece on
// it, from either side of the body.
TEST_F(ArrangementByHand, ClickingAShownPointIn3DPlacesTheSelectedPiece)
{
    struct Case {
        const char* name;
        bool front;
        const char* camera;
    };
    for (const Case& c : {Case{"front", true, "action_CamFront"}, Case{"back", false, "action_CamBack"}}) {
        SCOPED_TRACE(c.name);
        Editor()->ClearAll();
        // Drawn beside the avatar, out of the way of the points.
        Pattern* piece = DrawRectangle(vec2(900.0f, 1500.0f), vec2(1200.0f, 1100.0f));
        ASSERT_NE(piece, nullptr);
        ASSERT_TRUE(piece->IsSelected());
        const std::vector<vec3> before = piece->GetPositions3D();
        Trigger(c.camera);
        Trigger("action_ShowArrangement");
        Trigger("actionMove_Pattern");
        const std::optional<PointOnBoard> target = FindTorsoPoint(c.front);
        ASSERT_TRUE(target.has_value());
        const vec3 origin = FrameColumn(PointFrame(*target), 3);
        const QPoint at = Pixel3D(origin);
        ASSERT_TRUE(Viewport3D()->rect().contains(at));

        Press(Viewport3D(), at);
        Release(Viewport3D(), at);
        QCoreApplication::processEvents();
        EXPECT_EQ(piece->GetArrangementName(), target->point->GetName());
        EXPECT_TRUE(target->point->IsSelected());
        EXPECT_NE(dynamic_cast<const UnReSetArrangementPoint*>(TopRecord()), nullptr);
        const vec3 centre = BoxCentre(piece->GetPositions3D());
        EXPECT_NEAR(centre.x, origin.x, kCentreTolerance);
        EXPECT_NEAR(centre.y, origin.y, kCentreTolerance);
        EXPECT_NEAR(centre.z, origin.z, kCentreTolerance);

        Trigger("action_EditUndo");
        EXPECT_LE(LargestMove(piece->GetPositions3D(), before), kSamePosition);
        Trigger("action_ShowArrangement", false);
    }
    Trigger("action_CamFront");
}

// The gizmo of a piece picked in the 3D window stands on the piece wherever
// the piece goes while it stays picked: placed at a point from the page, or
// put back by the undo of a gizmo drag. A click on the piece in the pattern
// window shows the gizmo again after the undo hid it.
TEST_F(ArrangementByHand, TheGizmoStandsOnThePickedPieceAfterThePageOrAnUndoMovesIt)
{
    const std::optional<PointOnBoard> front = FindTorsoPoint(true);
    ASSERT_TRUE(front.has_value());
    // In front of the shins, well below the torso's point.
    const vec2 inside(0.0f, 350.0f);
    // The drag moves the piece along the gizmo's screen x arrow by more than
    // the piece is wide, so a gizmo left behind stands beside it.
    const auto dragTheArrow = [](const Pattern& piece) {
        AvatarWindowGizmoAction* tool = GizmoTool();
        ASSERT_NE(tool, nullptr);
        const vec2 centre = Scene3D()->GetCamera()->WorldToWindow(tool->GetPickedPoint());
        const QPoint arrow(int(std::lround(centre.x)) + 60, Viewport3D()->height() - int(std::lround(centre.y)));
        const int step = arrow.x() < Viewport3D()->width() / 2 ? 1 : -1;
        const int distance = PixelBox3D(piece).width() + 60;
        Move(Viewport3D(), arrow - QPoint(1, 0));
        Move(Viewport3D(), arrow);
        ASSERT_TRUE(tool->GetGizmo().IsTranslationHandle()) << "the arrow is not under the cursor";
        Press(Viewport3D(), arrow);
        for (int moved = 10; moved <= distance; moved += 10)
            Move(Viewport3D(), arrow + QPoint(step * moved, 0), Qt::LeftButton);
        Release(Viewport3D(), arrow + QPoint(step * distance, 0));
        QCoreApplication::processEvents();
        ASSERT_NE(dynamic_cast<const UnReTranslateCloth*>(TopRecord()), nullptr);
        Trigger("action_EditUndo");
    };
    struct Case {
        const char* name;
        std::function<void(const Pattern&)> move;
    };
    const Case cases[] = {
        {"a point chosen on the page",
         [&front](const Pattern&) { ASSERT_TRUE(ChooseListEntry(PointNameList(), front->point->GetName())); }},
        {"the undo of a gizmo drag", dragTheArrow},
        {"the undo of a point chosen on the page",
         [&front](const Pattern&) {
             ASSERT_TRUE(ChooseListEntry(PointNameList(), front->point->GetName()));
             ASSERT_NE(dynamic_cast<const UnReSetArrangementPoint*>(TopRecord()), nullptr);
             Trigger("action_EditUndo");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Editor()->ClearAll();
        Pattern* piece = DrawRectangle(vec2(-150.0f, 500.0f), vec2(150.0f, 200.0f));
        ASSERT_NE(piece, nullptr);
        Trigger("actionMove_Pattern");
        const QPoint onPiece = PixelBox3D(*piece).center();
        ASSERT_TRUE(Viewport3D()->rect().contains(PixelBox3D(*piece)));
        Press(Viewport3D(), onPiece);
        Release(Viewport3D(), onPiece);
        QCoreApplication::processEvents();
        const std::optional<QPoint> picked = GizmoDrawnAt();
        ASSERT_TRUE(picked.has_value()) << "a click on the piece shows no gizmo";
        ASSERT_TRUE(PixelBox3D(*piece).contains(*picked));

        c.move(*piece);
        if (HasFatalFailure())
            return;
        // A gizmo that an undo hid is shown again by a click on the piece in
        // the pattern window.
        if (!GizmoTool()->IsHandleShown())
            SelectIn2D(inside);
        ASSERT_TRUE(piece->IsSelected());
        const std::optional<QPoint> drawn = GizmoDrawnAt();
        ASSERT_TRUE(drawn.has_value());
        const QRect box = PixelBox3D(*piece);
        EXPECT_TRUE(box.contains(*drawn)) << "gizmo at " << drawn->x() << "," << drawn->y() << ", piece from "
                                          << box.left() << "," << box.top() << " to " << box.right() << ","
                                          << box.bottom();
    }
}

// After the pieces fell for a while, each command moves them as it says,
// and one undo puts them back where they had fallen.
TEST_F(ArrangementByHand, RearrangeAndResetMoveTheDrapedPiecesAndOneUndoPutsThemBack)
{
    const std::optional<PointOnBoard> front = FindTorsoPoint(true);
    const std::optional<PointOnBoard> back = FindTorsoPoint(false);
    ASSERT_TRUE(front.has_value() && back.has_value());
    Pattern* first = DrawRectangle(vec2(-500.0f, 1500.0f), vec2(-200.0f, 1100.0f));
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(ChooseListEntry(PointNameList(), front->point->GetName()));
    Pattern* second = DrawRectangle(vec2(200.0f, 1500.0f), vec2(500.0f, 1100.0f));
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(ChooseListEntry(PointNameList(), back->point->GetName()));
    const std::vector<vec3> arranged[] = {first->GetPositions3D(), second->GetPositions3D()};

    // Fallen for a while, then stopped.
    Trigger("action_SimStop");
    for (int tick = 0; tick < kDrapeTicks; ++tick)
        Scene3D()->OnTimerTick();
    Trigger("action_SimStop", false);
    ClothController* cloth = Library::Instance().GetClothController();
    ASSERT_NE(cloth, nullptr);
    const std::vector<vec3> fallen[] = {first->GetPositions3D(), second->GetPositions3D()};
    ASSERT_GT(LargestMove(fallen[0], arranged[0]), 10.0f);
    ASSERT_GT(LargestMove(fallen[1], arranged[1]), 10.0f);

    vec3 avatar;
    Library::Instance().GetAvatar().GetBoundingBoxCenter(avatar);
    // Back at the point, or flat in front of the avatar without it.
    const auto rearranged = [&](const Pattern& piece, size_t index) {
        return LargestMove(piece.GetPositions3D(), arranged[index]) <= kSamePosition;
    };
    const auto reset = [&](const Pattern& piece, size_t) {
        return piece.GetArrangementName() == Arrangement().GetName() &&
               std::all_of(piece.GetPositions3D().begin(), piece.GetPositions3D().end(),
                           [&](const vec3& p) { return std::abs(p.z - (avatar.z + kFlatDistance)) < 0.5f; });
    };
    struct Case {
        const char* action;
        bool selectedOnly;
        bool toFlat;
    };
    const Case cases[] = {
        {"action_DrapePattern", false, false},
        {"actionInitialize_to_Arrange", false, true},
        {"actionInitialize_Selected_Pattern_Arrangement", true, false},
        {"actionReset_To_2D_Arrangement", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        // The second piece alone is selected for the selected-only commands.
        SelectIn2D(vec2(350.0f, 1300.0f));
        ASSERT_TRUE(second->IsSelected());
        ASSERT_FALSE(first->IsSelected());
        const int records = Editor()->GetCurrentStackPosition();
        Trigger(c.action);
        EXPECT_EQ(Editor()->GetCurrentStackPosition(), records + 1);
        EXPECT_NE(dynamic_cast<const UnReChangeClothShape*>(TopRecord()), nullptr);
        const Pattern* pieces[] = {first, second};
        for (size_t i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            const bool moves = !c.selectedOnly || i == 1;
            if (!moves)
                EXPECT_LE(LargestMove(pieces[i]->GetPositions3D(), fallen[i]), kSamePosition);
            else
                EXPECT_TRUE(c.toFlat ? reset(*pieces[i], i) : rearranged(*pieces[i], i));
        }
        Trigger("action_EditUndo");
        EXPECT_LE(LargestMove(first->GetPositions3D(), fallen[0]), kSamePosition);
        EXPECT_LE(LargestMove(second->GetPositions3D(), fallen[1]), kSamePosition);
        EXPECT_EQ(first->GetArrangementName(), front->point->GetName());
        EXPECT_EQ(second->GetArrangementName(), back->point->GetName());
    }
}

// A piece wider than its board wraps round it; a point whose board is gone
// lays the piece flat by its placement; an avatar without points says so on
// the list; a piece pushed inside the body simulates. Nothing breaks, and
// the window keeps answering.
TEST_F(ArrangementByHand, PiecesAndAvatarsThatDoNotFitStayFiniteAndTheWindowAnswers)
{
    Library& library = Library::Instance();
    const std::optional<PointOnBoard> front = FindTorsoPoint(true);
    ASSERT_TRUE(front.has_value());
    const QString frontName = front->point->GetName();
    const auto simulateAndCheck = [](const Pattern& piece) {
        Trigger("action_SimStop");
        for (int tick = 0; tick < kDrapeTicks; ++tick)
            Scene3D()->OnTimerTick();
        Trigger("action_SimStop", false);
        EXPECT_TRUE(AllPointsFinite(piece.GetPositions3D()));
        EXPECT_FALSE(Grab3D().isNull());
    };

    {
        SCOPED_TRACE("wider than its board");
        constexpr float kHalfWidth = 1000.0f;
        ASSERT_GT(2.0f * kHalfWidth, EnlargedBoard(*front).GetPerimeter());
        Pattern* wide = DrawRectangle(vec2(-kHalfWidth, 1400.0f), vec2(kHalfWidth, 1200.0f));
        ASSERT_NE(wide, nullptr);
        ASSERT_EQ(wide->GetArrangementType(), 1);
        ASSERT_TRUE(ChooseListEntry(PointNameList(), frontName));
        ASSERT_TRUE(AllPointsFinite(wide->GetPositions3D()));
        const mat4 toBoard = front->board->GetLocalMatrix().InverseRigid();
        for (const vec3& p : wide->GetPositions3D()) {
            const vec3 local = toBoard.TransformPoint(p);
            ASSERT_LT(std::hypot(local.x, local.z),
                      std::max(front->board->GetRadiusX(), front->board->GetRadiusY()) + front->point->GetOffset() + 1.0f);
        }
        simulateAndCheck(*wide);
        Editor()->ClearAll();
    }
    {
        SCOPED_TRACE("pushed inside the body");
        Pattern* inside = DrawRectangle(vec2(-150.0f, 1400.0f), vec2(150.0f, 1200.0f));
        ASSERT_NE(inside, nullptr);
        ASSERT_TRUE(ChooseListEntry(PointNameList(), frontName));
        auto* offset = PageRow<TRSpinSlider>(QStringLiteral("Offset"));
        ASSERT_NE(offset, nullptr);
        TypeAndReturn(offset->spinBox, QStringLiteral("0"));
        EXPECT_LT(inside->GetArrangement().GetOffset(), -50.0f);
        simulateAndCheck(*inside);
        Editor()->ClearAll();
    }

    // The user deletes every board, then every point, row by row in the
    // object browser.
    const auto deleteAll = [](SelectTreeCtrl* tree, QWidget* tab) {
        s_built->window->GetObjectBrowser()->m_tabWidget->setCurrentWidget(tab);
        QPushButton* del = nullptr;
        for (QPushButton* button : tab->findChildren<QPushButton*>(QStringLiteral("delButton")))
            del = button;
        ASSERT_NE(del, nullptr);
        for (;;) {
            QCoreApplication::processEvents();
            QTreeWidgetItem* top = tree->topLevelItem(0);
            ASSERT_NE(top, nullptr);
            if (top->childCount() == 0)
                return;
            const int rows = top->childCount();
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(top->child(0)).center());
            QTest::mouseClick(del, Qt::LeftButton);
            ASSERT_EQ(tree->topLevelItem(0)->childCount(), rows - 1);
        }
    };
    ObjectBrowserDockWidget* browser = s_built->window->GetObjectBrowser();
    {
        SCOPED_TRACE("a point whose board is gone");
        deleteAll(s_built->window->GetBoardTree(), browser->m_tabArrangementBV);
        ASSERT_TRUE(library.GetPans().empty());
        Pattern* piece = DrawRectangle(vec2(-150.0f, 1400.0f), vec2(150.0f, 1200.0f));
        ASSERT_NE(piece, nullptr);
        ASSERT_TRUE(ChooseListEntry(PointNameList(), frontName));
        // Flat by its placement alone: the identity, centred on the origin.
        ASSERT_TRUE(AllPointsFinite(piece->GetPositions3D()));
        for (const vec3& p : piece->GetPositions3D())
            ASSERT_NEAR(p.z, 0.0f, 0.01f);
        EXPECT_NEAR(BoxCentre(piece->GetPositions3D()).y, 0.0f, 1.0f);
        EXPECT_FALSE(Grab3D().isNull());
        Editor()->ClearAll();
    }
    {
        SCOPED_TRACE("no points");
        deleteAll(s_built->window->GetPlacementTree(), browser->m_tabArrangementPoint);
        ASSERT_TRUE(library.GetArrangements().empty());
        Pattern* piece = DrawRectangle(vec2(-150.0f, 1400.0f), vec2(150.0f, 1200.0f));
        ASSERT_NE(piece, nullptr);
        QComboBox* list = PointNameList();
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->count(), 1);
        EXPECT_EQ(list->itemText(0), QStringLiteral("not assigned"));
        EXPECT_EQ(list->toolTip(), QStringLiteral("The avatar has no arrangement points."));
        ASSERT_TRUE(ChooseListEntry(list, QStringLiteral("not assigned")));
        EXPECT_EQ(piece->GetArrangementPointIndex(), -1);
        Trigger("action_DrapePattern");
        EXPECT_TRUE(AllPointsFinite(piece->GetPositions3D()));
        EXPECT_FALSE(Grab3D().isNull());

        // The avatar opened again with its points: the page of the piece,
        // picked again, offers them.
        ASSERT_TRUE(s_built->window->OpenFile(GetApplicationDirPath() + QLatin1String(kWomanWestAvatar)));
        ASSERT_FALSE(library.GetArrangements().empty());
        SelectIn2D(vec2(0.0f, 1300.0f));
        list = PointNameList();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(size_t(list->count()), library.GetArrangements().size() + 1);
        EXPECT_TRUE(list->toolTip().isEmpty());
    }
}
