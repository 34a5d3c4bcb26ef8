/*
 * Hands one job at a time to a thread made on first use, with one mutex and one condition variable
 * serving both sides. Start stores the job and sets the busy flag; Serve runs it and clears the
 * flag, which Wait, the next Start and the destructor sleep on. An exception is caught in Serve
 * and kept for TakeFailure.
 */
#include "Cloth/SolverStepWorker.h"

#include <utility>

namespace Tandrel {

SolverStepWorker::~SolverStepWorker()
{
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_busy; });
        m_ending = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void SolverStepWorker::Start(std::function<void()> job)
{
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_busy; });
        m_job = std::move(job);
        m_busy = true;
        if (!m_thread.joinable())
            m_thread = std::thread(&SolverStepWorker::Serve, this);
    }
    m_changed.notify_all();
}

void SolverStepWorker::Wait()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_busy; });
}

std::exception_ptr SolverStepWorker::TakeFailure()
{
    const std::lock_guard lock(m_mutex);
    return std::exchange(m_failure, nullptr);
}

void SolverStepWorker::Serve()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_ending || m_busy; });
        if (m_ending && !m_busy)
            return;
        std::function<void()> job = std::exchange(m_job, {});
        // Unlocked while the job runs, so that TakeFailure and a sleeping Wait can take the mutex.
        lock.unlock();
        std::exception_ptr failure;
        try {
            job();
        } catch (...) {
            failure = std::current_exception();
        }
        // The job's captures go before its end is told.
        job = nullptr;
        lock.lock();
        // Written after success too: a null here replaces an earlier failure nobody took.
        m_failure = failure;
        m_busy = false;
        m_changed.notify_all();
    }
}

}  // namespace Tandrel
