#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/rdsound3d.h"

#include "Extern/Base/common/src/base/exception.h"
#include "Extern/Kelm/private/engine/common/src/directories/snddirectory.h"
#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/options/sndoptions.h"
#include "Extern/Kelm/private/engine/common/src/threads/sndthread.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/chwstreamtoolpc.h"
#include "platform/sound_control.h"
#include "tests/kelm/toolarch/nodes/fake_source.h"
#include "tests/support/dialog_script.h"
#include "tests/support/sound_fixture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

namespace rdsound3d_test
{
constexpr SndFormat kStereo{1, 16, 2, 44100};

// The reads the renderer made of the source, under the lock its mixing takes.
int ReadsOf(FakeSource& input)
{
    SND_M_LOCK_TOOL();
    return input.reads;
}

int LagLines(const std::string& output)
{
    int count = 0;
    for (std::size_t at = output.find("Lag in RDSound3D tool buffer Driver:"); at != std::string::npos;
         at = output.find("Lag in", at + 1))
    {
        ++count;
    }
    return count;
}

// The thread layer and the options over a fresh folder, on the fake clock with the device's controls
// at their defaults; answers to the busy-driver question and the debugger output are scripted.
class RendererTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SND_ClearErrorReports();
        SND_fn_vSetSoftDirectory(folder_.Path().string().c_str());
        SND_fn_vLoadOptionsSnd();
        SND_fn_vInitThreadSnd();
        QuitCriticalSectionTool();
        SND_fn_vQuitCriticalSectionThreadSnd();
    }
    void TearDown() override
    {
        SND_DestroyRenderer(&renderer_);
        SND_DestroyRenderer(&idle_);
        // As the library's shutdown does: the layer is closed by the holder of the sound mutex.
        SND_fn_vEnterCriticalSectionThreadSnd_();
        SND_fn_vDesInitThreadSnd();
    }

    // A started renderer whose mixing thread is stopped at once: the test drives the mixing by hand.
    RDSound3D* StartIdle(const SndFormat& format = kStereo)
    {
        auto* renderer = new RDSound3D();
        EXPECT_TRUE(renderer->SetFormat(format));
        EXPECT_EQ(renderer->Start(format, nullptr), 0);
        renderer->StopThread();
        idle_ = renderer;
        return renderer;
    }
    void DestroyIdle() { SND_DestroyRenderer(&idle_); }
    void AdvanceMs(std::uint64_t ms) { sound_.Clock().AdvanceMilliseconds(ms); }
    // Mixes every 10 ms until the renderer writes ahead of the device's write cursor in the same lap of
    // the ring, with room for a long stall before its end (the first write waits for the cursor to come
    // within the target of the ring's end).
    void MixUntilAhead(RDSound3D* r)
    {
        for (int tick = 0; tick < 200; ++tick)
        {
            AdvanceMs(10);
            r->MixToolBuffer();
            if (r->writePosition > r->lastWriteCursor && r->lastWriteCursor + 40000 < r->ringBytes)
            {
                return;
            }
        }
        ADD_FAILURE() << "the renderer never wrote ahead";
    }

    SoundScope sound_;
    DialogScript dialogs_;
    TempDir folder_;
    RDSound3D* renderer_ = nullptr;
    RDSound3D* idle_ = nullptr;
};

// Nothing in this program chooses an algorithm: the one the process starts with is no virtualisation.
TEST(RendererAlgorithm, TheProcessStartsWithoutVirtualisation)
{
    EXPECT_TRUE(SND_GetAlgorithm3D() == DS3DALG_NO_VIRTUALIZATION);
}

TEST(RendererSizes, ToolBufferIs400MsInWholeKilobytes)
{
    EXPECT_EQ(SND_ToolBufferBytes({1, 16, 2, 44100}), 69632u);
    EXPECT_EQ(SND_ToolBufferBytes({1, 16, 1, 22050}), 17408u);
}

TEST_F(RendererTest, SlotsAnswerAsTheRendererSays)
{
    RDSound3D* r = StartIdle();
    EXPECT_EQ(r->ringBytes, 69632u);
    EXPECT_FALSE(r->SetOutputMode(2));
    EXPECT_EQ(r->GetOutputMode(), 1);
    EXPECT_TRUE(r->SetOutputMode(3));
    EXPECT_EQ(r->GetOutputMode(), 3);
    r->SetDopplerFactor(12 * SND_C_ONE);
    EXPECT_EQ(r->dopplerFactor, 10.0f);
    r->SetDopplerFactor(-SND_C_ONE);
    EXPECT_EQ(r->dopplerFactor, 0.0f);
    EXPECT_EQ(r->GetBufferDuration(), (400 << 16) / 1000);
    // A missing voice count is written back as its default.
    char text[16] = {};
    EXPECT_FALSE(SND_fn_bGetOptions("Sound Manager Options", "NB_AUDIBLE_VOICES", text, sizeof text));
    std::int32_t* limits = nullptr;
    std::int32_t count = 0;
    r->GetVoiceLimits(&limits, &count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(*limits, 20);
    SND_fn_vLoadOptionsSnd();
    EXPECT_TRUE(SND_fn_bGetOptions("Sound Manager Options", "NB_AUDIBLE_VOICES", text, sizeof text));
    EXPECT_STREQ(text, "20");
    EXPECT_EQ(r->cacheSize, 2097152);

    FakeSource mono(1, 44100, {});
    FakeSource stereo(2, 44100, {});
    EXPECT_EQ(r->AddInput(&mono), -1);
    EXPECT_EQ(r->AddInput(&stereo), 0);
    EXPECT_EQ(r->AddInput(&stereo), -1);
    EXPECT_FALSE(r->ReplaceInput(&mono, 0));
    EXPECT_EQ(r->input, &stereo);
    EXPECT_FALSE(r->RemoveInput(1));
    EXPECT_TRUE(r->RemoveInput(0));
    EXPECT_EQ(r->inputCount, 0);
    DestroyIdle();
}

// Records what the renderer sends to the listener.
class RecordingListener : public IDirectSound3DListener
{
public:
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT SetAllParameters(LPCDS3DLISTENER parameters, DWORD) override
    {
        last = *parameters;
        return DS_OK;
    }
    HRESULT SetDopplerFactor(float factor, DWORD) override
    {
        doppler = factor;
        return DS_OK;
    }
    HRESULT CommitDeferredSettings() override { return DS_OK; }

    DS3DLISTENER last{};
    float doppler = 0.0f;
};

TEST_F(RendererTest, TheDopplerFactorSurvivesListenerUpdates)
{
    RDSound3D* r = StartIdle();
    IDirectSound3DListener8* real = r->listener3D;
    RecordingListener recording;
    r->listener3D = &recording;
    r->SetDopplerFactor(2 * SND_C_ONE);
    EXPECT_EQ(recording.doppler, 2.0f);
    const SndListener listener{{0, 0, 3 * SND_C_ONE}, {}, {SND_C_ONE, 0, 0}, {0, 0, SND_C_ONE}};
    r->EnableListener(&listener);
    EXPECT_EQ(recording.last.flDopplerFactor, 2.0f);
    // z is negated into the device's space; the top it gets is top x front.
    EXPECT_EQ(recording.last.vPosition.z, -3.0f);
    EXPECT_EQ(recording.last.vOrientTop.x, 0.0f);
    EXPECT_EQ(recording.last.vOrientTop.y, 1.0f);
    EXPECT_EQ(recording.last.vOrientTop.z, 0.0f);
    r->DisableListener();
    recording.last = {};
    r->SetListener(&listener);
    EXPECT_EQ(recording.last.dwSize, 0u);
    r->listener3D = real;
    DestroyIdle();
}

TEST_F(RendererTest, AnUnmovedWriteCursorWritesNothing)
{
    RDSound3D* r = StartIdle();
    FakeSource input(2, 44100, Constant(44100 * 2, 1000));
    ASSERT_EQ(r->AddInput(&input), 0);
    MixUntilAhead(r);
    const std::uint32_t written = r->writePosition;
    EXPECT_GE(r->targetLatency, static_cast<std::uint32_t>(44100 * 4 * 0.075));
    const int reads = input.reads;
    EXPECT_EQ(r->MixToolBuffer(), 0);
    EXPECT_EQ(r->writePosition, written);
    EXPECT_EQ(input.reads, reads);
    DestroyIdle();
}

TEST_F(RendererTest, AStalledMixResynchronisesOnceFromTheWriteCursor)
{
    RDSound3D* r = StartIdle();
    FakeSource input(2, 44100, Constant(44100 * 2 * 2, 1000));
    ASSERT_EQ(r->AddInput(&input), 0);
    MixUntilAhead(r);
    EXPECT_EQ(LagLines(dialogs_.DebugOutput()), 0);
    AdvanceMs(100 + 75);
    EXPECT_EQ(r->MixToolBuffer(), 1);
    EXPECT_EQ(LagLines(dialogs_.DebugOutput()), 1);
    DWORD play = 0;
    DWORD write = 0;
    ASSERT_EQ(r->toolBuffer->GetCurrentPosition(&play, &write), DS_OK);
    EXPECT_EQ(r->lastWriteCursor, write / 1024 * 1024);
    EXPECT_EQ((r->writePosition - r->lastWriteCursor) % 1024, 0u);
    AdvanceMs(10);
    EXPECT_EQ(r->MixToolBuffer(), 1);
    EXPECT_EQ(LagLines(dialogs_.DebugOutput()), 1);
    DestroyIdle();
}

TEST_F(RendererTest, AJitteringDeviceNeverOvertakesTheMix)
{
    RDSound3D* r = StartIdle();
    FakeSource input(2, 44100, Constant(44100 * 2 * 12, 500));
    ASSERT_EQ(r->AddInput(&input), 0);
    MixUntilAhead(r);
    // 10 s of ticks 7 to 13 ms apart while the device's period wanders between 128 and 1024 frames.
    const std::uint32_t periods[] = {256, 128, 1024, 512, 256, 768};
    const std::uint64_t gaps[] = {10, 13, 7, 12, 8, 10, 11};
    std::uint64_t elapsed = 0;
    for (std::size_t tick = 0; elapsed < 10000; ++tick)
    {
        PLAT_SoundSetPeriod(periods[tick % std::size(periods)]);
        AdvanceMs(gaps[tick % std::size(gaps)]);
        elapsed += gaps[tick % std::size(gaps)];
        r->MixToolBuffer();
    }
    EXPECT_EQ(LagLines(dialogs_.DebugOutput()), 0);
    EXPECT_GE(r->targetLatency, static_cast<std::uint32_t>(44100 * 4 * 0.075));
    DestroyIdle();
}

TEST_F(RendererTest, AnInputThatEndsInTheBlockLeavesTheRestSilent)
{
    RDSound3D* r = StartIdle();
    FakeSource input(2, 44100, Constant(100 * 2, 1000));
    ASSERT_EQ(r->AddInput(&input), 0);
    std::memset(r->ring, 0x55, 1024);
    r->PullBlocks(1);
    const auto* samples = reinterpret_cast<const std::int16_t*>(r->ring);
    for (int i = 0; i < 512; ++i)
    {
        ASSERT_EQ(samples[i], i < 200 ? 1000 : 0) << i;
    }
    EXPECT_EQ(r->fillPosition, 1024u);

    struct Case
    {
        int status;
        bool kept;
    };
    for (const Case c : {Case{SND_kReadSilence, false}, Case{SND_kReadNearEnd, true}, Case{SND_kReadMore, true}})
    {
        std::memset(r->ring + r->fillPosition, 0x55, 1024);
        input.forced = c.status;
        const std::uint8_t* block = r->ring + r->fillPosition;
        r->PullBlocks(1);
        EXPECT_EQ(block[1023], c.kept ? 0x55 : 0) << c.status;
    }
    DestroyIdle();
}

// Throws the memory exception from inside the mixing once told to.
class ThrowingSource : public FakeSource
{
public:
    ThrowingSource() : FakeSource(2, 44100, Constant(44100 * 2 * 4, 0)) {}
    int ReadFrames(SndReadRequest& request, std::uint32_t& produced, SSource* caller) override
    {
        if (fail)
        {
            throw cvn::MemoryException("out of memory");
        }
        return FakeSource::ReadFrames(request, produced, caller);
    }
    bool fail = false;
};

TEST_F(RendererTest, AnAllocatorFailureInTheTickSkipsIt)
{
    RDSound3D* r = StartIdle();
    ThrowingSource input;
    ASSERT_EQ(r->AddInput(&input), 0);
    MixUntilAhead(r);
    input.fail = true;
    AdvanceMs(10);
    r->MixTick();
    ASSERT_GE(SND_ErrorReportCount(), 1u);
    EXPECT_EQ(SND_ErrorReport(SND_ErrorReportCount() - 1).code, 10);
    DestroyIdle();
}

TEST_F(RendererTest, BusyDeviceRetriesOrGivesUp)
{
    // Each attempt tries the EAX entry, then the plain creation.
    PLAT_SoundFailCreate(4);
    dialogs_.Queue(IDRETRY);
    dialogs_.Queue(IDRETRY);
    ASSERT_EQ(SND_CreateRenderer(&renderer_, &kStereo, nullptr), 0);
    EXPECT_EQ(dialogs_.Shown().size(), 2u);
    EXPECT_NE(RDSound3D::GetDSObject(), nullptr);
    SND_DestroyRenderer(&renderer_);
    EXPECT_EQ(renderer_, nullptr);
    EXPECT_EQ(RDSound3D::GetDSObject(), nullptr);

    PLAT_SoundFailCreate(2);
    EXPECT_EQ(SND_CreateRenderer(&renderer_, &kStereo, nullptr), -1);
    EXPECT_EQ(renderer_, nullptr);
    EXPECT_EQ(SND_GetRenderer(), nullptr);
    EXPECT_EQ(RDSound3D::GetDSObject(), nullptr);
}

TEST_F(RendererTest, TicksMixTheInputIntoTheOutput)
{
    FakeSource input(2, 44100, Constant(44100 * 2, 3000));
    ASSERT_EQ(SND_CreateRenderer(&renderer_, &kStereo, nullptr), 0);
    {
        SND_M_LOCK_TOOL();
        ASSERT_EQ(renderer_->AddInput(&input), 0);
    }
    PLAT_SoundCaptureBegin();
    // Half a second of ticks on the fake clock, then more (within a bound) while the device has not yet
    // played the mix: under a loaded machine the device's thread can be a few ticks behind. The latency is
    // what one tick measured between the cursors, which can be nothing when the device's thread stood at
    // the write position: ticks go on until a tick has measured some.
    std::vector<std::int16_t> captured;
    for (int i = 0; i < 200 && (i < 50 || captured.empty() || captured.back() != 3000 || SND_GetRendererLatency() <= 0);
         ++i)
    {
        AdvanceMs(10);
        PLAT_WaitForDueTimers();
        if (i >= 49)
        {
            captured = PLAT_SoundCaptured();
        }
    }
    PLAT_SoundCaptureEnd();
    ASSERT_GT(captured.size(), 44100u / 2);
    EXPECT_EQ(captured[captured.size() - 1], 3000);
    EXPECT_GT(SND_GetRendererLatency(), 0);
    EXPECT_EQ(LagLines(dialogs_.DebugOutput()), 0);
}

// A first tick that comes late measures a long step, and the renderer then keeps its whole ring full: the
// latency is then the ring's length, not nothing.
TEST_F(RendererTest, AFullRingReportsItsWholeLengthAsTheLatency)
{
    FakeSource input(2, 44100, Constant(44100 * 2 * 2, 3000));
    ASSERT_EQ(SND_CreateRenderer(&renderer_, &kStereo, nullptr), 0);
    {
        SND_M_LOCK_TOOL();
        ASSERT_EQ(renderer_->AddInput(&input), 0);
    }
    AdvanceMs(110);
    PLAT_WaitForDueTimers();
    // A tick mixes only once the device's write cursor has moved, and on a loaded machine the device's thread
    // can lag the fake clock: each turn gives it a moment of real time, and the first mix still measures one
    // long step.
    for (int tick = 0; tick < 1000 && ReadsOf(input) == 0; ++tick)
    {
        AdvanceMs(10);
        PLAT_WaitForDueTimers();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_GT(ReadsOf(input), 0) << "no tick mixed";
    for (int i = 0; i < 20; ++i)
    {
        AdvanceMs(10);
        PLAT_WaitForDueTimers();
    }
    EXPECT_GT(SND_GetRendererLatency(), 0);
}

// Holds the sound mutex while the renderer is destroyed: a tick waiting for it in the manager's step
// must leave without touching anything, and the thread layer's shutdown waits for it.
TEST_F(RendererTest, DestroyingWhileATickWaitsAtTheSoundMutex)
{
    FakeSource input(2, 44100, Constant(44100 * 2, 3000));
    ASSERT_EQ(SND_CreateRenderer(&renderer_, &kStereo, nullptr), 0);
    {
        SND_M_LOCK_TOOL();
        ASSERT_EQ(renderer_->AddInput(&input), 0);
    }
    // The first pulls come once the device's cursor nears the ring's end; the mixing thread may lag the
    // fake clock on a loaded machine, so each turn also gives it a moment of real time.
    for (int tick = 0; tick < 1000 && ReadsOf(input) == 0; ++tick)
    {
        AdvanceMs(10);
        PLAT_WaitForDueTimers();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_GT(ReadsOf(input), 0);
    SND_fn_vEnterCriticalSectionThreadSnd_();
    const int readsBefore = ReadsOf(input);
    AdvanceMs(10);
    // Wait (real time: the timer thread wakes by itself) until the tick has mixed: it is then on its way
    // to the sound mutex.
    while (ReadsOf(input) == readsBefore)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    SND_DestroyRenderer(&renderer_);
    EXPECT_FALSE(SND_IsRendererRunning());
    const int readsAtDestroy = ReadsOf(input);
    SND_fn_vQuitCriticalSectionThreadSnd();
    AdvanceMs(50);
    PLAT_WaitForDueTimers();
    EXPECT_EQ(ReadsOf(input), readsAtDestroy);
}

TEST_F(RendererTest, AHardwareStreamToolStartsRunsAndDrains)
{
    // The device takes 3-D buffers in mono only.
    FakeSource input(1, 44100, Constant(44100 * 4, 700));
    FakeSource eightBits(1, 44100, {});
    eightBits.format.bits = 8;
    int resource = 0;
    EXPECT_EQ(SND_CreateHWStreamTool(nullptr, &resource, 0), SND_kInvalidStreamTool);
    EXPECT_EQ(SND_CreateHWStreamTool(&input, nullptr, 0), SND_kInvalidStreamTool);
    // No renderer, no device.
    EXPECT_EQ(SND_CreateHWStreamTool(&input, &resource, 0), SND_kInvalidStreamTool);
    ASSERT_EQ(SND_CreateRenderer(&renderer_, &kStereo, nullptr), 0);
    const auto count = []
    {
        SND_M_LOCK_TOOL();
        return SND_StreamToolCount();
    };
    CHWStreamTool* tool = nullptr;
    {
        SND_M_LOCK_TOOL();
        EXPECT_EQ(SND_CreateHWStreamTool(&eightBits, &resource, 0), SND_kInvalidStreamTool);
        const std::uintptr_t handle = SND_CreateHWStreamTool(&input, &resource, 0);
        ASSERT_NE(handle, SND_kInvalidStreamTool);
        tool = reinterpret_cast<CHWStreamTool*>(handle);
        EXPECT_EQ(tool->state, SND_kStreamToolStarting);
        EXPECT_EQ(tool->chunkBytes, 3528u);
        EXPECT_EQ(tool->bufferBytes, 5 * 3528u);
        // The frame step fills the first chunk and starts the buffer.
        EXPECT_EQ(renderer_->Synchronize(), 1);
        EXPECT_EQ(tool->state, SND_kStreamToolRunning);
        PLAT_SoundBufferState buffer{};
        ASSERT_TRUE(PLAT_SoundGetBufferState(tool->buffer->buffer, &buffer));
        EXPECT_TRUE(buffer.playing);
        EXPECT_TRUE(buffer.looping);
    }
    const int readsAtStart = input.reads;
    // The ticks feed it as the device's play cursor moves; on a loaded machine the device's thread can lag
    // the fake clock, so each turn gives it a moment of real time.
    for (int tick = 0; tick < 1000 && ReadsOf(input) <= readsAtStart + 3; ++tick)
    {
        AdvanceMs(10);
        PLAT_WaitForDueTimers();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    {
        SND_M_LOCK_TOOL();
        EXPECT_GT(input.reads, readsAtStart + 3);
        EXPECT_TRUE(SND_DestroyHWStreamTool(tool));
        EXPECT_EQ(tool->state, SND_kStreamToolDraining);
    }
    // It drains a whole buffer of silence, then the renderer deletes it.
    for (int tick = 0; tick < 1000 && count() != 0; ++tick)
    {
        AdvanceMs(10);
        PLAT_WaitForDueTimers();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(count(), 0);
}

} // namespace rdsound3d_test
