// The effect sequence natives: the last modifier serves, requests and their play time, the playing test,
// fades and emitters, and the channel forms.
#include "engine/ai/natives/aimdfseq.h"

#include "engine/modifiers/effectseq.h"
#include "engine/world/animation.h"
#include "engine/world/channellist.h"
#include "engine/world/channelmap.h"
#include "engine/world/gameobject.h"
#include "engine/world/worldtables.h"
#include "tests/engine/modifiers/modifier_fixture.h"
#include "tools/archive/effectblocks.h"

#include <gtest/gtest.h>

namespace aimdfseq_test
{
using Block = tvm_tools::EffectSeqBlock;

// Drives the effect sequence natives against modifiers loaded from blocks built in the test, then
// reads the flags, play times and speeds left in the modifier data. Load puts a modifier on an
// object and returns that data, so a test can check a native's effect directly or set flags by
// hand before asking a question. The natives pick their target by object and key, so the tests use
// keys that repeat, belong to another list or are missing. The channel test goes through an
// owner's channel list and map to reach the object that holds the modifier.
class MdfSeq : public ModifierFixture
{
protected:
    void SetUp() override
    {
        ModifierFixture::SetUp();
        InitDisplayTypes();
    }
    void TearDown() override
    {
        for (OBJ_GameObject* object : m_objects)
        {
            // The chain is destroyed and the pointer cleared before the object goes, so the
            // removal finds no modifier list.
            MDF_DestroyChain(object->extended->modifiers);
            object->extended->modifiers = nullptr;
            OBJ_GameObject_Remove(object, 0);
        }
        MDF_DestroyChain(m_object->extended->modifiers);
        m_object->extended->modifiers = nullptr;
        ModifierFixture::TearDown();
    }

    // Sequences of the keys, a fade of key 5 and an emitter of key 9.
    MDF_EffectSeqData* Load(OBJ_GameObject* object, std::vector<std::uint32_t> keys)
    {
        Block b;
        b.fades.push_back({.key = 5, .duration = 1.0f});
        b.emitters.push_back({.key = 9});
        for (std::uint32_t key : keys)
        {
            b.sequences.push_back({.key = key});
        }
        MDF_Modifier* m = LoadOneOn(object, MDF_TYPE_EFFECT_SEQUENCE, tvm_tools::WriteEffectSeqBlock(b));
        EXPECT_NE(m, nullptr);
        // EXPECT_NE records a failure but does not leave the function, so null still has to be
        // passed on; the callers stop on it with an ASSERT.
        return m ? static_cast<MDF_EffectSeqData*>(m->data) : nullptr;
    }

    // The extended part is requested whatever the flags, because Load and TearDown reach through
    // object->extended.
    OBJ_GameObject* Object(std::uint32_t flags = 0)
    {
        m_objects.push_back(OBJ_GameObject_Create(OBJ_ID_EXTENDED_DATA | OBJ_ID_BASE_DATA | flags));
        return m_objects.back();
    }

    std::vector<OBJ_GameObject*> m_objects;
};

TEST_F(MdfSeq, OnlyTheLastModifierIsServed)
{
    // Key 2 sits at index 1 of the first modifier and at index 0 of the last, so the two requests
    // below show which modifier was searched.
    MDF_EffectSeqData* first = Load(m_object, {1, 2});
    MDF_EffectSeqData* last = Load(m_object, {2});
    ASSERT_TRUE(first && last);
    EXPECT_EQ(AI_Mdf_FindType47(m_object), last);
    AI_Mdf_TriggerType47Entry(m_object, 1);
    EXPECT_EQ(first->sequences[0].flags & MDF_ES_START, 0u) << "only the first has key 1, and it is not served";
    AI_Mdf_TriggerType47Entry(m_object, 2);
    EXPECT_EQ(first->sequences[1].flags & MDF_ES_START, 0u);
    EXPECT_NE(last->sequences[0].flags & MDF_ES_START, 0u);
    EXPECT_EQ(last->sequences[0].playTime, -1.0f);
}

TEST_F(MdfSeq, RequestsPlayTimesAndThePlayingTest)
{
    MDF_EffectSeqData* d = Load(m_object, {1, 1});
    ASSERT_NE(d, nullptr);
    MDF_EffectSequence& s = d->sequences[0];
    AI_Mdf_TriggerType47EntryTimed(m_object, 1, 0.5f);
    EXPECT_NE(s.flags & MDF_ES_START, 0u);
    EXPECT_EQ(s.playTime, 0.5f);
    // The untimed request replaces the 0.5 of the timed one with -1.0, while the start bit set
    // before remains.
    AI_Mdf_TriggerType47Entry(m_object, 1);
    EXPECT_NE(s.flags & MDF_ES_START, 0u) << "the request stays";
    EXPECT_EQ(s.playTime, -1.0f);
    EXPECT_EQ(d->sequences[1].flags & MDF_ES_START, 0u) << "the first with the key only";

    struct Case
    {
        std::uint32_t flags;
        std::int32_t playing;
    };
    // Both bits are needed for a 1: running alone, live emitters alone and a bare start request
    // each give 0.
    for (const Case& c : {Case{MDF_ES_RUNNING, 0}, Case{MDF_ES_EMITTERS_LIVE, 0},
                          Case{MDF_ES_EMITTERS_LIVE | MDF_ES_RUNNING, 1}, Case{MDF_ES_START, 0}})
    {
        s.flags = c.flags;
        EXPECT_EQ(AI_Mdf_IsType47EntryActive(m_object, 1), c.playing) << c.flags;
    }
    // The last case above left MDF_ES_START set, so the reset has a bit to clear.
    AI_Mdf_ResetType47(m_object, 1);
    EXPECT_EQ(s.flags, 0u);
    EXPECT_EQ(AI_Mdf_IsType47EntryActive(m_object, 3), 0) << "no sequence with the key";

    // The speeds are zeroed first so that the 1.0 checked at the end must have come from the start
    // natives.
    d->fades[0].speed = 0.0f;
    d->emitters[0].speed = 0.0f;
    AI_Mdf_StartType47Fade(m_object, 9);
    AI_Mdf_StartType47Emitter(m_object, 5);
    EXPECT_EQ(d->fades[0].flags & MDF_EF_START, 0u) << "9 names an emitter, not a fade";
    EXPECT_EQ(d->emitters[0].flags & MDF_EE_START, 0u);
    AI_Mdf_StartType47Fade(m_object, 5);
    AI_Mdf_StartType47Emitter(m_object, 9);
    EXPECT_NE(d->fades[0].flags & MDF_EF_START, 0u);
    EXPECT_EQ(d->fades[0].speed, 1.0f);
    EXPECT_NE(d->emitters[0].flags & MDF_EE_START, 0u);
    EXPECT_EQ(d->emitters[0].speed, 1.0f);
}

TEST_F(MdfSeq, WithoutAModifierOrExtendedDataNothingHappens)
{
    // Made and removed within the test, not through Object(), because TearDown reads
    // object->extended and this object is created without the extended data flag.
    OBJ_GameObject* bare = OBJ_GameObject_Create(0);
    for (OBJ_GameObject* object : {static_cast<OBJ_GameObject*>(nullptr), bare, m_object})
    {
        EXPECT_EQ(AI_Mdf_FindType47(object), nullptr);
        AI_Mdf_TriggerType47Entry(object, 1);
        AI_Mdf_ResetType47(object, 1);
        AI_Mdf_StartType47Fade(object, 5);
        AI_Mdf_StartType47Emitter(object, 9);
        EXPECT_EQ(AI_Mdf_IsType47EntryActive(object, 1), 0);
        EXPECT_EQ(AI_Mdf_IsChannelType47EntryActive(object, 255, 1), 0);
    }
    OBJ_GameObject_Remove(bare, 0);
}

TEST_F(MdfSeq, ChannelFormsReachTheOwnersChannelObject)
{
    OBJ_GameObject* owner = Object(OBJ_ID_ANIMATED);
    OBJ_GameObject* shown = Object(OBJ_ID_CHANNEL | OBJ_ID_VISUAL);
    MDF_EffectSeqData* d = Load(shown, {1});
    ASSERT_NE(d, nullptr);
    ANI_ChannelList channels{};
    WOR_Table_Init(&channels.objects, 1);
    WOR_Table_Push(&channels.objects, shown);
    ANI_ChannelMap map{};
    map.count = 1;
    // Index 0 of the map goes with index 0 of the object table, so id 6 names the shown object.
    map.ids[0] = 6;
    ANI_AnimData* animation = owner->base->animation;
    // The replacement list and map are locals, so the animation's own pointers are kept here and
    // put back before the test ends; the owner is removed later, in TearDown.
    ANI_ChannelList* savedList = animation->channelList;
    ANI_ChannelMap* savedMap = animation->currentMap;
    animation->channelList = &channels;
    animation->currentMap = &map;

    EXPECT_EQ(AI_Mdf_ChannelTarget(owner, 255), shown) << "the first shown channel object";
    // 0x106 & 0xFF is 6, the id in the map.
    EXPECT_EQ(AI_Mdf_ChannelTarget(owner, 0x106), shown) << "the low byte";
    EXPECT_EQ(AI_Mdf_ChannelTarget(owner, 7), nullptr);
    d->sequences[0].flags = MDF_ES_EMITTERS_LIVE | MDF_ES_RUNNING;
    EXPECT_EQ(AI_Mdf_IsChannelType47EntryActive(owner, 6, 1), 1);
    EXPECT_EQ(AI_Mdf_IsChannelType47EntryActive(owner, 7, 1), 0) << "a channel the owner lacks";

    animation->channelList = savedList;
    animation->currentMap = savedMap;
    WOR_Table_Free(&channels.objects);
}

} // namespace aimdfseq_test
