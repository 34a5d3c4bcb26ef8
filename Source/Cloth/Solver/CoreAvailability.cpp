#include "Cloth/Solver/CoreAvailability.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdlib>

#if defined(__linux__)
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/sysinfo.h>
#include <unistd.h>
#endif

namespace Tandrel {

namespace {

// Weight of the newest sample in the running estimate: the run queue
// changes from one moment to the next, a compiler or a browser tab stays
// for many steps.
constexpr double kNewSampleWeight = 0.25;
constexpr std::chrono::milliseconds kSampleInterval{20};

#if defined(__linux__)
// Reads a small text file below the directory dir into text, terminated;
// false when it cannot.
bool ReadSmallFile(int dir, const char* name, char* text, std::size_t size)
{
    const int file = ::openat(dir, name, O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return false;
    const ssize_t length = ::read(file, text, size - 1);
    ::close(file);
    if (length <= 0)
        return false;
    text[length] = '\0';
    return true;
}
#endif

}  // namespace

int CoreAvailability::TeamFromLoad(int wanted, double othersRunnable, int onlineCores)
{
    wanted = std::max(wanted, 1);
    if (!(othersRunnable >= 0.0) || onlineCores < 1)
        return wanted;
    // A core is free when fewer other threads want to run than there are
    // cores; half a thread of load rounds to a busy core.
    const double free = static_cast<double>(onlineCores) - othersRunnable;
    const int cores = static_cast<int>(std::floor(free + 0.5));
    return std::clamp(cores, 1, wanted);
}

int CoreAvailability::CountOwnRunnableThreads()
{
#if defined(__linux__)
    const int tasks = ::open("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (tasks < 0)
        return -1;
    int count = 0;
    alignas(dirent64) char entries[4096];
    for (;;) {
        const ssize_t length = ::getdents64(tasks, entries, sizeof(entries));
        if (length < 0)
            count = -1;
        if (length <= 0)
            break;
        for (ssize_t offset = 0; offset < length;) {
            const auto* entry = reinterpret_cast<const dirent64*>(entries + offset);
            offset += entry->d_reclen;
            if (entry->d_name[0] == '.')
                continue;
            char name[80];
            char stat[512];
            std::snprintf(name, sizeof(name), "%s/stat", entry->d_name);
            if (!ReadSmallFile(tasks, name, stat, sizeof(stat)))
                continue;
            // "tid (name) S ...": the state follows the last parenthesis.
            const char* close = std::strrchr(stat, ')');
            if (close != nullptr && close[1] == ' ' && close[2] == 'R')
                ++count;
        }
        if (count < 0)
            break;
    }
    ::close(tasks);
    return count;
#else
    return -1;
#endif
}

double CoreAvailability::SampleOthersRunnable()
{
#if defined(__linux__)
    // The fourth field of /proc/loadavg is "runnable/total" at this moment,
    // counting the caller.
    char text[128];
    if (!ReadSmallFile(AT_FDCWD, "/proc/loadavg", text, sizeof(text)))
        return -1.0;
    const char* field = text;
    for (int skipped = 0; skipped < 3; ++skipped) {
        while (*field != '\0' && *field != ' ')
            ++field;
        while (*field == ' ')
            ++field;
    }
    char* end = nullptr;
    const long runnable = std::strtol(field, &end, 10);
    if (end == field || *end != '/' || runnable < 1)
        return -1.0;
    const int own = CountOwnRunnableThreads();
    return static_cast<double>(std::max(runnable - (own >= 1 ? own : 1), 0L));
#else
    return -1.0;
#endif
}

int CoreAvailability::TeamFor(int wanted)
{
    if (wanted <= 1)
        return 1;
    // Reading the run queue and the process's threads costs about 0.1 ms;
    // a small cloth steps hundreds of times a second, and a compiler or a
    // browser tab changes the load far more slowly.
    const auto now = std::chrono::steady_clock::now();
    if (m_OthersRunnable < 0.0 || now - m_LastSample >= kSampleInterval) {
        const double sample = SampleOthersRunnable();
        if (sample < 0.0)
            return wanted;
        m_LastSample = now;
        m_OthersRunnable =
            m_OthersRunnable < 0.0 ? sample : (1.0 - kNewSampleWeight) * m_OthersRunnable + kNewSampleWeight * sample;
#if defined(__linux__)
        m_OnlineCores = get_nprocs();
#endif
    }
    return TeamFromLoad(wanted, m_OthersRunnable, m_OnlineCores);
}

}  // namespace Tandrel
