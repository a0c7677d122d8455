// Leak checks against the default engine allocator: take a count before the work, compare after it.
// Header-only, so that only the tests that use it link the Base library.
#pragma once

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

class AllocBalance
{
public:
    AllocBalance() : m_start(MEM_GetDefaultAllocator()->LiveCount()) {}

    // Success when the default allocator holds no more blocks and bytes than at construction. A disk
    // device's read thread frees a cancelled request after its owner has gone on: one still alive at
    // construction may go during the work (fewer than at start, which is no leak), and one of the work's
    // own is given up to a second to go.
    ::testing::AssertionResult AtStart() const
    {
        MEM_LiveCount now = MEM_GetDefaultAllocator()->LiveCount();
        for (int i = 0; i < 100 && (now.blocks > m_start.blocks || now.bytes > m_start.bytes); ++i)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            now = MEM_GetDefaultAllocator()->LiveCount();
        }
        if (now.blocks <= m_start.blocks && now.bytes <= m_start.bytes)
        {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "default allocator: " << now.blocks - m_start.blocks << " blocks and "
                                             << now.bytes - m_start.bytes << " bytes more than at start";
    }

    // Blocks allocated since construction and not freed.
    std::int64_t Blocks() const { return MEM_GetDefaultAllocator()->LiveCount().blocks - m_start.blocks; }

private:
    MEM_LiveCount m_start;
};
