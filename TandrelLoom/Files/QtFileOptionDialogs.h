#pragma once
// The dispatchers' own questions as dialogs over the main window: the import
// and export options of the mesh exchange commands, "Animation Save" and the
// pose question before a garment opens.
#include "Files/FileOptionDialogs.h"

#include <QPointer>
#include <QWidget>

class QDialog;

namespace Tandrel {
class DialogImportOBJ;
}

class QtFileOptionDialogs : public FileOptionDialogs {
public:
    explicit QtFileOptionDialogs(QWidget* parent) : m_parent(parent) {}

    bool RunImportExportOptions(int mode, Tandrel::Transformer3D* root, ImportExportOptions& options) override;
    bool RunAnimationSave(bool& entireRegion) override;
    bool AskLoadPose() override;

    // The values of an accepted options dialog, as the record.
    static void ReadOptions(const Tandrel::DialogImportOBJ& dialog, ImportExportOptions& options);

private:
    // Runs the dialog modally; an unattended run gets the answer instead.
    static bool Run(QDialog& dialog, bool unattendedAnswer);

    QPointer<QWidget> m_parent;
};
