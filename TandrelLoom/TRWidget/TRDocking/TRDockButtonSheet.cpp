#include "TRWidget/TRDocking/TRDockButtonSheet.h"

namespace Tandrel {

QString TRDockButtonSheet::ForButton(const QString& objectName, const QString& pictureStem)
{
    const QString folder = QStringLiteral("url(:TandrelLoom/Resources/WidgetTitleBar/");
    return QStringLiteral("QToolButton#%1{background-image: %2%3_none.png); background-repeat: none; "
                          "background-position: center; border: none;}QToolButton#%1:hover{background-image: %2%3_over.png);}")
        .arg(objectName, folder, pictureStem);
}

}  // namespace Tandrel
