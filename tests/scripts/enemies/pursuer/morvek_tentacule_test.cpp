// The Morvek's tentacles: the attacks their owner orders, their modes and segment boxes, and their hits.
#include "scripts/enemies/pursuer/morvek_actions.h"
#include "scripts/enemies/pursuer/morvek_tentacule.h"

#include "engine/ai/airun.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/enemies/pursuer/morvek_vars.h"
#include "tests/scripts/player/talvan_actionkit.h"
#include "tests/support/channel_objects.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

using namespace scripts;

namespace morvek_tentacule_test
{
using namespace scripts::Morvek_Tentacule;
// Each test gets a fresh owner and tentacle. The tests raise the tentacle's events and call its
// functions and behaviours directly instead of running frames, which is why AI_CurObject and
// AI_CurInstance are set by hand before each bhv_ call.
class TentaculeTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&kModel, &Morvek::kModel});
        UseTestWorld();
        owner = Actor(Morvek::kModel, false);
        tentacle = Actor(kModel, false, OBJ_ID_AI | OBJ_ID_ANIMATED);
        kit = std::make_unique<TestActionKit>(tentacle);
        std::vector<std::pair<int, OBJ_GameObject*>> channels;
        // Channels 1 and 2 are the two ends that the segment placement test moves; the tests here
        // leave the objects of 4, 6 and 9 where they are.
        for (int id : {1, 2, 4, 6, 9})
        {
            channels.emplace_back(id, Plain());
        }
        bones = std::make_unique<ChannelObjects>(tentacle, channels);
        // The templates are filled in before a test takes the tentacle online, since going online
        // is when the four segment boxes are made.
        for (Var<std::uint32_t> t : kSegmentTemplates)
        {
            Set(Self(), t, RefOf(Plain(OBJ_ID_ZONE_SETS)));
        }
    }
    void TearDown() override
    {
        // Both helpers were built on the tentacle, so they go before the base fixture takes the
        // scene down.
        bones.reset();
        kit.reset();
        ScriptTest::TearDown();
    }
    AI_Instance* Self() { return AI_InstanceOfObject(tentacle); }
    // Made by the owner as its online set-up makes it: initialised, given its owner and ID, then online.
    void Made(std::int32_t id)
    {
        AI_RaiseEvent(tentacle, kEventInit);
        AI_RaiseEvent(tentacle, kEventStart);
        fn_SetOwner(RefOf(tentacle), RefOf(owner), id);
        AI_CurObject = tentacle;
        AI_CurInstance = Self();
        // The behaviour is run once by hand; after this pass the tentacle's mode reads 4, as the
        // online test checks.
        bhv_Attack();
    }
    std::int32_t Action() { return AI_Act_GetAction(tentacle); }
    bool Reported(const std::string& text) const
    {
        return std::find(m_diagnostics.begin(), m_diagnostics.end(), text) != m_diagnostics.end();
    }

    OBJ_GameObject* owner = nullptr;
    OBJ_GameObject* tentacle = nullptr;
    std::unique_ptr<TestActionKit> kit;
    std::unique_ptr<ChannelObjects> bones;
};

// The same type can play an action or none depending on the tentacle's ID: type 5 plays action 13
// on ID 7 but leaves the action alone on ID 2.
TEST_F(TentaculeTest, TheAttacksPlayTheActionsOfTheirTableAndStartActive)
{
    struct Case
    {
        const char* what;
        std::int32_t id;
        void (*toggle)(ObjRef, std::int32_t);
        std::int32_t value;
        std::int32_t action; // -1: none played
    };
    const Case cases[] = {
        {"type 2", 3, fn_ToggleAttack, 2, 6},
        {"type 5 on a ground tentacle", 2, fn_ToggleAttack, 5, -1},
        {"type 5 on body tentacle 7", 7, fn_ToggleAttack, 5, 13},
        {"boss fight type 3 on ID 6", 6, fn_ToggleBossFightAttack, 3, 54},
        {"boss fight type 3 on a ground tentacle", 1, fn_ToggleBossFightAttack, 3, 61},
        {"boss fight type 1 on a ground tentacle", 4, fn_ToggleBossFightAttack, 1, -1},
        {"boss fight type 4 on ID 8", 8, fn_ToggleBossFightAttack, 4, 59},
        {"far kill on ID 5", 5, fn_ToggleFarKillAttack, 1, 17},
        {"boss-fight far kill on ID 8", 8, fn_ToggleBossFightFarKillAttack, 1, 80},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Mode 0 puts the tentacle back before its set-up, so that Made can run again on the same
        // object with the next row's ID.
        Set(Self(), mi_ActorMode, 0);
        Made(c.id);
        // 999 is an action no row expects, so a row marked -1 passes when it is still there after
        // the toggle.
        AI_Act_SetAction(tentacle, 999);
        // Disabling the updates first gives the last check its meaning: the toggle itself has to
        // bring the tentacle back.
        AI_Obj_SetUpdateDisabled(tentacle, 1);
        c.toggle(RefOf(tentacle), c.value);
        EXPECT_EQ(Action(), c.action == -1 ? 999 : c.action);
        // This holds for the rows without an action too: the attack becomes active in state 2 even
        // when nothing is played.
        EXPECT_EQ(Get(Self(), mb_Active), 1);
        EXPECT_EQ(Get(Self(), mi_Attack_State), 2);
        EXPECT_EQ(tentacle->secondFlags & OBJ_SF_HIDDEN, 0u) << "back in the update lists";
    }
}

TEST_F(TentaculeTest, AnInvalidTypeOrSwitchIsReportedAndDoesNothing)
{
    Made(5);
    // 0 and 6 lie just outside the types 1 to 5 that the toggles accept, and -1 covers a negative
    // value.
    for (std::int32_t type : {0, 6, -1})
    {
        fn_ToggleAttack(RefOf(tentacle), type);
        fn_ToggleBossFightAttack(RefOf(tentacle), type);
    }
    // The far kill takes a switch, not a type: the table above turns it on with 1, and 2 is
    // refused.
    fn_ToggleFarKillAttack(RefOf(tentacle), 2);
    EXPECT_EQ(Get(Self(), mb_Active), 0);
    EXPECT_EQ(Get(Self(), mi_AttackType), 0);
    EXPECT_TRUE(Reported("Morvek Tentacule::fn_ToggleAttack : AttackType is invalid"));
    EXPECT_TRUE(Reported("Morvek Tentacule::fn_ToggleBossFightAttack : AttackType is invalid"));
    EXPECT_TRUE(Reported("Morvek Tentacule::fn_ToggleFarKillAttack: AttackType is invalid"));
    fn_SetOwner(RefOf(tentacle), RefOf(owner), 9);
    EXPECT_EQ(Get(Self(), mi_TentaculeID), 5) << "an ID outside 1 to 8 changes nothing";
}

TEST_F(TentaculeTest, OnlineItMakesItsSegmentBoxesAndItsDestructionTellsTheOwner)
{
    // The owner has to hold the tentacle beforehand, or its cleared variable would prove nothing
    // at the end. Body tentacle k has ID 4 + k, so ID 6 belongs in the second body variable.
    Set(AI_InstanceOfObject(owner), Morvek::mo_TentaculeOnBody_Ref_02, RefOf(tentacle));
    Made(6);
    EXPECT_EQ(Get(Self(), mi_ActorMode), 4);
    EXPECT_EQ(Get(Self(), mi_ActorModeCopy), 4);
    std::vector<OBJ_GameObject*> boxes;
    for (std::int32_t i = 0; i < 4; ++i)
    {
        boxes.push_back(ObjectOf(GetAt(Self(), mao_Segments, i)));
        ASSERT_NE(boxes.back(), nullptr);
        EXPECT_EQ(GetAt(Self(), mai_Segment_State, i), 2) << "hits off";
    }
    // The first box is held twice, in the array and in a variable of its own, and both must name
    // the same object.
    EXPECT_EQ(ObjectOf(Get(Self(), kSegments[0])), boxes[0]);

    // With the ends at heights 0 and 2, the first box belongs halfway, at 1.
    AI_Obj_SetPosition(bones->Of(1), {0.0f, 0.0f, 0.0f});
    AI_Obj_SetPosition(bones->Of(2), {0.0f, 0.0f, 2.0f});
    AI_CurObject = tentacle;
    AI_CurInstance = Self();
    bhv_PlaceSegments();
    EXPECT_EQ(PositionOf(RefOf(boxes[0])).z, 1.0f) << "between root and length";

    AI_RaiseEvent(tentacle, kEventRemoval);
    EXPECT_EQ(Get(Self(), mi_ActorMode), 5);
    EXPECT_EQ(Get(Self(), mo_Owner), kNoObject);
    EXPECT_EQ(Get(AI_InstanceOfObject(owner), Morvek::mo_TentaculeOnBody_Ref_02), kNoObject);
    // The boxes were collected in the test's own list before the removal, so this check doesn't
    // depend on what the tentacle's variables hold afterwards.
    for (OBJ_GameObject* box : boxes)
    {
        EXPECT_TRUE(AI_Obj_WasDestroyed(box));
    }
}

TEST_F(TentaculeTest, TheDamageByKindAndTheHeavyActions)
{
    // Starting from -1 shows that the 0 for the unsupported kind 2 was written by the function and
    // not left over.
    std::int32_t damage = -1;
    for (std::int32_t kind : {0, 1})
    {
        fni_GetDammageByAttackType(RefOf(tentacle), &damage, kind);
        EXPECT_EQ(damage, 10);
    }
    fni_GetDammageByAttackType(RefOf(tentacle), &damage, 2);
    EXPECT_EQ(damage, 0);
    EXPECT_TRUE(Reported("Morvek tentacule:: fni_GetDammageByAttackType:Unsupported attack"));
    std::int32_t heavy = -1;
    // A last argument of 0 asks about the action being played, here 61. Any other value passed
    // below is judged itself: with action 5 playing, 57 gives 1 and 58 gives 0.
    AI_Act_SetAction(tentacle, 61);
    fnb_Action_InSetRange(RefOf(tentacle), &heavy, 0);
    EXPECT_EQ(heavy, 1);
    AI_Act_SetAction(tentacle, 5);
    fnb_Action_InSetRange(RefOf(tentacle), &heavy, 57);
    EXPECT_EQ(heavy, 1);
    fnb_Action_InSetRange(RefOf(tentacle), &heavy, 58);
    EXPECT_EQ(heavy, 0);
}

} // namespace morvek_tentacule_test
