/*
 * Checks how a sample in memory becomes hardware buffers, and how finished pairs are kept for
 * reuse. A looping sample with an attack gets an intro buffer and a loop buffer, a one-shot gets
 * the intro alone. The same work is reached at three levels: SND_PrepareHwSampleNow returns a
 * finished pair or null, a DSBufferBuilder is stepped by hand, and a job carries a status. The
 * last test needs no device: it feeds SndBufferCache pairs without buffers and follows its byte
 * count.
 */
#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/hwsamplejob.h"

#include "Extern/Kelm/private/engine/common/src/runtime/sndmemory.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/dsbufferbuilder.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/rdcache.h"
#include "tests/kelm/toolarch/renderers/voice_fixture.h"

#include <cstring>

namespace hwsamplejob_test
{
class HwSampleTest : public VoiceFixture
{
protected:
    // The sample's words in a resource, without its buffer pairs.
    SndResource* Words(tvm_tools::SoundSampleDescriptor words, std::uint32_t frames)
    {
        words.pairs = 0;
        return Load(words, frames);
    }
    static DWORD Bytes(DSBufferEx* buffer) { return State(buffer).bytes; }
};

TEST_F(HwSampleTest, AttackBufferHoldsTheLoopsFirst200MsWithinTheSample)
{
    struct Case
    {
        std::uint32_t frames;
        DWORD attack;
        DWORD loop;
    };
    // 10000 attack bytes at 44100 Hz mono 16-bit: 200 ms of the loop is 17640 bytes.
    for (const Case& c : {Case{50000, 27640, 90000}, Case{10000, 20000, 10000}})
    {
        tvm_tools::SoundSampleDescriptor words = Mono();
        words.looping = true;
        words.attackBytes = 10000;
        SndHwSample* pair = SND_PrepareHwSampleNow(renderer_, Words(words, c.frames), 0);
        ASSERT_NE(pair, nullptr);
        // The attack buffer runs on into the loop: 10000 + 17640 = 27640 bytes. In the second case
        // the sample has 20000 bytes, so just 10000 are left after the attack and the buffer ends
        // there instead.
        EXPECT_EQ(Bytes(pair->intro), c.attack);
        ASSERT_NE(pair->loop, nullptr);
        EXPECT_EQ(Bytes(pair->loop), c.loop);
        // The size counts the sample's bytes once, not the buffers' total: 100000 in the first
        // case, although the two buffers hold 117640 together.
        EXPECT_EQ(pair->size, c.frames * 2);
        SND_DestroyHwSample(pair);
    }
}

TEST_F(HwSampleTest, AOneShotGetsOneBufferWithAllItsBytes)
{
    SndResource* resource = Words(Mono(), 3000);
    SndHwSample* pair = SND_PrepareHwSampleNow(renderer_, resource, 7);
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(pair->loop, nullptr);
    EXPECT_EQ(pair->size, 6000u);
    // The last argument of the call comes back here unchanged; 7 would show it if it were reduced
    // to 0 or 1.
    EXPECT_EQ(pair->preCreated, 7);
    EXPECT_EQ(pair->resource, resource);
    // The data arrived whole.
    std::vector<std::uint8_t> copy(6000);
    void* part1 = nullptr;
    DWORD bytes1 = 0;
    ASSERT_EQ(pair->intro->buffer->Lock(0, 6000, &part1, &bytes1, nullptr, nullptr, 0), DS_OK);
    EXPECT_EQ(std::memcmp(part1, resource->sample.block.data, 6000), 0);
    pair->intro->buffer->Unlock(part1, bytes1, nullptr, 0);
    SND_DestroyHwSample(pair);
}

TEST_F(HwSampleTest, BufferFlagsFollowTheSampleAndTheMode)
{
    tvm_tools::SoundSampleDescriptor mono3D = Mono();
    mono3D.is3D = true;
    // This copy keeps is3D set, so the second channel is the one difference between the two
    // samples. It is enough to swap the 3-D control for the pan control and to leave buffer3D
    // null.
    tvm_tools::SoundSampleDescriptor stereo3D = mono3D;
    stereo3D.channels = 2;
    SndResource* spatial = Words(mono3D, 1000);
    SndResource* flat = Words(stereo3D, 1000);

    SndHwSample* pair = SND_PrepareHwSampleNow(renderer_, spatial, 0);
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(State(pair->intro).flags,
              DSBCAPS_CTRL3D | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLVOLUME | DSBCAPS_LOCDEFER | DSBCAPS_GLOBALFOCUS);
    EXPECT_NE(pair->intro->buffer3D, nullptr);
    SND_DestroyHwSample(pair);

    pair = SND_PrepareHwSampleNow(renderer_, flat, 0);
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(State(pair->intro).flags,
              DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME | DSBCAPS_LOCDEFER | DSBCAPS_GLOBALFOCUS);
    EXPECT_EQ(pair->intro->buffer3D, nullptr);
    SND_DestroyHwSample(pair);

    // Legacy mode asks for hardware; with no hardware voice left it takes software.
    SND_SetLegacyMode(1);
    // With the limit at 0 the hardware request cannot be met, so the pair below exists only if the
    // preparation tries again in software.
    PLAT_SoundSetHardwareVoiceLimit(0);
    pair = SND_PrepareHwSampleNow(renderer_, spatial, 0);
    ASSERT_NE(pair, nullptr);
    // The mask keeps the two location bits, so the check also fails if the hardware bit is left
    // set beside the software one.
    EXPECT_EQ(State(pair->intro).flags & (DSBCAPS_LOCHARDWARE | DSBCAPS_LOCSOFTWARE), DSBCAPS_LOCSOFTWARE);
    SND_DestroyHwSample(pair);
}

TEST_F(HwSampleTest, ABuilderWritesASliceAStep)
{
    tvm_tools::SoundSampleDescriptor words = Mono();
    words.looping = true;
    words.attackBytes = 0;
    SndResource* resource = Words(words, 100000); // 200000 bytes: three slices
    DSBufferBuilder builder;
    builder.Build(RDSound3D::GetDSObject(), resource);
    int steps = 0;
    // The bound of 100 turns a builder that never finishes into a failed step count instead of a
    // test that hangs.
    while (builder.Result() == SND_C_STEP_BUSY && steps < 100)
    {
        builder.Step();
        ++steps;
    }
    // No attack: straight to the loop; then the buffer's creation with the first slice and two more.
    EXPECT_EQ(steps, 5);
    DSBufferEx* attack = nullptr;
    DSBufferEx* loop = nullptr;
    builder.GetBuffers(&attack, &loop);
    EXPECT_EQ(attack, nullptr);
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(Bytes(loop), 200000u);
    // The builder is still alive here and goes out of scope after this line, so GetBuffers must
    // have handed the buffer over: the caller deletes it.
    delete loop;
}

TEST_F(HwSampleTest, FailuresLeaveNothingBehind)
{
    tvm_tools::SoundSampleDescriptor words = Mono();
    words.looping = true;
    words.attackBytes = 1000;
    SndResource* resource = Words(words, 5000);

    // The loop buffer cannot be made: the attack buffer goes too.
    PLAT_SoundFailCreateBuffer(2);
    DSBufferBuilder builder;
    builder.Build(RDSound3D::GetDSObject(), resource);
    while (builder.Result() == SND_C_STEP_BUSY)
    {
        builder.Step();
    }
    EXPECT_EQ(builder.Result(), SND_C_STEP_FAILED);
    EXPECT_EQ(builder.attack, nullptr);
    EXPECT_EQ(builder.loop, nullptr);

    PLAT_SoundFailCreateBuffer(1);
    // The one-call path gives null for the same kind of failure, with no half-made pair for the
    // caller to destroy.
    EXPECT_EQ(SND_PrepareHwSampleNow(renderer_, resource, 0), nullptr);

    // A job without a renderer fails before any step.
    SndHwSampleJob* job = SND_CreateHwSampleJob(nullptr, resource, 0);
    // The job object exists even though it has failed: the caller learns of it from the status,
    // not from a null pointer, and still has to destroy the job.
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(SND_HwSampleJobStatus(job), SND_C_STEP_FAILED);
    SND_DestroyHwSampleJob(job);
}

// Makes a pair without buffers, so its size is just a number for the cache to add up and no device
// is needed. The memory comes from the sound allocator rather than new, since the pair is later
// disposed of by the library.
SndHwSample* CachePair(SndResource* resource, std::uint32_t size, std::uint32_t stamp)
{
    auto* pair = static_cast<SndHwSample*>(SND_fn_pvMallocSnd(sizeof(SndHwSample)));
    *pair = SndHwSample{0, 0, size, stamp, resource, nullptr, nullptr};
    return pair;
}

TEST(SndBufferCache, TakesPairsUpToHalfAndEvictsTheOldest)
{
    SndBufferCache* cache = SND_CreateBufferCache(2097152);
    SndResource a{};
    SndResource b{};
    // Half of 2097152 is 1048576: one byte more is refused, and exactly half is accepted below.
    SndHwSample* big = CachePair(&a, 1048577, 1);
    EXPECT_FALSE(cache->Cacheable(big));
    // A pair the cache refuses stays with the caller. After Insert the cache owns it, which is why
    // the first pair is not destroyed by this test.
    SND_DestroyHwSample(big);

    SndHwSample* first = CachePair(&a, 1048576, 1);
    ASSERT_TRUE(cache->Cacheable(first));
    cache->Insert(first);
    cache->Insert(CachePair(&b, 1000000, 2));
    EXPECT_EQ(cache->held, 2048576u);
    // No room for another 100000 bytes: the oldest (first) goes.
    SndHwSample* third = CachePair(&b, 100000, 3);
    // 2048576 + 100000 is 2148576, above the capacity of 2097152. Dropping the first pair leaves
    // 1000000, and the new one brings that to 1100000. The stamps rise in the order of insertion,
    // so this case does not tell which of the two defines the oldest.
    cache->Insert(third);
    EXPECT_EQ(cache->count, 2);
    EXPECT_EQ(cache->held, 1100000u);
    EXPECT_EQ(cache->Take(&a), nullptr);
    // Newest first.
    EXPECT_EQ(cache->head->pair, third);
    // Two pairs of the same resource are held, and Take gives the newer one. It leaves the count
    // of held bytes with it and belongs to the caller again, while the older pair goes with the
    // cache.
    EXPECT_EQ(cache->Take(&b), third);
    EXPECT_EQ(cache->held, 1000000u);
    SND_DestroyHwSample(third);
    SND_DestroyBufferCache(cache);
}

} // namespace hwsamplejob_test
