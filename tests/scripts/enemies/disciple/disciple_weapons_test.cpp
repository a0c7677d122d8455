// The Disciple's weapon slots, its death and body kill, the drop it leaves and the mirrored channel that
// varies its look.
#include "tests/scripts/enemies/disciple/disciple_fixture.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/world/world.h"
#include "engine/world/worldtables.h"
#include "tests/engine/collision/collision_world.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace disciple_weapons_test
{
using namespace disciple_fixture;

// Checks the weapon slots, the death, the dropped object and the choice of a mirrored channel by
// calling the methods and reading the script block and the world's object table. A slot is four
// parallel array entries: object, state (0 empty, 1 ready, 2 stowed), visual (1 shown, 2 hidden)
// and fade. Stowing changes the state and hides the object through the visual and fade; readying
// brings a stowed slot back to state 1. The steps of a test share this state, so their order
// matters, and where a step needs a clean start it is reset first.
class DiscipleWeaponsTest : public DiscipleTest
{
protected:
    void SetUp() override
    {
        DiscipleTest::SetUp();
        Init();
        m_diagnostics.clear();
    }
    // Slot i with an object (or none), its state and visual.
    OBJ_GameObject* Slot(std::int32_t i, bool withObject, std::int32_t state, std::int32_t visual)
    {
        OBJ_GameObject* item = withObject ? Plain() : nullptr;
        SetAt(Block(), D::o_WeaponSlot, i, item ? RefOf(item) : kNoObject);
        SetAt(Block(), D::mi_WeaponSlot_State, i, state);
        SetAt(Block(), D::mi_WeaponSlot_Visual, i, visual);
        // No fade begins at -1 in these tests: showing starts it at 0 and hiding at 0.3. An
        // unchanged -1 therefore means that no fade was started.
        SetAt(Block(), D::f_WeaponSlot_Fade, i, -1.0f);
        return item;
    }
    std::int32_t State(std::int32_t i) { return GetAt(Block(), D::mi_WeaponSlot_State, i); }
    std::int32_t Visual(std::int32_t i) { return GetAt(Block(), D::mi_WeaponSlot_Visual, i); }
    float Fade(std::int32_t i) { return GetAt(Block(), D::f_WeaponSlot_Fade, i); }
    std::uint32_t Objects() { return WOR_Table_Count(&WOR_CurrentWorld->allObjects); }
};

TEST_F(DiscipleWeaponsTest, StowingAndShowingTouchOnlySlotsThatHoldSomething)
{
    // The slots cover the mixed cases too: slot 3 is ready but holds no object, and slot 4 holds
    // an object but counts as empty.
    Slot(0, true, 1, 1);
    Slot(1, true, 2, 2);
    Slot(2, false, 0, 2);
    Slot(3, false, 1, 1);
    Slot(4, true, 0, 1);

    D::fn_WeaponSlots_Stow(disciple, 2);
    EXPECT_EQ(State(2), 0) << "an empty slot stays empty";
    EXPECT_EQ(Visual(2), 2);

    D::fn_WeaponSlot_SetVisual(disciple, 0, 1);
    EXPECT_FLOAT_EQ(Fade(0), -1.0f) << "already shown: nothing to do";
    // The state decides, not the object: slot 4 has an object but state 0, so the request is
    // refused. Slot 3 below is the reverse.
    D::fn_WeaponSlot_SetVisual(disciple, 4, 2);
    EXPECT_EQ(Visual(4), 1) << "an empty slot keeps its visual";
    D::fn_WeaponSlot_SetVisual(disciple, 3, 2);
    EXPECT_EQ(Visual(3), 2) << "a slot without an object takes the visual";
    EXPECT_FLOAT_EQ(Fade(3), -1.0f) << "but has nothing to fade";
    D::fn_WeaponSlot_SetVisual(disciple, 1, 1);
    EXPECT_EQ(Visual(1), 1);
    EXPECT_FLOAT_EQ(Fade(1), 0.0f);

    D::fn_WeaponSlots_Stow(disciple, 0);
    EXPECT_EQ(State(0), 2);
    EXPECT_EQ(Visual(0), 2) << "a stowed slot fades out";
    EXPECT_FLOAT_EQ(Fade(0), 0.3f);

    // Stowed yet still shown, a mix that lets the next call prove it hides objects even where the
    // state needs no change.
    Slot(0, true, 2, 1);
    Slot(1, true, 1, 1);
    // -1 means all slots. Unlike the single request refused above, this also hides the object in
    // slot 4 while its state is 0.
    D::fn_WeaponSlots_Stow(disciple, -1);
    EXPECT_EQ(State(0), 2);
    EXPECT_EQ(State(1), 2);
    EXPECT_EQ(State(2), 0);
    EXPECT_EQ(Visual(0), 2) << "every slot object hidden, an already stowed one too";
    EXPECT_EQ(Visual(1), 2);
    EXPECT_EQ(Visual(4), 2) << "even the object of an empty slot";

    // 5 is left out because it is a valid argument with a meaning of its own, the mode switch.
    for (std::int32_t bad : {6, 10, -2})
    {
        // Slot 0 is made ready and shown again, so any effect of a bad index would be seen.
        Slot(0, true, 1, 1);
        D::fn_WeaponSlots_Stow(disciple, bad);
        D::fn_WeaponSlot_SetVisual(disciple, bad, 2);
        EXPECT_EQ(State(0), 1) << bad << " names no slot";
        EXPECT_EQ(Visual(0), 1) << bad;
    }
}

TEST_F(DiscipleWeaponsTest, ReadyWorksInTheAttackStatesAndFiveIsTheModeSwitch)
{
    Slot(0, true, 2, 2);
    // Holds an object but is empty by state; readying all slots must not promote it from 0 to 1.
    Slot(1, true, 0, 2);
    for (std::int32_t state : {58, 77})
    {
        // 58 lies directly below 59, the state that is accepted further down, so this pins the
        // lower edge.
        Set(Block(), D::mi_State, state);
        D::fni_WeaponSlots_Ready(disciple, -1);
        EXPECT_EQ(State(0), 2) << state;
    }
    Set(Block(), D::mi_State, 59);
    D::fni_WeaponSlots_Ready(disciple, -1);
    EXPECT_EQ(State(0), 1);
    EXPECT_EQ(State(1), 0);

    // The state is outside those that allow readying, yet the switch works. That state and
    // argument are both 5 has no bearing on the result.
    Set(Block(), D::mi_State, 5);
    D::fni_WeaponSlots_Ready(disciple, 5);
    EXPECT_EQ(Get(Block(), D::mi_WeaponSlot_ModeFlag), 1) << "the mode switch in any state";
    D::fn_WeaponSlots_Stow(disciple, 5);
    EXPECT_EQ(Get(Block(), D::mi_WeaponSlot_ModeFlag), 0);
    EXPECT_EQ(State(0), 1) << "the switch touches no slot";
}

TEST_F(DiscipleWeaponsTest, TheBodyIsKilledOnceAndASecondDeathOnlyPlaysItsAction)
{
    Set(Block(), D::mi_HP_Max, 100);
    D::fn_HP_Set(disciple, 60);
    OBJ_GameObject* weapon = Plain();
    Set(Block(), D::o_Weapon, RefOf(weapon));
    Set(Block(), D::mi_SteerFlag, 1);
    D::fn_Die(disciple, 15, 0.0f);
    EXPECT_EQ(Get(Block(), D::mi_State), 179);
    EXPECT_EQ(AI_Act_GetAction(discipleObject), 15);
    EXPECT_EQ(Get(Block(), D::mi_Dead), 1);
    EXPECT_EQ(Get(Block(), D::mi_HP), 0);
    EXPECT_EQ(Get(Block(), D::o_Weapon), kNoObject) << "the weapon let go";
    EXPECT_EQ(Get(Block(), D::mi_SteerFlag), 0);

    // A marker: the Disciple is still marked dead, so a repeated death must leave these 5 points,
    // whereas a full one would set them to 0.
    D::fn_HP_Set(disciple, 5);
    Set(Block(), D::mi_State, 51);
    D::fn_Die(disciple, 16, 0.0f);
    EXPECT_EQ(AI_Act_GetAction(discipleObject), 16);
    EXPECT_EQ(Get(Block(), D::mi_State), 179);
    EXPECT_EQ(Get(Block(), D::mi_HP), 5) << "no second death effect";
    // State 190 must survive a further death call, whereas 51 above was replaced by 179.
    Set(Block(), D::mi_State, 190);
    D::fn_Die(disciple, -1, 0.0f);
    EXPECT_EQ(AI_Act_GetAction(discipleObject), 16) << "-1 keeps the action";
    EXPECT_EQ(Get(Block(), D::mi_State), 190) << "a removed Disciple stays removed";

    // Cleared so that the checks below can tell whether the body kill marks the Disciple dead
    // again.
    Set(Block(), D::mi_Dead, 0);
    D::fn_Body_Kill(disciple, Get(Block(), D::o_BodyChannel), 0);
    EXPECT_EQ(Get(Block(), D::mi_HP), 5) << "flag 0 kills nothing";
    // Either choice is an object other than the body channel. It still takes the hit points to 0
    // but leaves mi_Dead alone.
    D::fn_Body_Kill(disciple, Get(Block(), D::o_BodyCopyChannel) ? Get(Block(), D::o_BodyCopyChannel) : RefOf(Plain()),
                    1);
    EXPECT_EQ(Get(Block(), D::mi_HP), 0);
    EXPECT_EQ(Get(Block(), D::mi_Dead), 0) << "only the body channel marks the Disciple dead";
}

TEST_F(DiscipleWeaponsTest, WithoutGroundWithinOneAndAHalfTheDeathDropIsSkippedAndItsTemplateCleared)
{
    Set(Block(), D::o_DeathDrop_Template, RefOf(Plain()));
    Set(Block(), D::mi_Grid_Marking, 1);
    // Counted after the template was made, so the template itself is not taken for a drop.
    const std::uint32_t before = Objects();
    D::fn_DeathDrop(disciple);
    EXPECT_EQ(Objects(), before) << "the probe finds no ground in this room";
    EXPECT_EQ(Get(Block(), D::o_DeathDrop_Template), kNoObject);
    EXPECT_EQ(Get(Block(), D::mi_Grid_Marking), 0);
}

TEST_F(DiscipleWeaponsTest, TheDeathDropFallsHalfAUnitAboveTheDiscipleOnlyOverGroundWithinReach)
{
    // The Disciple stands at z 0: the probe runs from z 1 down to z -0.5.
    struct Case
    {
        const char* what;
        float groundTop;
        bool dropped;
    };
    // The ray ends at -0.5, so a top at -0.4 is still met and one at -1 is missed.
    const Case cases[] = {
        {"ground under the feet", 0.0f, true},
        {"ground just within the ray's end", -0.4f, true},
        {"ground below the ray's end", -1.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AI_Obj_SetPosition(discipleObject, {2.0f, 0.5f, 0.0f});
        Set(Block(), D::v_Position, MATH_Vector{2.0f, 0.5f, 0.0f});
        // A box two units wide and one thick, centred under the Disciple, whose upper face lies at
        // groundTop.
        OBJ_GameObject* ground = AddCollisionObject(
            WOR_CurrentWorld, {MakeBoxElement({-1.0f, -1.0f, c.groundTop - 1.0f}, {1.0f, 1.0f, c.groundTop})},
            Placement({2.0f, 0.5f, 0.0f}), 5.0f);
        Set(Block(), D::o_DeathDrop_Template, RefOf(Plain()));
        const std::int32_t maskB = AI_Col_GetZoneMaskB(discipleObject);
        // Template and ground already exist at this point, so whatever is new after the call can
        // only be the drop.
        std::set<OBJ_GameObject*> before;
        WOR_Table_ForEach(&WOR_CurrentWorld->allObjects, [&](OBJ_GameObject* o) { before.insert(o); });
        D::fn_DeathDrop(disciple);
        EXPECT_EQ(AI_Col_GetZoneMaskB(discipleObject), maskB) << "the probe's mask bit restored";
        EXPECT_EQ(Get(Block(), D::o_DeathDrop_Template), kNoObject);
        std::vector<OBJ_GameObject*> made;
        WOR_Table_ForEach(&WOR_CurrentWorld->allObjects,
                          [&](OBJ_GameObject* o)
                          {
                              if (!before.count(o))
                                  made.push_back(o);
                          });
        // Must be an assert: made[0] is read next and would be out of range on an empty list.
        ASSERT_EQ(made.size(), c.dropped ? 1u : 0u);
        if (c.dropped)
        {
            MATH_Vector at{};
            AI_Obj_GetPosition(made[0], &at);
            EXPECT_FLOAT_EQ(at.x, 2.0f);
            EXPECT_FLOAT_EQ(at.y, 0.5f);
            // Measured from the Disciple and not from the ground: with the ground at -0.4 the drop
            // still appears at 0.5, which is 0.9 above it.
            EXPECT_FLOAT_EQ(at.z, 0.5f);
        }
        // Without this the third case would find the ground of an earlier one and drop where it
        // should not.
        AI_Obj_Destroy(ground);
    }
}

TEST_F(DiscipleWeaponsTest, OnlyAKindFourPicksAMirroredChannelAndAMissingOneIsReported)
{
    SetAt(Block(), D::mi_MirrorChannels, 0, 11);
    SetAt(Block(), D::mi_MirrorChannels, 2, 12);
    // Entry 3 names a channel that does not exist here, which brings up the report checked below.
    SetAt(Block(), D::mi_MirrorChannels, 3, 77);
    Set(Block(), D::mi_ShapeSelection_Chosen, -1);
    Set(Block(), D::mi_Disciple_Kind, 1);
    D::fn_ShapeSelection_Pick(disciple);
    EXPECT_EQ(Get(Block(), D::mi_ShapeSelection_Chosen), -1);

    Set(Block(), D::mi_Disciple_Kind, 4);
    D::fn_ShapeSelection_Pick(disciple);
    // The pick may be 0, 1 or 2, so the expectations are derived from it: 0 leaves channel 11
    // visible, 2 leaves channel 12 visible, and 1 hides both.
    const std::int32_t chosen = Get(Block(), D::mi_ShapeSelection_Chosen);
    ASSERT_GE(chosen, 0);
    ASSERT_LT(chosen, 3) << "among the three set entries";
    EXPECT_TRUE(Reported("DISCIPLE:: Shape Channel requested is Invalid"));
    const auto hidden = [&](std::int32_t channel)
    { return (AI_Ani_GetChannelObject(discipleObject, channel)->secondFlags & OBJ_SF_HIDDEN) != 0; };
    EXPECT_EQ(hidden(11), chosen != 0);
    EXPECT_EQ(hidden(12), chosen != 2);

    // A choice already made is honoured and not drawn again, so the outcome is now fixed: 12
    // visible and 11 hidden.
    Set(Block(), D::mi_ShapeSelection_Chosen, 2);
    D::fn_ShapeSelection_Pick(disciple);
    EXPECT_TRUE(hidden(11));
    EXPECT_FALSE(hidden(12)) << "the chosen entry is kept";
}

} // namespace disciple_weapons_test
