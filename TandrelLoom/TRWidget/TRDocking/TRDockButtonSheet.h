#pragma once

#include <QString>

namespace Tandrel {

// The sheet of a dock title-bar button: its normal and hover pictures under
// the "WidgetTitleBar" folder, centred, no border.
class TRDockButtonSheet {
public:
    static QString ForButton(const QString& objectName, const QString& pictureStem);
};

}  // namespace Tandrel
