#pragma once

#include <QFrame>
#include <QString>
#include <QStringList>

namespace Tandrel {

// A frame whose style sheet selects it by an object name of its own. Forms
// name the frames they hold ("frame_Inner", "frame_Object", ...); that name
// only identifies the frame inside the form, so the setter is hidden for
// every argument uic may pass and the fixed name, and with it the look,
// stays.
class TRFixedNameFrame : public QFrame {
public:
    template <typename... Name>
    void setObjectName(Name&&...)
    {
    }

protected:
    explicit TRFixedNameFrame(QWidget* parent) : QFrame(parent) {}

    // Gives the frame its fixed name and the sheet built from the template,
    // whose %1 is that name and whose further places take the colours.
    void ApplyFixedStyle(const QString& name, const QString& sheetTemplate, const QStringList& colours);
};

}  // namespace Tandrel
