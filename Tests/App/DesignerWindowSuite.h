#pragma once

#include "PatternWindowMouse.h"
#include "ShownMainWindowSuite.h"

#include "ViewHost/QtView2D.h"
#include "ViewHost/QtView3D.h"
#include "ViewHost/View2DWidget.h"

#include "Avatar/Avatar.h"
#include "Common/PathUtility.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/PatternEditor.h"

#include <QAction>
#include <QLatin1String>

namespace Tandrel::Test {

// The shown main window as a designer starts a garment in it: the scene set
// up by its first tick, the default avatar, and a new garment before each
// test. The particle distance a test sets is put back after it.
template <typename Suite>
class DesignerWindowSuite : public ShownMainWindowSuite<Suite> {
public:
    using Base = ShownMainWindowSuite<Suite>;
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
