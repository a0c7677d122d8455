// Runs the menus' frames as the engine runs them, with the player's input from a script (the input layer's
// statements, separated by ";"): the window's messages, the input update (the devices hand keys and the
// pointer to the menus), the navigation map's step, then the menu update (fade, page requests, the pages'
// updates). Each frame is 17 ms on the fake clock, as the menus' frame time and on the engine's game time.
// With the game's main window (made from the installed settings; run the driver in a child process, as the
// window is the process's), typed keys reach a page that takes text through the window's key messages.
#pragma once

#include "tests/support/fake_clock.h"

#include <cstdint>
#include <string>

class MenuFrameDriver
{
public:
    // Starts the input manager over the script; the clock is at 0 ms.
    explicit MenuFrameDriver(const std::string& script, bool mainWindow = false);
    ~MenuFrameDriver();
    MenuFrameDriver(const MenuFrameDriver&) = delete;
    MenuFrameDriver& operator=(const MenuFrameDriver&) = delete;

    void Frames(int count);
    // Frames until the clock reaches the time (milliseconds since the start).
    void RunUntil(std::uint64_t milliseconds);
    std::uint64_t Now() const { return m_now; }
    bool Started() const { return m_started; }

    static constexpr std::uint64_t kFrameMilliseconds = 17;

private:
    FakeClockScope m_clock;
    std::uint64_t m_now = 0;
    bool m_started = false;
};
