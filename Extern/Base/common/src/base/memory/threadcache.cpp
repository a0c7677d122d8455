/*
 * Runs the slow side of the per-thread block lists: creating a thread's magazines, moving blocks
 * in batches to and from the source, and tearing down. Take and Give attach on first use, then
 * refill or halve a list and keep the taken and held counts in step, since Served derives its
 * answer from their difference. Attaching links the magazines into the cache's list under g_lock
 * and arms a thread-exit object that hands the blocks back. Destruction and Forget drop the lists
 * without returning any block.
 */
#include "Extern/Base/common/src/base/memory/threadcache.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include "platform/sync.h"

#include <cstring>
#include <new>

namespace
{
// Guards the slot owners and every cache's list of magazines. Taken before any allocator's lock, and never
// while holding one.
constinit CRITICAL_SECTION g_lock{};
// The enabled cache of each kind, or null while the kind is free for the next constructor to
// claim.
ThreadCache* g_live[ThreadCache::kKinds];
} // namespace

struct ThreadCache::Reaper
{
    ~Reaper()
    {
        // Blocks freed after this point, by later thread-exit code, go straight to their allocator.
        s_threadEnded = true;
        EnterCriticalSection(&g_lock);
        for (Magazines*& own : s_threadMagazines)
        {
            if (own == &s_none)
            {
                continue;
            }
            ThreadCache* cache = own->owner;
            for (int i = 0; i < cache->m_classes; ++i)
            {
                // The magazines are about to be freed, so their served count moves into the
                // cache's own total. With 64 taken and 20 still held, 44 is added.
                cache->m_served[i] += ServedBy(*own, i);
                void* blocks[kMaxCapacity];
                // One call empties the list, because the constructor limits every capacity to
                // kMaxCapacity.
                if (const int count = Unlink(own->head[i], blocks, kMaxCapacity))
                {
                    cache->m_source.ReturnBlocks(blocks, count);
                }
            }
            (own->prev ? own->prev->next : cache->m_attached) = own->next;
            if (own->next)
            {
                own->next->prev = own->prev;
            }
            MEM_CrtFree(own);
            own = &s_none;
        }
        LeaveCriticalSection(&g_lock);
    }
};

ThreadCache::ThreadCache(ThreadCacheSource& source, Kind kind, bool enabled, int classes, const ClassLimits* limits)
    : m_source(source), m_kind(kind), m_classes(classes < kMaxClasses ? classes : kMaxClasses)
{
    for (int i = 0; i < m_classes; ++i)
    {
        // Clamping keeps batches within the kMaxCapacity stack arrays and lets every refill ask
        // for at least one block: {0, 0} becomes {1, 1} and {100, 80} becomes {64, 64}.
        const std::uint16_t capacity =
            limits[i].capacity == 0 ? 1 : (limits[i].capacity < kMaxCapacity ? limits[i].capacity : kMaxCapacity);
        const std::uint16_t refill = limits[i].refill ? limits[i].refill : 1;
        m_limits[i] = {capacity, refill < capacity ? refill : capacity};
    }
    if (!enabled)
    {
        return;
    }
    EnterCriticalSection(&g_lock);
    if (!g_live[kind])
    {
        g_live[kind] = this;
        m_live = true;
    }
    LeaveCriticalSection(&g_lock);
}

ThreadCache::~ThreadCache()
{
    if (!m_live)
    {
        return;
    }
    EnterCriticalSection(&g_lock);
    // Each thread's table entry goes back to s_none before its magazines are freed, so a later
    // owner test there fails instead of reading freed memory.
    while (Magazines* own = m_attached)
    {
        m_attached = own->next;
        *own->slot = &s_none;
        MEM_CrtFree(own);
    }
    g_live[m_kind] = nullptr;
    LeaveCriticalSection(&g_lock);
}

ThreadCache::Magazines* ThreadCache::Attach()
{
    if (!m_live || s_threadEnded)
    {
        return nullptr;
    }
    Allocator* crt = MEM_GetCrtAllocatorCached();
    void* memory = crt ? crt->Malloc(sizeof(Magazines)) : nullptr;
    if (!memory)
    {
        return nullptr;
    }
    // Constructed the first time a thread gets this far, which registers its destructor for thread
    // exit. One object serves the magazines of every kind.
    static thread_local Reaper reaper;
    (void)reaper;
    auto* own = new (memory) Magazines{};
    for (int i = 0; i < m_classes; ++i)
    {
        own->capacity[i] = m_limits[i].capacity;
    }
    own->owner = this;
    own->slot = &s_threadMagazines[m_kind];
    EnterCriticalSection(&g_lock);
    own->next = m_attached;
    if (m_attached)
    {
        m_attached->prev = own;
    }
    m_attached = own;
    s_threadMagazines[m_kind] = own;
    LeaveCriticalSection(&g_lock);
    return own;
}

int ThreadCache::Unlink(void*& head, void** blocks, int count)
{
    int taken = 0;
    for (; taken < count && head; ++taken)
    {
        blocks[taken] = head;
        head = NextOf(head);
    }
    return taken;
}

void* ThreadCache::Take(int sizeClass)
{
    Magazines* own = s_threadMagazines[m_kind];
    if (own->owner != this)
    {
        if (!(own = Attach()))
        {
            return nullptr;
        }
    }
    void*& head = own->head[sizeClass];
    if (!head)
    {
        void* blocks[kMaxCapacity];
        const int taken = m_source.TakeBlocks(sizeClass, blocks, m_limits[sizeClass].refill);
        if (!taken)
        {
            return nullptr;
        }
        // Each block is pushed on the front, so the last one in the array is handed out first, as
        // the source's contract says.
        for (int i = 0; i < taken; ++i)
        {
            Link(blocks[i], head);
            head = blocks[i];
        }
        SetCount(*own, sizeClass, static_cast<std::uint32_t>(taken));
        // After a refill of 32 the served count is 32 - 32 = 0; the pop below leaves 31 held,
        // making it 1.
        AddTaken(*own, sizeClass, taken);
    }
    void* block = head;
    head = NextOf(block);
    SetCount(*own, sizeClass, CountOf(*own, sizeClass) - 1);
    return block;
}

bool ThreadCache::Give(int sizeClass, void* block)
{
    Magazines* own = s_threadMagazines[m_kind];
    if (own->owner != this)
    {
        if (!(own = Attach()))
        {
            return false;
        }
    }
    void*& head = own->head[sizeClass];
    const std::uint32_t capacity = own->capacity[sizeClass];
    if (CountOf(*own, sizeClass) == capacity)
    {
        // The older half, at the end of the list, goes back; the blocks freed last stay, warm in the
        // cache.
        const std::uint32_t keep = capacity / 2;
        void* last = nullptr;
        void* older = head;
        // With capacity 64 this steps over the 32 newest blocks, leaving last at the 32nd and
        // older at the 33rd. With capacity 1 keep is 0, last stays null and the whole list goes
        // back.
        for (std::uint32_t i = 0; i < keep; ++i)
        {
            last = older;
            older = NextOf(last);
        }
        void* blocks[kMaxCapacity];
        const int count = Unlink(older, blocks, kMaxCapacity);
        m_source.ReturnBlocks(blocks, count);
        // Taken and held drop by the same number, so returning blocks leaves the served count
        // unchanged; only the push below lowers it, by one.
        AddTaken(*own, sizeClass, -count);
        if (last)
        {
            Link(last, nullptr);
        }
        else
        {
            head = nullptr;
        }
        SetCount(*own, sizeClass, keep);
    }
    Link(block, head);
    head = block;
    SetCount(*own, sizeClass, CountOf(*own, sizeClass) + 1);
    return true;
}

void ThreadCache::Forget()
{
    if (!m_live)
    {
        return;
    }
    EnterCriticalSection(&g_lock);
    // The lock holds the list still but does not stop Pop or Push, which take no lock, so other
    // threads must not be using the cache meanwhile.
    for (Magazines* own = m_attached; own; own = own->next)
    {
        for (int i = 0; i < m_classes; ++i)
        {
            // What the magazine served stays counted: those blocks are still the callers'.
            AddTaken(*own, i, -std::int64_t{CountOf(*own, i)});
            own->head[i] = nullptr;
            SetCount(*own, i, 0);
        }
    }
    LeaveCriticalSection(&g_lock);
}

std::int64_t ThreadCache::Served(int sizeClass)
{
    // Held across both sums, so a thread that ends meanwhile is counted either in m_served or in
    // the list, not in both.
    EnterCriticalSection(&g_lock);
    std::int64_t blocks = m_served[sizeClass];
    for (const Magazines* own = m_attached; own; own = own->next)
    {
        blocks += ServedBy(*own, sizeClass);
    }
    LeaveCriticalSection(&g_lock);
    return blocks;
}
