#include "TRWidget/TRFieldLook.h"

#include "TRWidget/TRStyleSheet.h"

#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QStyle>
#include <QVariant>

namespace Tandrel {

namespace {

const char* StateName(TRFieldLook::State state)
{
    switch (state) {
    case TRFieldLook::State::kSunken:
        return "sunken";
    case TRFieldLook::State::kIdle:
        return "idle";
    case TRFieldLook::State::kRest:
        break;
    }
    return "rest";
}

// Property selectors are matched when a widget is polished: only the
// widget and the children its rules reach are polished again.
void Repolish(QWidget* widget)
{
    QStyle* style = widget->style();
    style->unpolish(widget);
    style->polish(widget);
    for (QObject* child : widget->children())
        if (child->isWidgetType()) {
            auto* childWidget = static_cast<QWidget*>(child);
            childWidget->style()->unpolish(childWidget);
            childWidget->style()->polish(childWidget);
        }
    widget->update();
}

}  // namespace

QString TRFieldLook::CarriedColour(const QString& sheet)
{
    static const QLatin1String marker(" color:");
    const qsizetype found = sheet.indexOf(marker);
    if (found < 0)
        return QString();
    const qsizetype start = found + marker.size();
    const qsizetype end = sheet.indexOf(QLatin1Char(';'), start);
    return end < 0 ? sheet.mid(start) : sheet.mid(start, end - start);
}

QString TRFieldLook::OwnSheet(const QWidget* field, const QString& carried)
{
    if (carried.isEmpty())
        return QString();
    return TRStyleSheet::Fill(QStringLiteral("%1 { color:%2;}"),
                              {QLatin1String(field->metaObject()->className()), carried});
}

void TRFieldLook::YieldToOwnerSheet(QWidget* field, const QString& carried)
{
    if (field->styleSheet() != OwnSheet(field, carried))
        SetLookProperty(field, kFieldProperty, "");
}

void TRFieldLook::Show(QWidget* field, State state, const QString& carried)
{
    const QString ownSheet = OwnSheet(field, carried);
    if (field->styleSheet() == ownSheet) {
        SetLookProperty(field, kFieldProperty, StateName(state));
        return;
    }
    // A new sheet of its own polishes the field again anyway.
    field->setProperty(kFieldProperty, QLatin1String(StateName(state)));
    field->setStyleSheet(ownSheet);
}

void TRFieldLook::SetLookProperty(QWidget* widget, const char* name, const char* value)
{
    const QLatin1String text(value);
    if (widget->property(name).toString() == text)
        return;
    widget->setProperty(name, text);
    if (widget->testAttribute(Qt::WA_WState_Polished))
        Repolish(widget);
}

QLineEdit* TRFieldLook::LineEditOf(const QAbstractSpinBox* spinBox)
{
    const QList<QLineEdit*> edits = spinBox->findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    return edits.isEmpty() ? nullptr : edits.front();
}

}  // namespace Tandrel
