/*
 * Sends pointer and keyboard input through XTest and reads screen pixels back, all over one Xlib
 * connection that the constructor opens and the destructor closes. Input calls do nothing unless
 * both the display and the extension are present, while screen reads need only the display. To
 * time a reaction, a caller grabs a rectangle, sends input and passes those pixels to the wait,
 * which grabs again until they differ. Some input calls wait for the server with XSync, others
 * only push their requests out with XFlush.
 */
#include "BenchXServer.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <memory>
#include <thread>

namespace {

constexpr unsigned int kLeftButton = 1;
// Between two reads of the screen: short against the waits measured, long
// enough that the reads do not take the server's time from the program.
constexpr auto kPollInterval = std::chrono::microseconds(500);

struct ImageDeleter {
    void operator()(XImage* image) const { XDestroyImage(image); }
};

}  // namespace

BenchXServer::BenchXServer() : m_display(XOpenDisplay(nullptr))
{
    if (m_display == nullptr)
        return;
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    m_hasTest = XTestQueryExtension(m_display, &eventBase, &errorBase, &major, &minor) != 0;
}

BenchXServer::~BenchXServer()
{
    if (m_display != nullptr)
        XCloseDisplay(m_display);
}

void BenchXServer::MovePointer(int x, int y)
{
    if (!IsUsable())
        return;
    XTestFakeMotionEvent(m_display, DefaultScreen(m_display), x, y, CurrentTime);
    // Waits until the server has processed the motion, so time measured after this call does not
    // include the move.
    XSync(m_display, False);
}

void BenchXServer::Click()
{
    if (!IsUsable())
        return;
    XTestFakeButtonEvent(m_display, kLeftButton, True, CurrentTime);
    XTestFakeButtonEvent(m_display, kLeftButton, False, CurrentTime);
    // Sends both events without waiting for a reply, which keeps a round trip out of a latency
    // timed around this call.
    XFlush(m_display);
}

void BenchXServer::PressLeft()
{
    if (!IsUsable())
        return;
    XTestFakeButtonEvent(m_display, kLeftButton, True, CurrentTime);
    XSync(m_display, False);
}

void BenchXServer::ReleaseLeft()
{
    if (!IsUsable())
        return;
    XTestFakeButtonEvent(m_display, kLeftButton, False, CurrentTime);
    XSync(m_display, False);
}

std::vector<uint32_t> BenchXServer::Grab(const BenchScreenRect& rect)
{
    if (m_display == nullptr || rect.width <= 0 || rect.height <= 0)
        return {};
    const int screen = DefaultScreen(m_display);
    // XGetImage on a rectangle that leaves the root window raises BadMatch, and Xlib's default
    // error handler ends the process. On a screen 1000 wide, x 900 with width 100 passes and width
    // 101 returns empty.
    if (rect.x < 0 || rect.y < 0 || rect.x + rect.width > DisplayWidth(m_display, screen) ||
        rect.y + rect.height > DisplayHeight(m_display, screen))
        return {};
    const std::unique_ptr<XImage, ImageDeleter> image(
        XGetImage(m_display, RootWindow(m_display, screen), rect.x, rect.y, static_cast<unsigned int>(rect.width),
                  static_cast<unsigned int>(rect.height), AllPlanes, ZPixmap));
    if (!image)
        return {};
    std::vector<uint32_t> pixels;
    pixels.reserve(static_cast<size_t>(rect.width) * static_cast<size_t>(rect.height));
    // Row by row, so pixel (x, y) lands at index y * width + x.
    for (int y = 0; y < rect.height; ++y) {
        for (int x = 0; x < rect.width; ++x)
            pixels.push_back(static_cast<uint32_t>(XGetPixel(image.get(), x, y)));
    }
    return pixels;
}

std::optional<BenchXServer::Clock::time_point> BenchXServer::WaitForChange(const BenchScreenRect& rect,
                                                                          const std::vector<uint32_t>& before,
                                                                          Clock::duration giveUp,
                                                                          std::vector<uint32_t>* changed)
{
    const Clock::time_point end = Clock::now() + giveUp;
    while (Clock::now() < end) {
        std::vector<uint32_t> now = Grab(rect);
        // A failed read is no change, so a rectangle off the screen runs until giveUp. An empty
        // before differs from the first successful read.
        if (!now.empty() && now != before) {
            // Taken after the read and the comparison, so the result includes the cost of one
            // grab.
            const Clock::time_point at = Clock::now();
            if (changed != nullptr)
                *changed = std::move(now);
            return at;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
    return std::nullopt;
}

void BenchXServer::PressButton(unsigned int button)
{
    if (!IsUsable())
        return;
    XTestFakeButtonEvent(m_display, button, True, CurrentTime);
    XFlush(m_display);
}

void BenchXServer::ReleaseButton(unsigned int button)
{
    if (!IsUsable())
        return;
    XTestFakeButtonEvent(m_display, button, False, CurrentTime);
    XFlush(m_display);
}

bool BenchXServer::TypeKey(unsigned long keysym, unsigned long heldKeysym)
{
    if (!IsUsable())
        return false;
    const KeyCode key = XKeysymToKeycode(m_display, static_cast<KeySym>(keysym));
    const KeyCode held = heldKeysym != 0 ? XKeysymToKeycode(m_display, static_cast<KeySym>(heldKeysym)) : 0;
    // Both keycodes are resolved before anything is sent, so an unknown key cannot leave the
    // modifier held down.
    if (key == 0 || (heldKeysym != 0 && held == 0))
        return false;
    if (held != 0)
        XTestFakeKeyEvent(m_display, held, True, CurrentTime);
    XTestFakeKeyEvent(m_display, key, True, CurrentTime);
    XTestFakeKeyEvent(m_display, key, False, CurrentTime);
    if (held != 0)
        XTestFakeKeyEvent(m_display, held, False, CurrentTime);
    XFlush(m_display);
    return true;
}
