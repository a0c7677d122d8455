// The Silhouette in the running world: set up as a spawner would, it joins the fight at its first behaviour
// frame, makes its weapons, loses them and its duplicate while the frames go on, is taken out of the fight
// and destroyed after its death wait; hurt through the combat manager it reacts by side and direction,
// stops at its hit-point floor and, finished with the blood option off, plays its kill with a duplicate.
#include "tests/scripts/enemies/silhouette/silhouette_fixture.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiworld.h"
#include "engine/world/gameobject.h"
#include "scripts/enemies/silhouette/silhouette_rows.h"
#include "scripts/player/talvan_model.h"

#include <gtest/gtest.h>

using namespace silhouette_fixture;

namespace
{

TEST_F(SilhouetteTest, ASceneFromTheSetUpToTheDestructionWithObjectsRemovedMidRun)
{
    List(object);
    Start();
    fn_Setup_Actor_AlliedType(RefOf(managerObject), me, 1);
    fn_Setup_Actor_Flags(RefOf(managerObject), me, 0x91);
    const ObjRef location = RefOf(Plain());
    fn_Setup_Actor_Location(RefOf(managerObject), me, location);
    Set(Block(), S::mo_WeaponTemplate, RefOf(Plain()));
    Frame();
    AI_Instance* s = Block();
    EXPECT_EQ(Get(s, S::mi_ActorMode), S::kModeFighting) << "joined at its first behaviour frame";
    EXPECT_TRUE(InCombat());

    // Its two weapons, made in its hand channels.
    for (const std::int32_t slot : {0, 1})
    {
        AI_Message make{};
        make.id = 2;
        make.i1 = 286;
        make.i2 = slot;
        AI_Msg_Send(object, &make);
    }
    Frames(2);
    const ObjRef weapon0 = GetAt(s, S::mao_Attachment, 0);
    const ObjRef weapon1 = GetAt(s, S::mao_Attachment, 1);
    EXPECT_NE(weapon0, kNoObject);
    EXPECT_NE(weapon1, kNoObject);

    // A weapon, the duplicate and the location removed while the frames go on.
    OBJ_GameObject* duplicate = Plain();
    Set(s, S::mo_Duplicate, RefOf(duplicate));
    for (const ObjRef gone : {weapon0, RefOf(duplicate), location})
    {
        fn_Reference_RemoveFromActor(RefOf(managerObject), me, gone);
        AI_Obj_Destroy(ObjectOf(gone));
        Frames(3);
    }
    EXPECT_EQ(GetAt(s, S::mao_Attachment, 0), kNoObject);
    EXPECT_EQ(GetAt(s, S::mao_Attachment, 1), weapon1);
    EXPECT_EQ(Get(s, S::mo_Duplicate), kNoObject);
    EXPECT_EQ(Get(s, S::mo_Location), kNoObject);

    // Out of the fight: offline, its weapons dropped, destroyed once the death wait has run out.
    AI_Message out{};
    out.id = 111;
    AI_Msg_Send(object, &out);
    Frame();
    EXPECT_EQ(Get(s, S::mi_ActorMode), S::kModeOffline);
    EXPECT_EQ(Get(s, S::mi_State), S::kStateDead);
    EXPECT_EQ(GetAt(s, S::mao_Attachment, 1), kNoObject);
    EXPECT_FALSE(InCombat());
    int frames = 0;
    while (frames < 200 && !AI_Obj_WasDestroyed(object))
    {
        Frame(0.1f);
        ++frames;
    }
    EXPECT_TRUE(AI_Obj_WasDestroyed(object));
    EXPECT_NEAR(frames, 106, 2) << "10.6 s after the death wait started";
}

// The main actor is the player's model, whose allied type the combat manager knows: his hurts count.
class SilhouetteSceneTest : public SilhouetteTest
{
protected:
    void SetUp() override
    {
        extraModels.push_back(&scripts::Talvan::kModel);
        puppetModel = &scripts::Talvan::kModel;
        SilhouetteTest::SetUp();
        Puppet()->identityFlags |= OBJ_ID_AI;
    }
};

// Hurts of 30 through the combat manager's hurt dispatch, from behind and from the front, then a finishing
// hurt with the blood option off: the light reactions, the hit points stopped at the floor with the death
// announced, the kill with a duplicate at the actor, the death action and the destruction 10.6 s later.
TEST_F(SilhouetteSceneTest, ASceneOfHurtsAndAKillWithItsDuplicateEndsInTheDeath)
{
    List(object);
    Start();
    fn_Setup_Actor_AlliedType(RefOf(managerObject), me, 1);
    fn_Setup_Actor_Flags(RefOf(managerObject), me, 0x91);
    AI_Instance* s = Block();
    Set(s, S::mo_DuplicateTemplate, RefOf(Plain()));
    Set(s, S::mo_WeaponTemplate, RefOf(Plain()));
    Frame();
    ASSERT_EQ(Get(s, S::mi_ActorMode), S::kModeFighting);
    ASSERT_EQ(Get(s, S::mo_Target), kMainActor);
    const auto hurt = [&](std::int32_t direction, std::int32_t options)
    {
        AI_Message m{};
        m.sender = kMainActor;
        m.id = 1;
        m.i1 = 4 | (direction << 11);
        m.i2 = options;
        m.f1 = 30.0f;
        std::int32_t answer = -1;
        fni_ActorInteraction_Hurt(RefOf(managerObject), &answer, me, m);
        return answer;
    };
    // Facing the main actor, the sight against the direction from it: the light reaction counts the hit as
    // from behind. Turned aside, the main actor to one side, the hit counts as from the front; facing away
    // it would be a hit in the back, which takes the actor straight to its floor while it watches.
    struct Hit
    {
        MATH_Vector sight;
        std::int32_t direction;
        std::int32_t reaction;
        std::int32_t hp;
    };
    const Hit hits[] = {{{-1.0f, 0.0f, 0.0f}, 1, 24, 70}, {{0.0f, 1.0f, 0.0f}, 3, 21, 40}};
    for (const Hit& h : hits)
    {
        SCOPED_TRACE(h.reaction);
        Sight(h.sight);
        EXPECT_EQ(hurt(h.direction, 0), 1);
        EXPECT_EQ(Action(), h.reaction);
        EXPECT_EQ(Get(s, S::mi_HP), h.hp);
        kit->EndAction();
        Frames(2);
        EXPECT_EQ(Action(), 41) << "back to its watch";
    }
    const auto dying = scripts::VarOf<std::int32_t>(S::kStatedRows, "mi_Dying");
    Sight({1.0f, 0.0f, 0.0f});
    EXPECT_EQ(hurt(1, 0), 1);
    EXPECT_EQ(Get(s, S::mi_HP), 10) << "stopped at the floor";
    EXPECT_EQ(Get(s, dying), 1) << "the death announced";
    kit->EndAction();
    Frames(2);

    // The finishing hurt: the attack may finish the actor.
    const std::int32_t blood = AI_Game_IsBloodOn();
    AI_Game_SetBloodOn(0);
    EXPECT_EQ(hurt(1, 0x1), 1);
    const std::int32_t kill = Action();
    EXPECT_GE(kill, 57);
    EXPECT_LE(kill, 60);
    EXPECT_EQ(Get(s, S::mi_HP), 0);
    Frame();
    const ObjRef duplicate = Get(s, S::mo_Duplicate);
    EXPECT_NE(duplicate, kNoObject) << "a duplicate of its body at the actor";
    EXPECT_EQ(Get(s, S::mi_State), 167);
    kit->EndAction();
    Frames(2);
    EXPECT_EQ(Action(), 55) << "the death action";
    EXPECT_EQ(Get(s, S::mi_State), S::kStateDead);
    EXPECT_EQ(Get(s, S::mi_ActorMode), S::kModeOffline);
    AI_Game_SetBloodOn(blood);

    int frames = 0;
    while (frames < 200 && !AI_Obj_WasDestroyed(object))
    {
        Frame(0.1f);
        ++frames;
    }
    EXPECT_TRUE(AI_Obj_WasDestroyed(object));
    EXPECT_NEAR(frames, 106, 2) << "10.6 s after the death action";
    Frames(3);
}

} // namespace
