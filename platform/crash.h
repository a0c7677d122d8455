// The unhandled-exception filter. Processor faults (SIGSEGV, SIGBUS, SIGFPE, SIGILL, also when another
// process sends them) and C++ exceptions that nothing catches (std::terminate) become an exception record
// and a context, and the filter is called with them. Whatever it returns, the process then ends with the
// low 8 bits of the exception code as its status (going on after a fault would only fault again).
//
// Only one thread reports: a thread that faults while another one is in the filter waits there until the
// process ends, and a fault inside the filter ends the process at once with the first exception's status.
// The filter may run on an alternate signal stack (after a stack overflow): it must not need much stack
// (64 KB; 256 KB in sanitizer builds), nor call what is unsafe in a signal handler (malloc, stdio).
//
// Codes:
//   SIGSEGV                       EXCEPTION_ACCESS_VIOLATION, parameters: 1 for a write (the page fault's
//                                 write bit) else 0, and the address. A signal sent by another process
//                                 has no address: 0 and 0.
//   SIGSEGV within 64 KB below or 256 KB above the stack pointer: EXCEPTION_STACK_OVERFLOW, no parameters
//                                 (nothing else lies unmapped that close to a thread's stack).
//   SIGBUS, misaligned (BUS_ADRALN) EXCEPTION_DATATYPE_MISALIGNMENT
//   SIGBUS, other                 EXCEPTION_IN_PAGE_ERROR, parameters as for an access violation
//   SIGILL                        EXCEPTION_ILLEGAL_INSTRUCTION
//   SIGFPE by its code            integer division by zero / overflow, float division by zero / overflow /
//                                 underflow / inexact result; any other float fault (and a sent SIGFPE)
//                                 EXCEPTION_FLT_INVALID_OPERATION
//   std::terminate                PLAT_EXCEPTION_CPP, the code C++ exceptions carried on the original system
//
// The context holds the registers of a 32-bit x86 context under their names: each is the low 32 bits of
// the 64-bit register (Edi of RDI, ..., Eip of RIP, Esp of RSP, EFlags of EFLAGS), as the crash report's
// "%08X" fields print them; SegCs and SegSs are the selectors. The record's ExceptionAddress and its address
// parameter keep all 64 bits. For std::terminate the context is taken inside the layer's terminate handler
// (only the registers a function call keeps are meaningful then).
#pragma once

#include "platform/wintypes.h"

#include <cstdint>

using PVOID = void*;
using ULONG_PTR = std::uintptr_t;

inline constexpr DWORD EXCEPTION_DATATYPE_MISALIGNMENT = 0x80000002;
inline constexpr DWORD EXCEPTION_ACCESS_VIOLATION = 0xC0000005;
inline constexpr DWORD EXCEPTION_IN_PAGE_ERROR = 0xC0000006;
inline constexpr DWORD EXCEPTION_ILLEGAL_INSTRUCTION = 0xC000001D;
inline constexpr DWORD EXCEPTION_ARRAY_BOUNDS_EXCEEDED = 0xC000008C;
inline constexpr DWORD EXCEPTION_FLT_DIVIDE_BY_ZERO = 0xC000008E;
inline constexpr DWORD EXCEPTION_FLT_INEXACT_RESULT = 0xC000008F;
inline constexpr DWORD EXCEPTION_FLT_INVALID_OPERATION = 0xC0000090;
inline constexpr DWORD EXCEPTION_FLT_OVERFLOW = 0xC0000091;
inline constexpr DWORD EXCEPTION_FLT_UNDERFLOW = 0xC0000093;
inline constexpr DWORD EXCEPTION_INT_DIVIDE_BY_ZERO = 0xC0000094;
inline constexpr DWORD EXCEPTION_INT_OVERFLOW = 0xC0000095;
inline constexpr DWORD EXCEPTION_STACK_OVERFLOW = 0xC00000FD;
inline constexpr DWORD PLAT_EXCEPTION_CPP = 0xE06D7363;

inline constexpr DWORD EXCEPTION_MAXIMUM_PARAMETERS = 15;

struct EXCEPTION_RECORD
{
    DWORD ExceptionCode;
    DWORD ExceptionFlags;
    EXCEPTION_RECORD* ExceptionRecord;
    PVOID ExceptionAddress;
    DWORD NumberParameters;
    ULONG_PTR ExceptionInformation[EXCEPTION_MAXIMUM_PARAMETERS];
};

struct CONTEXT
{
    DWORD Edi;
    DWORD Esi;
    DWORD Ebx;
    DWORD Edx;
    DWORD Ecx;
    DWORD Eax;
    DWORD Ebp;
    DWORD Eip;
    DWORD SegCs;
    DWORD EFlags;
    DWORD Esp;
    DWORD SegSs;
};

struct EXCEPTION_POINTERS
{
    EXCEPTION_RECORD* ExceptionRecord;
    CONTEXT* ContextRecord;
};

inline constexpr LONG EXCEPTION_EXECUTE_HANDLER = 1;
inline constexpr LONG EXCEPTION_CONTINUE_SEARCH = 0;

using LPTOP_LEVEL_EXCEPTION_FILTER = LONG (*)(EXCEPTION_POINTERS* exception);

// Returns the previous filter. The first call installs the handlers and gives the calling thread its
// alternate signal stack (threads started by CreateThread get their own). With no filter (NULL), faults
// go to the handlers the process had before (by default the process is killed by the signal) and an
// uncaught exception to the previous terminate handler.
LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter);
