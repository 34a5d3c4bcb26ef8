#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace Tandrel {

// One thread that runs the cloth solver's part of a step while the caller's
// thread paints. It runs one job at a time; the caller starts a job, does its
// own work and waits for the job's end before it touches what the job
// writes. The thread lives from the first job to the worker's end, so the
// OpenMP team it leads is made once and kept, as on the caller's thread.
class SolverStepWorker {
public:
    SolverStepWorker() = default;
    SolverStepWorker(const SolverStepWorker&) = delete;
    SolverStepWorker& operator=(const SolverStepWorker&) = delete;
    // Waits for the job underway, then ends the thread.
    ~SolverStepWorker();

    // Runs the job on the worker's thread; a job still underway ends first.
    void Start(std::function<void()> job);
    // Returns when no job is underway.
    void Wait();
    // What the last job threw, for the caller's thread to throw; null when
    // it ended well or was asked already.
    std::exception_ptr TakeFailure();

private:
    void Serve();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::function<void()> m_job;
    std::exception_ptr m_failure;
    bool m_busy = false;
    bool m_ending = false;
    std::thread m_thread;
};

}  // namespace Tandrel
