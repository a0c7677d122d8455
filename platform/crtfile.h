// C-run-time streams with the Microsoft mode letters: "r", "w" or "a", then any of "+", "b" (binary),
// "t" (text, the default) and "S" (sequential hint). Names go through the path model and opening follows
// the file layer's rules (read-only files refused for writing). Text mode changes reading only, as
// Windows reads text: CR LF becomes LF and the byte 0x1A ends the file. Writing never adds CR: "\n" is the
// line end here.
#pragma once

#include "platform/wintypes.h"

#include <cstddef>

struct CRT_FILE;

// NULL on failure (bad mode, missing file, read-only file opened for writing), with the last error set.
CRT_FILE* crt_fopen(const char* fileName, const char* mode);
std::size_t crt_fread(void* buffer, std::size_t size, std::size_t count, CRT_FILE* stream);
// A short write, and a flush or close that fails, set the last error from the system's cause.
std::size_t crt_fwrite(const void* buffer, std::size_t size, std::size_t count, CRT_FILE* stream);
// Positions are bytes of the file; origin is SEEK_SET, SEEK_CUR or SEEK_END. 0 on success, -1 on failure.
int crt_fseek(CRT_FILE* stream, LONGLONG offset, int origin);
LONGLONG crt_ftell(CRT_FILE* stream);
int crt_fflush(CRT_FILE* stream);
int crt_fclose(CRT_FILE* stream);

inline constexpr int CRT_S_IREAD = 0x0100;
inline constexpr int CRT_S_IWRITE = 0x0080;
// With CRT_S_IWRITE the file becomes writable, without it read-only. 0, or -1 when the file is missing.
int crt_chmod(const char* fileName, int mode);
