#pragma once

#include "Common/ProgressDisplay.h"

namespace Tandrel {

// Opens the progress manager's windows as TRProgressBar widgets (and the
// notice popup of the notice style) and finds and
// restores the keyboard focus among the main window's widgets. The
// application installs one with SetProgressDisplayFactory at start-up.
class TRProgressBarFactory : public ProgressDisplayFactory {
public:
    std::unique_ptr<ProgressDisplay> CreateDisplay(QWidget* parent, const QPoint& position) override;
    // A NoticeProgressWidget.
    std::unique_ptr<ProgressDisplay> CreateNoticeDisplay(const NoticeSource* source, QWidget* parent,
                                                         const QPoint& position) override;
    QObject* FindFocusedChild(QWidget* parent) override;
    void RestoreFocus(QObject* widget) override;
};

}  // namespace Tandrel
