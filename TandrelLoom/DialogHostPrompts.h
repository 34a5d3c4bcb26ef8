#pragma once
// The main window's answers to the window hosts' prompts: each one runs the
// program's dialog for it. An unattended run opens none of them: sizes are
// taken as offered, a memo text and an image file are declined.
#include "HostPrompts.h"

class QDialog;

class DialogHostPrompts : public HostPrompts {
public:
    DialogHostPrompts() = default;
    ~DialogHostPrompts() override;

    bool AskRectangleSize(QWidget* parent, const QString& title, Tandrel::PatternEditor* editor,
                          const Tandrel::vec2* centre, bool constrained, float& width, float& height) override;
    bool AskDartSize(QWidget* parent, Tandrel::PatternEditor* editor, float& up, float& left, float& down,
                     float& right) override;
    bool AskCircleDiameter(QWidget* parent, Tandrel::PatternEditor* editor, float& diameter) override;
    bool AskLineLengths(QWidget* parent, Tandrel::PatternEditor* editor, float& before, float& after) override;
    bool AskScalePercent(QWidget* parent, Tandrel::PatternEditor* editor, bool texture, const Tandrel::vec2& size,
                         float& xPercent, float& yPercent) override;
    bool AskDistance(QWidget* parent, float length, float& distance, int mode, bool shiftHeld) override;
    bool AskSeamLength(QWidget* parent, float& length, float distance, int mode, bool& shiftHeld) override;
    bool AskMemoText(QString& text) override;
    QString AskOpenImageFile(QWidget* parent, const QString& caption, const QString& folder,
                             const QString& filter) override;

private:
    // exec, or in an unattended run the given answer, told on stderr.
    static bool Run(QDialog& dialog, bool unattendedAnswer);
};
