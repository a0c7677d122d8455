// The dynamics natives: speeds stored as momentum, masses, flags and the optional records, the jump, the
// drive for a target speed, the upright position and the torque, and every answer without the record.
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/base/matrix.h"
#include "engine/base/vec3.h"
#include "engine/world/gameobject.h"
#include "engine/world/objparts.h"
#include "tests/support/ai_fixture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>

namespace aidynamics_test
{
// Given as bits because the comparison is exact. It is a finite float, seven steps below the
// largest one, and a jump leaves it in both limits.
const float kOpen = std::bit_cast<float>(0x7F7FFFF8u);

// Compares component by component. A tolerance of 0 demands equal values, which the tests use
// where a vector must be stored or left untouched rather than computed.
void ExpectNear(const MATH_Vector& got, const MATH_Vector& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(got.x, expected.x, tolerance);
    EXPECT_NEAR(got.y, expected.y, tolerance);
    EXPECT_NEAR(got.z, expected.z, tolerance);
}

// Each test gets one fresh object with a dynamics record but none of the optional records, placed
// as both current object and call target. Tests that need force, rotation, factor or constraint
// data ask for it through WithRecords.
class AiDynamicsTest : public AiTest
{
protected:
    void SetUp() override
    {
        AiTest::SetUp();
        m_object = OBJ_GameObject_Create(OBJ_ID_BASE_DATA | OBJ_ID_DYNAMIC);
        // A borrowed pointer into the object, valid until TearDown removes it. Tests use it to
        // look at what the natives stored without going through a getter.
        m_record = m_object->base->dynamics;
        AI_CurObject = AI_CallObject = m_object;
    }
    void TearDown() override
    {
        OBJ_GameObject_Remove(m_object, 0);
        AiTest::TearDown();
    }
    // Setting a record's flag bit is what creates the record, so this must run before a test
    // touches force, rotation, factor or constraint. The last argument holds the bits to clear,
    // none here.
    void WithRecords(std::uint32_t flags) { AI_Dyn_SetFlags(m_object, flags, 0); }
    // Reads back through the getter, which turns the stored momentum into a speed again, so the
    // result depends on the mass at the time of the call.
    MATH_Vector Speed()
    {
        MATH_Vector v;
        AI_Dyn_GetSpeed(m_object, &v);
        return v;
    }
    // Runs the native on the test object as the target.
    void Call(std::uint32_t id)
    {
        // A native call puts the target back to the current object, so the target is set anew each
        // time.
        AI_CallObject = m_object;
        CallNative(id);
    }
    void SetPosition(const MATH_Vector& p) { MATH_SetTranslation(m_object->matrices, &p); }
    OBJ_GameObject* m_object = nullptr;
    DYN_DynamicsData* m_record = nullptr;
};

TEST_F(AiDynamicsTest, SpeedIsStoredAsMomentum)
{
    const MATH_Vector speed = {1, -2, 3};
    // The speed is set after the mass in each round, so it must read back the same for any mass
    // although the stored momentum differs.
    for (float mass : {1.0f, 2.0f, 0.25f})
    {
        SCOPED_TRACE(std::to_string(mass));
        EXPECT_EQ(AI_Dyn_SetMass(m_object, mass), 1);
        EXPECT_EQ(AI_Dyn_SetSpeed(m_object, &speed), 1);
        ExpectNear(Speed(), speed);
    }
    AI_Dyn_SetMass(m_object, 1.0f);
    AI_Dyn_SetSpeed(m_object, &speed);
    // The momentum stays as it was when the mass changes. At mass 1 it is (1, -2, 3), so at mass 2
    // the speed reads (0.5, -1, 1.5), with length sqrt(0.25 + 1 + 2.25) = sqrt(3.5).
    AI_Stack_PushFloat(2.0f);
    Call(10022);
    EXPECT_EQ(AI_Stack_TakeInt(), 1);
    Call(10023);
    EXPECT_EQ(AI_Stack_TakeFloat(), 2.0f);
    ExpectNear(Speed(), {0.5f, -1, 1.5f});
    EXPECT_FLOAT_EQ(AI_Dyn_GetSpeedNorm(m_object), std::sqrt(3.5f));
}

TEST_F(AiDynamicsTest, MassesWithoutAFiniteInverseAreRefused)
{
    const MATH_Vector speed = {4, 0, 0};
    AI_Dyn_SetSpeed(m_object, &speed);
    // The inverse of either zero is infinite, and so is that of 1e-45f, the smallest subnormal, as
    // it overflows a float. An infinite mass would give an inverse of 0 and is refused as well.
    for (float mass : {0.0f, -0.0f, INFINITY, 1e-45f})
    {
        EXPECT_EQ(AI_Dyn_SetMass(m_object, mass), 0);
        EXPECT_EQ(m_record->inverseMass, 1.0f);
    }
    // A record without inverse mass keeps its momentum instead of taking an infinite one.
    m_record->inverseMass = 0.0f;
    // Speed over an inverse mass of 0 would give infinity for x and NaN for the zero components,
    // so the stored momentum must still be exactly (4, 0, 0).
    AI_Dyn_SetSpeed(m_object, &speed);
    ExpectNear(m_record->momentum, {4, 0, 0}, 0.0f);
    EXPECT_EQ(AI_Dyn_SetMass(nullptr, 2.0f), 0);
}

TEST_F(AiDynamicsTest, LimitsAndModeBits)
{
    AI_Stack_PushFloat(5.0f);
    Call(10014);
    EXPECT_EQ(m_record->limit1, 5.0f);
    EXPECT_EQ(m_record->limit2, 5.0f);
    // The native before this one wrote both limits; this one writes the first alone, so 5 must
    // survive in the second.
    AI_Stack_PushFloat(7.0f);
    Call(10040);
    EXPECT_EQ(m_record->limit1, 7.0f);
    EXPECT_EQ(m_record->limit2, 5.0f);
    Call(10041);
    EXPECT_EQ(AI_Stack_TakeFloat(), 5.0f);

    // The mode is the two-bit field 0xC00. Starting from 0x800 shows that the setter replaces the
    // field: merely adding 0x400 would leave 0xC00.
    m_record->flags |= 0x800;
    const std::uint32_t others = m_record->flags & ~0xC00u;
    AI_Stack_PushInt(0x400);
    Call(10016);
    EXPECT_EQ(m_record->flags & 0xC00u, 0x400u);
    EXPECT_EQ(m_record->flags & ~0xC00u, others);
    Call(10015);
    EXPECT_EQ(AI_Stack_TakeInt(), 0x400);
}

TEST_F(AiDynamicsTest, FlagsCreateTheRecords)
{
    const std::uint32_t before = m_record->flags;
    // The bits to set are pushed first and the bits to clear second, in the order of
    // AI_Dyn_SetFlags. The native answers with the resulting flags.
    AI_Stack_PushInt(0x4);
    AI_Stack_PushInt(0);
    Call(10003);
    EXPECT_EQ(static_cast<std::uint32_t>(AI_Stack_TakeInt()), before | 0x4);
    ASSERT_NE(m_record->force, nullptr);
    EXPECT_EQ(m_record->force->friction.x, 1.0f);
    // The two failures differ: a null object answers -1, an object without a dynamics record
    // answers 0.
    EXPECT_EQ(AI_Dyn_SetFlags(nullptr, 0x4, 0), -1);
    OBJ_GameObject* plain = OBJ_GameObject_Create(0);
    EXPECT_EQ(AI_Dyn_SetFlags(plain, 0x4, 0), 0);
    OBJ_GameObject_Remove(plain, 0);

    EXPECT_EQ(AI_Dyn_SetHighFlag(m_object), 1);
    EXPECT_NE(m_record->flags & 0x80000000u, 0u);
    EXPECT_EQ(AI_Dyn_ClearHighFlag(m_object), 1);
    EXPECT_EQ(m_record->flags & 0x80000000u, 0u);
    EXPECT_EQ(AI_Dyn_SetHighFlag(nullptr), 0);
}

TEST_F(AiDynamicsTest, JumpToATargetBelowMakesTheStartTheApex)
{
    WithRecords(DYN_F_FORCE);
    m_record->force->vectors[0] = {0, 0, -10};
    // Non-zero on purpose, here and in the friction, to show that the jump clears both. The flight
    // time is worked out for gravity alone, and either one would disturb the arc.
    m_record->force->vectors[1] = {1, 1, 1};
    m_record->force->friction = {3, 3, 3};
    SetPosition({0, 0, 10});
    AI_Stack_PushVector({4, 0, 0});
    AI_Stack_PushFloat(0.0f);
    Call(10024);
    // h1 = 0, h2 = 10: T = sqrt(2 h2 / G) = sqrt(2), no vertical speed.
    ExpectNear(Speed(), {4 / std::sqrt(2.0f), 0, 0});
    ExpectNear(m_record->force->vectors[1], {0, 0, 0}, 0.0f);
    ExpectNear(m_record->force->friction, {0, 0, 0}, 0.0f);
    EXPECT_EQ(m_record->limit1, kOpen);
    EXPECT_EQ(m_record->limit2, kOpen);
}

TEST_F(AiDynamicsTest, JumpUnderASidewaysGravity)
{
    WithRecords(DYN_F_FORCE);
    m_record->force->vectors[0] = {-10, 0, 0};
    AI_Dyn_SetMass(m_object, 2.0f);
    const MATH_Vector target = {0, 4, 0};
    // Up is against gravity, here +x, and not a fixed axis. Rising and falling 5 take sqrt(2 * 5 /
    // 10) = 1 each, so the 4 units along y need speed 2, and the start speed along x is 10 * 1.
    // The mass of 2 must not show in the speed.
    AI_Dyn_JumpTo(m_object, &target, 5.0f);
    // Apex 5 along +x: h1 = h2 = 5, T = 2, w = 10.
    ExpectNear(Speed(), {10, 2, 0}, 1e-4f);
}

TEST_F(AiDynamicsTest, JumpsThatCannotBeMadeChangeNothing)
{
    const MATH_Vector target = {4, 0, 0};
    AI_Dyn_JumpTo(m_object, &target, 1.0f); // no force record
    // Makes sure the limit is not 5 already, so that finding 5 later on comes from the value
    // planted below.
    EXPECT_NE(m_record->limit1, 5.0f);
    WithRecords(DYN_F_FORCE);
    // Planted values: a jump that gets past its checks would overwrite the limit with kOpen and
    // zero the second vector.
    m_record->limit1 = 5.0f;
    m_record->force->vectors[1] = {1, 1, 1};
    AI_Dyn_JumpTo(m_object, &target, 1.0f); // zero gravity
    EXPECT_EQ(m_record->limit1, 5.0f);
    ExpectNear(m_record->force->vectors[1], {1, 1, 1}, 0.0f);
    EXPECT_TRUE(Logged("AI_Dyn_JumpTo"));
    m_record->force->vectors[0] = {0, 0, -10};
    const MATH_Vector here = {0, 0, 0};
    // Start and target are both the origin and the height is 0, so the flight time is 0 and the
    // distance over it would be 0 / 0. The call has to stop before it changes limits or speed.
    AI_Dyn_JumpTo(m_object, &here, 0.0f); // no time to take
    ExpectNear(Speed(), {0, 0, 0}, 0.0f);
    EXPECT_EQ(m_record->limit1, 5.0f);
}

TEST_F(AiDynamicsTest, DriveForATargetSpeed)
{
    WithRecords(DYN_F_FORCE);
    AI_Stack_PushVector({0, 0, 2});
    AI_Stack_PushFloat(1.0f);
    Call(10000);
    EXPECT_EQ(AI_Stack_TakeInt(), 1);
    // From rest to speed 2 in time 1 the factor is ln 11, about 2.398. It goes into the friction,
    // and the drive vector is the target times it, about 4.796 along z, so drive over friction
    // gives back the target speed.
    const float k = std::log(11.0f);
    EXPECT_NEAR(m_record->force->friction.x, k, 1e-5f);
    ExpectNear(m_record->force->vectors[1], {0, 0, 2 * k}, 1e-4f);

    // F = S, F = 0 and t = 0 give no finite factor: nothing stored.
    const MATH_Vector speed = {0, 2, 0};
    AI_Dyn_SetSpeed(m_object, &speed);
    const struct
    {
        // The first target points along x while the object moves along y, yet it is refused: the
        // lengths are compared, and both are 2.
        MATH_Vector target;
        float time;
    } refused[] = {{{2, 0, 0}, 1.0f}, {{0, 0, 0}, 1.0f}, {{0, 0, 3}, 0.0f}};
    for (const auto& c : refused)
    {
        // A marker value put back for each case, so that a refused call which still wrote the
        // friction would show.
        m_record->force->friction.x = 0.5f;
        AI_Stack_PushVector(c.target);
        AI_Stack_PushFloat(c.time);
        Call(10000);
        EXPECT_EQ(AI_Stack_TakeInt(), 0);
        EXPECT_EQ(m_record->force->friction.x, 0.5f);
    }

    // The drive vector has length 5. Asking for speed 2 gives the friction 5 / 2 = 2.5, while
    // asking for speed 0 would divide by zero, so it is refused and 2.5 stays.
    m_record->force->vectors[1] = {0, 3, 4};
    AI_Stack_PushFloat(2.0f);
    Call(10009);
    EXPECT_EQ(AI_Stack_TakeInt(), 1);
    EXPECT_EQ(m_record->force->friction.x, 2.5f);
    AI_Stack_PushFloat(0.0f);
    Call(10009);
    EXPECT_EQ(AI_Stack_TakeInt(), 0);
    EXPECT_EQ(m_record->force->friction.x, 2.5f);
}

TEST_F(AiDynamicsTest, SpeedDirectionAndMagnitude)
{
    const MATH_Vector speed = {3, 4, 0};
    AI_Dyn_SetSpeed(m_object, &speed);
    // The speed (3, 4, 0) has length 5, so a magnitude of 10 doubles each component and keeps the
    // direction.
    AI_Stack_PushFloat(10.0f);
    Call(10012);
    ExpectNear(Speed(), {6, 8, 0});
    AI_Dyn_SetSpeed(m_object, &speed);
    AI_Dyn_TurnSpeedToSight(m_object); // the sight of an unturned object is -y
    ExpectNear(Speed(), {0, -5, 0});

    WithRecords(DYN_F_FORCE);
    m_record->force->vectors[0] = {0, 0, -10};
    const MATH_Vector across = {1, 2, 3};
    // Gravity runs along z, so the 3 in the given vector is dropped and the x and y parts are
    // taken.
    AI_Dyn_SetSpeedAcrossGravity(m_object, &across);
    ExpectNear(Speed(), {1, 2, 0});
    // A zero speed has no direction to stretch, and dividing by its length would give NaN. It has
    // to stay zero whatever magnitude is asked for.
    m_record->momentum = {0, 0, 0};
    AI_Dyn_SetObjectSpeedMagnitude(m_object, 5.0f);
    ExpectNear(Speed(), {0, 0, 0}, 0.0f);
}

TEST_F(AiDynamicsTest, UprightPositionTurnsAboutThePivot)
{
    struct Case
    {
        const char* name;
        MATH_Vector rows[3];
        MATH_Vector expected;
    };
    // The third row is where the object's z axis points. The pivot lies 1 along it and stays in
    // place while the object is turned upright: for z along +x it is at (5, 5, 5) + (1, 0, 0) =
    // (6, 5, 5), and taking off the upright offset (0, 0, 1) gives (6, 5, 4).
    const Case cases[] = {
        {"upright", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {5, 5, 5}},
        {"z along +x", {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}, {6, 5, 4}},
        {"z along -x", {{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}}, {4, 5, 4}},
        {"z along +y", {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {5, 6, 4}},
        {"z along -y", {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}}, {5, 4, 4}},
        {"upside down", {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}, {5, 5, 3}},
    };
    const MATH_Vector translation = {5, 5, 5};
    MATH_Vector out;
    AI_Dyn_GetUprightPosition(m_object, &out); // without the rotation record: the position
    ExpectNear(out, {0, 0, 0}, 0.0f);
    WithRecords(DYN_F_ROTATION);
    m_record->rotation->pivot = {0, 0, 1};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MATH_MatrixSet(m_object->matrices, &c.rows[0], &c.rows[1], &c.rows[2], &translation, &MATH_UnitScale,
                       MATH_MF_ROTATION | MATH_MF_TRANSLATION);
        AI_Dyn_GetUprightPosition(m_object, &out);
        ExpectNear(out, c.expected);
    }
}

TEST_F(AiDynamicsTest, TorqueAtAPointOfATurnedObject)
{
    // A quarter turn about z: the object's x axis points along +y and its y axis along -x. The
    // translation is non-zero to show that it does not enter the lever arm.
    const MATH_Vector rows[] = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}};
    const MATH_Vector translation = {7, 8, 9};
    MATH_MatrixSet(m_object->matrices, &rows[0], &rows[1], &rows[2], &translation, &MATH_UnitScale,
                   MATH_MF_ROTATION | MATH_MF_TRANSLATION);
    const MATH_Vector point = {2, 0, 0};
    const MATH_Vector force = {0, 0, 2};
    AI_Dyn_AddTorqueAtPoint(m_object, &point, &force); // no rotation record: nothing
    WithRecords(DYN_F_ROTATION);
    m_record->rotation->pivot = {1, 0, 0};
    // Starts at a non-zero value because the torque is added to what is there: (1, 1, 1) + (2, 0,
    // 0) = (3, 1, 1).
    m_record->rotation->angular = {1, 1, 1};
    AI_Dyn_AddTorqueAtPoint(m_object, &point, &force);
    // r = (1, 0, 0) turned = (0, 1, 0); r x F = (2, 0, 0).
    ExpectNear(m_record->rotation->angular, {3, 1, 1});

    AI_Dyn_SetRotationFlags(m_object, 0x5, 0);
    // Sets 0x2 and clears 0x1 in one call, so 0x5 becomes 0x7 and then 0x6.
    AI_Dyn_SetRotationFlags(m_object, 0x2, 0x1);
    EXPECT_EQ(m_record->rotation->flags, 0x6u);
}

TEST_F(AiDynamicsTest, CurrentAndTargetObjectNatives)
{
    WithRecords(DYN_F_ROTATION);
    OBJ_GameObject* other = OBJ_GameObject_Create(OBJ_ID_BASE_DATA | OBJ_ID_DYNAMIC);
    // The other object gets its own rotation record, so a native acting on the wrong object would
    // leave a visible value there.
    AI_Dyn_SetFlags(other, DYN_F_ROTATION, 0);
    // 10027 and 10030 act on the current object whatever the target.
    AI_CurObject = m_object;
    AI_CallObject = other;
    AI_Stack_PushVector({1, 2, 3});
    CallNative(10027);
    ExpectNear(m_record->rotation->angular, {1, 2, 3}, 0.0f);
    ExpectNear(other->base->dynamics->rotation->angular, {0, 0, 0}, 0.0f);
    EXPECT_EQ(AI_CallObject, m_object);
    m_record->rotation->limit = 4.0f;
    // The call before put the target back to m_object, so other has to be made the target again
    // for this check to mean anything.
    AI_CallObject = other;
    CallNative(10030);
    EXPECT_EQ(AI_Stack_TakeFloat(), 4.0f);
    // The C-level setter takes the script context's target, not its object argument.
    AI_CallObject = other;
    const MATH_Vector v = {9, 9, 9};
    AI_Dyn_SetAngularVector(m_object, &v);
    ExpectNear(other->base->dynamics->rotation->angular, v, 0.0f);
    OBJ_GameObject_Remove(other, 0);
}

TEST_F(AiDynamicsTest, FactorConstraintAndAuxiliaryRecords)
{
    WithRecords(DYN_F_FACTOR | DYN_F_CONSTRAINT);
    // Pairs of setter and getter, listed by the slot they reach: row i belongs to factor->f[i].
    // The ids do not run in slot order, as 10031 reaches slot 1 and 10033 slot 0.
    const std::uint32_t factorIds[][2] = {{10033, 10034}, {10031, 10032}, {10037, 10038}, {10035, 10036}};
    for (int i = 0; i < 4; ++i)
    {
        // A different value for each slot, 10 to 13, so a setter or getter bound to the wrong slot
        // is noticed.
        AI_Stack_PushFloat(10.0f + i);
        Call(factorIds[i][0]);
        Call(factorIds[i][1]);
        EXPECT_EQ(AI_Stack_TakeFloat(), 10.0f + i);
        EXPECT_EQ(m_record->factor->f[i], 10.0f + i);
    }
    EXPECT_EQ(m_record->factor->f[4], 0.0f);
    AI_Stack_PushFloat(14.0f);
    Call(10046);
    EXPECT_EQ(m_record->factor->f[4], 14.0f);
    // Writes the same slot as native 10031, replacing the 11 stored in the loop.
    AI_Dyn_SetSubRecordValue(m_object, 3.0f);
    EXPECT_EQ(m_record->factor->f[1], 3.0f);

    // Two points select mode 1 and leave the third point zero. The call further down with three
    // points and a value selects mode 2 and fills the rest.
    AI_Stack_PushVector({1, 1, 1});
    AI_Stack_PushVector({2, 2, 2});
    Call(10017);
    EXPECT_EQ(m_record->constraint->mode, 1u);
    ExpectNear(m_record->constraint->points[2], {0, 0, 0}, 0.0f);
    AI_Stack_PushVector({1, 1, 1});
    AI_Stack_PushVector({2, 2, 2});
    AI_Stack_PushVector({3, 3, 3});
    AI_Stack_PushFloat(0.5f);
    Call(10018);
    EXPECT_EQ(m_record->constraint->mode, 2u);
    ExpectNear(m_record->constraint->points[2], {3, 3, 3}, 0.0f);
    EXPECT_EQ(m_record->constraint->value, 0.5f);
    Call(10045);
    ExpectNear(AI_Stack_TakeVector(), {0, 0, 0}, 0.0f);

    AI_Stack_PushFloat(6.0f);
    Call(10051);
    AI_Stack_PushVector({6, 7, 8});
    Call(10052);
    Call(10053);
    EXPECT_EQ(AI_Stack_TakeFloat(), 6.0f);
    Call(10054);
    ExpectNear(AI_Stack_TakeVector(), {6, 7, 8}, 0.0f);
    AI_Stack_PushFloat(1.5f);
    Call(10047);
    AI_Stack_PushVector({1, 2, 3});
    Call(10048);
    EXPECT_EQ(m_record->auxValue1, 1.5f);
    ExpectNear(m_record->auxVector1, {1, 2, 3}, 0.0f);
}

TEST_F(AiDynamicsTest, AnswersWithoutTheRecords)
{
    OBJ_GameObject* plain = OBJ_GameObject_Create(OBJ_ID_BASE_DATA | OBJ_ID_DYNAMIC);
    // The cast is needed because a braced list takes one element type, and a bare nullptr would
    // not match the pointer beside it. The second target has a dynamics record but no optional
    // ones, so both ways of lacking a record are covered.
    for (OBJ_GameObject* target : {static_cast<OBJ_GameObject*>(nullptr), plain})
    {
        // These natives still leave a vector on the stack without a record, so that the caller's
        // take finds something to remove.
        for (std::uint32_t id : {10002u, 10057u, 10050u, 10020u, 10028u, 10026u, 10045u, 10054u})
        {
            SCOPED_TRACE(id);
            AI_CallObject = target;
            CallNative(id);
            ExpectNear(AI_Stack_TakeVector(), {0, 0, 0}, 0.0f);
        }
        for (std::uint32_t id : {10021u, 10030u, 10034u, 10032u, 10038u, 10036u})
        {
            SCOPED_TRACE(id);
            // Both are set because 10030 reads the current object and not the call target.
            AI_CurObject = AI_CallObject = target;
            CallNative(id);
            EXPECT_EQ(AI_Stack_TakeFloat(), 0.0f);
        }
        AI_CallObject = target;
        AI_Stack_PushVector({1, 1, 1});
        CallNative(10019);
        EXPECT_EQ(AI_Stack_TakeInt(), 0);
    }
    // Without dynamics at all the record's own values read 0 too.
    for (std::uint32_t id : {10011u, 10023u, 10013u, 10039u, 10041u, 10053u})
    {
        SCOPED_TRACE(id);
        AI_CallObject = nullptr;
        CallNative(id);
        EXPECT_EQ(AI_Stack_TakeFloat(), 0.0f);
    }
    for (std::uint32_t id : {10055u, 10015u, 10004u})
    {
        // Set in each round because a call puts the target back to the current object, which is
        // still plain from the loop above.
        AI_CallObject = nullptr;
        CallNative(id);
        EXPECT_EQ(AI_Stack_TakeInt(), 0);
    }
    OBJ_GameObject_Remove(plain, 0);
}

} // namespace aidynamics_test
