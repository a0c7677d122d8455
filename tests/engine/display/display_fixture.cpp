/*
 * Supplies display tests with shell hooks that answer from file-level variables and collect
 * printed text and object events in one list. The context scope sets the screen size, creates a
 * context, installs the recording driver and attaches a fake window, in that order. It then
 * discards what the set-up recorded, so a test sees only its own calls.
 */
#include "tests/engine/display/display_fixture.h"

#include "engine/base/fasttables.h"
#include "engine/display/displayhooks.h"
#include "tests/support/recording_driver.h"

namespace
{
std::int32_t g_width = 640;
std::int32_t g_height = 480;
std::uint32_t g_capabilities = 0;
std::vector<std::string> g_output;

// The lambdas capture nothing and read the variables when called.
void InstallHooks()
{
    DISP_ShellHooks hooks{};
    hooks.screenSize = [](std::int32_t* width, std::int32_t* height)
    {
        *width = g_width;
        *height = g_height;
    };
    hooks.capabilities = [] { return g_capabilities; };
    hooks.debugPrint = [](const char* text) { g_output.emplace_back(text); };
    hooks.logPrint = [](const char* text) { g_output.emplace_back(text); };
    hooks.objectEvent = [](OBJ_GameObject*, int event) { g_output.push_back("AI event " + std::to_string(event)); };
    DISP_SetShellHooks(hooks);
}
} // namespace

void SetScreenSize(std::int32_t width, std::int32_t height)
{
    g_width = width;
    g_height = height;
    InstallHooks();
}

void SetCapabilities(std::uint32_t capabilities)
{
    g_capabilities = capabilities;
    InstallHooks();
}

std::vector<std::string> TakeDisplayOutput()
{
    std::vector<std::string> taken;
    taken.swap(g_output);
    return taken;
}

HWND FakeWindow(std::uintptr_t n)
{
    // A multiple of 0x1000, so n = 0 would give a null handle.
    return reinterpret_cast<HWND>(n * 0x1000);
}

DisplayContextScope::DisplayContextScope(std::int32_t width, std::int32_t height)
{
    MATH_Init();
    SetScreenSize(width, height);
    m_context = DISP_CreateDisplayContext();
    RecordingDriver_Install(m_context);
    DISP_SetWindow(m_context, FakeWindow(1));
    RecordingDriver_Take();
    TakeDisplayOutput();
}

DisplayContextScope::~DisplayContextScope()
{
    DISP_DestroyDisplayContext(m_context);
    // The recording driver's settings outlive the context; a failing status would otherwise reach
    // the next test.
    RecordingDriver_SetAttachStatus(0);
    RecordingDriver_SetReattachResult(nullptr);
}
