// The staging of the boss fights: the music entries that only set their flags, the scripted events kept
// 2 s apart and held back at the end of the fight, and the last steps of the cinematic hand-over.
#include "tests/scripts/enemies/boss_fights/sivrena_fixture.h"

#include "engine/base/engclock.h"
#include "scripts/enemies/boss_fights/sivrena_staging.h"
#include "scripts/kit/messages.h"

#include <gtest/gtest.h>

namespace sivrena_staging_test
{
using namespace sivrena_fixture;

// Adds two small readers to the boss fixture: one empties the queue of the relay object, the other
// turns a script's out-parameter test into a bool.
class SivrenaStagingTest : public SivrenaTest
{
protected:
    // The values of the events the relay object was sent since the last look.
    std::vector<std::int32_t> Relayed()
    {
        // Messages are taken newest first and put in at the front, so the result reads oldest
        // first. The queue is empty afterwards, and the next call returns only what was sent
        // since.
        std::vector<std::int32_t> values;
        while (AI_Msg_GetCount(relay) > 0)
        {
            const AI_Message m = scripts::TakeNewest(relay);
            EXPECT_EQ(m.id, 2);
            values.insert(values.begin(), m.i1);
        }
        return values;
    }
    static bool Due(ObjRef boss, void (*test)(ObjRef, std::int32_t*))
    {
        std::int32_t out = 0;
        test(boss, &out);
        return out != 0;
    }
};

TEST_F(SivrenaStagingTest, SivrenasFirstMusicSetsTheFlagsOfItsLastThreeEntriesWithoutARequest)
{
    OBJ_GameObject* boss = OnlineBoss();
    const ObjRef me = RefOf(boss);
    AI_Instance* b = AI_InstanceOfObject(boss);
    S::fn_Music_Setup(me);
    Set(b, S::mo_Target, kMainActor);
    // A ratio this low makes all four entries due on health at once, so only the event delay can
    // hold the later ones back.
    Set(b, S::mf_HP_Ratio, 0.001f);
    S::fn_Music_Execute(me);
    EXPECT_EQ(GetAt(b, S::mai_Music_Done, 0), 1);
    EXPECT_FLOAT_EQ(Get(b, S::mf_Event_Delay), 2.0f) << "row 9 is requested";
    // Clearing the delay takes the place of waiting 2 s. It also lets the last check tell whether
    // a later entry started it again.
    Set(b, S::mf_Event_Delay, 0.0f);
    for (std::int32_t i = 1; i < 4; ++i)
    {
        EXPECT_TRUE(Due(me, S::fnb_Music_IsDue)) << i;
        S::fn_Music_Execute(me);
        EXPECT_EQ(GetAt(b, S::mai_Music_Done, i), 1);
    }
    EXPECT_FLOAT_EQ(Get(b, S::mf_Event_Delay), 0.0f) << "rows of 0 request nothing";
    EXPECT_FALSE(Due(me, S::fnb_Music_IsDue));
}

TEST_F(SivrenaStagingTest, TwoScriptedEventsAreAtLeastTwoSecondsApart)
{
    OBJ_GameObject* boss = OnlineBoss();
    const ObjRef me = RefOf(boss);
    AI_Instance* b = AI_InstanceOfObject(boss);
    S::fn_Relay_Setup(me);
    Set(b, S::mf_HP_Ratio, 0.2f);
    ASSERT_TRUE(Due(me, S::fnb_Relay_IsDue));
    S::fn_Relay_Send(me);
    EXPECT_EQ(Relayed(), std::vector<std::int32_t>{1001});
    EXPECT_FALSE(Due(me, S::fnb_Relay_IsDue)) << "the event delay runs";
    // Without this the second send would fall within the 2 s that the first one started.
    Set(b, S::mf_Event_Delay, 0.0f);
    S::fn_Relay_Send(me);
    EXPECT_EQ(Relayed(), std::vector<std::int32_t>{1002});
    Set(b, S::mf_Event_Delay, 0.0f);
    EXPECT_FALSE(Due(me, S::fnb_Relay_IsDue)) << "each event once";
}

TEST_F(SivrenaStagingTest, NoScriptedEventIsSentAtTheEndOfTheFight)
{
    OBJ_GameObject* boss = OnlineBoss(S::kKindTorveli, 0);
    AI_Instance* b = AI_InstanceOfObject(boss);
    S::fn_Relay_Setup(RefOf(boss));
    // The held-back ratio comes first: a send at 0.041 starts the event delay, which alone would
    // keep a following round silent and hide the limit at 0.04.
    for (const auto& [ratio, sent] : {std::pair{0.04f, false}, std::pair{0.041f, true}})
    {
        SCOPED_TRACE(ratio);
        Set(b, S::mf_HP_Ratio, ratio);
        TIM_Clock.frameTime = 0.1f;
        scripts::Procedure frame(RefOf(boss));
        S::bhv_Monitor();
        EXPECT_EQ(Relayed().size(), sent ? 1u : 0u);
    }
}

TEST_F(SivrenaStagingTest, TheHandOverEndsOnlineInTheIdleAction)
{
    OBJ_GameObject* boss = Boss();
    Start(boss);
    AI_Instance* b = AI_InstanceOfObject(boss);
    // From state 5 one run passes on to 8, because no cinematic has to be waited for. The second
    // run then sets the online mode and action 5.
    Set(b, S::mi_Cinematic_State, 5);
    scripts::Procedure frame(RefOf(boss));
    S::bhv_Cinematic();
    EXPECT_EQ(Get(b, S::mi_Cinematic_State), 8) << "no cinematic plays";
    S::bhv_Cinematic();
    EXPECT_EQ(Get(b, S::mi_Mode), S::kModeOnline);
    EXPECT_EQ(AI_Act_GetAction(boss), 5);
}

} // namespace sivrena_staging_test
