// The effect sequence: block forms and their bounds, timeline speeds and lengths, level fades forwards and
// backwards, untimed generators, and the handle references of copies.
#include "engine/modifiers/effectseq.h"

#include "engine/display/partgensim.h"
#include "engine/display/smalltypes.h"
#include "engine/display/visual.h"
#include "engine/loading/handles.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "engine/world/recorder.h"
#include "tests/engine/display/partgen_fixture.h"
#include "tests/engine/modifiers/modifier_fixture.h"
#include "tests/support/hand_materials.h"
#include "tools/archive/effectblocks.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace effectseq_test
{
using Block = tvm_tools::EffectSeqBlock;

// The fixture hangs a two-level material on the test object's visual, so a level fade has a real
// level byte to write, and it compares the handle count at the end with the one at the start.
// Tests load a block, raise a start flag by hand and step the modifier with Frame; PlayBack turns
// the same steps into a rewind.
class EffectSequences : public ModifierFixture
{
protected:
    // The base set-up runs first because the lines after it write into m_object. The handle count
    // is read last, before a test loads anything, so a later rise comes from the test's own
    // modifiers.
    void SetUp() override
    {
        ModifierFixture::SetUp();
        InitDisplayTypes();
        m_material = TEST_NewMaterial(m_levels, 2);
        m_visual.material = &m_material->header;
        m_object->identityFlags |= OBJ_ID_VISUAL;
        m_object->base->visual = &m_visual;
        m_handlesAtStart = LOA_HandlesInUse();
    }

    // The modifiers go before the handle count is compared, because they hold handle references.
    // The visual is detached before its material is freed, and the recorder global is cleared
    // because PlayBack points it at a member of this fixture.
    void TearDown() override
    {
        MDF_DestroyChain(m_object->extended->modifiers);
        m_object->extended->modifiers = nullptr;
        EXPECT_EQ(LOA_HandlesInUse(), m_handlesAtStart);
        m_object->base->visual = nullptr;
        m_object->identityFlags &= ~OBJ_ID_VISUAL;
        TEST_FreeMaterial(&m_material->header);
        m_generator.reset();
        DISP_ParticlePool_Clear();
        ENG_Recorder = nullptr;
        ModifierFixture::TearDown();
    }

    MDF_Modifier* Load(const Block& block)
    {
        MDF_Modifier* m = LoadOne(MDF_TYPE_EFFECT_SEQUENCE, tvm_tools::WriteEffectSeqBlock(block));
        EXPECT_NE(m, nullptr);
        return m;
    }

    static MDF_EffectSeqData* Data(MDF_Modifier* m) { return static_cast<MDF_EffectSeqData*>(m->data); }

    // One displayed frame: the clock is set, then the modifier is applied. A frame time of 0 still
    // handles start requests but does not advance the timeline, which the tests use to look at the
    // state right after a start.
    void Frame(MDF_Modifier* m, float frameTime)
    {
        SetClock(frameTime, 1.0f);
        m->type->apply(m, nullptr);
    }

    // Puts the recorder into rewinding with a step in microseconds; a negative step runs the
    // effects backwards. The global keeps pointing at m_recorder until TearDown clears it.
    void PlayBack(std::int64_t stepMicro)
    {
        m_recorder.state = VCR_STATE_REWINDING;
        m_recorder.rewindStep = stepMicro;
        ENG_Recorder = &m_recorder;
    }

    // Two levels, because FadeBlock addresses index 1; with one level the fade would have no
    // target.
    MAT_Level m_levels[2]{};
    MAT_Material* m_material = nullptr;
    OBJ_Visual m_visual{};
    VCR_Recorder m_recorder{};
    std::unique_ptr<ParticleObject> m_generator;
    int m_handlesAtStart = 0;
};

// One fade with key 5 on level 1 from 0 to 255. The tests that add sequences link to it by that
// key, so the two must change together.
Block FadeBlock(float duration, std::uint32_t flags = 0)
{
    Block b;
    b.fades.push_back({.key = 5, .levelIndex = 1, .flags = flags, .from = 0, .to = 255, .duration = duration});
    return b;
}

TEST_F(EffectSequences, BlockSizesAndLinks)
{
    // The byte sums in the rows below run in block order: header, emitter, fade, sequence, emitter
    // link, fade link. Only the emitter link differs, 8 bytes against 12 with its duration, which
    // gives 500 and 504 in total.
    struct Row
    {
        std::uint32_t version;
        std::int64_t bytes;
    };
    for (const Row& row : {Row{0, 16 + 168 + 156 + 144 + 8 + 8}, Row{1, 16 + 168 + 156 + 144 + 12 + 8}})
    {
        SCOPED_TRACE(row.version);
        Block b = FadeBlock(4.0f);
        b.version = row.version;
        b.emitters.push_back({.key = 9, .flags = 0x6});
        // The fade would end at 0.5 + 4 = 4.5 s, well before the emitter link's end, so the length
        // checked below is decided by the emitter link.
        b.sequences.push_back({.key = 1, .flags = 0xF, .emitterLinks = {{9, 1.0f, 2.0f}}, .fadeLinks = {{5, 0.5f}}});
        MDF_Modifier* m = LoadOne(MDF_TYPE_EFFECT_SEQUENCE, tvm_tools::WriteEffectSeqBlock(b), MDF_FLAG_DISABLED);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(LoadedBytes(), row.bytes);
        // The block is loaded with the disabled flag passed in, yet display is the one flag left:
        // the load sets the flags itself.
        EXPECT_EQ(m->flags, MDF_FLAG_DISPLAY);
        MDF_EffectSeqData* d = Data(m);
        // Stored flag bits are not all kept: the emitter's 0x6 comes out as 0, and the sequence's
        // 0xF comes out as 0x3.
        EXPECT_EQ(d->emitters[0].flags, 0x0u);
        EXPECT_EQ(d->emitters[0].entryKey, -1);
        EXPECT_EQ(d->sequences[0].flags, 0x3u);
        // The block names its targets by key, 9 and 5; after loading, the links are pointers into
        // this modifier's own arrays.
        EXPECT_EQ(d->sequences[0].emitterLinks[0].emitter, &d->emitters[0]);
        EXPECT_EQ(d->sequences[0].fadeLinks[0].fade, &d->fades[0]);
        // Version 0 has no link durations: the emitter link gives start + 20.
        EXPECT_FLOAT_EQ(d->sequences[0].length, row.version ? 23.0f : 21.0f);
        // The chain is emptied by hand so that the next row loads onto an object without
        // modifiers; the null head keeps TearDown from destroying the same chain again.
        MDF_DestroyChain(m_object->extended->modifiers);
        m_object->extended->modifiers = nullptr;
    }
}

// Counts are checked against the bytes left before anything is allocated; negative counts read as 0.
TEST_F(EffectSequences, CountsAreBounded)
{
    struct Row
    {
        const char* name;
        std::size_t offset;
        std::uint32_t value;
        bool refused;
    };
    // Offsets 4, 8 and 12 are the three counts in the header. The last row skips the 16-byte
    // header and the 156-byte fade and lands 4 bytes into the sequence, after its key. The
    // sequence count 0x40000000 times 144 bytes is a multiple of 2^32, so a size worked out in 32
    // bits would wrap to 0 and seem to fit. 0xFFFFFFFF is -1 as a signed count, which leaves no
    // emitters, just as the block was written.
    const Row rows[] = {
        {"emitters", 4, 0x7FFFFFFF, true},
        {"fades", 8, 1000, true},
        {"sequences", 12, 0x40000000, true},
        {"negative emitters", 4, 0xFFFFFFFF, false},
        {"link count", 16 + 156 + 4, 0x10000000, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        Block b = FadeBlock(1.0f);
        b.sequences.push_back({.key = 1, .fadeLinks = {{5, 0.0f}}});
        std::vector<std::uint8_t> bytes = tvm_tools::WriteEffectSeqBlock(b);
        // Overwrites one 32-bit word in place, low byte first, and leaves the rest of the block
        // valid, so the changed count alone decides the outcome.
        for (int i = 0; i < 4; ++i)
        {
            bytes[row.offset + i] = static_cast<std::uint8_t>(row.value >> (8 * i));
        }
        MDF_Modifier* m = LoadOne(MDF_TYPE_EFFECT_SEQUENCE, bytes);
        EXPECT_EQ(m == nullptr, row.refused);
        MDF_DestroyChain(m_object->extended->modifiers);
        m_object->extended->modifiers = nullptr;
    }
}

TEST_F(EffectSequences, PlaySpeedAndEmitterTail)
{
    Block b = FadeBlock(10.0f);
    b.emitters.push_back({.key = 9});
    b.sequences.push_back({.key = 1, .fadeLinks = {{5, 0.0f}}});
    b.sequences.push_back({.key = 2, .emitterLinks = {{9, 1.0f, 2.0f}}});
    MDF_Modifier* m = Load(b);
    MDF_EffectSeqData* d = Data(m);
    struct Row
    {
        float playTime;
        float speed;
    };
    // Sequence 1 is 10 s long because of its fade. A play time of -1 asks for normal speed, and 2
    // s gives 10 / 2 = 5. For 0.016 s the same division would give 625, but so short a time falls
    // back to speed 1.
    for (const Row& row : {Row{-1.0f, 1.0f}, Row{2.0f, 5.0f}, Row{0.016f, 1.0f}})
    {
        MDF_EffectSequence* s = MDF_EffectSeq_FindSequence(d, 1);
        s->playTime = row.playTime;
        s->flags |= MDF_ES_START;
        Frame(m, 0.0f);
        EXPECT_FLOAT_EQ(s->speed, row.speed) << row.playTime;
        // The sequence is stopped so that the next row's start flag begins a new run with its own
        // play time.
        MDF_EffectSeq_StopSequence(s);
    }
    MDF_EffectSequence* s = MDF_EffectSeq_FindSequence(d, 2);
    // Link start 1 plus duration 2 plus a tail of 20 s makes 23.
    EXPECT_FLOAT_EQ(s->length, 23.0f);
    s->playTime = -1.0f;
    s->flags |= MDF_ES_START;
    Frame(m, 0.0f);
    // Both bits are set at time 0, although the link begins at 1 s: the live bit covers the wait
    // before the emitter as well.
    EXPECT_EQ(s->flags & (MDF_ES_EMITTERS_LIVE | MDF_ES_RUNNING), 0x9u);
    // 29 frames of 0.1 s reach 2.9 s, still short of the link's end at 1 + 2 = 3 s.
    for (int i = 0; i < 29; ++i)
    {
        Frame(m, 0.1f);
    }
    EXPECT_NE(s->flags & MDF_ES_EMITTERS_LIVE, 0u);
    // 0.11 rather than 0.1 takes the time clearly past 3 s, where thirty equal steps could round
    // to either side of it. After one more frame the live bit must be gone, while the sequence
    // runs on through its tail towards 23 s.
    Frame(m, 0.11f);
    Frame(m, 0.1f);
    EXPECT_EQ(s->flags & MDF_ES_EMITTERS_LIVE, 0u);
    EXPECT_NE(s->flags & MDF_ES_RUNNING, 0u);
}

TEST_F(EffectSequences, FadeForwards)
{
    struct Row
    {
        float duration;
        int frames;
        std::uint8_t value;
        bool running;
    };
    // The frame that starts a fade leaves it at time 0, so five more frames make 0.5 s and 0.5 *
    // 255 = 127.5, cut to 127. Eleven more make 1.1 s, past the 1 s end. The 0.01 s fade is
    // already finished in its starting frame.
    const Row rows[] = {
        {1.0f, 5, 127, true},   // 0 to 255 at half time, truncated
        {1.0f, 11, 255, false}, // past the end
        {0.01f, 0, 255, false}, // too short to run: jumps to its end
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.frames);
        // The previous row leaves its value and perhaps the disabled bit in the level, so the
        // level starts again from zero.
        m_levels[1] = {};
        MDF_Modifier* m = Load(FadeBlock(row.duration, MDF_EF_DISABLE_AT_END));
        MDF_EffectLevelFade* f = MDF_EffectSeq_FindFade(Data(m), 5);
        // No sequence starts this fade, so the test supplies the speed that the timeline would
        // otherwise give it.
        f->speed = 1.0f;
        f->flags |= MDF_EF_START;
        Frame(m, 0.1f);
        for (int i = 0; i < row.frames; ++i)
        {
            Frame(m, 0.1f);
        }
        EXPECT_EQ(MAT_LevelValue(&m_levels[1]), row.value);
        EXPECT_EQ((f->flags & MDF_EF_RUNNING) != 0, row.running);
        if (row.frames > 10)
        {
            EXPECT_EQ(m_levels[1].flags & MAT_LEVEL_DISABLED, MAT_LEVEL_DISABLED);
        }
        MDF_DestroyChain(m_object->extended->modifiers);
        m_object->extended->modifiers = nullptr;
    }
}

TEST_F(EffectSequences, PlaybackToZeroRestoresTheSavedByte)
{
    // 42 is neither end of the fade, so finding it again at the end shows that the byte saved at
    // the start came back, not the fade's own 0.
    MAT_SetLevelValue(&m_levels[1], 42);
    MDF_Modifier* m = Load(FadeBlock(1.0f));
    MDF_EffectLevelFade* f = MDF_EffectSeq_FindFade(Data(m), 5);
    f->speed = 1.0f;
    f->flags |= MDF_EF_START;
    // -100000 microseconds is -0.1 s a frame, the same size as the frame time used below.
    PlayBack(-100000);
    Frame(m, 0.1f);
    // Started during a rewind, the fade begins at its far end: the timer at the full 1 s and the
    // level at 255.
    EXPECT_EQ(MAT_LevelValue(&m_levels[1]), 255);
    EXPECT_FLOAT_EQ(f->timer, 1.0f);
    // Twelve steps of 0.1 s cover 1.2 s, enough to carry the timer from 1 s down past 0.
    for (int i = 0; i < 12; ++i)
    {
        Frame(m, 0.1f);
    }
    EXPECT_EQ(MAT_LevelValue(&m_levels[1]), 42);
    EXPECT_EQ(f->flags & MDF_EF_RUNNING, 0u);
}

class EffectEmitters : public EffectSequences
{
protected:
    // Builds a generator and a block whose only sequence runs emitter 9 from 0 for 1 s. The
    // generator flags are set before Rebuild so that the instance is made with them. No loader
    // resolves key 0x77 here, so the test writes the generator's address into the handle itself.
    MDF_Modifier* LoadWithGenerator(std::uint32_t generatorFlags)
    {
        m_generator = std::make_unique<ParticleObject>();
        m_generator->generator->flags |= generatorFlags;
        m_generator->generator->entryCapacity = 4;
        m_generator->Rebuild();
        Block b;
        b.emitters.push_back({.key = 9, .generatorKey = 0x77});
        b.sequences.push_back({.key = 1, .emitterLinks = {{9, 0.0f, 1.0f}}});
        MDF_Modifier* m = Load(b);
        Data(m)->emitters[0].generatorHandle->address = &m_generator->object;
        return m;
    }
};

TEST_F(EffectEmitters, TimedEntryEndsAndUntimedStays)
{
    struct Row
    {
        std::uint32_t generatorFlags;
        int entriesAfter;
    };
    // The generator flag decides whether the emitter times its entry. With 0 the timed bit is set
    // and the entry is gone at the end; with 0x10000 the bit stays clear and the entry remains.
    for (const Row& row : {Row{0, 0}, Row{0x10000, 1}})
    {
        SCOPED_TRACE(row.generatorFlags);
        MDF_Modifier* m = LoadWithGenerator(row.generatorFlags);
        MDF_EffectSequence* s = MDF_EffectSeq_FindSequence(Data(m), 1);
        s->playTime = -1.0f;
        s->flags |= MDF_ES_START;
        const int base = m_generator->Instance()->entryCount;
        Frame(m, 0.0f); // the sequence asks
        Frame(m, 0.0f); // the emitter starts
        EXPECT_EQ(m_generator->Instance()->entryCount, base + 1);
        EXPECT_EQ((Data(m)->emitters[0].flags & MDF_EE_TIMED) != 0, row.generatorFlags == 0);
        // 1.2 s runs past the link's 1 s duration, so a timed entry has had time to end before the
        // reset.
        for (int i = 0; i < 12; ++i)
        {
            Frame(m, 0.1f);
        }
        MDF_EffectSeq_Reset(m);
        EXPECT_EQ(m_generator->Instance()->entryCount, base + row.entriesAfter);
        // The modifier goes first, while the generator its handle points to still exists.
        MDF_DestroyChain(m_object->extended->modifiers);
        m_object->extended->modifiers = nullptr;
        m_generator.reset();
    }
}

// The copy takes its own handle references: destroying the template first leaves the copy's handles
// alive, and destroying both in either order gives the handle table back as it was.
TEST_F(EffectEmitters, CopiesHoldTheirOwnHandles)
{
    for (bool templateFirst : {true, false})
    {
        SCOPED_TRACE(templateFirst);
        MDF_Modifier* m = LoadWithGenerator(0);
        LOA_Handle* handle = Data(m)->emitters[0].generatorHandle;
        // The copy is not linked into the object's chain, so destroying the chain leaves it alone
        // and it needs its own destroy call.
        MDF_Modifier* copy = MDF_CreateModifier(m_object, MDF_TYPE_EFFECT_SEQUENCE, m->data);
        EXPECT_EQ(Data(copy)->copied, 1u);
        // The copied link must point at the copy's own emitter; one still pointing into the
        // template would dangle once the template is destroyed.
        EXPECT_EQ(Data(copy)->sequences[0].emitterLinks[0].emitter, &Data(copy)->emitters[0]);
        // One reference for the template and one for the copy, so the first destroy below has to
        // leave exactly 1.
        EXPECT_EQ(handle->count, 2);
        if (templateFirst)
        {
            MDF_DestroyChain(m_object->extended->modifiers);
            m_object->extended->modifiers = nullptr;
            EXPECT_EQ(handle->count, 1);
            EXPECT_EQ(Data(copy)->emitters[0].generatorHandle, handle);
            MDF_DestroyModifier(copy);
        }
        else
        {
            MDF_DestroyModifier(copy);
            EXPECT_EQ(handle->count, 1);
            MDF_DestroyChain(m_object->extended->modifiers);
            m_object->extended->modifiers = nullptr;
        }
        EXPECT_EQ(LOA_HandlesInUse(), m_handlesAtStart);
        m_generator.reset();
    }
}

// With two modifiers of the type on one object, the lookup must give the one loaded later.
TEST_F(EffectSequences, NativesAddressTheLastOfTheType)
{
    MDF_Modifier* first = Load(FadeBlock(1.0f));
    MDF_Modifier* second = Load(FadeBlock(2.0f));
    EXPECT_NE(first, second);
    EXPECT_EQ(MDF_EffectSeq_Last(m_object), second);
}

} // namespace effectseq_test
