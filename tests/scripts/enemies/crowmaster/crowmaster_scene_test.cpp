// A CrowMaster brought into its fight by the world's frames: it waits for the main actor, enters the fight,
// walks its grid path, takes its slot and strikes with its weapon between the animation's events; in the
// levels fight a drop into the next life level teleports it; the single-level fight lets a target that ran
// off go; a kill ends in the soul figure and the destruction; what it holds can go at any time.
#include "tests/scripts/enemies/crowmaster/crowmaster_scene.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolzones.h"
#include "scripts/enemies/coordination/combat_manager_vars.h"
#include "scripts/enemies/coordination/enemies_spawner.h"

#include <gtest/gtest.h>

namespace crowmaster_scene_test
{
using namespace crowmaster_scene;

constexpr std::uint32_t kUpdateOff = 0x200000;

class CrowMasterSceneTest : public CrowMasterScene
{
protected:
    void SetUp() override
    {
        CrowMasterScene::SetUp();
        MainTarget();
        Frames(2);
    }
    // The weapon the online set-up made in slot 0, with a blade (zone 3) from the hand 0.5 units along x and
    // back; the hand at the place.
    OBJ_GameObject* Blade(const MATH_Vector& hand)
    {
        AI_Obj_SetPosition(channels->Of(10), hand);
        OBJ_GameObject* weapon = ObjectOf(GetAt(Block(), C::mao_Attachment, 0));
        if (weapon)
        {
            AI_Obj_SetPosition(weapon, hand);
            AddQueryableZones(weapon, World(), 0.1f, 4, 0);
            MakeZoneBox(weapon, 3, {-0.5f, -0.05f, -0.05f}, {0.5f, 0.05f, 0.05f});
        }
        return weapon;
    }
    // The hurts the CrowMaster sent the main actor.
    std::vector<AI_Message> HurtsOfTheMainActor()
    {
        std::vector<AI_Message> out;
        for (const AI_Message& m : ReceivedBy(Puppet(), 1))
        {
            if (m.sender == me)
            {
                out.push_back(m);
            }
        }
        return out;
    }
    // The object forgotten by the CrowMaster, as the combat manager's removal tells it, then destroyed.
    void Remove(ObjRef object)
    {
        Combat_Manager::fn_Reference_RemoveFromActor(manager, me, object);
        AI_Obj_Destroy(ObjectOf(object));
        Frames(3);
    }
};

TEST_F(CrowMasterSceneTest, TheCrowMasterWaitsEntersTheFightWalksItsPathTakesItsSlotAndStrikes)
{
    SetUpAndStart();
    Frames(3);
    EXPECT_EQ(Get(Block(), C::mi_State), 1) << "waiting for the main actor";
    EXPECT_EQ(Track2(), Behaviour(C::mfn_Bhv_Approach));
    EXPECT_EQ(FightModeBits(), 0x80000) << "watching";
    AI_Obj_SetPosition(Puppet(), {5.0f, 0.5f, 0.0f});
    ASSERT_TRUE(FramesUntilState(6, 10)) << "within 8 units it enters the fight";
    Frame();
    EXPECT_EQ(AI_Act_GetAction(object), 91);
    kit->EndAction();
    Frames(2);
    EXPECT_EQ(Track2(), Behaviour(C::mfn_Bhv_Navigation)) << "the entry hands over to the pursuit";
    ASSERT_TRUE(FramesUntilState(15, 10)) << "a grid path to the main actor";
    EXPECT_GE(Get(Block(), C::mi_Nav_Node), 0);
    ASSERT_TRUE(FramesUntilState(14, 10)) << "the main actor nearer than the path's next point: the path's end";
    Frame();
    EXPECT_EQ(AI_Act_GetAction(object), 42) << "out of reach, it walks up to the main actor";
    // Its walk brings it close to the main actor.
    AI_Obj_SetPosition(object, {7.5f, 0.5f, 0.0f});
    ASSERT_TRUE(FramesUntilState(51, 20)) << "close by, the combat takes over with a layout slot";
    EXPECT_EQ(Track2(), Behaviour(C::mfn_Bhv_Combat));
    EXPECT_NE(Get(Block(), C::mi_LayoutSlot), -1);

    // Its weapon, made at the online set-up, strikes only between the animation's opening and closing
    // events, and once an attack.
    ASSERT_NE(Blade({5.0f, 0.5f, 0.2f}), nullptr);
    EXPECT_EQ(GetAt(Block(), C::mai_Attachment_Weapon, 0), 15) << "the weapon's damage word";
    AddQueryableZones(Puppet(), World(), 0.3f, 3, 1);
    AI_Col_SetZoneUserByte(Puppet(), 2, 1);
    Frames(3);
    EXPECT_TRUE(HurtsOfTheMainActor().empty()) << "a closed weapon hurts no one";
    for (std::size_t attack = 1; attack <= 2; ++attack)
    {
        SCOPED_TRACE(testing::Message() << "attack " << attack);
        Event(213, 0);
        Frames(4);
        EXPECT_EQ(GetAt(Block(), C::mai_Attachment_State, 0), 1) << "slot 0 active";
        const std::vector<AI_Message> hurts = HurtsOfTheMainActor();
        ASSERT_EQ(hurts.size(), attack) << "one hurt an attack, however many frames it touches";
        EXPECT_EQ(hurts.back().i1 & 0xF, 4) << "type 4";
        EXPECT_EQ((hurts.back().i1 >> 11) & 0x7, 5) << "zone 5";
        EXPECT_FLOAT_EQ(hurts.back().f1, 15.0f);
        Event(214, -1);
        Frames(3);
        EXPECT_EQ(GetAt(Block(), C::mai_Attachment_State, 0), 2) << "closed again (index -1 is slot 0)";
        EXPECT_EQ(HurtsOfTheMainActor().size(), attack);
    }
}

// In the levels fight a hit of the main actor into the second life level is cut to that level's top; the
// CrowMaster vanishes, sends its flock to the level's point, reappears there and goes back through its
// pursuit. Another actor's hit, and a second hit within a fifth of a second, cost nothing.
TEST_F(CrowMasterSceneTest, AHitIntoTheNextLifeLevelTeleportsTheCrowMasterToThatLevelsPoint)
{
    OBJ_GameObject* flock = Receiver();
    Set(Block(), C::mo_CrowManager, RefOf(flock));
    OBJ_GameObject* point = Point(2, {-6.5f, 6.5f, 0.0f});
    SetUpAndStart();
    ASSERT_TRUE(WalkIntoTheFight());
    ASSERT_EQ(Get(Block(), C::mo_Teleport_Level2), RefOf(point));
    ASSERT_EQ(Get(Block(), C::mi_HP), 300);
    // The main actor's hits are not parried.
    g_puppet.answers[0x20000000 | 3] = 1;
    Set(Block(), C::mf_HurtCheck_Time, AI_Time_GetCurrent() - 1.0f);
    Hurt(kMainActor, 4, 110.0f);
    Frame();
    EXPECT_EQ(Get(Block(), C::mi_HP), 197) << "cut to the second level's top";
    EXPECT_EQ(AI_Act_GetAction(object), 54);
    EXPECT_EQ(Get(Block(), C::mi_State), 84);
    Frames(15);
    Hurt(RefOf(Receiver()), 4, 50.0f);
    Frame();
    EXPECT_EQ(Get(Block(), C::mi_HP), 197) << "another actor's hit costs nothing";
    const MATH_Vector pelvis = PositionOf(RefOf(channels->Of(3)));
    kit->EndAction();
    ASSERT_TRUE(FramesUntilState(85, 240)) << "vanished after the level change's 3 s";
    EXPECT_FLOAT_EQ(PositionOf(me).x, -6.5f);
    EXPECT_FLOAT_EQ(PositionOf(me).y, 6.5f);
    EXPECT_EQ(Get(Block(), C::mb_Teleporting), 1) << "hidden";
    EXPECT_EQ(GetAt(Block(), C::mai_Attachment_State, 0), 3) << "its weapon hidden with it";
    OBJ_GameObject* weapon = ObjectOf(GetAt(Block(), C::mao_Attachment, 0));
    ASSERT_NE(weapon, nullptr);
    EXPECT_NE(weapon->secondFlags & kUpdateOff, 0u) << "and out of the update";
    std::vector<AI_Message> calls;
    for (const AI_Message& m : ReceivedBy(flock, 2))
    {
        if (m.i1 == 206)
        {
            calls.push_back(m);
        }
    }
    ASSERT_EQ(calls.size(), 1u) << "the flock is sent to the point once";
    EXPECT_EQ(calls[0].i2, 1);
    EXPECT_FLOAT_EQ(calls[0].vec1.x, pelvis.x) << "from the pelvis";
    EXPECT_FLOAT_EQ(calls[0].vec2.x, -6.5f) << "to the level's point";
    Event(303);
    ASSERT_TRUE(FramesUntilState(86, 5));
    EXPECT_EQ(AI_Act_GetAction(object), 55);
    ASSERT_TRUE(FramesUntilState(17, 5));
    EXPECT_EQ(Track2(), Behaviour(C::mfn_Bhv_Navigation));

    // Two hits 0.1 s apart: the second is not evaluated.
    Set(Block(), C::mf_HurtCheck_Time, AI_Time_GetCurrent() - 1.0f);
    Hurt(kMainActor, 4, 10.0f);
    Frame();
    EXPECT_EQ(Get(Block(), C::mi_HP), 187);
    Frames(5);
    Hurt(kMainActor, 4, 10.0f);
    Frame();
    EXPECT_EQ(Get(Block(), C::mi_HP), 187);
}

// A killing hit while it fights: the death sequence runs on the death track, the CrowMaster goes offline
// five seconds after its fall and is destroyed 10.6 s later; the world's frames go on without it.
TEST_F(CrowMasterSceneTest, AKillingHitEndsInTheDestructionAndTheFramesGoOn)
{
    SetUpAndStart();
    Set(Block(), C::mi_ActorMode, 4);
    AI_Obj_SetPosition(Puppet(), {5.0f, 0.5f, 0.0f});
    AI_Obj_SetPosition(object, {7.5f, 0.5f, 0.0f});
    Set(Block(), C::mi_State, 51);
    RunOnTrack2(C::mfn_Bhv_Combat);
    Set(Block(), C::mi_HP, 10);
    Set(Block(), C::mi_Hurt_Type, 2);
    Set(Block(), C::mf_Hurt_Damage, 210.0f);
    C::fn_Hurt_React(me);
    EXPECT_EQ(Get(Block(), C::mi_HP), 0);
    EXPECT_EQ(Track2(), Behaviour(C::mfn_Bhv_Death));
    // Its fall has played past its middle and ended.
    kit->PlayTrack(100, 60.0f);
    kit->EndAction();
    ASSERT_TRUE(FramesUntilState(176, 100, 0.1f)) << "still after its fall";
    Frame(0.1f);
    EXPECT_EQ(Get(Block(), C::mi_ActorMode), 2) << "offline in its removal wait, whichever clock ended the fall";
    AI_Instance* before = Block();
    for (int i = 0; i < 150 && AI_InstanceOfObject(object) == before; ++i)
    {
        Frame(0.1f);
    }
    Frames(5, 0.1f);
    SUCCEED() << "the frames ran on after the removal wait";
}

// The single-level fight targets the main actor at once, makes four soft bodies and looks for no teleport
// point; a target that runs beyond the fight's reach after a move is let go for the approach.
TEST_F(CrowMasterSceneTest, TheSingleLevelFightTargetsAtOnceAndLetsATargetThatRanOffGo)
{
    for (std::int32_t level = 1; level <= 3; ++level)
    {
        Point(level, {-4.0f * static_cast<float>(level), 4.0f, 0.0f});
    }
    SetUpAndStart(C::kFightSingleLevel);
    EXPECT_EQ(Get(Block(), C::mi_State), 5) << "no wait for the main actor";
    EXPECT_TRUE(Designates(Get(Block(), C::mo_Target), RefOf(Puppet())));
    Frame();
    ASSERT_EQ(Get(Block(), C::mi_ActorMode), 4);
    std::int32_t cloth = 0;
    for (std::int64_t i = 0; i < C::kClothPieces; ++i)
    {
        cloth += GetAt(Block(), C::mao_Cloth, i) != kNoObject ? 1 : 0;
    }
    EXPECT_EQ(cloth, 4);
    for (const auto point : {C::mo_Teleport_Level1, C::mo_Teleport_Level2, C::mo_Teleport_Level3})
    {
        EXPECT_EQ(Get(Block(), point), kNoObject) << "no teleport search";
    }
    ASSERT_TRUE(WalkIntoTheFight());
    // The target runs beyond the reach (a squared distance above 1000, both still on the floor's grid)
    // while a move plays.
    AI_Obj_SetPosition(Puppet(), {-13.0f, -13.0f, 0.0f});
    AI_Obj_SetPosition(object, {13.0f, 13.0f, 0.0f});
    for (int i = 0; i < 60 && Get(Block(), C::mi_State) != 79; ++i)
    {
        kit->EndAction();
        Frame();
    }
    ASSERT_EQ(Get(Block(), C::mi_State), 79) << "a move ended: it disengages";
    EXPECT_EQ(AI_Act_GetAction(object), 87);
    kit->EndAction();
    Frame();
    EXPECT_EQ(Track2(), Behaviour(C::mfn_Bhv_Approach));
    EXPECT_GT(Get(Block(), C::mf_Approach_Timer), 7.9f) << "8 s of chase, one frame counted down at most";
    EXPECT_LE(Get(Block(), C::mf_Approach_Timer), 8.0f);
}

// A kill at once by the main actor's heavy blow: the soul figure leaves the body and plays its half of the
// kill; the camera hears of the kill and of its end; the CrowMaster goes offline, its spawner told of the
// kill, and is destroyed while the frames go on.
TEST_F(CrowMasterSceneTest, AHeavyBlowKillsAtOnceTheSoulLeavesAndTheCrowMasterIsRemoved)
{
    OBJ_GameObject* soulTemplate = SoulTemplate();
    OBJ_GameObject* spawner = QuietActor(Enemies_Spawner::kModel);
    Enemies_Spawner::fn_Child_Add(RefOf(spawner), me);
    Set(Block(), C::mo_Spawner, RefOf(spawner));
    SetUpAndStart();
    ASSERT_TRUE(WalkIntoTheFight());
    EXPECT_TRUE(InCombat());
    // The shared value B set (the player's finishing mode) and the main actor answering its allied-type
    // question: the blow cannot be parried and kills.
    Combat_Manager::fn_MainActorSpecialMode_Set(manager, 1);
    g_puppet.info[kInfoType] = 1;
    const std::int32_t kills = Get(Self(), Combat_Manager::mi_Counter);
    AI_Act_SetAction(object, 14);
    kit->PlayTrack(100, 30.0f);
    Set(Block(), C::mf_HurtCheck_Time, AI_Time_GetCurrent() - 1.0f);
    Hurt(kMainActor, 4, 20.0f, 3, 1);
    Frame();
    EXPECT_EQ(Get(Block(), C::mi_HP), 0);
    EXPECT_EQ(AI_Act_GetAction(object), 74) << "the heavy blow's kill";
    EXPECT_EQ(Track2(), Behaviour(C::mfn_Bhv_Death));
    ASSERT_TRUE(FramesUntilState(172, 3)) << "the kill ran";
    // The finishing blow is over: its slow motion ends.
    Combat_Manager::fn_MainActorSpecialMode_Set(manager, 0);
    EXPECT_EQ(Get(Self(), Combat_Manager::mi_Counter), kills + 1);
    EXPECT_EQ(CameraInteractions(10), 2) << "the kill, then its camera code";
    EXPECT_EQ(std::count(g_puppet.recorded.begin(), g_puppet.recorded.end(), std::make_pair(10, 14)), 1)
        << "the heavy blow's code";
    OBJ_GameObject* soul = ObjectOf(Get(Block(), C::mo_Soul));
    ASSERT_NE(soul, nullptr);
    EXPECT_NE(soul, soulTemplate);
    EXPECT_EQ(AI_Act_GetAction(soul), 2) << "the soul's half of the kill";
    const MATH_Vector at = PositionOf(me);
    EXPECT_FLOAT_EQ(PositionOf(RefOf(soul)).x, at.x);
    ASSERT_NE(Get(Block(), C::mo_Soul_Pelvis), kNoObject) << "the soul's own channels";
    EXPECT_NE(Get(Block(), C::mo_Soul_Head), kNoObject);
    EXPECT_EQ(HiddenGraphicObjects(channels->Of(3)), (std::vector<int>{1, 3, 5})) << "the CrowMaster's half";
    EXPECT_EQ(HiddenGraphicObjects(ObjectOf(Get(Block(), C::mo_Soul_Pelvis))), (std::vector<int>{0, 2, 4}))
        << "the soul's half, on its own copy of the pelvis's look";

    kit->PlayTrack(100, 60.0f);
    kit->EndAction();
    ASSERT_TRUE(FramesUntilState(175, 3));
    EXPECT_EQ(CameraInteractions(11), 1);
    EXPECT_EQ(Get(Block(), C::mb_Spawn_Remains), 0) << "no remains after a kill rule";
    ASSERT_TRUE(EndingFramesUntilState(176, 60, 0.1f)) << "5 s after the action's end";
    EXPECT_EQ(Get(Block(), C::mi_ActorMode), 2);
    std::int32_t dead = 0;
    Enemies_Spawner::fni_GetDeadCount(RefOf(spawner), &dead);
    EXPECT_EQ(dead, 1) << "the spawner told of the kill";
    EXPECT_FALSE(InCombat()) << "the combat manager left";
    for (const int track : {0, 1, 3, 4})
    {
        EXPECT_EQ(Block()->tracks[track].function, nullptr) << "track " << track;
    }
    EXPECT_TRUE(EndingFramesUntilDestroyed(120)) << "destroyed 10.6 s later";
    Frames(5, 0.1f);
}

// Message 111 while it fights takes it offline into the same removal wait.
TEST_F(CrowMasterSceneTest, GoingOfflineWhileItFightsLeadsIntoTheRemovalWait)
{
    SetUpAndStart();
    ASSERT_TRUE(WalkIntoTheFight());
    AI_Message offline{};
    offline.id = 111;
    AI_Msg_Send(object, &offline);
    Frame();
    EXPECT_EQ(Get(Block(), C::mi_ActorMode), 2);
    EXPECT_EQ(Get(Block(), C::mi_State), 176);
    EXPECT_EQ(Track2(), Behaviour(C::mfn_Bhv_Death));
    EXPECT_FALSE(InCombat());
    EXPECT_TRUE(EndingFramesUntilDestroyed(120)) << "destroyed after the wait";
    Frames(5, 0.1f);
}

// Each object the CrowMaster holds goes while it fights, and then while it dies; what it forgets leaves no
// stale address behind, and the frames go on to its destruction.
TEST_F(CrowMasterSceneTest, WhatItHoldsCanGoWhileItFightsAndDiesAndTheFramesGoOn)
{
    OBJ_GameObject* flock = Receiver();
    Set(Block(), C::mo_CrowManager, RefOf(flock));
    OBJ_GameObject* level2 = Point(2, {-6.5f, 6.5f, 0.0f});
    Point(1, {-6.5f, -6.5f, 0.0f});
    Point(3, {6.5f, -6.5f, 0.0f});
    Set(Block(), C::mo_Spawner, RefOf(QuietActor(Enemies_Spawner::kModel)));
    Set(Block(), C::mo_HitFX_Template, RefOf(Template(Enemies_FXCarrier::kModel)));
    Set(Block(), C::mo_Soul_Template, RefOf(Template(kSoul)));
    SetUpAndStart();
    ASSERT_TRUE(WalkIntoTheFight());
    ASSERT_EQ(Get(Block(), C::mo_Teleport_Level2), RefOf(level2));
    // A hit by another actor shows the hit effect (and costs nothing).
    Set(Block(), C::mf_HurtCheck_Time, AI_Time_GetCurrent() - 1.0f);
    Hurt(RefOf(Receiver()), 4, 10.0f);
    Frame();
    ASSERT_NE(Get(Block(), C::mo_HitFX), kNoObject);
    // What the fight, its messages and its data give it besides.
    Set(Block(), C::mo_Weapon_Held, RefOf(QuietActor(scripts::Weapon::kModel)));
    Set(Block(), C::mo_Grabbed, RefOf(Actor(kGrabbed, false)));
    Set(Block(), C::mo_Soul_Companion, RefOf(Plain()));
    Set(Block(), C::mo_Cinematic_ActionSource, RefOf(Plain()));
    Set(Block(), C::mo_CinematicLink, RefOf(Plain()));
    Set(Block(), C::mo_Teleport_Destination, RefOf(Plain()));
    Set(Block(), C::mo_Interaction_Sender, RefOf(Receiver()));

    for (const Var<ObjRef> held :
         {C::mo_Weapon_Held, C::mo_Spawner, C::mo_HitFX, C::mo_Grabbed, C::mo_FX_RobeSmoke, C::mo_FX_RobeSmokeTrail,
          C::mo_CrowManager, C::mo_Interaction_Sender, C::mo_Teleport_Level2, C::mo_Teleport_Destination,
          C::mo_CinematicLink, C::mo_Cinematic_ActionSource, C::mo_Soul_Companion})
    {
        const ObjRef object = Get(Block(), held);
        SCOPED_TRACE(testing::Message() << "variable at byte " << held.offset);
        ASSERT_NE(object, kNoObject);
        Remove(object);
        EXPECT_EQ(Get(Block(), held), kNoObject);
    }
    const ObjRef weapon = GetAt(Block(), C::mao_Attachment, 0);
    ASSERT_NE(weapon, kNoObject);
    Remove(weapon);
    EXPECT_EQ(GetAt(Block(), C::mao_Attachment, 0), kNoObject);

    // The level change with its point gone reports and stays put (the main actor's hits not parried).
    g_puppet.answers[0x20000000 | 3] = 1;
    const MATH_Vector before = PositionOf(me);
    Set(Block(), C::mf_HurtCheck_Time, AI_Time_GetCurrent() - 1.0f);
    Hurt(kMainActor, 4, 110.0f);
    Frame();
    ASSERT_EQ(Get(Block(), C::mi_State), 84);
    kit->EndAction();
    ASSERT_TRUE(FramesUntilState(85, 240));
    EXPECT_FLOAT_EQ(PositionOf(me).x, before.x);
    Event(303);
    Frames(10);

    // Killed: the soul goes while the kill plays, then the target and the main actor are forgotten.
    g_puppet.info[kInfoType] = 1;
    Combat_Manager::fn_MainActorSpecialMode_Set(manager, 1);
    Set(Block(), C::mf_HurtCheck_Time, AI_Time_GetCurrent() - 1.0f);
    Hurt(kMainActor, 4, 20.0f, 3, 1);
    Frames(3);
    ASSERT_EQ(Track2(), Behaviour(C::mfn_Bhv_Death));
    Combat_Manager::fn_MainActorSpecialMode_Set(manager, 0);
    const ObjRef soul = Get(Block(), C::mo_Soul);
    ASSERT_NE(soul, kNoObject);
    Remove(soul);
    EXPECT_EQ(Get(Block(), C::mo_Soul), kNoObject);
    // One variable a notice, the first that names it.
    for (int notice = 0; notice < 4; ++notice)
    {
        Combat_Manager::fn_Reference_RemoveFromActor(manager, me, RefOf(Puppet()));
    }
    for (const Var<ObjRef> held : {C::mo_Target, C::mo_Player, C::mo_Player_Start})
    {
        EXPECT_EQ(Get(Block(), held), kNoObject) << "variable at byte " << held.offset;
    }
    // Its kill plays past its middle to its end.
    kit->PlayTrack(100, 60.0f);
    EXPECT_TRUE(EndingFramesUntilDestroyed(200)) << "destroyed at the end of its removal wait";
    Frames(5, 0.1f);
}

} // namespace crowmaster_scene_test
