// The combat manager reaches a described Pouncer through its dispatchers: one row per answer and set-up.
#include "tests/scripts/enemies/pouncer/pouncer_scene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pouncer_dispatch_test
{
using namespace pouncer_scene;

// Adds nothing to the scene; it only gives the test a suite name of its own.
class PouncerDispatchTest : public PouncerScene
{
};

// The rows run in table order on one Pouncer and build on each other's state, so moving or
// removing one can break later ones. The attack is granted before it is taken back, the hit points
// are read before the hurt, and the weapon rows go from added to given away, made from the
// template and taken.
TEST_F(PouncerDispatchTest, TheCombatManagersDispatchersReachThePouncersOwnProcedures)
{
    OBJ_GameObject* pouncerObject = MakePouncer({0.5f, -1.5f, 0.0f});
    const ObjRef pouncer = RefOf(pouncerObject);
    AI_Instance* self = Block(pouncerObject);
    OBJ_GameObject* weapon = MakeWeapon(12);
    const ObjRef location = RefOf(Plain());
    const ObjRef spawner = RefOf(QuietActor(Enemies_Spawner::kModel));
    const ObjRef weaponTemplate = RefOf(MakeWeapon(7));
    // Its two body-part channels, where the vector queries look.
    OBJ_GameObject* armour = Plain();
    // Every component of the two positions is a different digit, so (1, 2, 3) reads as 123 and (4,
    // 5, 6) as 456. A swapped axis or the wrong channel therefore shows up in the number.
    AI_Obj_SetPosition(armour, {1.0f, 2.0f, 3.0f});
    Set(self, P::mo_Channel30, RefOf(armour));
    OBJ_GameObject* body = Plain();
    AI_Obj_SetPosition(body, {4.0f, 5.0f, 6.0f});
    Set(self, P::mo_Channel3, RefOf(body));
    // A position's whole components as one number (x y z as digits).
    const auto digits = [](const MATH_Vector& v)
    { return static_cast<std::int64_t>(std::lround(v.x * 100.0f + v.y * 10.0f + v.z)); };
    // References, flags and counts are all widened to 64 bits so that one row type and one
    // comparison serve every dispatcher.
    struct Case
    {
        const char* what;
        // Building the table calls nothing; the call runs when the loop reaches its row and sees
        // the state the earlier rows left.
        std::function<std::int64_t()> call;
        std::int64_t expected;
    };
    const Case cases[] = {
        {"spawner",
         [&]
         {
             fn_Setup_Actor_Spawner(manager, pouncer, spawner);
             return static_cast<std::int64_t>(Get(self, P::mo_Spawner));
         },
         static_cast<std::int64_t>(spawner)},
        {"the attack granted",
         [&]
         {
             fn_ActorInfo_ToggleAttack(manager, pouncer, 1);
             // Masked to the grant bit, so the row does not depend on the Pouncer's other flags.
             return std::int64_t{Get(self, P::mi_Flags) & 0x10000};
         },
         0x10000},
        {"the attack taken back",
         [&]
         {
             fn_ActorInfo_ToggleAttack(manager, pouncer, 0);
             return std::int64_t{Get(self, P::mi_Flags) & 0x10000};
         },
         0},
        {"the information vector: its armour channel",
         [&]
         {
             MATH_Vector out{};
             fnv_GetActorInfoVector(manager, &out, pouncer);
             return digits(out);
         },
         123},
        {"the aim point: its body channel",
         [&]
         {
             MATH_Vector out{};
             fnv_GetActorAimPoint(manager, &out, pouncer);
             return digits(out);
         },
         456},
        {"location",
         [&]
         {
             // This location stays set until the last row removes it.
             fn_Setup_Actor_Location(manager, pouncer, location);
             return static_cast<std::int64_t>(Get(self, P::mo_Location));
         },
         static_cast<std::int64_t>(location)},
        {"set-up flags",
         [&]
         {
             fn_Setup_Actor_Flags(manager, pouncer, 0x31);
             return static_cast<std::int64_t>(Get(self, P::mi_SetupFlags));
         },
         0x31},
        {"allied type",
         [&]
         {
             fn_Setup_Actor_AlliedType(manager, pouncer, 3);
             return static_cast<std::int64_t>(Get(self, P::mi_AlliedType));
         },
         3},
        {"a weapon added while it holds none",
         [&]
         {
             // Relies on no earlier row having given the Pouncer a weapon, since it takes one only
             // while it holds none.
             fn_Reference_AddToActor(manager, pouncer, RefOf(weapon));
             return static_cast<std::int64_t>(Get(self, P::mo_Weapon));
         },
         static_cast<std::int64_t>(RefOf(weapon))},
        {"hit points",
         [&]
         {
             std::int32_t out = 0;
             fni_GetActorHP(manager, &out, pouncer);
             return std::int64_t{out};
         },
         100},
        {"maximal hit points",
         [&]
         {
             std::int32_t out = 0;
             fni_GetActorMaxHP(manager, &out, pouncer);
             return std::int64_t{out};
         },
         100},
        {"actor type",
         [&]
         {
             std::int32_t out = 0;
             fni_GetActorType(manager, &out, pouncer);
             return std::int64_t{out};
         },
         128},
        {"can attack away from the fight",
         [&]
         {
             // Starts at -1 so that the expected 0 has to come from the dispatcher; the next row
             // does the same.
             std::int32_t out = -1;
             fni_ActorInfo_CanAttack(manager, &out, pouncer);
             return std::int64_t{out};
         },
         0},
        {"can perform away from the fight",
         [&]
         {
             std::int32_t out = -1;
             fni_ActorInfo_CanPerformAttack(manager, &out, pouncer);
             return std::int64_t{out};
         },
         0},
        {"the hurt of a lurking actor is taken",
         [&]
         {
             // The hurt goes straight to the dispatcher instead of being sent as a message. The
             // row checks the hit points, 100 - 10 = 90, and not the value returned in the out
             // parameter.
             AI_Message hurt{};
             hurt.sender = RefOf(puppet);
             hurt.f1 = 10.0f;
             std::int32_t out = -1;
             fni_ActorInteraction_Hurt(manager, &out, pouncer, hurt);
             return static_cast<std::int64_t>(Get(self, P::mi_HP));
         },
         90},
        {"the weapon given away",
         [&]
         {
             // Giving also empties the Pouncer's weapon variable, which the template row after it
             // needs.
             ObjRef out = kNoObject;
             fno_ActorInteraction_GiveWeapon(manager, &out, pouncer);
             return static_cast<std::int64_t>(out);
         },
         static_cast<std::int64_t>(RefOf(weapon))},
        {"a weapon made from the template while it holds none",
         [&]
         {
             fn_Setup_Actor_Weapon(manager, pouncer, weaponTemplate);
             // The Pouncer must hold a new weapon: an empty variable or the template's own
             // reference both make the row fail.
             const ObjRef made = Get(self, P::mo_Weapon);
             return std::int64_t{made != kNoObject && made != weaponTemplate};
         },
         1},
        {"its weapon taken",
         [&]
         {
             ObjRef out = kNoObject;
             fno_ActorInteraction_TakeWeapon(manager, &out, pouncer, 0);
             // Unlike giving, taking leaves the weapon with the Pouncer: the reference handed out
             // must still equal the one it holds after the call.
             return std::int64_t{out != kNoObject && out == Get(self, P::mo_Weapon)};
         },
         1},
        {"a removed location is forgotten",
         [&]
         {
             // Means something only because the location row filled the variable earlier;
             // otherwise it would be empty before the call.
             fn_Reference_RemoveFromActor(manager, pouncer, location);
             return static_cast<std::int64_t>(Get(self, P::mo_Location));
         },
         0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Cleared before each call, so that a diagnostic from the scene's set-up or an earlier row
        // is not counted against this one.
        m_diagnostics.clear();
        EXPECT_EQ(c.call(), c.expected);
        EXPECT_TRUE(m_diagnostics.empty()) << "every row is the Pouncer's";
    }
}

} // namespace pouncer_dispatch_test
