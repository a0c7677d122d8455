// The log "TVM.LOG" beside the executable and the debugger output. Each line is formatted into a
// 2048-byte buffer (longer text is cut at 2047 characters) and written as formatted: a line end is part
// of the format. The log is flushed after each write, so it is complete up to the last line even when the
// process dies. Outside text (names, values read from files) is only ever passed as a "%s" argument.
#pragma once

#include "platform/wintypes.h"

#include <string>

inline constexpr int APP_ENGINE_VERSION_MAJOR = 1;
inline constexpr int APP_ENGINE_VERSION_MINOR = 38;

// Deletes "ERRasser.log", opens "TVM.LOG" for writing (truncated) and writes the engine banner with the
// local date and time. A link planted under the log's name is removed, never written through. When the
// log cannot be opened or written, stderr says so once and every later line is dropped.
void APP_LogOpen();
// Closes the log when it is open; later lines are dropped. Safe to call more than once.
void APP_LogClose();
void APP_LogPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The same formatting, sent to the debugger output only.
void APP_DebugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Called by the frame once per frame; has no effect.
void APP_FrameHook();

// The C library's asctime text of a local time: "Wed Jun 15 09:05:00 2005\n" (the day blank-padded).
std::string APP_AscTime(const SYSTEMTIME& time);
