// Free blocks that each thread keeps, class by class, in front of an allocator's lock. Taking or giving a
// block that the thread's magazine can serve costs no lock and no atomic operation: that is what lets the
// engine's allocators keep pace with the C library, whose heap answers small requests from per-thread
// caches too. Magazines are bounded: an empty one is refilled and a full one gives its older half back,
// both under the allocator's lock, and a thread that ends gives back everything it holds.
#pragma once

#include "Extern/Base/common/src/base/memory/poison.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

// The allocator behind a cache. Both calls take the allocator's lock; neither is made while the calling
// thread holds it.
class ThreadCacheSource
{
public:
    // Takes up to count free blocks of one class into blocks[0..n) and returns n (0 when there are
    // none); blocks[n - 1] is handed out first.
    virtual int TakeBlocks(int sizeClass, void** blocks, int count) = 0;
    // Frees blocks that were checked when they were given to the cache.
    virtual void ReturnBlocks(void* const* blocks, int count) = 0;

protected:
    ~ThreadCacheSource() = default;
};

class ThreadCache
{
public:
    static constexpr int kMaxClasses = 32;
    static constexpr int kMaxCapacity = 64;

    // One cache of each kind is live at a time, so that a thread finds its magazines at a fixed place
    // without waiting for the allocator object's address (the free path learns it last).
    enum Kind
    {
        kPoolBlocks,
        kPackedBlocks,
        kKinds
    };

    struct ClassLimits
    {
        std::uint16_t capacity; // the most blocks one thread keeps, up to kMaxCapacity
        std::uint16_t refill;   // how many an empty magazine takes at once
    };

    // Without enabled, or while another cache of the kind is live, every call fails and the allocator
    // serves under its lock.
    ThreadCache(ThreadCacheSource& source, Kind kind, bool enabled, int classes, const ClassLimits* limits);
    // Forgets every thread's magazines: their blocks are the allocator's to release.
    ~ThreadCache();
    ThreadCache(const ThreadCache&) = delete;
    ThreadCache& operator=(const ThreadCache&) = delete;

    // The common case, inline and with no call: a block of the class from this thread's magazine, or
    // NULL when it is empty (or the thread has none). K is this cache's kind.
    template <Kind K> void* Pop(std::size_t sizeClass)
    {
        Magazines* own = s_threadMagazines[K];
        if (own->owner == this)
        {
            if (void* block = own->head[sizeClass])
            {
                own->head[sizeClass] = NextOf(block);
                SetCount(*own, sizeClass, CountOf(*own, sizeClass) - 1);
                return block;
            }
        }
        return nullptr;
    }
    // Keeps a checked block in this thread's magazine; false when it is full (or the thread has none).
    template <Kind K> bool Push(std::size_t sizeClass, void* block)
    {
        Magazines* own = s_threadMagazines[K];
        if (own->owner == this)
        {
            const std::uint32_t count = CountOf(*own, sizeClass);
            if (count < own->capacity[sizeClass])
            {
                Link(block, own->head[sizeClass]);
                own->head[sizeClass] = block;
                SetCount(*own, sizeClass, count + 1);
                return true;
            }
        }
        return false;
    }
    // As Pop, refilling an empty magazine from the source; NULL when the source has none or this thread
    // cannot have a cache.
    void* Take(int sizeClass);
    // As Push, giving the older half of a full magazine back; false when this thread cannot have a cache.
    bool Give(int sizeClass, void* block);

    // Empties every thread's magazines without giving their blocks back: the allocator is about to
    // release all its memory.
    void Forget();

    // The blocks of the class that the magazines handed out less those given to them, over every thread
    // (ended ones included): an allocator's live count of what its magazines served. A magazine counts
    // only the blocks it takes from the source and gives back, on the slow paths; what it handed out
    // follows from that and from how many it holds, so the common path counts nothing more.
    std::int64_t Served(int sizeClass);

private:
    // One thread's magazines for one cache, from the CRT allocator. The blocks of a class are linked
    // through their first bytes, the last one given first, as in the C library's own cache: measured
    // faster here than an array of pointers. Each field is an array by class, so that one indexed
    // address reaches it.
    struct Magazines
    {
        ThreadCache* owner;
        Magazines* next;
        Magazines* prev;
        Magazines** slot; // the thread's table entry that points here
        void* head[kMaxClasses];
        // The blocks each magazine holds: written by the thread alone, read by Served.
        std::atomic<std::uint32_t> count[kMaxClasses];
        std::uint32_t capacity[kMaxClasses];
        // Blocks taken from the source less blocks given back to it, by class: written by the thread
        // alone, read by Served. The magazine served this less what it holds.
        std::atomic<std::int64_t> taken[kMaxClasses];
    };
    // Gives back what an ending thread holds.
    struct Reaper;

    // The link in a cached block, which stays poisoned around it.
    static void* NextOf(void* block)
    {
        MEM_Unpoison(block, sizeof(void*));
        void* next = *static_cast<void**>(block);
        MEM_Poison(block, sizeof(void*));
        return next;
    }
    static void Link(void* block, void* next)
    {
        MEM_Unpoison(block, sizeof(void*));
        *static_cast<void**>(block) = next;
        MEM_Poison(block, sizeof(void*));
    }
    // The counts only their thread writes: plain loads and stores.
    // The class is an unsigned index, so that the common paths widen it for free.
    static std::uint32_t CountOf(const Magazines& own, std::size_t sizeClass)
    {
        return own.count[sizeClass].load(std::memory_order_relaxed);
    }
    static void SetCount(Magazines& own, std::size_t sizeClass, std::uint32_t count)
    {
        own.count[sizeClass].store(count, std::memory_order_relaxed);
    }
    static void AddTaken(Magazines& own, int sizeClass, std::int64_t blocks)
    {
        own.taken[sizeClass].store(own.taken[sizeClass].load(std::memory_order_relaxed) + blocks,
                                   std::memory_order_relaxed);
    }
    // What the magazine of the class served: what it took less what it holds.
    static std::int64_t ServedBy(const Magazines& own, int sizeClass)
    {
        return own.taken[sizeClass].load(std::memory_order_relaxed) - CountOf(own, sizeClass);
    }
    // Unlinks up to count blocks from the front of a list into blocks; how many. The caller counts them.
    static int Unlink(void*& head, void** blocks, int count);

    // This thread's magazines for this cache, made on first use; NULL when it cannot have them.
    Magazines* Attach();

    // What a thread without magazines of a kind points at: they belong to no cache, so that the common
    // paths test the owner alone. Never written.
    static inline constinit Magazines s_none{};
    // Plain thread-local data, so that reading it needs no initialisation check.
    static inline constinit thread_local Magazines* s_threadMagazines[kKinds] = {&s_none, &s_none};
    static_assert(kKinds == 2, "every kind starts at s_none");
    static inline constinit thread_local bool s_threadEnded = false;

    ThreadCacheSource& m_source;
    Kind m_kind;
    bool m_live = false; // this cache holds its kind's slot
    int m_classes;
    ClassLimits m_limits[kMaxClasses];
    Magazines* m_attached = nullptr;         // every thread's magazines for this cache, linked
    std::int64_t m_served[kMaxClasses] = {}; // what ended threads' magazines served (under the lock)
};
