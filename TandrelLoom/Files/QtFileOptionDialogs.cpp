/*
 * Builds each option dialog on the stack, runs it through one shared gate and copies widget values
 * out only after acceptance, so a cancelled dialog leaves the caller's output untouched. The gate
 * either runs the dialog modally or, in an unattended run, logs its title to stderr and returns a
 * fixed answer. That answer accepts the option dialogs and declines the pose question.
 */
#include "Files/QtFileOptionDialogs.h"

#include "AppMessageUnattendedSink.h"
#include "Dialog/DialogImportOBJ.h"
#include "Dialog/DialogPosFileLoad.h"
#include "Dialog/SaveOption.h"

#include <algorithm>
#include <cstdio>

using Tandrel::DialogImportOBJ;
using Tandrel::Transformer3D;

void QtFileOptionDialogs::ReadOptions(const DialogImportOBJ& dialog, ImportExportOptions& options)
{
    // Kept in per cent; the record's Scale() does the division, so 250 here becomes a factor of
    // 2.5.
    options.scalePercent = static_cast<float>(dialog.scaleSpin->value());
    options.autoUnit = dialog.checkBoxAutoScale->isChecked();
    options.axisX = dialog.GetAxisX();
    options.axisY = dialog.GetAxisY();
    options.axisZ = dialog.GetAxisZ();
    options.negateX = dialog.checkBoxInvertX->isChecked();
    options.negateY = dialog.checkBoxInvertY->isChecked();
    options.negateZ = dialog.checkBoxInvertZ->isChecked();
    options.objectType = dialog.GetObjectType();
    // Clamped before the cast: a value of -1 would otherwise turn into 4294967295 frames.
    options.frameCount = static_cast<uint32_t>(std::max(dialog.ui_editFrameCount->value(), 0));
    options.frameRate = static_cast<float>(dialog.DirectInputBox->value());
    options.targetShape = dialog.GetSelectedTarget();
    // An import empties the list, replacing whatever shapes the caller's record held before.
    options.shapes = dialog.IsImport() ? std::vector<Tandrel::MatShape*>{} : dialog.GetSelectedShapes();
    // A negative value from the dialog becomes 0, which the record reads as unwelded; thickness is
    // treated likewise, with 0 as thin.
    options.weld = std::max(dialog.GetWeld(), 0);
    options.thickness = std::max(dialog.GetThickness(), 0);
    options.matchingUvLayout = dialog.ui_MatchingUVLayOut->isChecked();
    options.singleObject = dialog.radioButtonSingleObject->isChecked();
    options.zip = dialog.compress_obj->isChecked();
    options.entireRegion = dialog.EntireRegion->isChecked();
}

bool QtFileOptionDialogs::Run(QDialog& dialog, bool unattendedAnswer)
{
    if (!AppMessageUnattendedSink::IsUnattended())
        return dialog.exec() == QDialog::Accepted;
    // Nobody is there to click: the dialog is told and answered at once,
    // options as they stand, questions with no.
    std::fprintf(stderr, "Dialog: %s: %s\n", qPrintable(dialog.windowTitle()),
                 unattendedAnswer ? "accepted as shown" : "declined");
    std::fflush(stderr);
    return unattendedAnswer;
}

bool QtFileOptionDialogs::RunImportExportOptions(int mode, Transformer3D* root, ImportExportOptions& options)
{
    DialogImportOBJ dialog(m_parent, mode, root);
    if (!Run(dialog, true))
        return false;
    // Unattended, nobody pressed OK: take the values as OK would.
    if (dialog.result() != QDialog::Accepted)
        dialog.OnSetValue();
    ReadOptions(dialog, options);
    return true;
}

bool QtFileOptionDialogs::RunAnimationSave(bool& entireRegion)
{
    Tandrel::SaveOption dialog;
    if (!Run(dialog, true))
        return false;
    entireRegion = dialog.EntireRegion->isChecked();
    return true;
}

bool QtFileOptionDialogs::AskLoadPose()
{
    Tandrel::DialogPosFileLoad dialog(m_parent);
    return Run(dialog, false);
}
