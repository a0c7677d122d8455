// Bank records: one per bank name ever requested, kept in creation order until the project unloads, with
// the queue of load and unload requests that the bank file loader and unloader serve one at a time.
#pragma once

#include <cstddef>
#include <cstdint>

struct SndEvent;
struct SndResource;

inline constexpr std::size_t SND_kBankNameLimit = 32;
inline constexpr std::size_t SND_kBankHeaderSize = 28;
inline constexpr std::uint32_t SND_kBankVersion = (18u << 16) + 9;

enum SndBankState : std::int32_t
{
    SND_kBankLoadQueued = 1,
    SND_kBankLoading = 2,
    SND_kBankLoaded = 3,
    SND_kBankLoadFailed = 4,
    SND_kBankUnloadQueued = 5,
    SND_kBankUnloading = 6,
    SND_kBankReloading = 7, // unloading, then load again
    SND_kBankUnloaded = 8,
};

// Load statuses (2 pending, 3 loaded, 1 failed) and unload statuses (1 pending, 2 unloaded); 0 invalid.
inline constexpr std::int32_t SND_kStatusInvalid = 0;

// The bank header's words, as read from the file.
struct SndBankHeader
{
    std::uint32_t version;
    std::uint32_t eventCount;
    std::uint32_t resourceCount;
    std::uint32_t subBlockCount;
    std::uint32_t extraSize;
    std::uint8_t allocation[8]; // handed to the sub-block memory service with every allocation
};

// A live sub-block: the stored {id, size} and the address of its allocation (null once released).
struct SndSubBlock
{
    std::int32_t id;
    std::uint32_t size;
    void* data;
};

struct SndBank
{
    std::int32_t dataLoaded;
    std::int32_t pendingSetChange;
    std::int32_t setCount;
    char name[SND_kBankNameLimit + 1];
    SndBankHeader* header;
    SndEvent* events;
    std::uint32_t eventCapacity; // records the events block holds: a reload of more allocates anew
    SndResource* instances;
    SndSubBlock* subBlocks;
    std::uint8_t* extra;
    std::int32_t state;
    std::int32_t keepCopies;
    // Pristine copies of the stored bytes, with keep copies set.
    std::uint8_t* eventsCopy;
    std::uint8_t* descriptorsCopy;
    std::uint8_t* subBlocksCopy;
    std::uint8_t* extraCopy;
};

extern "C"
{
// The bank of that name (case-insensitive); when absent and create is set, a new unloaded record.
SndBank* SND_fn_pstFindBankSnd(const char* name, std::int32_t create);
SndBank* SND_fn_hLoadBankSnd(const char* name, std::int32_t keepCopies);
SndBank* SND_fn_hUnLoadBankSnd(const char* name);
std::int32_t SND_fn_eGetBankLoadStatusSnd(const SndBank* bank);
std::int32_t SND_fn_eGetBankUnLoadStatusSnd(const SndBank* bank);
// One loader or unloader step for the head request; finished requests are chained in the same call.
void SND_fn_vProcessBankQueue();
void SND_fn_vRemoveBankRequest(SndBank* bank, std::int32_t kind);
}

// The bank list in creation order (null past the end), and whether requests are waiting.
SndBank* SND_GetBank(std::size_t index);
bool SND_IsBankQueueEmpty();
// Grows whenever a bank request moved on (a loader step that changed something, an unloader step, a
// finished request).
std::uint64_t SND_BankWork();
// Empties the list and the queue, freeing each record (its data must be gone).
void SND_ClearBanks();
