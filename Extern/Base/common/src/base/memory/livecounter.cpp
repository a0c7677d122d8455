/*
 * Counts live blocks and bytes with little contention: a thread adds to its own row, in which a
 * counter owns one column. Get sums the column over the linked rows and adds the counter's shared
 * totals. Those totals take the amounts that have no row or column to go to, and the rows of
 * threads that end. One lock guards the row list and the column owners, while the cells are
 * relaxed atomics.
 */
#include "Extern/Base/common/src/base/memory/livecounter.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include "platform/sync.h"

#include <new>

namespace
{
// Guards the columns' owners and the list of rows. Taken while no allocator's lock is held.
constinit CRITICAL_SECTION g_countersLock{};
MEM_LiveCounter* g_counterColumns[MEM_LiveCounter::kColumns];
} // namespace

struct MEM_LiveCounter::Reaper
{
    ~Reaper()
    {
        // Adds after this point, by later thread-exit code, go to the shared totals.
        t_ended = true;
        Row* row = t_row;
        if (!row)
        {
            return;
        }
        // Folding the cells and unlinking the row happen under one hold of the lock, so no column
        // changes its owner in between.
        EnterCriticalSection(&g_countersLock);
        t_row = nullptr;
        for (int column = 0; column < kColumns; ++column)
        {
            if (MEM_LiveCounter* counter = g_counterColumns[column])
            {
                counter->m_blocks.fetch_add(row->cells[column].blocks.load(std::memory_order_relaxed),
                                            std::memory_order_relaxed);
                counter->m_bytes.fetch_add(row->cells[column].bytes.load(std::memory_order_relaxed),
                                           std::memory_order_relaxed);
            }
        }
        (row->prev ? row->prev->next : s_rows) = row->next;
        if (row->next)
        {
            row->next->prev = row->prev;
        }
        LeaveCriticalSection(&g_countersLock);
        // Destroyed only after it is unlinked, when Get can no longer reach it; freed outside the
        // lock, just as Attach allocates outside it.
        row->~Row();
        MEM_CrtFree(row);
    }
};

MEM_LiveCounter::MEM_LiveCounter()
{
    EnterCriticalSection(&g_countersLock);
    // kColumns means no column. It stays so when all columns are taken, and the counter then works
    // on its shared totals alone.
    m_column = kColumns;
    for (int column = 0; column < kColumns; ++column)
    {
        if (!g_counterColumns[column])
        {
            // A column a counter gave up keeps what was counted in it: it starts again from zero.
            for (Row* row = s_rows; row; row = row->next)
            {
                row->cells[column].blocks.store(0, std::memory_order_relaxed);
                row->cells[column].bytes.store(0, std::memory_order_relaxed);
            }
            g_counterColumns[column] = this;
            m_column = column;
            break;
        }
    }
    LeaveCriticalSection(&g_countersLock);
}

MEM_LiveCounter::~MEM_LiveCounter()
{
    if (m_column < kColumns)
    {
        EnterCriticalSection(&g_countersLock);
        // From here on, ending threads skip this column when they fold their rows, and a later
        // counter may claim it.
        g_counterColumns[m_column] = nullptr;
        LeaveCriticalSection(&g_countersLock);
    }
}

MEM_LiveCount MEM_LiveCounter::Get() const
{
    MEM_LiveCount total{m_blocks.load(std::memory_order_relaxed), m_bytes.load(std::memory_order_relaxed)};
    if (m_column < kColumns)
    {
        EnterCriticalSection(&g_countersLock);
        for (const Row* row = s_rows; row; row = row->next)
        {
            // One row may be negative if its thread subtracts what another added: rows of 3 and -1
            // give 2.
            total.blocks += row->cells[m_column].blocks.load(std::memory_order_relaxed);
            total.bytes += row->cells[m_column].bytes.load(std::memory_order_relaxed);
        }
        LeaveCriticalSection(&g_countersLock);
    }
    return total;
}

void MEM_LiveCounter::AddSlow(std::int64_t blocks, std::int64_t bytes)
{
    // The t_ended test keeps late code in an ending thread from attaching a new row after its
    // Reaper has run.
    if (m_column < kColumns && !t_ended && !t_row)
    {
        t_row = Attach();
    }
    if (m_column < kColumns && t_row)
    {
        Add(blocks, bytes);
        return;
    }
    // Reached without a column, after the thread's Reaper, or when no row could be allocated; in
    // the last case a later call tries again.
    m_blocks.fetch_add(blocks, std::memory_order_relaxed);
    m_bytes.fetch_add(bytes, std::memory_order_relaxed);
}

MEM_LiveCounter::Row* MEM_LiveCounter::Attach()
{
    Allocator* crt = MEM_GetCrtAllocatorCached();
    void* memory = crt ? crt->Malloc(sizeof(Row)) : nullptr;
    if (!memory)
    {
        return nullptr;
    }
    // Constructed when a thread first gets here, which registers its destructor to run at thread
    // exit. Placed after the null check, so a thread that got no memory registers nothing.
    static thread_local Reaper reaper;
    (void)reaper;
    auto* row = new (memory) Row{};
    EnterCriticalSection(&g_countersLock);
    row->next = s_rows;
    if (s_rows)
    {
        s_rows->prev = row;
    }
    s_rows = row;
    LeaveCriticalSection(&g_countersLock);
    return row;
}
