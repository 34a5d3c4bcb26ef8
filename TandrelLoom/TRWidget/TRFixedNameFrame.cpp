#include "TRWidget/TRFixedNameFrame.h"

#include "TRWidget/TRStyleSheet.h"

namespace Tandrel {

void TRFixedNameFrame::ApplyFixedStyle(const QString& name, const QString& sheetTemplate, const QStringList& colours)
{
    QObject::setObjectName(name);
    setStyleSheet(TRStyleSheet::Fill(sheetTemplate, QStringList{name} + colours));
}

}  // namespace Tandrel
