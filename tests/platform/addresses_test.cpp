#include "platform/addr32.h"
#include "platform/vmem.h"

#include <gtest/gtest.h>

#include <elf.h>
#include <fstream>

namespace addresses_test
{
int g_staticObject = 7;

void StaticFunction() {}

constexpr std::uintptr_t kFourGB = std::uintptr_t{1} << 32;

TEST(Addresses, ExecutableIsNotPositionIndependent)
{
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
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(info.lpMaximumApplicationAddress), PLAT_ArenaEnd() - 1);
    EXPECT_EQ(info.dwPageSize, 4096u);
    EXPECT_EQ(info.dwAllocationGranularity, 65536u);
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
    EXPECT_EXIT(ADDR32_FromPtr(reinterpret_cast<void*>(std::uintptr_t{0xFFFFFFFF})), testing::ExitedWithCode(255),
                "does not fit in a 32-bit field");
}

} // namespace addresses_test
