/*
 * Checks how one bank file becomes a loaded SndBank: the loader's states, its chunked reads, the
 * binding of events and resources, the copies kept on request, and the failure paths. Each test
 * writes bank bytes with the sound tools, sometimes damages them, loads them through the fixture
 * and compares the bank record with the bytes it wrote. The loader's trace and chunk count and the
 * list of error reports are shared library state, so they are read after the load they belong to.
 */
#include "Extern/Kelm/private/engine/common/src/banks/sndbankfile.h"

#include "Extern/Kelm/private/engine/common/src/banks/sndbank.h"
#include "Extern/Kelm/private/engine/common/src/banks/sndbankscheme.h"
#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/project/sndbinary.h"
#include "Extern/Kelm/private/engine/common/src/project/sndevent.h"
#include "Extern/Kelm/private/engine/common/src/project/sndproject.h"
#include "Extern/Kelm/private/engine/common/src/resources/sndresource.h"
#include "tests/kelm/banks/sndbank_fixture.h"
#include "tools/archive/patch.h"
#include "tools/sound/sounddescriptor.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{
using SndBankFileTest = SndBankFixture;
namespace w = tvm_tools::bank_word;

// Searches every report for the exact text, so a message counts even when others follow it.
bool Reported(const std::string& text)
{
    for (std::size_t i = 0; i < SND_ErrorReportCount(); ++i)
    {
        if (SND_ErrorReport(i).text == text)
        {
            return true;
        }
    }
    return false;
}

// Copies the states recorded by the library's own loader, which exists only while a project is
// loaded.
std::vector<std::int32_t> Trace()
{
    const BankFileLoader& loader = *SND_GetBankLoader();
    std::vector<std::int32_t> trace;
    for (std::size_t i = 0; i < loader.TraceLength(); ++i)
    {
        trace.push_back(loader.TraceAt(i));
    }
    return trace;
}

// Makes bytes whose pattern shows a misplaced chunk. Without the i >> 8 term it would repeat every
// 256 bytes; with it, seed 3 gives 3 at byte 0, 4 at byte 256 and 131 at byte 32768, so two
// neighbouring 32 KB chunks differ.
std::vector<std::uint8_t> Filler(std::size_t size, std::uint8_t seed)
{
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
    {
        bytes[i] = static_cast<std::uint8_t>(seed + i * 7 + (i >> 8));
    }
    return bytes;
}

TEST_F(SndBankFileTest, AnEmptyBankRunsTheStatesWithoutSectionsInOrder)
{
    LoadProject({{"empty", tvm_tools::WriteSoundBank({})}});
    ASSERT_EQ(LoadBank("empty"), 3);
    const std::vector<std::int32_t> trace = Trace();
    // The comparison starts at the first state 7, so the steps before it may change without
    // breaking the test. From there to the end the trace has to match exactly, with no state
    // repeated.
    const auto from = std::find(trace.begin(), trace.end(), 7);
    ASSERT_NE(from, trace.end());
    EXPECT_EQ(std::vector<std::int32_t>(from, trace.end()), (std::vector<std::int32_t>{7, 9, 11, 13, 16, 17, 18}));
    EXPECT_EQ(SND_GetBankLoader()->State(), BankFileLoader::kDone);
    EXPECT_EQ(SND_ErrorReportCount(), 0u);
}

TEST_F(SndBankFileTest, SampleDataMovesInChunksOfAtMost32KB)
{
    struct Case
    {
        std::size_t size;
        std::uint32_t chunks;
    };
    // The sizes sit on the edges of the 32768-byte limit: exactly one chunk, one byte more (32768
    // + 1, so 2), three full chunks and 5 bytes (4), and a single byte.
    for (const Case c : {Case{32768, 1}, Case{32769, 2}, Case{3 * 32768 + 5, 4}, Case{1, 1}})
    {
        tvm_tools::SoundBank bank;
        bank.subBlocks.push_back({1, Filler(c.size, 3)});
        LoadProject({{"chunks", tvm_tools::WriteSoundBank(bank)}});
        ASSERT_EQ(LoadBank("chunks"), 3) << c.size;
        // The expected value is this bank's count alone, so the counter must not carry over from
        // the previous round.
        EXPECT_EQ(SND_GetBankLoader()->ChunksMoved(), c.chunks) << c.size;
        const SndBank* loaded = SND_fn_pstFindBankSnd("chunks", 0);
        ASSERT_NE(loaded->subBlocks[0].data, nullptr);
        EXPECT_EQ(std::memcmp(loaded->subBlocks[0].data, bank.subBlocks[0].data.data(), c.size), 0) << c.size;
        // Each round reuses the bank name, so the project is unloaded before the next one is
        // written and loaded.
        ASSERT_EQ(SND_fn_bUnLoadProjectSnd(), 1);
    }
}

TEST_F(SndBankFileTest, SubBlocksOfEveryKindReadBackByteForByteAndKindTwoIsReleased)
{
    tvm_tools::SoundBank bank;
    bank.extra = Filler(1000, 9);
    // Every filled sub-block has its own seed, so data that landed in the wrong one is noticed.
    // The first is 96 chunks of 32768 bytes and 17 bytes more; the last has no data at all.
    bank.subBlocks = {{0, Filler(3 * 1024 * 1024 + 17, 1)}, {2, Filler(70000, 2)}, {1, Filler(1500000, 5)}, {0, {}}};
    const std::vector<std::uint8_t> file = tvm_tools::WriteSoundBank(bank);
    LoadProject({{"big", file}});
    // The 1 asks for the pristine copies that are compared at the end of the test.
    ASSERT_EQ(LoadBank("big", 1), 3);
    const SndBank* loaded = SND_fn_pstFindBankSnd("big", 0);
    // Asserted first, as the checks below index four sub-blocks.
    ASSERT_EQ(loaded->header->subBlockCount, 4u);
    EXPECT_EQ(std::memcmp(loaded->subBlocks[0].data, bank.subBlocks[0].data.data(), bank.subBlocks[0].data.size()), 0);
    EXPECT_EQ(loaded->subBlocks[1].data, nullptr); // kind 2: released once the resources exist
    EXPECT_EQ(std::memcmp(loaded->subBlocks[2].data, bank.subBlocks[2].data.data(), bank.subBlocks[2].data.size()), 0);
    EXPECT_EQ(loaded->subBlocks[3].data, nullptr); // empty: nothing to hold
    EXPECT_EQ(std::memcmp(loaded->extra, bank.extra.data(), bank.extra.size()), 0);

    // The pristine copies are the file's bytes.
    const tvm_tools::SoundBankLayout layout = tvm_tools::SoundBankLayoutOf(bank);
    EXPECT_EQ(std::memcmp(loaded->extraCopy, file.data() + layout.extra, bank.extra.size()), 0);
    // Four table entries of 8 bytes each, an id and a size, make 32.
    EXPECT_EQ(std::memcmp(loaded->subBlocksCopy, file.data() + layout.subBlockTable, 32), 0);
}

// Binding rewrites the live events in place, so the stored form can be checked only in the copies.
// They are compared with the file at the offsets the layout gives.
TEST_F(SndBankFileTest, KeepCopiesHoldTheStoredEventsAndDescriptors)
{
    const tvm_tools::SoundBank bank = ToneBank({5, 9});
    const std::vector<std::uint8_t> file = tvm_tools::WriteSoundBank(bank);
    LoadProject({{"kept", file}});
    ASSERT_EQ(LoadBank("kept", 1), 3);
    const SndBank* loaded = SND_fn_pstFindBankSnd("kept", 0);
    const tvm_tools::SoundBankLayout layout = tvm_tools::SoundBankLayoutOf(bank);
    // Two events of 108 bytes each; the one descriptor below takes 132.
    EXPECT_EQ(std::memcmp(loaded->eventsCopy, file.data() + layout.events, 2 * 108), 0);
    EXPECT_EQ(std::memcmp(loaded->descriptorsCopy, file.data() + layout.descriptors, 132), 0);
    // The live events are bound: their resource word is now an address.
    EXPECT_TRUE(loaded->events[1].Bound());
    EXPECT_EQ(loaded->events[1].Resource(), &loaded->instances[0]);
    // The descriptor's data was found in sub-block 0, so the instance counts as loaded.
    EXPECT_EQ(loaded->instances[0].loaded, 1u);
}

TEST_F(SndBankFileTest, AWrongVersionFailsTheBankAndLeavesNoData)
{
    std::vector<std::uint8_t> file = tvm_tools::WriteSoundBank(ToneBank({1}));
    // One below the accepted 0x00120009, so even a nearby version is refused.
    tvm_tools::Damage(file, {tvm_tools::U32Patch(w::kVersion, 0x00120008)});
    LoadProject({{"old", file}});
    EXPECT_EQ(LoadBank("old"), 1);
    EXPECT_TRUE(Reported("The version of the bank old is incorrect."));
    // The record outlives the failed load and can still be found by name; only its data pointers
    // are null.
    const SndBank* bank = SND_fn_pstFindBankSnd("old", 0);
    EXPECT_EQ(bank->state, SND_kBankLoadFailed);
    EXPECT_EQ(bank->dataLoaded, 0);
    EXPECT_EQ(bank->header, nullptr);
    EXPECT_EQ(bank->instances, nullptr);
    EXPECT_EQ(bank->subBlocks, nullptr);
    // The failed bank no longer occupies the loader, which is free for the next request.
    EXPECT_EQ(SND_GetBankBeingLoaded(), nullptr);
}

TEST_F(SndBankFileTest, AnAbortDuringTheSecondSubBlockFreesBothAndFailsTheBank)
{
    tvm_tools::SoundBank bank;
    // 1000 bytes are one chunk and 200000 bytes are seven, so after two chunks in total five are
    // still to come.
    bank.subBlocks = {{0, Filler(1000, 1)}, {1, Filler(200000, 2)}};
    LoadProject({{"cut", tvm_tools::WriteSoundBank(bank)}});
    SndBank* loading = SND_fn_hLoadBankSnd("cut", 0);
    ASSERT_NE(loading, nullptr);
    // The first sub-block is one chunk: once it moved, the loader works on the second.
    for (int poll = 0; poll < kPollLimit && SND_GetBankLoader()->ChunksMoved() < 2; ++poll)
    {
        SND_fn_vProcessBankQueue();
        std::this_thread::yield();
    }
    // Exactly 2 is required: a queue pass that moved several chunks could already be further into
    // the second sub-block.
    ASSERT_EQ(SND_GetBankLoader()->ChunksMoved(), 2u);
    // Both buffers have to exist at this point, or the abort would have less to free than the test
    // means to check.
    ASSERT_NE(loading->subBlocks[0].data, nullptr);
    ASSERT_NE(loading->subBlocks[1].data, nullptr);
    // The abort reaches the bank's state through the queue, so more passes follow until the bank
    // leaves the loading state.
    SND_GetBankLoader()->Abort();
    for (int poll = 0; poll < 100 && loading->state == SND_kBankLoading; ++poll)
    {
        SND_fn_vProcessBankQueue();
    }
    EXPECT_EQ(loading->state, SND_kBankLoadFailed);
    EXPECT_EQ(loading->subBlocks, nullptr);
    EXPECT_EQ(loading->header, nullptr);
    EXPECT_TRUE(SND_IsBankQueueEmpty());
    // A new request starts the bank again.
    EXPECT_EQ(LoadBank("cut"), 3);
}

TEST_F(SndBankFileTest, LoadingALoadedBankFinishesAtOnce)
{
    LoadProject({{"twice", tvm_tools::WriteSoundBank(ToneBank({1}))}});
    ASSERT_EQ(LoadBank("twice"), 3);
    SndBank* bank = SND_fn_pstFindBankSnd("twice", 0);
    // The null handle means the request was refused, not that the bank was lost; it stays loaded.
    EXPECT_EQ(SND_fn_hLoadBankSnd("twice", 0), nullptr);
    EXPECT_TRUE(Reported("Warning: Bank is already loaded or is being loaded."));
    // The loader itself, asked for a loaded bank, is done in its first step.
    BankFileLoader loader;
    loader.Start(bank);
    loader.Step();
    EXPECT_EQ(loader.Poll(), SND_kLoaderDone);
    // One trace entry shows that no state after the first was entered.
    EXPECT_EQ(loader.TraceLength(), 1u);
    loader.Stop();
}

TEST_F(SndBankFileTest, EventsBindToTheirBankAndAreFoundByEditorId)
{
    // ToneBank with no ids supplies the single resource and its data. The events are then written
    // by hand as an editor id, a kind and {offset, value} words, where a value may be a resource
    // index, an event index or an offset into the extra data.
    tvm_tools::SoundBank first = ToneBank({});
    first.events = {tvm_tools::WriteSoundEvent(0x10, 1, {{8, 0}}),
                    tvm_tools::WriteSoundEvent(0x20, 2, {{8, 0}}),
                    tvm_tools::WriteSoundEvent(0x30, 4, {{8, 0xFFFFFFFF}, {12, 1}}),
                    tvm_tools::WriteSoundEvent(0x40, 3, {}),
                    tvm_tools::WriteSoundEvent(0x50, 11, {{16, 0}, {20, 8}, {24, 2}}),
                    tvm_tools::WriteSoundEvent(0x60, 11, {{16, 0}, {20, 12}, {24, 2}}),
                    tvm_tools::WriteSoundEvent(0x70, 12, {}),
                    tvm_tools::WriteSoundEvent(0x80, 1, {{8, 7}})};
    // Events 4 and 5 differ only in where their case table starts. The results fit two cases of 8
    // bytes: from offset 8 they end at 24, the size of the extra data, and from 12 they would end
    // at 28.
    first.extra.assign(24, 0);
    tvm_tools::SoundBank second = ToneBank({0x20, 0x90});
    LoadProject({{"first", tvm_tools::WriteSoundBank(first)}, {"second", tvm_tools::WriteSoundBank(second)}});
    // Status 3 although events 5 and 6 cannot be bound: a bad event does not fail its bank.
    ASSERT_EQ(LoadBank("first"), 3);
    ASSERT_EQ(LoadBank("second"), 3);
    const SndBank* bank = SND_fn_pstFindBankSnd("first", 0);
    const SndEvent* events = bank->events;
    EXPECT_EQ(events[0].Resource(), &bank->instances[0]);
    // The stored index 0 has become the address of the event in the same bank's array.
    EXPECT_EQ(events[1].EventA(), &events[0]);
    EXPECT_EQ(events[2].EventA(), nullptr); // -1: none, still bound
    EXPECT_EQ(events[2].EventB(), &events[1]);
    EXPECT_TRUE(events[2].Bound());
    EXPECT_TRUE(events[3].Bound());
    EXPECT_EQ(events[4].CaseTable(), bank->extra + 8);
    EXPECT_EQ(events[4].EventC(), &events[0]);
    EXPECT_FALSE(events[5].Bound()); // its case table runs past the extra data
    EXPECT_FALSE(events[6].Bound());
    EXPECT_TRUE(Reported("ERROR: Cannot init binary event, unknown event type."));
    // Index 7 lies outside an array of one. Unlike the case table that does not fit, this leaves a
    // null resource on an event that is still bound.
    EXPECT_EQ(events[7].Resource(), nullptr); // past the resource array
    EXPECT_TRUE(events[7].Bound());

    // The earlier bank wins; ids compare unsigned.
    EXPECT_EQ(SND_fn_hGetSoundEventHandleFromEditorId(0x20), &events[1]);
    const SndBank* other = SND_fn_pstFindBankSnd("second", 0);
    EXPECT_EQ(SND_fn_hGetSoundEventHandleFromEditorId(0x90), &other->events[1]);
    EXPECT_EQ(SND_fn_hGetSoundEventHandleFromEditorId(0x91), nullptr);
    EXPECT_EQ(SND_fn_ulGetEditorIdFromHandle(&other->events[1]), 0x90u);
    // A null handle gives 0xFFFFFFFF rather than an id.
    EXPECT_EQ(SND_fn_ulGetEditorIdFromHandle(nullptr), 0xFFFFFFFFu);
    // Both banks hold a resource with this id; again the earlier one is returned.
    EXPECT_EQ(SND_fn_pstGetResFromEdIdSnd(0x00010000), &bank->instances[0]);
}

// Missing sample data costs only the resource that needs it. The bank still ends with status 3,
// and the instance stays unloaded with type 0.
TEST_F(SndBankFileTest, AResourceWhoseSubBlockIsMissingIsSkipped)
{
    tvm_tools::SoundBank bank = ToneBank({1});
    bank.subBlocks[0].id = 1; // the descriptor asks for sub-block 0
    LoadProject({{"nodata", tvm_tools::WriteSoundBank(bank)}});
    ASSERT_EQ(LoadBank("nodata"), 3);
    const SndBank* loaded = SND_fn_pstFindBankSnd("nodata", 0);
    EXPECT_EQ(loaded->instances[0].loaded, 0u);
    EXPECT_EQ(loaded->instances[0].type, 0);
}

// Every damage ends the bank as failed within a bounded number of polls, with nothing left allocated
// (the sanitizers watch the frees).
TEST_F(SndBankFileTest, MalformedBanksFail)
{
    const tvm_tools::SoundBank good = ToneBank({1, 2});
    const std::vector<std::uint8_t> bytes = tvm_tools::WriteSoundBank(good);
    const tvm_tools::SoundBankLayout layout = tvm_tools::SoundBankLayoutOf(good);
    struct Case
    {
        const char* what;
        // Words overwritten in the copy; empty where the file is only cut short.
        std::vector<tvm_tools::Patch> patches;
        // Number of leading bytes that stay. The header takes 28, so 20 cuts into it, and
        // layout.events + 50 ends inside the first 108-byte event.
        std::uint64_t keep;
        // Tells which check stopped the load, so a case that fails for another reason does not
        // pass.
        const char* message;
    };
    const char* corrupted = "The bank file bad is corrupted.";
    // The counts also try the size arithmetic: 0x02000000 resources of 132 bytes are 4429185024
    // bytes, more than 32 bits can hold, and 0x10000000 table entries of 8 bytes are 2 GB. Both
    // have to be found larger than the file.
    const Case cases[] = {
        {"cut in the header", {}, 20, "Unexpected return value 3 of SND_fn_eSynchStreamAsyncSnd."},
        {"cut in the events", {}, layout.events + 50, corrupted},
        {"cut in the sub-block table", {}, layout.subBlockTable + 4, corrupted},
        {"cut in the data", {}, layout.data + 100, corrupted},
        {"event count of 4G", {tvm_tools::U32Patch(w::kEventCount, 0xFFFFFFFF)}, tvm_tools::kKeepAll, corrupted},
        {"resource count past the file",
         {tvm_tools::U32Patch(w::kResourceCount, 0x02000000)},
         tvm_tools::kKeepAll,
         corrupted},
        {"sub-block count past the file",
         {tvm_tools::U32Patch(w::kSubBlockCount, 0x10000000)},
         tvm_tools::kKeepAll,
         corrupted},
        {"extra size of 4G", {tvm_tools::U32Patch(w::kExtraSize, 0xFFFFFFF0)}, tvm_tools::kKeepAll, corrupted},
        {"sub-block larger than the file",
         {tvm_tools::U32Patch(layout.subBlockTable + 4, 0x7FFFFFFF)},
         tvm_tools::kKeepAll,
         corrupted},
        {"sub-block of an unknown kind",
         {tvm_tools::U32Patch(layout.subBlockTable, 9)},
         tvm_tools::kKeepAll,
         "Problem while Allocating memory for Bank bad."},
        {"version",
         {tvm_tools::U32Patch(w::kVersion, 0)},
         tvm_tools::kKeepAll,
         "The version of the bank bad is incorrect."},
        {"empty file", {}, 0, "Unexpected return value 3 of SND_fn_eSynchStreamAsyncSnd."},
    };
    for (const Case& c : cases)
    {
        // A fresh copy for each case, so damage does not add up from one to the next.
        std::vector<std::uint8_t> file = bytes;
        tvm_tools::Damage(file, c.patches, c.keep);
        LoadProject({{"bad", file}});
        EXPECT_EQ(LoadBank("bad"), 1) << c.what;
        EXPECT_TRUE(Reported(c.message)) << c.what << ": " << SND_ErrorReport(0).text;
        const SndBank* bank = SND_fn_pstFindBankSnd("bad", 0);
        EXPECT_EQ(bank->instances, nullptr) << c.what;
        EXPECT_EQ(bank->subBlocks, nullptr) << c.what;
        ASSERT_EQ(SND_fn_bUnLoadProjectSnd(), 1) << c.what;
    }
    // A bank file that is not there.
    LoadProject({});
    // Status 1 and not 0: the request for an unknown name is accepted, and the failure comes when
    // the file is opened.
    EXPECT_EQ(LoadBank("absent"), 1);
    EXPECT_TRUE(Reported("Problem while opening the bank file absent."));
}

// A bank's bytes written by hand from the format, to anchor the writer: no events, one resource, four
// bytes of extra data, one kind-1 sub-block of 2 bytes.
TEST_F(SndBankFileTest, AHandWrittenBankMatchesTheWriterAndLoads)
{
    // Words are little-endian, so 0x00120009 starts with 09. After this 28-byte header come the
    // descriptor, the extra data, the sub-block table and the data, in that order; with no events,
    // nothing lies between header and descriptor.
    std::vector<std::uint8_t> expected = {
        0x09, 0x00, 0x12, 0x00,             // version 18.9
        0x00, 0x00, 0x00, 0x00,             // events
        0x01, 0x00, 0x00, 0x00,             // resources
        0x01, 0x00, 0x00, 0x00,             // sub-blocks
        0x04, 0x00, 0x00, 0x00,             // extra data size
        0,    0,    0,    0,    0, 0, 0, 0, // allocation parameters
    };
    const std::vector<std::uint8_t> descriptor =
        tvm_tools::WriteSoundDescriptor(0x00010002, 8, 0, 0, {{24, 0x10000}}); // a silence of 1 s
    expected.insert(expected.end(), descriptor.begin(), descriptor.end());
    expected.insert(expected.end(), {0xAA, 0xBB, 0xCC, 0xDD});             // extra data
    expected.insert(expected.end(), {1, 0, 0, 0, 2, 0, 0, 0, 0x5A, 0xA5}); // {id 1, 2 bytes}, the data

    tvm_tools::SoundBank bank;
    bank.descriptors = {descriptor};
    bank.extra = {0xAA, 0xBB, 0xCC, 0xDD};
    bank.subBlocks = {{1, {0x5A, 0xA5}}};
    // Comparing the writer with these bytes, and then loading the same bytes, ties writer and
    // loader to one layout. Tests that only load what the writer made would miss an error both of
    // them share.
    EXPECT_EQ(tvm_tools::WriteSoundBank(bank), expected);

    LoadProject({{"hand", expected}});
    ASSERT_EQ(LoadBank("hand"), 3);
    const SndBank* loaded = SND_fn_pstFindBankSnd("hand", 0);
    EXPECT_EQ(loaded->instances[0].id, 0x00010002u);
    // The last byte of the file, so the data was read to its end.
    EXPECT_EQ(static_cast<const std::uint8_t*>(loaded->subBlocks[0].data)[1], 0xA5);
}
} // namespace
