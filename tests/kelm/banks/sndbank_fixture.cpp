/*
 * Saves a project with its bank files, loads it into the sound library and drives the bank loading
 * from the test's own thread. A test builds bank bytes with ToneBank, hands them to LoadProject
 * and then either waits for one bank in LoadBank or serves its own requests with the two poll
 * helpers. LoadProject comes first, because it clears the error reports that later checks read.
 */
#include "tests/kelm/banks/sndbank_fixture.h"

#include "Extern/Kelm/private/engine/common/src/banks/sndbanksets.h"
#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/project/sndproject.h"
#include "tools/sound/sounddata.h"
#include "tools/sound/sounddescriptor.h"

#include <thread>

void SndBankFixture::LoadProject(const std::map<std::string, std::vector<std::uint8_t>>& banks,
                                 const std::vector<tvm_tools::SoundBankSet>& sets, tvm_tools::SoundProject project)
{
    // Replaces the bankSets the passed project held, while its toc entries stay and the banks are
    // added after them.
    project.bankSets = sets;
    std::vector<SndArchiveFile> files;
    for (const auto& [name, bytes] : banks)
    {
        project.toc.push_back({name + ".sb0", false});
        files.push_back({name + ".sb0", std::string(bytes.begin(), bytes.end())});
    }
    SaveProject(tvm_tools::WriteSoundProject(project), files);
    // A failed ASSERT returns from this helper only; the calling test goes on with its next
    // statement.
    ASSERT_EQ(SND_fn_bLoadProjectSnd("gamesnd"), 1);
    SND_ClearErrorReports();
}

std::int32_t SndBankFixture::LoadBank(const char* name, std::int32_t keepCopies)
{
    SndBank* bank = SND_fn_hLoadBankSnd(name, keepCopies);
    if (bank == nullptr)
    {
        return 0;
    }
    // Ends on loaded or failed, which the tests see as status 3 and 1, apart from the 0 of a
    // refused request.
    for (int poll = 0; poll < kPollLimit && bank->state != SND_kBankLoaded && bank->state != SND_kBankLoadFailed;
         ++poll)
    {
        SND_fn_vProcessBankQueue();
        std::this_thread::yield();
    }
    return SND_fn_eGetBankLoadStatusSnd(bank);
}

bool SndBankFixture::PollUntilIdle()
{
    for (int poll = 0; poll < kPollLimit; ++poll)
    {
        // Tested before the poll, so an idle library answers true without being served.
        if (!SND_fn_bIsBankLoadBusySnd())
        {
            return true;
        }
        SND_fn_lPollBankSetLoadSnd();
        std::this_thread::yield();
    }
    return false;
}

bool SndBankFixture::ServeQueue()
{
    for (int poll = 0; poll < kPollLimit; ++poll)
    {
        if (SND_IsBankQueueEmpty())
        {
            return true;
        }
        SND_fn_vProcessBankQueue();
        std::this_thread::yield();
    }
    return false;
}

std::vector<std::uint8_t> SndBankFixture::ToneDescriptor(std::uint32_t id, std::uint32_t frames, std::uint32_t offset)
{
    tvm_tools::SoundSampleDescriptor words;
    words.id = id;
    // 16-bit mono takes two bytes a frame: 400 frames give 800 bytes.
    words.totalBytes = frames * 2;
    words.totalFrames = frames;
    words.dataOffset = offset;
    words.kind2Right = 2; // neither equal to its left word nor 1: the data is in sub-block 0
    return tvm_tools::WriteSampleDescriptor(words);
}

std::vector<std::uint8_t> SndBankFixture::Tone(std::uint32_t frames)
{
    return tvm_tools::SoundTone({44100, 1, 16}, 440.0, 0.5, frames);
}

// An empty id list still yields the resource, so a test can put its own events on it.
tvm_tools::SoundBank SndBankFixture::ToneBank(const std::vector<std::uint32_t>& editorIds, std::uint32_t frames)
{
    tvm_tools::SoundBank bank;
    for (const std::uint32_t id : editorIds)
    {
        bank.events.push_back(tvm_tools::WriteSoundEvent(id, 1, {{8, 0}}));
    }
    bank.descriptors.push_back(ToneDescriptor(0x00010000, frames));
    bank.subBlocks.push_back({0, Tone(frames)});
    return bank;
}
