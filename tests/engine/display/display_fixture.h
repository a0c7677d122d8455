// A display context with the recording driver, attached to a window of the given screen size.
#pragma once

#include "engine/display/display.h"

#include <cstdint>
#include <string>
#include <vector>

class DisplayContextScope
{
public:
    explicit DisplayContextScope(std::int32_t width = 640, std::int32_t height = 480);
    ~DisplayContextScope();
    DisplayContextScope(const DisplayContextScope&) = delete;
    DisplayContextScope& operator=(const DisplayContextScope&) = delete;

    DISP_DisplayContext* get() const { return m_context; }
    DISP_DisplayContext* operator->() const { return m_context; }

private:
    DISP_DisplayContext* m_context;
};

// The screen size the display hooks report from now on.
void SetScreenSize(std::int32_t width, std::int32_t height);
// The settings' capability word the display hooks report from now on (0 at start).
void SetCapabilities(std::uint32_t capabilities);
// The lines that the display layer sent to the debugger output and the log since the last take, and
// "AI event N" for each AI event it raised.
std::vector<std::string> TakeDisplayOutput();
// A window handle that is never dereferenced.
HWND FakeWindow(std::uintptr_t n);
