/*
 * Puts the core's questions to the user in modal dialogs and a menu, and hands the answers back
 * through reference parameters or an index. Each method first asks whether the run is unattended
 * and, if so, leaves the answer to the PromptSink base before any widget is built. A cancelled
 * prompt returns false or -1 and leaves the caller's values as they were.
 */
#include "AppPromptSink.h"

#include "AppMessageUnattendedSink.h"
#include "Dialog/DialogEditComment.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/Comment.h"
#include "PatternEditor/Editor/SketchEditor.h"
#include "TRGraphicsItem/CommentNoteItem.h"
#include "TRGraphicsItem/DialogComment.h"
#include "TRGraphicsItem/NoteTextBrowser.h"
#include "TRWidget/DialogSelectSize.h"

#include <QAction>
#include <algorithm>
#include <QColor>
#include <QCoreApplication>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QPoint>

namespace {

constexpr int kSwatchSide = 8;
// The swatch shows the side's colour a little see-through, as the seam
// lines are drawn.
constexpr int kSwatchAlpha = 178;
// The turns the size dialog offers, in the core's numbering.
constexpr int kNoTurn = 0;
constexpr int kClockwise = 1;
constexpr int kCounterClockwise = 2;

// Maps a colour part of 0 to 1 onto 0 to 255, cutting off the fraction: 0.5 gives 127. The clamp
// keeps values outside that range valid for QColor, so 1.2 (306) becomes 255.
int Channel(float value)
{
    return std::clamp(static_cast<int>(value * 255.0f), 0, 255);
}

QIcon SwatchIcon(float red, float green, float blue)
{
    QPixmap swatch(kSwatchSide, kSwatchSide);
    swatch.fill(QColor(Channel(red), Channel(green), Channel(blue), kSwatchAlpha));
    return QIcon(swatch);
}

}  // namespace

bool AppPromptSink::ChooseSizeAndTurn(const QStringList& sizeNames, int& sizeIndex, int& turn)
{
    if (AppMessageUnattendedSink::IsUnattended())
        return PromptSink::ChooseSizeAndTurn(sizeNames, sizeIndex, turn);
    Tandrel::DialogSelectSize dialog(sizeNames);
    // The incoming index is only a suggestion for the preselected row; one outside the list leaves
    // the dialog's own selection alone.
    if (sizeIndex >= 0 && sizeIndex < dialog.sizeList->count()) {
        dialog.sizeList->clearSelection();
        dialog.sizeList->setCurrentRow(sizeIndex);
    }
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // "Load" with no size selected still loads, as drawn: no size is
    // chosen and the pieces are not turned.
    sizeIndex = static_cast<int>(sizeNames.indexOf(dialog.GetSelectedSizeName()));
    // indexOf gives -1 for a name that is not in the list, and that value goes back to the caller
    // as "no size chosen".
    if (sizeIndex < 0) {
        turn = kNoTurn;
        return true;
    }
    turn = dialog.Clockwise->isChecked() ? kClockwise : dialog.CounterClockwise->isChecked() ? kCounterClockwise : kNoTurn;
    return true;
}

int AppPromptSink::ChooseSeamLine(int screenX, int screenY, const QStringList& names,
                                  const std::vector<float>& swatchColours)
{
    if (AppMessageUnattendedSink::IsUnattended())
        return PromptSink::ChooseSeamLine(screenX, screenY, names, swatchColours);
    QMenu menu;
    // Each entry needs three floats, so names without a full colour are left out: seven floats
    // give two entries, however many names there are.
    for (qsizetype i = 0; i < names.size() && 3 * static_cast<size_t>(i) + 2 < swatchColours.size(); ++i) {
        const size_t c = 3 * static_cast<size_t>(i);
        QAction* entry = menu.addAction(SwatchIcon(swatchColours[c], swatchColours[c + 1], swatchColours[c + 2]),
                                        names[i]);
        // The entry carries its index in names, which is what the caller gets back.
        entry->setData(static_cast<int>(i));
    }
    const QAction* chosen = menu.exec(QPoint(screenX, screenY));
    return chosen != nullptr ? chosen->data().toInt() : -1;
}

bool AppPromptSink::EditNoteText(QString& text)
{
    if (AppMessageUnattendedSink::IsUnattended())
        return PromptSink::EditNoteText(text);
    // The editor covers the text of the note being edited, which the sketch
    // has made its current one.
    const QWidget* over = nullptr;
    // Each link may be absent (no active sketch, no current note, a view of another type); over
    // then stays null and the editor opens without a widget to cover.
    if (const Tandrel::SketchEditor* sketch = Tandrel::Library::Instance().GetActiveSketchEditor()) {
        const Tandrel::Comment* note = sketch->GetCurrentComment();
        if (const auto* item = note != nullptr ? dynamic_cast<Tandrel::CommentNoteItem*>(note->GetView()) : nullptr)
            over = item->GetPopup()->GetTextBrowser();
    }
    Tandrel::DialogEditComment editor(nullptr, text, over);
    if (editor.exec() != QDialog::Accepted)
        return false;
    // The caller's text is replaced only here, after acceptance, and with the editor's HTML.
    text = editor.GetHtml();
    return true;
}
