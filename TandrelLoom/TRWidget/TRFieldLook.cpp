#include "TRWidget/TRFieldLook.h"

#include "TRWidget/TRPalette.h"
#include "TRWidget/TRStyleSheet.h"

#include <QAbstractSpinBox>
#include <QLineEdit>

namespace Tandrel {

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

QString TRFieldLook::Sunken(const char* plainTemplate, const char* colouredTemplate, const QString& carried)
{
    QStringList arguments{TRPalette::kField, TRPalette::kSunkenDark, TRPalette::kSunkenLight};
    if (carried.isEmpty())
        return TRStyleSheet::Fill(QLatin1String(plainTemplate), arguments);
    arguments << carried;
    return TRStyleSheet::Fill(QLatin1String(colouredTemplate), arguments);
}

QString TRFieldLook::Idle(const char* plainTemplate, const char* colouredTemplate, const QString& carried)
{
    if (carried.isEmpty())
        return QLatin1String(plainTemplate);
    return TRStyleSheet::Fill(QLatin1String(colouredTemplate), {carried});
}

QLineEdit* TRFieldLook::LineEditOf(const QAbstractSpinBox* spinBox)
{
    const QList<QLineEdit*> edits = spinBox->findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    return edits.isEmpty() ? nullptr : edits.front();
}

}  // namespace Tandrel
