// Last-resort failure of the layer itself: one line on stderr, then the process ends with status 255.
#pragma once

[[noreturn]] void PLAT_Fatal(const char* format, ...) __attribute__((format(printf, 1, 2)));
