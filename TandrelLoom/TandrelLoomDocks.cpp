// The main window's side docks: the property dock and its page choice, the
// object browser's contents, the library, sketch list and animation editor
// docks, and the docking bars that hold collapsed docks.
#include "TandrelLoom.h"
#include "Files/FileDialogs.h"

#include "ActionConnection.h"
#include "AnimationEditor.h"
#include "DummyMainFrame.h"
#include "Dialog/FabricListWidget.h"
#include "Dialog/SketchWidget.h"
#include "LibraryBrowser/ThumbnailExplorer.h"
#include "ObjectBrowserDockWidget.h"
#include "PropertyGrid/PropertyEditorUtil.h"
#include "PropertyPage/PropertyPages.h"
#include "PropertyPage/StitchPropertyWidget.h"
#include "ViewHost/QtView2D.h"
#include "ViewHost/QtView3D.h"
#include "SelectTreeCtrl.h"
#include "ViewHost/View2DWidget.h"
#include "ViewHost/View3DWidget.h"

#include "Avatar/Measure.h"
#include "GuiBase/View2DBase.h"
#include "Ingredient/Element.h"
#include "Ingredient/FeatureSwitches.h"
#include "Ingredient/Library/ApplicationMode.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/SimulationProperties.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "TRWidget/TRDocking/TRDockWidget.h"
#include "TRWidget/TRDocking/TRDockWidgetTitleBar.h"
#include "TRWidget/TRDocking/TRDockingBar.h"
#include "TRWidget/TRPalette.h"
#include "TRWidget/TRToolBar.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QDockWidget>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStackedLayout>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

using Tandrel::Element;
using Tandrel::TRDockWidget;

namespace {

// The property pages' sheet in CreatePropertyEditorDock spells this same shade as a literal of its
// own, so a new panel colour has to be entered in both places.
const QString kPanelColour = QStringLiteral("#353537");
const QString kBorderColour = QStringLiteral("#0E0E0E");
const QString kExtraPageSheet = QStringLiteral("QWidget{background-color: %1;}").arg(QStringLiteral("#2B2B2D"));

// The border a dock draws around what it holds.
QString DockBorderSheet(const QWidget& contents)
{
    // The rule selects by object name, so the border is drawn on the contents widget and not on
    // the widgets inside it. The name has to be set before this is called: contents named
    // "LibraryContents" give "QWidget#LibraryContents {...}".
    return QStringLiteral("QWidget#%1 {border-left: 1px; border-right: 1px; border-bottom: 1px; "
                          "border-top: 0px;border-style: solid; border-color: %2;}")
        .arg(contents.objectName(), kBorderColour);
}

// Pages wait hidden until the selection chooses them.
void StackPropertyPage(QStackedLayout& stack, const QString& styleSheet, PropertyEditorUtil* page)
{
    // Setting a sheet makes Qt style the page and its children again, so a page that already
    // carries the wanted sheet is left alone.
    if (page->styleSheet() != styleSheet)
        page->setStyleSheet(styleSheet);
    page->hide();
    stack.addWidget(page);
}

// A dock's title on its title bar and as its window title.
void SetDockTitle(TRDockWidget* dock, const QString& title)
{
    // A dock may lack a title bar or its label; the window title is set in either case.
    if (dock->m_titleBar && dock->m_titleBar->m_titleLabel)
        dock->m_titleBar->m_titleLabel->setText(title);
    dock->setWindowTitle(title);
}

// Places the action before the named one of the menu, or at its end when
// the menu does not hold that one.
void InsertBefore(QMenu* menu, QAction* action, const QWidget* window, const char* beforeName)
{
    // Callers hand in the results of FindMenu and FindAction directly, so a menu or action that
    // was not found ends here and the menu stays as it was.
    if (!menu || !action)
        return;
    // The search goes by object name through the window's whole object tree. That finds actions
    // owned by docks too, and it may find one that sits in a different menu, hence the check that
    // this menu holds it.
    QAction* before = window->findChild<QAction*>(QLatin1String(beforeName));
    if (before && menu->actions().contains(before))
        menu->insertAction(before, action);
    else
        menu->addAction(action);
}

// One row of fixed data for a tool bar button. The text is the source string for translation and
// the icon is a file name below the Property resource folder, not a full path.
struct TextButton {
    const char* objectName;
    const char* text;
    const char* icon;
    int width;
};

// Made without a parent, as TRToolBar makes its caps and for the same reason.
QPushButton* MakeTextButton(const TextButton& row, QToolBar* toolBar)
{
    // Nothing owns the button until addWidget below hands it to the tool bar, which then deletes
    // it along with itself.
    auto* button = new QPushButton;
    // Several bars are built from the same rows, so more than one button bears a name such as
    // "delButton". Connect through the returned pointer; a search by name could return the button
    // of another bar.
    button->setObjectName(QLatin1String(row.objectName));
    button->setText(QCoreApplication::translate("TandrelLoomClass", row.text));
    button->setIcon(QIcon(QStringLiteral(":TandrelLoom/Resources/Property/") + QLatin1String(row.icon)));
    // Equal minimum and maximum fix the size, for example 50 by 23 for ADD and 55 by 23 for OPEN.
    // The expanding policy set below cannot stretch it past that.
    button->setMinimumSize(row.width, 23);
    button->setMaximumSize(row.width, 23);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    toolBar->addWidget(button);
    return button;
}

// A holder with the panel's colour and a tool bar of text buttons, right-aligned.
QWidget* MakeButtonBar(QWidget* parent, const char* borderStyle, QToolBar** toolBar)
{
    // The sheet is set on the holder and cascades to the tool bar and the buttons added later, so
    // they need no background of their own.
    auto* holder = new QWidget(parent);
    holder->setStyleSheet(
        QStringLiteral("QWidget {background: %1;}QToolBar {background: %1; %2}").arg(kPanelColour, QLatin1String(borderStyle)));
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    *toolBar = new QToolBar(parent);
    // Adding the bar to the layout makes the holder its parent, whichever parent it was created
    // with. The caller then has to place just the holder; the bar comes back through the pointer
    // argument for the buttons.
    layout->addWidget(*toolBar, 0, Qt::AlignRight);
    return holder;
}

const TextButton kAddButton{"addButton", "ADD", "obj_txtbtn_icon_add_none.png", 50};
const TextButton kDelButton{"delButton", "DEL", "obj_txtbtn_icon_del_none.png", 50};
const TextButton kFitButton{"fitButton", "FIT", "obj_txtbtn_icon_fit_none.png", 50};
const TextButton kOpenButton{"openButton2", "OPEN", "obj_txtbtn_icon_open_none.png", 55};
const TextButton kSaveButton{"saveButton2", "SAVE", "obj_txtbtn_icon_save_none.png", 55};

// A dock's entry of the Window menu shows and hides the dock that owns it.
void ConnectDockToggle(QAction* action, TandrelLoom* window)
{
    // The signal carries the checked state and no dock, so the action must be created as a child
    // of its dock, as the callers here do. They also set the initial check mark before connecting,
    // so that building the entry does not already run the slot. The animation editor's entry does
    // not come through here: it is tied to setVisible.
    ActionConnection::Connect(action, &QAction::toggled, window, &TandrelLoom::OnToggledDockWidgetAction);
}

// A row pairs the object name of an action with the receiver's member function that the action is
// to run. Renaming an action therefore means changing its row as well, since the compiler does not
// check the string.
template <class Receiver> using DockRow = ActionConnection::Row<Receiver>;

const DockRow<AnimationEditor> kAnimationEditorCommands[] = {
    {"actionGo_to_Start", &AnimationEditor::OnMoveFirstFrame},
    {"actionGo_to_End", &AnimationEditor::OnMoveLastFrame},
};

const DockRow<QtView2D> kStitchCommands[] = {
    {"actionEdit_Stitch", &QtView2D::OnEditStitch},
    {"actionSegment_Stitching", &QtView2D::OnSegmentStitching},
    {"actionFree_Stitching", &QtView2D::OnFreeStitching},
    {"actionSeamLine_Stitching", &QtView2D::OnSeamLineStitching},
    {"actionShow_Stitch_Lines", &QtView2D::OnShowStitchLines},
    {"actionDelete_Stitch_Lines", &QtView2D::OnDeleteStitchLines},
    {"actionDelete_Stitch_Line", &QtView2D::OnDeleteStitchLine},
    {"actionCreate_Stitch_On_Selected_Shapes", &QtView2D::OnCreateStitchOnSelectedShapes},
};

// The three delete actions share one slot, so the slot is not told by its row whether a shape, a
// line or a point was meant.
const DockRow<QtView3D> kSketchCommands[] = {
    {"actionFree_Pen", &QtView3D::OnFreePen},
    {"actionPoly_Pen", &QtView3D::OnPolyPen},
    {"actionComment", &QtView3D::OnComment},
    {"action_SketchEdit", &QtView3D::OnSketchEdit},
    {"actionDelete_Sketch", &QtView3D::OnDeleteSketchShape},
    {"actionDelete_Line_Sketch", &QtView3D::OnDeleteSketchShape},
    {"actionDelete_Point_Sketch", &QtView3D::OnDeleteSketchShape},
};

// "actionDelete" has two rows, so one trigger reaches both OnDeleteMeasure and
// OnCancelGhostMeasure of the 3D view. CreateMeasureParts connects the measure tree to the same
// action after these rows.
const DockRow<QtView3D> kMeasureCommands[] = {
    {"actionEdit_Measure_Line", &QtView3D::OnMeasureEdit},
    {"actionShow_Measure", &QtView3D::OnMeasureHide},
    {"actionBasic_Tape_Measure", &QtView3D::OnCreateBasicTapeMeasure},
    {"actionSurface_Tape_Measure", &QtView3D::OnCreateSurfaceTapeMeasure},
    {"actionBasic_Circumference_Measure", &QtView3D::OnCreateBasicCircumMeasure},
    {"actionSurface_Circumference_Measure", &QtView3D::OnCreateSurfaceCircumMeasure},
    {"actionBasic_Height_Measure", &QtView3D::OnCreateHeightMeasure},
    {"actionCreate_Tape_Measure", &QtView3D::OnCreateTapeMeasure},
    {"actionCreate_Circumference_Measure", &QtView3D::OnCreateCircumMeasure},
    {"actionDelete", &QtView3D::OnDeleteMeasure},
    {"actionDelete", &QtView3D::OnCancelGhostMeasure},
};

}  // namespace

// Has to run before CreateObjectBrowserContents and CreateMeasureParts, which use the dock and its
// tabs without testing for null.
void TandrelLoom::BuildObjectBrowser()
{
    m_pObjectBrowserDock = new ObjectBrowserDockWidget(this);
    m_pObjectBrowserDock->BuildContents();
    addDockWidget(Qt::RightDockWidgetArea, m_pObjectBrowserDock);

    // The dock owns the action, yet a search from the main window still finds it, because the dock
    // is itself a child of the window. It enters the Window menu later, in
    // CreateObjectBrowserContents.
    action_ObjectBrowser = new QAction(m_pObjectBrowserDock);
    action_ObjectBrowser->setObjectName(QStringLiteral("action_ObjectBrowser"));
    action_ObjectBrowser->setCheckable(true);
    action_ObjectBrowser->setChecked(true);
    action_ObjectBrowser->setText(QCoreApplication::translate("TandrelLoomClass", "Object Browser"));
}

// Works from the outside in: the dock is placed while empty, then given its contents widget and
// border, and the pages come last. Styling or docking after the pages exist would repeat the work
// for every row they hold.
void TandrelLoom::CreatePropertyEditorDock()
{
    m_pPropertyDock = new TRDockWidget(this);
    m_pPropertyDock->setObjectName(QStringLiteral("PropertyEditor"));
    // Recorded by hand here; later moves of the dock are written to it by OnChangedDockWidgetArea.
    m_pPropertyDock->m_dockArea = Qt::RightDockWidgetArea;
    SetDockTitle(m_pPropertyDock, QCoreApplication::translate("this", "Property Editor"));
    m_pPropertyDock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    m_pPropertyDock->setMinimumWidth(300);
    m_pPropertyDock->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Expanding);
    // Docked while still empty: docking re-styles all that the dock holds.
    addDockWidget(Qt::RightDockWidgetArea, m_pPropertyDock);

    m_pPropertyContents = new QWidget(m_pPropertyDock, Qt::FramelessWindowHint);
    // Must be set before DockBorderSheet reads it for the selector below.
    m_pPropertyContents->setObjectName(QStringLiteral("PropertyEditorContents"));
    m_pPropertyDock->setWidget(m_pPropertyContents);
    // Before the pages: the dock holds thousands of rows.
    m_pPropertyDock->setStyleSheet(DockBorderSheet(*m_pPropertyContents));
    m_pPropertyStack = new QStackedLayout(m_pPropertyContents);

    // The pages' one background reaches every row; a page's sheet outranks
    // the application's, so the focused field's sunken look is given again,
    // to the box and the text field it draws in. A rule ending in "*" would
    // be tried on every widget of every page, against each of its ancestors.
    const QString sheet = QStringLiteral("QWidget {background: %1;}QFrame#ScrollArea {border-left: 1px; "
                                         "border-right: 1px; border-bottom: 1px; border-style: solid; "
                                         "border-color: %2;}"
                                         "QAbstractSpinBox[kitField=\"sunken\"], "
                                         "QAbstractSpinBox[kitField=\"sunken\"] QLineEdit {background: %3;}")
                              .arg(QStringLiteral("#353537"), kBorderColour, Tandrel::TRPalette::kField);
    // A page's index in the stack has to equal its PropertyPage value, because PropertyPageWidget
    // and ChangePropertyWidget cast one to the other. This blank widget takes index 0 for "nothing
    // to show", and being first it is also what the stack shows at the start. Without it every
    // page would stand one place too low.
    m_pPropertyStack->addWidget(new QWidget(m_pPropertyContents));
    PropertyEditorUtil::SetStackPageSheet(m_pPropertyContents, sheet);
    // The shape page stands at its place in the stack; no selection chooses it.
    const auto dialogs = [this]() -> FileDialogs& { return m_pFiles->GetFileDialogs(); };
    // The bound is inclusive. The pages must follow one another without a gap: a value left out
    // would shift the pages behind it to wrong indexes, which is why a place without a page of its
    // own is still filled with a plain PropertyEditorUtil.
    for (int index = static_cast<int>(PropertyPage::Pattern); index <= static_cast<int>(kLastPropertyPage); ++index) {
        const auto page = static_cast<PropertyPage>(index);
        // The result is used without a null test, so a widget has to come back for each value in
        // the range. The file dialogs are passed as a callable, so m_pFiles is read when a page
        // asks for them and not at this call.
        PropertyEditorUtil* widget = MakePropertyPage(page, m_pPropertyContents, this, dialogs);
        // The sketch page and a place held empty keep the darker sheet.
        const bool plain =
            page == PropertyPage::Sketch || widget->metaObject() == &PropertyEditorUtil::staticMetaObject;
        // Comparing meta objects tests for the exact class, where qobject_cast would also accept
        // derived pages. A derived page that lacks Q_OBJECT would report the base's meta object
        // and so be given the darker sheet.
        StackPropertyPage(*m_pPropertyStack, plain ? kExtraPageSheet : sheet, widget);
    }

    // This action is not put into a menu here; CreateAnimationEditorDock looks it up by name and
    // places it in the Window menu.
    auto* action = new QAction(m_pPropertyDock);
    action->setObjectName(QStringLiteral("action_PropertyEditor"));
    action->setCheckable(true);
    action->setChecked(true);
    action->setText(QCoreApplication::translate("this", "Property Editor"));
    ConnectDockToggle(action, this);
}

// The first element alone decides the page, and the order of the tests matters. A fabric gives the
// Fabric page even in sketch mode; a pattern picked in sketch mode gives the Sketch page; in
// another mode it goes on to the choice by kind.
PropertyPage TandrelLoom::ChoosePropertyPage(const std::vector<Element*>& elements) const
{
    // Tested ahead of the mode, so an empty selection shows the blank page in sketch mode too.
    if (elements.empty())
        return PropertyPage::None;
    // The first entry may be null. In sketch mode that still leads to the Sketch page, so the null
    // test that gives None comes after the mode test.
    const Element* first = elements.front();
    if (first && first->GetType() == Tandrel::kElementTypeFabric)
        return PropertyPage::Fabric;
    if (Tandrel::Library::Instance().GetApplicationMode() == Tandrel::kSketchMode)
        return PropertyPage::Sketch;
    if (!first)
        return PropertyPage::None;
    // From here on the element is known not to be null, and the page follows from its kind, except
    // for the untyped ones sorted out by class below.
    const int kind = GetSelectionPropertyKind(first);
    if (kind == Tandrel::kElementTypeNone) {
        // The scene's settings and the measures come without a type of
        // their own.
        if (dynamic_cast<const Tandrel::SimulationProperties*>(first))
            return PropertyPage::Simulation;
        // An untyped element that is neither the simulation settings nor a measure has no page and
        // leaves the stack blank.
        return dynamic_cast<const Tandrel::Measure*>(first) ? PropertyPage::General : PropertyPage::None;
    }
    return PropertyPageOfKind(kind);
}

// Returns null before the stack is built and for a page past its end, so callers have to test the
// result. PropertyPage values are used directly as stack indexes.
QWidget* TandrelLoom::PropertyPageWidget(PropertyPage page) const
{
    const int index = static_cast<int>(page);
    return m_pPropertyStack && index < m_pPropertyStack->count() ? m_pPropertyStack->widget(index) : nullptr;
}

// Stores the selection, picks its page, brings that page to the front and then fills it. The
// second argument is ignored. The stored elements are plain pointers that this class does not own
// here.
void TandrelLoom::ChangePropertyWidget(std::vector<Element*> elements, bool)
{
    // Stored before the stack is tested, so the selection is remembered even while there is no
    // dock to show it. The parameter has been moved from after this line; the code below must read
    // the member.
    m_currentPropertyElements = std::move(elements);
    if (!m_pPropertyStack)
        return;
    int page = static_cast<int>(ChoosePropertyPage(m_currentPropertyElements));
    // A page not built leaves the stack on its empty page.
    if (page >= m_pPropertyStack->count())
        page = 0;
    // The page that stays in front is not hidden and shown again: that would
    // lay every row of it out anew at each refresh.
    for (int other = 0; other < m_pPropertyStack->count(); ++other) {
        // Skipping the front page matters when the same kind of element is picked twice: the index
        // stays the same and the page is just refilled.
        if (other != page)
            m_pPropertyStack->widget(other)->hide();
    }
    // For the page already in front this changes nothing, and the show below does nothing either
    // while the page is visible.
    m_pPropertyStack->setCurrentIndex(page);
    m_pPropertyStack->widget(page)->show();
    // The blank page has no editor to fill and no rows to lay out.
    if (page == 0)
        return;
    // The page is filled after it has come to the front, and the layouts are settled last, when
    // its rows have taken on the new selection.
    if (auto* editor = qobject_cast<PropertyEditorUtil*>(m_pPropertyStack->widget(page)))
        editor->UpdateFromSelection(m_currentPropertyElements);
    PropertyEditorUtil::SettleLayouts();
}

// Refreshes the stitch page in place, without choosing a page and without touching the stored
// selection.
void TandrelLoom::UpdateStitchPropertyWidget(std::vector<Element*> selection)
{
    // Another page in front stays in front: the stitch page is read again
    // when the selection chooses it.
    auto* page = qobject_cast<StitchPropertyWidget*>(PropertyPageWidget(PropertyPage::Stitch));
    // A page that was found implies that the stack exists, since PropertyPageWidget returns null
    // without one. The null test must therefore stay in front of the access to the stack.
    if (page != nullptr && m_pPropertyStack->currentWidget() == page)
        page->UpdateFromSelection(selection);
}

// Gives an empty list when there is no 2D view or the view has no editor, so callers need no test
// of their own. The pointers remain the property of others.
std::vector<Element*> TandrelLoom::CollectSelected2DElements() const
{
    std::vector<Element*> selected;
    // GetView2D is called through a non-const window, as this method is const itself; nothing else
    // is done with that pointer.
    auto* window = const_cast<TandrelLoom*>(this);
    if (Tandrel::View2DBase* view = window->GetView2D(); view && view->GetEditor())
        view->GetEditor()->CollectSelected(selected);
    return selected;
}

// Fills the tabs that BuildObjectBrowser left ready: button bars first, then the trees, their
// places in the tab layouts and finally the connections between the two. The measure tab is filled
// separately by CreateMeasureParts.
void TandrelLoom::CreateObjectBrowserContents()
{
    ObjectBrowserDockWidget* browser = m_pObjectBrowserDock;
    QTabWidget* tabs = browser->m_tabWidget;

    QToolBar* pointBar = nullptr;
    // The tab widget is just a first parent. Adding the holder to a tab's layout further down
    // moves it to that tab's page; until then it is not a page of the tab widget.
    QWidget* pointHolder = MakeButtonBar(tabs, "border-style:none;", &pointBar);
    pointHolder->setMinimumWidth(50);
    QPushButton* pointAdd = MakeTextButton(kAddButton, pointBar);
    QPushButton* pointDel = MakeTextButton(kDelButton, pointBar);
    QPushButton* pointOpen = MakeTextButton(kOpenButton, pointBar);
    QPushButton* pointSave = MakeTextButton(kSaveButton, pointBar);

    QToolBar* boardBar = nullptr;
    QWidget* boardHolder = MakeButtonBar(tabs, "border-style:none;", &boardBar);
    boardHolder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    QPushButton* boardAdd = MakeTextButton(kAddButton, boardBar);
    QPushButton* boardDel = MakeTextButton(kDelButton, boardBar);
    QPushButton* boardFit = MakeTextButton(kFitButton, boardBar);
    QPushButton* boardOpen = MakeTextButton(kOpenButton, boardBar);
    QPushButton* boardSave = MakeTextButton(kSaveButton, boardBar);

    m_pSceneTree = new SelectTreeCtrl(browser->m_tabScene, this);
    m_pPlacementTree = new SelectTreeCtrl(browser->m_tabArrangementPoint, this);
    m_pBoardTree = new SelectTreeCtrl(browser->m_tabArrangementBV, this);
    m_pPlacementTree->setHeaderHidden(true);
    m_pBoardTree->setHeaderHidden(true);

    m_pFabricList = new FabricListWidget(browser->m_tabFabric, this);
    browser->m_fabricLayout->addWidget(m_pFabricList);
    m_pFabricList->Rebuild();
    // The browser opens on the fabric tab. Its index is looked up, so the order of the tabs can
    // change without touching this line.
    tabs->setCurrentIndex(tabs->indexOf(browser->m_tabFabric));

    m_pSceneTree->setColumnCount(2);
    m_pSceneTree->setHeaderLabels({tr("Name"), tr("Show")});
    m_pSceneTree->header()->setCascadingSectionResizes(true);
    m_pSceneTree->header()->setDefaultSectionSize(260);
    m_pPlacementTree->setColumnCount(1);
    // The header of this tree is hidden above, as is the board tree's, so these labels are not
    // seen unless the header is shown again.
    m_pPlacementTree->setHeaderLabels({tr("Arrangement Point")});
    m_pPlacementTree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pPlacementTree->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pBoardTree->setColumnCount(1);
    m_pBoardTree->setHeaderLabels({tr("Arrangement BV")});
    m_pBoardTree->setSelectionMode(QAbstractItemView::SingleSelection);
    for (SelectTreeCtrl* tree : {m_pSceneTree, m_pPlacementTree, m_pBoardTree})
        tree->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_pPlacementTree->setAlternatingRowColors(false);
    m_pBoardTree->setAlternatingRowColors(false);

    browser->m_sceneLayout->addWidget(m_pSceneTree, 0, 0);
    // Row 0 holds the buttons, kept at the top edge, and row 1 the tree. The scene tab has no
    // buttons, so its tree takes row 0.
    browser->m_arrangementPointLayout->addWidget(pointHolder, 0, 0, Qt::AlignTop);
    browser->m_arrangementPointLayout->addWidget(m_pPlacementTree, 1, 0);
    browser->m_arrangementBVLayout->addWidget(boardHolder, 0, 0, Qt::AlignTop);
    browser->m_arrangementBVLayout->addWidget(m_pBoardTree, 1, 0);

    // Both trees are of the same class, so the slot decides what a button works on: the point
    // buttons go to the plain slots, the board buttons to those ending in "Pan". Crossing them
    // would still compile.
    connect(pointAdd, &QPushButton::clicked, m_pPlacementTree, &SelectTreeCtrl::OnAdd);
    connect(pointDel, &QPushButton::clicked, m_pPlacementTree, &SelectTreeCtrl::OnDelete);
    connect(pointSave, &QPushButton::clicked, m_pPlacementTree, &SelectTreeCtrl::OnSave);
    connect(pointOpen, &QPushButton::clicked, m_pPlacementTree, &SelectTreeCtrl::OnLoad);
    connect(boardAdd, &QPushButton::clicked, m_pBoardTree, &SelectTreeCtrl::OnAddPan);
    connect(boardDel, &QPushButton::clicked, m_pBoardTree, &SelectTreeCtrl::OnDeletePan);
    connect(boardSave, &QPushButton::clicked, m_pBoardTree, &SelectTreeCtrl::OnSavePan);
    connect(boardOpen, &QPushButton::clicked, m_pBoardTree, &SelectTreeCtrl::OnLoadPan);
    connect(boardFit, &QPushButton::clicked, m_pBoardTree, &SelectTreeCtrl::OnFitPan);

    // CreateAnimationEditorDock places its entry in front of this one, so this has to run first;
    // otherwise that entry lands at the end of the menu.
    InsertBefore(FindMenu(QStringLiteral("menu_Window")), action_ObjectBrowser, this, "action_WindowPattern");
}

void TandrelLoom::CreateAnimationEditorDock()
{
    m_pAnimationEditor = new AnimationEditor(*this, this);
    // OnChangedDockWidgetLocation compares against this name to leave the dock's visibility alone,
    // so the two have to change together.
    m_pAnimationEditor->setObjectName(QStringLiteral("animationEditor"));
    m_pAnimationEditor->setMinimumHeight(150);
    // An empty widget as title bar replaces Qt's own, which leaves the dock without a caption and
    // without a close button.
    m_pAnimationEditor->setTitleBarWidget(new QWidget(this));
    addDockWidget(Qt::BottomDockWidgetArea, m_pAnimationEditor);
    // Matches the menu entry below, which is checkable but starts unchecked.
    m_pAnimationEditor->hide();

    auto* action = new QAction(m_pAnimationEditor);
    action->setObjectName(QStringLiteral("actionAnimation_Editor"));
    action->setCheckable(true);
    action->setText(QCoreApplication::translate("TandrelLoomClass", "Animation Editor"));
    QMenu* windowMenu = FindMenu(QStringLiteral("menu_Window"));
    // The order of these two calls matters, as the second looks for the entry placed by the first.
    // With every entry present the menu reads Property Editor, Animation Editor, Object Browser.
    InsertBefore(windowMenu, action, this, "action_ObjectBrowser");
    InsertBefore(windowMenu, FindAction(QStringLiteral("action_PropertyEditor")), this, "actionAnimation_Editor");
    // Connected to the dock itself and not through ConnectDockToggle, so the main window's slot
    // has no part in showing this dock.
    ActionConnection::Connect(action, &QAction::toggled, m_pAnimationEditor, &QWidget::setVisible);
    m_brokenActionConnections += ActionConnection::ConnectRows(*this, m_pAnimationEditor, kAnimationEditorCommands);
    connect(m_pAnimationEditor, &AnimationEditor::AnimationPlayModeChanged, this,
            &TandrelLoom::OnChangeAnimationPlayMode);
}

void TandrelLoom::CreateStitchParts()
{
    BuildToolBars(kToolBarStitch, kToolBarStitch);
    new QMenu(this);
    auto* refreshedMenu = new QMenu(this);

    // The host is null when the 2D view has not been built, and ConnectRows is then handed that
    // null. Its result is added to the running total that the other Create methods add to as well.
    QtView2D* host2D = m_pView2DWidget ? m_pView2DWidget->GetScene() : nullptr;
    m_brokenActionConnections += ActionConnection::ConnectRows(*this, host2D, kStitchCommands);
    connect(refreshedMenu, &QMenu::aboutToShow, this, &TandrelLoom::UpdateMenu);
}

void TandrelLoom::CreateSketchParts()
{
    m_pSketchListDock = new TRDockWidget(this);
    // OnChangedDockWidgetLocation knows the dock by this name and does not show it again after
    // rearranging the left side.
    m_pSketchListDock->setObjectName(QStringLiteral("WindowSketchList"));
    m_pSketchListDock->setMinimumSize(64, 51);
    m_pSketchListDock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    // Made without a parent; setWidget below passes it to the dock.
    auto* contents = new QWidget();
    contents->setObjectName(QStringLiteral("WindowSketchListContents"));
    m_pSketchListDock->setWidget(contents);
    auto* grid = new QGridLayout(contents);
    grid->setObjectName(QStringLiteral("gridLayout_5"));
    grid->setSpacing(1);
    grid->setContentsMargins(1, 1, 1, 1);
    SetDockTitle(m_pSketchListDock, QCoreApplication::translate("this", "Spec Sheet"));
    // With the feature off, the dock and its menu entry still exist, but the grid stays empty and
    // m_pSketchPanel is not set here.
    if (Tandrel::FeatureSwitches::IsOn(Tandrel::kFeatureSketches)) {
        m_pSketchPanel = new SketchWidget(this);
        grid->addWidget(m_pSketchPanel, 0, 0);
    }
    m_pSketchListDock->hide();
    addDockWidget(Qt::LeftDockWidgetArea, m_pSketchListDock, Qt::Horizontal);

    auto* action = new QAction(m_pSketchListDock);
    action->setObjectName(QStringLiteral("action_WindowSketchList"));
    action->setCheckable(true);
    action->setChecked(false);
    action->setText(QCoreApplication::translate("TandrelLoomClass", "Spec Sheet"));
    InsertBefore(FindMenu(QStringLiteral("menu_Window")), action, this, "action_WindowPattern");

    BuildToolBars(kToolBarSketch, kToolBarSketch);
    // The bar is used without a null test, so BuildToolBars must have filled this entry first.
    Tandrel::TRToolBar* sketchBar = m_toolBars[kToolBarSketch];
    sketchBar->show();
    // The bar is placed in the inner window and not in this one, so a search for the layout of the
    // sketch tools has to start there.
    m_pDummyWin1->addToolBar(Qt::TopToolBarArea, sketchBar);
    m_pSketchListDock->hide();
    for (int menu = 0; menu < 4; ++menu)
        new QMenu(this);

    // A QActionGroup is exclusive by default, so among checkable tools picking one releases the
    // one before. A tool that is not found is skipped and gets neither a place in the group nor a
    // button.
    auto* group = new QActionGroup(this);
    for (const char* name : {"actionFree_Pen", "actionPoly_Pen", "actionComment", "action_SketchEdit"}) {
        if (QAction* tool = FindAction(QLatin1String(name))) {
            group->addAction(tool);
            sketchBar->AddActionButton(tool);
        }
    }
    ConnectDockToggle(action, this);
    m_brokenActionConnections += ActionConnection::ConnectRows(
        *this, m_pView3DWidget ? m_pView3DWidget->GetScene() : nullptr, kSketchCommands);
}

// Needs the object browser dock from BuildObjectBrowser, whose measure tab it fills. The layout is
// like that of the arrangement tabs: buttons in row 0, the tree in row 1.
void TandrelLoom::CreateMeasureParts()
{
    BuildToolBars(kToolBarMeasure, kToolBarMeasure);
    ObjectBrowserDockWidget* browser = m_pObjectBrowserDock;
    QTabWidget* tabs = browser->m_tabWidget;

    m_pMeasureTree = new SelectTreeCtrl(browser->m_tabMeasure, this);
    m_pMeasureTree->setColumnCount(2);
    m_pMeasureTree->header()->setCascadingSectionResizes(true);
    m_pMeasureTree->header()->setDefaultSectionSize(260);
    m_pMeasureTree->setHeaderLabels({tr("Name"), tr("Show")});
    m_pMeasureTree->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    browser->m_measureLayout->addWidget(m_pMeasureTree, 1, 0, 1, 1);
    m_pMeasureTree->setHeaderHidden(true);

    QToolBar* bar = nullptr;
    QWidget* holder = MakeButtonBar(tabs, "border-style: none;", &bar);
    // There is no ADD button here: the create commands in kMeasureCommands go to the 3D view.
    QPushButton* del = MakeTextButton(kDelButton, bar);
    QPushButton* fit = MakeTextButton(kFitButton, bar);
    QPushButton* open = MakeTextButton(kOpenButton, bar);
    QPushButton* save = MakeTextButton(kSaveButton, bar);
    browser->m_measureLayout->addWidget(holder, 0, 0);

    connect(save, &QPushButton::clicked, m_pMeasureTree, &SelectTreeCtrl::OnSaveMeasure);
    connect(open, &QPushButton::clicked, m_pMeasureTree, &SelectTreeCtrl::OnLoadMeasure);
    connect(del, &QPushButton::clicked, m_pMeasureTree, &SelectTreeCtrl::OnDeleteMeasure);
    connect(fit, &QPushButton::clicked, m_pMeasureTree, &SelectTreeCtrl::OnFittingMeasure);

    // Delete also ends measure work: after the main window's own delete.
    m_brokenActionConnections += ActionConnection::ConnectRows(
        *this, m_pView3DWidget ? m_pView3DWidget->GetScene() : nullptr, kMeasureCommands);
    ActionConnection::Connect(FindAction(QStringLiteral("actionDelete")), &QAction::triggered, m_pMeasureTree,
                              &SelectTreeCtrl::OnDeleteMeasure);

    // The measure menu must be tested here because menuAction is called on it. The whole menu is
    // inserted as a submenu, through the action that stands for it.
    QMenu* windowMenu = FindMenu(QStringLiteral("menu_Window"));
    if (QMenu* measureMenu = FindMenu(QStringLiteral("menuMeasure")); measureMenu && windowMenu)
        InsertBefore(windowMenu, measureMenu->menuAction(), this, "action_AvatarStyle");
}

void TandrelLoom::CreateLibraryDock()
{
    m_pLibraryDock = new TRDockWidget(this);
    m_pLibraryDock->setObjectName(QStringLiteral("Library"));
    m_pLibraryDock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    m_pLibraryDock->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    // Fixes minimum and maximum width together, so the user cannot resize the dock sideways.
    m_pLibraryDock->setFixedWidth(271);
    auto* contents = new QWidget(m_pLibraryDock);
    contents->setObjectName(QStringLiteral("LibraryContents"));
    m_pLibraryDock->setWidget(contents);
    m_pLibraryDock->SetParkedInMode(1, false);
    m_pLibraryDock->SetParkedInMode(0, false);
    addDockWidget(Qt::LeftDockWidgetArea, m_pLibraryDock);
    SetDockTitle(m_pLibraryDock, QCoreApplication::translate("this", "Library"));
    m_pLibraryDock->show();

    auto* action = new QAction(m_pLibraryDock);
    action->setObjectName(QStringLiteral("action_Library"));
    action->setEnabled(true);
    action->setCheckable(true);
    // Agrees with the dock being shown above, and is set before ConnectDockToggle so that it does
    // not run the slot.
    action->setChecked(true);
    action->setIconVisibleInMenu(false);
    action->setText(QCoreApplication::translate("this", "Library"));
    // Picks the neighbour for the menu entry: the sizing loader where that action exists,
    // otherwise the animation editor. CreateAnimationEditorDock should have run by then, as a
    // missing neighbour sends the entry to the end of the menu.
    const bool hasLoader = FindAction(QStringLiteral("actionAvatar_Sizing_Loader")) != nullptr;
    InsertBefore(FindMenu(QStringLiteral("menu_Window")), action, this,
                 hasLoader ? "actionAvatar_Sizing_Loader" : "actionAnimation_Editor");
    auto* layout = new QVBoxLayout(contents);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pLibraryBrowser = new ThumbnailExplorer(QString(), this, this);
    layout->addWidget(m_pLibraryBrowser);
    ConnectDockToggle(action, this);
}

// Runs after the docks are made: the call at the end binds the docks present at that moment to the
// bars. A dock added later stays unbound until OnChangedDockWidgetLocation runs again.
void TandrelLoom::CreateDockingBars()
{
    m_pLeftDockingBar = new Tandrel::TRDockingBar(this);
    m_pLeftDockingBar->setObjectName(QStringLiteral("leftDockingBar"));
    m_pLeftDockingBar->setWindowTitle(QStringLiteral("LeftDockingBar"));
    m_pRightDockingBar = new Tandrel::TRDockingBar(this);
    m_pRightDockingBar->setObjectName(QStringLiteral("rightDockingBar"));
    m_pRightDockingBar->setWindowTitle(QStringLiteral("RightDockingBar"));
    OnChangedDockWidgetLocation();
}

namespace {

// Tells a dock's title bar which docking bar it works with, then connects its buttons. A null bar
// keeps the one set earlier.
void BindTitleBar(TRDockWidget* dock, Tandrel::TRDockingBar* bar)
{
    if (!dock->m_titleBar)
        return;
    if (bar)
        dock->m_titleBar->m_dockingBar = bar;
    dock->m_titleBar->ConnectButtons();
}

}  // namespace

// Refreshes the borders, then rebuilds the left side: its docks are taken out, the docking bar
// goes in first, and the docks return behind it. Right docks stay where they are and are just
// bound to their bar.
void TandrelLoom::OnChangedDockWidgetLocation()
{
    const QList<TRDockWidget*> docks = findChildren<TRDockWidget*>();
    for (TRDockWidget* dock : docks) {
        const QWidget* contents = dock->widget();
        // Without an object name there is nothing for the border's selector to match, so such
        // contents are passed over, as are those with the one excluded name.
        if (!contents || contents->objectName().isNull() ||
            contents->objectName().compare(QLatin1String("dockWidgetContentSelection"), Qt::CaseInsensitive) == 0)
            continue;
        // Set again only when it changed: a sheet set anew re-styles all
        // that the dock holds.
        if (const QString sheet = DockBorderSheet(*contents); dock->styleSheet() != sheet)
            dock->setStyleSheet(sheet);
    }

    QList<TRDockWidget*> leftDocks;
    for (TRDockWidget* dock : docks) {
        const Qt::DockWidgetArea area = dockWidgetArea(dock);
        if (area == Qt::LeftDockWidgetArea) {
            // Remembered in the order found, because once removed they can no longer be recognised
            // by their area.
            leftDocks << dock;
            removeDockWidget(dock);
            BindTitleBar(dock, m_pLeftDockingBar);
        } else if (area == Qt::RightDockWidgetArea) {
            BindTitleBar(dock, m_pRightDockingBar);
        }
        // This method can run many times; the unique connection keeps the slot from being called
        // several times for one move.
        connect(dock, &QDockWidget::dockLocationChanged, this, &TandrelLoom::OnChangedDockWidgetArea,
                Qt::UniqueConnection);
    }
    // Added while the left docks are out, so the bar takes the outer edge. Had they stayed, it
    // would end up to the right of them.
    if (m_pLeftDockingBar)
        addDockWidget(Qt::LeftDockWidgetArea, m_pLeftDockingBar, Qt::Horizontal);
    if (m_pRightDockingBar)
        addDockWidget(Qt::RightDockWidgetArea, m_pRightDockingBar, Qt::Horizontal);

    // With left docks A, B and C, A is placed beside the bar, B is split off below A and C below
    // B, giving one column next to the bar. Without a bar, previous starts as null and A is added
    // in the same way.
    QDockWidget* previous = m_pLeftDockingBar;
    for (TRDockWidget* dock : leftDocks) {
        if (previous == m_pLeftDockingBar || !previous)
            addDockWidget(Qt::LeftDockWidgetArea, dock, Qt::Horizontal);
        else
            splitDockWidget(previous, dock, Qt::Vertical);
        previous = dock;
        const QString name = dock->objectName();
        // Removing a dock from the window also hides it, so the others are shown again. These two
        // are not, since they start hidden and are opened from their menu entries.
        const bool keepsVisibility = name.compare(QLatin1String("WindowSketchList"), Qt::CaseInsensitive) == 0 ||
                                     name.compare(QLatin1String("animationEditor"), Qt::CaseInsensitive) == 0;
        if (!keepsVisibility)
            dock->show();
    }
}

// Depends on sender(), so it works as a slot of a dock's signal; called directly it finds no dock
// and returns.
void TandrelLoom::OnChangedDockWidgetArea(Qt::DockWidgetArea area)
{
    auto* dock = qobject_cast<TRDockWidget*>(sender());
    if (!dock || !dock->m_titleBar)
        return;
    // The buttons are released before the bar changes and connected again afterwards, so that they
    // do not stay tied to the bar of the side the dock has left. In an area that is neither left
    // nor right, such as the bottom, the previous bar is kept.
    dock->m_titleBar->DisconnectButtons();
    if (area == Qt::LeftDockWidgetArea)
        dock->m_titleBar->m_dockingBar = m_pLeftDockingBar;
    else if (area == Qt::RightDockWidgetArea)
        dock->m_titleBar->m_dockingBar = m_pRightDockingBar;
    dock->m_titleBar->ConnectButtons();
    dock->m_dockArea = area;
}
