// Marks engine memory that no caller may touch (free ranges, block headers) for AddressSanitizer in the
// sanitizer build, so that an overrun inside an allocator's pages is caught as on the C heap.
#pragma once

#include <cstddef>

// GCC says AddressSanitizer is on by a macro, clang (the fuzzers' compiler) only through its feature test.
#if defined(__SANITIZE_ADDRESS__)
#define MEM_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MEM_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(TVM_SANITIZE) && defined(MEM_ADDRESS_SANITIZER)
#include <sanitizer/asan_interface.h>

inline void MEM_Poison(const void* address, std::size_t size)
{
    ASAN_POISON_MEMORY_REGION(address, size);
}

inline void MEM_Unpoison(const void* address, std::size_t size)
{
    ASAN_UNPOISON_MEMORY_REGION(address, size);
}

inline bool MEM_IsPoisoned(const void* address)
{
    return __asan_address_is_poisoned(address) != 0;
}

// Marks a function that reads poisoned bookkeeping as it is: outside a lock, unpoisoning it for the read
// would race with other threads that expose and hide the same bytes.
#define MEM_READS_POISONED __attribute__((no_sanitize_address))
#else
#define MEM_READS_POISONED
inline void MEM_Poison(const void*, std::size_t) {}

inline void MEM_Unpoison(const void*, std::size_t) {}

inline bool MEM_IsPoisoned(const void*)
{
    return false;
}
#endif
