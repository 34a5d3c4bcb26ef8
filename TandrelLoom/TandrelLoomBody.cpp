#include "TandrelLoom.h"

#include "ActionConnection.h"
#include "Dialog/DialogGraphicOption.h"
#include "Dialog/DialogStretchingRatioDisplay.h"
#include "DummyMainFrame.h"
#include "ViewHost/GraphicsView.h"
#include "TRTitleBar.h"
#include "TitleFrame.h"
#include "ViewHost/View2DWidget.h"
#include "ViewHost/View3DWidget.h"

#include "ObjectBrowserDockWidget.h"
#include "ViewHost/QtView2D.h"
#include "ViewHost/QtView3D.h"

#include "Common/PathUtility.h"
#include "Ingredient/FeatureSwitches.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "TRWidget/TRDocking/TRMainDockWidget.h"
#include "TRWidget/TRDocking/TRMainDockWidgetTitleBar.h"
#include "TRWidget/TRToolBar.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QSurfaceFormat>
#include <QVBoxLayout>
#include <cmath>

namespace {

const QString kUntitled = QStringLiteral("Untitled");

// A view's dock in the central dummy window, its contents with a box layout.
Tandrel::TRMainDockWidget* MakeViewDock(DummyMainFrame* holder, QWidget* mainWindow, const char* dockName,
                                        const char* contentsName, QVBoxLayout** contentsLayout)
{
    auto* dock = new Tandrel::TRMainDockWidget(holder, mainWindow);
    dock->setObjectName(QLatin1String(dockName));
    if (dock->m_titleBar && dock->m_titleBar->m_titleLabel)
        dock->m_titleBar->m_titleLabel->setText(kUntitled);
    dock->setWindowTitle(kUntitled);
    auto* contents = new QWidget(dock);
    contents->setObjectName(QLatin1String(contentsName));
    dock->setWidget(contents);
    *contentsLayout = new QVBoxLayout(contents);
    (*contentsLayout)->setSpacing(0);
    (*contentsLayout)->setContentsMargins(0, 0, 0, 0);
    return dock;
}

DummyMainFrame* MakeViewWindow(QWidget* dock, TandrelLoom* mainWindow, const char* name)
{
    auto* window = new DummyMainFrame(dock, mainWindow);
    window->setGeometry(0, 22, 825, 527);
    auto* central = new QWidget(window);
    central->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    window->setCentralWidget(central);
    window->setObjectName(QLatin1String(name));
    return window;
}

QGridLayout* MakeViewLayout(QWidget* central, const char* name)
{
    auto* layout = new QGridLayout(central);
    layout->setObjectName(QLatin1String(name));
    layout->setSpacing(0);
    layout->setContentsMargins(2, 2, 2, 2);
    return layout;
}

// What the layout holds of a GL window: the graphics view it paints for,
// or the window itself when it has none.
QWidget* LaidOutPart(QWidget* glWindow, GraphicsView* view)
{
    return view ? static_cast<QWidget*>(view) : glWindow;
}

}  // namespace

void TandrelLoom::BuildMainWindowBody()
{
    ui.setupUi(this);
    SetCommandIcons();
    setWindowTitle(QStringLiteral("Tandrel Loom 3 Pro"));

    m_pDummyWindow = new DummyMainFrame(this, this);
    m_pDummyWindow->setObjectName(QStringLiteral("DummyWindow"));
    m_pDummyWindow->show();
    if (auto* grid = findChild<QGridLayout*>(QStringLiteral("gridLayout")))
        grid->addWidget(m_pDummyWindow, 0, 0);

    QVBoxLayout* avatarContents = nullptr;
    QVBoxLayout* patternContents = nullptr;
    m_pAvatarDock =
        MakeViewDock(m_pDummyWindow, this, "dockWidget_Avatar", "dockWidgetContentsAvatar", &avatarContents);
    m_pPatternDock =
        MakeViewDock(m_pDummyWindow, this, "dockWidget_Pattern", "dockWidgetContentsPattern", &patternContents);

    m_pDummyWin1 = MakeViewWindow(m_pAvatarDock, this, "dummyWin1");
    m_pDummyWin2 = MakeViewWindow(m_pPatternDock, this, "dummyWin2");
    avatarContents->addWidget(m_pDummyWin1);
    patternContents->addWidget(m_pDummyWin2);

    connect(m_pAvatarDock, &Tandrel::TRMainDockWidget::CloseButtonClicked, this, &TandrelLoom::OnClickedCloseButton);
    connect(m_pPatternDock, &Tandrel::TRMainDockWidget::CloseButtonClicked, this, &TandrelLoom::OnClickedCloseButton);
    m_pDummyWindow->addDockWidget(Qt::LeftDockWidgetArea, m_pAvatarDock, Qt::Horizontal);
    m_pDummyWindow->addDockWidget(Qt::RightDockWidgetArea, m_pPatternDock, Qt::Horizontal);

    QGridLayout* layout3D = MakeViewLayout(m_pDummyWin1->centralWidget(), "3DLayout");
    QGridLayout* layout2D = MakeViewLayout(m_pDummyWin2->centralWidget(), "2DLayout");

    // The anti-aliasing choice: index n asks for 2^n samples.
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    const int sampleIndex = m_pGraphicOptionDialog ? m_pGraphicOptionDialog->GetSampleIndex() : 0;
    if (sampleIndex > 0) {
        const int samples = static_cast<int>(std::pow(2.0f, static_cast<float>(sampleIndex)));
        Tandrel::Library::Instance().SetSampleCount(static_cast<uint32_t>(samples));
        format.setSamples(samples);
        format.setAlphaBufferSize(8);
    } else {
        format.setSamples(0);
    }

    m_pView3DWidget = new View3DWidget(format, m_pDummyWin1, this);
    m_pView3DWidget->setObjectName(QStringLiteral("widget3d"));
    layout3D->addWidget(LaidOutPart(m_pView3DWidget, m_pView3DWidget->GetGraphicsView()), 0, 0, 1, 1);
    m_pView2DWidget = new View2DWidget(m_pView3DWidget, m_pDummyWin2, this);
    m_pView2DWidget->setObjectName(QStringLiteral("widget2d"));
    layout2D->addWidget(LaidOutPart(m_pView2DWidget, m_pView2DWidget->GetGraphicsView()), 0, 0, 1, 1);
    // The designer sees each piece and seam in the 3D window as soon as it
    // is drawn: the 2D and 3D windows start linked ("Sync" unlinks them).
    if (Tandrel::PatternEditor* editor = m_pView2DWidget->GetScene()->GetEditor())
        editor->SetSyncOn(true);

    // The menu bar lives in the title bar's lower row.
    if (m_pTitleFrame && m_pTitleFrame->m_pTitleBar) {
        TRTitleBar* titleBar = m_pTitleFrame->m_pTitleBar;
        titleBar->setFixedHeight(65);
        if (QMenuBar* menuBar = ui.myMenuBar) {
            titleBar->m_pMenuBar = menuBar;
            titleBar->GetMenuLayout()->addWidget(menuBar, 0, Qt::AlignTop);
            menuBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            menuBar->setFixedHeight(30);
            menuBar->setContentsMargins(3, 5, 10, 0);
        }
    }

    CreatePropertyEditorDock();
    CreateObjectBrowserContents();
    if (m_pObjectBrowserDock)
        m_pObjectBrowserDock->resize(100, 300);

    BuildToolBars(kToolBarAvatar, kToolBarCloth);
    BuildToolBars(kToolBar3DPatternEdit, kToolBar3DFabric);
    ConnectCommands();
    BuildToolBars(kToolBarPatternSync, kToolBar2DFabric);
    CreateAnimationEditorDock();
    CreateStitchParts();
    CreateSketchParts();
    CreateMeasureParts();
    // The outside pattern converters are never installed with this program.
    for (const char* converter : {"actionGerber", "actionLectra", "actionOptitex"})
        delete findChild<QAction*>(QLatin1String(converter));
    CreateLibraryDock();
    BuildToolBars(kToolBarCapture, kToolBarCapture);
    BuildToolBars(kToolBarSublayer, kToolBarSublayer);
    for (const QString& row : m_brokenActionConnections)
        qCritical("A command is not connected: %s", qPrintable(row));

    RemoveSwitchedOffFeatures();
    CreateAvatarEditor();
    CreateMapSettingsPanel();
    CreateDockingBars();
}

void TandrelLoom::CreateMapSettingsPanel()
{
    QAction* toggle = FindAction(QStringLiteral("actionStretching_Ratio_Display_Option"));
    if (toggle == nullptr)
        return;
    auto* panel = new Tandrel::DialogStretchingRatioDisplay(this, this);
    panel->hide();
    ActionConnection::Connect(toggle, &QAction::toggled, panel, &QWidget::setVisible);
}

// The tool bars of the two view windows, in the order they are made.
struct TandrelLoom::ToolBarRow {
    const char* title;
    const char* objectName;
    int window;  // 1 the 3D window, 2 the pattern window
    int mode;
    const char* toggle;
};

const TandrelLoom::ToolBarRow TandrelLoom::kToolBarRows[kToolBarCount] = {
    {"Avatar ToolBar", "Avatar ToolBar", 1, 1, "action_ToolBarAvatar"},
    {"Simulation ToolBar", "Simulation ToolBar", 1, 1, "action_ToolBarSimulation"},
    {"Pattern Select ToolBar", "Pattern Select ToolBar", 1, 1, "action_ToolBar3DPatternSelect"},
    {"Cloth ToolBar", "Cloth ToolBar", 1, 1, "action_ToolBar3DCloth"},
    {"3D Pattern Edit ToolBar", "3D Pattern Edit ToolBar", 1, 1, "action_ToolBar3DPatternEdit"},
    {"Seam Line Edit ToolBar", "Seam Line Edit ToolBar", 1, 1, "action_ToolBar3DSeam"},
    {"Fabric Edit ToolBar", "Fabric Edit ToolBar", 1, 1, "action_ToolBar3DFabric"},
    {"Pattern Sync ToolBar", "Pattern Sync ToolBar", 2, 1, "action_ToolBarSync"},
    {"Pattern Edit ToolBar", "Pattern Edit ToolBar", 2, 1, "action_ToolBar2DPatternEdit"},
    {"Line Edit ToolBar", "Line Edit ToolBar", 2, 1, "action_ToolBar2DLineEdit"},
    {"Pattern Create ToolBar", "Pattern Create ToolBar", 2, 1, "action_ToolBar2DPatternCreate"},
    {"Seam Line ToolBar", "Seam Line ToolBar", 2, 1, "action_ToolBar2DSeam"},
    {"Fabric ToolBar", "Fabric ToolBar", 2, 1, "action_ToolBar2DFabric"},
    {"Stitch ToolBar", "Stitch ToolBar", 2, 1, "action_ToolBar2DStitch"},
    // The visible title keeps its capital K; the settings key is the name.
    {"SKetch ToolBar", "Sketch ToolBar", 1, 2, "action_ToolBarSketch"},
    {"Measure ToolBar", "Measure ToolBar", 1, 1, nullptr},
    {"Capture ToolBar", "Capture ToolBar", 1, 1, nullptr},
    {"Sublayer ToolBar", "Sublayer ToolBar", 2, 1, nullptr},
};

void TandrelLoom::BuildToolBars(int first, int last)
{
    for (int index = first; index <= last; ++index) {
        const ToolBarRow& row = kToolBarRows[index];
        DummyMainFrame* window = row.window == 2 ? m_pDummyWin2 : m_pDummyWin1;
        auto* toolBar = new Tandrel::TRToolBar(tr(row.title), window, row.mode);
        toolBar->setObjectName(QLatin1String(row.objectName));
        connect(toolBar, &QToolBar::visibilityChanged, toolBar, &Tandrel::TRToolBar::OnShowAndHideToolBar,
                Qt::UniqueConnection);
        m_toolBars[index] = toolBar;
        if (row.toggle)
            ActionConnection::Connect(FindAction(QLatin1String(row.toggle)), &QAction::toggled, toolBar,
                                      &QWidget::setVisible);
    }
}

void TandrelLoom::PlaceToolBars()
{
    const auto place = [this](DummyMainFrame* window, std::initializer_list<int> firstLine,
                              std::initializer_list<int> secondLine) {
        if (!window)
            return;
        for (int index : firstLine) {
            if (m_toolBars[index])
                window->addToolBar(Qt::TopToolBarArea, m_toolBars[index]);
        }
        window->addToolBarBreak(Qt::TopToolBarArea);
        for (int index : secondLine) {
            if (m_toolBars[index])
                window->addToolBar(Qt::TopToolBarArea, m_toolBars[index]);
        }
    };
    // The sketch tool bar was placed when it was made and leads the first line.
    place(m_pDummyWin1, {kToolBarSimulation, kToolBarPatternSelect, kToolBarCloth, kToolBarAvatar, kToolBarMeasure},
          {kToolBar3DPatternEdit, kToolBar3DSeam, kToolBar3DFabric, kToolBarCapture});
    place(m_pDummyWin2, {kToolBarPatternSync, kToolBar2DPatternEdit, kToolBar2DLineEdit, kToolBar2DPatternCreate},
          {kToolBar2DSeam, kToolBarStitch, kToolBar2DFabric, kToolBarSublayer});
}

// A switched-off feature's actions and menus do not exist in the window;
// everything that uses them looks them up by name and skips what is gone.
void TandrelLoom::RemoveSwitchedOffFeatures()
{
    for (int featureSwitch = 0; featureSwitch < Tandrel::FeatureSwitches::kCount; ++featureSwitch) {
        if (Tandrel::FeatureSwitches::IsOn(featureSwitch))
            continue;
        for (const char* name : FeatureObjects(featureSwitch)) {
            const QString objectName = QLatin1String(name);
            if (QMenu* menu = FindMenu(objectName))
                delete menu;
            else
                delete FindAction(objectName);
        }
    }
}

void TandrelLoom::SetFocusFrames()
{
    // The view window that has the keyboard focus shows an orange border.
    const QString sheet = QStringLiteral(":focus {border: 2px solid %1;}").arg(QStringLiteral("#FF741F"));
    for (DummyMainFrame* window : {m_pDummyWin2, m_pDummyWin1}) {
        if (window && window->centralWidget())
            window->centralWidget()->setStyleSheet(sheet);
    }
}
