#include "DialogHostPrompts.h"

#include "AppMessageUnattendedSink.h"
#include "Dialog/DialogCreateCircle.h"
#include "Dialog/DialogCreateRectangle.h"
#include "Dialog/DialogEditScale.h"
#include "Dialog/DialogSetLineLength.h"
#include "Dialog/DialogTranslate.h"
#include "Dialog/Dialog_Create_Dart.h"
#include "Dialog/InsertMemoDlg.h"

#include "Ingredient/Library/Library.h"

#include <QFileDialog>

#include <cstdio>

namespace {

// An unattended run says on stderr what it answered in the user's place.
void TellUnattendedAnswer(const QString& title, bool accepted)
{
    std::fprintf(stderr, "Dialog: %s: %s\n", qPrintable(title), accepted ? "accepted as shown" : "declined");
    std::fflush(stderr);
}

}  // namespace

DialogHostPrompts::~DialogHostPrompts() = default;

bool DialogHostPrompts::Run(QDialog& dialog, bool unattendedAnswer)
{
    if (!AppMessageUnattendedSink::IsUnattended())
        return dialog.exec() == QDialog::Accepted;
    TellUnattendedAnswer(dialog.windowTitle(), unattendedAnswer);
    return unattendedAnswer;
}

bool DialogHostPrompts::AskRectangleSize(QWidget* parent, const QString& title, Tandrel::PatternEditor* editor,
                                         const Tandrel::vec2* centre, bool constrained, float& width, float& height)
{
    Tandrel::DialogCreateRectangle dialog(parent, title, editor, width, height, constrained, centre,
                                          centre != nullptr);
    if (!Run(dialog, true))
        return false;
    width = static_cast<float>(dialog.m_width);
    height = static_cast<float>(dialog.m_height);
    return true;
}

bool DialogHostPrompts::AskDartSize(QWidget* parent, Tandrel::PatternEditor* editor, float& up, float& left,
                                    float& down, float& right)
{
    Tandrel::Dialog_Create_Dart dialog(parent, QString(), editor);
    // The boxes' opening values stand when nothing was typed.
    dialog.SetValue();
    if (!Run(dialog, true))
        return false;
    up = static_cast<float>(dialog.m_upHeight);
    left = static_cast<float>(dialog.m_leftWidth);
    down = static_cast<float>(dialog.m_downHeight);
    right = static_cast<float>(dialog.m_rightWidth);
    return true;
}

bool DialogHostPrompts::AskCircleDiameter(QWidget* parent, Tandrel::PatternEditor* editor, float& diameter)
{
    Tandrel::DialogCreateCircle dialog(parent, diameter, QString(), editor);
    if (!Run(dialog, true))
        return false;
    diameter = dialog.m_diameter;
    return true;
}

bool DialogHostPrompts::AskLineLengths(QWidget* parent, Tandrel::PatternEditor* editor, float& before, float& after)
{
    if (editor == nullptr)
        return false;
    Tandrel::DialogSetLineLength dialog(parent, editor, before, after);
    if (!Run(dialog, true))
        return false;
    // The two-line split comes back as its lengths; the others stay in the
    // editor as split points.
    if (dialog.radioSplitLine->isChecked()) {
        const float line = before + after;
        before = Tandrel::Library::Instance().FromDisplayUnit(static_cast<float>(dialog.lengthSpinBox0->value()));
        after = line - before;
    }
    return true;
}

bool DialogHostPrompts::AskScalePercent(QWidget* parent, Tandrel::PatternEditor* editor, bool texture,
                                        const Tandrel::vec2& size, float& xPercent, float& yPercent)
{
    if (editor == nullptr)
        return false;
    const float percent[] = {xPercent, yPercent};
    const float dimensions[] = {size.x, size.y};
    Tandrel::DialogEditScale dialog(parent, editor, percent, dimensions, texture);
    if (!Run(dialog, true))
        return false;
    xPercent = static_cast<float>(dialog.per_Width->value());
    yPercent = static_cast<float>(dialog.per_Height->value());
    return true;
}

bool DialogHostPrompts::AskDistance(QWidget* parent, float length, float& distance, int mode, bool shiftHeld)
{
    Tandrel::DialogTranslate dialog(parent, length, distance, mode, shiftHeld);
    if (!Run(dialog, true))
        return false;
    distance = dialog.m_distance;
    return true;
}

bool DialogHostPrompts::AskSeamLength(QWidget* parent, float& length, float distance, int mode, bool& shiftHeld)
{
    Tandrel::DialogTranslate dialog(parent, length, distance, mode, shiftHeld);
    if (!Run(dialog, true))
        return false;
    length = dialog.m_length;
    shiftHeld = dialog.m_shiftPressed;
    return true;
}

bool DialogHostPrompts::AskMemoText(QString& text)
{
    Tandrel::InsertMemoDlg dialog;
    if (!Run(dialog, false))
        return false;
    text = dialog.plainTextEdit->toPlainText();
    return true;
}

QString DialogHostPrompts::AskOpenImageFile(QWidget* parent, const QString& caption, const QString& folder,
                                            const QString& filter)
{
    if (AppMessageUnattendedSink::IsUnattended()) {
        TellUnattendedAnswer(caption, false);
        return QString();
    }
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}
