/*
 * Stands in for the main frame, so that one object is the widget on screen, the host the views ask
 * for actions, menus and prompts, and the frame they report to. A test registers actions and
 * menus, queues prompt answers, sends events to the viewports, and then reads the recorded calls
 * from public fields. The 3D view is built before the 2D view, which takes it as an argument. The
 * garment itself lives in the process-wide Library and outlasts a window, so the destructor
 * empties it and resets the input state before the views are deleted. Graphics are set up once per
 * process and released when the application ends.
 */
#pragma once
// A small main window for the window-host tests: the 3D and 2D GL windows
// side by side, the actions and menus the hosts read, scripted prompts and a
// main frame that records what the hosts ask of it.

#include <GL/glew.h>

#include "ViewHost/GraphicsView.h"
#include "HostPrompts.h"
#include "HostWindow.h"
#include "ViewHost/QtView2D.h"
#include "ViewHost/QtView3D.h"
#include "TRGraphicsItem/IconPanelSetup.h"
#include "ViewHost/View2DWidget.h"
#include "ViewHost/View3DWidget.h"

#include "GuiBase/MainFrameBase.h"
#include "Cloth/ClothController.h"
#include "Ingredient/ElementHandle.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "Support/EditorGarment.h"
#include "Support/PatternWindowDriver.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSurfaceFormat>
#include <QTest>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace Tandrel::Test {

// Answers every prompt with the values queued for it; a prompt without a
// queued answer declines. Records what each prompt was offered.
class ScriptedPrompts : public HostPrompts {
public:
    // What one prompt was shown before it was answered. The two numbers depend on the kind: a
    // distance prompt stores its length and then the proposed value, a seam length prompt the
    // length and then the distance, and a circle only the value. The title slot also carries the
    // folder of an image prompt and the word texture for a texture scale.
    struct Offer {
        QString kind;
        QString title;
        float first = 0.0f;
        float second = 0.0f;
    };

    // An answer is not used up: once set, it goes to each later prompt of its kind until the test
    // resets it.
    std::optional<std::pair<float, float>> rectangle;
    std::optional<float> diameter;
    std::optional<QString> memo;
    QString imageFile;
    QString lastImageFolder;
    // One list for all kinds, in the order asked; declined prompts are in it too.
    std::vector<Offer> offers;

    bool AskRectangleSize(QWidget*, const QString& title, Tandrel::PatternEditor*, const Tandrel::vec2*, bool,
                          float& width, float& height) override
    {
        // Recorded before width and height are overwritten, so the offer keeps what the caller
        // proposed. With 100 and 50 passed in and an answer of 30 and 40, the offer holds 100 and
        // 50 and the caller gets 30 and 40.
        offers.push_back({QStringLiteral("rectangle"), title, width, height});
        if (!rectangle)
            return false;
        width = rectangle->first;
        height = rectangle->second;
        return true;
    }
    bool AskCircleDiameter(QWidget*, Tandrel::PatternEditor*, float& value) override
    {
        offers.push_back({QStringLiteral("circle"), QString(), value, 0.0f});
        if (!diameter)
            return false;
        value = *diameter;
        return true;
    }
    bool AskMemoText(QString& text) override
    {
        offers.push_back({QStringLiteral("memo"), QString(), 0.0f, 0.0f});
        if (!memo)
            return false;
        text = *memo;
        return true;
    }
    std::optional<std::pair<float, float>> lineLengths;
    std::optional<std::pair<float, float>> scalePercent;
    std::optional<float> distance;

    bool AskLineLengths(QWidget*, Tandrel::PatternEditor*, float& before, float& after) override
    {
        return Answer(QStringLiteral("line lengths"), QString(), before, after, lineLengths);
    }
    bool AskScalePercent(QWidget*, Tandrel::PatternEditor*, bool texture, const Tandrel::vec2&, float& x,
                         float& y) override
    {
        return Answer(QStringLiteral("scale"), texture ? QStringLiteral("texture") : QString(), x, y, scalePercent);
    }
    bool AskDistance(QWidget*, float length, float& value, int, bool) override
    {
        offers.push_back({QStringLiteral("distance"), QString(), length, value});
        if (!distance)
            return false;
        value = *distance;
        return true;
    }
    // The typed seam length and whether Shift is held when the prompt
    // closes.
    std::optional<std::pair<float, bool>> seamLength;

    bool AskSeamLength(QWidget*, float& length, float distance, int, bool& shiftHeld) override
    {
        // When no answer is queued, length and shiftHeld both keep the values the caller gave
        // them.
        offers.push_back({QStringLiteral("seam length"), QString(), length, distance});
        if (!seamLength)
            return false;
        length = seamLength->first;
        shiftHeld = seamLength->second;
        return true;
    }
    QString AskOpenImageFile(QWidget*, const QString&, const QString& folder, const QString&) override
    {
        offers.push_back({QStringLiteral("image"), folder, 0.0f, 0.0f});
        lastImageFolder = folder;
        return imageFile;
    }

private:
    // The shared path of the prompts that ask for two numbers. It records first, then either
    // leaves both references untouched and returns false, or fills both and returns true.
    bool Answer(const QString& kind, const QString& title, float& first, float& second,
                const std::optional<std::pair<float, float>>& answer)
    {
        offers.push_back({kind, title, first, second});
        if (!answer)
            return false;
        first = answer->first;
        second = answer->second;
        return true;
    }
};

class HostTestWindow : public QWidget, public HostWindow, public MainFrameBase {
public:
    // Fixed sizes keep the event positions in the tests meaningful: a point such as (600, 400)
    // lies inside the 1000 by 700 3D view. With no margins or spacing the two views take 1260
    // pixels of width.
    static constexpr int kWidth3D = 1000;
    static constexpr int kHeight3D = 700;
    static constexpr int kSize2D = 260;

    HostTestWindow()
    {
        // Comes before any view exists, and also turns rendering back on in case an earlier test
        // switched it off.
        InitializeLibraryOnce();
        // A copy of the default format; the depth and stencil sizes set here leave the
        // application's default as it was.
        QSurfaceFormat format = QSurfaceFormat::defaultFormat();
        format.setDepthBufferSize(24);
        format.setStencilBufferSize(8);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        m_widget3D = new View3DWidget(format, this, this);
        m_widget2D = new View2DWidget(m_widget3D, this, this);
        // The graphics views start as windows of their own; laid out here
        // they become children.
        for (GraphicsView* view : {m_widget3D->GetGraphicsView(), m_widget2D->GetGraphicsView()})
            view->setWindowFlags(Qt::Widget);
        m_widget3D->GetGraphicsView()->setFixedSize(kWidth3D, kHeight3D);
        m_widget2D->GetGraphicsView()->setFixedSize(kSize2D, kSize2D);
        layout->addWidget(m_widget3D->GetGraphicsView());
        layout->addWidget(m_widget2D->GetGraphicsView());
        // The usual view-control bindings (select left, menu right, pan
        // middle), put back when the window goes.
        m_bindings = std::make_unique<PatternWindowDriver>(*Scene2D()->GetEditor(), kSize2D, kSize2D, kSize2D / 2.0f);
    }
    ~HostTestWindow() override
    {
        // Reset by hand because a member's own destructor would run after this body, when the
        // views are already deleted, and the driver was built on the 2D scene's editor.
        m_bindings.reset();
        ReleaseDocument();
        Library& library = Library::Instance();
        // The Library outlives the window, so a test that ends with a button or key still held
        // would otherwise pass that state on to the next test.
        library.SetCurrentMouseButtons(0);
        library.SetCurrentModifierKeys(0);
        library.SetApplicationMode(1);
        library.GetHeldKeys().clear();
        // The widgets go while this frame still answers for them.
        delete m_widget2D->GetGraphicsView();
        delete m_widget3D->GetGraphicsView();
        m_widget2D = nullptr;
        m_widget3D = nullptr;
    }

    // Shows the window and waits for both GL windows' first paint.
    bool ShowAndWait()
    {
        show();
        if (!QTest::qWaitForWindowExposed(this))
            return false;
        // Exposure alone does not prove that either GL window has drawn, so the paint counters are
        // polled for up to five seconds. On a timeout the two counts show which view is missing
        // its paint.
        const bool painted = QTest::qWaitFor(
            [this] { return Scene3D()->GetPaintCount() > 0 && Scene2D()->GetPaintCount() > 0; }, 5000);
        if (!painted)
            std::fprintf(stderr, "paints: 3D %d, 2D %d\n", Scene3D()->GetPaintCount(), Scene2D()->GetPaintCount());
        return painted;
    }

    // These accessors go straight through the widget pointers, so they need a fully built window;
    // GetScene3D and GetView2D check for null first.
    QtView3D* Scene3D() const { return m_widget3D->GetScene(); }
    QtView2D* Scene2D() const { return m_widget2D->GetScene(); }
    QWidget* Viewport3D() const { return m_widget3D; }
    QWidget* Viewport2D() const { return m_widget2D; }
    View3DWidget* Widget3D() const { return m_widget3D; }
    View2DWidget* Widget2D() const { return m_widget2D; }

    // A checkable action with a small picture (panels take only actions
    // with one); tool tip = its name.
    QAction* AddAction(const QString& name, bool checked = false, bool withIcon = true)
    {
        auto* action = new QAction(name, this);
        action->setObjectName(name);
        // Checkable has to be set first, since an action that is not checkable cannot be checked.
        action->setCheckable(true);
        action->setChecked(checked);
        action->setToolTip(name);
        if (withIcon)
            action->setIcon(MakeIcon(static_cast<int>(m_actions.size())));
        // Stored after the icon is made, so the seed is the number of names registered before this
        // one: the first action gets seed 0, the second seed 1. A name used again replaces the map
        // entry, while the earlier action stays a child of the window.
        m_actions[name] = action;
        return action;
    }
    QMenu* AddMenu(const QString& name)
    {
        auto* menu = new QMenu(this);
        menu->setObjectName(name);
        m_menus[name] = menu;
        return menu;
    }
    // One flat colour per seed, so a test can recognise an icon by a single pixel. The hue
    // advances by 47 degrees and wraps at 360: seed 0 gives 0, seed 1 gives 47, seed 8 gives 376 -
    // 360 = 16. As 47 and 360 share no factor, the first 360 seeds all differ in hue.
    static QIcon MakeIcon(int seed)
    {
        QPixmap picture(40, 40);
        picture.fill(QColor::fromHsv((seed * 47) % 360, 200, 220));
        return QIcon(picture);
    }

    ScriptedPrompts prompts;
    std::map<QString, bool> graphicOptions;
    QWidget* patternDock = nullptr;

    // --- what the hosts asked of the main frame ---
    std::vector<QString> openedFiles;
    int fabricReloads = 0;
    // The popup overrides below append a number each, in call order, and open nothing; the
    // position is dropped.
    std::vector<int> menus;
    int sketchesAdded = 0;
    int sketchesCompleted = 0;
    std::vector<int> checkedPatternTools;
    // Holds the latest element alone and does not own it.
    Element* shownProperties = nullptr;

    // HostWindow.
    MainFrameBase* GetMainFrame() override { return this; }
    // Finds what AddAction registered and nothing else; an unknown name gives null.
    QAction* FindAction(const QString& objectName) const override
    {
        const auto found = m_actions.find(objectName);
        return found != m_actions.end() ? found->second : nullptr;
    }
    QMenu* FindMenu(const QString& objectName) const override
    {
        const auto found = m_menus.find(objectName);
        return found != m_menus.end() ? found->second : nullptr;
    }
    QWidget* GetDialogParent() override { return this; }
    QWidget* GetPatternDock() override { return patternDock; }
    View3DWidget* GetView3DWidget() override { return m_widget3D; }
    View2DWidget* GetView2DWidget() override { return m_widget2D; }
    bool GetGraphicOption(const QString& key) const override
    {
        // Looked up with find, so an option the test never set reads as false and is not added to
        // the map.
        const auto found = graphicOptions.find(key);
        return found != graphicOptions.end() && found->second;
    }
    HostPrompts& GetPrompts() override { return prompts; }
    void AddSketch() override { ++sketchesAdded; }
    void CompleteSketch() override { ++sketchesCompleted; }

    // MainFrameBase.
    View3DBase* GetScene3D() override { return m_widget3D != nullptr ? m_widget3D->GetScene() : nullptr; }
    // Both getters can be called while a view's constructor runs: the window hands itself over
    // before the pointer is assigned, and the answer is then null.
    View2DBase* GetView2D() override { return m_widget2D != nullptr ? m_widget2D->GetScene() : nullptr; }
    bool IsViewTimerActive() override { return GetScene3D() != nullptr && GetScene3D()->IsTimerActive(); }
    void SetViewTimerActive(bool active) override
    {
        if (GetScene3D() != nullptr)
            GetScene3D()->SetTimerActive(active);
    }
    bool OpenFile(const QString& path) override
    {
        // The path is noted and success reported without touching the file.
        openedFiles.push_back(path);
        return true;
    }
    void ReloadFabrics() override { ++fabricReloads; }
    void PopupView2DMenu(int, int) override { menus.push_back(1); }
    void PopupView2DPatternMenu(int, int, vec2*) override { menus.push_back(16); }
    void PopupPointMenu(int, int) override { menus.push_back(18); }
    void PopupLineMenu(int, int) override { menus.push_back(19); }
    void PopupView2DSeamMenu(int, int) override { menus.push_back(20); }
    void PopupConnectedSeamsMenu(int, int) override { menus.push_back(26); }
    void PopupStitchesMenu(int, int) override { menus.push_back(27); }
    void PopupStitchMenu(int, int) override { menus.push_back(28); }
    void PopupTraceMenu(int, int) override { menus.push_back(30); }
    void CheckPatternToolAction(int mode) override { checkedPatternTools.push_back(mode); }
    void ShowProperties(Element* element) override { shownProperties = element; }
    void UpdateToolBar() override { ++ticks; }
    void Update3DIcon() override
    {
        // Unlike the recording overrides, this one does the real work, so the icons follow the
        // scene in these tests.
        if (QtView3D* scene = Scene3D())
            IconPanelSetup::KeepView3DIconsInStep(*scene);
    }

    // Counts the UpdateToolBar calls.
    int ticks = 0;

    // The document's graphics as the program's start-up makes them before
    // its main window, once per process.
    static void InitializeLibraryOnce()
    {
        // The flag is static, so later windows skip the block. The post routine runs as the
        // application object is destroyed, which puts the release after the last test and not
        // after each window.
        static std::once_flag once;
        std::call_once(once, [] {
            Library::Instance().InitializeGraphics();
            // Released while the application and its GL still exist.
            qAddPostRoutine([] { Library::Instance().ReleaseAll(); });
        });
        // Outside the once block on purpose of effect: it runs for each new window.
        Library::Instance().SetRenderEnabled(true);
    }

private:
    // Takes what the test made out of the process-wide document: the
    // editor's records, the cloth, every pattern and seam, the sketches.
    void ReleaseDocument()
    {
        // Gets the editor through the 2D scene, so it has to run while m_widget2D is still valid.
        Library& library = Library::Instance();
        PatternEditor& editor = *Scene2D()->GetEditor();
        ReleaseEditorRecords(editor);
        library.RemoveController(library.GetClothController());
        library.DeleteAllSketchEditors();
        DeleteEditorGarment(editor);
    }

    View3DWidget* m_widget3D = nullptr;
    View2DWidget* m_widget2D = nullptr;
    std::unique_ptr<PatternWindowDriver> m_bindings;
    // The maps are for lookup by name and own nothing; the actions and menus are children of the
    // window and go with it.
    std::map<QString, QAction*> m_actions;
    std::map<QString, QMenu*> m_menus;
};

}  // namespace Tandrel::Test
