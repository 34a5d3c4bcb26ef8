#pragma once
// The platform's file dialogs, shown over the main window.
#include "Files/FileDialogs.h"

#include <QPointer>
#include <QWidget>

class QtFileDialogs : public FileDialogs {
public:
    explicit QtFileDialogs(QWidget* parent) : m_parent(parent) {}

    QString GetOpenFileName(const QString& caption, const QString& folder, const QString& filter,
                            QString& selectedFilter) override;
    QString GetSaveFileName(const QString& caption, const QString& startPath, const QString& filter,
                            QString& selectedFilter) override;
    QString GetExistingDirectory(const QString& caption, const QString& folder) override;

private:
    // The window may go while a dialog is open (the program ends); the
    // dialog then simply has no parent.
    QPointer<QWidget> m_parent;
};
