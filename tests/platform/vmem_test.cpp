/*
 * Checks reserving, committing, decommitting and releasing memory through VirtualAlloc and
 * VirtualFree, in granules of 65536 bytes and pages of 4096. Whether a page is accessible is found
 * by reading it under a temporary SIGSEGV handler that jumps back to the probe. The arena limit is
 * shared by later allocations, so the test that sets it also resets it.
 */
#include "platform/vmem.h"

#include <gtest/gtest.h>

#include <csetjmp>
#include <csignal>

namespace vmem_test
{
// Filled by sigsetjmp just before the read. It is global because the handler receives nothing but
// the signal number.
sigjmp_buf g_faultJump;

void OnFault(int)
{
    // Returning from the handler would run the faulting read again, without end. The jump makes
    // sigsetjmp return 1, which skips the read and leaves faulted true.
    siglongjmp(g_faultJump, 1);
}

// True when a read of the byte faults.
bool ReadFaults(volatile char* p)
{
    struct sigaction action
    {
    }, previous{};
    action.sa_handler = OnFault;
    sigaction(SIGSEGV, &action, &previous);
    volatile bool faulted = true; // volatile: it must survive the jump back
    // The second argument saves the signal mask. SIGSEGV is blocked while its handler runs, and
    // the jump restores the mask so that a later probe can catch its own fault.
    if (sigsetjmp(g_faultJump, 1) == 0)
    {
        (void)*p;
        faulted = false;
    }
    sigaction(SIGSEGV, &previous, nullptr);
    return faulted;
}

TEST(VirtualMemory, RegionsAreWholeGranulesAndDoNotOverlap)
{
    char* a = static_cast<char*>(VirtualAlloc(nullptr, 1, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    char* b = static_cast<char*>(VirtualAlloc(nullptr, 65537, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    char* c = static_cast<char*>(VirtualAlloc(nullptr, 65536, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    ASSERT_TRUE(a && b && c);
    for (char* p : {a, b, c})
    {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 65536, 0u);
    }
    EXPECT_GE(b - a, 65536);
    // 65537 bytes is one more than a granule, so b is rounded up to 131072 and c can start no
    // earlier than that.
    EXPECT_GE(c - b, 2 * 65536); // b took two granules
    a[65535] = 1;
    b[2 * 65536 - 1] = 2;
    EXPECT_EQ(b[2 * 65536 - 1], 2);
    for (char* p : {a, b, c})
    {
        EXPECT_TRUE(VirtualFree(p, 0, MEM_RELEASE));
    }
}

TEST(VirtualMemory, ReleasedGranulesAreReusedAndZeroed)
{
    char* a = static_cast<char*>(VirtualAlloc(nullptr, 65536, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    ASSERT_NE(a, nullptr);
    a[100] = 42;
    ASSERT_TRUE(VirtualFree(a, 0, MEM_RELEASE));
    char* again = static_cast<char*>(VirtualAlloc(nullptr, 65536, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    EXPECT_EQ(again, a);
    EXPECT_EQ(again[100], 0);
    VirtualFree(again, 0, MEM_RELEASE);
}

TEST(VirtualMemory, CommitAndDecommitPageRuns)
{
    char* r = static_cast<char*>(VirtualAlloc(nullptr, 4 * 65536, MEM_RESERVE, PAGE_READWRITE));
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(ReadFaults(r + 8192));
    ASSERT_EQ(VirtualAlloc(r + 8192, 4096, MEM_COMMIT, PAGE_READWRITE), r + 8192);
    r[8192] = 5;
    EXPECT_FALSE(ReadFaults(r + 8192));
    // Only the page at 8192 to 12287 was committed; its neighbour in the same region must still
    // fault.
    EXPECT_TRUE(ReadFaults(r + 4096));
    ASSERT_TRUE(VirtualFree(r + 8192, 4096, MEM_DECOMMIT));
    EXPECT_TRUE(ReadFaults(r + 8192));
    EXPECT_TRUE(VirtualFree(r, 0, MEM_RELEASE));
}

TEST(VirtualMemory, BadRequestsAreRefused)
{
    char* r = static_cast<char*>(VirtualAlloc(nullptr, 65536, MEM_RESERVE, PAGE_READWRITE));
    ASSERT_NE(r, nullptr);
    int onTheStack = 0;
    // The calls run in order while the array is filled, before the loop looks at a result. The
    // commit past the region asks for 61440 + 8192 = 69632 bytes from its start, 4096 too many.
    struct Case
    {
        const char* what;
        bool ok;
    } cases[] = {
        {"size 0", VirtualAlloc(nullptr, 0, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE) != nullptr},
        {"size past the arena", VirtualAlloc(nullptr, ~SIZE_T{0} - 100, MEM_RESERVE, PAGE_READWRITE) != nullptr},
        {"commit outside a region", VirtualAlloc(&onTheStack, 4096, MEM_COMMIT, PAGE_READWRITE) != nullptr},
        {"commit past the region", VirtualAlloc(r + 61440, 8192, MEM_COMMIT, PAGE_READWRITE) != nullptr},
        {"release inside a region", VirtualFree(r + 4096, 0, MEM_RELEASE) != FALSE},
        {"release with a size", VirtualFree(r, 65536, MEM_RELEASE) != FALSE},
        {"decommit outside", VirtualFree(&onTheStack, 4096, MEM_DECOMMIT) != FALSE},
    };
    for (const Case& c : cases)
    {
        EXPECT_FALSE(c.ok) << c.what;
    }
    EXPECT_TRUE(VirtualFree(r, 0, MEM_RELEASE));
    EXPECT_FALSE(VirtualFree(r, 0, MEM_RELEASE)) << "double release";
}

TEST(VirtualMemory, ArenaLimitRefusesWithNotEnoughMemory)
{
    PLAT_SetArenaLimit(3 * 65536);
    void* a = VirtualAlloc(nullptr, 2 * 65536, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    // Two granules are in use and two more would make four, over the limit of three. Once a is
    // released the same request fits.
    void* b = VirtualAlloc(nullptr, 2 * 65536, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    EXPECT_NE(a, nullptr);
    EXPECT_EQ(b, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
    VirtualFree(a, 0, MEM_RELEASE);
    EXPECT_NE(VirtualAlloc(nullptr, 2 * 65536, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE), nullptr);
    PLAT_SetArenaLimit(0);
}

} // namespace vmem_test
