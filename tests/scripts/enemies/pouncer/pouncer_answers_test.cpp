/*
 * Calls the Pouncer's answer and set-up procedures directly, without going through a dispatcher or
 * stepping frames. Each test writes the instance's variables, calls a procedure with the Pouncer's
 * own reference, then checks the out parameter or reads the variables back. The set-up runs anew
 * before each test, but the table loops reuse one Pouncer, so a row must write every input that
 * differs between rows.
 */
#include "scripts/enemies/pouncer/pouncer_answers.h"
#include "scripts/enemies/pouncer/pouncer_setup.h"
#include "scripts/enemies/pouncer/pouncer_vars.h"

#include "engine/ai/aimessages.h"
#include "scripts/enemies/coordination/weapon_model.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

namespace pouncer_answers_test
{
using namespace scripts;
namespace P = scripts::Pouncer;

// Holds one Pouncer in three forms: the object, its AI instance for access to variables, and the
// reference the procedures take as their first argument.
class PouncerAnswersTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        // The weapon model is opened as well because the weapon test makes actors of it.
        OpenScene({&P::kModel, &Weapon::kModel});
        pouncer = Actor(P::kModel, false);
        self = AI_InstanceOfObject(pouncer);
        me = RefOf(pouncer);
    }
    OBJ_GameObject* pouncer = nullptr;
    AI_Instance* self = nullptr;
    ObjRef me = kNoObject;
};

// The code's bits are read in the order 0x2, 0x4, 0x10, 0x1; while deactivated the hit points answer the
// maximum.
TEST_F(PouncerAnswersTest, TheInformationCodeIsReadBitByBitInItsOrder)
{
    Set(self, P::mi_HP, 33);
    Set(self, P::mi_MaxHP, 100);
    Set(self, P::mi_AlliedType, 1);
    struct Case
    {
        std::int32_t flags;
        std::int32_t code;
        std::int32_t answer;
    };
    // The first matching bit wins: 0x2 | 0x4 gives the 33 hit points, not the maximum of 100, and
    // 0x10 | 0x1 gives the allied type 1, not 128. Flag 0x40000 turns the answer to 0x2 from 33
    // into 100 and leaves that to 0x4 at 100. Code 0x8 matches none of the four bits and gives 0.
    const Case cases[] = {
        {0, 0x2, 33},       {0x40000, 0x2, 100}, {0, 0x2 | 0x4, 33}, {0, 0x4 | 0x10, 100},
        {0, 0x10 | 0x1, 1}, {0, 0x1, 128},       {0, 0x8, 0},        {0x40000, 0x4, 100},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        Set(self, P::mi_Flags, c.flags);
        // Starting from -1 shows that the 0 for an unmatched code is really written.
        std::int32_t out = -1;
        P::fni_GetActorInfo(me, &out, c.code);
        EXPECT_EQ(out, c.answer);
    }
}

// Every variable that designates a removed object forgets it, the body double with its two channels; the
// others keep theirs.
TEST_F(PouncerAnswersTest, ARemovedObjectIsForgottenWhereverItIsHeld)
{
    const ObjRef gone = RefOf(Plain());
    const ObjRef kept = RefOf(Plain());
    const Var<ObjRef> held[] = {P::mo_Location, P::mo_Weapon,     P::mo_Spawner, P::mo_RemainsDouble,
                                P::mo_Target,   P::mo_LinkSource, P::mo_Shield,  P::mo_BodyDouble};
    for (const Var<ObjRef>& variable : held)
    {
        Set(self, variable, gone);
    }
    // The double's channels hold the object that stays, so they can only be cleared because the
    // double itself goes, not because their own value matches.
    Set(self, P::mo_BodyChannel3, kept);
    Set(self, P::mo_BodyChannel30, kept);
    Set(self, P::mo_Channel3, gone);
    P::fn_Reference_Remove(me, gone);
    for (const Var<ObjRef>& variable : held)
    {
        EXPECT_EQ(Get(self, variable), kNoObject) << "at " << variable.offset;
    }
    EXPECT_EQ(Get(self, P::mo_BodyChannel3), kNoObject) << "the double's channels go with it";
    EXPECT_EQ(Get(self, P::mo_BodyChannel30), kNoObject);
    EXPECT_EQ(Get(self, P::mo_Channel3), gone) << "its own channel objects are its own";
    // With the target now on the other object, a second removal of the same reference must leave
    // it alone.
    Set(self, P::mo_Target, kept);
    P::fn_Reference_Remove(me, gone);
    EXPECT_EQ(Get(self, P::mo_Target), kept);
}

// A weapon is taken only while it holds none and only of the weapon model; giving it hands it over once.
TEST_F(PouncerAnswersTest, AWeaponIsTakenWhileItHoldsNoneAndGivenAwayOnce)
{
    const ObjRef other = RefOf(Plain());
    P::fn_Reference_Add(me, other);
    EXPECT_EQ(Get(self, P::mo_Weapon), kNoObject) << "not a weapon";
    OBJ_GameObject* weapon = Actor(Weapon::kModel, false);
    // Set to 1 beforehand so that the 0 read after the weapon is given away shows a change.
    Set(AI_InstanceOfObject(weapon), VarOf<std::int32_t>(Weapon::kVars, "mi_GripHeld"), 1);
    P::fn_Reference_Add(me, RefOf(weapon));
    EXPECT_EQ(Get(self, P::mo_Weapon), RefOf(weapon));
    P::fn_Reference_Add(me, RefOf(Actor(Weapon::kModel, false)));
    EXPECT_EQ(Get(self, P::mo_Weapon), RefOf(weapon)) << "the first stays";
    ObjRef given = kNoObject;
    P::fno_ActorInteraction_GiveWeapon(me, &given);
    EXPECT_EQ(given, RefOf(weapon));
    EXPECT_EQ(Get(self, P::mo_Weapon), kNoObject);
    EXPECT_EQ(Get(AI_InstanceOfObject(weapon), VarOf<std::int32_t>(Weapon::kVars, "mi_GripHeld")), 0);
    // The out variable still holds the weapon from the first call, so an empty result proves that
    // the second call overwrites it.
    P::fno_ActorInteraction_GiveWeapon(me, &given);
    EXPECT_EQ(given, kNoObject);
}

TEST_F(PouncerAnswersTest, TheAttackGrantIsOneBitAndTheSetUpsFillTheirVariables)
{
    // Bit 0x2 is there to show that other flags survive: granting with 7 gives 0x10002, not a
    // stored 7, and 0 brings back 0x2.
    Set(self, P::mi_Flags, 0x2);
    P::fn_ActorInfo_ToggleAttack(me, 7);
    EXPECT_EQ(Get(self, P::mi_Flags), 0x2 | 0x10000);
    P::fn_ActorInfo_ToggleAttack(me, 0);
    EXPECT_EQ(Get(self, P::mi_Flags), 0x2);
    const ObjRef spawner = RefOf(Plain());
    const ObjRef location = RefOf(Plain());
    P::fn_Setup_Spawner(me, spawner);
    P::fn_Setup_Location(me, location);
    P::fn_Setup_Flags(me, 0x30);
    P::fn_Setup_AlliedType(me, 2);
    EXPECT_EQ(Get(self, P::mo_Spawner), spawner);
    EXPECT_EQ(Get(self, P::mo_Location), location);
    EXPECT_EQ(Get(self, P::mi_SetupFlags), 0x30);
    EXPECT_EQ(Get(self, P::mi_AlliedType), 2);
    std::int32_t can = -1;
    P::fni_ActorInfo_CanAttack(me, &can);
    EXPECT_EQ(can, 0) << "not fighting";
}

// A question about its state is answered from the action item's flags and its status; whether the asker
// may act is yes exactly for bit 0x2; any other request is no.
TEST_F(PouncerAnswersTest, TheQueriesAnswerFromTheItemFlagsAndTheStatus)
{
    struct Case
    {
        std::uint32_t id;
        std::int32_t sense;
        std::int32_t flags;
        std::int32_t answer;
    };
    // For 0x1000002, sense bit 0x8 alone gives no, but 0x108 gives yes again, as does 0. Status
    // flag 0x20 counts for 0x1000001 but not for 0x2000001.
    const Case cases[] = {
        {0x1000010, 0x4, 0, 1},    {0x1000010, 0, 0, 0},      {0x1000040, 0x4, 0, 1}, {0x1000040, 0, 0, 0},
        {0x1000002, 0x8, 0, 0},    {0x1000002, 0x108, 0, 1},  {0x1000002, 0, 0, 1},   {0x1000001, 0, 0x20, 1},
        {0x1000001, 0, 0, 0},      {0x1000800, 0x4, 0, 0},    {0x1000000, 0x4, 0, 0}, {0x2000002, 0, 0, 1},
        {0x2000001, 0x4, 0x20, 0}, {0x0000002, 0x4, 0x20, 0}, {0x1008010, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        Set(self, P::mi_Sense, c.sense);
        Set(self, P::mi_Flags, c.flags);
        AI_Message request{};
        request.id = static_cast<std::int32_t>(c.id);
        AI_Message answer{};
        // A leftover value, so that the check for 0 fails if the procedure fills in only the id.
        answer.f1 = 3.0f;
        P::fnm_ActorComm_Queries(me, &answer, request);
        EXPECT_EQ(answer.id, c.answer);
        EXPECT_EQ(answer.f1, 0.0f) << "the answer starts cleared";
    }
}

} // namespace pouncer_answers_test
