// An alternate signal stack for the calling thread while the object lives, so that a thread whose stack
// overflowed can still run the crash handler (platform/crash.h). A stack already in place that is big
// enough (the sanitizers give threads one) is kept; otherwise the one it replaced comes back at the end.
#pragma once

#include <csignal>
#include <cstddef>

class PLAT_AlternateSignalStack
{
public:
    static constexpr std::size_t kSize =
#if defined(TVM_SANITIZE)
        256 * 1024;
#else
        64 * 1024;
#endif

    PLAT_AlternateSignalStack();
    ~PLAT_AlternateSignalStack();
    PLAT_AlternateSignalStack(const PLAT_AlternateSignalStack&) = delete;
    PLAT_AlternateSignalStack& operator=(const PLAT_AlternateSignalStack&) = delete;

private:
    void* m_memory = nullptr;
    stack_t m_previous{};
};
