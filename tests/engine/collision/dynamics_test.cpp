// Dynamics record operations, the integration of a body against closed forms, the collision response, the
// fathers-first world step, and a property test that nothing turns non-finite.
#include "engine/collision/dynamics.h"

#include "engine/collision/colvec.h"
#include "engine/collision/dyninternal.h"
#include "engine/collision/intersect.h"

#include "engine/base/engclock.h"
#include "engine/base/matrix.h"
#include "engine/collision/colpass.h"
#include "engine/collision/colset.h"
#include "engine/collision/reports.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "engine/world/objflags.h"
#include "engine/world/objparts.h"
#include "engine/world/worldtables.h"
#include "tests/engine/collision/collision_world.h"
#include "tests/support/alloc_balance.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>

namespace dynamics_test
{
// Shared fixture: a small collision world plus a fixed frame time. The tests build bodies with
// Body, set their records directly, call one dynamics routine and compare the result with a value
// worked out by hand.
struct DynamicsScene : testing::Test
{
    void SetUp() override
    {
        // The clock is global, so the old frame time is kept here and put back in TearDown.
        // Without that, a test that changes it would alter the step length of whatever runs next.
        savedFrameTime = TIM_Clock.frameTime;
        // At 1/60 second a speed of 60 moves a body exactly one unit per frame, which several
        // tests below rely on for their expected positions.
        TIM_Clock.frameTime = 1.0f / 60.0f;
    }
    void TearDown() override { TIM_Clock.frameTime = savedFrameTime; }

    // A body of the given mass with the flags (sub-records made), in the world's dynamic table.
    OBJ_GameObject* Body(std::uint32_t flags, float mass = 1.0f, const MATH_Vector& position = {0, 0, 0},
                         std::uint32_t extraIdentity = 0)
    {
        // The 0x4 identity bit goes with having a dynamics record, which is why the record can be
        // read two lines further on without a check.
        OBJ_GameObject* object = scene.AddMover(position, 0.5f, 0x4 | extraIdentity);
        object->matrices[0] = Placement(position);
        DYN_DynamicsData* record = object->base->dynamics;
        // The record holds the inverse mass, and velocity is momentum times this value. With the
        // default mass of 1 the two are equal, so many tests write a velocity straight into
        // momentum.
        record->inverseMass = 1.0f / mass;
        // The flags go through DYN_ChangeFlags and are not assigned, because the change from old
        // to new flags is what creates the force, rotation, factor and constraint records the
        // tests then use.
        DYN_ChangeFlags(record, flags, record->flags);
        // DYN_StepWorld finds its bodies through this table. The order of Body calls is therefore
        // the table order, which the fathers-first test depends on.
        WOR_Table_Push(&scene.world->dynamic, object);
        return object;
    }

    static DYN_DynamicsData* Record(OBJ_GameObject* object) { return object->base->dynamics; }

    // Reads velocity through the engine's getter, so the inverse mass is taken into account.
    // Comparing momentum directly would be right only for bodies of mass 1.
    static MATH_Vector Velocity(OBJ_GameObject* object)
    {
        MATH_Vector v;
        DYN_GetVelocity(Record(object), &v);
        return v;
    }

    // Compares component by component with an absolute tolerance. For large values the tolerance
    // has to be widened by the caller, since it does not scale.
    static void ExpectNear(const MATH_Vector& a, const MATH_Vector& b, float tolerance = 1e-5f)
    {
        EXPECT_NEAR(a.x, b.x, tolerance);
        EXPECT_NEAR(a.y, b.y, tolerance);
        EXPECT_NEAR(a.z, b.z, tolerance);
    }

    CollisionWorld scene;
    float savedFrameTime = 0.0f;
};

constexpr std::uint32_t Awake = 0x80000000;

// Walks a record through gaining a force record, gaining a rotation record and losing both. The
// balance is taken after the body exists, so it counts only what the flag changes allocate and
// free.
TEST_F(DynamicsScene, FlagChangesMakeAndFreeSubRecords)
{
    OBJ_GameObject* object = Body(Awake);
    DYN_DynamicsData* record = Record(object);
    AllocBalance balance;
    DYN_ChangeFlags(record, 0x4, record->flags);
    DYN_ForceRecord* force = record->force;
    ASSERT_NE(force, nullptr);
    EXPECT_EQ(record->flags & 0x1, 0u);
    DYN_ChangeFlags(record, 0x10004, record->flags);
    // The 0x4 bit was already set, so the existing force record must stay in place. A new
    // allocation here would drop the forces stored in it.
    EXPECT_EQ(record->force, force);
    ASSERT_NE(record->rotation, nullptr);
    // Compared by bit pattern because the value is finite but seven representable steps below the
    // largest float, a difference a decimal literal would easily hide.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(record->rotation->limit), 0x7F7FFFF8u);
    DYN_ChangeFlags(record, 0, record->flags);
    EXPECT_EQ(record->force, nullptr);
    EXPECT_EQ(record->rotation, nullptr);
    // Asking for no flags at all still leaves 0x1 set, while the earlier request for 0x4 left it
    // clear.
    EXPECT_EQ(record->flags, 0x1u);
    EXPECT_TRUE(balance.AtStart());
}

TEST_F(DynamicsScene, SpeedSettersAndClamp)
{
    DYN_DynamicsData* record = Record(Body(Awake | 0x4));
    // The first force vector supplies the gravity direction that the setters and the clamp use to
    // split a velocity into a part along the fall and a part across it.
    record->force->vectors[0] = {0, 0, -9.8f};
    const MATH_Vector across{1, 2, 3};
    DYN_SetVelocityAcrossGravity(record, &across);
    // The requested z of 3 lies along gravity and is removed, leaving (1, 2, 0).
    ExpectNear(COL_Mul(record->momentum, record->inverseMass), {1, 2, 0});
    record->momentum = {4, 0, -6};
    const MATH_Vector keep{1, 1, 0};
    DYN_SetVelocityKeepFall(record, &keep);
    // The fall of -6 survives from the old momentum, while the across part (4, 0) is replaced by
    // (1, 1).
    ExpectNear(record->momentum, {1, 1, -6});
    record->limit1 = record->limit2 = 5.0f;
    record->momentum = {6, 8, 0};
    DYN_ClampSpeed(record);
    // The length is 10 and the limit 5, so the vector is halved and keeps its direction.
    ExpectNear(record->momentum, {3, 4, 0});
    record->force->vectors[0] = {0, 0, -1};
    record->limit2 = 20.0f;
    record->momentum = {8, 0, -10};
    DYN_ClampSpeed(record);
    // The two limits act separately: the across speed of 8 is cut to limit1 = 5, while the fall of
    // 10 is under limit2 = 20 and passes unchanged.
    ExpectNear(record->momentum, {5, 0, -10});
    // Dropping 0x4 frees the force record and with it the gravity direction. The clamp can no
    // longer split the velocity, so the whole length of about 12.8 is cut to limit1.
    DYN_ChangeFlags(record, Awake, record->flags);
    record->momentum = {8, 0, -10};
    DYN_ClampSpeed(record);
    EXPECT_NEAR(COL_Length(record->momentum), 5.0f, 1e-5f) << "no force record: the across limit takes all";
}

// The body starts 4 units off a rail along x. Applying the rail must project the position from (3,
// 4, 0) to (3, 0, 0) and strip the velocity component that leaves the line.
TEST_F(DynamicsScene, ASegmentRailHoldsPositionAndVelocity)
{
    OBJ_GameObject* object = Body(Awake | 0x200000, 1.0f, {3, 4, 0});
    DYN_DynamicsData* record = Record(object);
    const MATH_Vector a{0, 0, 0}, b{10, 0, 0};
    DYN_SetRail(record->constraint, 1, &a, &b, &b, 0.0f);
    record->momentum = {1, 1, 0};
    DYN_ApplyRail(record);
    ExpectNear(*record->position, {3, 0, 0});
    ExpectNear(record->momentum, {1, 0, 0});
    // The second and third points coincide and the first lies in line with them, so the points
    // define no bend. Only finiteness is checked, as there is no unique curve to compare with.
    DYN_SetRail(record->constraint, 2, &a, &b, &b, 1.0f);
    DYN_ApplyRail(record);
    EXPECT_TRUE(COL_IsFinite(*record->position)) << "a curve of points in one line";
}

TEST_F(DynamicsScene, DampingAndTheDrive)
{
    DYN_DynamicsData* record = Record(Body(Awake | 0x4 | 0x1000));
    record->force->friction = {0, 0, 0};
    record->acceleration = {1, 2, 3};
    record->momentum = {0, 0, 0};
    // With zero friction the step must reduce to acceleration times time, (1, 2, 3) x 0.5, with no
    // division by the friction leaking in.
    DYN_DampVelocity(record, 0.5f);
    ExpectNear(record->momentum, {0.5f, 1.0f, 1.5f});

    // The starts lie at rest, below the target speed of 5 and above it, so the drive has to both
    // speed up and slow down a body.
    for (const float start : {0.0f, 2.0f, 9.0f})
    {
        DYN_DynamicsData* body = Record(Body(Awake | 0x4 | 0x40000));
        body->momentum = {start, 0, 0};
        const MATH_Vector target{5, 0, 0};
        float damping;
        MATH_Vector force;
        ASSERT_EQ(DYN_SetDriveTowards(body, &damping, &force, &target, 1.0f), 1) << start;
        for (int i = 0; i < 60; ++i)
        {
            DYN_ApplyForces(body, 1.0f / 60.0f, body->flags);
        }
        // Sixty steps cover one second, after which the error may be at most one eleventh of the
        // target, about 0.45. A start of 9 must therefore come down from 4 too fast to within that
        // band.
        EXPECT_LE(std::fabs(body->momentum.x - 5.0f), 5.0f / 11.0f + 1e-4f) << start;
    }
    DYN_DynamicsData* body = Record(Body(Awake | 0x4));
    body->force->friction.x = 0.5f;
    // 7 is a marker value: if the call below reports that there is nothing to drive, it must leave
    // this output and the body's friction untouched.
    float damping = 7;
    MATH_Vector force{};
    const MATH_Vector same{0, 0, 0};
    EXPECT_EQ(DYN_SetDriveTowards(body, &damping, &force, &same, 1.0f), 0);
    EXPECT_EQ(damping, 7.0f);
    EXPECT_EQ(body->force->friction.x, 0.5f);
    // A zero argument must give exactly 0 rather than a division result that is infinite or not a
    // number.
    EXPECT_EQ(DYN_GetForceRatio(body, 0.0f), 0.0f);
}

TEST_F(DynamicsScene, BodyInertiaFromSphereZonesAndARotationAboutTheCentreOfMass)
{
    OBJ_GameObject* object = Body(Awake | 0x10000, 2.0f);
    COL_ZoneSet* set = COL_GetZoneSet(object);
    // The cast holds only because the mover's first zone is a sphere. Moving its centre off the
    // origin makes the pivot differ from the object's position, which the rotation check below
    // needs.
    static_cast<COL_Sphere*>(set->slots[0]->shape)->centre = {1, 0, 0};
    DYN_ComputeBodyInertia(object);
    DYN_RotationRecord* body = Record(object)->rotation;
    EXPECT_TRUE(body->inertia.m[0][0] > 0.0f);
    // One zone: extents (1, 1, 1); I = diag(2, 2, 2) x mass / 3.
    EXPECT_NEAR(body->inertia.m[0][0], 2.0f * 2.0f / 3.0f, 1e-5f);
    ExpectNear(body->pivot, {1, 0, 0});

    body->angular = {0, 0, 1};
    MATH_Vector before;
    MATH_TransformPoint(&before, &object->matrices[0], &body->pivot);
    for (int i = 0; i < 30; ++i)
    {
        // Thirty steps accumulate any drift. The world position of the pivot is taken before and
        // after, and must stay put while the matrix turns around it.
        DYN_RotateBody(object, Record(object), 1.0f / 60.0f);
    }
    MATH_Vector after;
    MATH_TransformPoint(&after, &object->matrices[0], &body->pivot);
    ExpectNear(after, before, 1e-4f);
    // Guards the check above, which would also pass if the body had not rotated at all.
    EXPECT_GT(std::fabs(object->matrices[0].m[0][1]), 0.01f) << "it turned";

    // Switching off the only zone leaves nothing to compute from, so the earlier inertia must be
    // kept rather than replaced by zero, whose inverse would not be finite.
    set->slots[0]->flags = 0;
    const MATH_Matrix kept = body->inertia;
    DYN_ComputeBodyInertia(object);
    EXPECT_EQ(body->inertia.m[0][0], kept.m[0][0]) << "no enabled sphere zone";
}

TEST_F(DynamicsScene, IntegrationAgainstClosedForms)
{
    // Free fall with the averaged step is exact for a constant force.
    OBJ_GameObject* falling = Body(Awake | 0x4, 1.0f, {0, 0, 100});
    Record(falling)->force->vectors[0] = {0, 0, -9.81f};
    // The closed form holds only without friction. After one second the drop is 4.905, so the body
    // ends at 95.095. A step using just the end-of-frame speed would miss by about 0.08, far
    // beyond the tolerance.
    Record(falling)->force->friction.x = 0.0f;
    for (int i = 0; i < 60; ++i)
    {
        DYN_StepObject(falling);
    }
    EXPECT_NEAR(falling->matrices[0].m[3][2], 100.0f - 0.5f * 9.81f, 1e-3f);

    // A scalar damping k from rest approaches F / k from below at any frame time.
    for (const float dt : {1.0f / 60.0f, 0.066f})
    {
        TIM_Clock.frameTime = dt;
        // Force 4 and friction 3 give a final speed of 4/3 whatever the mass. The speed may never
        // pass that value or fall back, which a plain explicit step could do at the longer frame
        // time.
        OBJ_GameObject* pushed = Body(Awake | 0x4 | 0x40000, 2.0f);
        Record(pushed)->force->vectors[1] = {4, 0, 0};
        Record(pushed)->force->friction.x = 3.0f;
        float previous = 0.0f;
        for (int i = 0; i < 600; ++i)
        {
            DYN_StepObject(pushed);
            const float speed = Velocity(pushed).x;
            EXPECT_LE(speed, 4.0f / 3.0f + 1e-5f);
            EXPECT_GE(speed, previous);
            previous = speed;
        }
        EXPECT_NEAR(previous, 4.0f / 3.0f, 1e-3f);
    }
    TIM_Clock.frameTime = 1.0f / 60.0f;

    OBJ_GameObject* aimed = Body(Awake | 0x2 | 0x4000 | 0x8000000);
    // At 120 units per second one frame would cover 2 units, but the body must stop at 1, the x of
    // auxVector1, instead of overshooting.
    Record(aimed)->momentum = {120, 0, 0};
    Record(aimed)->auxVector1 = {1, 0, 0};
    DYN_StepObject(aimed);
    EXPECT_FLOAT_EQ(aimed->matrices[0].m[3][0], 1.0f);
}

TEST_F(DynamicsScene, SurfaceResponse)
{
    struct Row
    {
        const char* name;
        bool contact;
        float tangential, restitution;
        MATH_Vector velocity, normal, expected;
    };
    // The normal is (-1, 0, 0), so (3, 1, 0) runs into the surface at speed 3. Restitution 0.002
    // gives a bounce of 0.006, below the 0.01 cut, while 0.5 gives 1.5 and is kept.
    const Row rows[] = {
        {"without a contact record a body stops dead", false, 0, 0, {3, 1, 0}, {-1, 0, 0}, {0, 0, 0}},
        {"with t = 1 it slides", true, 1, 0, {3, 1, 0}, {-1, 0, 0}, {0, 1, 0}},
        {"a bounce of 0.01 or less is dropped", true, 1, 0.002f, {3, 1, 0}, {-1, 0, 0}, {0, 1, 0}},
        {"a larger bounce stays", true, 1, 0.5f, {3, 1, 0}, {-1, 0, 0}, {-1.5f, 1, 0}},
        {"moving away keeps the velocity", true, 1, 0.5f, {-3, 1, 0}, {-1, 0, 0}, {-3, 1, 0}},
    };
    for (const Row& row : rows)
    {
        OBJ_GameObject* object = Body(Awake | 0x4 | (row.contact ? 0x20000u : 0u));
        DYN_DynamicsData* record = Record(object);
        // The factor record exists only for rows that asked for 0x20000. In the first row the
        // tangential and restitution columns are not used.
        if (record->factor)
        {
            record->factor->f[0] = row.restitution;
            record->factor->f[1] = row.tangential;
            record->factor->f[2] = 0.8f;
        }
        record->momentum = row.velocity;
        SCOPED_TRACE(row.name);
        DYN_SurfaceResponse(object, nullptr, &row.normal, true);
        ExpectNear(Velocity(object), row.expected);
    }

    DYN_DynamicsData* record = Record(Body(Awake | 0x4 | 0x20000));
    record->factor->f[2] = 0.8f;
    const MATH_Vector down{0, 0, -1};
    struct Support
    {
        float z;
        MATH_Vector expected;
    };
    // The cases sit on either side of 0.8 and just below it. A z of 0.9 snaps to straight up, 0.5
    // is returned unchanged, and 0.75 gives the midpoint of the two, with z = (0.75 + 1) / 2 =
    // 0.875. That blend is not scaled back to unit length.
    for (const Support& s : {Support{0.9f, {0, 0, 1}}, Support{0.5f, {0, std::sqrt(0.75f), 0.5f}},
                             Support{0.75f, {0, 0.5f * std::sqrt(1 - 0.5625f), 0.875f}}})
    {
        // Builds a unit normal with the given z, the rest going into y.
        const MATH_Vector n{0, std::sqrt(1 - s.z * s.z), s.z};
        MATH_Vector out;
        DYN_SupportNormal(record, &out, &n, &down);
        ExpectNear(out, s.expected);
    }
}

TEST_F(DynamicsScene, ResolveReportsActsOnTheLastReportOfAKindPerPair)
{
    OBJ_GameObject* body = Body(Awake | 0x4 | 0x20000);
    // As in the sliding rows of the previous test, 1 leaves the motion along a surface untouched,
    // so a lost y speed could only come from the y wall acting.
    Record(body)->factor->f[1] = 1.0f;
    OBJ_GameObject* wall = scene.Add({}, Placement({0, 0, 0}));
    COL_Report* r = scene.world->reports;
    // Ordered most head-on first, the y wall comes before the x wall: only the later (x) acts, which the
    // body only grazes, so y is kept; the ground stops z.
    r[0] = {.object = body, .other = wall, .normal = {-1, 0, 0}, .flags = COL_RF_WALL};
    r[1] = {.object = body, .other = wall, .normal = {0, -1, 0}, .flags = COL_RF_WALL};
    r[2] = {.object = body, .other = wall, .normal = {0, 0, 1}, .flags = COL_RF_GROUND};
    // The reports are written by hand instead of by a collision pass, so the count has to be set
    // to match.
    scene.world->reportCount = 3;
    Record(body)->momentum = {0, 2, -1};
    DYN_ResolveReports(scene.world, 0);
    ExpectNear(Velocity(body), {0, 2, 0});
    // The reports are sorted in place by speed along the normal: the y wall (-2) comes first, then
    // the ground (-1), then the x wall (0). These two checks look at both ends of that order.
    EXPECT_EQ(r[0].normal.y, -1.0f);
    EXPECT_EQ(r[2].normal.x, -1.0f);
}

TEST_F(DynamicsScene, RigidBodiesExchangeAnImpulse)
{
    struct Row
    {
        MATH_Vector va, vb;
        bool bodies;
    };
    // An approaching pair, a separating pair, and an approaching pair with rotation records. The
    // first two have exact results; for the third only the total momentum is compared.
    for (const Row& row :
         {Row{{2, 0, 0}, {-1, 0, 0}, false}, Row{{-2, 0, 0}, {1, 0, 0}, false}, Row{{2, 0, 0}, {-1, 0, 0}, true}})
    {
        const std::uint32_t flags = Awake | 0x2000000 | (row.bodies ? 0x10000u : 0u);
        OBJ_GameObject* a = Body(flags, 2.0f, {0, 0, 0});
        OBJ_GameObject* b = Body(flags, row.bodies ? 2.0f : 4.0f, {1, 0, 0});
        if (row.bodies)
        {
            for (OBJ_GameObject* o : {a, b})
            {
                DYN_RotationRecord* body = Record(o)->rotation;
                // Inertia is set by hand to the identity, so the response does not depend on zones
                // or on DYN_ComputeBodyInertia having run.
                body->inverseInertia = MATH_IdentityMatrix;
                body->inverseInertia.flags = MATH_MF_ROTATION;
            }
        }
        // These masses are not 1, so the velocity is stored through the engine, which converts it
        // to momentum.
        DYN_StoreVelocity(Record(a), row.va);
        DYN_StoreVelocity(Record(b), row.vb);
        const MATH_Vector normal{-1, 0, 0};
        const MATH_Vector point{0.5f, 0, 0};
        DYN_BodyPairResponse(a, b, &normal, &point);
        const float s = -row.va.x + row.vb.x; // relative normal speed along (-1, 0, 0)
        if (row.bodies)
        {
            const MATH_Vector total = COL_Add(COL_Mul(Velocity(a), 2.0f), COL_Mul(Velocity(b), 2.0f));
            ExpectNear(total, COL_Add(COL_Mul(row.va, 2.0f), COL_Mul(row.vb, 2.0f)), 1e-4f);
        }
        else if (s < 0)
        {
            // J = -s n: A changes by -s f_A n, B by +s f_B n.
            ExpectNear(Velocity(a), {row.va.x - s * 0.5f * normal.x, 0, 0});
            ExpectNear(Velocity(b), {row.vb.x + s * 0.25f * normal.x, 0, 0});
        }
        else
        {
            // s is 3 in the separating row, and bodies already moving apart must be left alone.
            ExpectNear(Velocity(a), row.va);
            ExpectNear(Velocity(b), row.vb);
        }
    }
}

TEST_F(DynamicsScene, TheWorldStepRunsFathersFirstOncePerPass)
{
    // The child is made first and so comes first in the table. Stepping in plain table order would
    // move it before its father and leave it one frame behind.
    OBJ_GameObject* child = Body(Awake | 0x2 | 0x8000000);
    OBJ_GameObject* father = Body(Awake | 0x2 | 0x8000000);
    for (OBJ_GameObject* o : {child, father})
    {
        o->secondFlags |= 0x40000;
    }
    // The child gets no motion of its own, so any displacement must come from following the
    // father.
    Record(child)->acceleration = {0, 0, 0};
    child->identityFlags |= OBJ_ID_ATTACHED;
    OBJ_HierarchyData hierarchy{};
    hierarchy.father = father;
    hierarchy.local = MATH_IdentityMatrix;
    OBJ_HierarchyData* saved = child->base->hierarchy;
    // The hierarchy record lives on the stack. The saved pointer has to be put back before the
    // test ends, or the scene would be torn down with a dangling one.
    child->base->hierarchy = &hierarchy;
    Record(father)->momentum = {60, 0, 0}; // one unit per frame
    // The second pass shows that a mark left by the first does not make the step skip a body, and
    // that neither body moves twice in one pass.
    for (int pass = 1; pass <= 2; ++pass)
    {
        DYN_StepWorld(scene.world);
        EXPECT_FLOAT_EQ(father->matrices[0].m[3][0], static_cast<float>(pass));
        EXPECT_FLOAT_EQ(child->matrices[0].m[3][0], static_cast<float>(pass)) << "moved with its stepped father";
    }
    OBJ_HierarchyData cycle{};
    cycle.father = child;
    father->identityFlags |= OBJ_ID_ATTACHED;
    OBJ_HierarchyData* fatherSaved = father->base->hierarchy;
    father->base->hierarchy = &cycle;
    // Child and father now name each other as father. There is nothing to compare: the check is
    // that the walk up the chain ends.
    DYN_StepWorld(scene.world);
    father->base->hierarchy = fatherSaved;
    father->identityFlags &= ~OBJ_ID_ATTACHED;
    child->base->hierarchy = saved;
    child->identityFlags &= ~OBJ_ID_ATTACHED;
}

// The pass's mark is the engine's own: a script's bits in its byte neither skip nor survive a pass, and an
// object made dynamic before an odd pass is stepped in it.
TEST_F(DynamicsScene, TheStepMarkIsNotTheScriptsByteAndStartsUnstepped)
{
    struct Case
    {
        const char* name;
        std::uint32_t counter;
        std::uint8_t scriptsByte;
    };
    const Case cases[] = {
        {"made dynamic before an even pass", 4, 0},
        {"made dynamic before an odd pass", 7, 0},
        {"a script's 0x40 before an even pass", 10, 0x40},
        {"a script's 0x40 before an odd pass", 13, 0x40},
    };
    for (const Case& c : cases)
    {
        scene.world->passCounters[WOR_PASS_DYNAMICS] = c.counter;
        // Made without the 0x4 identity bit, unlike in Body, so that the dynamics record comes
        // from the identity change below and starts in the state the engine gives it.
        OBJ_GameObject* object = scene.AddMover({0, 0, 0}, 0.5f);
        const std::uint32_t oldIdentity = object->identityFlags;
        object->identityFlags |= 0x4;
        // Takes the new and the old flags, so the old ones must be saved before the bit is set;
        // otherwise no change would be seen.
        OBJ_ChangeIdentityFlags(object, object->identityFlags, oldIdentity);
        ASSERT_NE(object->base->dynamics, nullptr) << c.name;
        DYN_DynamicsData* record = Record(object);
        DYN_ChangeFlags(record, Awake | 0x2 | 0x8000000, record->flags);
        record->acceleration = {0, 0, 0};
        record->momentum = {60, 0, 0};
        WOR_Table_Push(&scene.world->dynamic, object);
        object->stateBits = c.scriptsByte;
        DYN_StepWorld(scene.world);
        EXPECT_FLOAT_EQ(object->matrices[0].m[3][0], 1.0f) << c.name << ": stepped in its first pass";
        EXPECT_EQ(object->stateBits, c.scriptsByte) << c.name << ": the scripts' byte is left alone";
        // The two steps run in consecutive passes, so every case meets both an odd and an even
        // one.
        DYN_StepWorld(scene.world);
        EXPECT_FLOAT_EQ(object->matrices[0].m[3][0], 2.0f) << c.name << ": and in the next";
    }
}

TEST_F(DynamicsScene, RandomScenesStayFinite)
{
    // A fixed seed makes a failure repeatable. The order of the draws matters too: adding one
    // shifts every later value.
    std::mt19937 random(22);
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // These become inverse masses of 1, infinity, 0, not-a-number, 1e30 and 1e-30, covering the
    // extremes the integration and the response have to survive.
    const float masses[] = {1.0f, 0.0f, inf, nan, 1e-30f, 1e30f};
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    OBJ_GameObject* floor = scene.Add({MakeBoxElement({-20, -20, -1}, {20, 20, 0})}, Placement({0, 0, 0}));
    std::vector<OBJ_GameObject*> bodies;
    for (int i = 0; i < 24; ++i)
    {
        // The different remainders mix the features across bodies. Rotation and mass share the
        // factor 3, so the bodies of mass 1 and of not-a-number mass never have a rotation record,
        // while the other four masses do.
        const std::uint32_t flags = Awake | 0x4 | 0x20000 | ((i % 3) ? 0x10000u : 0u) | ((i % 4) ? 0x2000000u : 0u) |
                                    ((i % 5) ? 0u : 0x200000u) | ((i % 6) ? 0u : 0x2200u);
        OBJ_GameObject* o = Body(flags, 1.0f, {unit(random) * 5, unit(random) * 5, 1 + unit(random)});
        DYN_DynamicsData* record = Record(o);
        // Set before DYN_ComputeBodyInertia runs below, so that the extreme mass is in the record
        // by then.
        record->inverseMass = 1.0f / masses[i % 6];
        // Every seventh body has no gravity and hence no fall direction, which tests the code that
        // would otherwise normalise that vector.
        record->force->vectors[0] = (i % 7) ? MATH_Vector{0, 0, -9.81f} : MATH_Vector{0, 0, 0};
        record->force->friction = {(i % 2) ? 0.5f : 0.0f, 0.0f, 0.0f};
        record->momentum = {unit(random) * 3, unit(random) * 3, 0};
        if (record->constraint)
        {
            const MATH_Vector p{1, 1, 1};
            // The three points are equal, so the rail has no length and no direction. Its kind
            // alternates between segment and curve.
            DYN_SetRail(record->constraint, 1 + i % 2, &p, &p, &p, 0.0f);
        }
        DYN_ComputeBodyInertia(o);
        if (record->rotation)
        {
            record->rotation->angular = {unit(random), unit(random), unit(random)};
        }
        Link(o, floor);
        // Linking each new body only to the earlier ones covers each pair once, 276 pairs for 24
        // bodies.
        for (OBJ_GameObject* other : bodies)
        {
            Link(o, other);
        }
        bodies.push_back(o);
    }
    // The scene is not rebuilt between thresholds, so each run of 200 frames starts from the state
    // the last one left.
    for (const float threshold : {0.5f, 0.0f, -0.5f})
    {
        COL_Context.groundThreshold = threshold;
        for (int frame = 0; frame < 200; ++frame)
        {
            // The order is that of a frame: move the bodies, collect the contacts at their new
            // places, then turn the contacts into velocity changes for the next step.
            DYN_StepWorld(scene.world);
            COL_WorldPass(scene.world);
            DYN_ResolveReports(scene.world, 0);
        }
    }
    // The collision context is global and outlives this scene, so the threshold is set back to
    // 0.5.
    COL_Context.groundThreshold = 0.5f;
    for (OBJ_GameObject* o : bodies)
    {
        const DYN_DynamicsData* record = Record(o);
        EXPECT_TRUE(COL_IsFinite(record->momentum));
        for (int i = 0; i < 4; ++i)
        {
            for (int j = 0; j < 4; ++j)
            {
                EXPECT_TRUE(std::isfinite(o->matrices[0].m[i][j]));
            }
        }
        if (record->rotation)
        {
            EXPECT_TRUE(COL_IsFinite(record->rotation->angular));
        }
    }
}

// Before stepping, the world pass keeps a zone-carrying object's matrix as its zone set's previous position
// under the collision-history flag, or when its father records its children's positions.
TEST_F(DynamicsScene, TheWorldStepKeepsThePreviousPosition)
{
    struct Row
    {
        const char* name;
        bool history;
        bool fatherRecords;
        bool kept;
    };
    const Row rows[] = {
        {"neither", false, false, false},
        {"collision history", true, false, true},
        {"father records its children", false, true, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        OBJ_GameObject* father = Body(0);
        // The position (3, 4, 5) differs from the identity written into the previous matrix below,
        // so a stored copy can be told from an untouched one.
        OBJ_GameObject* child = Body(0, 1.0f, {3, 4, 5});
        child->secondFlags |= 0x40000;
        // The child is attached in each row, so the first row also shows that having a father is
        // not enough by itself.
        child->identityFlags |= OBJ_ID_ATTACHED;
        OBJ_HierarchyData hierarchy{};
        hierarchy.father = father;
        hierarchy.local = MATH_IdentityMatrix;
        OBJ_HierarchyData* saved = child->base->hierarchy;
        child->base->hierarchy = &hierarchy;
        father->extended->extendedFlags = row.fatherRecords ? 0x20 : 0;
        ENG_CollisionHistory = row.history ? 1 : 0;
        MATH_Matrix* previous = child->extended->collision->zones->previous;
        *previous = MATH_IdentityMatrix;
        DYN_StepWorld(scene.world);
        EXPECT_EQ(previous->m[3][0], row.kept ? 3.0f : 0.0f);
        EXPECT_EQ(previous->m[3][2], row.kept ? 5.0f : 0.0f);
        // This switch is global and must be cleared before the next row and the next test.
        ENG_CollisionHistory = 0;
        child->base->hierarchy = saved;
        child->identityFlags &= ~OBJ_ID_ATTACHED;
    }
}

// An attached body's displacement moves its reference matrix in its father's space.
TEST_F(DynamicsScene, AnAttachedDisplacementIsTakenIntoTheFathersSpace)
{
    OBJ_GameObject* father = Body(0);
    // A quarter turn about z with scale 2: father space (x, y) lies at world (-2y, 2x).
    father->matrices[0] = Placement({1, 1, 0}, 1.5707964f, 2.0f);
    OBJ_GameObject* child = Body(Awake | 0x2 | 0x8000000, 1.0f, {0, 0, 0}, 0x2 | 0x4000000);
    MATH_Matrix* reference = OBJ_GetReferenceMatrix(child);
    ASSERT_NE(reference, nullptr);
    *reference = MATH_IdentityMatrix;
    child->identityFlags |= OBJ_ID_ATTACHED;
    OBJ_HierarchyData hierarchy{};
    hierarchy.father = father;
    hierarchy.local = MATH_IdentityMatrix;
    OBJ_HierarchyData* saved = child->base->hierarchy;
    child->base->hierarchy = &hierarchy;
    Record(child)->acceleration = {0, 0, 0};
    // The world displacement (2, 0, 0) must satisfy -2y = 2 and 2x = 0 in the father's space,
    // which gives (0, -1, 0).
    Record(child)->momentum = {120, 0, 0}; // two world units per frame along x
    // Steps the child alone, so the father's matrix stays fixed and the expected numbers hold.
    DYN_StepObject(child);
    // The child's matrix started at x = 0, yet 3 is expected and not 2: the result is the father's
    // x of 1 plus the displacement, as the identity reference places the child at its father's
    // origin.
    EXPECT_NEAR(child->matrices[0].m[3][0], 3.0f, 1e-5f) << "moved in the world";
    ExpectNear({reference->m[3][0], reference->m[3][1], reference->m[3][2]}, {0, -1, 0});
    child->base->hierarchy = saved;
    child->identityFlags &= ~OBJ_ID_ATTACHED;
}

} // namespace dynamics_test
