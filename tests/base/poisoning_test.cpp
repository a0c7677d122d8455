// In the sanitizer build, free engine memory and block headers are poisoned: touching them is caught as
// on the C heap.
#include "Extern/Base/common/src/base/memory/packedallocator.h"
#include "Extern/Base/common/src/base/memory/poolallocator.h"

#include "tests/base/allocator_fixture.h"

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)

namespace poisoning_test
{
// The write goes through a volatile pointer so the compiler cannot drop it; the sanitizer sees a
// real one-byte store.
void Touch(void* address)
{
    *static_cast<volatile char*>(address) = 1;
}

// A byte inside a partly addressable 8-byte granule is reported as an unknown crash.
constexpr const char* kCaught = "AddressSanitizer: (use-after-poison|unknown-crash)";

char* At(void* block, std::ptrdiff_t offset)
{
    return static_cast<char*>(block) + offset;
}

// Both requests share a 16-byte class, yet the guard starts at the requested size: byte 9 is
// writable and byte 10 is not. Each death statement runs in a child process, so the parent's
// blocks stay intact for the next step.
TEST(PoisoningDeathTest, PoolBlocksAreGuardedPastTheirSizeAndAfterFree)
{
    OwnPages own;
    PoolAllocator pool(own.pages);
    void* first = pool.Malloc(10);
    void* second = pool.Malloc(10);
    Touch(At(first, 9));
    EXPECT_DEATH(Touch(At(first, 10)), kCaught);
    EXPECT_DEATH(Touch(At(first, -1)), kCaught); // the page header
    pool.Free(second);
    EXPECT_DEATH(Touch(second), kCaught);
    // 14 still fits the 16-byte block, so the address stays and only the addressable length grows,
    // from 10 to 14.
    void* grown = pool.Realloc(first, 14); // kept in place, now 14 bytes
    ASSERT_EQ(grown, first);
    Touch(At(first, 13));
    EXPECT_DEATH(Touch(At(first, 14)), kCaught);
    pool.Free(first);
}

TEST(PoisoningDeathTest, PackedBlocksAreGuardedPastTheirSizeInTheirHeaderAndAfterFree)
{
    OwnPages own;
    PackedAllocator packed("Guarded", 256, own.pages);
    void* block = packed.Malloc(100);
    // Still live when the freed block is probed below, so the allocator is not empty at that
    // point.
    void* other = packed.Malloc(100);
    Touch(At(block, 99));
    EXPECT_DEATH(Touch(At(block, 100)), kCaught);
    EXPECT_DEATH(Touch(At(block, -8)), kCaught);
    packed.Free(block);
    EXPECT_DEATH(Touch(At(block, 50)), kCaught);
    packed.Free(other);
}

using PoisoningCachedDeathTest = CachedAllocatorsTest;

TEST_F(PoisoningCachedDeathTest, BlocksKeptInAThreadCacheStayGuarded)
{
    const struct
    {
        Allocator* allocator;
        std::size_t size;
        const char* invalid;
    } cases[] = {{&pool, 40, "PoolAllocator::Free\\(\\): Invalid or already freed block"},
                 {&packed, 1000, "PackedAllocator::Free\\(\\): Invalid or already freed block"}};
    for (const auto& c : cases)
    {
        void* block = c.allocator->Malloc(c.size);
        void* keep = c.allocator->Malloc(c.size);
        c.allocator->Free(block);
        EXPECT_DEATH(Touch(block), kCaught);
        // Offset 20 lies inside both sizes, 40 and 1000, so the guard has to cover the body of the
        // block and not just its start.
        EXPECT_DEATH(Touch(At(block, 20)), kCaught);
        // The second free must end in the allocator's own message and exit code 255, not in a
        // sanitizer report.
        EXPECT_EXIT(c.allocator->Free(block), testing::ExitedWithCode(255), c.invalid);
        c.allocator->Free(keep);
    }
}

} // namespace poisoning_test

#endif
