/*
 * Checks the property that lets engine structures keep pointers in 32-bit fields: the program, its
 * static data and the memory it reserves lie below 4 GB. The first tests look at the executable's
 * own header, sample addresses and the arena's limits. A death test then moves the C heap in child
 * processes and looks at the arena's base again, and the last ones take pointers through the
 * conversion pair in both directions and past its limit.
 */
#include "platform/addr32.h"
#include "platform/vmem.h"

#include <gtest/gtest.h>

#include <elf.h>
#include <fstream>
#include <unistd.h>

namespace addresses_test
{
int g_staticObject = 7;

void StaticFunction() {}

constexpr std::uintptr_t kFourGB = std::uintptr_t{1} << 32;

TEST(Addresses, ExecutableIsNotPositionIndependent)
{
    // /proc/self/exe names the running program's own file. A position-independent executable
    // carries ET_DYN instead of ET_EXEC and may be loaded above 4 GB, statics and code included.
    std::ifstream self("/proc/self/exe", std::ios::binary);
    Elf64_Ehdr header{};
    self.read(reinterpret_cast<char*>(&header), sizeof header);
    ASSERT_TRUE(self);
    EXPECT_EQ(header.e_type, ET_EXEC);
}

TEST(Addresses, StaticsCodeAndEngineMemoryLieBelow4GB)
{
    void* block = VirtualAlloc(nullptr, 1, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    ASSERT_NE(block, nullptr);
    const std::uintptr_t addresses[] = {
        reinterpret_cast<std::uintptr_t>(&g_staticObject),
        reinterpret_cast<std::uintptr_t>(&StaticFunction),
        reinterpret_cast<std::uintptr_t>(block),
    };
    for (std::uintptr_t a : addresses)
    {
        EXPECT_LT(a, kFourGB) << std::hex << a;
    }
    EXPECT_TRUE(VirtualFree(block, 0, MEM_RELEASE));
}

TEST(Addresses, ArenaStaysInsideTheLowWindow)
{
    EXPECT_GE(PLAT_ArenaBase(), 0x10000000u);
    EXPECT_LE(PLAT_ArenaEnd(), 0x7FFF0000u);
    EXPECT_GE(PLAT_ArenaEnd() - PLAT_ArenaBase(), std::uintptr_t{256} << 20);
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(info.lpMinimumApplicationAddress), PLAT_ArenaBase());
    // The maximum application address is inclusive, so it is one below the arena's end.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(info.lpMaximumApplicationAddress), PLAT_ArenaEnd() - 1);
    EXPECT_EQ(info.dwPageSize, 4096u);
    EXPECT_EQ(info.dwAllocationGranularity, 65536u);
}

// The C library's heap starts at a random place past the program, different in each run; wherever it lies
// below the arena's fixed base, the arena (reserved after it, in a fresh process) is there, so engine
// addresses and the scripts' frame phases made from them are the same in every run.
TEST(AddressesDeathTest, TheArenaLiesAtItsFixedBaseWhereverTheCHeapEnds)
{
    // The threadsafe style starts the program afresh for the child; a plain fork would copy an
    // arena already reserved.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const std::uintptr_t heapEnd : {0x18000000u, 0x2B5F7000u, 0x3A283000u, 0x48000000u})
    {
        EXPECT_EXIT(
            {
                const auto now = reinterpret_cast<std::uintptr_t>(sbrk(0));
                if (now < heapEnd && sbrk(static_cast<intptr_t>(heapEnd - now)) == reinterpret_cast<void*>(-1))
                {
                    // Status 2 tells a heap that could not be grown from an arena at another base,
                    // which gives 1.
                    _exit(2);
                }
                _exit(PLAT_ArenaBase() == PLAT_kArenaBase ? 0 : 1);
            },
            testing::ExitedWithCode(0), "")
            << std::hex << heapEnd;
    }
}

TEST(Addresses, HelperPairRoundTripsLowAddresses)
{
    void* block = VirtualAlloc(nullptr, 4096, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    ASSERT_NE(block, nullptr);
    const void* pointers[] = {nullptr, &g_staticObject, block, static_cast<char*>(block) + 4095};
    for (const void* p : pointers)
    {
        EXPECT_EQ(ADDR32_ToPtr(ADDR32_FromPtr(p)), p);
    }
    VirtualFree(block, 0, MEM_RELEASE);
}

TEST(AddressesDeathTest, HelperPairRefusesWhatDoesNotFit)
{
    int onTheStack = 0;
    EXPECT_EXIT(ADDR32_FromPtr(&onTheStack), testing::ExitedWithCode(255),
                "fatal: address 0x[0-9a-f]+ does not fit in a 32-bit field");
    // The largest 32-bit value is refused too, although it has only 32 bits.
    EXPECT_EXIT(ADDR32_FromPtr(reinterpret_cast<void*>(std::uintptr_t{0xFFFFFFFF})), testing::ExitedWithCode(255),
                "does not fit in a 32-bit field");
}

} // namespace addresses_test
