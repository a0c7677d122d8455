// Last-resort failure of the layer itself: one line on stderr, then the process ends with status 255.
#pragma once

[[noreturn]] void PLAT_Fatal(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Ends the process after a fatal error, once its report is written: the C streams are flushed and the status
// is 255. The fuzz build aborts instead, so that libFuzzer sees the failure and keeps the input.
[[noreturn]] void PLAT_EndAfterFatalError();
