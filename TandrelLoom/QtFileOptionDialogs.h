#pragma once
// The dispatchers' own questions as dialogs over the main window: the import
// and export options of the mesh exchange commands, "Animation Save" and the
// pose question before a garment opens.
#include "FileOptionDialogs.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class QDialog;

class QtFileOptionDialogs : public FileOptionDialogs {
public:
    explicit QtFileOptionDialogs(QWidget* parent) : m_parent(parent) {}

    bool RunImportExportOptions(int mode, Tandrel::Transformer3D* root, ImportExportOptions& options) override;
    bool RunAnimationSave(bool& entireRegion) override;
    bool AskLoadPose() override;

    // The options dialog of a mode, not yet shown: its title, the controls
    // the mode offers (by their object names) and, in the OBJ export and the
    // cache imports, the list of objects under root.
    static std::unique_ptr<QDialog> BuildOptionsDialog(QWidget* parent, int mode, Tandrel::Transformer3D* root);
    // The values of a dialog BuildOptionsDialog made, as the record.
    static void ReadOptions(const QDialog& dialog, int mode, ImportExportOptions& options);

private:
    // Runs the dialog modally; an unattended run gets the answer instead.
    static bool Run(QDialog& dialog, bool unattendedAnswer);

    QPointer<QWidget> m_parent;
};
