// The draped cloth worked by hand in the real main window's 3D window while
// the program's own frame timer drapes it, its slices ending inside the
// solver's steps: a hem pulled and let go, pins made by box and lasso, seen
// in 3D and dragged with their record, and the mouse and the pins where
// they should not be. Every event comes while a step is underway; the
// tests time nothing, they wait for frames.
#include "DesignerWindowSuite.h"
#include "DrapeLooks.h"
#include "HostEvents.h"
#include "LibraryFileOpening.h"
#include "PropertyPageRows.h"
#include "ScreenSizedWindowSuite.h"

#include "TRWidget/TRDoubleSpinbox.h"
#include "TandrelLoom.h"
#include "ViewHost/View3DWidget.h"

#include "Cloth/ClothController.h"
#include "Cloth/Solver/SkinMesh.h"
#include "Cloth/Undo/UnReTranslateCloth.h"
#include "Common/CursorKind.h"
#include "Common/InterfaceColors.h"
#include "Common/PathUtility.h"
#include "Ingredient/Animation/AnimationController.h"
#include "Ingredient/Camera.h"
#include "Ingredient/Library/InteractionMode.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/SimulationProperties.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Model/Pin.h"

#include <QAction>
#include <QImage>
#include <QPolygon>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <optional>
#include <set>
#include <vector>

using namespace Tandrel;
using namespace Tandrel::Test;

namespace {

// Coarse enough for the sanitizer build, fine enough for a hem to pull.
constexpr float kHandParticleDistance = 60.0f;
// The start-up's 41 ticks and frames of the welded skirt after them.
constexpr uint64_t kHandDrapeFrames = 60;
// Under the sanitizers a frame may take a second.
constexpr int kHandFramesWaitMs = 240000;
// The hand pulls this far sideways (mm) in this many moves.
constexpr float kPull = 100.0f;
constexpr int kPullMoves = 10;
// A pulled vertex follows at least this far within a second; let go, it
// falls back at least as far.
constexpr float kFollowed = 50.0f;
// A pinned vertex moves with the pointer to this much.
constexpr float kPinFollows = 10.0f;
// Cloth next to a dragged pin comes along at least this far.
constexpr float kClothFollows = 20.0f;
// The hem: the front's vertices this close above its lowest one.
constexpr float kHemBand = 25.0f;
// A box drawn this many pixels around the hem's vertices.
constexpr int kBoxMargin = 15;
// A lasso of this radius (pixels) around the front's middle, in steps.
constexpr int kLassoRadius = 60;
constexpr int kLassoSteps = 16;
// Sewn points further apart than this have not closed their seam.
constexpr float kHandSeamClosed = 5.0f;
// A pixel shows a colour to this much of each channel.
constexpr int kColourTolerance = 8;
// A pin's point is this many pixels square. At least a row of it shows
// at a hem: the roll of the hem may hide its upper half and the piece's
// outline, drawn after the pins, crosses its middle.
constexpr int kPinPointSize = 5;
constexpr int kPinPointShown = kPinPointSize;
// A selected vertex's marker is this much greener than red.
constexpr int kMarkedGreen = 60;
// A pixel's alpha where the frame covers what lies below.
constexpr int kOpaque = 255;
// Positions that are the same after a round trip.
constexpr float kSamePlace = 0.05f;
// A pose's transition takes this long; the pins are looked at this long
// after the body has arrived.
constexpr float kPoseTransitionSeconds = 1.5f;
constexpr float kAfterPoseSeconds = 0.5f;
// The stride swings a thigh forward: a pin on it goes at least this far.
constexpr float kStrideCarries = 100.0f;

QColor TableColour(const float rgb[3])
{
    return QColor::fromRgbF(rgb[0], rgb[1], rgb[2]);
}

bool Near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) <= kColourTolerance && std::abs(a.green() - b.green()) <= kColourTolerance &&
           std::abs(a.blue() - b.blue()) <= kColourTolerance;
}

// The window at a user's screen size, as the program starts it: the skirt
// fills a good part of its 3D window.
class ClothByHand : public DesignerWindowSuite<ClothByHand, ScreenSizedWindowSuite> {
protected:
    void SetUp() override
    {
        DesignerWindowSuite::SetUp();
        if (::testing::Test::IsSkipped())
            return;
        ASSERT_TRUE(Library::Instance().SetParticleDistance(kHandParticleDistance));
    }
    void TearDown() override
    {
        if (!::testing::Test::IsSkipped()) {
            Scene3D()->SetTimerActive(false);
            Scene3D()->SetFrameBudget(View3DBase::kFrameBudgetSeconds);
            if (QAction* pins = FindAction("action_ShowClothFixedPoint"); pins != nullptr && pins->isChecked())
                pins->trigger();
            Choose("actionMove_Pattern");
        }
        DesignerWindowSuite::TearDown();
    }

    QWidget* Viewport3D() const { return s_built->window->GetView3DWidget(); }
    static ClothController* Cloth() { return Library::Instance().GetClothController(); }
    int32_t FrontIndex() const { return Cloth()->FindPatternIndex(m_front); }
    int32_t BackIndex() const { return Cloth()->FindPatternIndex(m_back); }
    vec3 FrontPoint(int32_t v) const { return m_front->GetPositions3D()[static_cast<size_t>(v)]; }
    int Records() const { return Editor()->GetCurrentStackPosition(); }

    // The skirt of the designer's loop, draped by the frame timer and seen
    // from the front.
    void DrapeSkirt()
    {
        Choose("actionMove_Pattern");
        m_front = DrawPiece({vec2(-700, 300), vec2(-100, 300), vec2(-220, 750), vec2(-580, 750)});
        m_back = DrawPiece({vec2(100, 300), vec2(700, 300), vec2(580, 750), vec2(220, 750)});
        ASSERT_TRUE(m_front && m_back);
        PlaceOnPoint(m_front, "Hip Front");
        PlaceOnPoint(m_back, "Hip Back");
        Sew({{vec2(-686.7f, 350), vec2(686.7f, 350)}, {vec2(-113.3f, 350), vec2(113.3f, 350)}});
        Choose("action_PatternEdit");
        Choose("action_CamFront");
        QAction* play = FindAction("action_SimStop");
        play->setChecked(false);
        play->trigger();
        ASSERT_NE(Cloth(), nullptr);
        ASSERT_TRUE(Cloth()->IsActive());
        AdvanceFrames(kHandDrapeFrames);
        // From here on every slice of the frame timer ends inside a step.
        Scene3D()->SetFrameBudget(0.0);
    }

    void AdvanceFrames(uint64_t count) const
    {
        ASSERT_TRUE(Cloth() != nullptr && Cloth()->IsActive()) << "the simulation stopped";
        const uint64_t first = Scene3D()->GetSimulationFramesRun();
        Scene3D()->CreateTimer();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Scene3D()->GetSimulationFramesRun() - first >= count; },
                                    kHandFramesWaitMs));
    }
    void AdvanceSeconds(float seconds) const
    {
        const float frame = Library::Instance().GetSimulationProperties().GetTimeStep();
        AdvanceFrames(static_cast<uint64_t>(std::ceil(seconds / frame)));
    }
    // The event comes while the frame timer has left a step underway.
    void WhileStepping(const std::function<void()>& event) const
    {
        Scene3D()->CreateTimer();
        ASSERT_TRUE(QTest::qWaitFor([] { return Cloth()->IsClothStepUnderway(); }, kHandFramesWaitMs));
        event();
    }
    void PressAt(const QPoint& at) const
    {
        WhileStepping([&] { Move(Viewport3D(), at); });
        WhileStepping([&] { Press(Viewport3D(), at); });
    }
    // The held button moved in even steps, as a hand drags.
    void DragTo(const QPoint& from, const QPoint& to) const
    {
        for (int k = 1; k <= kPullMoves; ++k)
            WhileStepping([&] { Move(Viewport3D(), from + (to - from) * k / kPullMoves, Qt::LeftButton); });
    }
    void ReleaseAt(const QPoint& at) const
    {
        WhileStepping([&] { Release(Viewport3D(), at); });
    }
    // A click on the empty sky above the avatar's arm.
    void ClickEmptySpace() const
    {
        const QPoint sky(Viewport3D()->width() - kBoxMargin, kBoxMargin);
        PressAt(sky);
        ReleaseAt(sky);
    }

    // The pixel the point lies in: window coordinates run up from the
    // bottom edge, pixel rows down from the top.
    QPoint Pixel3D(const vec3& point) const
    {
        const vec2 window = Scene3D()->GetCamera()->WorldToWindow(point);
        return QPoint(static_cast<int>(std::floor(window.x)),
                      Viewport3D()->height() - 1 - static_cast<int>(std::floor(window.y)));
    }
    // How many pixels of a pin's point drawn at the vertex show the colour.
    int PinPointPixels(const QImage& image, int32_t vertex, const QColor& colour) const
    {
        const QPoint centre = Pixel3D(FrontPoint(vertex));
        int shown = 0;
        for (int dy = -kPinPointSize / 2; dy <= kPinPointSize / 2; ++dy) {
            for (int dx = -kPinPointSize / 2; dx <= kPinPointSize / 2; ++dx) {
                const QPoint p = centre + QPoint(dx, dy);
                shown += image.valid(p) && Near(QColor(image.pixel(p)), colour) ? 1 : 0;
            }
        }
        return shown;
    }
    QImage Grab3D() const
    {
        Viewport3D()->update();
        QCoreApplication::processEvents();
        return Viewport3D()->grab().toImage();
    }

    // The front's hem vertices.
    std::vector<int32_t> FrontHem() const
    {
        const std::vector<vec3>& points = m_front->GetPositions3D();
        float lowest = std::numeric_limits<float>::max();
        for (const vec3& p : points)
            lowest = std::min(lowest, p.y);
        std::vector<int32_t> hem;
        for (size_t v = 0; v < points.size(); ++v) {
            if (points[v].y < lowest + kHemBand)
                hem.push_back(static_cast<int32_t>(v));
        }
        return hem;
    }
    // The hem vertex nearest the body's middle.
    int32_t MiddleHemVertex() const
    {
        int32_t middle = -1;
        for (const int32_t v : FrontHem()) {
            if (middle < 0 || std::fabs(FrontPoint(v).x) < std::fabs(FrontPoint(middle).x))
                middle = v;
        }
        return middle;
    }
    // The front's vertex nearest the point.
    int32_t FrontVertexNear(const vec3& point) const
    {
        int32_t nearest = -1;
        for (uint32_t v = 0; v < m_front->GetMeshVertexCount(); ++v) {
            const auto k = static_cast<int32_t>(v);
            if (nearest < 0 || Distance(FrontPoint(k), point) < Distance(FrontPoint(nearest), point))
                nearest = k;
        }
        return nearest;
    }
    // Halfway from the vertex to the centre of its first triangle.
    vec3 InsideCell(int32_t v) const
    {
        const uint32_t t = m_front->GetVertexTriangles().at(static_cast<size_t>(v)).front();
        const std::vector<uint32_t>& corners = m_front->GetTriangleIndices();
        vec3 centre;
        for (size_t k = 0; k < 3; ++k)
            centre += FrontPoint(static_cast<int32_t>(corners[3 * static_cast<size_t>(t) + k]));
        return (FrontPoint(v) + centre / 3.0f) * 0.5f;
    }
    // A box dragged with the current tool around the window pixels of the
    // front's vertices.
    void BoxAround(const std::vector<int32_t>& vertices) const
    {
        QRect box;
        for (const int32_t v : vertices) {
            const QPoint p = Pixel3D(FrontPoint(v));
            box = box.isNull() ? QRect(p, QSize(1, 1)) : box.united(QRect(p, QSize(1, 1)));
        }
        box.adjust(-kBoxMargin, -kBoxMargin, kBoxMargin, kBoxMargin);
        PressAt(box.topLeft());
        DragTo(box.topLeft(), box.bottomRight());
        ReleaseAt(box.bottomRight());
    }
    size_t TranslateRecordsSince(int records) const
    {
        size_t count = 0;
        for (int i = records + 1; i <= Records(); ++i)
            count += dynamic_cast<const UnReTranslateCloth*>(Editor()->GetUndoStack()[static_cast<size_t>(i)]) ? 1 : 0;
        return count;
    }
    bool AnyVertexHeld() const
    {
        for (const Pattern* piece : Cloth()->GetPatterns()) {
            const std::vector<uint8_t>& held = piece->GetTemporarilyFixedVertices();
            if (std::any_of(held.begin(), held.end(), [](uint8_t flag) { return flag != 0; }))
                return true;
        }
        return false;
    }
    void ExpectClothWhole() const
    {
        ASSERT_NE(Cloth(), nullptr);
        EXPECT_TRUE(LookAt(*Cloth(), nullptr).finite);
        EXPECT_LE(LargestSeamGap(Editor()->GetSeamLinePairs()), kHandSeamClosed);
    }

    // The pieces' 3D points, piece by piece.
    std::vector<vec3> PiecePoints() const
    {
        std::vector<vec3> points = m_front->GetPositions3D();
        points.insert(points.end(), m_back->GetPositions3D().begin(), m_back->GetPositions3D().end());
        return points;
    }
    static float LargestMove(const std::vector<vec3>& a, const std::vector<vec3>& b)
    {
        if (a.size() != b.size())
            return std::numeric_limits<float>::max();
        float largest = 0.0f;
        for (size_t i = 0; i < a.size(); ++i)
            largest = std::max(largest, Distance(a[i], b[i]));
        return largest;
    }

    Pattern* m_front = nullptr;
    Pattern* m_back = nullptr;
};

}  // namespace

// A hem vertex pulled 100 mm sideways while the skirt drapes follows the
// pointer, the skirt staying sewn; let go, it falls back. A pull of the
// cloth leaves no record.
TEST_F(ClothByHand, PullingTheHemDuringTheDrapeMovesItTowardsThePointer)
{
    DrapeSkirt();
    const int32_t hem = MiddleHemVertex();
    ASSERT_GE(hem, 0);
    const vec3 start = FrontPoint(hem);
    const QPoint from = Pixel3D(start);
    const QPoint to = Pixel3D(start + vec3(kPull, 0.0f, 0.0f));
    PressAt(from);
    ASSERT_EQ(Cloth()->GetPickedVertex(), (ClothController::VertexRef{FrontIndex(), hem}));
    const int records = Records();
    DragTo(from, to);
    // Held, the vertex stays where the last move put it, whatever the
    // steps that were underway then.
    const vec3 placed = FrontPoint(hem);
    AdvanceSeconds(1.0f);
    const vec3 pulled = FrontPoint(hem);
    EXPECT_GE(pulled.x - start.x, kFollowed);
    EXPECT_LE(Distance(pulled, placed), 1e-4f);
    ExpectClothWhole();

    ReleaseAt(to);
    AdvanceSeconds(1.0f);
    EXPECT_GE(pulled.x - FrontPoint(hem).x, kFollowed) << "the let-go hem stays where it was pulled";
    EXPECT_FALSE(AnyVertexHeld());
    ExpectClothWhole();
    EXPECT_EQ(Records(), records);
    EXPECT_EQ(TranslateRecordsSince(records - 1), 0u);
}

// The hem pinned with the box tool shows its pins in 3D at their vertices
// in the pin colour while "Show Pins" is on (and in the pattern window as
// before); a pin dragged during the drape moves, and the cloth with it, in
// one record that undo takes back and redo gives again.
TEST_F(ClothByHand, BoxPinnedHemShowsItsPinsAndFollowsAPinDragInOneRecord)
{
    DrapeSkirt();
    Choose("action_ShowClothFixedPoint");
    ASSERT_TRUE(Cloth()->m_showFixedPoints);
    Choose("actionBox_Pinning_Tool");
    ASSERT_EQ(Library::Instance().GetToolKind3D(), kInteractionBoxPinVertices);
    const std::vector<int32_t> hem = FrontHem();
    ASSERT_GE(hem.size(), 3u);
    BoxAround(hem);
    for (const int32_t v : hem)
        EXPECT_TRUE(Cloth()->IsVertexPinned({FrontIndex(), v})) << v;

    // Unselected, the pins take the pin colour of the interface's table;
    // those at the side seams may lie behind the skirt's fold there.
    Choose("actionMove_Pattern");
    ClickEmptySpace();
    const QColor pinColour = TableColour(PinColor);
    const QImage shown = Grab3D();
    size_t probed = 0;
    for (const int32_t v : hem) {
        if (!m_front->GetLinkedVertices().at(static_cast<size_t>(v)).empty())
            continue;
        EXPECT_GE(PinPointPixels(shown, v, pinColour), kPinPointShown) << v;
        ++probed;
    }
    EXPECT_GE(probed, 3u);
    const int32_t middle = MiddleHemVertex();
    FindAction("action_ShowClothFixedPoint")->trigger();
    ASSERT_FALSE(Cloth()->m_showFixedPoints);
    EXPECT_EQ(PinPointPixels(Grab3D(), middle, pinColour), 0);
    Choose("action_ShowClothFixedPoint");
    const QImage pattern = Viewport2D()->grab().toImage();
    const QColor pixel2D(pattern.pixel(Mouse().Pixel(m_front->GetMeshPositions()[static_cast<size_t>(middle)])));
    EXPECT_TRUE(Near(pixel2D, pinColour)) << qPrintable(pixel2D.name());

    const vec3 start = FrontPoint(middle);
    const int32_t above = FrontVertexNear(start + vec3(0.0f, 4.0f * kHemBand, 0.0f));
    ASSERT_FALSE(Cloth()->IsVertexPinned({FrontIndex(), above}));
    const vec3 aboveStart = FrontPoint(above);
    const QPoint from = Pixel3D(start);
    const QPoint to = Pixel3D(start + vec3(kPull, 0.0f, 0.0f));
    const int records = Records();
    PressAt(from);
    DragTo(from, to);
    AdvanceSeconds(1.0f);
    EXPECT_NEAR(FrontPoint(middle).x - start.x, kPull, kPinFollows);
    EXPECT_GE(FrontPoint(above).x - aboveStart.x, kClothFollows);
    ReleaseAt(to);
    ExpectClothWhole();
    EXPECT_EQ(TranslateRecordsSince(records), 1u);
    EXPECT_NE(dynamic_cast<const UnReTranslateCloth*>(Editor()->GetUndoStack()[static_cast<size_t>(Records())]),
              nullptr);
    const vec3 moved = FrontPoint(middle);

    Choose("action_EditUndo");
    EXPECT_LE(Distance(FrontPoint(middle), start), kSamePlace);
    AdvanceSeconds(0.5f);
    EXPECT_LE(Distance(FrontPoint(middle), start), kSamePlace);
    Choose("action_EditRedo");
    EXPECT_LE(Distance(FrontPoint(middle), moved), kSamePlace);
    ExpectClothWhole();
}

// The lasso tool shows its cursor by the modifiers held; a lasso over the
// front of the draped skirt takes front vertices and none of the back's
// hidden behind the body, and Q pins them: they hold still from then on.
TEST_F(ClothByHand, LassoOverTheFrontTakesOnlyTheVisibleVerticesAndQPinsThem)
{
    DrapeSkirt();
    Choose("actionLasso_Selecting_Tool");
    ASSERT_EQ(Library::Instance().GetToolKind3D(), kInteractionLassoSelectVertices);
    vec3 centre;
    for (const vec3& p : m_front->GetPositions3D())
        centre += p;
    centre = centre / static_cast<float>(m_front->GetPositions3D().size());
    const QPoint middle = Pixel3D(centre);
    WhileStepping([&] { Move(Viewport3D(), middle); });
    EXPECT_EQ(Scene3D()->GetCursorState(), CursorKindWithVariant(kCursorSelectLasso3D, kCursorPlain));
    const struct {
        const char* keys;
        std::vector<Qt::Key> held;
        CursorVariant variant;
    } modifiers[] = {
        {"Shift", {Qt::Key_Shift}, kCursorPlusMinus},
        {"Control", {Qt::Key_Control}, kCursorMinus},
        {"Shift and Control", {Qt::Key_Shift, Qt::Key_Control}, kCursorPlus},
    };
    for (const auto& m : modifiers) {
        SCOPED_TRACE(m.keys);
        Qt::KeyboardModifiers down;
        for (const Qt::Key key : m.held) {
            down |= key == Qt::Key_Shift ? Qt::ShiftModifier : Qt::ControlModifier;
            QTest::keyPress(Viewport3D(), key, down);
        }
        EXPECT_EQ(Scene3D()->GetCursorState(), CursorKindWithVariant(kCursorSelectLasso3D, m.variant));
        for (const Qt::Key key : m.held) {
            down &= key == Qt::Key_Shift ? ~Qt::ShiftModifier : ~Qt::ControlModifier;
            QTest::keyRelease(Viewport3D(), key, down);
        }
        EXPECT_EQ(Scene3D()->GetCursorState(), CursorKindWithVariant(kCursorSelectLasso3D, kCursorPlain));
    }

    QPolygon lasso;
    for (int k = 0; k <= kLassoSteps; ++k) {
        const double angle = 2.0 * std::numbers::pi * k / kLassoSteps;
        lasso << middle + QPoint(static_cast<int>(kLassoRadius * std::cos(angle)),
                                 static_cast<int>(kLassoRadius * std::sin(angle)));
    }
    size_t hidden = 0;
    for (const vec3& p : m_back->GetPositions3D())
        hidden += lasso.containsPoint(Pixel3D(p), Qt::OddEvenFill) ? 1 : 0;
    ASSERT_GT(hidden, 0u) << "no vertex of the back lies behind the lasso";
    PressAt(lasso.front());
    for (const QPoint& p : lasso)
        WhileStepping([&] { Move(Viewport3D(), p, Qt::LeftButton); });
    ReleaseAt(lasso.back());
    EXPECT_TRUE(m_back->GetSelected3DVertices().empty());
    const std::set<uint32_t> taken = m_front->GetSelected3DVertices();
    ASSERT_GE(taken.size(), 10u);
    // The window as Qt paints it and the screen capture a user saves: both
    // read the frame back as premultiplied colours.
    const struct {
        const char* name;
        QImage image;
    } pictures[] = {{"window", Grab3D()}, {"screen capture", s_built->window->GrabView3D()}};
    // The frame under the translucent marks stays opaque: painted into a
    // window grab it covers whatever the grab's memory held.
    const QImage frame = s_built->window->GetView3DWidget()->grabFramebuffer();
    for (const uint32_t v : taken) {
        const auto vertex = static_cast<int32_t>(v);
        EXPECT_TRUE(lasso.containsPoint(Pixel3D(FrontPoint(vertex)), Qt::OddEvenFill)) << v;
        // The selection's green over the cloth, inside the vertex's cell and
        // off the mesh overlay's edges.
        const QPoint cell = Pixel3D(InsideCell(vertex));
        for (const auto& picture : pictures) {
            const QColor pixel(picture.image.pixel(cell));
            EXPECT_GT(pixel.green(), pixel.red() + kMarkedGreen)
                << picture.name << " " << v << " " << qPrintable(pixel.name());
        }
        EXPECT_EQ(qAlpha(frame.pixel(cell)), kOpaque) << v;
    }

    WhileStepping([&] { QTest::keyClick(Viewport3D(), Qt::Key_Q); });
    std::vector<vec3> pinned;
    for (const uint32_t v : taken) {
        EXPECT_TRUE(Cloth()->IsVertexPinned({FrontIndex(), static_cast<int32_t>(v)})) << v;
        pinned.push_back(FrontPoint(static_cast<int32_t>(v)));
    }
    for (uint32_t v = 0; v < m_back->GetMeshVertexCount(); ++v)
        EXPECT_FALSE(Cloth()->IsVertexPinned({BackIndex(), static_cast<int32_t>(v)})) << v;
    AdvanceSeconds(0.5f);
    size_t k = 0;
    for (const uint32_t v : taken)
        EXPECT_LE(Distance(FrontPoint(static_cast<int32_t>(v)), pinned[k++]), 1e-4f) << v;
}

// Drags that leave the window or end on the avatar's leg: the hem follows
// as far as it can, the cloth stays whole, and the release lets it go
// without a record.
TEST_F(ClothByHand, DragsOutOfTheWindowOrOntoTheAvatarLeaveTheClothWhole)
{
    DrapeSkirt();
    const std::optional<vec3> knee = AvatarJoint("j_l_knee");
    ASSERT_TRUE(knee.has_value());
    const int32_t hem = MiddleHemVertex();
    const struct {
        const char* where;
        QPoint to;
    } cases[] = {
        {"out of the window", QPoint(-kBoxMargin, Pixel3D(FrontPoint(hem)).y())},
        {"onto the avatar's leg", Pixel3D(*knee)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        const QPoint from = Pixel3D(FrontPoint(hem));
        PressAt(from);
        const int records = Records();
        DragTo(from, c.to);
        AdvanceSeconds(0.5f);
        ExpectClothWhole();
        ReleaseAt(c.to);
        AdvanceSeconds(1.0f);
        ExpectClothWhole();
        EXPECT_FALSE(AnyVertexHeld());
        EXPECT_EQ(TranslateRecordsSince(records), 0u);
    }
}

// Every vertex of the skirt pinned with the pattern window's box while it
// drapes: the cloth holds still, undo takes every pin away and redo gives
// the same pins back.
TEST_F(ClothByHand, PinningEveryVertexHoldsTheClothAndUndoesExactly)
{
    DrapeSkirt();
    Choose("actionBox_Pinning_Tool");
    ASSERT_EQ(Editor()->GetEditMode(), PatternEditor::ModeBoxPinClothVertices);
    const QPoint from = Mouse().Pixel(vec2(-800, 200));
    const QPoint to = Mouse().Pixel(vec2(800, 850));
    WhileStepping([&] { Press(Viewport2D(), from); });
    WhileStepping([&] { Move(Viewport2D(), (from + to) / 2, Qt::LeftButton); });
    WhileStepping([&] { Move(Viewport2D(), to, Qt::LeftButton); });
    WhileStepping([&] { Release(Viewport2D(), to); });
    const auto pinsOf = [](Pattern& piece) {
        std::set<const Pin*> pins;
        piece.ForEachPinInOrder([&pins](Pin& pin) { pins.insert(&pin); });
        return pins;
    };
    const auto everyVertexPinned = [this] {
        for (const Pattern* piece : {m_front, m_back}) {
            for (uint32_t v = 0; v < piece->GetMeshVertexCount(); ++v) {
                if (!Cloth()->IsVertexPinned({Cloth()->FindPatternIndex(piece), static_cast<int32_t>(v)}))
                    return false;
            }
        }
        return true;
    };
    ASSERT_TRUE(everyVertexPinned());
    const std::set<const Pin*> frontPins = pinsOf(*m_front);
    const std::vector<vec3> held = PiecePoints();
    AdvanceSeconds(0.5f);
    ExpectClothWhole();
    EXPECT_LE(LargestMove(PiecePoints(), held), kSamePlace);

    Choose("action_EditUndo");
    EXPECT_TRUE(pinsOf(*m_front).empty());
    EXPECT_TRUE(pinsOf(*m_back).empty());
    Choose("action_EditRedo");
    EXPECT_TRUE(everyVertexPinned());
    EXPECT_EQ(pinsOf(*m_front), frontPins);
    AdvanceSeconds(0.5f);
    ExpectClothWhole();
    EXPECT_LE(LargestMove(PiecePoints(), held), kSamePlace);
}

// The back's hem pinned, then the back deleted while the skirt drapes: no
// pin of the cloth is left on a piece it does not hold, and undo brings
// the piece back with its pins.
TEST_F(ClothByHand, DeletingAPinnedPieceLeavesNoStrayPin)
{
    DrapeSkirt();
    Choose("actionBox_Pinning_Tool");
    const QPoint from = Mouse().Pixel(vec2(150, 700));
    const QPoint to = Mouse().Pixel(vec2(650, 800));
    WhileStepping([&] { Press(Viewport2D(), from); });
    WhileStepping([&] { Move(Viewport2D(), to, Qt::LeftButton); });
    WhileStepping([&] { Release(Viewport2D(), to); });
    size_t backPins = 0;
    m_back->ForEachPinInOrder([&backPins](Pin&) { ++backPins; });
    ASSERT_GT(backPins, 0u);
    Choose("actionMove_Pattern");
    Choose("action_PatternEdit");
    WhileStepping([&] { Mouse().Click(m_back->GetBoundingBoxCenter()); });
    ASSERT_TRUE(m_back->IsSelected());
    WhileStepping([&] { Choose("actionDelete"); });
    const auto strayPins = [] {
        size_t stray = 0;
        for (Pattern* piece : Cloth()->GetPatterns()) {
            piece->ForEachPinInOrder([&](Pin& pin) {
                if (pin.OwnerPattern() != piece || pin.m_VertexIndex < 0 ||
                    static_cast<uint32_t>(pin.m_VertexIndex) >= piece->GetMeshVertexCount())
                    ++stray;
            });
        }
        return stray;
    };
    ASSERT_NE(Cloth(), nullptr);
    EXPECT_EQ(Cloth()->FindPatternIndex(m_back), -1);
    EXPECT_EQ(strayPins(), 0u);
    AdvanceSeconds(0.5f);
    EXPECT_TRUE(LookAt(*Cloth(), nullptr).finite);

    // The piece comes back unsewn, and the start-up sews it again, as far
    // as the pins on its seams' ends let it.
    Choose("action_EditUndo");
    ASSERT_NE(Cloth(), nullptr);
    AdvanceFrames(kHandDrapeFrames);
    size_t restored = 0;
    m_back->ForEachPinInOrder([&restored](Pin&) { ++restored; });
    EXPECT_EQ(restored, backPins);
    EXPECT_EQ(strayPins(), 0u);
    EXPECT_TRUE(LookAt(*Cloth(), nullptr).finite);
}

// A pin dragged, the piece re-meshed through its page, then both undone and
// redone: the pins keep naming vertices of their piece, the cloth stays
// finite, and the pin comes back where it was each time.
TEST_F(ClothByHand, UndoingAPinDragAfterTheRemeshRestoresItExactly)
{
    DrapeSkirt();
    Choose("actionBox_Pinning_Tool");
    BoxAround(FrontHem());
    Choose("actionMove_Pattern");
    const int32_t middle = MiddleHemVertex();
    const Pin* pin = Cloth()->FindPin({FrontIndex(), middle}, false);
    ASSERT_NE(pin, nullptr);
    const vec3 start = pin->GetPosition();
    const QPoint from = Pixel3D(start);
    const QPoint to = Pixel3D(start + vec3(kPull, 0.0f, 0.0f));
    const int before = Records();
    PressAt(from);
    DragTo(from, to);
    ReleaseAt(to);
    const vec3 moved = pin->GetPosition();
    ASSERT_GT(Distance(moved, start), kFollowed);

    Choose("action_PatternEdit");
    WhileStepping([&] { Mouse().Click(m_front->GetBoundingBoxCenter()); });
    QWidget* page = s_built->window->GetPropertyStack()->currentWidget();
    ASSERT_NE(page, nullptr);
    auto* distance = TandrelAppTest::PageRowOf<TRDoubleSpinbox>(*page, QStringLiteral("Particle Distance (mm)"));
    ASSERT_NE(distance, nullptr);
    const uint32_t vertices = m_front->GetMeshVertexCount();
    WhileStepping([&] { TypeAndReturn(distance->doubleSpinBox, QStringLiteral("45")); });
    ASSERT_NE(m_front->GetMeshVertexCount(), vertices) << "the piece was not re-meshed";
    const int after = Records();
    const auto pinsNameTheirVertices = [this] {
        bool fine = true;
        m_front->ForEachPinInOrder([&](Pin& each) {
            fine = fine && each.m_VertexIndex >= 0 &&
                   static_cast<uint32_t>(each.m_VertexIndex) < m_front->GetMeshVertexCount();
        });
        return fine;
    };
    const auto expectConsistent = [&](const vec3& expected) {
        EXPECT_TRUE(pinsNameTheirVertices());
        EXPECT_LE(Distance(pin->GetPosition(), expected), kSamePlace);
        ASSERT_NE(Cloth(), nullptr);
        EXPECT_TRUE(LookAt(*Cloth(), nullptr).finite);
    };
    expectConsistent(moved);

    // Back to before the drag, the remesh and the selection undone first.
    while (Records() > before) {
        Choose("action_EditUndo");
        EXPECT_TRUE(pinsNameTheirVertices());
    }
    EXPECT_EQ(m_front->GetMeshVertexCount(), vertices);
    expectConsistent(start);
    while (Records() < after)
        Choose("action_EditRedo");
    EXPECT_NE(m_front->GetMeshVertexCount(), vertices);
    expectConsistent(moved);
}

// A click on a pin with W held takes away every pin of its group, in one
// record that undo gives back; the pins of other groups stay.
TEST_F(ClothByHand, ClickingAPinWithWHeldRemovesItsWholeGroup)
{
    DrapeSkirt();
    Choose("actionBox_Pinning_Tool");
    const std::vector<int32_t> hem = FrontHem();
    ASSERT_GE(hem.size(), 3u);
    BoxAround(hem);
    Choose("actionMove_Pattern");
    const int32_t middle = MiddleHemVertex();
    const Pin* pin = Cloth()->FindPin({FrontIndex(), middle}, false);
    ASSERT_NE(pin, nullptr);
    const int32_t group = pin->m_PinId;
    std::vector<Pin*> pins;
    Cloth()->FindPinsById(group, pins);
    ASSERT_GE(pins.size(), hem.size());
    const int32_t away = FrontVertexNear(FrontPoint(middle) + vec3(0.0f, 8.0f * kHemBand, 0.0f));
    Cloth()->PinVertices(true, {{FrontIndex(), away}});
    ASSERT_TRUE(Cloth()->IsVertexPinned({FrontIndex(), away}));

    const QPoint at = Pixel3D(FrontPoint(middle));
    WhileStepping([&] { QTest::keyPress(Viewport3D(), Qt::Key_W); });
    ASSERT_TRUE(Library::Instance().GetHeldKeys()[Qt::Key_W]);
    PressAt(at);
    ReleaseAt(at);
    WhileStepping([&] { QTest::keyRelease(Viewport3D(), Qt::Key_W); });
    EXPECT_FALSE(Library::Instance().GetHeldKeys()[Qt::Key_W]);

    pins.clear();
    Cloth()->FindPinsById(group, pins);
    EXPECT_TRUE(pins.empty()) << pins.size() << " pins of the group are left";
    for (const int32_t v : hem)
        EXPECT_FALSE(Cloth()->IsVertexPinned({FrontIndex(), v})) << v;
    EXPECT_TRUE(Cloth()->IsVertexPinned({FrontIndex(), away}));

    Choose("action_EditUndo");
    for (const int32_t v : hem)
        EXPECT_TRUE(Cloth()->IsVertexPinned({FrontIndex(), v})) << v;
    ExpectClothWhole();
}

// Pins attached to the avatar while the skirt drapes: each vertex goes onto
// the skin, lifted by half the piece's simulation thickness, rides its skin
// triangle from then on and shows in the attached-pin colour; undo puts it
// back where it was.
TEST_F(ClothByHand, PinsAttachedToTheAvatarRideItsSkin)
{
    DrapeSkirt();
    Choose("action_ShowClothFixedPoint");
    Choose("actionBox_Pinning_Tool");
    const std::vector<int32_t> hem = FrontHem();
    BoxAround(hem);
    Choose("actionMove_Pattern");
    std::vector<vec3> before;
    for (const int32_t v : hem)
        before.push_back(FrontPoint(v));
    WhileStepping([&] { Choose("actionAttach_to_Avatar"); });
    const float lift = 0.5f * m_front->GetSimulationThickness();
    const auto expectOnTheSkin = [&] {
        for (const int32_t v : hem) {
            const Pin* pin = Cloth()->FindPin({FrontIndex(), v}, false);
            ASSERT_NE(pin, nullptr);
            ASSERT_TRUE(pin->m_Attached) << v;
            const Mesh* skin = Cloth()->GetColliders().at(static_cast<size_t>(pin->m_ColliderIndex));
            ASSERT_NE(dynamic_cast<const SkinMesh*>(skin), nullptr);
            const vec3 carried =
                skin->PointFromBary(static_cast<uint32_t>(pin->m_TriangleIndex), pin->m_Barycentric, lift);
            EXPECT_LE(Distance(FrontPoint(v), carried), kSamePlace) << v;
        }
    };
    expectOnTheSkin();
    AdvanceSeconds(1.0f);
    expectOnTheSkin();
    ExpectClothWhole();

    ClickEmptySpace();
    const QImage shown = Grab3D();
    const QColor attached = TableColour(AttachedPinColor);
    size_t seen = 0;
    for (const int32_t v : hem)
        seen += Near(QColor(shown.pixel(Pixel3D(FrontPoint(v)))), attached) ? 1 : 0;
    // The avatar's leg may hide a pin that went behind it.
    EXPECT_GE(seen, 1u);

    // The selection, then the attachment.
    Choose("action_EditUndo");
    Choose("action_EditUndo");
    for (size_t k = 0; k < hem.size(); ++k) {
        const Pin* pin = Cloth()->FindPin({FrontIndex(), hem[k]}, false);
        ASSERT_NE(pin, nullptr);
        EXPECT_FALSE(pin->m_Attached);
        EXPECT_LE(Distance(FrontPoint(hem[k]), before[k]), kSamePlace) << hem[k];
    }
}

// Pins attached to the avatar ride its skin into a pose chosen from the
// library while the skirt drapes: when the body has arrived, each lies on
// the moved skin where it was attached, and the cloth is still sewn.
TEST_F(ClothByHand, PinsAttachedToTheAvatarFollowItIntoAPose)
{
    DrapeSkirt();
    Choose("action_ShowClothFixedPoint");
    Choose("actionBox_Pinning_Tool");
    const std::vector<int32_t> hem = FrontHem();
    BoxAround(hem);
    Choose("actionMove_Pattern");
    WhileStepping([&] { Choose("actionAttach_to_Avatar"); });
    std::vector<vec3> attached;
    for (const int32_t v : hem)
        attached.push_back(FrontPoint(v));

    WhileStepping([&] { ASSERT_TRUE(OpenPoseFromLibrary(*s_built->window, "stride.pos", true)); });
    ASSERT_TRUE(Library::Instance().GetMotionController().HasAvatarAnimation());
    AdvanceSeconds(kPoseTransitionSeconds + kAfterPoseSeconds);
    const float thickness = m_front->GetSimulationThickness();
    float carriedFurthest = 0.0f;
    for (size_t k = 0; k < hem.size(); ++k) {
        const Pin* pin = Cloth()->FindPin({FrontIndex(), hem[k]}, false);
        ASSERT_NE(pin, nullptr);
        ASSERT_TRUE(pin->m_Attached) << hem[k];
        const Mesh* skin = Cloth()->GetColliders().at(static_cast<size_t>(pin->m_ColliderIndex));
        ASSERT_NE(dynamic_cast<const SkinMesh*>(skin), nullptr);
        const vec3 onSkin = skin->PointFromBary(static_cast<uint32_t>(pin->m_TriangleIndex), pin->m_Barycentric,
                                                0.5f * thickness);
        EXPECT_LE(Distance(FrontPoint(hem[k]), onSkin), thickness) << hem[k];
        carriedFurthest = std::max(carriedFurthest, Distance(FrontPoint(hem[k]), attached[k]));
    }
    EXPECT_GE(carriedFurthest, kStrideCarries) << "the pose did not move the skin under the pins";
    ExpectClothWhole();

    // The next test gets the avatar in its bind pose.
    Scene3D()->SetTimerActive(false);
    Scene3D()->SetSimulationOn(false, false);
    Library::Instance().GetMotionController().Clear();
    Scene3D()->RewindMotion();
    EXPECT_TRUE(Scene3D()->LoadAvatarStyle(GetApplicationDirPath() + QLatin1String(kDefaultAvatar), false, true));
}

// The overlay's switches show their parts on the draped skirt: the contact
// points in blue where the cloth sticks to the body, and the pattern names;
// switched off, none of their colour is left.
TEST_F(ClothByHand, TheOverlayShowsWhatItsSwitchesAsk)
{
    const auto pixelsOf = [](const QImage& image, const QColor& colour) {
        size_t count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                count += Near(QColor(image.pixel(x, y)), colour) ? 1 : 0;
        }
        return count;
    };
    const struct {
        const char* action;
        QColor colour;
    } cases[] = {
        {"action_ShowContactPoint", QColor(0, 0, 255)},
        {"action_3D_Show_Pattern_Name", QColor::fromRgbF(0.952941f, 0.1f, 0.254902f)},
    };
    DrapeSkirt();
    Scene3D()->SetTimerActive(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        Choose(c.action);
        EXPECT_GT(pixelsOf(Grab3D(), c.colour), 0u);
        FindAction(c.action)->trigger();
        EXPECT_EQ(pixelsOf(Grab3D(), c.colour), 0u);
    }
}
