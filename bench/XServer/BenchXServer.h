#pragma once

// The X server as the user meets it, for benchmarks that time what a user
// sees: real input sent through the server (XTest) and the screen's pixels
// read back from it. One connection of its own, to be used by one thread at
// a time; Xlib's names stay inside the source so that they cannot collide
// with Qt's.
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

struct _XDisplay;

struct BenchScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class BenchXServer {
public:
    using Clock = std::chrono::steady_clock;

    // Connects to the display the environment names.
    BenchXServer();
    ~BenchXServer();
    BenchXServer(const BenchXServer&) = delete;
    BenchXServer& operator=(const BenchXServer&) = delete;

    // False without a server or without its XTest extension.
    bool IsUsable() const { return m_display != nullptr && m_hasTest; }

    void MovePointer(int x, int y);
    // A press and a release of the left button where the pointer is, sent
    // together as a quick click is.
    void Click();
    // The left button pressed, or let go, where the pointer is: the ends of
    // a drag.
    void PressLeft();
    void ReleaseLeft();

    // The screen's pixels in the rectangle, as the server holds them; empty
    // when the rectangle lies off the screen.
    std::vector<uint32_t> Grab(const BenchScreenRect& rect);
    // Reads the rectangle again and again until its pixels differ from
    // before; the moment of the first differing read, or nothing after
    // giveUp.
    std::optional<Clock::time_point> WaitForChange(const BenchScreenRect& rect, const std::vector<uint32_t>& before,
                                                   Clock::duration giveUp, std::vector<uint32_t>* changed = nullptr);

    // A button of the pointer (1 left, 2 middle, 3 right) going down or up
    // where the pointer is, for drags of any button.
    void PressButton(unsigned int button);
    void ReleaseButton(unsigned int button);
    // A key typed where the input focus is, while another one (a modifier
    // such as XK_Control_L) is held when one is named: press and release
    // sent together, as a quick stroke is. Keys are named by their X keysym
    // (XK_a); false when the keyboard has no such key.
    bool TypeKey(unsigned long keysym, unsigned long heldKeysym = 0);

private:
    _XDisplay* m_display = nullptr;
    bool m_hasTest = false;
};
