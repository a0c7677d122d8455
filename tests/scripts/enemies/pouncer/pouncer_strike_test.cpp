// A Pouncer's close attack as its animation events drive it: event 213 arms the weapon with its damage,
// each frame's hit test hurts what lies on the weapon's zone once per strike, at most five objects at a
// time, and 214 ends the strike.
#include "tests/scripts/enemies/pouncer/pouncer_scene.h"

#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "scripts/enemies/pouncer/pouncer_attacks.h"
#include "scripts/enemies/pouncer/pouncer_behaviours.h"
#include "tests/engine/collision/collision_world.h"
#include "tests/support/collision_fixture.h"

#include <gtest/gtest.h>

#include <map>

namespace pouncer_strike_test
{
using namespace pouncer_scene;

constexpr float kLineY = 20.0f;

class PouncerStrikeTest : public PouncerScene
{
protected:
    void SetUp() override
    {
        extraModels = {&kBreakable, &kUnrammed};
        PouncerScene::SetUp();
        pouncer = MakePouncer({0.5f, kLineY - 1.5f, 0.0f}, false);
        AI_Instance* self = Block(pouncer);
        Set(self, P::mo_Target, RefOf(puppet));
        Set(self, P::mi_Flags, 0x10001);
        Set(self, P::mi_FlagsApplied, 0x10001);
        P::fn_SetMode(RefOf(pouncer), 14);
        RunBehaviour(pouncer, P::Behaviour::CloseAttack);
        // The next item's first word carries attack type 2.
        PlayItems({{0, 0}, {0, 0x2}});
        weapon = MakeWeapon(12);
        AI_Obj_SetPosition(weapon, {0.0f, kLineY, 1.0f});
        AddQueryableZones(weapon, World(), 0.1f, 4, 0);
        MakeZoneBox(weapon, 3, {0.0f, -0.05f, -0.05f}, {2.0f, 0.05f, 0.05f});
        Set(self, P::mo_Weapon, RefOf(weapon));
    }
    void PlayItems(const std::vector<std::pair<std::uint8_t, std::uint16_t>>& items) { kits[pouncer]->Play(items, 0); }
    // An object on the weapon's line at x whose zone 2 is hittable.
    OBJ_GameObject* Victim(float x)
    {
        OBJ_GameObject* victim = Receiver();
        AI_Obj_SetPosition(victim, {x, kLineY, 1.0f});
        AddQueryableZones(victim, World(), 0.3f, 3, 1);
        AI_Col_SetZoneUserByte(victim, 2, 0x1);
        return victim;
    }
    void Event(std::int32_t code, std::int32_t parameter)
    {
        AI_Message event{};
        event.id = 2;
        event.i1 = code;
        event.i2 = parameter;
        AI_Msg_Send(pouncer, &event);
    }
    // The hurt messages each object was sent so far.
    std::map<OBJ_GameObject*, std::vector<AI_Message>> Hurts() const
    {
        std::map<OBJ_GameObject*, std::vector<AI_Message>> hurts;
        for (const ReceivedMessage& received : Received())
        {
            if (received.message.id == 1 && received.message.sender == RefOf(pouncer))
            {
                hurts[received.receiver].push_back(received.message);
            }
        }
        return hurts;
    }

    OBJ_GameObject* pouncer = nullptr;
    OBJ_GameObject* weapon = nullptr;
};

TEST_F(PouncerStrikeTest, OneStrikeHurtsWhatItMeetsOnceWithTheWeaponsDamage)
{
    OBJ_GameObject* victim = Victim(1.0f);
    Event(213, 2);
    Frames(6);
    Event(214, 2);
    Frames(3);
    const auto hurts = Hurts();
    ASSERT_EQ(hurts.count(victim), 1u);
    ASSERT_EQ(hurts.at(victim).size(), 1u) << "one message per object per strike";
    const AI_Message& hurt = hurts.at(victim).front();
    EXPECT_EQ(hurt.i1, 0x8014 + 2 * 2048) << "the zone word with the next item's attack type";
    EXPECT_EQ(hurt.f1, 12.0f) << "the weapon's damage word, taken by event 213";
    EXPECT_EQ(Get(Block(pouncer), P::mi_Damage), 12);
    EXPECT_EQ(Flags(pouncer) & 0x8, 0) << "214 ends the strike";

    // The next strike empties the hit list: the same object is hurt again.
    Event(213, 2);
    Frames(4);
    EXPECT_EQ(Hurts().at(victim).size(), 2u);
}

// Six objects on the weapon: five are collected at a time, the fifth slot of the hit list is overwritten,
// so that one of them is hurt again on a later frame of the same strike.
TEST_F(PouncerStrikeTest, AtMostFiveObjectsAreCollectedAndTheFifthSlotIsOverwritten)
{
    for (int i = 0; i < 6; ++i)
    {
        Victim(0.2f + 0.3f * static_cast<float>(i));
    }
    Event(213, 2);
    Frames(2);
    std::size_t first = 0;
    for (const auto& [victim, list] : Hurts())
    {
        first += list.size();
    }
    EXPECT_EQ(first, 5u) << "five collected in the strike's first hit test";
    Frames(3);
    std::size_t again = 0;
    for (const auto& [victim, list] : Hurts())
    {
        again += list.size() > 1 ? 1 : 0;
    }
    EXPECT_EQ(again, 1u) << "only the object in the overwritten slot is hurt again";
}

// A Pouncer moving at 0.5 or more hurts what touches its zone 2 once: 999999.0 for the breakable model,
// nothing for the other model, nothing for its target, 10.0 for anything else.
TEST_F(PouncerStrikeTest, AFastPouncerRamsWhatItTouchesButNeverItsTarget)
{
    const MATH_Vector at{0.5f, kLineY - 1.5f, 0.0f};
    AddQueryableZones(pouncer, World(), 1.0f, 3, 0);
    const auto touching = [&](OBJ_GameObject* object, float dx)
    {
        AI_Obj_SetPosition(object, {at.x + dx, at.y, at.z});
        AddQueryableZones(object, World(), 0.3f, 3, 0);
        // A solid (the ram's filter), among the Pouncer's candidates.
        object->identityFlags |= OBJ_ID_COLLISION_MAP;
        Link(pouncer, object);
        return object;
    };
    OBJ_GameObject* breakable = touching(Actor(kBreakable), 0.5f);
    OBJ_GameObject* unrammed = touching(Actor(kUnrammed), -0.5f);
    OBJ_GameObject* other = touching(Receiver(), 0.8f);
    touching(puppet, -0.8f);
    const MATH_Vector slow{0.4f, 0.0f, 0.0f};
    const MATH_Vector fast{0.5f, 0.0f, 0.0f};
    // Within one frame: the candidates are the frame's.
    for (const MATH_Vector& speed : {slow, fast, fast})
    {
        AI_Dyn_SetSpeed(pouncer, &speed);
        P::fn_Attack_Ram(RefOf(pouncer));
    }
    Frames(2);
    const auto hurts = Hurts();
    ASSERT_EQ(hurts.count(breakable), 1u);
    ASSERT_EQ(hurts.at(breakable).size(), 1u) << "once, and not while slow";
    EXPECT_EQ(hurts.at(breakable).front().f1, 999999.0f);
    EXPECT_EQ(hurts.at(breakable).front().i1, 0xDEC14);
    ASSERT_EQ(hurts.count(other), 1u);
    EXPECT_EQ(hurts.at(other).front().f1, 10.0f);
    EXPECT_EQ(hurts.count(unrammed), 0u);
    EXPECT_EQ(hurts.count(puppet), 0u) << "never the target";
}

} // namespace pouncer_strike_test
