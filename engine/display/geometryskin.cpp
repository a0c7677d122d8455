/*
 * Builds a skin from the cursor in zeroed heap blocks and frees it again. The cursor's overrun
 * flag carries failure through the reader, and a half-built skin goes through the same
 * DISP_Geometry_FreeSkin as a finished one. That works because zeroed bones have null weights
 * until their own array is allocated.
 */
#include "engine/display/geometryskin.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/display/displayhooks.h"

#include <cstring>

namespace
{
// The least a stored bone takes: channel, weight count and matrix, without its weights.
constexpr std::uint64_t kStoredBoneHead = 2 + 2 + MATH_MATRIX_RECORD_SIZE;
constexpr std::uint32_t kWeightPadding = 4;

void* Alloc(std::uint64_t bytes)
{
    void* block = MEM_GetDefaultAllocator()->MallocOrThrow(bytes ? bytes : 1);
    std::memset(block, 0, bytes);
    return block;
}

void ReportDamagedSkin()
{
    DISP_LogPrintf("DISP_Geometry_ReadSkin: the skin block is damaged\n");
}

std::uint64_t Left(const LOA_Cursor* cursor)
{
    return static_cast<std::uint64_t>(cursor->end - cursor->at);
}
} // namespace

std::uint32_t DISP_Geometry_ReadSkin(LOA_Cursor* cursor, DISP_Skin** skin)
{
    const std::uint8_t* const start = cursor->at;
    *skin = nullptr;
    const std::uint16_t word = LOA_ReadShort(cursor, 0);
    const std::uint16_t boneCount = LOA_ReadShort(cursor, 0);
    // Checked before allocating, so a damaged count cannot ask for more bones than the remaining
    // bytes could hold.
    if (cursor->overrun || boneCount * kStoredBoneHead > Left(cursor))
    {
        cursor->overrun = 1;
        ReportDamagedSkin();
        return 0;
    }
    auto* read = static_cast<DISP_Skin*>(Alloc(sizeof(DISP_Skin)));
    read->word = word;
    read->boneCount = boneCount;
    read->bones = static_cast<DISP_Bone*>(Alloc(std::uint64_t{boneCount} * sizeof(DISP_Bone)));
    // The slot is signed so that the loop can end below zero; with no bones it starts at -1 and
    // never runs.
    for (int slot = boneCount - 1; slot >= 0 && !cursor->overrun; --slot)
    {
        DISP_Bone* bone = &read->bones[slot];
        bone->channel = LOA_ReadShort(cursor, 0);
        bone->weightCount = LOA_ReadShort(cursor, 0);
        LOA_ReadMatrix(cursor, &bone->bind, 0);
        if (bone->weightCount == 0 || cursor->overrun)
        {
            continue;
        }
        if (std::uint64_t{bone->weightCount} * 4 > Left(cursor))
        {
            cursor->overrun = 1;
            break;
        }
        // The loop below fills only weightCount words, so the padding keeps Alloc's zeros: 5
        // weights take 9 words, the last 4 zero.
        bone->weights = static_cast<std::uint32_t*>(
            Alloc((std::uint64_t{bone->weightCount} + kWeightPadding) * sizeof(std::uint32_t)));
        for (std::uint32_t i = 0; i < bone->weightCount; ++i)
        {
            bone->weights[i] = LOA_ReadInt(cursor, 0);
        }
    }
    if (cursor->overrun)
    {
        DISP_Geometry_FreeSkin(read);
        ReportDamagedSkin();
        return 0;
    }
    *skin = read;
    return static_cast<std::uint32_t>(cursor->at - start);
}

void DISP_Geometry_FreeSkin(DISP_Skin* skin)
{
    if (!skin)
    {
        return;
    }
    for (std::uint32_t i = 0; i < skin->boneCount; ++i)
    {
        MEM_Free(skin->bones[i].weights);
    }
    MEM_Free(skin->bones);
    MEM_Free(skin);
}
