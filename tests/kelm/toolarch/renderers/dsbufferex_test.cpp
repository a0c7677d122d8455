/*
 * Checks two layers over DirectSound: SND_CheckDS, which turns a result code into 1 or 0 and files
 * a report on failure, and DSBufferEx, which wraps one sound buffer. The fixture opens a device
 * object, and Make creates a raw buffer on it and hands that to a wrapper. Data goes in through a
 * handle from CreateWrite, which the caller passes to StepWrite until the answer is no longer
 * busy. The error reports are one shared list, so it is cleared before a count is trusted to mean
 * one call.
 */
#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/dsbufferex.h"

#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/dscheck.h"
#include "platform/sound_control.h"

#include "tests/support/sound_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace dsbufferex_test
{
TEST(SndCheckDS, SuccessCodesPassAndFailuresAreReportedWithTheCall)
{
    SND_ClearErrorReports();
    EXPECT_EQ(SND_CheckDS(DS_OK, "x"), 1);
    EXPECT_EQ(SND_CheckDS(DS_NO_VIRTUALIZATION, "x"), 1);
    EXPECT_EQ(SND_ErrorReportCount(), 0u);
    struct Case
    {
        HRESULT result;
        const char* text;
    };
    // By COM's sign rule 1 counts as a success, yet the check reports it, so it cannot be replaced
    // by a plain SUCCEEDED test. The last case shows that an unknown code is printed as a signed
    // number: 0x88780010 is 2289565712 unsigned, and less 2^32 that is -2005401584.
    for (const Case& c : {Case{1, "Direct Sound : Undetermined error (1)"},
                          Case{DSERR_BUFFERLOST, "Direct Sound : Buffer lost and must be restored"},
                          Case{DSERR_NOINTERFACE, "Direct Sound : The requested COM interface is not available. "},
                          Case{static_cast<HRESULT>(0x88780010u), "Direct Sound : Undetermined error (-2005401584)"}})
    {
        SND_ClearErrorReports();
        EXPECT_EQ(SND_CheckDS(c.result, "buffer->Play(0, 0, 0)"), 0);
        ASSERT_EQ(SND_ErrorReportCount(), 1u);
        EXPECT_EQ(SND_ErrorReport(0).code, 8);
        EXPECT_EQ(SND_ErrorReport(0).text, std::string(c.text) + "\non calling\nbuffer->Play(0, 0, 0)");
    }
}

class DSBufferExTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(DirectSoundCreate8(nullptr, &object, nullptr), DS_OK);
        SND_ClearErrorReports();
    }
    void TearDown() override { object->Release(); }

    std::unique_ptr<DSBufferEx> Make(DWORD flags, DWORD bytes, bool is3D)
    {
        IDirectSoundBuffer8* created = SoundMakeBuffer(object, flags, SoundPcmFormat(44100, 1, 16), bytes);
        auto wrapper = std::make_unique<DSBufferEx>();
        EXPECT_TRUE(wrapper->Attach(created, is3D ? 1 : 0, 0));
        // The tests go on using the wrapper's buffer after this release, so Attach has to hold a
        // reference of its own.
        created->Release();
        return wrapper;
    }

    SoundScope scope;
    IDirectSound8* object = nullptr;
};

TEST_F(DSBufferExTest, AttachTakesTheInterfacesItNeeds)
{
    auto flat = Make(DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY, 4096, false);
    EXPECT_NE(flat->buffer, nullptr);
    EXPECT_EQ(flat->buffer3D, nullptr);
    EXPECT_EQ(flat->is3D, 0);

    auto spatial = Make(DSBCAPS_CTRL3D | DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLFREQUENCY, 4096, true);
    EXPECT_NE(spatial->buffer3D, nullptr);
    EXPECT_EQ(spatial->is3D, 1);
    EXPECT_EQ(spatial->mode3D, 1);
    EXPECT_EQ(spatial->eaxBuffer, nullptr);
    spatial->SetMode3D(0);
    EXPECT_EQ(spatial->mode3D, 0);

    // A 2-D buffer has no 3-D interface: asking for one fails and leaves nothing behind.
    IDirectSoundBuffer8* created = SoundMakeBuffer(object, DSBCAPS_CTRLVOLUME, SoundPcmFormat(44100, 1, 16), 4096);
    DSBufferEx refused;
    EXPECT_FALSE(refused.Attach(created, 1, 0));
    created->Release();
    EXPECT_EQ(refused.buffer, nullptr);
    // SetUp cleared the list, so this one report also shows that the two successful attaches above
    // filed none.
    EXPECT_EQ(SND_ErrorReportCount(), 1u);
    // A wrapper with no buffer answers Play with an error code, so a caller need not test for a
    // null buffer first.
    EXPECT_EQ(refused.Play(0, 0, 0), DSERR_INVALIDCALL);
}

// 200000 bytes go in three steps: the lock and 66688 bytes, 66688 bytes, then 66624 bytes and the unlock.
TEST_F(DSBufferExTest, AWriteCopiesASliceAStep)
{
    auto target = Make(DSBCAPS_CTRLVOLUME, 200000, false);
    std::vector<std::uint8_t> data(200000);
    for (std::size_t i = 0; i < data.size(); ++i)
    {
        // The pattern repeats after 256 bytes, and 66688 is 260 * 256 + 128. A second step that
        // copied the first slice again would therefore be off by 128 in every byte and fail the
        // comparison.
        data[i] = static_cast<std::uint8_t>(i * 7);
    }
    DSBufferWrite* write = target->CreateWrite(data.data(), 200000);
    EXPECT_EQ(DSBufferEx::StepWrite(write), SND_C_STEP_BUSY);
    EXPECT_EQ(DSBufferEx::StepWrite(write), SND_C_STEP_BUSY);
    EXPECT_EQ(DSBufferEx::StepWrite(write), SND_C_STEP_DONE);

    void* part1 = nullptr;
    DWORD size1 = 0;
    void* part2 = nullptr;
    DWORD size2 = 0;
    // A lock of the whole buffer from offset 0 does not wrap, so the data comes back as one piece
    // and part 2 needs no check.
    ASSERT_EQ(target->buffer->Lock(0, 200000, &part1, &size1, &part2, &size2, 0), DS_OK);
    ASSERT_EQ(size1, 200000u);
    EXPECT_EQ(std::memcmp(part1, data.data(), 200000), 0);
    target->buffer->Unlock(part1, size1, part2, size2);

    EXPECT_EQ(DSBufferEx::StepWrite(nullptr), SND_C_STEP_INVALID);
    EXPECT_EQ(DSBufferEx::StepWrite(SND_C_INVALID_WRITE), SND_C_STEP_INVALID);
    ASSERT_EQ(SND_ErrorReportCount(), 2u);
    EXPECT_EQ(SND_ErrorReport(0).text, "Invalid async DirectSound buffer write data handle.");
}

TEST_F(DSBufferExTest, AWriteToALostBufferFails)
{
    auto target = Make(DSBCAPS_CTRLVOLUME, 1000, false);
    std::vector<std::uint8_t> data(1000, 1);
    // The buffer is lost before the write is created, yet CreateWrite still gives a handle: the
    // loss comes out at the first step, which is the one that locks.
    PLAT_SoundLoseBuffer(target->buffer);
    DSBufferWrite* write = target->CreateWrite(data.data(), 1000);
    EXPECT_EQ(DSBufferEx::StepWrite(write), SND_C_STEP_FAILED);
    ASSERT_EQ(SND_ErrorReportCount(), 1u);
    // rfind from position 0 matches at the start alone, which makes this a prefix test: the text
    // of the failed call after the last newline is left open.
    EXPECT_EQ(SND_ErrorReport(0).text.rfind("Direct Sound : Buffer lost and must be restored\non calling\n", 0), 0u);
}

} // namespace dsbufferex_test
