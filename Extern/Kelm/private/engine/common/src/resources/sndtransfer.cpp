/*
 * Copies sound data through a transfer handle that is created, run once and freed by that run. For
 * kind 1 the handle holds the copy record directly; for kinds 0, 2 and 3 a wrapper sits between
 * them. A run checks the marker of each record on its way in, copies everything in one call, and
 * releases the records from the inside out. The sub-block functions allocate, free and read plain
 * memory for the same kinds, 0 to 3.
 */
#include "Extern/Kelm/private/engine/common/src/resources/sndtransfer.h"

#include "Extern/Base/common/src/base/exception.h"
#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/files/sndfile.h"
#include "Extern/Kelm/private/engine/common/src/runtime/sndmemory.h"

#include <cstring>
#include <new>

namespace
{
// Each record carries its live value from creation and gets the other value just before it is
// freed. A run refuses a record whose word is not the live one.
constexpr std::uint32_t kOuterLive = 0x11223344;
constexpr std::uint32_t kOuterReleased = 0x55667788;
constexpr std::uint32_t kCopyLive = 0x00112233;
constexpr std::uint32_t kCopyDone = 0x44556677;
constexpr std::uint32_t kWrapperLive = 0x99887766;
constexpr std::uint32_t kWrapperReleased = 0x55443322;

constexpr std::int32_t kCopyKind = 1;
constexpr std::int32_t kHighestKind = 3;
constexpr std::int32_t kDone = 3;

struct SndMemCopy
{
    const void* source;
    void* destination;
    std::uint32_t count;
    std::uint32_t check;
};

struct SndSubBlockWrapper
{
    std::uint32_t check;
    SndMemCopy* copy;
};

// Turns the allocator's exception into a report and a null pointer, so the creation code below
// only has to test pointers.
void* Allocate(std::size_t size)
{
    try
    {
        return SND_fn_pvMallocSnd(size);
    }
    catch (const cvn::MemoryException&)
    {
        SND_fn_vDisplayErrorEx(10, "Problem while Allocating memory.", 3);
        return nullptr;
    }
}

SndMemCopy* NewCopy(const void* source, void* destination, std::uint32_t count)
{
    void* memory = Allocate(sizeof(SndMemCopy));
    return memory ? new (memory) SndMemCopy{source, destination, count, kCopyLive} : nullptr;
}

void Invalid()
{
    SND_fn_vDisplayError(8, "Invalid sound transfer handle.");
}

// The record keeps only the two pointers, so both blocks must still exist when the copy runs, hold
// count bytes each and not overlap, as memcpy requires. On success the record is freed here and
// the caller must drop its pointer.
std::int32_t RunCopy(SndMemCopy* copy)
{
    if (!copy || copy->check != kCopyLive)
    {
        Invalid();
        return 0;
    }
    std::memcpy(copy->destination, copy->source, copy->count);
    copy->check = kCopyDone;
    SND_fn_vFreeSnd(copy);
    return kDone;
}

// 0, 1 and 3 end a transfer; an answer of 2 would keep its records alive for another run.
bool Finished(std::int32_t answer)
{
    return answer == 0 || answer == 1 || answer == kDone;
}
}

// kind decides what inner points to, a SndMemCopy for 1 and a SndSubBlockWrapper for the others,
// so it must not change between creation and run.
struct SndMemTransfer
{
    std::uint32_t check;
    std::int32_t kind;
    void* inner;
};

// Moves no data yet. The result is null when memory runs out or kind lies outside 0 to 3; in both
// cases inner stays null and the outer record is freed again.
extern "C" SndMemTransfer* SND_fn_hCreateMemTransferSnd(const void* source, void* destination,
                                                        std::uint32_t count, std::int32_t kind)
{
    void* memory = Allocate(sizeof(SndMemTransfer));
    if (!memory)
    {
        return nullptr;
    }
    auto* outer = new (memory) SndMemTransfer{kOuterLive, kind, nullptr};
    if (kind == kCopyKind)
    {
        outer->inner = NewCopy(source, destination, count);
    }
    else if (kind >= 0 && kind <= kHighestKind)
    {
        if (void* wrapperMemory = Allocate(sizeof(SndSubBlockWrapper)))
        {
            SndMemCopy* copy = NewCopy(source, destination, count);
            if (copy)
            {
                outer->inner = new (wrapperMemory) SndSubBlockWrapper{kWrapperLive, copy};
            }
            else
            {
                // The wrapper was allocated first and nothing else points to it yet, so it has to
                // go back here when the copy record fails.
                SND_fn_vFreeSnd(wrapperMemory);
            }
        }
    }
    if (!outer->inner)
    {
        SND_fn_vFreeSnd(outer);
        return nullptr;
    }
    return outer;
}

extern "C" std::int32_t SND_fn_lDoMemTransferSnd(SndMemTransfer* outer)
{
    if (!outer || outer->check != kOuterLive)
    {
        Invalid();
        return 0;
    }
    std::int32_t answer = 0;
    if (outer->kind == kCopyKind)
    {
        answer = RunCopy(static_cast<SndMemCopy*>(outer->inner));
    }
    else if (outer->kind >= 0 && outer->kind <= kHighestKind)
    {
        auto* wrapper = static_cast<SndSubBlockWrapper*>(outer->inner);
        if (!wrapper || wrapper->check != kWrapperLive)
        {
            Invalid();
            return 0;
        }
        answer = RunCopy(wrapper->copy);
        if (Finished(answer))
        {
            wrapper->check = kWrapperReleased;
            SND_fn_vFreeSnd(wrapper);
        }
    }
    if (Finished(answer))
    {
        // The marker has to be written before the free, while the memory still belongs to the
        // transfer. After an answer of 3 the caller's handle is dangling and must not be used
        // again.
        outer->check = kOuterReleased;
        SND_fn_vFreeSnd(outer);
    }
    return answer;
}

extern "C" void* SND_fn_pAllocSubBlockSnd(std::uint32_t count, void*, std::int32_t kind)
{
    // Calls the allocator directly, so its memory exception reaches the caller instead of becoming
    // null as in Allocate. Null here means a kind outside 0 to 3.
    return kind >= 0 && kind <= kHighestKind ? SND_fn_pvMallocSnd(count) : nullptr;
}

extern "C" void SND_fn_vFreeSubBlockSnd(void* block, std::int32_t kind)
{
    // A kind outside 0 to 3 leaves the block allocated, so pass the kind it was allocated with.
    if (block && kind >= 0 && kind <= kHighestKind)
    {
        SND_fn_vFreeSnd(block);
    }
}

extern "C" std::uint32_t SND_fn_ulReadSubBlockSnd(SndFileHandle* file, std::uint32_t count, void* destination,
                                                  std::int32_t kind)
{
    if (file == SND_kInvalidFileHandle || kind < 0 || kind > kHighestKind)
    {
        return 0;
    }
    return SND_fn_ulReadFileSnd(file, count, destination);
}

// Ids 0 and 1 share index 0, and id 2 gives index 1. Any other id is reported and also gives 0, so
// the result alone does not show the failure.
extern "C" std::int32_t SND_fn_lSubBlockIdToIndexSnd(std::int32_t id)
{
    if (id == 0 || id == 1)
    {
        return 0;
    }
    if (id == 2)
    {
        return 1;
    }
    SND_fn_vDisplayError(0, "ERROR: Invalid SubBlock Id.");
    return 0;
}
