// The bank file loader and unloader. The loader reads a bank file in small steps, one per call of the
// bank poll, so that no frame waits for the disk: the header, then one read of every fixed section
// (events, resource descriptors, extra data, sub-block table), then one read of all sample data moved
// into its sub-blocks in chunks of 32 KB through two buffers (a chunk's read overlaps the previous chunk's
// memory transfer); then it creates the resources, binds the events and releases the sub-blocks no
// resource keeps. Every failure goes through the abort steps, which free what the load made.
#pragma once

#include "Extern/Kelm/private/engine/common/src/banks/sndbank.h"

#include <array>
#include <cstddef>
#include <cstdint>

struct SndLoadHandle;
struct SndMemTransfer;
struct SndStreamAsync;

inline constexpr std::uint32_t SND_kBankChunkSize = 32768;

enum SndLoaderPoll : std::int32_t
{
    SND_kLoaderIdle = 0,
    SND_kLoaderBusy = 1,
    SND_kLoaderFailed = 2,
    SND_kLoaderDone = 3,
};

class BankFileLoader
{
public:
    static constexpr std::int32_t kFailed = 20;
    static constexpr std::int32_t kDone = 21;

    void Start(SndBank* bank);
    // Reading failed or done makes the loader idle.
    std::int32_t Poll();
    // Whether the loader is at work on the bank (not yet failed or done).
    bool WorksOn(const SndBank* bank) const { return bank_ == bank && state_ != kFailed && state_ != kDone; }
    void Step();
    void Abort();
    // Aborts and steps until the loader has ended, then frees its buffers.
    void Stop();

    // Diagnostics: the state, the handlers run since the start (oldest first, a handler run again in a
    // row once, at most kTraceSize) and the chunks moved into sub-blocks.
    static constexpr std::size_t kTraceSize = 32;
    std::int32_t State() const { return state_; }
    std::size_t TraceLength() const { return traceLength_; }
    std::int32_t TraceAt(std::size_t index) const { return trace_[index]; }
    std::uint32_t ChunksMoved() const { return chunksMoved_; }
    // Grows with every step that changed the state or received data: a step that waited for the disk
    // leaves it.
    std::uint64_t Progress() const { return progress_; }

private:
    struct ReadTransfer
    {
        bool done = true;
        std::uint32_t requested = 0;
        std::uint32_t bytesDone = 0;
        std::uint8_t* cursor = nullptr;
    };

    void Run(std::int32_t state);
    void Fail(std::int32_t code, const char* format);
    bool BeginRead(void* destination, std::uint32_t size);
    bool PollAsyncRead();
    void FinishCopy(std::uint8_t* copy, const void* source, std::size_t size);

    void OpenFile();
    void ReadHeader();
    void CheckVersion();
    void ReadFixedSections();
    void ReadDescriptors();
    void ReadExtra();
    void ReadSubBlockTable();
    void NextSubBlock();
    void StartChunk();
    void PollChunk();
    void CreateResources();
    void BindEvents();
    void ReleaseSubBlocks();
    void AbortStep();
    void FreeBuffers();
    void Finish();

    bool idle_ = true;
    std::int32_t state_ = 0;
    std::int32_t abortStep_ = 0;
    SndBank* bank_ = nullptr;
    SndBankHeader* header_ = nullptr;
    SndStreamAsync* stream_ = nullptr;
    std::uint64_t fileSize_ = 0;
    std::uint32_t position_ = 0;
    ReadTransfer read_;
    bool reading_ = false;
    SndMemTransfer* memTransfer_ = nullptr;
    std::int32_t readSlot_ = -2;
    std::int32_t transferSlot_ = -2;
    std::array<std::uint8_t*, 2> buffers_{};
    std::array<std::uint32_t, 2> filled_{};
    bool dataStarted_ = false;
    std::uint32_t subRead_ = 0;
    std::uint32_t subTransferred_ = 0;
    std::uint32_t nextSubBlock_ = 0;
    std::uint32_t nextResource_ = 0;
    std::uint32_t abortIndex_ = 0;
    SndLoadHandle* creation_ = nullptr;
    std::uint8_t* descriptors_ = nullptr;
    std::array<std::int32_t, kTraceSize> trace_{};
    std::size_t traceLength_ = 0;
    std::uint32_t chunksMoved_ = 0;
    std::uint64_t progress_ = 0;
};

class BankUnloader
{
public:
    void Start(SndBank* bank);
    // 0 idle, 1 busy, 2 done (reading it makes the unloader idle).
    std::int32_t Poll();
    void Step();

private:
    bool idle_ = true;
    SndBank* bank_ = nullptr;
    std::int32_t step_ = 0;
    std::uint32_t resource_ = 0;
    std::uint32_t subBlock_ = 0;
};

// Frees what a bank's load kept besides its events: the pristine copies of descriptors, sub-block table
// and extra data.
void SND_FreeBankCopies(SndBank* bank);
