#include "platform/crash.h"

#include "platform/signal_stack.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

namespace
{
constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};
constexpr int kFaultSignalCount = sizeof kFaultSignals / sizeof kFaultSignals[0];
constexpr std::uintptr_t kStackReachBelow = 64 * 1024;
constexpr std::uintptr_t kStackReachAbove = 256 * 1024;
// The page fault's error code: bit 1 is set for a write.
constexpr greg_t kPageFaultWrite = 2;
// The kernel saved the stack selector in the context (its uc_flags bit UC_SIGCONTEXT_SS).
constexpr unsigned long kContextHasSs = 0x2;

std::atomic<LPTOP_LEVEL_EXCEPTION_FILTER> g_filter{nullptr};
// The thread reporting the first exception, and that exception's code.
std::atomic<pid_t> g_reporter{0};
std::atomic<DWORD> g_firstCode{0};
struct sigaction g_previousActions[kFaultSignalCount];
std::terminate_handler g_previousTerminate = nullptr;
// Never taken down: a fault may come while the process exits. Nothing reads the pointer; volatile keeps an
// optimising build from dropping the store, which would leave the stack unreachable to the leak check.
PLAT_AlternateSignalStack* volatile g_firstThreadStack = nullptr;

[[noreturn]] void EndWith(DWORD code)
{
    _exit(static_cast<int>(code & 0xFF));
}

DWORD Low32(greg_t value)
{
    return static_cast<DWORD>(static_cast<std::uint64_t>(value));
}

void FillContext(const ucontext_t& context, CONTEXT* registers)
{
    const greg_t* r = context.uc_mcontext.gregs;
    registers->Edi = Low32(r[REG_RDI]);
    registers->Esi = Low32(r[REG_RSI]);
    registers->Ebx = Low32(r[REG_RBX]);
    registers->Edx = Low32(r[REG_RDX]);
    registers->Ecx = Low32(r[REG_RCX]);
    registers->Eax = Low32(r[REG_RAX]);
    registers->Ebp = Low32(r[REG_RBP]);
    registers->Eip = Low32(r[REG_RIP]);
    registers->EFlags = Low32(r[REG_EFL]);
    registers->Esp = Low32(r[REG_RSP]);
    // cs, gs, fs and ss, 16 bits each from the lowest.
    const auto selectors = static_cast<std::uint64_t>(r[REG_CSGSFS]);
    registers->SegCs = static_cast<DWORD>(selectors & 0xFFFF);
    registers->SegSs = (context.uc_flags & kContextHasSs) ? static_cast<DWORD>(selectors >> 48) : 0;
}

DWORD FloatCode(int code)
{
    switch (code)
    {
    case FPE_INTDIV:
        return EXCEPTION_INT_DIVIDE_BY_ZERO;
    case FPE_INTOVF:
        return EXCEPTION_INT_OVERFLOW;
    case FPE_FLTDIV:
        return EXCEPTION_FLT_DIVIDE_BY_ZERO;
    case FPE_FLTOVF:
        return EXCEPTION_FLT_OVERFLOW;
    case FPE_FLTUND:
        return EXCEPTION_FLT_UNDERFLOW;
    case FPE_FLTRES:
        return EXCEPTION_FLT_INEXACT_RESULT;
    default:
        return EXCEPTION_FLT_INVALID_OPERATION;
    }
}

void Describe(int signal, const siginfo_t& info, const ucontext_t& context, EXCEPTION_RECORD* record)
{
    // Only the kernel's own signals (positive codes) come with a faulting address.
    const bool fault = info.si_code > 0;
    const ULONG_PTR address = fault ? reinterpret_cast<ULONG_PTR>(info.si_addr) : 0;
    const ULONG_PTR write = fault && (context.uc_mcontext.gregs[REG_ERR] & kPageFaultWrite) ? 1 : 0;
    const auto stackPointer = static_cast<std::uintptr_t>(context.uc_mcontext.gregs[REG_RSP]);
    record->ExceptionAddress = reinterpret_cast<PVOID>(context.uc_mcontext.gregs[REG_RIP]);
    switch (signal)
    {
    case SIGSEGV:
        if (fault && address + kStackReachBelow >= stackPointer && address < stackPointer + kStackReachAbove)
        {
            record->ExceptionCode = EXCEPTION_STACK_OVERFLOW;
            return;
        }
        record->ExceptionCode = EXCEPTION_ACCESS_VIOLATION;
        break;
    case SIGBUS:
        if (info.si_code == BUS_ADRALN)
        {
            record->ExceptionCode = EXCEPTION_DATATYPE_MISALIGNMENT;
            return;
        }
        record->ExceptionCode = EXCEPTION_IN_PAGE_ERROR;
        break;
    case SIGILL:
        record->ExceptionCode = EXCEPTION_ILLEGAL_INSTRUCTION;
        return;
    default:
        record->ExceptionCode = FloatCode(fault ? info.si_code : 0);
        return;
    }
    record->NumberParameters = 2;
    record->ExceptionInformation[0] = write;
    record->ExceptionInformation[1] = address;
}

// Calls the filter and ends the process; returns only when there is no filter.
void Report(EXCEPTION_RECORD& record, CONTEXT& registers)
{
    const auto self = static_cast<pid_t>(syscall(SYS_gettid));
    pid_t reporter = 0;
    if (!g_reporter.compare_exchange_strong(reporter, self))
    {
        if (reporter == self)
        {
            EndWith(g_firstCode.load());
        }
        for (;;)
        {
            pause();
        }
    }
    g_firstCode.store(record.ExceptionCode);
    const LPTOP_LEVEL_EXCEPTION_FILTER filter = g_filter.load();
    if (!filter)
    {
        g_reporter.store(0);
        return;
    }
    EXCEPTION_POINTERS pointers{&record, &registers};
    filter(&pointers);
    EndWith(record.ExceptionCode);
}

void OnFault(int signal, siginfo_t* info, void* raw)
{
    const ucontext_t& context = *static_cast<const ucontext_t*>(raw);
    EXCEPTION_RECORD record{};
    CONTEXT registers{};
    Describe(signal, *info, context, &record);
    FillContext(context, &registers);
    Report(record, registers);

    // No filter: the handler the process had before takes over. A fault happens again when this handler
    // returns; a sent signal must be sent again.
    for (int i = 0; i < kFaultSignalCount; ++i)
    {
        if (kFaultSignals[i] == signal)
        {
            sigaction(signal, &g_previousActions[i], nullptr);
        }
    }
    if (info->si_code <= 0)
    {
        raise(signal);
    }
}

[[noreturn]] void OnTerminate()
{
    ucontext_t context{};
    getcontext(&context);
    EXCEPTION_RECORD record{};
    record.ExceptionCode = PLAT_EXCEPTION_CPP;
    record.ExceptionAddress = reinterpret_cast<PVOID>(context.uc_mcontext.gregs[REG_RIP]);
    CONTEXT registers{};
    FillContext(context, &registers);
    Report(record, registers);
    if (g_previousTerminate)
    {
        g_previousTerminate();
    }
    std::abort();
}

// The handler inherits the flags of the faulting code. With the alignment-check flag still set (what makes
// misaligned accesses fault), the handler's first misaligned access would fault again and again; the
// sanitizers' frame set-up makes such accesses, so this entry has none of it.
__attribute__((no_sanitize("address", "undefined"))) void OnFaultEntry(int signal, siginfo_t* info, void* raw)
{
    asm volatile("pushfq\n\t"
                 "andl $~0x40000, (%%rsp)\n\t"
                 "popfq"
                 :
                 :
                 : "memory", "cc");
    OnFault(signal, info, raw);
}

void Install()
{
    struct sigaction action = {};
    action.sa_sigaction = OnFaultEntry;
    // SA_NODEFER lets a fault inside the filter reach the handler again, which then ends the process.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < kFaultSignalCount; ++i)
    {
        sigaction(kFaultSignals[i], &action, &g_previousActions[i]);
    }
    g_previousTerminate = std::set_terminate(OnTerminate);
    g_firstThreadStack = new PLAT_AlternateSignalStack;
}
} // namespace

LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter)
{
    static std::once_flag installed;
    std::call_once(installed, Install);
    return g_filter.exchange(filter);
}
