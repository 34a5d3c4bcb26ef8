#include "Dialog/FabricSelectorWidget.h"

#include "GuiBase/MainFrameBase.h"
#include "Ingredient/ElementType.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Fabric/FabricLibrary.h"
#include "PatternEditor/Fabric/FabricShape2D.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/UndoScene/UnReChangeFabric.h"
#include "TRWidget/ElidingComboBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <set>

using Tandrel::Element;
using Tandrel::Fabric;
using Tandrel::Library;

FabricSelectorWidget::FabricSelectorWidget(QWidget* parent) : PropertyEditorUtil(parent)
{
    setObjectName(QStringLiteral("FabricSelectorWidget"));
    resize(297, 31);
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* outer = new QVBoxLayout;
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    outer->setSpacing(0);
    const QMargins defaults = outer->contentsMargins();
    outer->setContentsMargins(0, defaults.top(), defaults.right(), defaults.bottom());
    auto* inner = new QVBoxLayout;
    inner->setObjectName(QStringLiteral("verticalLayout"));
    inner->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(0);
    m_label = new QLabel(tr("Fabric"), this);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(m_label);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // A fabric name longer than the fixed field ends in "..." rather than
    // in half a letter.
    m_combo = new Tandrel::ElidingComboBox(this);
    m_combo->setObjectName(QStringLiteral("comboBoxFabricList"));
    m_combo->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_combo->setFixedSize(106, 25);
    m_combo->setEditable(false);
    m_combo->setStyleSheet(QStringLiteral("background: %1; border: 1px solid;border-left-color: %2; "
                                          "border-top-color: %2; border-right-color: %3; border-bottom-color: %3;")
                               .arg(QStringLiteral("#515153"), QStringLiteral("#171719"), QStringLiteral("#3C3C3E")));
    row->addWidget(m_combo);
    inner->addLayout(row);
    outer->addLayout(inner);
    grid->addLayout(outer, 0, 0);
    m_combo->setCurrentIndex(-1);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    Connect(true);
}

FabricSelectorWidget::~FabricSelectorWidget() = default;

void FabricSelectorWidget::Connect(bool on)
{
    disconnect(m_choice);
    if (on)
        m_choice = connect(m_combo, &QComboBox::currentIndexChanged, this, &FabricSelectorWidget::OnChangeFabric);
}

void FabricSelectorWidget::UpdateFromSelection(const std::vector<Element*>& elements)
{
    if (elements.empty()) {
        hide();
        return;
    }
    show();
    Element* const leader = elements.front();
    const std::set<Element*> unique(elements.begin(), elements.end());
    Element* const first = *unique.begin();
    if (leader == nullptr || first == nullptr)
        return;
    auto* pattern = dynamic_cast<Tandrel::Pattern*>(first);
    if (pattern == nullptr || first->GetType() != Tandrel::kElementTypePattern)
        return;
    RefillCombo();
    Library& library = Library::Instance();
    const int row = library.GetFabricListIndex(pattern->GetFabric());
    if (row < 0) {
        if (Tandrel::MainFrameBase* frame = library.GetMainFrame())
            frame->ShowProperties(nullptr);
    }
    Connect(false);
    m_combo->setCurrentIndex(row);
    Connect(true);
}

void FabricSelectorWidget::RefillCombo()
{
    Connect(false);
    m_combo->clear();
    for (const Fabric* fabric : Library::Instance().GetFabricList()) {
        if (fabric == nullptr || !fabric->IsActive())
            continue;
        const QPixmap* swatch = fabric->GetThumbnail();
        m_combo->addItem(swatch != nullptr ? QIcon(*swatch) : QIcon(), QStringLiteral(" ") + fabric->GetName());
    }
    Connect(true);
}

void FabricSelectorWidget::OnChangeFabric(int index)
{
    Library& library = Library::Instance();
    Fabric* chosen = library.GetFabricAtListRow(index);
    if (chosen == nullptr)
        return;
    std::vector<Tandrel::FabricShape2D*> patterns;
    library.GetSelectedOfType(Tandrel::kElementTypePattern, patterns);
    std::vector<Fabric*> before;
    std::vector<Fabric*> after;
    std::vector<Tandrel::FabricShape2D*> changed;
    for (Tandrel::FabricShape2D* pattern : patterns) {
        if (pattern == nullptr || pattern->GetFabric() == chosen)
            continue;
        before.push_back(pattern->GetFabric());
        pattern->SetFabric(chosen);
        after.push_back(chosen);
        changed.push_back(pattern);
    }
    Tandrel::PatternEditor* editor = library.FindPatternEditor();
    if (editor != nullptr && !changed.empty())
        editor->PushUndo(new Tandrel::UnReChangeFabric(editor, before, after, changed));
}
