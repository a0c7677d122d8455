// Counts the calls that reach the C and C++ heap (malloc, calloc, realloc, operator new and the rest)
// while an instance lives, through the address sanitizer's allocation hook. Builds without the sanitizer
// have no hook: Counts() is then false and Calls() stays 0. Header-only, like the allocator counter.
#pragma once

#include <atomic>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime calls these on every allocation and free of the C and C++ heap.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, std::size_t),
                                                         void (*onFree)(const volatile void*));
#endif

class HeapCalls
{
public:
    HeapCalls() : m_start(Total().load()) { Install(); }
    HeapCalls(const HeapCalls&) = delete;
    HeapCalls& operator=(const HeapCalls&) = delete;

    // Heap allocations since construction, on every thread.
    long Calls() const { return Total().load() - m_start; }
    // Whether the build can count at all.
    static bool Counts() { return Install(); }

private:
    static std::atomic<long>& Total()
    {
        static std::atomic<long> total{0};
        return total;
    }

    // The runtime keeps a few hooks only: one is installed, once.
    static bool Install()
    {
#if defined(__SANITIZE_ADDRESS__)
        static const bool installed =
            __sanitizer_install_malloc_and_free_hooks([](const volatile void*, std::size_t)
                                                      { Total().fetch_add(1, std::memory_order_relaxed); },
                                                      [](const volatile void*) {}) != 0;
        return installed;
#else
        return false;
#endif
    }

    long m_start;
};
