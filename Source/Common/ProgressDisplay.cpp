#include "Common/ProgressDisplay.h"

namespace Tandrel {

namespace {

// Used while the application has installed nothing (command-line tools,
// early start-up): brackets still work, they only show nothing.
class SilentProgressDisplay final : public ProgressDisplay {
public:
    void Show() override {}
    void Hide() override {}
    void SetProgress(const QString&, int) override {}
    void SetPercent(int) override {}
};

class SilentProgressDisplayFactory final : public ProgressDisplayFactory {
public:
    std::unique_ptr<ProgressDisplay> CreateDisplay(QWidget*, const QPoint&) override
    {
        return std::make_unique<SilentProgressDisplay>();
    }
    QObject* FindFocusedChild(QWidget*) override { return nullptr; }
    void RestoreFocus(QObject*) override {}
};

SilentProgressDisplayFactory g_silentFactory;
ProgressDisplayFactory* g_factory = nullptr;

}  // namespace

ProgressDisplay::~ProgressDisplay() = default;
ProgressDisplayFactory::~ProgressDisplayFactory() = default;

std::unique_ptr<ProgressDisplay> ProgressDisplayFactory::CreateNoticeDisplay(const NoticeSource*, QWidget*, const QPoint&)
{
    return nullptr;
}

void SetProgressDisplayFactory(ProgressDisplayFactory* factory)
{
    g_factory = factory;
}

ProgressDisplayFactory* GetProgressDisplayFactory()
{
    return g_factory ? g_factory : &g_silentFactory;
}

std::unique_ptr<ProgressDisplay> CreateProgressDisplay(QWidget* parent, const QPoint& position)
{
    std::unique_ptr<ProgressDisplay> display = GetProgressDisplayFactory()->CreateDisplay(parent, position);
    return display ? std::move(display) : std::make_unique<SilentProgressDisplay>();
}

}  // namespace Tandrel

namespace Tandrel {

std::unique_ptr<ProgressDisplay> CreateNoticeProgressDisplay(const NoticeSource* source, QWidget* parent,
                                                             const QPoint& position)
{
    std::unique_ptr<ProgressDisplay> display = GetProgressDisplayFactory()->CreateNoticeDisplay(source, parent, position);
    return display ? std::move(display) : std::make_unique<SilentProgressDisplay>();
}

}  // namespace Tandrel
