// Leak checks against the default engine allocator: take a count before the work, compare after it.
// Header-only, so that only the tests that use it link the Base library.
#pragma once

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <gtest/gtest.h>

class AllocBalance
{
public:
    AllocBalance() : m_start(MEM_GetDefaultAllocator()->LiveCount()) {}

    // Success when the default allocator holds as many blocks and bytes as at construction.
    ::testing::AssertionResult AtStart() const
    {
        const MEM_LiveCount now = MEM_GetDefaultAllocator()->LiveCount();
        if (now.blocks == m_start.blocks && now.bytes == m_start.bytes)
        {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure()
               << "default allocator: " << now.blocks - m_start.blocks << " blocks and "
               << now.bytes - m_start.bytes << " bytes more than at start";
    }

    // Blocks allocated since construction and not freed.
    std::int64_t Blocks() const { return MEM_GetDefaultAllocator()->LiveCount().blocks - m_start.blocks; }

private:
    MEM_LiveCount m_start;
};
