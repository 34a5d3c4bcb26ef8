#pragma once

#include <QString>
#include <QStringList>

namespace Tandrel {

// Builds the kit's style sheets from templates with numbered placeholders.
class TRStyleSheet {
public:
    // Puts the arguments in one at a time, in order: each step replaces every
    // occurrence of the lowest-numbered placeholder left ("%10" is never "%1"
    // followed by a digit).
    static QString Fill(const QString& sheetTemplate, const QStringList& arguments);

    // The one sheet the application object carries for the program's life.
    static QString ApplicationSheet();
};

}  // namespace Tandrel
