// What the renderer asks of the application shell above it: the shell installs these at start-up; an
// operation left null does nothing (the current directory is then ".").
#pragma once

struct PCShellHooks
{
    // The screen size after a device creation, reset or mode change.
    void (*screenSizeChanged)(int width, int height);
    // The video layer's device objects, before the device goes and after a reset.
    void (*releaseVideoObjects)();
    void (*videoDeviceReset)();
    // The application's current directory without a trailing separator.
    const char* (*currentDirectory)();
};

void PC_SetShellHooks(const PCShellHooks& hooks);
const PCShellHooks& PC_GetShellHooks();
