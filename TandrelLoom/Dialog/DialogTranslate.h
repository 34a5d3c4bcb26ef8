#pragma once

#include "TRWidget/TRDialog.h"
#include "ui_DialogTranslate.h"

#include <cstdint>

namespace Tandrel {

class TitleBar;

// "Translation": the exact distance of a dragged selection, or the length
// of a seam line being sewn ("Create Seam Line") or edited. In seam editing
// the length and its difference to the paired line follow each other. The
// caller reads the members back after exec; lengths are millimetres.
class DialogTranslate : public TRDialog, public Ui::Translate {
    Q_OBJECT

public:
    DialogTranslate(QWidget* parent, float length, float distance, int editMode, bool shiftPressed);
    ~DialogTranslate() override;

    float m_length = 0.0f;
    float m_distance = 0.0f;
    // Whether Shift was held when the dialog closed.
    bool m_shiftPressed = false;

public slots:
    void OnChangeDistance();
    void OnChangeInputDistanceValue(double value);
    void OnChangeInputTotalLengthValue(double value);

    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    // Shift held or let go, wherever the key went in the dialog.
    void TrackShift(const QKeyEvent& event);

    int32_t m_editMode = 0;
    // The length and signed distance given, which the coupling starts from.
    float m_openingLength = 0.0f;
    float m_openingDistance = 0.0f;
    // The shown distance is the size of the difference; this keeps its sign.
    bool m_distancePositive = false;
    TitleBar* m_titleBar = nullptr;
};

}  // namespace Tandrel
