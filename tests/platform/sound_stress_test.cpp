/*
 * Runs the sound interface from many threads at once to bring out races and lifetime errors. Four
 * threads make and destroy their own buffers, another writes into a shared looping buffer, and a
 * chain of one-shot timers reads that buffer's cursors. All of it shares one device and one
 * listener for 800 ms. The order at the end matters: the threads are joined, then the timer chain
 * is stopped and given time to finish, and only then are the shared objects released.
 */
#include "platform/dsound.h"
#include "platform/mmsystem.h"
#include "platform/sound_control.h"

#include "tests/support/sound_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace sound_stress_test
{
// Shared between the test and the timer callbacks, hence the atomics. The buffer pointer is set
// before the first timer starts and is not changed afterwards. The structure must outlive the last
// tick.
struct TimerChain
{
    std::atomic<bool> running{true};
    std::atomic<int> ticks{0};
    IDirectSoundBuffer8* buffer = nullptr; // read by every tick, as the renderer's tick reads its tool buffer
};

void Tick(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR)
{
    auto* chain = reinterpret_cast<TimerChain*>(user);
    DWORD play = 0;
    DWORD write = 0;
    chain->buffer->GetCurrentPosition(&play, &write);
    ++chain->ticks;
    // Each event fires once, so the chain lives only as long as every tick arms the next. Clearing
    // running ends it after the ticks already armed.
    if (chain->running)
    {
        timeSetEvent(2, 0, Tick, user, TIME_ONESHOT);
    }
}

// Threads create, fill, play, move, stop and release buffers while the sink renders on its own thread and
// a timer chain reads cursors; one writer keeps writing just behind the play cursor (the lag case). The
// sanitizers (and ThreadSanitizer in its own build) judge the result.
TEST(SoundStress, ManyThreadsAgainstTheRender)
{
    PLAT_SoundResetControls();
    IDirectSound8* object = nullptr;
    ASSERT_EQ(EAXDirectSoundCreate8(nullptr, &object, nullptr), DS_OK);
    DSBUFFERDESC primaryDescription{
        sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D, 0, 0, nullptr, GUID_NULL};
    IDirectSoundBuffer* primary = nullptr;
    ASSERT_EQ(object->CreateSoundBuffer(&primaryDescription, &primary, nullptr), DS_OK);
    auto* listener = SoundQuery<IDirectSound3DListener8>(primary, IID_IDirectSound3DListener8);

    // 69632 bytes are 17408 frames of 16-bit stereo. The timer chain and the writer thread both
    // use this buffer while it loops.
    IDirectSoundBuffer8* tool = SoundMakeBuffer(object, DSBCAPS_CTRLVOLUME, SoundPcmFormat(44100, 2, 16), 69632);
    ASSERT_EQ(tool->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    TimerChain chain;
    chain.buffer = tool;
    ASSERT_NE(timeSetEvent(2, 0, Tick, reinterpret_cast<DWORD_PTR>(&chain), TIME_ONESHOT), 0u);

    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [&, t]
            {
                // Each thread has its own rate, and the odd ones use 8-bit samples, so different
                // conversions run side by side.
                const WAVEFORMATEX format = SoundPcmFormat(22050 + 1000 * t, 1, t % 2 ? 8 : 16);
                std::vector<BYTE> data(4096, static_cast<BYTE>(t * 40));
                for (int round = 0; !stop; ++round)
                {
                    // Odd rounds make 3-D buffers and even rounds panned ones. The same test on
                    // round below decides whether the 3-D interface is requested.
                    const DWORD flags = DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLFREQUENCY |
                                        (round % 2 ? DSBCAPS_CTRL3D | DSBCAPS_LOCDEFER : DSBCAPS_CTRLPAN);
                    IDirectSoundBuffer8* buffer = SoundMakeBuffer(object, flags, format, 4096);
                    SoundFill(buffer, data.data(), 4096);
                    // Every third round plays once without looping, so some buffers may reach
                    // their end by themselves.
                    buffer->Play(0, 0, round % 3 ? DSBPLAY_LOOPING : 0);
                    if (round % 2)
                    {
                        auto* spatial = SoundQuery<IDirectSound3DBuffer8>(buffer, IID_IDirectSound3DBuffer8);
                        spatial->SetPosition(static_cast<float>(round % 7), 0, 1, DS3D_DEFERRED);
                        spatial->SetVelocity(1, 0, static_cast<float>(t), DS3D_DEFERRED);
                        // The listener is shared, so a commit can run while other threads are
                        // still setting deferred values of their own.
                        listener->CommitDeferredSettings();
                        spatial->Release();
                    }
                    // Stays between 0 and -999 hundredths of a decibel, and the frequency below
                    // between 10000 and 39900, so neither should be refused.
                    buffer->SetVolume(-(round % 1000));
                    buffer->SetFrequency(10000 + 100 * (round % 300));
                    std::this_thread::yield();
                    buffer->Stop();
                    buffer->Release();
                }
            });
    }
    threads.emplace_back(
        [&]
        {
            std::vector<BYTE> block(1024, 7);
            while (!stop)
            {
                DWORD play = 0;
                DWORD write = 0;
                tool->GetCurrentPosition(&play, &write);
                // Behind the play cursor: inside the region the device may be reading.
                const DWORD at = (play + 69632 - 1024) % 69632;
                void* p1 = nullptr;
                void* p2 = nullptr;
                DWORD n1 = 0;
                DWORD n2 = 0;
                // The locked 2048 bytes start 1024 before the play cursor and so reach past it.
                // Near the end of the buffer they come in two parts: with play at 0 the start is
                // 68608, and each part has 1024 bytes.
                if (tool->Lock(at, 2048, &p1, &n1, &p2, &n2, 0) == DS_OK)
                {
                    // At most 1024 bytes of the first part are written, which keeps the writing
                    // behind the cursor position just read. The second part is left as it was.
                    std::memcpy(p1, block.data(), std::min<DWORD>(n1, 1024));
                    tool->Unlock(p1, n1, p2, n2);
                }
            }
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    stop = true;
    // The threads hold references to stop, object, listener and tool, so they have to end before
    // anything is released.
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    chain.running = false;
    PLAT_WaitForDueTimers();
    // A tick that saw running still set may have armed one more event 2 ms ahead. It needs time to
    // run while chain and tool still exist.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_GT(chain.ticks, 0);
    // The threads ignore most results, so this count is what shows a call that was refused.
    EXPECT_EQ(PLAT_SoundRefusals(), 0);

    tool->Release();
    listener->Release();
    primary->Release();
    object->Release();
}

} // namespace sound_stress_test
