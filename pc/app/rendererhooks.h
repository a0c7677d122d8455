// The shell's side of the renderer: the settings it hands over before the window is attached, the
// analysed device bits it takes back, and the operations the renderer calls in the shell.
#pragma once

// Copies the screen, gamma, quality, switch and capability settings into the renderer's record.
void APP_PublishRenderSettings();
// Takes the renderer's analysis of the device back into the settings.
void APP_TakeRenderAnalysis();
void APP_InstallRendererHooks();

// The application's current directory without a trailing separator (read once).
const char* APP_GetCurrentDirectory();
// Tells the application object the new screen size: called after device creation, reset and mode change.
void APP_OnScreenSizeChanged(int width, int height);
