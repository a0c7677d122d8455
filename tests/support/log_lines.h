// The lines a piece of code writes to "TVM.LOG": the log is opened in the current folder (so call it in a
// child process that runs in a temporary folder), the body runs, the log is closed and read back.
#pragma once

#include <functional>
#include <string>

// The log text after the engine banner (which ends with an empty line).
std::string AfterBanners(const std::string& log);
std::string LogLinesOf(const std::function<void()>& body);

// What a first run in a fresh demo folder logs about the default profile that it does not find (and then
// writes).
inline const std::string kNoDefaultProfileLines = "[Error] PCHD_LoadProfileFile() - Unable to open the profile file\n"
                                                  "[Error] Error while loading the default profile\n";

// What the renderer logs after creating the headless device of the default profile; `mode` is the text of
// the "Current mode" line, such as "800x600 [D3DFMT_A8R8G8B8] (fullscreen)".
std::string DeviceLogLines(const std::string& mode);
// The game's first run: 800 x 600 full screen.
inline const std::string kDeviceLogLines = DeviceLogLines("800x600 [D3DFMT_A8R8G8B8] (fullscreen)");
