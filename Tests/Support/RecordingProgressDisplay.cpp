/*
 * Stands in for the real progress windows by turning each call on a display into a line of text.
 * The factory hands its one log to every display it makes, so lines from several windows
 * interleave in call order. Focus requests stay out of that log: they are answered from, or stored
 * in, the factory's own fields.
 */
#include "Support/RecordingProgressDisplay.h"

namespace Tandrel::Test {

namespace {

class RecordingProgressDisplay final : public ProgressDisplay {
public:
    explicit RecordingProgressDisplay(std::shared_ptr<QStringList> log) : m_log(std::move(log)) {}
    ~RecordingProgressDisplay() override { m_log->append(QStringLiteral("close")); }

    void Show() override { m_log->append(QStringLiteral("show")); }
    void Hide() override { m_log->append(QStringLiteral("hide")); }
    void SetProgress(const QString& text, int percent) override
    {
        m_log->append(QStringLiteral("progress %1 %2").arg(text).arg(percent));
    }
    void SetPercent(int percent) override { m_log->append(QStringLiteral("percent %1").arg(percent)); }

private:
    // Shared ownership, because the destructor still writes "close": a display that outlives its
    // factory keeps the log alive for that.
    std::shared_ptr<QStringList> m_log;
};

}  // namespace

RecordingProgressDisplayFactory::RecordingProgressDisplayFactory() : m_previous(GetProgressDisplayFactory())
{
    SetProgressDisplayFactory(this);
}

RecordingProgressDisplayFactory::~RecordingProgressDisplayFactory()
{
    // The default factory is reported as the current one too; installing it
    // explicitly is the same as installing nothing.
    SetProgressDisplayFactory(m_previous);
}

std::unique_ptr<ProgressDisplay> RecordingProgressDisplayFactory::CreateDisplay(QWidget* parent,
                                                                                const QPoint& position)
{
    // ClearLog leaves this count alone, so it covers the factory's whole lifetime.
    ++m_openCount;
    m_lastParent = parent;
    m_log->append(QStringLiteral("open %1,%2").arg(position.x()).arg(position.y()));
    return std::make_unique<RecordingProgressDisplay>(m_log);
}

QObject* RecordingProgressDisplayFactory::FindFocusedChild(QWidget*)
{
    return m_focused;
}

void RecordingProgressDisplayFactory::RestoreFocus(QObject* widget)
{
    // Only noted, in call order and with repeats kept; no focus moves.
    m_restored.push_back(widget);
}

}  // namespace Tandrel::Test
