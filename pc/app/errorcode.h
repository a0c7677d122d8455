// The shell's error code: one number that stops start-up and the main loop, is kept on disk in
// "TVMError.DAT" and becomes the process's exit code.
#pragma once

#include <cstdint>

inline constexpr std::uint32_t APP_ERROR_ALREADY_RUNNING = 100;
inline constexpr std::uint32_t APP_ERROR_NO_LAUNCHER = 101;
inline constexpr std::uint32_t APP_ERROR_ARCHIVE_OPEN = 300;
inline constexpr std::uint32_t APP_ERROR_ARCHIVE_READ = 301;
inline constexpr std::uint32_t APP_ERROR_MENU_PACKAGE = 302;
inline constexpr std::uint32_t APP_ERROR_START_UP = 1000;
inline constexpr std::uint32_t APP_ERROR_DISPLAY_MODE = 1001;
inline constexpr std::uint32_t APP_ERROR_RENDER_RESOURCE = 1002;

// Stores the code; a non-zero code is also written to "TVMError.DAT" (4 bytes, little-endian) in the
// current folder, whole or not at all. When it cannot be written, the previous file stays and stderr says
// so.
void APP_SetErrorCode(std::uint32_t code);
// Stores the code without writing the file: for a start refused because another game runs, whose folder
// this may be.
void APP_KeepErrorCode(std::uint32_t code);
std::uint32_t APP_GetErrorCode();
