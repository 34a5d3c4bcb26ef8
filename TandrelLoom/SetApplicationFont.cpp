/*
 * Picks the application-wide font from the families Qt reports as installed and hands it to
 * QApplication; the application object must exist first, since the font database depends on it.
 */
#include "SetApplicationFont.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>

QString ChooseApplicationFontFamily(const QStringList& installedFamilies)
{
    return installedFamilies.contains(QStringLiteral("Tahoma"), Qt::CaseSensitive) ? QStringLiteral("Tahoma")
                                                                                   : QStringLiteral("Arial");
}

void SetApplicationFont()
{
    QFont font(ChooseApplicationFontFamily(QFontDatabase::families()));
    font.setStyleStrategy(QFont::PreferAntialias);
    font.setPixelSize(11);
    QApplication::setFont(font);
}
