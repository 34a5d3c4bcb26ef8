#pragma once

#include "Common/ProgressDisplay.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace Tandrel::Test {

// Installs itself as the progress display factory for its lifetime. Every
// window it opens writes what is done to it into one shared log:
// "open x,y", "show", "hide", "progress <text> <percent>", "percent <percent>",
// "close". The focused widget it reports is whatever the test sets.
class RecordingProgressDisplayFactory : public ProgressDisplayFactory {
public:
    RecordingProgressDisplayFactory();
    ~RecordingProgressDisplayFactory() override;
    RecordingProgressDisplayFactory(const RecordingProgressDisplayFactory&) = delete;
    RecordingProgressDisplayFactory& operator=(const RecordingProgressDisplayFactory&) = delete;

    std::unique_ptr<ProgressDisplay> CreateDisplay(QWidget* parent, const QPoint& position) override;
    QObject* FindFocusedChild(QWidget* parent) override;
    void RestoreFocus(QObject* widget) override;

    const QStringList& Log() const { return *m_log; }
    void ClearLog() { m_log->clear(); }
    int OpenCount() const { return m_openCount; }
    QWidget* LastParent() const { return m_lastParent; }

    void SetFocusedChild(QObject* widget) { m_focused = widget; }
    const std::vector<QObject*>& RestoredFocus() const { return m_restored; }

private:
    ProgressDisplayFactory* m_previous = nullptr;
    std::shared_ptr<QStringList> m_log = std::make_shared<QStringList>();
    int m_openCount = 0;
    QWidget* m_lastParent = nullptr;
    QObject* m_focused = nullptr;
    std::vector<QObject*> m_restored;
};

}  // namespace Tandrel::Test
