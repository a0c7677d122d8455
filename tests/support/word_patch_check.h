// Checks that patching one 32-bit field of a laid-out file changes those four bytes and no others.
#pragma once

#include "tools/archive/lebytes.h"
#include "tools/archive/patch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

inline void ExpectPatchChangesOnlyTheWord(const std::vector<std::uint8_t>& bytes, std::uint64_t offset,
                                          std::uint32_t value)
{
    std::vector<std::uint8_t> patched = bytes;
    tvm_tools::ApplyPatches(patched, {tvm_tools::U32Patch(offset, value)});
    EXPECT_EQ(tvm_tools::GetU32(patched, offset), value);
    for (std::size_t i = 0; i < patched.size(); ++i)
    {
        if (i < offset || i >= offset + 4)
        {
            ASSERT_EQ(patched[i], bytes[i]) << "byte " << i;
        }
    }
}
