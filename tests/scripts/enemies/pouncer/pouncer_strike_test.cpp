// A Pouncer's close attack as its animation events drive it: event 213 arms the weapon with its damage,
// each frame's hit test hurts what lies on the weapon's zone once per strike, at most five objects at a
// time, and 214 ends the strike.
#include "tests/scripts/enemies/pouncer/pouncer_scene.h"

#include "engine/ai/natives/aicolzones.h"
#include "scripts/enemies/pouncer/pouncer_behaviours.h"
#include "tests/support/collision_fixture.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
using namespace pouncer_scene;

constexpr float kLineY = 20.0f;

class PouncerStrikeTest : public PouncerScene
{
protected:
    void SetUp() override
    {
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

} // namespace
