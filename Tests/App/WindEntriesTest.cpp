// The wind as a user meets it in the real main window: Environment > Wind >
// "Show Wind" puts its marker in the 3D window, and "Activate Wind" switches
// the wind itself on and off (the switch its page shows, the solver reads and
// the marker's colour follows), and the menus show that switch again.
#include <GL/glew.h>

#include "HostTestWindow.h"
#include "ShownFrame.h"
#include "ShownMainWindowSuite.h"

#include "ViewHost/GLWindowWidget.h"
#include "ViewHost/QtView3D.h"

#include "Ingredient/Camera.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/WindController.h"
#include "Support/RecordingMessageSink.h"

#include <QAction>
#include <QCoreApplication>
#include <QImage>

#include <cmath>

using namespace Tandrel;

namespace {

// The marker stands this far in front of the eye, in the window's middle.
constexpr float kWindMarkerDistance = 1500.0f;

class WindEntries : public ShownMainWindowSuite<WindEntries> {
protected:
    static QtView3D* Scene3D() { return s_built->window->GetView3DWidget()->GetScene(); }

    // Triggers the action as its menu entry does; a switch is turned on.
    static void Trigger(const char* name, bool on)
    {
        QAction* action = s_built->window->FindAction(QLatin1String(name));
        ASSERT_NE(action, nullptr) << name;
        ASSERT_TRUE(action->isCheckable()) << name;
        action->setChecked(!on);
        action->trigger();
        QCoreApplication::processEvents();
    }

    // What the 3D window shows on the screen once it has drawn the scene
    // again, read back from the display server, as the user sees it.
    QImage Grab() const
    {
        s_built->frame->raise();
        EXPECT_TRUE(Tandrel::Test::NewFrameShown(
            *m_widget, [] { return Scene3D()->GetPaintCount(); }, [] { Scene3D()->RequestRedraw(); }));
        return Tandrel::Test::OnScreen(*m_widget);
    }
    // The pixel is found after the draw, which sets the camera's viewport
    // to the window's size.
    QRgb PixelAt(const vec3& point) const
    {
        const QImage image = Grab();
        const vec2 window = Scene3D()->GetCamera()->WorldToWindow(point);
        return image.pixel(static_cast<int>(std::lround(window.x)),
                           image.height() - 1 - static_cast<int>(std::lround(window.y)));
    }
};

int WindBlueOverRed(QRgb pixel)
{
    return qBlue(pixel) - qRed(pixel);
}

TEST_F(WindEntries, ShowWindDrawsTheMarkerAndActivateWindSwitchesTheWindItself)
{
    // The document's graphics (the shapes the marker is drawn with) as the
    // program's start makes them.
    Tandrel::Test::HostTestWindow::InitializeLibraryOnce();
    Library& library = Library::Instance();
    if (library.GetWindController() == nullptr) {
        // The start-up scene makes the wind; without a project it reports
        // the missing one, which the sink takes.
        Tandrel::Test::RecordingMessageSink sink;
        s_built->window->InitializeScene();
    }
    WindController* wind = library.GetWindController();
    ASSERT_NE(wind, nullptr);
    ASSERT_FALSE(wind->m_Active);
    ASSERT_TRUE(wind->IsActive()) << "the controller part steps";
    (void)Grab();
    const Camera& camera = *Scene3D()->GetCamera();
    const vec3 place = camera.GetPosition() + camera.GetViewDirection() * kWindMarkerDistance;
    wind->Translate(place - wind->GetPosition());

    Trigger("actionShow_Wind", false);
    const QRgb hidden = PixelAt(place);
    Trigger("actionShow_Wind", true);
    EXPECT_TRUE(wind->IsVisible());
    const QRgb idle = PixelAt(place);
    EXPECT_NE(idle, hidden) << "no marker drawn where the wind stands";

    QAction* activate = s_built->window->FindAction(QStringLiteral("actionActivate_Wind"));
    ASSERT_NE(activate, nullptr);
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "activated" : "deactivated");
        Trigger("actionActivate_Wind", on);
        EXPECT_EQ(wind->m_Active, on);
        EXPECT_TRUE(wind->IsActive()) << "the controller part keeps stepping";
        // The marker turns blue while the wind blows.
        const QRgb shown = PixelAt(place);
        if (on)
            EXPECT_GT(WindBlueOverRed(shown), WindBlueOverRed(idle) + 40) << std::hex << shown << " " << idle;
        else
            EXPECT_EQ(shown, idle);
        // Switched the other way on the wind's page, the menus' refresh
        // shows the wind's switch, not the entry's last state.
        wind->m_Active = !on;
        s_built->window->UpdateMenu();
        EXPECT_EQ(activate->isChecked(), !on);
        wind->m_Active = on;
    }
    Trigger("actionShow_Wind", false);
}

}  // namespace
