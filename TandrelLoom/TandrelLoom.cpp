/*
 * Builds the program's main window and answers the requests that other parts send to it. The
 * constructor settles the stored graphic options, then the process-wide feature switches, and then
 * runs the build steps that depend on them. Afterwards callers come in through look-ups for
 * actions, menus and views, through file requests passed to the dispatcher in m_pFiles, and
 * through title bar words mapped to slots. The window is reached through the Library's main frame
 * pointer, which the destructor clears if it still points here.
 */
#include "TandrelLoom.h"

#include "Dialog/DialogGraphicOption.h"
#include "DummyMainFrame.h"
#include "Files/FileDispatcher.h"
#include "InitializeInterface.h"
#include "ViewHost/QtView2D.h"
#include "ViewHost/QtView3D.h"
#include "TRTitleBar.h"
#include "TitleFrame.h"
#include "ViewHost/View2DWidget.h"
#include "ViewHost/View3DWidget.h"

#include "Common/FileTable/FileTable.h"
#include "Common/MessageBox.h"
#include "Common/PathUtility.h"
#include "Common/ProductInfo.h"
#include "Ingredient/FeatureSwitches.h"
#include "Ingredient/Library/ApplicationMode.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/SketchEditor.h"
#include "PatternEditor/Undo/Sketch/UnReAddCommentList.h"
#include "PatternEditor/Undo/Sketch/UnReChangeTextComment.h"
#include "PatternEditor/Undo/Sketch/UnReDeleteCommentList.h"
#include "TRWidget/TRDocking/TRDockWidget.h"
#include "TRWidget/TRDocking/TRDockingBar.h"
#include "TRWidget/TRDocking/TRMainDockWidget.h"

#include <QAction>
#include <QBackingStore>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QRegion>
#include <QMenuBar>
#include <QPixmap>
#include <QPrinter>
#include <QScreen>
#include <QSettings>
#include <QSplashScreen>

// The constructor and destructor leave this pointer alone, so the code that creates or deletes the
// window has to keep it up to date.
TandrelLoom* g_pMainWindow = nullptr;

namespace {

// The message box kind that only informs.
constexpr int kInformationBox = 0;

// The product name serves as the organization and the argument as the application, so each
// argument names a separate store. QSettings cannot be copied; the return works because the object
// is built directly in the caller's variable.
QSettings OpenSettings(const char* application)
{
    return QSettings(Tandrel::ProductInfo::Instance().GetProductName(), QLatin1String(application));
}

// The sketch's note operations record these.
void InstallCommentRecordBuilders()
{
    // The lambdas capture nothing, so they stay valid after the window that installed them is
    // gone, and a second window simply installs the same set again.
    Tandrel::SketchEditor::CommentRecordBuilders builders;
    builders.addCommentList = [](Tandrel::SketchEditor* sketch, const std::vector<Tandrel::Comment*>& before,
                                 const std::vector<Tandrel::Comment*>& added) -> Tandrel::UnReFunction* {
        return new Tandrel::UnReAddCommentList(sketch, before, added);
    };
    builders.deleteCommentList = [](Tandrel::SketchEditor* sketch,
                                    const std::vector<Tandrel::Comment*>& before) -> Tandrel::UnReFunction* {
        return new Tandrel::UnReDeleteCommentList(sketch, before);
    };
    builders.changeTextComment = [](Tandrel::SketchEditor* sketch, Tandrel::Comment* note,
                                    const QString& previous) -> Tandrel::UnReFunction* {
        return new Tandrel::UnReChangeTextComment(sketch, note, previous);
    };
    Tandrel::SketchEditor::SetCommentRecordBuilders(std::move(builders));
}

}  // namespace

// The command line is moved into m_commandLine, so the body must read the member and not the
// parameter.
TandrelLoom::TandrelLoom(TRSingleApplication* application, TitleFrame* frame, InitializeInterface* startup,
                         QString commandLine, QWidget* parent, Qt::WindowFlags flags)
    : QMainWindow(parent, flags)
    , m_pInitializeInterface(startup)
    , m_pApplication(application)
    , m_commandLine(std::move(commandLine))
{
    setUnifiedTitleAndToolBarOnMac(true);

    // Before the graphic options are read, so that this run already uses them.
    for (const char* graphicSwitch : {"-View_Shadow", "-Use_Shader", "-Anti_Aliasing"}) {
        // This is a case-sensitive substring test on the whole command line. One hit is enough,
        // because ApplyGraphicSwitches reads all three switches itself; the break keeps it from
        // running again for the others.
        if (m_commandLine.contains(QLatin1String(graphicSwitch))) {
            ApplyGraphicSwitches(m_commandLine);
            break;
        }
    }

    m_pTitleFrame = frame;
    if (m_pTitleFrame)
        m_pTitleFrame->m_pMainWindow = this;

    m_pAboutSplash = std::make_unique<QSplashScreen>(
        QPixmap(QStringLiteral(":/TandrelLoom/Resources/splash_about.png")), Qt::WindowStaysOnTopHint);
    m_pGraphicOptionDialog = std::make_unique<DialogGraphicOption>();
    m_pGraphicOptionDialog->ReadSettings();

    BuildObjectBrowser();

    // Every feature on, then the ones this program does not offer off. A
    // second window in the same process (tests) starts from the same table.
    std::vector<bool>& switches = Tandrel::FeatureSwitches::Entries();
    // Assigning gives the table exactly kCount entries whatever it held before, which the indexing
    // below relies on.
    switches.assign(Tandrel::FeatureSwitches::kCount, true);
    LoadUnitPreference();
    LoadKeepStitchPreference();
    // These indexes are used unchecked, so each entry of the list must lie between 0 and kCount -
    // 1.
    for (int featureSwitch : SwitchedOffFeatures())
        switches[featureSwitch] = false;
    // This runs after the switching off, so an index in both lists ends up on. Indexes outside the
    // table, such as -1 or kCount, are skipped.
    for (int featureSwitch : SwitchedOnForTests()) {
        if (featureSwitch >= 0 && featureSwitch < Tandrel::FeatureSwitches::kCount)
            switches[featureSwitch] = true;
    }

    InstallCommentRecordBuilders();
    BuildMainWindowBody();
    // Until the dispatcher exists m_pFiles is null, and OpenFileByPath and OpenFileOfType return
    // without doing anything.
    BuildFileCommands();
    PlaceToolBars();
    FillToolBars();
    BuildContextMenus();
    CreateActionGroups();
    CheckLanguageAction();
    SetFocusFrames();
    LoadPatternDefaults();
    RecordDefaultShortcuts();
    SaveDefaultLayout();
    InitViewControlPreferences();
    StoreProjectFilePath();
}

TandrelLoom::~TandrelLoom()
{
    // A size morph or recording of this window must not drive the avatar of
    // the next document; the window's views are still there to redraw.
    Tandrel::Library::Instance().ResetAnimationState();
    // From here on GetGraphicOption answers false for every key, since it checks this pointer
    // first.
    m_pGraphicOptionDialog.reset();
    m_pAboutSplash.reset();
    // The core must not call a window that is going.
    Tandrel::Library& library = Tandrel::Library::Instance();
    // Another window may have become the main frame in the meantime; its registration must survive
    // this destructor.
    if (library.GetMainFrame() == this)
        library.SetMainFrame(nullptr);
}

void TandrelLoom::ShowViewsUnder(const QRect& area)
{
    // The window stops being the document's frame before its views go.
    auto* window = dynamic_cast<TandrelLoom*>(Tandrel::Library::Instance().GetMainFrame());
    // The cast also gives null when the registered frame is some other kind of MainFrameBase.
    if (window == nullptr)
        return;
    GLWindowWidget::PresentUnder(area, {window->m_pView3DWidget, window->m_pView2DWidget});
    // The rest (the docks' edges between the views) as last painted, with
    // no paint run now.
    QWidget* top = window->window();
    // The area comes in screen coordinates but flush wants them relative to the top-level window.
    // With the window's origin at (100, 50), an area starting at (300, 200) becomes one starting
    // at (200, 150).
    if (QBackingStore* store = top->backingStore(); store != nullptr && top->windowHandle() != nullptr)
        store->flush(QRegion(area.translated(-top->mapToGlobal(QPoint(0, 0)))), top->windowHandle());
}

std::vector<QAction*> TandrelLoom::CollectChildActions() const
{
    std::vector<QAction*> actions;
    // The null name matches every action. Actions owned by menus or docks are left out because
    // only direct children are searched.
    for (QAction* action : findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (action->isEnabled())
            actions.push_back(action);
    }
    return actions;
}

void TandrelLoom::StoreProjectFilePath()
{
    QSettings settings = OpenSettings("Path");
    // An empty stored path counts as missing and gets the default; any other value is the user's
    // and stays.
    if (settings.value(QStringLiteral("projectFilePath")).toString().isEmpty())
        settings.setValue(QStringLiteral("projectFilePath"),
                          Tandrel::GetApplicationDirPath() + QStringLiteral("Tandrel.RAze"));
}


Tandrel::View3DBase* TandrelLoom::GetScene3D()
{
    return m_pView3DWidget ? m_pView3DWidget->GetScene() : nullptr;
}

Tandrel::View2DBase* TandrelLoom::GetView2D()
{
    return m_pView2DWidget ? m_pView2DWidget->GetScene() : nullptr;
}

QAction* TandrelLoom::FoundAction(const QString& objectName) const
{
    // A QPointer turns null when its action is deleted, so an old entry reads as a miss instead of
    // a dangling pointer. Comparing the name catches an action renamed after it was stored.
    const auto found = m_foundActions.find(objectName);
    if (found != m_foundActions.end() && found->second && found->second->objectName() == objectName)
        return found->second;
    return nullptr;
}

QAction* TandrelLoom::FindAction(const QString& objectName) const
{
    // One that is gone or renamed is searched for again.
    if (QAction* known = FoundAction(objectName))
        return known;
    QAction* action = findChild<QAction*>(objectName);
    // Only hits are stored, overwriting any stale entry. A miss is searched for again on each
    // call, so an action created later is still found.
    if (action)
        m_foundActions[objectName] = action;
    return action;
}

// Keys are matched exactly, including case, and an unknown key reads as an option that is off.
bool TandrelLoom::GetGraphicOption(const QString& key) const
{
    if (!m_pGraphicOptionDialog)
        return false;
    if (key == QLatin1String("useShader"))
        return m_pGraphicOptionDialog->IsUseShader();
    if (key == QLatin1String("viewShadow"))
        return m_pGraphicOptionDialog->IsViewShadow();
    return false;
}

QMenu* TandrelLoom::FindMenu(const QString& objectName) const
{
    // The form's menus live in its menu bar, which stands in the title bar.
    if (ui.myMenuBar)
        return ui.myMenuBar->findChild<QMenu*>(objectName);
    return findChild<QMenu*>(objectName);
}

QWidget* TandrelLoom::GetPatternDock()
{
    return m_pPatternDock;
}

void TandrelLoom::OpenFileByPath(QString path)
{
    // The flag is shared with OpenFileOfType: a request arriving while either one is still running
    // is dropped, not queued.
    if (m_isFileOpenProgress || !m_pFiles)
        return;
    // The type is judged from the path's extension alone, and a type that is switched off is
    // ignored without a message.
    if (!IsFileTypeOffered(Tandrel::FileCodeFromExtension(Tandrel::GetFileExtension(path))))
        return;
    m_isFileOpenProgress = true;
    m_pFiles->GetDispatcher().OpenBrowserFile(path);
    m_isFileOpenProgress = false;
}

void TandrelLoom::OpenFileOfType(Tandrel::FileCode type, QString path)
{
    // Here the caller's type decides and the extension is not looked at.
    if (m_isFileOpenProgress || !m_pFiles || !IsFileTypeOffered(type))
        return;
    m_isFileOpenProgress = true;
    m_pFiles->GetDispatcher().AddFile(type, path);
    m_isFileOpenProgress = false;
}

void TandrelLoom::RunTitleBarCommand(QString command)
{
    using Slot = void (TandrelLoom::*)();
    // The slots are virtual, so a call through these pointers reaches a subclass's override.
    static const std::pair<const char*, Slot> kCommands[] = {
        {"save", &TandrelLoom::OnFileSave},
        {"open", &TandrelLoom::OnFileLoad},
        {"undo", &TandrelLoom::OnEditUndo},
        {"redo", &TandrelLoom::OnEditRedo},
        {"simulation", &TandrelLoom::OnChangeToSimulationMode},
        {"animation", &TandrelLoom::OnChangeToAnimationMode},
        {"sketch", &TandrelLoom::OnChangeToSketchMode},
    };
    for (const auto& [word, slot] : kCommands) {
        // The whole word has to match, ignoring case: "SAVE" runs OnFileSave, while "save as" runs
        // nothing and only refreshes the menu below.
        if (command.compare(QLatin1String(word), Qt::CaseInsensitive) == 0) {
            (this->*slot)();
            break;
        }
    }
    UpdateMenu();
}

void TandrelLoom::OnToggledDockWidgetAction(bool checked)
{
    // The dock is taken from the parent of the action that sent the signal. Called directly,
    // without a sender, the slot does nothing.
    auto* action = qobject_cast<QAction*>(sender());
    auto* dock = action ? qobject_cast<QWidget*>(action->parent()) : nullptr;
    if (dock == nullptr)
        return;
    const int mode = Tandrel::Library::Instance().GetApplicationMode();
    // A dock parked on its docking bar in this mode stays there when its
    // entry is checked; unchecked, it leaves the bar too.
    auto* parkable = qobject_cast<Tandrel::TRDockWidget*>(dock);
    const bool parked = parkable != nullptr && parkable->IsParkedInMode(mode);
    if (checked) {
        // The menu's refresh checks the entry of a sheet already shown: no
        // question for it.
        if (action->objectName() == QLatin1String("action_WindowSketchList") && mode != Tandrel::kSketchMode &&
            !dock->isVisible()) {
            Tandrel::ShowMessageBox(tr("SPEC mode only."), kInformationBox);
            return;
        }
        if (!parked)
            dock->show();
        return;
    }
    if (dock->isVisible())
        dock->hide();
    if (!parked)
        return;
    // A parked dock implies that parkable is not null. A dock whose area is neither left nor right
    // has no bar, yet its parked mark is still cleared below.
    Tandrel::TRDockingBar* bar = parkable->m_dockArea == Qt::LeftDockWidgetArea    ? m_pLeftDockingBar
                                 : parkable->m_dockArea == Qt::RightDockWidgetArea ? m_pRightDockingBar
                                                                                    : nullptr;
    if (bar != nullptr)
        bar->RemoveDockButton(dock);
    // Only the current mode's mark is cleared here.
    parkable->SetParkedInMode(mode, false);
}

