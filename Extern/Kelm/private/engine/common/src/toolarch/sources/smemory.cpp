/*
 * Copies the encoded bytes of a block already in memory from a position that moves towards its
 * end. Attach stores the block and starts at zero; ReadBytes then reports the near end once and
 * finally the end, after which it answers with the ended state until SetPosByte moves back inside
 * the block. The data is read in place and not owned, so it must stay loaded while the node can be
 * read.
 */
#include "Extern/Kelm/private/engine/common/src/toolarch/sources/smemory.h"

#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"

#include <algorithm>
#include <cstring>

namespace
{
// How far past the end a position may be asked and still mean the end.
constexpr std::uint32_t kPositionSlack = 500;
} // namespace

int SMemory::Attach(const SndDataBlock& data, SndResource* owner)
{
    Reset();
    block = data;
    resource = owner;
    format = SndFormat{SND_kFormatEncoded, 0, 0, 0};
    position = 0;
    nearEndSignalled = false;
    nearEndThreshold = static_cast<std::uint32_t>(
        SND_fn_rMulRealRealSnd(SND_C_ONE / 2, static_cast<SndReal>(block.bufferSize)));
    return 1;
}

void SMemory::SetPosByte(std::uint32_t offset)
{
    if (offset <= block.sizeBytes)
    {
        position = offset;
        state = SND_kNodeRunning;
    }
    else if (offset - block.sizeBytes <= kPositionSlack)
    {
        position = block.sizeBytes;
    }
    else
    {
        SND_fn_vDisplayErrorEx(0, "SMemory::SetPosByte() -> A position is requested that is out of memory "
                                  "resource range.",
                               3);
    }
}

std::int32_t SMemory::GetPosByte()
{
    return state == SND_kNodeEnded ? SND_kPositionEnded : static_cast<std::int32_t>(position);
}

int SMemory::ReadBytes(SndReadRequest& request, std::uint32_t& produced, SSource*)
{
    produced = 0;
    if (const int status = StateStatus(); status != SND_kReadMore)
    {
        return status;
    }
    // The inner min keeps the subtraction from wrapping should position lie past the size.
    const std::uint32_t left = block.sizeBytes - std::min(position, block.sizeBytes);
    const std::uint32_t n = std::min(request.count, left);
    if (n > 0)
    {
        std::memcpy(request.buffer, static_cast<const std::uint8_t*>(block.data) + position, n);
    }
    produced = n;
    position += n;
    // The end is reported together with the last bytes, not by a later empty read, so the caller
    // must use produced with this status too.
    if (n < request.count || position == block.sizeBytes)
    {
        state = SND_kNodeEnded;
        return SND_kReadEndNow;
    }
    // With 1000 bytes and a bufferSize of 400 the threshold is 200: the first read that leaves 200
    // bytes or fewer gives the notice.
    if (!nearEndSignalled && block.sizeBytes - position <= nearEndThreshold)
    {
        nearEndSignalled = true;
        return SND_kReadNearEnd;
    }
    return SND_kReadMore;
}

int SND_CreateMemorySource(SSource** out, const SndDataBlock& block, SndResource* resource)
{
    *out = nullptr;
    auto* node = new SMemory;
    SSource* made = node;
    if (!node->Attach(block, resource))
    {
        SND_DestroyNode(&made);
        return -1;
    }
    *out = made;
    return 0;
}
