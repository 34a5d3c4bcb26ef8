#pragma once

#include "PatternWindowMouse.h"
#include "PropertyPageRows.h"
#include "ShownMainWindowSuite.h"

#include "TRWidget/TRComboBox.h"
#include "ViewHost/QtView2D.h"
#include "ViewHost/QtView3D.h"
#include "ViewHost/View2DWidget.h"

#include "Avatar/Avatar.h"
#include "Common/PathUtility.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Pattern.h"

#include <QAction>
#include <QLatin1String>
#include <QStackedLayout>

#include <algorithm>
#include <utility>
#include <vector>

namespace Tandrel::Test {

// The shown main window as a designer starts a garment in it: the scene set
// up by its first tick, the default avatar, and a new garment before each
// test. The particle distance a test sets is put back after it. The window
// is that of ShownMainWindowSuite unless the suite names another, such as
// ScreenSizedWindowSuite's at a user's screen size.
template <typename Suite, template <typename> class Window = ShownMainWindowSuite>
class DesignerWindowSuite : public Window<Suite> {
public:
    using Base = Window<Suite>;
    using Base::s_built;

    static constexpr const char* kDefaultAvatar = "Model/Avatar/AVT/woman_west_V0_2_7.avt";

    QtView3D* Scene3D() const { return s_built->window->GetView3DWidget()->GetScene(); }
    QtView2D* Scene2D() const { return s_built->window->GetView2DWidget()->GetScene(); }
    PatternEditor* Editor() const { return Scene2D()->GetEditor(); }
    QWidget* Viewport2D() const { return s_built->window->GetView2DWidget(); }
    PatternWindowMouse Mouse() const { return PatternWindowMouse(Viewport2D(), Editor()); }
    QAction* FindAction(const char* name) const { return s_built->window->template findChild<QAction*>(QLatin1String(name)); }
    // Triggers the action as its button or shortcut does.
    void Choose(const char* name) const
    {
        QAction* action = FindAction(name);
        ASSERT_NE(action, nullptr) << name;
        if (action->isCheckable() && action->isChecked())
            action->setChecked(false);
        action->trigger();
    }

    // Clicks the corners, then the first again, which closes the piece.
    Pattern* DrawPiece(const std::vector<vec2>& corners) const
    {
        Choose("action_PatternCreate");
        const std::vector<Pattern*> before = Editor()->CollectPatterns();
        for (const vec2& corner : corners)
            Mouse().Click(corner);
        Mouse().Click(corners.front());
        for (Pattern* piece : Editor()->CollectPatterns())
            if (std::find(before.begin(), before.end(), piece) == before.end())
                return piece;
        return nullptr;
    }

    // Selects the piece with a click inside it and chooses the point on the
    // arrangement rows of its page.
    void PlaceOnPoint(Pattern* piece, const char* point) const
    {
        Choose("action_PatternEdit");
        Mouse().Click(piece->GetBoundingBoxCenter());
        ASSERT_TRUE(piece->IsSelected());
        QWidget* page = s_built->window->GetPropertyStack()->currentWidget();
        ASSERT_NE(page, nullptr);
        auto* row = TandrelAppTest::PageRowOf<TRComboBox>(*page, QStringLiteral("Point Name"));
        ASSERT_NE(row, nullptr);
        ASSERT_TRUE(ChooseListEntry(row->comboBox, QLatin1String(point))) << point;
        EXPECT_EQ(piece->GetArrangementName(), QLatin1String(point));
    }

    // Each pair of clicks sews the edge under the first to the edge under
    // the second, from the ends nearer the clicks.
    void Sew(const std::vector<std::pair<vec2, vec2>>& seams) const
    {
        Choose("action_SeamAdd");
        const size_t before = Editor()->GetSeamLinePairs().size();
        for (const auto& [from, to] : seams) {
            Mouse().Click(from);
            Mouse().Click(to);
        }
        ASSERT_EQ(Editor()->GetSeamLinePairs().size(), before + seams.size());
    }

protected:
    void SetUp() override
    {
        Base::SetUp();
        if (::testing::Test::IsSkipped())
            return;
        Library& library = Library::Instance();
        m_savedParticleDistance = library.GetParticleDistance();
        // The first tick sets the scene up; the default avatar comes with the
        // start-up project, or is opened as the designer would.
        Scene3D()->OnTimerTick();
        if (!library.GetAvatar().IsLoaded())
            ASSERT_TRUE(Scene3D()->LoadAvatarStyle(GetApplicationDirPath() + QLatin1String(kDefaultAvatar), false, true));
        ASSERT_TRUE(library.GetAvatar().IsLoaded());
        // A new garment, with its default fabric.
        Editor()->ClearAll();
        ASSERT_TRUE(Editor()->IsSyncOn());
    }
    void TearDown() override
    {
        if (!::testing::Test::IsSkipped()) {
            Scene3D()->SetSimulationOn(false, false);
            Editor()->ClearAll();
            Library::Instance().SetParticleDistance(m_savedParticleDistance);
        }
        Base::TearDown();
    }

private:
    float m_savedParticleDistance = 0.0f;
};

}  // namespace Tandrel::Test
