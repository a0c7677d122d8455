#include "engine/loading/loadermaps.h"
#include "engine/loading/loadrequest.h"
#include "engine/loading/sortedpairs.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "platform/addr32.h"

#include <gtest/gtest.h>

#include <memory>

TEST(LoaderMaps, PositionsFallInTheBucketOfTheirTwoLowBytes)
{
    EXPECT_EQ(LOA_PositionBucket(0x1234), 0x46u);
    EXPECT_EQ(LOA_PositionBucket(0x3412), 0x46u);
    EXPECT_EQ(LOA_PositionBucket(0x00FF), 0xFFu);
    EXPECT_EQ(LOA_PositionBucket(0xFF00), 0xFFu);
    EXPECT_EQ(LOA_PositionBucket(0xABCD0000), 0x00u);
}

TEST(LoaderMaps, AddressesRoundTripAndForgettingLoadsAgain)
{
    LOA_ResetMaps();
    Allocator* allocator = MEM_GetDefaultAllocator();
    void* a = allocator->MallocOrThrow(16);
    void* b = allocator->MallocOrThrow(16);

    LOA_AddLoadedAddress(0x1234, a, nullptr);
    LOA_AddLoadedAddress(0x3412, b, nullptr); // same bucket
    EXPECT_EQ(LOA_GetLoadedAddress(0x1234), ADDR32_FromPtr(a));
    EXPECT_EQ(LOA_GetLoadedAddress(0x3412), ADDR32_FromPtr(b));
    EXPECT_EQ(LOA_GetPositionOfAddress(a), 0x1234u);
    EXPECT_EQ(LOA_GetLoadedAddress(0x1235), LOA_kNone);

    LOA_ForgetAddress(a);
    EXPECT_EQ(LOA_GetLoadedAddress(0x1234), LOA_kNone);
    EXPECT_EQ(LOA_GetPositionOfAddress(a), LOA_kNone);
    EXPECT_EQ(LOA_GetLoadedAddress(0x3412), ADDR32_FromPtr(b));

    // An address that no allocator of the engine gave cannot be in the maps.
    // A block this large is mapped on its own, above 4 GB, by the C heap of every build (the sanitizers' too);
    // a small one may lie low beside the program.
    auto outside = std::make_unique<char[]>(std::size_t{1} << 20);
    EXPECT_EQ(LOA_GetPositionOfAddress(outside.get()), LOA_kNone);
    LOA_ForgetAddress(outside.get());

    MEM_Free(a);
    MEM_Free(b);
    LOA_FreeMaps();
    EXPECT_EQ(LOA_GetLoadedAddress(0x3412), LOA_kNone);
}

namespace loadermaps_test
{
void* KindA(std::uint32_t)
{
    return nullptr;
}

void* KindB(std::uint32_t)
{
    return nullptr;
}

TEST(LoaderMaps, ALookupOfAKindAnswersOnlyItemsOfThatKind)
{
    LOA_ResetMaps();
    Allocator* allocator = MEM_GetDefaultAllocator();
    void* a = allocator->MallocOrThrow(16);
    void* untyped = allocator->MallocOrThrow(16);
    LOA_AddLoadedAddress(0x40, a, KindA);
    LOA_AddLoadedAddress(0x80, untyped, nullptr);
    EXPECT_EQ(LOA_GetLoadedAddressOfKind(0x40, KindA), ADDR32_FromPtr(a));
    EXPECT_EQ(LOA_GetLoadedAddressOfKind(0x40, KindB), LOA_kNone);
    EXPECT_EQ(LOA_GetLoadedAddress(0x40), ADDR32_FromPtr(a));
    EXPECT_EQ(LOA_GetLoadedAddressOfKind(0x80, KindA), LOA_kNone);
    EXPECT_EQ(LOA_GetLoadedAddressOfKind(0x80, nullptr), LOA_kNone);
    // The position takes the kind of what was loaded there last, and forgets it with the address.
    LOA_AddLoadedAddress(0x40, a, KindB);
    EXPECT_EQ(LOA_GetLoadedAddressOfKind(0x40, KindA), LOA_kNone);
    EXPECT_EQ(LOA_GetLoadedAddressOfKind(0x40, KindB), ADDR32_FromPtr(a));
    LOA_ForgetAddress(a);
    EXPECT_EQ(LOA_GetLoadedAddressOfKind(0x40, KindB), LOA_kNone);
    MEM_Free(a);
    MEM_Free(untyped);
    LOA_FreeMaps();
}

TEST(LoaderMapsDeathTest, RecordingAnAddressAbove4GbEndsTheProcess)
{
    LOA_ResetMaps();
    // A block this large is mapped on its own, above 4 GB, by the C heap of every build (the sanitizers' too);
    // a small one may lie low beside the program.
    auto outside = std::make_unique<char[]>(std::size_t{1} << 20);
    ASSERT_GE(reinterpret_cast<std::uintptr_t>(outside.get()), std::uintptr_t{0xFFFFFFFF});
    EXPECT_DEATH(LOA_AddLoadedAddress(0x40, outside.get(), nullptr), "does not fit in a 32-bit field");
}

} // namespace loadermaps_test
