/*
 * Loads a bank file into its bank record and takes it out again, both as state machines that a
 * caller advances with Step and watches with Poll. The loader reads header, events, descriptors,
 * extra block and sub-block table in file order, then streams the sub-block data through two
 * alternating buffers, creates the resources and binds the events. A failure at any point switches
 * to state 19, which undoes the load in small steps and ends as failed. After a successful load
 * the bank owns the header and the data, and the unloader later walks them using the counts in
 * that header. Start must come before Step in both classes, since the steps work on the bank it
 * sets.
 */
#include "Extern/Kelm/private/engine/common/src/banks/sndbankfile.h"

#include "Extern/Kelm/private/engine/common/src/banks/sndbankscheme.h"

#include "Extern/Kelm/private/engine/common/src/directories/snddirectory.h"
#include "Extern/Kelm/private/engine/common/src/directories/sndfilename.h"
#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/files/sndstreamasync.h"
#include "Extern/Kelm/private/engine/common/src/playback/sndplay.h"
#include "Extern/Kelm/private/engine/common/src/project/sndbinary.h"
#include "Extern/Kelm/private/engine/common/src/project/sndevent.h"
#include "Extern/Kelm/private/engine/common/src/project/sndprojecttables.h"
#include "Extern/Kelm/private/engine/common/src/resources/snddescriptor.h"
#include "Extern/Kelm/private/engine/common/src/resources/sndload.h"
#include "Extern/Kelm/private/engine/common/src/resources/sndresource.h"
#include "Extern/Kelm/private/engine/common/src/resources/sndresquery.h"
#include "Extern/Kelm/private/engine/common/src/resources/sndtransfer.h"
#include "Extern/Kelm/private/engine/common/src/runtime/sndmemory.h"
#include "Extern/Kelm/private/engine/common/src/sound3d/sndsound3d.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
// Marks a buffer role as unused; the real slots are 0 and 1, so 1 - slot switches between them.
constexpr std::int32_t kNoSlot = -2;
constexpr std::size_t kStoredSubBlockSize = 8;

// Copies the word out instead of casting the pointer, so the stored bytes need no particular
// alignment.
std::uint32_t StoredWord(const std::uint8_t* at)
{
    std::uint32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// One per call: unloads the next of the first `count` instances; false, with the array freed, once done.
bool UnloadNextInstance(SndBank& bank, std::uint32_t& index, std::uint32_t count)
{
    if (bank.instances != nullptr && index < count)
    {
        SND_fn_vUnLoadResBinarySnd(&bank.instances[index++]);
        return true;
    }
    SND_FreeAndClear(bank.instances);
    // Back to zero because AbortStep uses one index for the instances and then for the sub-blocks.
    index = 0;
    return false;
}

// One per call: frees the next sub-block still held; false, with the table freed, once done.
bool FreeNextSubBlock(SndBank& bank, std::uint32_t& index, std::uint32_t count)
{
    if (bank.subBlocks != nullptr && index < count)
    {
        SndSubBlock& block = bank.subBlocks[index++];
        if (block.data != nullptr)
        {
            SND_fn_vFreeSubBlockSnd(block.data, block.id);
            block.data = nullptr;
        }
        return true;
    }
    SND_FreeAndClear(bank.subBlocks);
    index = 0;
    return false;
}

// Summed in 64 bits because the counts come straight from the file: 0x20000000 sub-blocks of 8
// bytes would wrap to 0 in 32 bits and pass the size check.
std::uint64_t FixedSectionBytes(const SndBankHeader& h)
{
    return std::uint64_t{SND_kEventRecordSize} * h.eventCount + std::uint64_t{SND_C_DESCRIPTOR_SIZE} * h.resourceCount +
           std::uint64_t{kStoredSubBlockSize} * h.subBlockCount + h.extraSize;
}
} // namespace

// The events copy is left out on purpose of this list: like the events block it stays with the
// bank, and ReadFixedSections replaces it on the next load.
void SND_FreeBankCopies(SndBank* bank)
{
    SND_FreeAndClear(bank->descriptorsCopy);
    SND_FreeAndClear(bank->subBlocksCopy);
    SND_FreeAndClear(bank->extraCopy);
}

// Resets the whole loader by assignment, carrying over only the buffers still held and the
// progress count, which must keep growing from one load to the next. When a buffer cannot be
// allocated the load still goes through the abort state, so Poll reports the failure only once
// Step has cleaned up.
void BankFileLoader::Start(SndBank* bank)
{
    const std::array<std::uint8_t*, 2> buffers = buffers_;
    const std::uint64_t progress = progress_;
    *this = BankFileLoader{};
    buffers_ = buffers;
    progress_ = progress + 1;
    for (std::uint8_t*& buffer : buffers_)
    {
        if (buffer == nullptr)
        {
            buffer = static_cast<std::uint8_t*>(SND_TryAllocSnd(SND_kBankChunkSize));
        }
    }
    idle_ = false;
    bank_ = bank;
    SND_SetBankBeingLoaded(bank);
    // Set before the buffer check, so that an abort from here finds no stream to destroy.
    stream_ = SND_kInvalidStreamAsync;
    if (buffers_[0] == nullptr || buffers_[1] == nullptr)
    {
        SND_fn_vDisplayErrorEx(10, "Problem while Allocating memory.", 3);
        state_ = 19;
        abortStep_ = 1;
        return;
    }
    state_ = 0;
}

// Hands out the end result once: the call that sees a finished state also makes the loader idle,
// and later calls return idle until the next Start.
std::int32_t BankFileLoader::Poll()
{
    if (idle_)
    {
        return SND_kLoaderIdle;
    }
    if (state_ == kFailed || state_ == kDone)
    {
        idle_ = true;
        return state_ == kFailed ? SND_kLoaderFailed : SND_kLoaderDone;
    }
    return SND_kLoaderBusy;
}

// Only redirects the state machine; the undoing itself happens in the Step calls that follow,
// beginning with abort step 1.
void BankFileLoader::Abort()
{
    // A finished load keeps what it made: only a running one is undone.
    if (state_ != kFailed && state_ != kDone)
    {
        state_ = 19;
        abortStep_ = 1;
    }
}

// Runs the abort to its end within this call, looping through any steps that still wait for a
// resource creation.
void BankFileLoader::Stop()
{
    Abort();
    while (state_ != kFailed && state_ != kDone)
    {
        Step();
    }
    FreeBuffers();
}

void BankFileLoader::Step()
{
    const std::int32_t state = state_;
    // This sum moves when a read delivers bytes, so a step that stays in its state still counts as
    // progress if data arrived.
    const std::uint32_t position = position_ + read_.bytesDone;
    Run(state_);
    if (state_ != state || position_ + read_.bytesDone != position)
    {
        ++progress_;
    }
    // Finish clears the bank pointer, so further steps in the done state do not run it again.
    if (state_ == kDone && bank_ != nullptr)
    {
        Finish();
    }
}

// Runs the handler of the state; a handler that chains sets the next state and runs it itself.
void BankFileLoader::Run(std::int32_t state)
{
    state_ = state;
    // Records state changes, not steps: a state polled many times in a row takes one entry, and
    // recording stops when the array is full.
    if (traceLength_ < kTraceSize && (traceLength_ == 0 || trace_[traceLength_ - 1] != state))
    {
        trace_[traceLength_++] = state;
    }
    switch (state)
    {
    case 0:
        // A bank that already has its data goes straight to done without opening the file.
        if (bank_->dataLoaded)
        {
            state_ = kDone;
            return;
        }
        state_ = 1;
        return;
    case 1:
        OpenFile();
        return;
    case 2:
    case 3:
        ReadHeader();
        return;
    case 4:
        CheckVersion();
        return;
    case 5:
    case 6:
        ReadFixedSections();
        return;
    case 7:
    case 8:
        ReadDescriptors();
        return;
    case 9:
    case 10:
        ReadExtra();
        return;
    case 11:
    case 12:
        ReadSubBlockTable();
        return;
    case 13:
        NextSubBlock();
        return;
    case 14:
        StartChunk();
        return;
    case 15:
        PollChunk();
        return;
    case 16:
        CreateResources();
        return;
    case 17:
        BindEvents();
        return;
    case 18:
        ReleaseSubBlocks();
        return;
    case 19:
        AbortStep();
        return;
    default:
        return;
    }
}

// Formats without %s are fine too, as surplus arguments are ignored. It only reports and redirects
// to the abort, so the caller must return at once and leave the state alone.
void BankFileLoader::Fail(std::int32_t code, const char* format)
{
    char text[128];
    std::snprintf(text, sizeof text, format, bank_ != nullptr ? bank_->name : "");
    SND_fn_vDisplayErrorEx(code, text, 3);
    state_ = 19;
    abortStep_ = 1;
}

// Starts a read transfer at the stream's position; false when a failure ended the load.
bool BankFileLoader::BeginRead(void* destination, std::uint32_t size)
{
    // A read of size 0 starts out done, so PollAsyncRead returns true without asking the stream
    // for anything.
    read_ = ReadTransfer{size == 0, size, 0, static_cast<std::uint8_t*>(destination)};
    return true;
}

// True means that the read is over, not that it worked: an unexpected result also returns true,
// after switching to state 19. That is why every caller compares the state before it uses the data
// or chains on.
bool BankFileLoader::PollAsyncRead()
{
    if (read_.done)
    {
        return true;
    }
    std::uint32_t got = 0;
    const std::int32_t result =
        SND_fn_eSynchStreamAsyncSnd(stream_, read_.requested - read_.bytesDone, read_.cursor, &got);
    bool complete = false;
    switch (result)
    {
    case SND_kStreamMore:
    case SND_kStreamPartial:
        position_ += got;
        read_.bytesDone += got;
        read_.cursor += got;
        // A partial result leaves the read open even when all bytes are in; it takes one of the
        // other results to close it.
        complete = result == SND_kStreamMore && read_.bytesDone == read_.requested;
        break;
    case SND_kStreamDone:
        position_ += got;
        complete = true;
        break;
    case SND_kStreamNotReady:
        break;
    default:
    {
        char text[96];
        std::snprintf(text, sizeof text, "Unexpected return value %d of SND_fn_eSynchStreamAsyncSnd.", result);
        SND_fn_vDisplayErrorEx(13, text, 3);
        state_ = 19;
        abortStep_ = 1;
        complete = true;
        break;
    }
    }
    if (complete)
    {
        read_ = ReadTransfer{};
    }
    return complete;
}

// Taken as soon as a section has arrived, before later states work on the live block. Without keep
// copies the copy pointer is null and nothing happens.
void BankFileLoader::FinishCopy(std::uint8_t* copy, const void* source, std::size_t size)
{
    if (copy != nullptr && size != 0)
    {
        std::memcpy(copy, source, size);
    }
}

void BankFileLoader::OpenFile()
{
    // Room for the longest name: 32 characters, 4 for the extension and the terminator make 37 of
    // the 40 bytes.
    char fileName[SND_kBankNameLimit + 8];
    std::snprintf(fileName, sizeof fileName, "%s.SB0", bank_->name);
    char path[SND_kDirectorySize];
    SND_fn_vResolveFileName(fileName, path, sizeof path);
    // An empty resolved path is handled like a file that does not open.
    stream_ = path[0] != 0 ? SND_fn_hCreateStreamAsyncSnd(path, SND_kStreamTakeWhatIsThere) : SND_kInvalidStreamAsync;
    if (stream_ == SND_kInvalidStreamAsync)
    {
        Fail(12, "Problem while opening the bank file %s.");
        return;
    }
    // Kept for the two later checks that the sizes claimed by the header and by the sub-block
    // table fit in the file.
    fileSize_ = SND_GetStreamAsyncSize(stream_);
    state_ = 2;
}

void BankFileLoader::ReadHeader()
{
    if (state_ == 2)
    {
        // The struct has the stored layout, five words and 8 allocation bytes making 28, so the
        // header is read straight into it.
        header_ = static_cast<SndBankHeader*>(SND_TryAllocSnd(sizeof(SndBankHeader)));
        if (header_ == nullptr)
        {
            Fail(10, "Problem while Allocating memory.");
            return;
        }
        SND_fn_vStartStreamAsyncSnd(stream_, position_, SND_kBankHeaderSize);
        BeginRead(header_, SND_kBankHeaderSize);
        state_ = 3;
    }
    // The step that starts the read also polls it, so a read that completes at once moves on
    // without waiting for another step. The other section readers follow the same pattern of one
    // state to start and one to poll.
    if (PollAsyncRead() && state_ == 3)
    {
        Run(4);
    }
}

void BankFileLoader::CheckVersion()
{
    if (header_->version != SND_kBankVersion)
    {
        Fail(9, "The version of the bank %s is incorrect.");
        return;
    }
    // Bank and loader now point at the same header. An abort frees it through the loader's pointer
    // and only nulls the bank's.
    bank_->header = header_;
    Run(5);
}

void BankFileLoader::ReadFixedSections()
{
    const SndBankHeader& h = *header_;
    const std::size_t eventBytes = std::size_t{SND_kEventRecordSize} * h.eventCount;
    if (state_ == 5)
    {
        // The counts come from the file: everything they describe must lie in it before any allocation.
        const std::uint64_t fixed = FixedSectionBytes(h);
        if (SND_kBankHeaderSize + fixed > fileSize_)
        {
            Fail(13, "The bank file %s is corrupted.");
            return;
        }
        // The events block survives an unload and is used again if it is large enough: with room
        // for 10 records, a file with 8 keeps the block and its capacity of 10, while one with 12
        // gets a new block.
        if (bank_->events != nullptr && bank_->eventCapacity < h.eventCount)
        {
            SND_FreeAndClear(bank_->events);
        }
        if (bank_->events == nullptr)
        {
            bank_->events = static_cast<SndEvent*>(SND_TryAllocSnd(eventBytes));
            bank_->eventCapacity = h.eventCount;
        }
        SND_FreeAndClear(bank_->eventsCopy);
        if (bank_->keepCopies)
        {
            bank_->eventsCopy = static_cast<std::uint8_t*>(SND_TryAllocSnd(eventBytes));
        }
        if (bank_->events == nullptr || (bank_->keepCopies && bank_->eventsCopy == nullptr))
        {
            Fail(10, "Problem while Allocating memory.");
            return;
        }
        // One stream range covers all four fixed sections. The later states only take the next
        // bytes from it, so they must run in file order: events, descriptors, extra block,
        // sub-block table.
        if (fixed != 0)
        {
            SND_fn_vStartStreamAsyncSnd(stream_, position_, static_cast<std::uint32_t>(fixed));
        }
        BeginRead(bank_->events, static_cast<std::uint32_t>(eventBytes));
        state_ = 6;
    }
    if (PollAsyncRead() && state_ == 6)
    {
        FinishCopy(bank_->eventsCopy, bank_->events, eventBytes);
        Run(7);
    }
}

void BankFileLoader::ReadDescriptors()
{
    const std::uint32_t count = header_->resourceCount;
    const std::size_t bytes = std::size_t{SND_C_DESCRIPTOR_SIZE} * count;
    if (state_ == 7)
    {
        // Without resources the instances pointer is left unset and the descriptor read is
        // skipped; both would have nothing to hold.
        if (count == 0)
        {
            Run(9);
            return;
        }
        bank_->instances = static_cast<SndResource*>(SND_TryAllocSnd(sizeof(SndResource) * count));
        descriptors_ = static_cast<std::uint8_t*>(SND_TryAllocSnd(bytes));
        if (bank_->keepCopies)
        {
            bank_->descriptorsCopy = static_cast<std::uint8_t*>(SND_TryAllocSnd(bytes));
        }
        if (bank_->instances == nullptr || descriptors_ == nullptr ||
            (bank_->keepCopies && bank_->descriptorsCopy == nullptr))
        {
            Fail(10, "Problem while Allocating memory.");
            return;
        }
        // Zeroed because CreateResources may skip a record, while the unloader later walks all of
        // them.
        std::memset(static_cast<void*>(bank_->instances), 0, sizeof(SndResource) * count);
        BeginRead(descriptors_, static_cast<std::uint32_t>(bytes));
        state_ = 8;
    }
    if (PollAsyncRead() && state_ == 8)
    {
        FinishCopy(bank_->descriptorsCopy, descriptors_, bytes);
        Run(9);
    }
}

// The extra block must be complete before resources are created and events bound, since both are
// given its address and size. Its length comes from the header, and size 0 chains straight on to
// the table.
void BankFileLoader::ReadExtra()
{
    const std::uint32_t size = header_->extraSize;
    if (state_ == 9)
    {
        if (size == 0)
        {
            Run(11);
            return;
        }
        bank_->extra = static_cast<std::uint8_t*>(SND_TryAllocSnd(size));
        if (bank_->keepCopies)
        {
            bank_->extraCopy = static_cast<std::uint8_t*>(SND_TryAllocSnd(size));
        }
        if (bank_->extra == nullptr || (bank_->keepCopies && bank_->extraCopy == nullptr))
        {
            Fail(10, "Problem while Allocating memory.");
            return;
        }
        BeginRead(bank_->extra, size);
        state_ = 10;
    }
    if (PollAsyncRead() && state_ == 10)
    {
        FinishCopy(bank_->extraCopy, bank_->extra, size);
        Run(11);
    }
}

// The stored table is read into the pristine copy (a temporary one without keep copies) and turned into
// the live table, whose entries hold native addresses.
void BankFileLoader::ReadSubBlockTable()
{
    const std::uint32_t count = header_->subBlockCount;
    if (state_ == 11)
    {
        if (count == 0)
        {
            Run(13);
            return;
        }
        bank_->subBlocks = static_cast<SndSubBlock*>(SND_TryAllocSnd(sizeof(SndSubBlock) * count));
        // Allocated even without keep copies, because the stored entries are smaller than the live
        // ones and cannot be read in place.
        bank_->subBlocksCopy = static_cast<std::uint8_t*>(SND_TryAllocSnd(kStoredSubBlockSize * count));
        if (bank_->subBlocks == nullptr || bank_->subBlocksCopy == nullptr)
        {
            Fail(10, "Problem while Allocating memory.");
            return;
        }
        // Null addresses from the start let an abort walk the table before any data has been
        // allocated.
        std::memset(static_cast<void*>(bank_->subBlocks), 0, sizeof(SndSubBlock) * count);
        std::memset(bank_->subBlocksCopy, 0, kStoredSubBlockSize * count);
        BeginRead(bank_->subBlocksCopy, static_cast<std::uint32_t>(kStoredSubBlockSize * count));
        state_ = 12;
    }
    if (PollAsyncRead() && state_ == 12)
    {
        for (std::uint32_t i = 0; i < count; ++i)
        {
            // Each stored entry is 8 bytes, id first and size after it: entry 2 has its id at byte
            // 16 and its size at byte 20.
            const std::uint8_t* stored = bank_->subBlocksCopy + kStoredSubBlockSize * i;
            bank_->subBlocks[i] = SndSubBlock{static_cast<std::int32_t>(StoredWord(stored)), StoredWord(stored + 4),
                                              nullptr};
        }
        if (!bank_->keepCopies)
        {
            SND_FreeAndClear(bank_->subBlocksCopy);
        }
        Run(13);
    }
}

// Entered once for each sub-block with data and once more at the end. The first entry also checks
// the sum of all sizes against the file and starts one stream range for all the data, so the
// sub-blocks must be read in table order.
void BankFileLoader::NextSubBlock()
{
    const std::uint32_t count = header_->subBlockCount;
    if (!dataStarted_)
    {
        dataStarted_ = true;
        std::uint64_t total = 0;
        for (std::uint32_t i = 0; i < count; ++i)
        {
            total += bank_->subBlocks[i].size;
        }
        // The position now stands at the end of the fixed sections: at 1000 with 70000 bytes of
        // data, the file needs at least 71000.
        if (position_ + total > fileSize_)
        {
            Fail(13, "The bank file %s is corrupted.");
            return;
        }
        if (total != 0)
        {
            SND_fn_vStartStreamAsyncSnd(stream_, position_, static_cast<std::uint32_t>(total));
        }
    }
    // Every sub-block begins with a read into buffer 0 and nothing to transfer yet.
    readSlot_ = 0;
    transferSlot_ = kNoSlot;
    subRead_ = 0;
    subTransferred_ = 0;
    // An empty sub-block has nothing to hold: it gets no allocation.
    while (nextSubBlock_ < count && bank_->subBlocks[nextSubBlock_].size == 0)
    {
        ++nextSubBlock_;
    }
    if (nextSubBlock_ == count)
    {
        Run(16);
        return;
    }
    SndSubBlock& block = bank_->subBlocks[nextSubBlock_];
    block.data = SND_fn_pAllocSubBlockSnd(block.size, header_->allocation, block.id);
    if (block.data == nullptr)
    {
        Fail(10, "Problem while Allocating memory for Bank %s.");
        return;
    }
    state_ = 14;
}

// Starts up to two jobs at once: filling one buffer from the file and moving the other, filled in
// the round before, into the sub-block. The first round only reads and the last only transfers.
void BankFileLoader::StartChunk()
{
    const SndSubBlock& block = bank_->subBlocks[nextSubBlock_];
    if (readSlot_ != kNoSlot)
    {
        const std::uint32_t chunk = std::min(block.size - subRead_, SND_kBankChunkSize);
        // Remembered per buffer because the last chunk may be shorter, and the transfer a round
        // later needs that length.
        filled_[readSlot_] = chunk;
        BeginRead(buffers_[readSlot_], chunk);
        reading_ = true;
    }
    if (transferSlot_ != kNoSlot)
    {
        memTransfer_ = SND_fn_hCreateMemTransferSnd(buffers_[transferSlot_],
                                                    static_cast<std::uint8_t*>(block.data) + subTransferred_,
                                                    filled_[transferSlot_], block.id);
        if (memTransfer_ == nullptr)
        {
            Fail(8, "Problem while transfering data to memory.");
            return;
        }
    }
    Run(15);
}

// Ends a round once its read and its transfer are both over. For a sub-block of two chunks, round
// 1 reads chunk 1 into buffer 0, round 2 reads chunk 2 into buffer 1 while buffer 0 is
// transferred, and round 3 transfers buffer 1; then both slots are unused and the next sub-block
// follows.
void BankFileLoader::PollChunk()
{
    const std::uint32_t size = bank_->subBlocks[nextSubBlock_].size;
    if (reading_ && PollAsyncRead())
    {
        if (state_ != 15)
        {
            return;
        }
        reading_ = false;
        subRead_ += filled_[readSlot_];
        readSlot_ = subRead_ < size ? 1 - readSlot_ : kNoSlot;
        // True only after the first chunk of a sub-block; from then on the transfer slot switches
        // by itself, one round behind the read.
        if (transferSlot_ == kNoSlot)
        {
            transferSlot_ = 0;
        }
    }
    if (memTransfer_ != nullptr)
    {
        const std::int32_t result = SND_fn_lDoMemTransferSnd(memTransfer_);
        // Cleared before the result is checked: the transfer is over either way, and an abort must
        // not run it a second time.
        memTransfer_ = nullptr;
        if (result != 3)
        {
            Fail(8, "Problem while transfering data to memory.");
            return;
        }
        subTransferred_ += filled_[transferSlot_];
        ++chunksMoved_;
        transferSlot_ = subTransferred_ < size ? 1 - transferSlot_ : kNoSlot;
    }
    // The transfer may be finished while the read is not. Staying in this state keeps the next
    // round from starting until the buffer is full.
    if (reading_)
    {
        return;
    }
    if (readSlot_ == kNoSlot && transferSlot_ == kNoSlot)
    {
        ++nextSubBlock_;
        Run(13);
        return;
    }
    state_ = 14;
}

// Handles one resource at a time: a step first polls the creation under way, where 2 means still
// pending, and once that has ended goes on to the next descriptor. The index moves on whatever the
// outcome, so it counts the records dealt with, which is the range an abort unloads.
void BankFileLoader::CreateResources()
{
    const std::uint32_t count = header_->resourceCount;
    if (creation_ != nullptr)
    {
        if (SND_fn_lPollLoadResSnd(creation_) == 2)
        {
            return;
        }
        creation_ = nullptr;
        ++nextResource_;
    }
    if (nextResource_ == count)
    {
        if (count == 0)
        {
            Run(17);
            return;
        }
        state_ = 17;
        return;
    }
    SndResDescriptor descriptor;
    SND_ReadDescriptor(descriptors_ + SND_C_DESCRIPTOR_SIZE * nextResource_, SND_C_DESCRIPTOR_SIZE, &descriptor);
    const void* data = nullptr;
    std::uint64_t dataBytes = 0;
    const std::int32_t type = descriptor.Type();
    // Only samples and multitracks that are not streamed take data from a sub-block; other
    // resources are started with a null address and size 0.
    if ((type == SND_C_RES_SAMPLE || type == SND_C_RES_MULTITRACK) && !SND_fn_bIsStreamedSnd(&descriptor))
    {
        const std::int32_t id = SND_fn_lGetSubBlockKindSnd(&descriptor);
        // The first entry with the id is used. An empty sub-block has no address, so a resource
        // that refers to it is skipped below.
        for (std::uint32_t i = 0; i < header_->subBlockCount; ++i)
        {
            if (bank_->subBlocks[i].id == id)
            {
                data = bank_->subBlocks[i].data;
                dataBytes = bank_->subBlocks[i].size;
                break;
            }
        }
        // A resource whose data is missing is skipped, never created from nothing.
        if (data == nullptr)
        {
            ++nextResource_;
            return;
        }
    }
    SndLoadHandle* handle = SND_fn_hStartLoadResSnd(&descriptor, &bank_->instances[nextResource_], data, dataBytes,
                                                    bank_->extra, header_->extraSize);
    // A resource that cannot be started is passed over and does not fail the bank.
    if (handle == SND_C_INVALID_LOAD_HANDLE)
    {
        ++nextResource_;
        return;
    }
    creation_ = handle;
}

// Runs after the resources have been created and handles all events in one step.
void BankFileLoader::BindEvents()
{
    for (std::uint32_t i = 0; i < header_->eventCount; ++i)
    {
        SND_fn_bInitBinEvent(&bank_->events[i], bank_->extra, header_->extraSize);
    }
    SND_fn_vBindSoundTextures();
    state_ = 18;
}

// Frees the sub-blocks of index 1 now that the resources have been made from them; the others stay
// until the unload. Clearing the address keeps FreeNextSubBlock from freeing the same memory
// again, while the table entry itself remains.
void BankFileLoader::ReleaseSubBlocks()
{
    for (std::uint32_t i = 0; i < header_->subBlockCount; ++i)
    {
        SndSubBlock& block = bank_->subBlocks[i];
        if (block.data != nullptr && SND_fn_lSubBlockIdToIndexSnd(block.id) == 1)
        {
            SND_fn_vFreeSubBlockSnd(block.data, block.id);
            block.data = nullptr;
        }
    }
    state_ = kDone;
}

// Undoes a load from whatever state it had reached, one small piece per call. The order matters:
// first the stream stops, then started transfers and creations end, and only then are instances,
// sub-blocks and finally the buffers and the header freed.
void BankFileLoader::AbortStep()
{
    switch (abortStep_)
    {
    case 1:
        if (stream_ != SND_kInvalidStreamAsync && stream_ != nullptr)
        {
            // An unfinished read still has its destination in memory that later steps free, so it
            // is cancelled before the stream goes.
            if (!read_.done)
            {
                SND_fn_vAbortLastStreamAsyncSnd(stream_);
            }
            SND_fn_vDestroyStreamAsyncSnd(stream_);
            stream_ = SND_kInvalidStreamAsync;
        }
        read_ = ReadTransfer{};
        reading_ = false;
        abortStep_ = 2;
        return;
    case 2:
        // Transfers and creations complete in the call that runs them: finish what was started.
        if (memTransfer_ != nullptr)
        {
            SND_fn_lDoMemTransferSnd(memTransfer_);
            memTransfer_ = nullptr;
        }
        if (creation_ != nullptr && SND_fn_lPollLoadResSnd(creation_) == 2)
        {
            return;
        }
        if (creation_ != nullptr)
        {
            creation_ = nullptr;
            // Counts the creation that just ended, so that step 4 unloads it with the others.
            ++nextResource_;
        }
        abortStep_ = bank_ != nullptr ? 3 : 6;
        return;
    case 3:
        if (bank_->header != nullptr && bank_->events != nullptr)
        {
            for (std::uint32_t i = 0; i < bank_->header->eventCount; ++i)
            {
                bank_->events[i].SetBound(false);
            }
        }
        abortStep_ = 4;
        return;
    case 4:
        // Stops at the records CreateResources has dealt with; those beyond are still zero.
        if (!UnloadNextInstance(*bank_, abortIndex_, nextResource_))
        {
            abortStep_ = 5;
        }
        return;
    case 5:
        // Needs the loader's header for the count, which is why the header is freed only in the
        // last step.
        if (!FreeNextSubBlock(*bank_, abortIndex_, header_ != nullptr ? header_->subBlockCount : 0))
        {
            abortStep_ = 6;
        }
        return;
    default:
        FreeBuffers();
        SND_FreeAndClear(header_);
        if (bank_ != nullptr)
        {
            // Same block as the header just freed, so the pointer is cleared and not freed again.
            bank_->header = nullptr;
            SND_FreeAndClear(bank_->extra);
            SND_FreeBankCopies(bank_);
        }
        bank_ = nullptr;
        SND_SetBankBeingLoaded(nullptr);
        nextSubBlock_ = 0;
        nextResource_ = 0;
        abortIndex_ = 0;
        state_ = kFailed;
        return;
    }
}

void BankFileLoader::FreeBuffers()
{
    for (std::uint8_t*& buffer : buffers_)
    {
        SND_FreeAndClear(buffer);
    }
    SND_FreeAndClear(descriptors_);
}

// Ends a successful load: the working buffers, the descriptors and the stream go, while everything
// reachable from the bank record stays for BankUnloader to free.
void BankFileLoader::Finish()
{
    FreeBuffers();
    if (stream_ != SND_kInvalidStreamAsync && stream_ != nullptr)
    {
        SND_fn_vDestroyStreamAsyncSnd(stream_);
    }
    stream_ = SND_kInvalidStreamAsync;
    header_ = nullptr; // the bank's now
    bank_ = nullptr;
    SND_SetBankBeingLoaded(nullptr);
}

void BankUnloader::Start(SndBank* bank)
{
    *this = BankUnloader{};
    idle_ = false;
    bank_ = bank;
}

// Returns 0 when idle, 1 while unloading and 2 once at the end, after which the unloader is idle
// again.
std::int32_t BankUnloader::Poll()
{
    if (idle_)
    {
        return 0;
    }
    if (step_ == 4)
    {
        idle_ = true;
        return 2;
    }
    return 1;
}

// Takes the bank apart over several calls, one instance or sub-block at a time. The counts are
// read from the header on every call, so the header has to outlive the walks; a bank without one
// gives zero counts and passes through with nothing to walk.
void BankUnloader::Step()
{
    SndBank& bank = *bank_;
    const std::uint32_t events = bank.header != nullptr ? bank.header->eventCount : 0;
    const std::uint32_t resources = bank.header != nullptr ? bank.header->resourceCount : 0;
    const std::uint32_t subBlocks = bank.header != nullptr ? bank.header->subBlockCount : 0;
    switch (step_)
    {
    case 0:
        bank.dataLoaded = 0;
        step_ = 1;
        return;
    case 1:
        // All events and resources are stopped in one step, before the next one begins to unload
        // instances they might still use.
        for (std::uint32_t i = 0; bank.events != nullptr && i < events; ++i)
        {
            SND_fn_vStopEventBeforeUnload3D(&bank.events[i]);
            bank.events[i].SetBound(false);
        }
        for (std::uint32_t i = 0; bank.instances != nullptr && i < resources; ++i)
        {
            SND_fn_vStopBeforeUnLoadResSnd(&bank.instances[i]);
        }
        SynchroSound();
        step_ = 2;
        return;
    case 2:
        if (!UnloadNextInstance(bank, resource_, resources))
        {
            // Waits for the last instance, since the resources were created with the address of
            // this block.
            SND_FreeAndClear(bank.extra);
            SND_FreeBankCopies(&bank);
            step_ = 3;
        }
        return;
    case 3:
        if (!FreeNextSubBlock(bank, subBlock_, subBlocks))
        {
            // Last to go, as the sub-block count above comes from it.
            SND_FreeAndClear(bank.header);
            step_ = 4;
        }
        return;
    default:
        return;
    }
}
