/*
 * Forwards each request to Qt's static file dialogs, which block until the user answers and return
 * an empty string on cancel.
 */
#include "Files/QtFileDialogs.h"

#include <QFileDialog>

QString QtFileDialogs::GetOpenFileName(const QString& caption, const QString& folder, const QString& filter,
                                       QString& selectedFilter)
{
    // selectedFilter works both ways: its value on entry preselects a filter, and Qt writes back
    // the one the user picked.
    return QFileDialog::getOpenFileName(m_parent, caption, folder, filter, &selectedFilter);
}

QString QtFileDialogs::GetSaveFileName(const QString& caption, const QString& startPath, const QString& filter,
                                       QString& selectedFilter)
{
    return QFileDialog::getSaveFileName(m_parent, caption, startPath, filter, &selectedFilter);
}

QString QtFileDialogs::GetExistingDirectory(const QString& caption, const QString& folder)
{
    return QFileDialog::getExistingDirectory(m_parent, caption, folder, QFileDialog::ShowDirsOnly);
}
