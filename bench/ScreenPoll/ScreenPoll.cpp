// Times an input against the screen as a person at it would: reads a
// rectangle of the root window, runs the given command (xdotool sending a
// click, a key or a drag), then reads the rectangle again and again until
// its pixels change, and prints how long that took and how long one read
// took. Talks to the X server alone, never to the program it watches.
//   ScreenPoll X Y WIDTH HEIGHT command [arguments...]
// Prints "answer_ms=<ms> changed_ms=<ms> input_ms=<ms> spread_ms=<ms>
// reads=<n> read_ms=<ms per read> command_ms=<ms>", or "changed_ms=none ..."
// when nothing changed within the give-up time (exit 2). changed_ms runs
// from the command's start; the command's own start-up lies in it. The X
// server tells when the input reached it (its raw press events, stamped by
// its own clock): input_ms is the first press from the command's start,
// spread_ms the last press from the first (Ctrl, then the key it holds), and
// answer_ms the first changed pixels from the first press, which is what the
// program itself took. "answer_ms=none" when the server reported no press.
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput2.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Between two reads, as the input benchmark's own poll waits
// (bench/XServer/BenchXServer.cpp), so both see the screen as often and
// take as much of the server's time.
constexpr auto kPollInterval = std::chrono::microseconds(500);
constexpr auto kGiveUp = std::chrono::seconds(5);
constexpr int kFirstCommandArgument = 5;
constexpr int kUnchangedExit = 2;
constexpr int kUsageExit = 64;

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
struct ImageDeleter {
    void operator()(XImage* image) const { XDestroyImage(image); }
};

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

std::vector<uint32_t> Read(Display* display, const Rect& rect)
{
    const std::unique_ptr<XImage, ImageDeleter> image(
        XGetImage(display, DefaultRootWindow(display), rect.x, rect.y, static_cast<unsigned int>(rect.width),
                  static_cast<unsigned int>(rect.height), AllPlanes, ZPixmap));
    std::vector<uint32_t> pixels;
    if (!image)
        return pixels;
    pixels.reserve(static_cast<size_t>(rect.width) * static_cast<size_t>(rect.height));
    for (int y = 0; y < rect.height; ++y) {
        for (int x = 0; x < rect.width; ++x)
            pixels.push_back(static_cast<uint32_t>(XGetPixel(image.get(), x, y)));
    }
    return pixels;
}

bool ParseInt(const char* text, int& value)
{
    char* end = nullptr;
    const long parsed = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || parsed < 0 || parsed > 1 << 16)
        return false;
    value = static_cast<int>(parsed);
    return true;
}

double Milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

// The presses the X server takes from any client, with the server's time
// of each turned into this process's clock. The server stamps events with
// its own clock in milliseconds; the two clocks are paired once, by a
// property change of a window of our own between two readings of ours.
class ServerPresses {
public:
    explicit ServerPresses(Display* display) : m_display(display)
    {
        int opcode = 0;
        int event = 0;
        int error = 0;
        int major = 2;
        int minor = 0;
        if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &error) ||
            XIQueryVersion(display, &major, &minor) != Success)
            return;
        m_opcode = opcode;
        std::vector<unsigned char> mask(XIMaskLen(XI_LASTEVENT), 0);
        XISetMask(mask.data(), XI_RawKeyPress);
        XISetMask(mask.data(), XI_RawButtonPress);
        XIEventMask events{XIAllMasterDevices, static_cast<int>(mask.size()), mask.data()};
        XISelectEvents(display, DefaultRootWindow(display), &events, 1);
        m_usable = Calibrate();
    }
    ServerPresses(const ServerPresses&) = delete;
    ServerPresses& operator=(const ServerPresses&) = delete;

    bool IsUsable() const { return m_usable; }
    // Half the time the clocks' pairing took: how far off a press's moment
    // may lie, on top of the server's millisecond steps.
    double PairingMs() const { return m_pairingMs; }

    // Takes the presses already received; the reads of the screen bring
    // them in with their replies.
    void Take()
    {
        XEvent event;
        while (XCheckTypedEvent(m_display, GenericEvent, &event)) {
            XGenericEventCookie& cookie = event.xcookie;
            if (cookie.extension != m_opcode || !XGetEventData(m_display, &cookie))
                continue;
            if (cookie.evtype == XI_RawKeyPress || cookie.evtype == XI_RawButtonPress) {
                const auto* raw = static_cast<const XIRawEvent*>(cookie.data);
                const Clock::time_point at = ToLocal(raw->time);
                if (!first)
                    first = at;
                last = at;
            }
            XFreeEventData(m_display, &cookie);
        }
    }

    std::optional<Clock::time_point> first;
    std::optional<Clock::time_point> last;

private:
    bool Calibrate()
    {
        const Window window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
        XSelectInput(m_display, window, PropertyChangeMask);
        XSync(m_display, False);
        const Atom atom = XInternAtom(m_display, "SCREEN_POLL_CLOCK", False);
        const unsigned char value = 0;
        const Clock::time_point before = Clock::now();
        XChangeProperty(m_display, window, atom, XA_INTEGER, 8, PropModeReplace, &value, 1);
        XEvent event;
        XWindowEvent(m_display, window, PropertyChangeMask, &event);
        const Clock::time_point after = Clock::now();
        XDestroyWindow(m_display, window);
        XSync(m_display, False);
        m_serverAt = event.xproperty.time;
        m_localAt = before + (after - before) / 2;
        m_pairingMs = Milliseconds(after - before) / 2.0;
        return m_opcode != 0;
    }
    Clock::time_point ToLocal(Time serverTime) const
    {
        // The server's time is 32 bits of milliseconds and wraps.
        const auto since = static_cast<int32_t>(static_cast<uint32_t>(serverTime) - static_cast<uint32_t>(m_serverAt));
        return m_localAt + std::chrono::milliseconds(since);
    }

    Display* m_display;
    int m_opcode = 0;
    bool m_usable = false;
    Time m_serverAt = 0;
    Clock::time_point m_localAt;
    double m_pairingMs = 0.0;
};

}  // namespace

int main(int argc, char** argv)
{
    Rect rect;
    if (argc <= kFirstCommandArgument || !ParseInt(argv[1], rect.x) || !ParseInt(argv[2], rect.y) ||
        !ParseInt(argv[3], rect.width) || !ParseInt(argv[4], rect.height) || rect.width == 0 || rect.height == 0) {
        std::fprintf(stderr, "usage: %s X Y WIDTH HEIGHT command [arguments...]\n", argv[0]);
        return kUsageExit;
    }
    const std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    if (!display) {
        std::fprintf(stderr, "no X server\n");
        return EXIT_FAILURE;
    }
    const int screen = DefaultScreen(display.get());
    if (rect.x + rect.width > DisplayWidth(display.get(), screen) ||
        rect.y + rect.height > DisplayHeight(display.get(), screen)) {
        std::fprintf(stderr, "the rectangle lies off the screen\n");
        return kUsageExit;
    }
    ServerPresses presses(display.get());
    if (!presses.IsUsable())
        std::fprintf(stderr, "the X server does not report input (no XInput 2): answer_ms cannot be told\n");
    const std::vector<uint32_t> before = Read(display.get(), rect);
    if (before.empty()) {
        std::fprintf(stderr, "the screen could not be read\n");
        return EXIT_FAILURE;
    }
    // Presses from before the command are not its own.
    presses.Take();
    presses.first.reset();
    presses.last.reset();
    const Clock::time_point sent = Clock::now();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        return EXIT_FAILURE;
    }
    if (child == 0) {
        execvp(argv[kFirstCommandArgument], argv + kFirstCommandArgument);
        std::perror("exec");
        _exit(EXIT_FAILURE);
    }
    long reads = 0;
    Clock::duration reading{};
    std::optional<Clock::time_point> changed;
    // When the command ended: xdotool's own start, connection and sending
    // lie within it, an upper bound of its share of the wait.
    std::optional<Clock::time_point> exited;
    int status = 0;
    while (Clock::now() - sent < kGiveUp) {
        if (!exited && waitpid(child, &status, WNOHANG) == child)
            exited = Clock::now();
        const Clock::time_point start = Clock::now();
        const std::vector<uint32_t> now = Read(display.get(), rect);
        const Clock::time_point end = Clock::now();
        ++reads;
        reading += end - start;
        if (!now.empty() && now != before) {
            changed = end;
            break;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
    if (!exited) {
        waitpid(child, &status, 0);
        exited = Clock::now();
    }
    // The presses that came with the reads' replies, and any still on the
    // way: a round trip brings in what the server sent before it.
    XSync(display.get(), False);
    presses.Take();
    const double readMs = reads > 0 ? Milliseconds(reading) / static_cast<double>(reads) : 0.0;
    const double commandMs = Milliseconds(*exited - sent);
    char input[96] = "input_ms=none spread_ms=none";
    if (presses.first)
        std::snprintf(input, sizeof input, "input_ms=%.1f spread_ms=%.1f", Milliseconds(*presses.first - sent),
                      Milliseconds(*presses.last - *presses.first));
    if (!changed) {
        std::printf("answer_ms=none changed_ms=none %s reads=%ld read_ms=%.3f command_ms=%.2f\n", input, reads,
                    readMs, commandMs);
        return kUnchangedExit;
    }
    char answer[32] = "answer_ms=none";
    if (presses.first)
        std::snprintf(answer, sizeof answer, "answer_ms=%.1f", Milliseconds(*changed - *presses.first));
    std::printf("%s changed_ms=%.2f %s reads=%ld read_ms=%.3f command_ms=%.2f\n", answer,
                Milliseconds(*changed - sent), input, reads, readMs, commandMs);
    return EXIT_SUCCESS;
}
