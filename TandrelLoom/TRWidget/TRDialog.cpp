#include "TRWidget/TRDialog.h"

#include "TRWidget/TitleBar.h"

#include <QDoubleSpinBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLineEdit>
#include <QSpinBox>

namespace Tandrel {

TRDialog::TRDialog(QWidget* parent) : QDialog(nullptr)
{
    // Re-parenting clears the window type: subclasses set their flags.
    setParent(parent);
}

TRDialog::~TRDialog()
{
    m_lastSpinBoxEdit = nullptr;
}

bool TRDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonPress
        || watched->objectName() != QLatin1String("qt_spinbox_lineedit"))
        return QDialog::eventFilter(watched, event);
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit == nullptr || !edit->isEnabled() || edit == m_lastSpinBoxEdit)
        return QDialog::eventFilter(watched, event);
    m_lastSpinBoxEdit = edit;
    if (edit->hasSelectedText())
        return QDialog::eventFilter(watched, event);
    // Consuming the press keeps the caret from landing and the selection
    // from being undone.
    edit->selectAll();
    return true;
}

void TRDialog::InstallSpinBoxFilters()
{
    for (QObject* child : children()) {
        if (dynamic_cast<QFrame*>(child) != nullptr)
            InstallSpinBoxFiltersInFrame(child);
    }
}

void TRDialog::InstallSpinBoxFiltersInFrame(QObject* frame)
{
    for (QObject* child : frame->children()) {
        if (dynamic_cast<QFrame*>(child) != nullptr)
            InstallSpinBoxFiltersInFrame(child);
        if (qobject_cast<QSpinBox*>(child) == nullptr && qobject_cast<QDoubleSpinBox*>(child) == nullptr)
            continue;
        if (auto* edit = child->findChild<QLineEdit*>())
            edit->installEventFilter(this);
    }
}

TitleBar* TRDialog::InstallTitleBar(const QString& title)
{
    if (layout() == nullptr)
        new QGridLayout(this);
    setWindowFlags(kTitledDialogFlags);
    auto* titleBar = new TitleBar(this, title);
    layout()->setMenuBar(titleBar);
    return titleBar;
}

}  // namespace Tandrel
