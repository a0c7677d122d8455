// This test program replaces the global operator new and delete: they count the blocks alive, and a
// countdown armed on one thread makes that thread's n-th allocation throw std::bad_alloc, so that every
// step of a construction can be made to fail in turn. Off unless armed.
#pragma once

class FailingNew
{
public:
    // The first `allowed` allocations of this thread succeed, the next one throws.
    explicit FailingNew(long allowed);
    ~FailingNew();
    FailingNew(const FailingNew&) = delete;
    FailingNew& operator=(const FailingNew&) = delete;

    // Whether an allocation was made to throw since construction.
    bool Fired() const;

    // Blocks from operator new not yet given back, on every thread.
    static long LiveBlocks();
};
