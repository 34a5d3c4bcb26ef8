#include "Cloth/Solver/CoreAvailability.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <ctime>

#if defined(__linux__)
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>
#endif

namespace Tandrel {

namespace {

// The system counts busy time per core in ticks of 10 ms; a window of five
// ticks per core keeps the estimate within a fifth of a core, and a
// compiler or a browser tab changes the load far more slowly.
constexpr std::chrono::milliseconds kWindow{50};
// Weight of the newest window in the running estimate.
constexpr double kNewWindowWeight = 0.5;
// The quota is read again after this many windows: about every 2 s.
constexpr int kQuotaRefresh = 40;
// Room for the per-core lines of about 350 cores; the lines past it are
// left out.
constexpr std::size_t kStatBytes = 32768;
constexpr std::size_t kMaskWords = 1024 / 64;

// Skips spaces, then reads an unsigned number; false at the end of the
// line or of the text.
bool NextNumber(std::string_view& text, std::uint64_t& value)
{
    std::size_t at = 0;
    while (at < text.size() && text[at] == ' ')
        ++at;
    const char* first = text.data() + at;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc())
        return false;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return true;
}

bool InMask(const CoreAvailability::CoreMask& mask, std::uint64_t core)
{
    const std::uint64_t word = core / 64;
    return word < mask.size() && (mask[word] >> (core % 64) & 1u) != 0;
}

double ParseNumber(std::string_view text, bool& ok)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\n'))
        text.remove_prefix(1);
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    ok = error == std::errc() && end != text.data();
    return value;
}

#if defined(__linux__)
// Reads the beginning of a small system file into text; the number of
// bytes read, 0 when it cannot.
std::size_t ReadStart(const char* path, char* text, std::size_t size)
{
    const int file = ::open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return 0;
    std::size_t length = 0;
    while (length + 1 < size) {
        const ssize_t got = ::read(file, text + length, size - 1 - length);
        if (got <= 0)
            break;
        length += static_cast<std::size_t>(got);
    }
    ::close(file);
    text[length] = '\0';
    return length;
}

// The path of this process's group of a controller in /proc/self/cgroup
// ("0::/path" for the second version, "N:cpu,cpuacct:/path" for the first)
// appended to prefix, into path; false when the process has none.
bool GroupFile(std::string_view groups, bool unified, const char* prefix, const char* file, char* path,
               std::size_t size)
{
    while (!groups.empty()) {
        const std::size_t lineEnd = std::min(groups.find('\n'), groups.size());
        std::string_view line = groups.substr(0, lineEnd);
        groups.remove_prefix(std::min(lineEnd + 1, groups.size()));
        const std::size_t first = line.find(':');
        const std::size_t second = first == std::string_view::npos ? first : line.find(':', first + 1);
        if (second == std::string_view::npos)
            continue;
        const std::string_view controllers = line.substr(first + 1, second - first - 1);
        bool match = unified ? controllers.empty() : false;
        for (std::string_view rest = controllers; !unified && !rest.empty();) {
            const std::size_t comma = std::min(rest.find(','), rest.size());
            match = match || rest.substr(0, comma) == "cpu";
            rest.remove_prefix(std::min(comma + 1, rest.size()));
        }
        if (!match)
            continue;
        const std::string_view group = line.substr(second + 1);
        const int written = std::snprintf(path, size, "%s%.*s/%s", prefix, static_cast<int>(group.size()),
                                          group.data(), file);
        return written > 0 && static_cast<std::size_t>(written) < size;
    }
    return false;
}
#endif

}  // namespace

CoreAvailability::CoreAvailability()
    : m_Mask(kMaskWords, 0)
    , m_Text(kStatBytes)
{
}

int CoreAvailability::TeamFromLoad(int wanted, double othersBusy, int allowedCores, double quotaCores)
{
    wanted = std::max(wanted, 1);
    int usable = allowedCores >= 1 ? allowedCores : wanted;
    // A quota of two and a half cores lets three threads run most of the
    // time; a quarter core more than a whole one does not.
    if (quotaCores > 0.0)
        usable = std::min(usable, std::max(1, static_cast<int>(std::floor(quotaCores + 0.5))));
    if (!(othersBusy >= 0.0) || allowedCores < 1)
        return std::clamp(usable, 1, wanted);
    // A core is free when the others leave it; half a core of their load
    // rounds to a busy core.
    const double free = static_cast<double>(allowedCores) - othersBusy;
    const int cores = std::min(usable, static_cast<int>(std::floor(free + 0.5)));
    return std::clamp(cores, 1, wanted);
}

CoreAvailability::CoreTicks CoreAvailability::CountCoreTicks(std::string_view stat, const CoreMask& mask)
{
    CoreTicks ticks;
    while (!stat.empty()) {
        const std::size_t lineEnd = stat.find('\n');
        // A line cut off at the end of what was read counts for nothing.
        if (lineEnd == std::string_view::npos)
            break;
        std::string_view line = stat.substr(0, lineEnd);
        stat.remove_prefix(lineEnd + 1);
        if (line.substr(0, 3) != "cpu")
            break;
        line.remove_prefix(3);
        std::uint64_t core = 0;
        // The first line sums every core; it has no number.
        if (line.empty() || line.front() == ' ' || !NextNumber(line, core) || !InMask(mask, core))
            continue;
        // user nice system idle iowait irq softirq steal, then guest times
        // that user time already holds.
        std::uint64_t fields[8] = {};
        int read = 0;
        while (read < 8 && NextNumber(line, fields[read]))
            ++read;
        if (read < 4)
            continue;
        const std::uint64_t idle = fields[3] + fields[4];
        std::uint64_t total = 0;
        for (const std::uint64_t field : fields)
            total += field;
        ++ticks.m_Cores;
        ticks.m_Busy += total - idle;
        ticks.m_Total += total;
    }
    return ticks;
}

double CoreAvailability::BusyCores(const CoreTicks& before, const CoreTicks& after)
{
    if (after.m_Cores < 1 || after.m_Cores != before.m_Cores || after.m_Total <= before.m_Total
        || after.m_Busy < before.m_Busy)
        return -1.0;
    const double busy = static_cast<double>(after.m_Busy - before.m_Busy);
    const double total = static_cast<double>(after.m_Total - before.m_Total);
    return std::clamp(busy / total, 0.0, 1.0) * after.m_Cores;
}

double CoreAvailability::QuotaFromCpuMax(std::string_view cpuMax)
{
    while (!cpuMax.empty() && cpuMax.front() == ' ')
        cpuMax.remove_prefix(1);
    if (cpuMax.substr(0, 3) == "max")
        return 0.0;
    const std::size_t space = cpuMax.find(' ');
    if (space == std::string_view::npos)
        return 0.0;
    return QuotaFromQuotaAndPeriod(cpuMax.substr(0, space), cpuMax.substr(space + 1));
}

double CoreAvailability::QuotaFromQuotaAndPeriod(std::string_view quota, std::string_view period)
{
    bool quotaOk = false;
    bool periodOk = false;
    const double q = ParseNumber(quota, quotaOk);
    const double p = ParseNumber(period, periodOk);
    if (!quotaOk || !periodOk || !(q > 0.0) || !(p > 0.0))
        return 0.0;
    return q / p;
}

void CoreAvailability::ReadQuota()
{
    m_QuotaCores = 0.0;
#if defined(__linux__)
    char groups[1024];
    if (ReadStart("/proc/self/cgroup", groups, sizeof(groups)) == 0)
        return;
    char path[512];
    char text[128];
    if (GroupFile(groups, true, "/sys/fs/cgroup", "cpu.max", path, sizeof(path))
        && ReadStart(path, text, sizeof(text)) > 0) {
        m_QuotaCores = QuotaFromCpuMax(text);
        return;
    }
    char quota[64];
    char period[64];
    if (GroupFile(groups, false, "/sys/fs/cgroup/cpu", "cpu.cfs_quota_us", path, sizeof(path))
        && ReadStart(path, quota, sizeof(quota)) > 0
        && GroupFile(groups, false, "/sys/fs/cgroup/cpu", "cpu.cfs_period_us", path, sizeof(path))
        && ReadStart(path, period, sizeof(period)) > 0)
        m_QuotaCores = QuotaFromQuotaAndPeriod(quota, period);
#endif
}

bool CoreAvailability::Sample(CoreTicks& ticks, std::chrono::nanoseconds& processTime)
{
#if defined(__linux__)
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof(allowed), &allowed) != 0)
        return false;
    std::fill(m_Mask.begin(), m_Mask.end(), 0);
    for (std::size_t core = 0; core < kMaskWords * 64 && core < CPU_SETSIZE; ++core) {
        if (CPU_ISSET(core, &allowed))
            m_Mask[core / 64] |= std::uint64_t{1} << (core % 64);
    }
    m_AllowedCores = CPU_COUNT(&allowed);
    if (m_SamplesSinceQuota-- <= 0) {
        ReadQuota();
        m_SamplesSinceQuota = kQuotaRefresh;
    }
    const std::size_t length = ReadStart("/proc/stat", m_Text.data(), m_Text.size());
    if (length == 0)
        return false;
    ticks = CountCoreTicks(std::string_view(m_Text.data(), length), m_Mask);
    timespec now{};
    if (ticks.m_Cores < 1 || ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now) != 0)
        return false;
    processTime = std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
    return true;
#else
    (void)ticks;
    (void)processTime;
    return false;
#endif
}

int CoreAvailability::TeamFor(int wanted)
{
    if (wanted <= 1 || m_Unknown)
        return std::max(wanted, 1);
    const auto now = std::chrono::steady_clock::now();
    if (!m_WindowOpen || now - m_WindowStart >= kWindow) {
        CoreTicks ticks;
        std::chrono::nanoseconds processTime{0};
        if (!Sample(ticks, processTime)) {
            m_Unknown = true;
            return wanted;
        }
        if (m_WindowOpen) {
            // This process's own threads, spinning ones included, are not
            // the other programs' load; they ran on the allowed cores.
            const double busy = BusyCores(m_WindowTicks, ticks);
            const double wall = std::chrono::duration<double>(now - m_WindowStart).count();
            const double own = std::chrono::duration<double>(processTime - m_WindowProcessTime).count() / wall;
            if (busy >= 0.0) {
                const double others = std::max(busy - own, 0.0);
                m_OthersBusy = m_OthersBusy < 0.0 ? others
                                                  : (1.0 - kNewWindowWeight) * m_OthersBusy + kNewWindowWeight * others;
            }
        }
        m_WindowTicks = ticks;
        m_WindowProcessTime = processTime;
        m_WindowStart = now;
        m_WindowOpen = true;
    }
    return TeamFromLoad(wanted, m_OthersBusy, m_AllowedCores, m_QuotaCores);
}

}  // namespace Tandrel
