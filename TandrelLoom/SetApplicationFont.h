#pragma once

#include <QString>
#include <QStringList>

// The family of the application font: "Tahoma" when installed (exact name),
// otherwise "Arial".
QString ChooseApplicationFontFamily(const QStringList& installedFamilies);
// The application font of every widget: that family at 11 pixels, antialiased.
void SetApplicationFont();
