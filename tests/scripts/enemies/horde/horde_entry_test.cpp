// The Horde's entry from a timed cinematic setting: the wait action until the timer runs out, the entry
// action with the body's hit window, the release, the spawner's slot and idle wait, the first target; and
// the link test that holds the entry while a link is ended but not released.
#include "tests/scripts/enemies/horde/horde_fixture.h"

#include "engine/ai/aimessages.h"
#include "scripts/enemies/coordination/enemies_cinematiclink.h"
#include "scripts/enemies/coordination/enemies_cinematiclink_model.h"
#include "scripts/enemies/coordination/enemies_spawner_model.h"

#include <gtest/gtest.h>

namespace horde_entry_test
{
using namespace horde_fixture;
namespace L = scripts::Enemies_CinematicLink;
namespace S = scripts::Enemies_Spawner;

class HordeEntryTest : public EngagedHordeTest
{
protected:
    void SetUp() override
    {
        extraModels.push_back(&L::kModel);
        extraModels.push_back(&S::kModel);
        EngagedHordeTest::SetUp();
        // The models loaded after the first frames: the key caches fill again.
        link = Actor(L::kModel, false);
        spawner = Actor(S::kModel, false);
        ++ENG_WorldGeneration;
        // A freshly made actor: no target yet, its spawner's slot 0 holds it and waits for its arrival.
        Set(b, H::mo_Target, kNoObject);
        Set(b, H::mo_Self, horde);
        Set(b, H::mo_Spawner, RefOf(spawner));
        Set(b, H::mb_SpawnHold, 1);
        AI_Instance* s = AI_InstanceOfObject(spawner);
        SetAt(s, S::mao_Children, 0, horde);
        SetAt(s, S::mai_ActorOrderInt, 0, 0);
    }
    // Message 7 with the parameter, from the link or a plain sender.
    void Cinematic(std::int32_t a, std::int32_t i, float f1, MATH_Vector vec1, OBJ_GameObject* from)
    {
        AI_Msg_SendFull(hordeObject, 7, from, nullptr, vec1, {}, f1, 0.0f, a, i);
        Frame();
    }
    std::int32_t Phase() { return Get(b, H::mi_Entry_Phase); }

    OBJ_GameObject* link = nullptr;
    OBJ_GameObject* spawner = nullptr;
};

TEST_F(HordeEntryTest, ATimedEntryWaitsPlaysItsEntryHandsOverAndTakesItsTarget)
{
    Set(b, H::mi_SetupFlags, 16 | 128);
    Cinematic(9, 7, 0.5f, {15.0f, 1.0f, 0.0f}, Plain());
    Cinematic(10, 0, 0.0f, {}, Plain());
    ASSERT_TRUE(Runs(2, H::bhv_Entry));
    EXPECT_EQ(Action(), 15) << "the wait action first";
    EXPECT_EQ(Phase(), 3);
    Frames(25);
    EXPECT_EQ(Phase(), 3) << "the timer still runs";
    int frames = 0;
    while (Phase() == 3 && frames++ < 20)
    {
        Frame();
    }
    EXPECT_EQ(Phase(), 4);
    EXPECT_EQ(Action(), 7) << "then the entry action";
    EXPECT_EQ(Get(b, H::mi_BodyHitWindow), 1);
    kit->EndAction();
    Frame();
    EXPECT_EQ(Phase(), 5) << "released";
    EXPECT_FLOAT_EQ(Get(b, H::mf_Entry_Timer), 0.0f);
    EXPECT_GE(Get(b, H::mf_Taunt_Delay), 19.0f);
    Frame();
    EXPECT_EQ(Phase(), 6) << "its slot marked";
    EXPECT_EQ(GetAt(AI_InstanceOfObject(spawner), S::mai_SlotArrived, 0), 1);
    Frame();
    EXPECT_EQ(Phase(), 8) << "the spawner is idle once the slot arrived";
    EXPECT_EQ(Get(b, H::mo_Target), kNoObject);
    Frame();
    EXPECT_EQ(Get(b, H::mi_BodyHitWindow), 0);
    EXPECT_EQ(Get(b, H::mb_SpawnHold), 0);
    EXPECT_TRUE(Designates(Get(b, H::mo_Target), kMainActor)) << "flag 128: the main actor";
}

TEST_F(HordeEntryTest, WithoutAFlagOrAUsedSpawnerTheEntryTakesNoTarget)
{
    Set(b, H::mi_SetupFlags, 0);
    Set(b, H::mi_Entry_Phase, 8);
    Set(b, H::mb_Entry_Timed, 1);
    H::fn_Behaviour_Switch(horde, ADDR32_ToPtrAs<AI_Function>(Get(b, H::mfn_Behaviour_Cinematic)));
    Frame();
    EXPECT_EQ(Get(b, H::mb_SpawnHold), 1);
    EXPECT_EQ(Get(b, H::mo_Target), kNoObject);
    // The spawner's use (byte 4) lets it choose: none found by the search here, but the hold goes.
    Set(AI_InstanceOfObject(spawner), S::mi_Used, 1);
    Set(b, H::mi_Entry_Phase, 8);
    H::fn_Behaviour_Switch(horde, ADDR32_ToPtrAs<AI_Function>(Get(b, H::mfn_Behaviour_Cinematic)));
    Frame();
    EXPECT_EQ(Get(b, H::mb_SpawnHold), 0);
}

TEST_F(HordeEntryTest, ALinkStillPlayingIsEndedButOneEndedAndNotReleasedHoldsTheEntry)
{
    // Held in phase 3 with its timer out while the link is ended (its own release not under way).
    Set(AI_InstanceOfObject(link), L::mi_LinkState, L::kEnded);
    Set(b, H::mo_CinematicLink, RefOf(link));
    Set(b, H::mb_CinematicLinked, 1);
    Set(b, H::mb_Entry_Timed, 1);
    Set(b, H::mi_Entry_Phase, 3);
    Set(b, H::mf_Entry_Timer, 0.0f);
    H::fn_Behaviour_Switch(horde, ADDR32_ToPtrAs<AI_Function>(Get(b, H::mfn_Behaviour_Cinematic)));
    Frames(3);
    EXPECT_EQ(Phase(), 3);
    Set(AI_InstanceOfObject(link), L::mi_LinkState, L::kReleased);
    Frame();
    EXPECT_EQ(Phase(), 4);
    struct Case
    {
        std::int32_t linkState;
        std::int32_t linked;
        std::int32_t free;
    };
    const Case cases[] = {{L::kPlaying, 1, 1}, {L::kEnded, 1, 0}, {L::kEnded, 0, 1}, {L::kReleased, 1, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.linkState * 10 + c.linked);
        Set(AI_InstanceOfObject(link), L::mi_LinkState, c.linkState);
        Set(b, H::mo_CinematicLink, RefOf(link));
        Set(b, H::mb_CinematicLinked, c.linked);
        std::int32_t free = -1;
        H::fni_CinematicLink_IsFree(horde, &free);
        EXPECT_EQ(free, c.free);
    }
}

} // namespace horde_entry_test
