#pragma once

#include "Common/ProgressDisplay.h"

#include <QRect>

#include <functional>
#include <utility>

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

    // Called with the screen area a progress window covered once it has
    // closed, for the windows under it to show themselves there again.
    using UncoveredFunction = std::function<void(const QRect& area)>;
    void SetUncoveredFunction(UncoveredFunction uncovered) { m_uncovered = std::move(uncovered); }

private:
    UncoveredFunction m_uncovered;
};

}  // namespace Tandrel
