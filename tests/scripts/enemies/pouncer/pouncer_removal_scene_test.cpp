// A Pouncer's whole run while what it holds is removed under it: it comes out next to its target and
// fights while its shield, location, spawner and cinematic source go; it dies, its doubles go, its
// dropped weapon and its target go; the frames go on until it is destroyed.
#include "tests/scripts/enemies/pouncer/pouncer_scene.h"

#include "engine/ai/natives/aicolvolume.h"
#include "scripts/enemies/pouncer/pouncer_answers.h"

#include <gtest/gtest.h>

namespace pouncer_removal_scene_test
{
using namespace pouncer_scene;

class PouncerRemovalScene : public PouncerScene
{
protected:
    void SetUp() override
    {
        PouncerScene::SetUp();
        g_puppet.answers[0x10000000 | 4] = 0;
        g_puppet.answers[0x10000000 | 3] = 1;
    }
    // The object forgotten by the Pouncer, as the combat manager's removal tells it, then destroyed.
    void Remove(OBJ_GameObject* pouncer, ObjRef object)
    {
        Combat_Manager::fn_Reference_RemoveFromActor(manager, RefOf(pouncer), object);
        AI_Obj_Destroy(ObjectOf(object));
        Frames(3);
    }
};

TEST_F(PouncerRemovalScene, WhatItHoldsGoesWhileItFightsAndDiesAndTheFramesGoOn)
{
    Start();
    OBJ_GameObject* pouncer = MakePouncer({5.5f, 5.5f, 0.0f});
    AI_Instance* self = Block(pouncer);
    OBJ_GameObject* spawner = QuietActor(Enemies_Spawner::kModel);
    Set(self, P::mo_Spawner, RefOf(spawner));
    Set(self, P::mi_AlliedType, 1);
    Set(self, P::mo_Weapon, RefOf(MakeWeapon(12)));
    Set(self, P::mo_Shield, RefOf(Plain()));
    Set(self, P::mo_LinkSource, RefOf(Plain()));
    // Its location's volume holds the target.
    OBJ_GameObject* location = Plain();
    const MATH_Vector low{-20.0f, -20.0f, -5.0f};
    const MATH_Vector high{20.0f, 20.0f, 5.0f};
    AI_Col_SetBVMin(location, &low);
    AI_Col_SetBVMax(location, &high);
    Set(self, P::mo_Location, RefOf(location));
    Set(self, P::mo_BodyTemplate, RefOf(Plain()));
    Set(self, P::mo_RemainsTemplate, RefOf(Plain()));
    LurkUntilItLeaps(pouncer);
    ASSERT_TRUE(Runs(pouncer, P::Behaviour::Leap)) << "it came out next to its target";
    AI_Message show{};
    show.id = 2;
    show.i1 = 400;
    AI_Msg_Send(pouncer, &show);
    Frame();
    EndAction(pouncer);
    Frame();
    ASSERT_TRUE(Runs(pouncer, P::Behaviour::Fight));
    PlayItem(pouncer, 0);

    for (const Var<ObjRef> held : {P::mo_Shield, P::mo_Location, P::mo_Spawner, P::mo_LinkSource})
    {
        const ObjRef object = Get(self, held);
        ASSERT_NE(object, kNoObject);
        Remove(pouncer, object);
        EXPECT_EQ(Get(self, held), kNoObject);
    }

    // Killed: its doubles and then its dropped weapon go while the death plays on.
    AI_Message kill{};
    kill.id = 1;
    kill.sender = RefOf(puppet);
    kill.f1 = 500.0f;
    kill.i1 = 1 << 11;
    kill.i2 = 1;
    AI_Msg_Send(pouncer, &kill);
    Frames(2);
    ASSERT_TRUE(Runs(pouncer, P::Behaviour::Death));
    for (const Var<ObjRef> held : {P::mo_BodyDouble, P::mo_RemainsDouble})
    {
        const ObjRef object = Get(self, held);
        if (object != kNoObject)
        {
            Remove(pouncer, object);
            EXPECT_EQ(Get(self, held), kNoObject);
        }
    }
    EXPECT_EQ(Get(self, P::mo_BodyChannel3), kNoObject) << "the body double's channels go with it";
    const ObjRef weapon = Get(self, P::mo_Weapon);
    EndAction(pouncer);
    Frames(2);
    EXPECT_EQ(Get(self, P::mo_Weapon), kNoObject) << "the weapon dropped";
    Remove(pouncer, weapon);
    // The target is forgotten (the main actor itself stays in the scene).
    Combat_Manager::fn_Reference_RemoveFromActor(manager, RefOf(pouncer), RefOf(puppet));
    EXPECT_EQ(Get(self, P::mo_Target), kNoObject);
    Frames(660);
    EXPECT_TRUE(AI_Obj_WasDestroyed(pouncer));
    Frames(10);
}

} // namespace pouncer_removal_scene_test
