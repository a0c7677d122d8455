/*
 * Checks the engine's allocators through the default one, which sends small requests to a pool and
 * larger ones to a packed allocator. The tests follow a block from allocation through resizing to
 * its release, and look at its owner, its content and the live count on the way. Most use the
 * allocators shared by the whole process, so counts are compared with a start value and blocks are
 * freed before a test ends. Fatal errors are tried in child processes, and a last test lets
 * several threads trade blocks.
 */
#include "Extern/Base/common/src/base/memory/allocator.h"

#include "Extern/Base/common/src/base/exception.h"
#include "Extern/Base/common/src/base/memory/crtallocator.h"
#include "Extern/Base/common/src/base/memory/hybridallocator.h"
#include "Extern/Base/common/src/base/memory/packedallocator.h"
#include "Extern/Base/common/src/base/memory/poolallocator.h"

#include "tests/base/allocator_fixture.h"
#include "tests/support/dialog_script.h"

#include "platform/vmem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

namespace allocator_test
{
// An allocator that never has memory.
class EmptyAllocator : public Allocator
{
public:
    // Malloc and Realloc both give null, which forces the throwing wrappers onto their failure
    // path.
    void* Malloc(std::size_t) override { return nullptr; }
    void Free(void*) override {}
    void FreeAll() override {}
    void* Realloc(void*, std::size_t) override { return nullptr; }
    std::uint32_t GetMaxBlockSize() override { return 0xFFFFFFFFu; }
    int GetErrorCategory() override { return MEM_GetMemoryCategory(); }
    void* MoveTo(Allocator*, void*, std::size_t) override { return nullptr; }
};

// Serves both as the start of a regular expression and as plain text, so it must stay free of
// characters that are special in a pattern.
constexpr const char* kNoOwner = "Unable to find an allocator owner for allocation at address: 0x";

TEST(Allocator, RegistryHandsOutTheFourInstances)
{
    Allocator* pool = MEM_GetAllocator(MEM_kPoolAllocator);
    Allocator* big = MEM_GetAllocator(MEM_kBigAllocator);
    Allocator* hybrid = MEM_GetAllocator(MEM_kHybridAllocator);
    Allocator* crt = MEM_GetAllocator(MEM_kCrtAllocator);
    // Stops the test here on a null, since the checks below call methods on these pointers.
    ASSERT_TRUE(pool && big && hybrid && crt);
    EXPECT_NE(dynamic_cast<PoolAllocator*>(pool), nullptr);
    EXPECT_NE(dynamic_cast<PackedAllocator*>(big), nullptr);
    EXPECT_NE(dynamic_cast<HybridAllocator*>(hybrid), nullptr);
    EXPECT_NE(dynamic_cast<CrtAllocator*>(crt), nullptr);
    EXPECT_EQ(MEM_GetDefaultAllocator(), hybrid);
    EXPECT_EQ(MEM_GetPoolAllocator(), pool);
    EXPECT_EQ(MEM_GetBigAllocator(), big);
    EXPECT_EQ(MEM_GetHybridAllocator(), hybrid);
    EXPECT_EQ(MEM_GetCrtAllocatorCached(), crt);
    for (int id : {MEM_kPoolAllocator, MEM_kBigAllocator, MEM_kHybridAllocator, MEM_kCrtAllocator})
    {
        EXPECT_EQ(MEM_GetAllocatorCached(id), MEM_GetAllocator(id));
    }
    // Unknown ids, negative and large ones included, must give null from both look-ups.
    for (int id : {3, 5, -1, 100})
    {
        EXPECT_EQ(MEM_GetAllocator(id), nullptr) << id;
        EXPECT_EQ(MEM_GetAllocatorCached(id), nullptr) << id;
    }
    EXPECT_EQ(hybrid->GetMaxBlockSize(), 0xFFFFFFFFu);
    // This limit is the border between the two owners: the next test expects 256 bytes from the
    // pool and 257 from the packed allocator.
    EXPECT_EQ(pool->GetMaxBlockSize(), 256u);
}

TEST(Allocator, DefaultAllocatorRoutesBySize)
{
    Allocator* hybrid = MEM_GetDefaultAllocator();
    const struct
    {
        std::size_t size;
        Allocator* owner;
    } cases[] = {
        {0, MEM_GetPoolAllocator()},   {1, MEM_GetPoolAllocator()},     {16, MEM_GetPoolAllocator()},
        {241, MEM_GetPoolAllocator()}, {256, MEM_GetPoolAllocator()},   {257, MEM_GetBigAllocator()},
        {4000, MEM_GetBigAllocator()}, {100000, MEM_GetBigAllocator()},
    };
    for (const auto& c : cases)
    {
        // A request of 0 bytes must also give a real block from the pool, not null.
        void* block = hybrid->Malloc(c.size);
        ASSERT_NE(block, nullptr) << c.size;
        // Every block has to lie below 4 GiB, so that its address fits in 32 bits.
        EXPECT_LT(reinterpret_cast<std::uintptr_t>(block), std::uintptr_t{1} << 32);
        EXPECT_EQ(MEM_FindAllocatorOwner(block), c.owner) << c.size;
        std::memset(block, 1, c.size);
        EXPECT_EQ(MEM_Free(block), 0);
    }
    // Sizes that rounding would wrap into a small class are refused, and a block asked to grow to one stays
    // as it was.
    DialogScript script;
    void* pooled = hybrid->Malloc(40);
    void* packed = hybrid->Malloc(1000);
    Fill(pooled, 40, 3);
    Fill(packed, 1000, 4);
    // Each size is a different trap. 0xFFFFFFF1 + 15 is 0x100000000, which is 0 in 32 bits; 2^32 +
    // 16 cut to 32 bits is 16; SIZE_MAX - 14 + 15 wraps to 0 in 64 bits. A block served for one of
    // them would be far smaller than the request.
    for (std::size_t size :
         {std::size_t{0xFFFFFFF1}, std::size_t{0xFFFFFFFF}, (std::size_t{1} << 32) + 16, SIZE_MAX - 14, SIZE_MAX})
    {
        EXPECT_EQ(hybrid->Malloc(size), nullptr) << size;
        EXPECT_EQ(hybrid->Realloc(pooled, size), nullptr) << size;
        EXPECT_EQ(hybrid->Realloc(packed, size), nullptr) << size;
    }
    // Ten refused calls to Realloc must have neither freed nor changed the two blocks.
    EXPECT_TRUE(Holds(pooled, 40, 3));
    EXPECT_TRUE(Holds(packed, 1000, 4));
    EXPECT_EQ(MEM_Free(pooled), 0);
    EXPECT_EQ(MEM_Free(packed), 0);
}

// The hybrid allocator serves a plain pool's requests without the virtual call: a class derived from the
// pool still has its own Malloc called.
TEST(Allocator, HybridAllocatorCallsTheMallocOfAPoolItDoesNotKnow)
{
    struct CountingPool : PoolAllocator
    {
        using PoolAllocator::PoolAllocator;
        void* Malloc(std::size_t size) override
        {
            ++calls;
            return PoolAllocator::Malloc(size);
        }
        int calls = 0;
    };
    OwnPages own;
    PoolAllocator plain(own.pages);
    CountingPool counting(own.pages);
    PackedAllocator packed("Packed", 256, own.pages);
    // Each pool gets a hybrid allocator of its own, while the packed allocator is shared. The
    // plain pool shows that the direct route gives a block with the same owner as the virtual call
    // does.
    for (PoolAllocator* pool : {&plain, static_cast<PoolAllocator*>(&counting)})
    {
        HybridAllocator hybrid(pool, false, &packed, false);
        void* small = hybrid.Malloc(100);
        void* large = hybrid.Malloc(1000);
        EXPECT_EQ(own.pages.FindOwner(small), pool);
        EXPECT_EQ(own.pages.FindOwner(large), &packed);
        pool->Free(small);
        packed.Free(large);
    }
    // Of the two requests only the 100 bytes go to the pool, so the count is exactly 1. It would
    // be 0 if the direct route were taken for the derived class too.
    EXPECT_EQ(counting.calls, 1);
}

TEST(Allocator, ReallocAcrossOwnersKeepsTheContent)
{
    Allocator* hybrid = MEM_GetDefaultAllocator();
    const struct
    {
        std::size_t from;
        std::size_t to;
        Allocator* owner;
    } cases[] = {
        {64, 1000, MEM_GetBigAllocator()},  {1000, 40, MEM_GetPoolAllocator()}, {64, 40, MEM_GetPoolAllocator()},
        {300, 5000, MEM_GetBigAllocator()}, {16, 256, MEM_GetPoolAllocator()},  {100000, 257, MEM_GetBigAllocator()},
    };
    for (const auto& c : cases)
    {
        void* block = hybrid->Malloc(c.from);
        Fill(block, c.from, 11);
        // The new size decides the owner, whichever allocator held the block: 1000 to 40 moves
        // into the pool, 64 to 1000 out of it, and 64 to 40 stays with the pool.
        void* moved = hybrid->Realloc(block, c.to);
        ASSERT_NE(moved, nullptr);
        EXPECT_EQ(MEM_FindAllocatorOwner(moved), c.owner) << c.from << " -> " << c.to;
        // Only the bytes common to both sizes are compared: 64 for a growth from 64 to 1000, 40
        // for a cut from 1000 to 40.
        EXPECT_TRUE(Holds(moved, std::min(c.from, c.to), 11)) << c.from << " -> " << c.to;
        MEM_Free(moved);
    }
    // The pool block left behind by a move is served again.
    void* pooled = hybrid->Malloc(64);
    void* moved = hybrid->Realloc(pooled, 1000);
    void* again = hybrid->Malloc(64);
    // The pool hands out the block freed last, so the same address shows that the move gave the
    // old block back. Another allocation of this class in between would break the check.
    EXPECT_EQ(again, pooled);
    MEM_Free(again);
    MEM_Free(moved);
    // Realloc of null acts as Malloc, with the owner again chosen by size.
    void* fresh = hybrid->Realloc(nullptr, 30);
    EXPECT_EQ(MEM_FindAllocatorOwner(fresh), MEM_GetPoolAllocator());
    MEM_Free(fresh);
}

TEST(Allocator, LiveCountFollowsEveryPathOfTheDefaultAllocator)
{
    Allocator* hybrid = MEM_GetDefaultAllocator();
    // The allocator is shared by the whole process and may already hold blocks, so only
    // differences from this value are compared.
    const MEM_LiveCount start = hybrid->LiveCount();
    // Sizes through the pool's magazines and slow path, the packed allocator's caches and its lock.
    std::vector<void*> blocks;
    std::int64_t bytes = 0;
    for (std::size_t size : {1, 16, 17, 256, 257, 1000, 70000})
    {
        for (int i = 0; i < 40; ++i)
        {
            blocks.push_back(hybrid->Malloc(size));
        }
        // Pool blocks count at their size rounded up to 16: 1 gives 16, 17 gives 32 and 256 stays.
        // Larger blocks are added at the requested size, which makes the sum a lower bound: 40 *
        // 71577 = 2863080 bytes.
        bytes += 40 * static_cast<std::int64_t>(size <= 256 ? (size + 15) & ~std::size_t{15} : size);
    }
    MEM_LiveCount now = hybrid->LiveCount();
    EXPECT_EQ(now.blocks - start.blocks, 7 * 40);
    // At least, not equal, as a packed block may count for more than was asked.
    EXPECT_GE(now.bytes - start.bytes, bytes);
    // Growing moves between owners and inside the packed allocator, shrinking stays in place: one block
    // each all along.
    for (void*& block : blocks)
    {
        // The loop variable is a reference, so the vector holds the new addresses that are freed
        // below.
        block = hybrid->Realloc(block, 3000);
    }
    EXPECT_EQ(hybrid->LiveCount().blocks - start.blocks, 7 * 40);
    for (void* block : blocks)
    {
        MEM_Free(block);
    }
    now = hybrid->LiveCount();
    EXPECT_EQ(now.blocks, start.blocks);
    // Unlike the check above this one is exact: whatever a block was counted at, its release must
    // take off the same amount.
    EXPECT_EQ(now.bytes, start.bytes);
}

// A magazine counts its blocks at its class's size: a block larger than that, kept there and handed out
// again for a request of the class, still counts at its own size.
TEST(Allocator, LiveCountKeepsTheSizeOfALargerBlockThatAMagazineHandsOutAgain)
{
    Allocator* hybrid = MEM_GetDefaultAllocator();
    const MEM_LiveCount start = hybrid->LiveCount();
    void* large = hybrid->Malloc(70000);
    const MEM_LiveCount held = hybrid->LiveCount();
    // Without this lower bound the comparison with held further down would prove nothing.
    ASSERT_GE(held.bytes - start.bytes, 70000);
    MEM_Free(large);
    // The freed block is kept in the magazine for reuse, yet it must no longer count as live.
    EXPECT_EQ(hybrid->LiveCount().bytes, start.bytes);
    // The largest class takes the freed block back out of this thread's magazine.
    void* again = hybrid->Malloc(65536);
    // The same address proves that the magazine served the request; the byte check below depends
    // on it.
    EXPECT_EQ(again, large);
    EXPECT_EQ(hybrid->LiveCount().blocks, held.blocks);
    // The count must return to that of the 70000 byte block. Counting the class size of 65536
    // instead would come out at least 4464 bytes short.
    EXPECT_EQ(hybrid->LiveCount().bytes, held.bytes);
    MEM_Free(again);
    EXPECT_EQ(hybrid->LiveCount().blocks, start.blocks);
    EXPECT_EQ(hybrid->LiveCount().bytes, start.bytes);
}

// The small blocks' count lives in the threads' magazines: what a thread that ended allocated or freed
// stays counted, whichever thread frees the block.
TEST(Allocator, LiveCountKeepsWhatEndedThreadsAllocatedAndFreed)
{
    Allocator* hybrid = MEM_GetDefaultAllocator();
    const MEM_LiveCount start = hybrid->LiveCount();
    std::vector<void*> blocks;
    // The thread is joined at once, so the vector has one user at a time and the thread has ended
    // before the count is read.
    std::thread(
        [&]
        {
            for (int i = 0; i < 100; ++i)
            {
                blocks.push_back(hybrid->Malloc(32));
                blocks.push_back(hybrid->Malloc(200));
            }
        })
        .join();
    MEM_LiveCount now = hybrid->LiveCount();
    EXPECT_EQ(now.blocks - start.blocks, 200);
    // 200 rounds up to 208 and 32 stays, so the 100 pairs make 100 * 240 = 24000 bytes.
    EXPECT_EQ(now.bytes - start.bytes, 100 * (32 + 208));
    // Half freed here, half on a thread that then ends.
    for (std::size_t i = 0; i < blocks.size() / 2; ++i)
    {
        MEM_Free(blocks[i]);
    }
    // This thread frees 100 blocks and allocates none. What it took off must still be part of the
    // total after it has ended.
    std::thread(
        [&]
        {
            for (std::size_t i = blocks.size() / 2; i < blocks.size(); ++i)
            {
                MEM_Free(blocks[i]);
            }
        })
        .join();
    now = hybrid->LiveCount();
    EXPECT_EQ(now.blocks, start.blocks);
    EXPECT_EQ(now.bytes, start.bytes);
}

TEST(Allocator, FreeReachesTheOwnerAndIgnoresNull)
{
    EXPECT_EQ(MEM_Free(nullptr), 0);
    // 24 bytes come from the pool and 3000 from the packed allocator, so both owners are tried.
    for (std::size_t size : {24, 3000})
    {
        void* block = MEM_GetDefaultAllocator()->Malloc(size);
        MEM_Free(block);
        void* again = MEM_GetDefaultAllocator()->Malloc(size);
        // Getting the same address back shows that MEM_Free returned the block to its owner, where
        // it is the next one served.
        EXPECT_EQ(again, block) << size;
        MEM_GetDefaultAllocator()->Free(again);
    }
}

TEST(Allocator, ThrowingWrappersTurnNullIntoAMemoryException)
{
    EmptyAllocator empty;
    // Pass 0 tries MallocOrThrow and pass 1 ReallocOrThrow.
    for (int wrapper = 0; wrapper < 2; ++wrapper)
    {
        try
        {
            wrapper ? empty.ReallocOrThrow(nullptr, 10) : empty.MallocOrThrow(10);
            // Reached only when the wrapper returned instead of throwing. An exception of another
            // type is not caught here and fails the test by itself.
            ADD_FAILURE() << "no exception";
        }
        catch (const cvn::MemoryException& e)
        {
            EXPECT_STREQ(e.GetMessage(), "There is not enough memory!");
        }
    }
    // The other side of the rule: when memory is there, the wrapper returns the block and does not
    // throw.
    void* block = MEM_GetDefaultAllocator()->MallocOrThrow(50);
    EXPECT_NE(block, nullptr);
    MEM_Free(block);
}

TEST(Allocator, CrtAllocatorWrapsTheCHeap)
{
    Allocator* crt = MEM_GetCrtAllocator();
    void* block = crt->Malloc(100);
    Fill(block, 100, 2);
    block = crt->Realloc(block, 5000);
    EXPECT_TRUE(Holds(block, 100, 2));
    EXPECT_TRUE(crt->Validate());
    // This allocator does not move blocks to another one. The refusal must leave the block alive,
    // as it is freed right after.
    EXPECT_EQ(crt->MoveTo(MEM_GetDefaultAllocator(), block, 10), nullptr);
    // Freed by the C heap's own call: MEM_Free ends the process for a C heap address, as the next
    // test shows.
    MEM_CrtFree(block);
}

TEST(AllocatorDeathTest, FreeingAnAddressNoAllocatorOwnsIsFatal)
{
    MEM_GetDefaultAllocator();
    int onTheStack = 0;
    static int staticData = 0;
    void* cHeap = std::malloc(16);
    const struct
    {
        const char* name;
        void* address;
        // A pattern for the text right after 0x. Stack and C heap addresses may have any number of
        // digits, while the static and the arena address must print with exactly eight.
        const char* text;
    } cases[] = {
        {"C heap", cHeap, "[0-9A-F]+ \\(not engine memory\\)"},
        {"stack", &onTheStack, "[0-9A-F]+ \\(not engine memory\\)"},
        {"static data", &staticData, "[0-9A-F]{8} \\(not engine memory\\)"},
        {"above the arena", reinterpret_cast<void*>(PLAT_ArenaEnd() + 4096), "[0-9A-F]{8} \\(not engine memory\\)"},
    };
    for (const auto& c : cases)
    {
        // The call runs in a child process, so its exit leaves this one running for the next case.
        // The pattern is matched against what the child wrote to stderr.
        EXPECT_EXIT(MEM_Free(c.address), testing::ExitedWithCode(255), std::string(kNoOwner) + c.text) << c.name;
    }
    std::free(cHeap);
}

// MEM_Free finds the owner in the owner table, and the owner may then skip its own look-up: every other check
// of the block still holds there.
TEST(AllocatorDeathTest, FreeingThroughTheOwnerTableStillChecksTheBlock)
{
    // Each owner gives two blocks of the same size: one stays in use for the cases inside a live
    // block, the other is freed for the cases of a second release.
    char* pooled = static_cast<char*>(MEM_GetDefaultAllocator()->Malloc(48));
    char* packed = static_cast<char*>(MEM_GetDefaultAllocator()->Malloc(1000));
    char* freedPooled = static_cast<char*>(MEM_GetDefaultAllocator()->Malloc(48));
    char* freedPacked = static_cast<char*>(MEM_GetDefaultAllocator()->Malloc(1000));
    ASSERT_TRUE(pooled && packed && freedPooled && freedPacked);
    // The frees come after all four allocations; a later Malloc of the same size could take a
    // freed block back into use and spoil its case.
    MEM_Free(freedPooled);
    MEM_Free(freedPacked);
    // Clearing the low 12 bits gives the start of the 4 KiB page, where the pool keeps its header:
    // 0x12345678 becomes 0x12345000.
    auto* pageStart = reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(pooled) & ~std::uintptr_t{4095});
    const char* poolText = "PoolAllocator::Free\\(\\): Invalid or already freed block at address: 0x";
    const char* packedText = "PackedAllocator::Free\\(\\): Invalid or already freed block at address: 0x";
    const struct
    {
        const char* name;
        // The addresses inside blocks are 16 bytes in, so they keep the alignment of a real block
        // and cannot be refused for alignment alone.
        void* address;
        const char* text;
    } cases[] = {
        {"inside a pool block", pooled + 16, poolText},           {"a pool page's header", pageStart, poolText},
        {"a pool block freed before", freedPooled, poolText},     {"inside a packed block", packed + 16, packedText},
        {"a packed block freed before", freedPacked, packedText},
    };
    for (const auto& c : cases)
    {
        EXPECT_EXIT(MEM_Free(c.address), testing::ExitedWithCode(255), c.text) << c.name;
    }
    // The wrong frees happened in child processes only, so both blocks are still in use here and
    // are freed normally.
    MEM_Free(pooled);
    MEM_Free(packed);
}

TEST(AllocatorDeathTest, AReleasedRegionHasNoOwner)
{
    // A chunk of 49 pages is given back to the page manager as soon as its block is freed.
    void* block = MEM_GetBigAllocator()->Malloc(200000);
    ASSERT_NE(block, nullptr);
    MEM_Free(block);
    char expected[160];
    // The address has at least eight upper-case digits and is followed directly by the line break,
    // without the note that memory outside the engine gets. The reported line number is part of
    // the text, so a change of it in the error breaks this test.
    std::snprintf(expected, sizeof expected, "Message: %s%08llX\n\nFilename: allocator\nLineNo: 179\n", kNoOwner,
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(block)));
    // The error's full text goes to the debugger output, which reaches stderr only on request.
    setenv("TVM_DEBUG_OUTPUT", "1", 1);
    // The child inherits the environment variable set above. It is removed again afterwards, so
    // that later tests in this process run without the extra output.
    EXPECT_EXIT(MEM_FindAllocatorOwner(block), testing::ExitedWithCode(255), expected);
    unsetenv("TVM_DEBUG_OUTPUT");
}

TEST(Allocator, ManyThreadsShareTheDefaultAllocator)
{
    constexpr int kThreads = 8;
    constexpr int kSteps = 20000;
    constexpr int kSlots = 64;
    // Blocks handed between threads: whoever takes a slot's block checks and frees it.
    struct Handed
    {
        void* block;
        std::size_t size;
        unsigned seed;
    };
    std::vector<std::atomic<Handed*>> exchange(kSlots);
    // Mismatches in the threads are only counted here, and the total is checked once after all
    // have ended.
    std::atomic<int> bad{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [t, &exchange, &bad]
            {
                Allocator* allocator = MEM_GetDefaultAllocator();
                // A fixed seed per thread repeats the same random numbers in each run; only the
                // interleaving of the threads differs.
                std::mt19937 random(t + 1);
                struct Local
                {
                    void* block;
                    std::size_t size;
                    unsigned seed;
                };
                std::vector<Local> mine;
                for (int step = 0; step < kSteps; ++step)
                {
                    const unsigned choice = random() % 10;
                    // Choices 0 to 4 allocate, 5 and 6 resize, 7 to 9 hand over. With 50 blocks
                    // held, 0 to 4 resize instead, which bounds the list; with none held, 5 to 9
                    // do nothing.
                    if (mine.size() < 50 && choice < 5)
                    {
                        // About one block in 16 is large, from 300 to 20299 bytes, and goes to the
                        // packed allocator. The others, from 1 to 256 bytes, come from the pool.
                        const std::size_t size = random() % 16 == 0 ? 300 + random() % 20000 : 1 + random() % 256;
                        void* block = allocator->Malloc(size);
                        // Differs for each thread and step, so a block that was handed out twice
                        // or written over is likely to show a foreign pattern.
                        const unsigned seed = static_cast<unsigned>(t * 1000003 + step);
                        Fill(block, size, seed);
                        mine.push_back({block, size, seed});
                    }
                    else if (!mine.empty() && choice < 7)
                    {
                        Local& l = mine[random() % mine.size()];
                        if (!Holds(l.block, l.size, l.seed))
                        {
                            ++bad;
                        }
                        // Sizes from 1 to 2000 lie on both sides of the 256 byte border, so blocks
                        // move between the owners in both directions.
                        const std::size_t size = 1 + random() % 2000;
                        l.block = allocator->Realloc(l.block, size);
                        // The whole new size is filled, because a grown block has no pattern in
                        // its added part and the next check reads all of it.
                        Fill(l.block, size, l.seed);
                        l.size = size;
                    }
                    else if (!mine.empty())
                    {
                        // Hand a block to the exchange; free whatever another thread left there.
                        const Local l = mine.back();
                        mine.pop_back();
                        // The atomic swap leaves exactly one holder of the pointer that comes out,
                        // so its block can be checked and freed without a lock. It is often a
                        // block that another thread allocated.
                        Handed* previous = exchange[random() % kSlots].exchange(new Handed{l.block, l.size, l.seed});
                        if (previous)
                        {
                            if (!Holds(previous->block, previous->size, previous->seed))
                            {
                                ++bad;
                            }
                            MEM_Free(previous->block);
                            delete previous;
                        }
                    }
                }
                // Frees what the thread still holds. Blocks it left in the exchange stay there for
                // the main thread.
                for (const Local& l : mine)
                {
                    if (!Holds(l.block, l.size, l.seed))
                    {
                        ++bad;
                    }
                    MEM_Free(l.block);
                }
            });
    }
    // All threads must have ended before the slots are emptied, or a block could be handed over
    // after its slot was visited.
    for (std::thread& t : threads)
    {
        t.join();
    }
    for (std::atomic<Handed*>& slot : exchange)
    {
        // A slot that was never used is null and is skipped.
        if (Handed* left = slot.exchange(nullptr))
        {
            EXPECT_TRUE(Holds(left->block, left->size, left->seed));
            MEM_Free(left->block);
            delete left;
        }
    }
    EXPECT_EQ(bad.load(), 0);
    // The content checks cover only the blocks; this one asks the packed allocator to check itself
    // after the mixed load.
    EXPECT_TRUE(MEM_GetBigAllocator()->Validate());
}

} // namespace allocator_test
