#pragma once

#include "Common/PromptSink.h"

// The core's choices as the user meets them: the size and turn of a graded
// pattern file in the kit's size dialog, one of several overlapping seam
// lines in a menu of their names and colours at the pointer, a note's text in a text
// box. A run without a user (TANDREL_UNATTENDED) shows none of them and
// declines each, so nothing waits for a click.
class AppPromptSink : public Tandrel::PromptSink {
public:
    bool ChooseSizeAndTurn(const QStringList& sizeNames, int& sizeIndex, int& turn) override;
    int ChooseSeamLine(int screenX, int screenY, const QStringList& names,
                       const std::vector<float>& swatchColours) override;
    bool EditNoteText(QString& text) override;
};
