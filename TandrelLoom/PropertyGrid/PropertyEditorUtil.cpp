#include "PropertyGrid/PropertyEditorUtil.h"

#include "PropertyGrid/TRSubPropertyItemT.h"
#include "TRWidget/TRPropertyItem.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QVariant>
#include <QVBoxLayout>
#include <set>

using Tandrel::Element;
using Tandrel::TRPropertyItem;
using Tandrel::TRSubPropertyItemT;

namespace {

constexpr int kPageWidth = 265;
constexpr int kPageHeight = 10;
constexpr int kGroupHeaderHeight = 25;
constexpr int kColumnLeftMargin = 8;
constexpr int kColumnRightMargin = 6;
constexpr int kHeaderTitleHeight = 25;
constexpr QSize kHeaderButtonSize(73, 19);
constexpr QSize kHeaderButtonIconSize(19, 19);
// More than the nesting depth of any page inside the property dock.
constexpr int kMostLayoutLevels = 32;
constexpr const char* kStackPageSheet = "stackPageSheet";

void KeepHeightForWidth(QWidget* widget, QSizePolicy::Policy horizontal, QSizePolicy::Policy vertical)
{
    QSizePolicy policy(horizontal, vertical);
    policy.setHeightForWidth(widget->sizePolicy().hasHeightForWidth());
    widget->setSizePolicy(policy);
}

}  // namespace

PropertyEditorUtil::PropertyEditorUtil(QWidget* parent) : QWidget(parent) {}

PropertyEditorUtil::~PropertyEditorUtil() = default;

void PropertyEditorUtil::SetStackPageSheet(QWidget* stack, const QString& sheet)
{
    stack->setProperty(kStackPageSheet, sheet);
}

void PropertyEditorUtil::SetupFrame(QWidget* page, const QString& objectName, bool scrollable)
{
    if (const QWidget* stack = page->parentWidget(); stack && page->styleSheet().isEmpty()) {
        if (const QVariant sheet = stack->property(kStackPageSheet); sheet.isValid())
            page->setStyleSheet(sheet.toString());
    }
    if (page->objectName().isEmpty() && !objectName.isEmpty())
        page->setObjectName(objectName);
    page->resize(kPageWidth, kPageHeight);
    KeepHeightForWidth(page, QSizePolicy::Preferred, QSizePolicy::Preferred);
    page->setMinimumSize(0, 0);
    m_baseLayout = new QVBoxLayout;
    m_baseLayout->setObjectName(QStringLiteral("BaseLayout"));
    m_baseLayout->setSpacing(0);
    m_baseLayout->setContentsMargins(0, 0, 0, 0);
    if (!scrollable) {
        page->setLayout(m_baseLayout);
        m_rowParent = page;
        return;
    }
    m_outerLayout = new QHBoxLayout(page);
    m_outerLayout->setObjectName(QStringLiteral("HorizontalLayout"));
    m_outerLayout->setSpacing(0);
    m_outerLayout->setContentsMargins(0, 1, 0, 1);
    m_scrollArea = new QScrollArea(page);
    m_scrollArea->setObjectName(QStringLiteral("ScrollArea"));
    KeepHeightForWidth(m_scrollArea, QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_scrollArea->setMinimumSize(0, 0);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setWidgetResizable(true);
    m_scrollContents = new QWidget;
    m_scrollContents->setObjectName(QStringLiteral("ScrollAreaWidgetContents"));
    m_scrollContents->setGeometry(0, 0, kPageWidth - 1, kPageHeight - 1);
    KeepHeightForWidth(m_scrollContents, QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_scrollContents->setMinimumSize(0, 0);
    m_verticalLayout = new QVBoxLayout(m_scrollContents);
    m_verticalLayout->setObjectName(QStringLiteral("VerticalLayout"));
    m_verticalLayout->setSpacing(0);
    m_verticalLayout->setContentsMargins(kColumnLeftMargin, 0, kColumnRightMargin, 0);
    m_verticalLayout->addLayout(m_baseLayout);
    m_scrollArea->setWidget(m_scrollContents);
    m_outerLayout->addWidget(m_scrollArea);
    m_rowParent = m_scrollContents;
}

void PropertyEditorUtil::Register(QWidget* editor)
{
    if (auto* bound = dynamic_cast<TRSubPropertyItemT*>(editor))
        m_editors.push_back(bound);
}

TRPropertyItem* PropertyEditorUtil::AddRowBuiltInPlace(QBoxLayout* layout, bool registerEditor,
                                                       const EditorMaker& makeEditor)
{
    auto* row = new TRPropertyItem(layout->parentWidget());
    QWidget* editor = makeEditor(row);
    row->AddEditor(editor);
    AppendToLayout(row, layout);
    if (registerEditor)
        Register(editor);
    return row;
}

TRPropertyItem* PropertyEditorUtil::AddSubRowBuiltInPlace(TRPropertyItem* group, bool registerEditor,
                                                          const EditorMaker& makeEditor)
{
    auto* row = new TRPropertyItem(group->SubItemParent());
    QWidget* editor = makeEditor(row);
    row->AddEditor(editor);
    group->AddSubItem(row);
    if (registerEditor)
        Register(editor);
    return row;
}

TRPropertyItem* PropertyEditorUtil::AddPlainSubRow(TRPropertyItem* group, const EditorMaker& makeEditor)
{
    TRPropertyItem* row = AddSubRowBuiltInPlace(group, true, makeEditor);
    row->lbNone->hide();
    row->lbClose->hide();
    row->lbOpen->hide();
    row->isColourRow = true;
    return row;
}

TRPropertyItem* PropertyEditorUtil::AddGroup(const QString& title)
{
    return AddLabelRow(m_baseLayout, title, m_rowParent);
}

TRPropertyItem* PropertyEditorUtil::AddLabelRow(QBoxLayout* layout, const QString& title, QWidget* parent)
{
    auto* caption = new QLabel(title, parent);
    KeepHeightForWidth(caption, QSizePolicy::Preferred, QSizePolicy::Fixed);
    caption->setMinimumSize(0, kGroupHeaderHeight);
    caption->setMaximumSize(QWIDGETSIZE_MAX, kGroupHeaderHeight);
    caption->setAutoFillBackground(true);
    auto* row = new TRPropertyItem(layout->parentWidget());
    row->AddEditor(caption);
    AppendToLayout(row, layout);
    return row;
}

void PropertyEditorUtil::AppendToLayout(TRPropertyItem* row, QBoxLayout* layout)
{
    auto* wrapper = new QVBoxLayout;
    wrapper->setSpacing(0);
    wrapper->setContentsMargins(0, 0, 0, 0);
    wrapper->addWidget(row);
    layout->addLayout(wrapper);
}

void PropertyEditorUtil::AddSpacer(QBoxLayout* layout)
{
    m_spacerLayout = new QVBoxLayout;
    m_spacerLayout->setObjectName(QStringLiteral("SpacerLayout"));
    m_spacerLayout->setSpacing(0);
    m_spacer = new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
    m_spacerLayout->addItem(m_spacer);
    layout->addLayout(m_spacerLayout);
}

void PropertyEditorUtil::SetSelection(const std::vector<Element*>& elements)
{
    m_selection.clear();
    for (Element* element : elements)
        m_selection.emplace_back(element);
}

std::vector<Element*> PropertyEditorUtil::GetElements() const
{
    std::vector<Element*> live;
    for (const Tandrel::ElementHandle& handle : m_selection) {
        if (Element* element = handle.Get())
            live.push_back(element);
    }
    return live;
}

void PropertyEditorUtil::MakeSelectionUnique()
{
    const std::vector<Element*> elements = GetElements();
    const std::set<Element*> unique(elements.begin(), elements.end());
    SetSelection(std::vector<Element*>(unique.begin(), unique.end()));
}

void PropertyEditorUtil::UpdateEditors()
{
    const std::vector<Element*> elements = GetElements();
    for (TRSubPropertyItemT* editor : m_editors) {
        if (editor->m_ownerRow == nullptr || editor->m_ownerRow->updateMark)
            editor->UpdateFromObjects(elements);
    }
}

bool PropertyEditorUtil::ShowForSelection(const std::vector<Element*>& elements)
{
    SetSelection(elements);
    if (elements.empty()) {
        hide();
        return false;
    }
    show();
    MakeSelectionUnique();
    return true;
}

void PropertyEditorUtil::SettleLayouts()
{
    // Requests posted while these are answered wait for the next call.
    for (int level = 0; level < kMostLayoutLevels; ++level)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

void PropertyEditorUtil::UpdateFromSelection(const std::vector<Element*>& elements)
{
    SetSelection(elements);
    if (m_selection.empty())
        return;
    MakeSelectionUnique();
    UpdateEditors();
}

std::vector<QPushButton*> PropertyEditorUtil::AddHeaderRow(const QString& title, const std::vector<HeaderButton>& buttons)
{
    auto* header = new QWidget;
    auto* layout = new QHBoxLayout(header);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* caption = new QLabel(title, header);
    caption->setMinimumHeight(kHeaderTitleHeight);
    caption->setMaximumHeight(kHeaderTitleHeight);
    caption->setAutoFillBackground(true);
    layout->addWidget(caption);
    layout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    std::vector<QPushButton*> made;
    for (const HeaderButton& button : buttons) {
        auto* push = new QPushButton(button.text, header);
        push->setObjectName(QLatin1String(button.objectName));
        push->setFixedSize(kHeaderButtonSize);
        push->setAutoFillBackground(true);
        push->setIcon(QIcon(QStringLiteral(":/TandrelLoom/Resources/Property/") + QLatin1String(button.icon)));
        push->setIconSize(kHeaderButtonIconSize);
        layout->addWidget(push);
        made.push_back(push);
    }
    auto* row = new TRPropertyItem(m_baseLayout->parentWidget());
    row->AddEditor(header);
    AppendToLayout(row, m_baseLayout);
    return made;
}
