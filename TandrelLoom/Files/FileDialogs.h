#pragma once
// The file dialogs the open and save dispatchers show. The main window
// shows the platform's dialogs over itself; tests answer with fixed paths.
#include <QString>

class FileDialogs {
public:
    virtual ~FileDialogs() = default;

    // The chosen file, empty when cancelled. selectedFilter holds the filter
    // to preselect on entry and the filter the user picked on return.
    virtual QString GetOpenFileName(const QString& caption, const QString& folder, const QString& filter,
                                    QString& selectedFilter) = 0;
    // As GetOpenFileName; startPath is the folder, possibly followed by a
    // proposed file name.
    virtual QString GetSaveFileName(const QString& caption, const QString& startPath, const QString& filter,
                                    QString& selectedFilter) = 0;
    // A folder (directories only), empty when cancelled.
    virtual QString GetExistingDirectory(const QString& caption, const QString& folder) = 0;
};
