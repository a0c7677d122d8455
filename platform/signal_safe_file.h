// Writing a file from a fault handler: no allocation, no lock, nothing but the system calls, so that a
// crash report can be written whatever state the faulting thread left the heap or the C streams in.
#pragma once

#include <cstddef>

// Creates or truncates the file at a Linux path; -1 on failure.
int PLAT_SignalSafeCreate(const char* nativePath);
void PLAT_SignalSafeWrite(int file, const char* bytes, std::size_t length);
void PLAT_SignalSafeClose(int file);
