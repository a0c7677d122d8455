/*
 * Keeps the shell's operations and the game-object loader, and passes the display layer's calls on
 * to them. Each forwarding function tests its own operation first, so the layer also works before
 * the shell has installed anything.
 */
#include "engine/display/displayhooks.h"

#include <cstdarg>
#include <cstdio>

namespace
{
DISP_ShellHooks g_hooks{};
DISP_ObjectLoader g_objectLoader = nullptr;

// Formats into a 2048-byte buffer, as the shell's own printing does.
void Print(void (*sink)(const char*), const char* format, std::va_list arguments)
{
    // Tested before formatting, so text that nobody receives costs almost nothing.
    if (!sink)
    {
        return;
    }
    char text[2048];
    // Longer text is cut to 2047 characters and still ends in a zero.
    std::vsnprintf(text, sizeof text, format, arguments);
    sink(text);
}
} // namespace

void DISP_SetShellHooks(const DISP_ShellHooks& hooks)
{
    // The whole table is copied: the caller's may go away, and an operation left null in the new
    // one replaces an earlier one.
    g_hooks = hooks;
}

const DISP_ShellHooks& DISP_GetShellHooks()
{
    return g_hooks;
}

void DISP_SetGameObjectLoader(DISP_ObjectLoader loader)
{
    g_objectLoader = loader;
}

DISP_ObjectLoader DISP_GetGameObjectLoader()
{
    return g_objectLoader;
}

void DISP_GetScreenSize(std::int32_t* width, std::int32_t* height)
{
    *width = 800;
    *height = 600;
    // The defaults are already in place, so both outputs are set whatever the hook does.
    if (g_hooks.screenSize)
    {
        g_hooks.screenSize(width, height);
    }
}

std::uint32_t DISP_GetCapabilities()
{
    return g_hooks.capabilities ? g_hooks.capabilities() : 0;
}

bool DISP_IsFogSwitchOn()
{
    return g_hooks.fogSwitch ? g_hooks.fogSwitch() : true;
}

bool DISP_IsOptionalLevelSwitchOn()
{
    return g_hooks.optionalLevelSwitch ? g_hooks.optionalLevelSwitch() : true;
}

void DISP_SetErrorCode(std::uint32_t code)
{
    if (g_hooks.setErrorCode)
    {
        g_hooks.setErrorCode(code);
    }
}

void DISP_DebugPrintf(const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    Print(g_hooks.debugPrint, format, arguments);
    va_end(arguments);
}

void DISP_LogPrintf(const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    Print(g_hooks.logPrint, format, arguments);
    va_end(arguments);
}

void DISP_RaiseObjectEvent(OBJ_GameObject* object, int event)
{
    if (g_hooks.objectEvent)
    {
        g_hooks.objectEvent(object, event);
    }
}
