// What the X server the tests run under shows (kept apart from the platform headers, whose names clash
// with Xlib's).
#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

// Whether DISPLAY names an X server that answers.
bool XDisplayAvailable();
// Whether a window of that title exists on the display.
bool XWindowTitled(const char* title);
// What the window of that title shows, as 0xRRGGBB values row by row (on a 24-bit display); empty when no
// such window shows.
std::vector<std::uint32_t> XWindowPixels(const char* title, int* width, int* height);

// An X server of the test's own (Xvfb, on a display number it chooses), so that a test may end it.
class PrivateXServer
{
public:
    // Waits until the server takes connections; Display() stays empty where Xvfb cannot start.
    PrivateXServer();
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    // ":N", or empty.
    const std::string& Display() const { return m_display; }
    // Ends the server with the signal and waits for its end.
    void End(int signal);

private:
    pid_t m_pid = -1;
    std::string m_display;
};
