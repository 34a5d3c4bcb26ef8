#pragma once

#include <QObject>

#include <utility>

class QEvent;

// The frame loop leaves the solver's step running beside the event loop
// between two of its ticks. Before the program handles input that may touch
// the cloth, what it is built from or what the solver reads (the avatar, the
// simulation's state, the document), the step ends here, on this thread, as
// the tick that ran its last phase would end it. Input that only opens a
// menu, hovers or selects in the pattern window is answered while the step
// goes on.
class ClothStepJoinFilter : public QObject {
    Q_OBJECT
public:
    explicit ClothStepJoinFilter(QObject* parent);

    // Whether the event, sent to the receiver, waits for the step's end.
    static bool NeedsCloth(const QObject* receiver, const QEvent& event);
    // Whether input (a key, a button, a drag) came since the last call.
    bool TakeInput() { return std::exchange(m_input, false); }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override;

private:
    bool m_input = false;
};
