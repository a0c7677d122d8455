// The listener, fade, music and voice-message natives over the recording sound glue: the listener's blend
// and clamp, inert natives while sound is off, the channel of a fade, bank states, talk lines and the
// bound of the copied object array.
#include "engine/ai/natives/aivoice.h"
#include "engine/base/engclock.h"
#include "engine/base/vec3.h"
#include "engine/world/gameobject.h"
#include "engine/world/soundlistener.h"
#include "engine/world/voicemessages.h"
#include "platform/addr32.h"
#include "tests/support/ai_fixture.h"
#include "tests/support/music_recorder.h"
#include "tests/support/sound_glue_double/sound_glue_double.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace aivoice_test
{
// Each test starts with sound on, a zero clock, a new listener and an empty set of voice messages.
// Natives are called through Call with typed arguments, and their effects are read from the stack,
// the voice manager, the glue calls or the music journal.
class VoiceNativesTest : public AiTest
{
protected:
    MusicRecorderScope music_;
    void SetUp() override
    {
        AiTest::SetUp();
        SNDG_SoundOn = 1;
        SNDG_SilentMode = 0;
        TIM_Clock = TIM_EngineClock{};
        SNDG_CreateListener(nullptr);
        SNDG_CreateVoiceMessages();
        // Taking the calls also empties the record, so a test compares only the calls it caused
        // itself.
        SNDG_TakeGlueCalls();
    }
    void TearDown() override
    {
        // The sound side is taken down while sound is still on, and before the objects are
        // removed, because the listener and the voice messages refer to those objects.
        SNDG_StopAllChannels();
        SNDG_FreeVoiceMessages();
        SNDG_FreeListener();
        SNDG_SoundOn = 0;
        SNDG_TakeGlueCalls();
        music_.Journal().clear();
        TIM_Clock = TIM_EngineClock{};
        for (OBJ_GameObject* object : m_objects)
        {
            OBJ_GameObject_Remove(object, 0);
        }
        AiTest::TearDown();
    }
    // Objects made here are kept in m_objects, and TearDown removes them, so tests must not remove
    // them as well.
    OBJ_GameObject* At(float x, float y, float z)
    {
        OBJ_GameObject* object = OBJ_GameObject_Create(OBJ_ID_EXTENDED_DATA);
        const MATH_Vector p{x, y, z};
        MATH_SetTranslation(object->matrices, &p);
        m_objects.push_back(object);
        return object;
    }
    // The kind says which of the three values counts; the other two keep their defaults. I, F and
    // O build one of each kind.
    struct Arg
    {
        enum
        {
            Int,
            Float,
            Object
        } kind;
        std::int32_t i = 0;
        float f = 0.0f;
        OBJ_GameObject* o = nullptr;
    };
    static Arg I(std::int32_t v) { return {Arg::Int, v}; }
    static Arg F(float v) { return {Arg::Float, 0, v}; }
    static Arg O(OBJ_GameObject* v) { return {Arg::Object, 0, 0.0f, v}; }
    // The stacks are cleared first, so a result must be read before the next Call. Arguments are
    // pushed in the order given, and the call object is null unless one is passed.
    void Call(std::uint32_t id, std::initializer_list<Arg> args, OBJ_GameObject* callObject = nullptr)
    {
        AI_ClearStacks();
        AI_CallObject = callObject;
        for (const Arg& a : args)
        {
            if (a.kind == Arg::Int)
            {
                AI_Stack_PushInt(a.i);
            }
            else if (a.kind == Arg::Float)
            {
                AI_Stack_PushFloat(a.f);
            }
            else
            {
                AI_Stack_PushObject(a.o);
            }
        }
        CallNative(id);
    }
    // The native leaves the address of a vector on the stack top. The vector is copied out, so the
    // value stays valid after later calls. This clears the stacks too.
    MATH_Vector Position()
    {
        Call(15880, {});
        MATH_Vector v;
        std::memcpy(&v, AI_StackTags[AI_StackCount - 1].address, sizeof v);
        return v;
    }
    VoiceMessageManager& Voices() { return *SNDG_GetVoiceMessages(); }
    std::vector<OBJ_GameObject*> m_objects;
};

TEST_F(VoiceNativesTest, TheListenerBlendsBetweenItsTwoObjects)
{
    OBJ_GameObject* camera = At(10.0f, 0.0f, 0.0f);
    OBJ_GameObject* second = At(0.0f, 0.0f, 0.0f);
    // The blend is the weight of the first object: 0.25 * 10 + 0.75 * 0 = 2.5.
    for (const auto& [blend, x] : std::vector<std::pair<float, float>>{{1.0f, 10.0f}, {0.0f, 0.0f}, {0.25f, 2.5f}})
    {
        Call(15832, {O(camera), O(second), F(blend)});
        EXPECT_FLOAT_EQ(Position().x, x) << blend;
    }
    // The last blend left was 0.25, so getting the full 10 shows that this native does not keep
    // the old weight.
    Call(15831, {O(camera)}); // the camera alone
    EXPECT_FLOAT_EQ(Position().x, 10.0f);
}

TEST_F(VoiceNativesTest, TheClampHoldsTheListenerBetweenTheRadii)
{
    OBJ_GameObject* actor = At(0.0f, 0.0f, 0.0f);
    OBJ_GameObject* camera = At(0.0f, 0.0f, 0.0f);
    Call(15831, {O(camera)});
    Call(15859, {O(actor), F(2.0f), F(10.0f)});
    Call(15864, {});
    EXPECT_EQ(AI_Stack_TakeObject(), actor);
    struct Case
    {
        float z;
        int on;
        float expected;
    };
    // With radii 2 and 10 around the actor at the origin, 1 is pushed out to 2, 20 is pulled in to
    // 10, and 5 stays. With the clamp off, the same distances come through unchanged.
    for (const Case& c :
         {Case{1.0f, 1, 2.0f}, Case{20.0f, 1, 10.0f}, Case{5.0f, 1, 5.0f}, Case{1.0f, 0, 1.0f}, Case{20.0f, 0, 20.0f}})
    {
        // Only the camera object moves; the listener is not set again. Its position has to follow
        // the object at the time it is asked for.
        const MATH_Vector p{0.0f, 0.0f, c.z};
        MATH_SetTranslation(camera->matrices, &p);
        Call(15860, {I(c.on)});
        EXPECT_FLOAT_EQ(Position().z, c.expected) << c.z << " " << c.on;
    }
}

TEST_F(VoiceNativesTest, WithSoundOffListenerAndVoiceNativesDoNothing)
{
    OBJ_GameObject* camera = At(3.0f, 0.0f, 0.0f);
    OBJ_GameObject* speaker = At(0.0f, 0.0f, 0.0f);
    // A listener and one message are set up while sound is on, so the end of the test can show
    // that they were left as they were.
    Call(15831, {O(camera)});
    Call(15843, {I(7), I(0), I(0)}, speaker);
    SNDG_SoundOn = 0;
    Call(15831, {O(speaker)});
    Call(15859, {O(speaker), F(1.0f), F(2.0f)});
    Call(15843, {I(8), I(0), I(0)}, speaker);
    Call(15853, {O(camera), I(0), F(1.0f)}, speaker);
    Call(15847, {I(7)});
    Call(15844, {I(7)});
    // While sound is off the position reads as zero although the camera stands at 3. The other
    // queries answer with null or 0 too, except 15846, which reports an empty queue with 1.
    EXPECT_EQ(Position().x, 0.0f);
    Call(15864, {});
    EXPECT_EQ(AI_Stack_TakeObject(), nullptr);
    Call(15850, {I(7)});
    EXPECT_EQ(TopInt(), 0);
    Call(15846, {});
    EXPECT_EQ(TopInt(), 1);
    Call(15863, {I(4), I(0x2000)}, speaker);
    EXPECT_EQ(TopInt(), 0);
    // With sound on again the earlier state shows through: the listener is still on the camera,
    // message 7 is alone and unloaded, and a write position of -1 means that no line was ever
    // queued.
    SNDG_SoundOn = 1;
    EXPECT_FLOAT_EQ(Position().x, 3.0f);
    EXPECT_EQ(Voices().messageCount, 1);
    EXPECT_EQ(Voices().messages[0].bankState, VMM_BANK_UNLOADED);
    EXPECT_EQ(Voices().writePosition, -1);
}

TEST_F(VoiceNativesTest, FadesGoToTheirChannels)
{
    // The first argument is not the channel itself: 5 goes to channel 2 and 1 to channel 1. The
    // glue logs the last argument in decimal, so 0x2000 appears as 8192.
    Call(15841, {I(5), F(1.5f), I(0x2000)});
    Call(15841, {I(1), F(0.5f), I(0x2001)});
    Call(15840, {F(2.0f), I(0x2002)});
    EXPECT_EQ(SNDG_TakeGlueCalls(), (std::vector<std::string>{"FadeOutChannel 2 1.5 8192", "FadeOutChannel 1 0.5 8193",
                                                              "FadeOutAllChannels 2 8194"}));
}

TEST_F(VoiceNativesTest, MusicMessagesPassTheRowTheEventAndModeTwo)
{
    OBJ_GameObject* object = At(0.0f, 0.0f, 0.0f);
    Call(15863, {I(4), I(0x2000)}, object);
    EXPECT_EQ(TopInt(), 1);
    // The caller gives only the row 4 and the event 0x2000; the final 2 is added by the native.
    EXPECT_EQ(music_.Journal(), std::vector<std::string>{"4 0x2000 2"});
}

TEST_F(VoiceNativesTest, BankStates)
{
    OBJ_GameObject* speaker = At(0.0f, 0.0f, 0.0f);
    // The messages are stored in the order they are added, so ids 1, 2 and 3 sit at indices 0, 1
    // and 2.
    for (std::int32_t id : {1, 2, 3})
    {
        Call(15843, {I(id), I(0), I(0)}, speaker);
    }
    VoiceMessage* messages = Voices().messages;
    const auto ready = [&](std::int32_t id)
    {
        Call(15850, {I(id)});
        return TopInt();
    };
    EXPECT_EQ(messages[0].flag, 1);
    EXPECT_EQ(ready(1), 0);
    Call(15847, {I(1)});
    EXPECT_EQ(messages[0].bankState, VMM_BANK_LOADING);
    // Both states count as ready, so a message with no bank loaded does not hold up its lines. The
    // states are written directly, without a real load.
    for (int state : {VMM_BANK_NOT_LOADED, VMM_BANK_LOADED})
    {
        messages[0].bankState = state;
        EXPECT_EQ(ready(1), 1) << state;
    }
    Call(15848, {I(1)});
    EXPECT_EQ(messages[0].bankState, VMM_BANK_UNLOADING);
    EXPECT_EQ(ready(99), 0);
    // The exclusive load unloads the other loaded messages.
    messages[1].bankState = VMM_BANK_LOADED;
    Call(15849, {I(3)});
    EXPECT_EQ(messages[1].bankState, VMM_BANK_UNLOADING);
    EXPECT_EQ(messages[2].bankState, VMM_BANK_LOADING);
    Call(15844, {I(2)});
    EXPECT_EQ(Voices().messageCount, 2);
    EXPECT_EQ(ready(2), 0);
}

TEST_F(VoiceNativesTest, AddedMessagesCopyAtMostTheArraysDimension)
{
    OBJ_GameObject* speaker = At(0.0f, 0.0f, 0.0f);
    // The array has four entries but is passed with dimension 3, so a count that ignored the
    // dimension would show up as more than 3.
    const std::uint32_t objects[4] = {ADDR32_FromPtr(speaker), 0, ADDR32_FromPtr(speaker), 0};
    // The counts asked for are 10, -4 and 2. They are held between 0 and the dimension, which
    // gives 3, 0 and 2.
    AI_Snd_AddVoiceMessage(speaker, 5, 10, objects, 3);
    AI_Snd_AddVoiceMessage(speaker, 6, -4, objects, 3);
    AI_Snd_AddVoiceMessage(speaker, 7, 2, objects, 3);
    ASSERT_EQ(Voices().messageCount, 3);
    EXPECT_EQ(Voices().messages[0].objectCount, 3);
    EXPECT_EQ(Voices().messages[0].objects[2], ADDR32_FromPtr(speaker));
    EXPECT_EQ(Voices().messages[1].objectCount, 0);
    EXPECT_EQ(Voices().messages[2].objectCount, 2);
}

TEST_F(VoiceNativesTest, TalkLinesFillTheRingAndPassWithoutPlaying)
{
    OBJ_GameObject* speaker = At(0.0f, 0.0f, 0.0f);
    OBJ_GameObject* listener = At(1.0f, 0.0f, 0.0f);
    const auto empty = [&]
    {
        Call(15846, {});
        return TopInt();
    };
    EXPECT_EQ(empty(), 1);
    TIM_Clock.gameTime = 1000000;
    Call(15853, {O(listener), I(4), F(1.0f)}, speaker); // mode 4 queues nothing
    EXPECT_EQ(empty(), 1);
    Call(15853, {O(listener), I(2), F(1.5f)}, speaker);
    EXPECT_EQ(empty(), 0);
    const VoiceLine& line = Voices().lines[0];
    EXPECT_EQ(line.event, 0u);
    EXPECT_EQ(line.object, speaker);
    EXPECT_EQ(line.handle, -1);
    // Delays are given in seconds and kept in millionths: 1.5 becomes 1500000, and added to the
    // game time of 1000000 it makes the line due at 2500000.
    EXPECT_EQ(line.startTime, 2500000);
    EXPECT_EQ(line.delay, 1500000);
    // The ring keeps one slot free: nine lines fit.
    for (int i = 1; i < VMM_RING; ++i)
    {
        Call(15853, {O(listener), I(0), F(1.0f)}, speaker);
    }
    EXPECT_EQ(Voices().writePosition, VMM_RING - 1);
    // The line holds the voice channel until it is due, then passes without a sound.
    Voices().Update();
    EXPECT_EQ(Voices().playPosition, 0);
    // The clock is set to exactly the start time, which already counts as due.
    TIM_Clock.gameTime = 2500000;
    Voices().Update();
    EXPECT_EQ(Voices().playPosition, 1);
    EXPECT_TRUE(SNDG_TakeGlueCalls().empty());
}

TEST_F(VoiceNativesTest, TalkForAnObjectNeedsAReadyMessageHoldingTheIndex)
{
    OBJ_GameObject* speaker = At(0.0f, 0.0f, 0.0f);
    OBJ_GameObject* listener = At(1.0f, 0.0f, 0.0f);
    // The array holds one object, so index 0 is the only valid one for message 9.
    const std::uint32_t objects[1] = {ADDR32_FromPtr(listener)};
    AI_Snd_AddVoiceMessage(speaker, 9, 1, objects, 1);
    Call(15845, {I(9), I(0), I(0), F(1.0f)}, speaker); // state 1: not ready
    EXPECT_EQ(Voices().writePosition, -1);
    Voices().messages[0].bankState = VMM_BANK_LOADED;
    Call(15845, {I(9), I(1), I(0), F(1.0f)}, speaker); // past the array
    Call(15845, {I(8), I(0), I(0), F(1.0f)}, speaker); // no such message
    EXPECT_EQ(Voices().writePosition, -1);
    // Now the message exists, is ready and holds index 0. The first line goes into slot 0, and the
    // write position moves from -1 straight to 1.
    Call(15845, {I(9), I(0), I(0), F(1.0f)}, speaker);
    EXPECT_EQ(Voices().writePosition, 1);
    // The line belongs to the object that made the call, not to the listener found through the
    // index.
    EXPECT_EQ(Voices().lines[0].object, speaker);
}

} // namespace aivoice_test
