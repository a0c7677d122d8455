/*
 * Checks how bank sets share banks, and how requests on a single bank change its state. A set
 * request becomes a count on each member bank; a bank is loaded when its first set arrives and
 * unloaded when its last one leaves. Requests only queue work, so the tests look at the state
 * between requests and passes, then serve the library until it is idle. The last test covers the
 * reload that follows a change of language.
 */
#include "Extern/Kelm/private/engine/common/src/banks/sndbanksets.h"

#include "Extern/Kelm/private/engine/common/src/banks/sndbank.h"
#include "Extern/Kelm/private/engine/common/src/banks/sndbankfile.h"
#include "Extern/Kelm/private/engine/common/src/banks/sndbankscheme.h"
#include "Extern/Kelm/private/engine/common/src/directories/snddirectory.h"
#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/project/sndbinary.h"
#include "Extern/Kelm/private/engine/common/src/project/sndevent.h"
#include "Extern/Kelm/private/engine/common/src/project/sndproject.h"
#include "tests/kelm/banks/sndbank_fixture.h"
#include "tests/support/counting_allocator.h"

#include <string>
#include <vector>

namespace sndbanksets_test
{
using SndBankSetTest = SndBankFixture;

// Gives the newest report only, so it has to be read right after the call under test; empty when
// there is none.
std::string LastReport()
{
    return SND_ErrorReportCount() != 0 ? SND_ErrorReport(SND_ErrorReportCount() - 1).text : "";
}

// Null until a request has made a record for the bank. The record stays after an unload, so its
// state and setCount can still be read.
const SndBank* Bank(const char* name)
{
    return SND_fn_pstFindBankSnd(name, 0);
}

// Three sets that overlap in the bank "shared". The tone banks carry different editor ids, 1 for
// "shared" and 2 for "own", so looking up an id tells which bank's events are present.
class SharedBanks : public SndBankSetTest
{
protected:
    void SetUp() override
    {
        SndBankSetTest::SetUp();
        // "cut" is 40 zero bytes: long enough for the 28-byte header, but with version 0, which
        // the loader refuses. In the set "broken" it stands between two good banks, so members on
        // both sides of the failure are covered.
        LoadProject({{"shared", tvm_tools::WriteSoundBank(ToneBank({1}))},
                     {"own", tvm_tools::WriteSoundBank(ToneBank({2}))},
                     {"cut", std::vector<std::uint8_t>(40, 0)}},
                    {{"a", {"shared", "own"}}, {"b", {"shared"}}, {"broken", {"shared", "cut", "own"}}});
    }
};

TEST_F(SharedBanks, ABankSharedByTwoSetsLeavesWithTheLastOfThem)
{
    EXPECT_FALSE(SND_fn_bIsBankLoadBusySnd());
    ASSERT_EQ(SND_fn_bLoadBankSetSyncSnd("a"), 1);
    // The capital B finds the set "b", so set names are matched without regard to case. With 0 as
    // second argument the request takes effect without a commit.
    const SndBankSet* b = SND_fn_hLoadBankSetSnd("B", 0);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(SND_fn_bIsBankLoadBusySnd());
    // Status 2 means still loading, although its only bank is already in memory; the set becomes 3
    // through polling.
    EXPECT_EQ(SND_fn_eGetBankSetLoadStatusSnd(b), 2);
    ASSERT_TRUE(PollUntilIdle());
    EXPECT_EQ(SND_fn_eGetBankSetLoadStatusSnd(b), 3);
    EXPECT_EQ(Bank("shared")->setCount, 2);

    // Takes "shared" from 2 to 1, so it stays, and "own" from 1 to 0, so it goes.
    ASSERT_EQ(SND_fn_bUnLoadBankSetSyncSnd("a"), 1);
    EXPECT_EQ(Bank("shared")->state, SND_kBankLoaded);
    EXPECT_EQ(Bank("shared")->setCount, 1);
    EXPECT_EQ(Bank("own")->state, SND_kBankUnloaded);
    EXPECT_NE(SND_fn_hGetSoundEventHandleFromEditorId(1), nullptr);
    EXPECT_EQ(SND_fn_hGetSoundEventHandleFromEditorId(2), nullptr);

    ASSERT_EQ(SND_fn_bUnLoadBankSetSyncSnd("b"), 1);
    EXPECT_EQ(Bank("shared")->state, SND_kBankUnloaded);
    EXPECT_EQ(Bank("shared")->setCount, 0);
    EXPECT_EQ(SND_fn_hGetSoundEventHandleFromEditorId(1), nullptr);
    EXPECT_EQ(SND_fn_eGetBankSetUnLoadStatusSnd(b), 2);
}

TEST_F(SharedBanks, LoadAndUnloadInOneCommitMakeNoBankRequest)
{
    // The 1 holds the request back until the commit, so the load and the unload are weighed
    // together: +1 and -1 leave the count at 0.
    ASSERT_NE(SND_fn_hLoadBankSetSnd("a", 1), nullptr);
    ASSERT_NE(SND_fn_hUnLoadBankSetSnd("a", 1), nullptr);
    SND_fn_vCommitBankSetRequestsSnd();
    EXPECT_TRUE(SND_IsBankQueueEmpty());
    EXPECT_EQ(Bank("shared")->state, SND_kBankUnloaded);
    EXPECT_EQ(Bank("shared")->setCount, 0);
    // No bank has work to do, but the set still needs polling to reach its own unloaded state.
    ASSERT_TRUE(PollUntilIdle());
    EXPECT_EQ(SND_FindBankSet("a")->state, SND_kBankSetUnloaded);
}

TEST_F(SharedBanks, SetRequestsAreRefusedWithTheirMessages)
{
    EXPECT_EQ(SND_fn_hLoadBankSetSnd("nope", 0), nullptr);
    EXPECT_EQ(LastReport(), "BankSet not found.");
    // Not even a bank record was made for the unknown set.
    EXPECT_EQ(SND_GetBank(0), nullptr); // nothing changed
    EXPECT_EQ(SND_fn_hUnLoadBankSetSnd("a", 0), nullptr);
    EXPECT_EQ(LastReport(), "BankSet not loaded.");
    ASSERT_NE(SND_fn_hLoadBankSetSnd("a", 0), nullptr);
    EXPECT_EQ(SND_fn_hLoadBankSetSnd("a", 0), nullptr);
    EXPECT_EQ(LastReport(), "Warning: BankSet already loaded or is being loaded.");
    // Asking for the unload status of a set that is loading gives 0 and a report, not a state.
    EXPECT_EQ(SND_fn_eGetBankSetUnLoadStatusSnd(SND_FindBankSet("a")), 0);
    EXPECT_EQ(LastReport(), "Invalid load status for BankSet a.");
    EXPECT_EQ(SND_fn_eGetBankSetLoadStatusSnd(nullptr), 0);
    EXPECT_EQ(LastReport(), "Invalid sound bank handle.");
    // Lets the accepted load finish before the test ends.
    ASSERT_TRUE(PollUntilIdle());
}

// The set whose member fails gives its members back and ends "load failed": a waiter sees a final answer.
TEST_F(SharedBanks, ASetWithAFailingMemberEndsFailedAndReleasesTheOthers)
{
    // Set b holds "shared" at count 1 beforehand. The failing set raises it to 2 and has to bring
    // it back to 1, not to 0.
    ASSERT_EQ(SND_fn_bLoadBankSetSyncSnd("b"), 1);
    EXPECT_EQ(SND_fn_bLoadBankSetSyncSnd("broken"), 0);
    const SndBankSet* broken = SND_FindBankSet("broken");
    EXPECT_EQ(SND_fn_eGetBankSetLoadStatusSnd(broken), 1);
    EXPECT_FALSE(SND_fn_bIsBankLoadBusySnd());
    // The set already has its final status, but the unloads of its members may still be queued;
    // the states below hold only once the queue is empty.
    ASSERT_TRUE(ServeQueue());
    EXPECT_EQ(Bank("cut")->state, SND_kBankUnloaded);
    EXPECT_EQ(Bank("own")->state, SND_kBankUnloaded);
    EXPECT_EQ(Bank("own")->setCount, 0);
    EXPECT_EQ(Bank("shared")->state, SND_kBankLoaded); // still set b's
    EXPECT_EQ(Bank("shared")->setCount, 1);
    // Unloading the failed set gives back nothing twice; loading it again tries again.
    ASSERT_EQ(SND_fn_bUnLoadBankSetSyncSnd("broken"), 1);
    EXPECT_TRUE(SND_IsBankQueueEmpty());
    EXPECT_EQ(Bank("shared")->setCount, 1);
    EXPECT_EQ(SND_fn_bLoadBankSetSyncSnd("broken"), 0);
    ASSERT_TRUE(ServeQueue());
    EXPECT_EQ(Bank("shared")->state, SND_kBankLoaded);
    EXPECT_EQ(Bank("shared")->setCount, 1);
}

// A commit that stops when a bank record cannot be made counts nothing: the requests it leaves queued are
// counted once by the next commit, and the banks leave with their last set.
TEST_F(SharedBanks, ACommitStoppedByAFailedBankRecordCountsItsSetsOnce)
{
    // Loading and unloading b leaves a record for "shared" and none for "own". The next commit
    // therefore has to allocate exactly one SndBank, the one that is refused.
    ASSERT_EQ(SND_fn_bLoadBankSetSyncSnd("b"), 1);
    ASSERT_EQ(SND_fn_bUnLoadBankSetSyncSnd("b"), 1);
    ASSERT_EQ(Bank("own"), nullptr) << "only the shared bank has a record";
    ASSERT_NE(SND_fn_hLoadBankSetSnd("b", 1), nullptr);
    ASSERT_NE(SND_fn_hLoadBankSetSnd("a", 1), nullptr);
    {
        // Lives in its own block so that the refusal ends before the second commit.
        CountingAllocator allocator;
        allocator.RefuseSize(sizeof(SndBank));
        SND_fn_vCommitBankSetRequestsSnd();
    }
    EXPECT_EQ(LastReport(), "Error while loading a bank of a BankSet.");
    EXPECT_EQ(Bank("own"), nullptr);
    // The change noted for "shared" before the stop has been taken back. If it had stayed, the
    // second commit would add to it, the count would end above 2, and two unloads would not bring
    // it to 0.
    EXPECT_EQ(Bank("shared")->pendingSetChange, 0);
    SND_fn_vCommitBankSetRequestsSnd();
    ASSERT_TRUE(PollUntilIdle());
    EXPECT_EQ(SND_FindBankSet("a")->state, SND_kBankSetLoaded);
    EXPECT_EQ(Bank("shared")->setCount, 2);
    EXPECT_EQ(Bank("own")->setCount, 1);
    ASSERT_EQ(SND_fn_bUnLoadBankSetSyncSnd("a"), 1);
    ASSERT_EQ(SND_fn_bUnLoadBankSetSyncSnd("b"), 1);
    EXPECT_EQ(Bank("shared")->state, SND_kBankUnloaded);
    EXPECT_EQ(Bank("own")->state, SND_kBankUnloaded);
    EXPECT_EQ(Bank("shared")->setCount, 0);
}

// Walks one bank through requests that meet an earlier one still queued or under way. Where
// ServeQueue or a single queue pass is called decides which state the next request meets, so the
// order of these calls is part of each case.
TEST_F(SharedBanks, BankRequestsFollowTheirStateTable)
{
    // A load on a bank whose unload is only queued: loaded again without the file.
    ASSERT_EQ(LoadBank("own"), 3);
    const SndEvent* events = Bank("own")->events;
    ASSERT_NE(SND_fn_hUnLoadBankSnd("own"), nullptr);
    EXPECT_EQ(Bank("own")->state, SND_kBankUnloadQueued);
    EXPECT_EQ(SND_fn_eGetBankUnLoadStatusSnd(Bank("own")), 1);
    ASSERT_NE(SND_fn_hLoadBankSnd("own", 0), nullptr);
    EXPECT_EQ(Bank("own")->state, SND_kBankLoaded);
    EXPECT_TRUE(SND_IsBankQueueEmpty());
    // The same address as before the unload request: the data was kept, not read again.
    EXPECT_EQ(Bank("own")->events, events);
    EXPECT_EQ(Bank("own")->dataLoaded, 1);

    // A load during the unload: reloaded, ends loaded.
    ASSERT_NE(SND_fn_hUnLoadBankSnd("own"), nullptr);
    // A single pass starts the unload without finishing it; serving until empty would leave
    // nothing to overtake.
    SND_fn_vProcessBankQueue();
    EXPECT_EQ(Bank("own")->state, SND_kBankUnloading);
    ASSERT_NE(SND_fn_hLoadBankSnd("own", 0), nullptr);
    EXPECT_EQ(Bank("own")->state, SND_kBankReloading);
    EXPECT_EQ(SND_fn_eGetBankLoadStatusSnd(Bank("own")), 2);
    ASSERT_TRUE(ServeQueue());
    EXPECT_EQ(Bank("own")->state, SND_kBankLoaded);
    EXPECT_NE(SND_fn_hGetSoundEventHandleFromEditorId(2), nullptr);

    // An unload of a load that is only queued: never loaded.
    ASSERT_NE(SND_fn_hLoadBankSnd("shared", 0), nullptr);
    ASSERT_NE(SND_fn_hUnLoadBankSnd("shared"), nullptr);
    EXPECT_EQ(Bank("shared")->state, SND_kBankUnloaded);
    EXPECT_TRUE(SND_IsBankQueueEmpty());
    EXPECT_EQ(Bank("shared")->header, nullptr);
    EXPECT_EQ(SND_fn_hUnLoadBankSnd("shared"), nullptr);
    EXPECT_EQ(LastReport(), "Warning: Bank is already unloaded or is being unloaded.");
    // A name without a record is invalid, which is a different answer from a known bank that is
    // already unloaded.
    EXPECT_EQ(SND_fn_hUnLoadBankSnd("never"), nullptr);
    EXPECT_EQ(LastReport(), "Invalid bank");

    // An unload while the loader works aborts it: the bank ends unloaded.
    ASSERT_NE(SND_fn_hLoadBankSnd("shared", 0), nullptr);
    // One pass hands the bank to the loader, so the unload meets work in progress and not a queued
    // request.
    SND_fn_vProcessBankQueue();
    ASSERT_EQ(Bank("shared")->state, SND_kBankLoading);
    ASSERT_NE(SND_fn_hUnLoadBankSnd("shared"), nullptr);
    EXPECT_EQ(Bank("shared")->state, SND_kBankUnloading);
    ASSERT_TRUE(ServeQueue());
    EXPECT_EQ(Bank("shared")->state, SND_kBankUnloaded);
    EXPECT_EQ(Bank("shared")->subBlocks, nullptr);
}

// The project unload takes every bank down, those of loaded sets too.
TEST_F(SharedBanks, TheProjectUnloadUnloadsEveryBank)
{
    ASSERT_EQ(SND_fn_bLoadBankSetSyncSnd("a"), 1);
    ASSERT_NE(SND_fn_hLoadBankSetSnd("b", 0), nullptr);
    // One pass and no wait, so the project unload meets a loaded set and another whose load was
    // not polled to its end.
    SND_fn_vProcessBankSets();
    EXPECT_EQ(SND_fn_bUnLoadProjectSnd(), 1);
    EXPECT_EQ(SND_GetBank(0), nullptr);
    EXPECT_EQ(SND_GetBankLoader(), nullptr);
}

// A project whose one bank is localised: a language change loads the set's bank again from the new
// language's folder.
TEST_F(SndBankSetTest, ALanguageChangeReloadsTheLocalisedBanks)
{
    tvm_tools::SoundProject project;
    project.localised = 1;
    project.bankSets = {{"voices", {"voice"}}};
    // The true marks the file as localised. LoadProject writes false for its banks, so this test
    // saves and loads its project itself.
    project.toc = {{"voice.sb0", true}};
    // Both languages use one file name, and only the editor id, 0x100 or 0x200, tells which file
    // was read.
    const std::vector<std::uint8_t> english = tvm_tools::WriteSoundBank(ToneBank({0x100}));
    const std::vector<std::uint8_t> french = tvm_tools::WriteSoundBank(ToneBank({0x200}));
    SaveProject(tvm_tools::WriteSoundProject(project),
                {{"english/voice.sb0", std::string(english.begin(), english.end())},
                 {"french/voice.sb0", std::string(french.begin(), french.end())}});
    // Set before the project and the set are loaded, so the first load reads the english folder.
    SND_fn_vSetCurrentLanguage("english");
    ASSERT_EQ(SND_fn_bLoadProjectSnd("gamesnd"), 1);
    ASSERT_EQ(SND_fn_bLoadBankSetSyncSnd("voices"), 1);
    EXPECT_NE(SND_fn_hGetSoundEventHandleFromEditorId(0x100), nullptr);

    // No poll follows: when the call returns, the old events are gone, the new ones are bound and
    // the set is loaded again.
    SND_fn_vSetCurrentLanguage("french");
    EXPECT_EQ(SND_fn_hGetSoundEventHandleFromEditorId(0x100), nullptr);
    EXPECT_NE(SND_fn_hGetSoundEventHandleFromEditorId(0x200), nullptr);
    EXPECT_EQ(SND_FindBankSet("voices")->state, SND_kBankSetLoaded);
    EXPECT_FALSE(SND_fn_bIsBankLoadBusySnd());
}

} // namespace sndbanksets_test
