// Each fault runs in a child process with a filter that writes what it was given into a pipe (with
// write(2) only, as a filter in a signal handler must) and returns; the layer then ends the child.
#include "platform/crash.h"
#include "platform/sync.h"

#include "tests/support/child_process.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <stdexcept>
#include <sys/mman.h>
#include <unistd.h>

namespace crash_test
{
// One report as it travels through the pipe, copied byte for byte. The child and the parent run
// the same program, so the layout agrees at both ends; a member that owns memory would break this.
struct Seen
{
    DWORD code;
    DWORD parameterCount;
    ULONG_PTR parameters[2];
    std::uintptr_t address;
    CONTEXT registers;
};

int g_pipe = -1;
// Where the fault helpers fault, when they aim at an address.
void* g_target = nullptr;
// Volatile, so that each level of Recurse reads it afresh and the compiler cannot treat the
// recursion as endless.
volatile bool g_stopRecursion = false;

LONG WriteToPipe(EXCEPTION_POINTERS* exception)
{
    const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
    Seen seen{record.ExceptionCode,
              record.NumberParameters,
              {record.ExceptionInformation[0], record.ExceptionInformation[1]},
              reinterpret_cast<std::uintptr_t>(record.ExceptionAddress),
              *exception->ContextRecord};
    if (write(g_pipe, &seen, sizeof seen) != static_cast<ssize_t>(sizeof seen))
    {
        // _exit may be called from a signal handler and runs no exit handlers or destructors.
        // Status 70 tells a failed write from the 60 of a fault that came back.
        _exit(70);
    }
    return EXCEPTION_EXECUTE_HANDLER;
}

// The fault helpers are written in assembly so that no sanitizer check comes first.
void WriteToNull()
{
    asm volatile("movl $1, (%0)" : : "r"(std::uintptr_t{0}) : "memory");
}

void ReadTarget()
{
    asm volatile("movl (%0), %%eax" : : "r"(g_target) : "eax", "memory");
}

void WriteTarget()
{
    asm volatile("movl $1, (%0)" : : "r"(g_target) : "memory");
}

// Known values in the registers the report prints, high halves included.
void IllegalInstruction()
{
    // ud2 leaves the instruction pointer on itself, so the reported address lies in this function.
    // The halves of each register differ, so a report that takes the high half or another register
    // shows up.
    asm volatile("movabs $0x1111111122222222, %%rdi\n\t"
                 "movabs $0x3333333344444444, %%rsi\n\t"
                 "movabs $0x5555555566666666, %%rax\n\t"
                 "movabs $0x7777777788888888, %%rbx\n\t"
                 "movabs $0x99999999AAAAAAAA, %%rcx\n\t"
                 "movabs $0xBBBBBBBBCCCCCCCC, %%rdx\n\t"
                 "ud2"
                 :
                 :
                 : "rdi", "rsi", "rax", "rbx", "rcx", "rdx");
}

void DivideIntegerByZero()
{
    // cltd spreads the sign of eax into edx, since idivl divides the pair edx:eax. Here that is 1
    // divided by 0, which traps.
    asm volatile("xorl %%ecx, %%ecx\n\t"
                 "movl $1, %%eax\n\t"
                 "cltd\n\t"
                 "idivl %%ecx"
                 :
                 :
                 : "eax", "ecx", "edx");
}

// With the division-by-zero exception unmasked in MXCSR.
void DivideFloatByZero()
{
    static const float one = 1.0f;
    unsigned int control = 0;
    asm volatile("stmxcsr %0" : "=m"(control));
    // Bit 9 of MXCSR masks the division-by-zero exception. While it is set, divss gives infinity
    // and nothing traps.
    control &= ~0x200u;
    asm volatile("ldmxcsr %0\n\t"
                 "xorps %%xmm1, %%xmm1\n\t"
                 "movss %1, %%xmm0\n\t"
                 "divss %%xmm1, %%xmm0"
                 :
                 : "m"(control), "m"(one)
                 : "xmm0", "xmm1");
}

// With the alignment-check flag set, a misaligned load traps.
void LoadMisaligned()
{
    alignas(8) static char bytes[16];
    // 0x40000 is bit 18 of the flags, the alignment check. The array is aligned to 8, so bytes + 1
    // is odd and the four-byte load is misaligned wherever the array lands.
    asm volatile("pushfq\n\t"
                 "orl $0x40000, (%%rsp)\n\t"
                 "popfq\n\t"
                 "movl (%0), %%eax"
                 :
                 : "r"(bytes + 1)
                 : "eax", "memory", "cc");
}

int Recurse(int depth)
{
    // Each level takes at least this kilobyte of stack. The array is volatile and is read again
    // after the inner call, which keeps the compiler from turning the recursion into a loop that
    // uses no stack.
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    return g_stopRecursion ? 0 : Recurse(depth + 1) + frame[0];
}

void OverflowTheStack()
{
    Recurse(0);
}

DWORD OverflowOnThread(LPVOID)
{
    OverflowTheStack();
    return 0;
}

void OverflowTheStackOfAThread()
{
    HANDLE thread = CreateThread(nullptr, 0, OverflowOnThread, nullptr, 0, nullptr);
    // The overflow is to end the whole process, so this wait should not return. Without it the
    // child could leave with 60 before the thread faults.
    WaitForSingleObject(thread, INFINITE);
}

void SendSegmentationFault()
{
    kill(getpid(), SIGSEGV);
}

void Throw()
{
    throw std::runtime_error("nobody catches this");
}

// An exception that reaches a noexcept boundary calls std::terminate, so a handler further up,
// such as one around the child's body, cannot catch it first.
void ThrowPastNoexcept() noexcept
{
    Throw();
}

// The targets of the helpers that aim at an address.
void* Page(int protection)
{
    void* page = mmap(nullptr, 4096, protection, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return page == MAP_FAILED ? nullptr : page;
}

// A page of a file that was cut short underneath.
void* CutFilePage()
{
    const int file = memfd_create("cut", 0);
    if (file < 0 || ftruncate(file, 4096) != 0)
    {
        return nullptr;
    }
    // The mapping outlives both the truncation and the closed descriptor, but its page no longer
    // has file data behind it. Reading it raises SIGBUS, not SIGSEGV, and the test expects an
    // in-page error.
    void* page = mmap(nullptr, 4096, PROT_READ, MAP_SHARED, file, 0);
    const bool cut = ftruncate(file, 0) == 0;
    close(file);
    return page == MAP_FAILED || !cut ? nullptr : page;
}

struct Outcome
{
    ChildResult result;
    std::vector<Seen> seen;
};

// Runs the fault in a child with the filter installed.
Outcome RunFault(void (*fault)(), LPTOP_LEVEL_EXCEPTION_FILTER filter = WriteToPipe)
{
    int ends[2];
    if (pipe(ends) != 0)
    {
        ADD_FAILURE() << "no pipe";
        return {};
    }
    g_pipe = ends[1];
    Outcome outcome;
    outcome.result = RunInChild(
        [&]
        {
            close(ends[0]);
            SetUnhandledExceptionFilter(filter);
            fault();
            return 60;
        });
    // The parent must drop its own write end before it reads. read reports the end of the pipe
    // only when no write end is open, so the loop below would otherwise hang after the last
    // record. What the child wrote stays in the pipe until then.
    close(ends[1]);
    Seen seen;
    while (read(ends[0], &seen, sizeof seen) == static_cast<ssize_t>(sizeof seen))
    {
        outcome.seen.push_back(seen);
    }
    close(ends[0]);
    return outcome;
}

bool Inside(std::uintptr_t address, void (*function)())
{
    const auto start = reinterpret_cast<std::uintptr_t>(function);
    // The 256 bytes are an assumed limit for a helper's machine code, as its real size is not
    // known here. A helper that grows past it can fail the test although its fault is reported
    // rightly.
    return address >= start && address < start + 256;
}

// As the faults of other threads meet the one being reported.
std::atomic<int> g_faulting{0};

// Holds the first report open until both threads have counted themselves, then 20 ms more, so that
// the other thread faults while this filter is still running.
LONG SlowFilter(EXCEPTION_POINTERS* exception)
{
    while (g_faulting.load() < 2)
    {
        usleep(1000);
    }
    usleep(20000);
    return WriteToPipe(exception);
}

DWORD FaultOnThread(LPVOID)
{
    // Counted before the fault, because nothing after it runs.
    ++g_faulting;
    WriteToNull();
    return 0;
}

void FaultOnTwoThreads()
{
    HANDLE first = CreateThread(nullptr, 0, FaultOnThread, nullptr, 0, nullptr);
    HANDLE second = CreateThread(nullptr, 0, FaultOnThread, nullptr, 0, nullptr);
    WaitForSingleObject(first, INFINITE);
    WaitForSingleObject(second, INFINITE);
}

LONG FaultingFilter(EXCEPTION_POINTERS* exception)
{
    WriteToPipe(exception);
    WriteToNull();
    return EXCEPTION_EXECUTE_HANDLER;
}

TEST(Crash, EachFaultReachesTheFilterWithItsCodeAndTheProcessEndsWithIt)
{
    struct Case
    {
        const char* name;
        void (*fault)();
        void* (*target)(); // made before the child starts, so that both know the address
        DWORD code;
        DWORD parameterCount;
        ULONG_PTR write;
        bool faultsInHelper; // the exception address lies in the helper
    };
    const Case cases[] = {
        {"null write", WriteToNull, nullptr, EXCEPTION_ACCESS_VIOLATION, 2, 1, true},
        {"read of an inaccessible page", ReadTarget, [] { return Page(PROT_NONE); }, EXCEPTION_ACCESS_VIOLATION, 2, 0,
         true},
        {"write to a read-only page", WriteTarget, [] { return Page(PROT_READ); }, EXCEPTION_ACCESS_VIOLATION, 2, 1,
         true},
        // Sent, it carries no address.
        {"SIGSEGV sent by kill", SendSegmentationFault, nullptr, EXCEPTION_ACCESS_VIOLATION, 2, 0, false},
        {"illegal instruction", IllegalInstruction, nullptr, EXCEPTION_ILLEGAL_INSTRUCTION, 0, 0, true},
        {"integer division by zero", DivideIntegerByZero, nullptr, EXCEPTION_INT_DIVIDE_BY_ZERO, 0, 0, true},
        {"float division by zero", DivideFloatByZero, nullptr, EXCEPTION_FLT_DIVIDE_BY_ZERO, 0, 0, true},
        {"misaligned load", LoadMisaligned, nullptr, EXCEPTION_DATATYPE_MISALIGNMENT, 0, 0, true},
        {"read of a mapped file cut short", ReadTarget, CutFilePage, EXCEPTION_IN_PAGE_ERROR, 2, 0, true},
        {"stack overflow", OverflowTheStack, nullptr, EXCEPTION_STACK_OVERFLOW, 0, 0, false},
        {"stack overflow on a thread", OverflowTheStackOfAThread, nullptr, EXCEPTION_STACK_OVERFLOW, 0, 0, false},
        {"uncaught C++ exception", ThrowPastNoexcept, nullptr, PLAT_EXCEPTION_CPP, 0, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        g_target = c.target ? c.target() : nullptr;
        ASSERT_TRUE(!c.target || g_target);
        const Outcome outcome = RunFault(c.fault);
        EXPECT_TRUE(outcome.result.exited) << "signal " << outcome.result.status;
        // An exit status keeps only eight bits, so 0xC0000005 arrives as 5 and 0xC00000FD as 253.
        EXPECT_EQ(outcome.result.status, static_cast<int>(c.code & 0xFF));
        ASSERT_EQ(outcome.seen.size(), 1u);
        const Seen& seen = outcome.seen[0];
        EXPECT_EQ(seen.code, c.code);
        EXPECT_EQ(seen.parameterCount, c.parameterCount);
        if (c.parameterCount == 2)
        {
            EXPECT_EQ(seen.parameters[0], c.write);
            // Where no page was made g_target is null, which is also the address expected of the
            // null write and of the sent signal.
            EXPECT_EQ(seen.parameters[1], reinterpret_cast<ULONG_PTR>(g_target));
        }
        // Eip has 32 bits, so it is compared with the low half of the 64-bit address.
        EXPECT_EQ(seen.registers.Eip, static_cast<DWORD>(seen.address));
        if (c.faultsInHelper)
        {
            EXPECT_TRUE(Inside(seen.address, c.fault)) << std::hex << seen.address;
        }
        if (g_target)
        {
            munmap(g_target, 4096);
        }
    }
}

TEST(Crash, TheContextHoldsTheLowHalvesOfTheRegisters)
{
    const Outcome outcome = RunFault(IllegalInstruction);
    ASSERT_EQ(outcome.seen.size(), 1u);
    const CONTEXT& registers = outcome.seen[0].registers;
    EXPECT_EQ(registers.Edi, 0x22222222u);
    EXPECT_EQ(registers.Esi, 0x44444444u);
    EXPECT_EQ(registers.Eax, 0x66666666u);
    EXPECT_EQ(registers.Ebx, 0x88888888u);
    EXPECT_EQ(registers.Ecx, 0xAAAAAAAAu);
    EXPECT_EQ(registers.Edx, 0xCCCCCCCCu);
    EXPECT_NE(registers.SegCs, 0u);
    EXPECT_NE(registers.Esp, 0u);
    EXPECT_NE(registers.EFlags & 0x2, 0u); // bit 1 of EFLAGS is always set
}

TEST(Crash, SetUnhandledExceptionFilterGivesThePreviousOne)
{
    const ChildResult result = RunInChild(
        []
        {
            EXPECT_EQ(SetUnhandledExceptionFilter(WriteToPipe), nullptr);
            EXPECT_EQ(SetUnhandledExceptionFilter(SlowFilter), WriteToPipe);
            EXPECT_EQ(SetUnhandledExceptionFilter(nullptr), SlowFilter);
            return 0;
        });
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0);
}

TEST(Crash, WithoutAFilterAFaultKeepsItsFormerHandling)
{
    const Outcome outcome = RunFault(WriteToNull, nullptr);
    EXPECT_TRUE(outcome.seen.empty());
    // Killed by the signal, or ended by a sanitizer's own handler: not the way the filter ends.
    if (outcome.result.exited)
    {
        EXPECT_NE(outcome.result.status, 0);
        // 5 is the low byte of EXCEPTION_ACCESS_VIOLATION, the status a reported null write ends
        // with.
        EXPECT_NE(outcome.result.status, 5);
    }
    else
    {
        EXPECT_EQ(outcome.result.status, SIGSEGV);
    }
}

TEST(Crash, OnlyOneThreadReportsAndAFaultInTheFilterEndsWithTheFirstCode)
{
    g_faulting = 0;
    Outcome outcome = RunFault(FaultOnTwoThreads, SlowFilter);
    EXPECT_TRUE(outcome.result.exited);
    EXPECT_EQ(outcome.result.status, 5);
    EXPECT_EQ(outcome.seen.size(), 1u);

    // The two faults have different codes: the illegal instruction ends with 0x1D, or 29, while
    // the null write inside the filter would give 5.
    outcome = RunFault(IllegalInstruction, FaultingFilter);
    EXPECT_TRUE(outcome.result.exited);
    EXPECT_EQ(outcome.result.status, static_cast<int>(EXCEPTION_ILLEGAL_INSTRUCTION & 0xFF));
    EXPECT_EQ(outcome.seen.size(), 1u);
}

} // namespace crash_test
