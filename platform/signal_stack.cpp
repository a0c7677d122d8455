/*
 * Installs an mmap'ed alternate signal stack and undoes it on destruction, which must happen on
 * the constructing thread because sigaltstack acts per thread.
 */
#include "platform/signal_stack.h"

#include <sys/mman.h>

PLAT_AlternateSignalStack::PLAT_AlternateSignalStack()
{
    stack_t current{};
    if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE) && current.ss_size >= kSize)
    {
        return;
    }
    void* memory = mmap(nullptr, kSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
    {
        return;
    }
    stack_t ours{};
    ours.ss_sp = memory;
    ours.ss_size = kSize;
    if (sigaltstack(&ours, &m_previous) != 0)
    {
        munmap(memory, kSize);
        return;
    }
    // Set only after success, so the destructor leaves a kept stack alone.
    m_memory = memory;
}

PLAT_AlternateSignalStack::~PLAT_AlternateSignalStack()
{
    if (m_memory)
    {
        sigaltstack(&m_previous, nullptr);
        munmap(m_memory, kSize);
    }
}
