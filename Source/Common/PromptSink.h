#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace Tandrel {

// Choices that hand a value back to the core (the message boxes only answer
// with a button) reach the user through this interface, which the
// application implements with its dialogs and tests script. Every answer of
// this base declines.
class PromptSink {
public:
    PromptSink() = default;
    PromptSink(const PromptSink&) = delete;
    PromptSink& operator=(const PromptSink&) = delete;
    virtual ~PromptSink();

    // One of the sizes and a quarter turn (0 none, 1 clockwise, 2 counter-
    // clockwise) for the pieces of a loaded document; a size index of -1
    // loads the pieces as drawn, unturned. False: declined.
    virtual bool ChooseSizeAndTurn(const QStringList& sizeNames, int& sizeIndex, int& turn);
    // One of several overlapping seam lines, offered at the screen point by
    // their seams' names with their colours as swatches (0..1 channels,
    // three per entry); the chosen entry's index, -1: declined.
    virtual int ChooseSeamLine(int screenX, int screenY, const QStringList& names,
                               const std::vector<float>& swatchColours);
    // The text of a note, edited in place. False: declined, text unchanged.
    virtual bool EditNoteText(QString& text);
};

// Installs the sink every prompt goes through; null restores the default,
// which declines every choice. The caller keeps ownership and uninstalls
// the sink before destroying it.
void SetPromptSink(PromptSink* sink);
PromptSink& GetPromptSink();

}  // namespace Tandrel
