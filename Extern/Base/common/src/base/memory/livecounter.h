// The count of an allocator's live blocks and bytes, kept in every build type, so that a test's balance
// check means the same in each.
#pragma once

#include <atomic>
#include <cstdint>

// Blocks handed out and not yet freed, and their usable bytes: what a test compares before and after
// a piece of work to find leaks.
struct MEM_LiveCount
{
    std::int64_t blocks = 0;
    std::int64_t bytes = 0;
};

// Every thread adds into a row of counts of its own, one column per counter, written only by that thread:
// an add is a plain load and store, where an atomic add on one shared count cost more than the rest of a
// small block's allocation and free together. The total sums the rows with what ended threads left.
class MEM_LiveCounter
{
public:
    MEM_LiveCounter();
    ~MEM_LiveCounter();
    MEM_LiveCounter(const MEM_LiveCounter&) = delete;
    MEM_LiveCounter& operator=(const MEM_LiveCounter&) = delete;

    void Add(std::int64_t blocks, std::int64_t bytes)
    {
        if (Row* row = t_row; row && m_column < kColumns) [[likely]]
        {
            Cell& cell = row->cells[m_column];
            cell.blocks.store(cell.blocks.load(std::memory_order_relaxed) + blocks, std::memory_order_relaxed);
            cell.bytes.store(cell.bytes.load(std::memory_order_relaxed) + bytes, std::memory_order_relaxed);
            return;
        }
        AddSlow(blocks, bytes);
    }
    // The total over every thread, read under the counters' lock.
    MEM_LiveCount Get() const;

    // Counters with a column of their own at once; any more count in their shared totals only.
    static constexpr int kColumns = 16;

private:
    // Atomic so that a total read from another thread is no data race; only the row's thread writes.
    struct Cell
    {
        std::atomic<std::int64_t> blocks{0};
        std::atomic<std::int64_t> bytes{0};
    };
    struct Row
    {
        Cell cells[kColumns];
        Row* next;
        Row* prev;
    };
    // Folds an ending thread's row into the shared totals.
    struct Reaper;

    // This thread's row, made on first use (null once the thread ended or when there is no memory for it:
    // the add goes to the shared totals).
    void AddSlow(std::int64_t blocks, std::int64_t bytes);
    static Row* Attach();

    // Plain thread-local data, so that reading it needs no initialisation check.
    static inline constinit thread_local Row* t_row = nullptr;
    static inline constinit thread_local bool t_ended = false;
    // Every thread's row, linked under the counters' lock.
    static inline Row* s_rows = nullptr;

    int m_column;
    // What ended threads counted, and the adds made without a row.
    std::atomic<std::int64_t> m_blocks{0};
    std::atomic<std::int64_t> m_bytes{0};
};
