/*
 * Lists the library's active fabrics as rows and keeps the rows, the header buttons and the
 * drawing windows in step with the library. Adding, copying and dropping files all hand new
 * fabrics to the library and then call Rebuild, which matches rows to fabrics and ends by styling
 * them through UpdateStates. Row numbers count active fabrics, so they can differ from library
 * indexes. Two further functions serve a row's click: one works out what a selection change alters
 * on screen, the other asks for that redraw.
 */
#include "Dialog/FabricListWidget.h"

#include "Dialog/FabricItemWidget.h"
#include "TandrelLoom.h"
#include "ViewHost/ViewDropData.h"

#include "Cloth/ClothController.h"
#include "GuiBase/MainFrameBase.h"
#include "GuiBase/View2DBase.h"
#include "GuiBase/View3DBase.h"
#include "Ingredient/ElementRegistry.h"
#include "Ingredient/ElementSelectionState.h"
#include "Ingredient/ElementType.h"
#include "Ingredient/Library/ApplicationMode.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Texture.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Fabric/FaceMaterial.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Fabric/FabricLibrary.h"
#include "PatternEditor/Fabric/PrintTexture.h"
#include "PatternEditor/Model/Pattern.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <set>

using Tandrel::Element;
using Tandrel::Fabric;
using Tandrel::Library;

namespace {

// Both the scroll area and an unselected row use this colour, so such rows blend into the list.
const QString kFabricPanelColour = QStringLiteral("#353537");
const QString kSelectedColour = QStringLiteral("#222224");
const QString kTextColour = QStringLiteral("#EAEAEF");
const QString kUnusedColour = QStringLiteral("#8C8C8E");
const QString kHighlightColour = QStringLiteral("#FFF08E");
const QString kBoldFont = QStringLiteral("bold 11px");
const QString kPlainFont = QStringLiteral("11px");
const QString kFabricIconFolder = QStringLiteral(":/TandrelLoom/Resources/Property/");

QPushButton* MakeHeaderButton(QWidget* parent, const char* name, const QString& text, int width)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    button->setFixedSize(width, 23);
    return button;
}

// A fabric made from a dropped file, or null when the file makes none: a
// fabric file that does not read, a picture that does not load, any other
// file.
std::unique_ptr<Fabric> MakeDroppedFabric(const QString& path)
{
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension == QLatin1String("fab") || extension == QLatin1String("zfab")) {
        auto fabric = std::make_unique<Fabric>(path, false, false, false);
        Tandrel::FabricLibrary target;
        // The temporary library points at the fabric while the unique_ptr still owns it, so a file
        // that fails to load frees the fabric on return.
        target.push_back(fabric.get());
        if (!target.LoadFabricFile(path, false))
            return nullptr;
        return fabric;
    }
    if (!ViewDropData::IsPictureFile(path))
        return nullptr;
    auto fabric = std::make_unique<Fabric>(QString(), true, false, false);
    Tandrel::FaceMaterial* front = fabric->GetFaceMaterial(0);
    std::vector<Tandrel::Texture*> previous;
    std::vector<Tandrel::Texture*> added;
    if (front == nullptr || !Library::Instance().SetMaterialsTexture({front}, {}, path, false, previous, added, 0))
        return nullptr;
    // Asked after the picture is set, when the face's texture is the new one.
    if (const Tandrel::Texture* texture = fabric->GetFaceTexture(0))
        fabric->SetTextureSize(0, texture->GetSizeMm());
    return fabric;
}

}  // namespace

FabricListWidget::FabricListWidget(QWidget* hostPage, TandrelLoom* mainWindow)
    : QWidget(hostPage), m_hostPage(hostPage), m_mainWindow(mainWindow)
{
    BuildForm();
    setAcceptDrops(true);
    // Needs BuildForm done first, as it sizes the scroll contents.
    FitWidth();
    connect(m_addButton, &QPushButton::clicked, this, &FabricListWidget::OnAddFabric);
    connect(m_copyButton, &QPushButton::clicked, this, &FabricListWidget::OnCopyFabric);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
}

FabricListWidget::~FabricListWidget() = default;

void FabricListWidget::BuildForm()
{
    setObjectName(QStringLiteral("FabricListWidget"));
    resize(361, 247);
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame_FabricListWidget"));
    frame->setFrameShape(QFrame::NoFrame);
    frame->setFrameShadow(QFrame::Raised);
    frame->setLineWidth(0);
    auto* column = new QVBoxLayout(frame);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);

    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    buttons->setSpacing(0);
    buttons->setContentsMargins(buttons->contentsMargins().left(), 1, 1, 6);
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_addButton = MakeHeaderButton(frame, "addButton", tr("ADD"), 49);
    m_addButton->setIcon(QIcon(kFabricIconFolder + QStringLiteral("obj_txtbtn_icon_add_none.png")));
    buttons->addWidget(m_addButton);
    m_copyButton = MakeHeaderButton(frame, "copyButton", tr("COPY"), 55);
    QIcon copyIcon(kFabricIconFolder + QStringLiteral("obj_txtbtn_icon_copy_none.png"));
    // UpdateCopyButton disables the button while no fabric is selected, which brings up this
    // second image.
    copyIcon.addFile(kFabricIconFolder + QStringLiteral("obj_txtbtn_icon_copy_deact.png"), QSize(), QIcon::Disabled);
    m_copyButton->setIcon(copyIcon);
    buttons->addWidget(m_copyButton);
    column->addLayout(buttons);

    auto* lineRow = new QHBoxLayout;
    lineRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    lineRow->setSpacing(0);
    const QMargins defaults = lineRow->contentsMargins();
    lineRow->setContentsMargins(defaults.left(), defaults.top(), 8, defaults.bottom());
    auto* line = new QFrame(frame);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setStyleSheet(QStringLiteral("QFrame {border: none; background-image: url(%1); "
                                       "background-repeat: repeat-x;}")
                            .arg(QStringLiteral(":TandrelLoom/Resources/Common/img_line.png")));
    lineRow->addWidget(line);
    column->addLayout(lineRow);

    m_scrollArea = new QScrollArea(frame);
    m_scrollArea->setObjectName(QStringLiteral("scrollArea"));
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(kFabricPanelColour));
    // Made without a parent; setWidget below hands it to the scroll area, which then owns it.
    m_scrollContents = new QWidget;
    m_scrollContents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    m_scrollContents->setGeometry(0, 0, 358, 209);
    auto* contents = new QVBoxLayout(m_scrollContents);
    contents->setObjectName(QStringLiteral("verticalLayout_2"));
    contents->setSpacing(0);
    contents->setContentsMargins(0, 0, 8, 0);
    auto* inner = new QVBoxLayout;
    inner->setSpacing(0);
    m_rowLayout = new QVBoxLayout;
    m_rowLayout->setObjectName(QStringLiteral("FabricList"));
    m_rowLayout->setSpacing(0);
    m_rowLayout->setContentsMargins(0, m_rowLayout->contentsMargins().top(), 0, m_rowLayout->contentsMargins().bottom());
    inner->addLayout(m_rowLayout);
    // The stretching space under the rows keeps a short list at the top; rows go into the layout
    // above it.
    inner->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    contents->addLayout(inner);
    m_scrollArea->setWidget(m_scrollContents);
    column->addWidget(m_scrollArea);
    grid->addWidget(frame, 0, 0);
}

// Fits the rows to the library's active fabrics. With five rows and three fabrics the last two
// rows go and the others are bound again; with two rows and four fabrics, rows 2 and 3 are made.
void FabricListWidget::Rebuild()
{
    Library& library = Library::Instance();
    // Collected before anything changes and selected again once the rows stand.
    std::vector<Element*> kept;
    library.CollectListedFabrics(kept);
    std::vector<uint32_t> listed;
    for (const Fabric* fabric : library.GetFabricList()) {
        if (fabric != nullptr && fabric->IsActive())
            listed.push_back(fabric->GetId());
    }
    // Building a row costs far more than showing another fabric in one: the
    // rows there are stay and take the fabrics in order, and only the
    // missing rows are made or the surplus ones removed.
    while (m_items.size() > listed.size()) {
        // Taken from the end, so each remaining row's number still equals its place in m_items.
        FabricItemWidget* item = m_items.back();
        m_items.pop_back();
        m_rowLayout->removeWidget(item);
        // Rebuild can run inside a handler of the very row being removed, such as its drop, so the
        // row is hidden now and deleted once control is back in the event loop.
        item->hide();
        item->deleteLater();
    }
    // After the loop above there are no more rows than fabrics, so the index stays in range.
    for (size_t row = 0; row < m_items.size(); ++row)
        m_items[row]->Rebind(listed[row]);
    for (size_t row = m_items.size(); row < listed.size(); ++row) {
        auto* item = new FabricItemWidget(this, m_mainWindow, listed[row]);
        item->setParent(m_scrollContents);
        m_rowLayout->addWidget(item);
        m_items.push_back(item);
    }
    for (Element* fabric : kept)
        fabric->Select();
    // Needed for rows that were just bound again: Rebind leaves their style and delete button as
    // they were for the former fabric.
    UpdateStates();
    if (!kept.empty() && m_mainWindow != nullptr) {
        m_mainWindow->ChangePropertyWidget(kept, false);
        library.RedrawViews();
    }
}

// All marks are cleared first, then the pattern editor's and the cloth's patterns both add theirs;
// clearing between the two would lose the first ones.
void FabricListWidget::MarkFabricsOfSelection()
{
    Library& library = Library::Instance();
    for (int index = 0; index < library.GetFabricCount(); ++index) {
        if (Fabric* fabric = library.FindFabricByIndex(index))
            fabric->SetUsedBySelection(false);
    }
    const auto mark = [](const Tandrel::PatternList& patterns) {
        for (Tandrel::Pattern* pattern : patterns) {
            if (pattern == nullptr || !pattern->IsSelected())
                continue;
            if (Fabric* fabric = pattern->GetFabric())
                fabric->SetUsedBySelection(true);
        }
    };
    if (Tandrel::PatternEditor* editor = library.FindPatternEditor())
        mark(editor->GetPatterns());
    if (Tandrel::ClothController* cloth = library.GetClothController())
        mark(cloth->GetPatterns());
}

// Finds the pieces whose fabric, or a print's fabric, was selected or unselected. patternsChanged
// has three states for RedrawViews: unset for the whole pattern window, empty for nothing, filled
// for those pieces.
FabricListWidget::ViewsToRedraw FabricListWidget::ViewsShowingSelectionChange(
    const std::vector<Tandrel::ElementSelectionState>& before, const std::vector<Tandrel::ElementSelectionState>& after)
{
    Library& library = Library::Instance();
    const auto fabricsOnly = [](const std::vector<Tandrel::ElementSelectionState>& states) {
        // A handle that finds no element does not count against the list.
        return std::all_of(states.begin(), states.end(), [](const Tandrel::ElementSelectionState& state) {
            const Element* element = state.handle.Get();
            return element == nullptr || element->GetType() == Tandrel::kElementTypeFabric;
        });
    };
    // Pieces, lines and the rest draw their own selection; the sketch
    // windows are not looked into.
    if (!fabricsOnly(before) || !fabricsOnly(after) || library.GetApplicationMode() == Tandrel::kSketchMode)
        return ViewsToRedraw::Everything();
    // The difference between the two selections, taken both ways. Going from fabrics A and B to B
    // and C, B is struck out of was, C goes into changed, and the A left in was joins it, giving A
    // and C. Each element must occur once per list, or its second entry in after would count as a
    // change.
    std::set<const Element*> was;
    std::set<const Element*> changed;
    for (const Tandrel::ElementSelectionState& state : before)
        was.insert(state.handle.Get());
    for (const Tandrel::ElementSelectionState& state : after) {
        if (was.erase(state.handle.Get()) == 0)
            changed.insert(state.handle.Get());
    }
    changed.insert(was.begin(), was.end());
    // Without this a piece that has no fabric would match a null entry and be redrawn.
    changed.erase(nullptr);
    const auto looksChanged = [&changed](const Tandrel::Pattern& pattern) {
        if (changed.count(pattern.GetFabric()) != 0)
            return true;
        const Tandrel::PrintTextureList& prints = pattern.GetPrintTextures();
        return std::any_of(prints.begin(), prints.end(), [&changed](const Tandrel::PrintTexture* print) {
            return print != nullptr && changed.count(print->GetFabric()) != 0;
        });
    };
    const auto shows = [&looksChanged](const Tandrel::PatternList& patterns) {
        return std::any_of(patterns.begin(), patterns.end(), [&looksChanged](const Tandrel::Pattern* pattern) {
            return pattern != nullptr && looksChanged(*pattern);
        });
    };
    ViewsToRedraw views;
    if (const Tandrel::PatternEditor* editor = library.FindPatternEditor()) {
        std::vector<const Tandrel::Pattern*> pieces;
        for (const Tandrel::Pattern* pattern : editor->GetPatterns()) {
            if (pattern != nullptr && looksChanged(*pattern))
                pieces.push_back(pattern);
        }
        views.patternsChanged = std::move(pieces);
    }
    // The 3D window is redrawn whole, so one changed piece is enough.
    if (const Tandrel::ClothController* cloth = library.GetClothController())
        views.window3D = shows(cloth->GetPatterns());
    return views;
}

void FabricListWidget::RedrawViews(ViewsToRedraw views)
{
    Tandrel::MainFrameBase* frame = Library::Instance().GetMainFrame();
    if (frame == nullptr)
        return;
    if (Tandrel::View2DBase* view = frame->GetView2D()) {
        if (!views.patternsChanged)
            view->RequestRedraw();
        else if (!views.patternsChanged->empty())
            view->RequestRedrawOf(*views.patternsChanged);
    }
    if (Tandrel::View3DBase* view = views.window3D ? frame->GetScene3D() : nullptr)
        view->RequestRedraw();
}

void FabricListWidget::UpdateCopyButton()
{
    const Tandrel::FabricLibrary& fabrics = Library::Instance().GetFabricList();
    m_copyButton->setEnabled(std::any_of(fabrics.begin(), fabrics.end(),
                                         [](const Fabric* fabric) { return fabric != nullptr && fabric->IsSelected(); }));
}

// The marks and in-use flags are brought up to date before any row reads them. An unselected
// fabric in use by a selected piece gets highlighted bold text; a selected one gets the dark
// background and bold text; an unused one is grey, and plain unless selected. A row whose fabric
// is gone keeps its last look.
void FabricListWidget::UpdateStates()
{
    MarkFabricsOfSelection();
    Library::Instance().GetFabricList().UpdateInUseFlags();
    UpdateCopyButton();
    for (FabricItemWidget* item : m_items) {
        const Fabric* fabric = item->GetFabric();
        if (fabric == nullptr)
            continue;
        const bool selected = fabric->IsSelected();
        const bool inUse = fabric->IsInUse();
        const QString background = selected ? kSelectedColour : kFabricPanelColour;
        QString colour = inUse ? kTextColour : kUnusedColour;
        if (inUse && !selected && fabric->IsUsedBySelection())
            colour = kHighlightColour;
        const bool bold = selected || (inUse && fabric->IsUsedBySelection());
        item->SetStyle(background, colour, bold ? kBoldFont : kPlainFont);
        // The first row keeps its button hidden, as its constructor left it, even when its fabric
        // is unused.
        if (inUse)
            item->GetDeleteButton()->hide();
        else if (item->GetRow() != 0)
            item->GetDeleteButton()->show();
        item->ShowName();
        item->FitNameWidth();
    }
}

void FabricListWidget::UpdateNames()
{
    for (FabricItemWidget* item : m_items)
        item->ShowName();
}

void FabricListWidget::UpdateName(Fabric* fabric)
{
    if (fabric == nullptr)
        return;
    for (FabricItemWidget* item : m_items) {
        if (item->GetFabric() == fabric)
            item->ShowName();
    }
}

void FabricListWidget::UpdateThumbnail(Fabric* fabric)
{
    if (fabric == nullptr)
        return;
    for (FabricItemWidget* item : m_items) {
        if (item->GetFabric() == fabric)
            item->ShowThumbnail();
    }
}

void FabricListWidget::UpdateThumbnails()
{
    for (FabricItemWidget* item : m_items)
        item->ShowThumbnail();
}

// Null for any number outside the rows, so callers may pass -1 or a row that no longer exists.
FabricItemWidget* FabricListWidget::GetRow(int row) const
{
    return row >= 0 && row < GetRowCount() ? m_items[size_t(row)] : nullptr;
}

Fabric* FabricListWidget::GetFabricAt(int row) const
{
    const FabricItemWidget* item = GetRow(row);
    return item != nullptr ? item->GetFabric() : nullptr;
}

int FabricListWidget::GetFabricRow(const Fabric* fabric) const
{
    // A row whose fabric is gone also yields null, so a null argument would match it.
    if (fabric == nullptr)
        return -1;
    for (const FabricItemWidget* item : m_items) {
        if (item->GetFabric() == fabric)
            return item->GetRow();
    }
    return -1;
}

// Not a plain read: it refreshes the flags and restyles the rows before collecting, and returns
// the fabrics in row order.
std::vector<Element*> FabricListWidget::GetSelectedFabrics()
{
    UpdateStates();
    std::vector<Element*> selected;
    for (const FabricItemWidget* item : m_items) {
        Fabric* fabric = item->GetFabric();
        if (fabric != nullptr && fabric->IsSelected())
            selected.push_back(fabric);
    }
    return selected;
}

// Deletes the part of the selection that nothing uses. With rows 0, 2 and 3 selected and the
// fabric of row 2 in use, only that of row 3 goes. The rows are rebuilt even when nothing was
// deleted.
void FabricListWidget::DeleteSelectedFabrics()
{
    Library& library = Library::Instance();
    // IsInUse below reads stored flags, which may date from before the latest edit.
    library.GetFabricList().UpdateInUseFlags();
    std::vector<Fabric*> selected;
    library.GetSelectedListedFabrics(selected);
    // New patterns take the first row's fabric, and the single delete keeps
    // it: a deletion of the whole selection keeps it too.
    const Fabric* first = GetFabricAt(0);
    std::vector<Fabric*> unused;
    for (Fabric* fabric : selected) {
        if (!fabric->IsInUse() && fabric != first)
            unused.push_back(fabric);
    }
    if (!unused.empty())
        library.DeleteFabrics(unused);
    if (m_mainWindow != nullptr)
        m_mainWindow->RebuildFabricList();
}

void FabricListWidget::OnAddFabric()
{
    // The library takes over the new fabric; Rebuild then picks it up from there.
    Library::Instance().AddFabric(new Fabric(QString(), true, false, false), true);
    Rebuild();
}

void FabricListWidget::OnCopyFabric()
{
    Library& library = Library::Instance();
    std::vector<Element*> sources;
    library.CollectListedFabrics(sources);
    if (sources.empty())
        return;
    std::vector<Fabric*> copies;
    for (Element* source : sources) {
        // Cast without a check, so the collected elements have to be fabrics.
        auto* fabric = static_cast<Fabric*>(source);
        auto* copy = new Fabric(fabric->GetName(), true, true, false);
        // The name given by the constructor is held across Assign and put back, so the copy keeps
        // it whatever Assign writes there.
        const QString name = copy->GetName();
        copy->Assign(fabric);
        copy->SetName(name);
        copies.push_back(copy);
    }
    library.AddFabrics(copies);
    Rebuild();
}

void FabricListWidget::dragEnterEvent(QDragEnterEvent* event)
{
    event->acceptProposedAction();
}

void FabricListWidget::dragMoveEvent(QDragMoveEvent* event)
{
    event->acceptProposedAction();
}

void FabricListWidget::dragLeaveEvent(QDragLeaveEvent* event)
{
    event->accept();
}

void FabricListWidget::dropEvent(QDropEvent* event)
{
    if (ViewDropData::IsBlocked())
        return;
    // A library tile's path or local files: HTML and other programs' text
    // are never paths.
    const QStringList paths = ViewDropData::ReadPaths(event->mimeData());
    if (paths.isEmpty())
        return;
    // Owned here until every path is read, so the return on an empty path frees what was made so
    // far. A file that makes no fabric is passed over: three files with one unusable give two
    // fabrics.
    std::vector<std::unique_ptr<Fabric>> made;
    for (const QString& path : paths) {
        if (path.isEmpty())
            return;
        if (std::unique_ptr<Fabric> fabric = MakeDroppedFabric(path))
            made.push_back(std::move(fabric));
    }
    event->acceptProposedAction();
    if (made.empty())
        return;
    std::vector<Fabric*> fabrics;
    // release gives up ownership because the library keeps the fabrics from here on.
    for (std::unique_ptr<Fabric>& fabric : made)
        fabrics.push_back(fabric.release());
    Library::Instance().AddFabrics(fabrics);
    Rebuild();
}

void FabricListWidget::resizeEvent(QResizeEvent* event)
{
    // The list's own width is settled first, since the rows measure their names against it.
    FitWidth();
    for (FabricItemWidget* item : m_items)
        item->FitNameWidth();
    QWidget::resizeEvent(event);
}

// Keeps the list inside its page: a page 400 wide with margins of 10 on each side allows 380.
// Lowering the maximum shrinks a wider widget at once, so width() below already reflects it, and
// the contents get no wider than the list.
void FabricListWidget::FitWidth()
{
    if (m_hostPage == nullptr)
        return;
    const QMargins host = m_hostPage->contentsMargins();
    setMaximumWidth(m_hostPage->width() - host.left() - host.right());
    const QMargins own = m_scrollContents->contentsMargins();
    m_scrollContents->setMaximumWidth(width() - own.left() - own.right());
}
