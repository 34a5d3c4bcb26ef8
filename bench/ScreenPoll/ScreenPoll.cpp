// Times an input against the screen as a person at it would: reads a
// rectangle of the root window, runs the given command (xdotool sending a
// click, a key or a drag), then reads the rectangle again and again until
// its pixels change, and prints how long that took and how long one read
// took. Talks to the X server alone, never to the program it watches.
//   ScreenPoll X Y WIDTH HEIGHT command [arguments...]
// Prints "changed_ms=<ms> reads=<n> read_ms=<ms per read> command_ms=<ms>"
// (command_ms: until the command ended, seen between two reads), or
// "changed_ms=none" when nothing changed within the give-up time (exit 2).
#include <X11/Xlib.h>
#include <X11/Xutil.h>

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

// Between two reads: the reads themselves take about as long for the small
// rectangles watched, so the screen is seen every 0.3-1 ms without taking
// the server's whole time.
constexpr auto kPollInterval = std::chrono::microseconds(200);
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
    const std::vector<uint32_t> before = Read(display.get(), rect);
    if (before.empty()) {
        std::fprintf(stderr, "the screen could not be read\n");
        return EXIT_FAILURE;
    }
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
    const double readMs = reads > 0 ? Milliseconds(reading) / static_cast<double>(reads) : 0.0;
    const double commandMs = Milliseconds(*exited - sent);
    if (!changed) {
        std::printf("changed_ms=none reads=%ld read_ms=%.3f command_ms=%.2f\n", reads, readMs, commandMs);
        return kUnchangedExit;
    }
    std::printf("changed_ms=%.2f reads=%ld read_ms=%.3f command_ms=%.2f\n", Milliseconds(*changed - sent), reads,
                readMs, commandMs);
    return EXIT_SUCCESS;
}
