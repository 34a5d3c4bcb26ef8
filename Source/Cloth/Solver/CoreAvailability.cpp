#include "Cloth/Solver/CoreAvailability.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#if defined(__linux__)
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

double CoreAvailability::SampleOthersRunnable()
{
#if defined(__linux__)
    // The fourth field of /proc/loadavg is "runnable/total" at this moment,
    // counting the caller.
    const int file = ::open("/proc/loadavg", O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return -1.0;
    char text[128];
    const ssize_t length = ::read(file, text, sizeof(text) - 1);
    ::close(file);
    if (length <= 0)
        return -1.0;
    text[length] = '\0';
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
    return static_cast<double>(runnable - 1);
#else
    return -1.0;
#endif
}

int CoreAvailability::TeamFor(int wanted)
{
    if (wanted <= 1)
        return 1;
    const double sample = SampleOthersRunnable();
    if (sample < 0.0)
        return wanted;
    m_OthersRunnable =
        m_OthersRunnable < 0.0 ? sample : (1.0 - kNewSampleWeight) * m_OthersRunnable + kNewSampleWeight * sample;
#if defined(__linux__)
    const int online = get_nprocs();
#else
    const int online = 0;
#endif
    return TeamFromLoad(wanted, m_OthersRunnable, online);
}

}  // namespace Tandrel
