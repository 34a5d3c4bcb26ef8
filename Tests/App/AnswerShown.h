#pragma once
// Answers what a call opens for the user (a modal dialog or a popup menu)
// from inside the call, as a user would.

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace TandrelAppTest {

// Runs the action while each visible modal widget or popup it opens is
// offered to the handler until the handler takes one (returns true);
// whether one was taken.
inline bool AnswerWhenShown(const std::function<void()>& action, const std::function<bool(QWidget&)>& handler)
{
    bool shown = false;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* open = QApplication::activePopupWidget();
        if (open == nullptr)
            open = QApplication::activeModalWidget();
        if (open != nullptr && open->isVisible() && handler(*open)) {
            timer.stop();
            shown = true;
        }
    });
    timer.start();
    action();
    timer.stop();
    return shown;
}

// Runs the action while the first modal dialog of type Dialog it opens is
// handed to the handler; whether one was.
template <typename Dialog>
bool AnswerModal(const std::function<void()>& action, const std::function<void(Dialog&)>& handler)
{
    return AnswerWhenShown(action, [&](QWidget& open) {
        auto* dialog = qobject_cast<Dialog*>(&open);
        if (dialog != nullptr)
            handler(*dialog);
        return dialog != nullptr;
    });
}

}  // namespace TandrelAppTest
