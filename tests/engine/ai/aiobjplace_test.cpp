// The object native frame (call object, context reset, argument order, conversions, the destroy code and
// the frame-time scaling) and the placement natives.
#include "engine/ai/natives/aiobjplace.h"

#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/base/matrix.h"
#include "engine/base/vec3.h"
#include "engine/world/eventstep.h"
#include "engine/world/eventtracks.h"
#include "engine/world/gameobject.h"
#include "engine/world/hierarchy.h"
#include "platform/addr32.h"
#include "tests/support/ai_run_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <random>

using namespace tvm_tools;

namespace aiobjplace_test
{
// A quarter turn carries one axis onto another, so the expected rows in the tables below are plain
// zeros and ones.
constexpr float kHalfPi = 1.5707964f;

// Reads the translation from row 3 of matrices[0], the object's world matrix. For an attached
// object this is only as fresh as the last write or OBJ_ComputeGlobalMatrix.
MATH_Vector Position(const OBJ_GameObject* object)
{
    return {object->matrices[0].m[3][0], object->matrices[0].m[3][1], object->matrices[0].m[3][2]};
}

// Leaves out the fourth column. Rows 0 to 2 are the axes and row 3 is the translation, so the same
// helper serves for both.
MATH_Vector RowOf(const MATH_Matrix& m, int row)
{
    return {m.m[row][0], m.m[row][1], m.m[row][2]};
}

// The default tolerance suits values written almost directly; tests that go through a father's
// matrix pass the wider 1e-4.
void ExpectVector(const MATH_Vector& v, float x, float y, float z, float tolerance = 1e-5f)
{
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}

void ExpectOrthonormal(const MATH_Matrix& m)
{
    for (int i = 0; i < 3; ++i)
    {
        const MATH_Vector a = RowOf(m, i);
        EXPECT_NEAR(MATH_Vec3Length(&a), 1.0f, 1e-4f) << "row " << i;
        // Starting at i + 1 tests the pairs 0-1, 0-2 and 1-2 once each and never a row against
        // itself.
        for (int j = i + 1; j < 3; ++j)
        {
            const MATH_Vector b = RowOf(m, j);
            EXPECT_NEAR(MATH_Vec3Dot(&a, &b), 0.0f, 1e-4f) << "rows " << i << ", " << j;
        }
    }
}

// Builds a turn about z in row form: the x axis goes to (cos, sin, 0) and the y axis to (-sin,
// cos, 0). Row 0 of the result is therefore the turned x axis, which the copy test relies on when
// it expects (cos 1.1, sin 1.1, 0).
MATH_Matrix Placement(float angle, const MATH_Vector& translation, float scale = 1.0f)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const MATH_Vector x{c, s, 0};
    const MATH_Vector y{-s, c, 0};
    const MATH_Vector scales{scale, scale, scale};
    MATH_Matrix m;
    MATH_MatrixSet(&m, &x, &y, &MATH_ZAxis, &translation, &scales, 6);
    // With the default scale of 1 the matrix stays just as MATH_MatrixSet leaves it, without a
    // second pass over its scale.
    if (scale != 1.0f)
    {
        MATH_MatrixSetScale(&m, &scales);
    }
    return m;
}

// Attaches the child at run time with the local matrix and brings its world matrix up to date.
void Attach(OBJ_GameObject* child, OBJ_GameObject* father, const MATH_Matrix& local)
{
    // Father and local matrix have to be in place before the world matrix is computed from them.
    // The child needs hierarchy data, which is why callers create it with OBJ_ID_ATTACHED.
    child->base->hierarchy->father = father;
    child->base->hierarchy->local = local;
    OBJ_ComputeGlobalMatrix(child);
}

// Event-track playback as the world pass sets it: inside an event of d sixtieths, having advanced by step.
class Playback
{
public:
    // Saves the context and the step time before overwriting either, so the old state can come
    // back when the scope ends. With withEvent false the world pass is still marked as running,
    // but the context holds a null event.
    Playback(std::uint16_t duration, float step, bool withEvent = true)
    {
        EVE_SaveContext(&m_saved);
        m_savedStep = EVE_EventStepTime;
        m_event.duration = duration;
        EVE_Context* context = EVE_GetContext();
        context->worldPass = 1;
        context->event = withEvent ? &m_event : nullptr;
        EVE_EventStepTime = step;
    }
    // Puts back both the context and the step time, which are saved separately. This also takes
    // the pointer to m_event out of the context before that member goes away, so a case cannot
    // affect the one after it.
    ~Playback()
    {
        EVE_RestoreContext(&m_saved);
        EVE_EventStepTime = m_savedStep;
    }

private:
    EVE_Context m_saved;
    float m_savedStep;
    // The context points straight at this member, so the Playback object has to stay alive and in
    // place for as long as natives run under it.
    EVE_Event m_event{};
};

// Gives each test its own objects and a way to run a few nodes on one of them. Objects made
// through New belong to the fixture, so a test must not remove them itself.
class ObjNativeTest : public AiRunTest
{
protected:
    // The objects are removed while the base fixture is still set up; its own teardown comes last.
    void TearDown() override
    {
        for (OBJ_GameObject* object : m_placed)
        {
            OBJ_GameObject_Remove(object, 0);
        }
        AiRunTest::TearDown();
    }

    // The identity bits are added to the base and extended data that each object gets here. A test
    // asks for OBJ_ID_ATTACHED when it needs a hierarchy and for OBJ_ID_REFERENCE_MATRIX when it
    // needs the extra matrix.
    OBJ_GameObject* New(std::uint32_t identity = 0)
    {
        OBJ_GameObject* object = OBJ_GameObject_Create(OBJ_ID_BASE_DATA | OBJ_ID_EXTENDED_DATA | identity);
        m_placed.push_back(object);
        return object;
    }

    // Runs the nodes as the running object's function; returns what the run gave.
    AI_Word RunOn(OBJ_GameObject* self, const std::function<void(AiAssembler&)>& nodes, AI_Function** out = nullptr)
    {
        AiVariablesFile vars;
        vars.variables = {AiScalar("n", 33, {0})};
        AiAssembler a(AiVariableMap(vars));
        nodes(a);
        AI_Function* f = FunctionNamingRecords(a.Finish());
        EXPECT_NE(f, nullptr);
        AI_Instance* instance = Instance(vars, {f});
        AI_ResetInterpreter();
        // Current and call object both start as self, so a native without a prefix acts on self.
        // They are set after the reset so that it cannot undo them.
        AI_CurObject = AI_CallObject = self;
        AI_CurInstance = AI_CallInstance = instance;
        if (out)
        {
            *out = f;
        }
        m_cursor = AI_NodeWord(f->nodes);
        return AI_RunFunction(f, &m_cursor, 0, 0, false);
    }

    // Pushes three floats and lets native 6000 join them into one vector entry.
    static void Vector(AiAssembler& a, float x, float y, float z) { a.Float(x).Float(y).Float(z).Native(6000); }
    // Pushes the object as a 32-bit address with type 40; operation 2054 then makes it the object
    // the next native acts on.
    static void On(AiAssembler& a, OBJ_GameObject* object) { a.Constant(40, ADDR32_FromPtr(object)).Op(2054); }

    std::vector<OBJ_GameObject*> m_placed;
};

// The three runs share both objects, so positions add up from one run to the next: other goes to 1
// and later to 6 on z, while self stays at 2.
TEST_F(ObjNativeTest, FrameTable)
{
    OBJ_GameObject* self = New();
    OBJ_GameObject* other = New();

    // A prefixed call acts on the other object; the next plain call on the running object again.
    RunOn(self,
          [&](AiAssembler& a)
          {
              Vector(a, 0, 0, 1);
              On(a, other);
              a.Native(8100);
              Vector(a, 0, 0, 2);
              a.Native(8100);
          });
    ExpectVector(Position(other), 0, 0, 1);
    ExpectVector(Position(self), 0, 0, 2);
    // The plain call has put the context back, so no trace of the prefix is left after the run.
    EXPECT_EQ(AI_CallObject, self);

    // A native that leaves the context alone hands the prefix on to the next one.
    RunOn(self,
          [&](AiAssembler& a)
          {
              On(a, other);
              // 8112 does not reset the context, so the 8100 behind it still moves other: 1 + 5
              // gives 6, and self keeps its 2.
              a.Native(8112);
              Vector(a, 0, 0, 5);
              a.Native(8100);
          });
    ExpectVector(Position(other), 0, 0, 6);
    ExpectVector(Position(self), 0, 0, 2);

    // (sight, up): the up lies on top and is taken first.
    RunOn(self,
          [&](AiAssembler& a)
          {
              Vector(a, 1, 0, 0);
              Vector(a, 0, 0, 1);
              a.Native(8121);
          });
    // Row 1 holds the negated sight, hence -1 for a sight along +x. Had the two arguments been
    // taken the other way round, this row would be (0, 0, -1).
    ExpectVector(RowOf(self->matrices[0], 1), -1, 0, 0);
    ExpectVector(RowOf(self->matrices[0], 2), 0, 0, 1);
}

TEST_F(ObjNativeTest, ArgumentConversions)
{
    OBJ_GameObject* self = New();
    // Halves round to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -1.5 gives -2. Only the low
    // byte is kept, so -2 reads back as 0xFE, which is 254 and not a negative number.
    const struct
    {
        float set;
        std::int32_t byte;
    } rounding[] = {{2.5f, 2}, {3.5f, 4}, {-1.5f, 0xFE}};
    for (const auto& c : rounding)
    {
        SCOPED_TRACE(c.set);
        // Each case starts from zero, so a value left by the case before cannot pass for a result.
        self->byteB = 0;
        RunOn(self, [&](AiAssembler& a) { a.Float(c.set).Int(0).Native(8138); });
        EXPECT_EQ(TopInt(), c.byte);
    }
    // An integer given for a float is converted.
    RunOn(self, [&](AiAssembler& a) { a.Int(3).Native(8470).Native(8471); });
    EXPECT_EQ(TopFloat(), 3.0f);
}

TEST_F(ObjNativeTest, DestroyEndsTheRunOnlyForTheRunningObject)
{
    OBJ_GameObject* self = New();
    OBJ_GameObject* other = New();
    AI_Function* f = nullptr;
    // Destroying the running object ends the run at once with code 6. The translation behind it
    // never runs, which is why self is still at the origin.
    EXPECT_EQ(RunOn(self,
                    [&](AiAssembler& a)
                    {
                        a.Native(8113);
                        Vector(a, 0, 0, 1);
                        a.Native(8100);
                    }),
              6u);
    ExpectVector(Position(self), 0, 0, 0);

    // Destroying another object lets the run go on. It returns the address of the function's last
    // node instead of a small code, and the translation then lands on other, because the prefix
    // held for 8113 only.
    const AI_Word next = RunOn(
        other,
        [&](AiAssembler& a)
        {
            On(a, self);
            a.Native(8113);
            Vector(a, 0, 0, 1);
            a.Native(8100);
        },
        &f);
    EXPECT_EQ(next, AI_NodeWord(f->nodes + f->nodeCount - 1));
    ExpectVector(Position(other), 0, 0, 1);
    // Empties the list of destroyed objects before TearDown removes the objects themselves, so
    // that no entry outlives its object.
    AI_Obj_ClearDestroyedList();
}

TEST_F(ObjNativeTest, MovementScalesOverTheWholeEvent)
{
    struct Case
    {
        const char* name;
        bool playing;
        std::uint16_t duration;
        float step;
        bool withEvent;
        float moved;
    };
    // A duration of 60 sixtieths is one second, so a step of 0.25 covers a quarter of the event
    // and 6 becomes 6 * 0.25 = 1.5; a negative step moves back by as much. Without playback, event
    // or length there is nothing to scale by, and the whole 6 is applied.
    const Case cases[] = {
        {"a quarter of a second event", true, 60, 0.25f, true, 1.5f},
        {"backwards", true, 60, -0.25f, true, -1.5f},
        {"outside playback", false, 60, 0.25f, true, 6.0f},
        {"an event without length", true, 0, 0.25f, true, 6.0f},
        {"no event", true, 60, 0.25f, false, 6.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new object for each case starts at the origin, so the position is the movement itself.
        OBJ_GameObject* object = New();
        if (c.playing)
        {
            Playback playback(c.duration, c.step, c.withEvent);
            AI_Obj_Translate(object, {0, 0, 6});
        }
        else
        {
            AI_Obj_Translate(object, {0, 0, 6});
        }
        ExpectVector(Position(object), 0, 0, c.moved);
    }
    // A zero angle does nothing, even inside playback; a turn is scaled too.
    OBJ_GameObject* object = New();
    {
        Playback playback(60, 0.5f);
        // The bytes are compared with the identity, so even a tiny rounding change from a turn by
        // zero would show.
        AI_Obj_RotateLocalX(object, 0.0f);
        EXPECT_EQ(std::memcmp(object->matrices[0].m, MATH_IdentityMatrix.m, sizeof MATH_IdentityMatrix.m), 0);
        // Half a turn at a step of 0.5 within one second comes to a quarter turn, which takes the
        // x row to (0, 1, 0).
        AI_Obj_RotateGlobalZ(object, 2 * kHalfPi);
    }
    ExpectVector(RowOf(object->matrices[0], 0), 0, 1, 0);
}

TEST_F(ObjNativeTest, RotationTable)
{
    struct Case
    {
        const char* name;
        std::function<void(OBJ_GameObject*)> turn;
        // Index of the one row that the case compares after the turn.
        int row;
        MATH_Vector expected;
    };
    const Case cases[] = {
        {"local X turns Y into the old Z", [](OBJ_GameObject* o) { AI_Obj_RotateLocalX(o, kHalfPi); }, 1, {0, 0, 1}},
        {"local Y turns Z into the old X", [](OBJ_GameObject* o) { AI_Obj_RotateLocalY(o, kHalfPi); }, 2, {1, 0, 0}},
        {"local Z turns X into the old Y", [](OBJ_GameObject* o) { AI_Obj_RotateLocalZ(o, kHalfPi); }, 0, {0, 1, 0}},
        {"global Z turns X to Y", [](OBJ_GameObject* o) { AI_Obj_RotateGlobalZ(o, kHalfPi); }, 0, {0, 1, 0}},
        {"global X turns Y to Z", [](OBJ_GameObject* o) { AI_Obj_RotateGlobalX(o, kHalfPi); }, 1, {0, 0, 1}},
        {"global vector, Z only",
         [](OBJ_GameObject* o) {
             AI_Obj_RotateGlobal(o, {0, 0, kHalfPi});
         },
         0,
         {0, 1, 0}},
        {"around the own Z axis",
         [](OBJ_GameObject* o) {
             // The axis has length 2, and the turn is still exactly a quarter: only its direction
             // counts.
             AI_Obj_RotateAroundAxis(o, {0, 0, 2}, kHalfPi);
         },
         0,
         {0, 1, 0}},
        {"around a zero axis",
         [](OBJ_GameObject* o) {
             // A zero vector gives no direction to turn about, so the matrix keeps its identity
             // rows.
             AI_Obj_RotateAroundAxis(o, {0, 0, 0}, kHalfPi);
         },
         0,
         {1, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        OBJ_GameObject* object = New(OBJ_ID_REFERENCE_MATRIX);
        // MATH_UnitScale serves here as the translation (1, 1, 1). Away from the origin, a global
        // turn that also swung the position would be noticed.
        OBJ_SetMatrixTranslation(object, &MATH_UnitScale);
        c.turn(object);
        ExpectVector(RowOf(object->matrices[0], c.row), c.expected.x, c.expected.y, c.expected.z);
        // The reference matrix has to follow the same turn as the world matrix.
        ExpectVector(RowOf(*OBJ_GetReferenceMatrix(object), c.row), c.expected.x, c.expected.y, c.expected.z);
        ExpectVector(Position(object), 1, 1, 1);
        ExpectOrthonormal(object->matrices[0]);
    }
}

TEST_F(ObjNativeTest, AttachedObjectKeepsItsLocalTranslationThroughTurnsAndSetters)
{
    OBJ_GameObject* father = New();
    // The father is turned, moved and scaled by 2, so a local translation worked out again from
    // the world matrix would hardly come back bit for bit.
    father->matrices[0] = Placement(0.7f, {3, -2, 1}, 2.0f);
    OBJ_GameObject* child = New(OBJ_ID_ATTACHED);
    Attach(child, father, Placement(0.3f, {0.25f, 0.5f, -0.125f}));
    const MATH_Vector local = RowOf(child->base->hierarchy->local, 3);
    const std::function<void(OBJ_GameObject*)> changes[] = {
        [](OBJ_GameObject* o) { AI_Obj_RotateLocalX(o, 0.4f); },
        [](OBJ_GameObject* o) {
            AI_Obj_RotateLocal(o, {0.1f, 0.2f, 0.3f});
        },
        [](OBJ_GameObject* o) {
            AI_Obj_SetSight(o, {0.3f, 0.9f, 0.1f});
        },
        [](OBJ_GameObject* o) {
            AI_Obj_SetUpAndSight(o, {1, 0, 0}, {0.1f, 0.2f, 1});
        },
        [](OBJ_GameObject* o) {
            AI_Obj_SetSightRaw(o, {-1, 0, 0});
        },
    };
    // The changes follow one another on the same child, so a drift from one of them would still be
    // there for the next. The comparison is by bytes and allows no rounding.
    for (const auto& change : changes)
    {
        change(child);
        const MATH_Vector now = RowOf(child->base->hierarchy->local, 3);
        EXPECT_EQ(std::memcmp(&now, &local, sizeof now), 0);
    }
}

TEST_F(ObjNativeTest, AttachedPlacementAgainstTheNextHierarchyPass)
{
    OBJ_GameObject* father = New();
    father->matrices[0] = Placement(0.5f, {1, 2, 3});
    OBJ_GameObject* child = New(OBJ_ID_ATTACHED);
    Attach(child, father, Placement(0.0f, {1, 0, 0}));

    // The position is given in world space and has to reach the local matrix too, or the hierarchy
    // pass would bring the old place back.
    AI_Obj_SetPosition(child, {5, 5, 5});
    OBJ_ComputeGlobalMatrix(child);
    ExpectVector(Position(child), 5, 5, 5, 1e-4f);

    const MATH_Vector before = Position(child);
    // A translation touches the world matrix only. The child moves by 10 at once, and the next
    // pass, which builds the world matrix from father and local, takes it back to where it was.
    AI_Obj_Translate(child, {0, 0, 10});
    EXPECT_NEAR(Position(child).z, before.z + 10, 1e-4f);
    OBJ_ComputeGlobalMatrix(child);
    ExpectVector(Position(child), before.x, before.y, before.z, 1e-4f);

    OBJ_GameObject* model = New();
    model->matrices[0] = Placement(1.1f, {-4, 0, 2});
    // Copying a placement lasts like a set position does: the child keeps the model's place and
    // turn after the pass, although its father stands elsewhere.
    AI_Obj_CopyPlacement(child, model);
    OBJ_ComputeGlobalMatrix(child);
    ExpectVector(Position(child), -4, 0, 2, 1e-4f);
    ExpectVector(RowOf(child->matrices[0], 0), std::cos(1.1f), std::sin(1.1f), 0, 1e-4f);
}

TEST_F(ObjNativeTest, OrientationStaysOrthonormal)
{
    // The fixed seed repeats the same series of numbers on each run, so a failure can be
    // reproduced.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    OBJ_GameObject* object = New();
    for (int i = 0; i < 200; ++i)
    {
        const MATH_Vector sight{d(random), d(random), d(random)};
        const MATH_Vector up{d(random), d(random), d(random)};
        AI_Obj_SetSightAndUp(object, sight, up);
        ExpectOrthonormal(object->matrices[0]);
        // The same pair is used with the roles exchanged: the first vector is now the up, which
        // gives a second, different case.
        AI_Obj_SetUpAndSight(object, sight, up);
        ExpectOrthonormal(object->matrices[0]);
    }
    // Parallel pairs take the nudges.
    AI_Obj_SetSightAndUp(object, {0, 0, 2}, {0, 0, 1});
    ExpectOrthonormal(object->matrices[0]);
    AI_Obj_SetUpAndSight(object, {0, 0, 1}, {0, 0, 3});
    ExpectOrthonormal(object->matrices[0]);
    // The identity has its up along z, so the sight set next is parallel to the up that the object
    // already has.
    object->matrices[0] = MATH_IdentityMatrix;
    AI_Obj_SetSight(object, {0, 0, 1});
    ExpectOrthonormal(object->matrices[0]);
    // Zero vectors change nothing.
    const MATH_Matrix kept = object->matrices[0];
    AI_Obj_SetSight(object, {0, 0, 0});
    AI_Obj_SetUp(object, {0, 0, 0});
    AI_Obj_SetSightAndUp(object, {1, 0, 0}, {0, 0, 0});
    AI_Obj_SetUpAndSightRaw(object, {0, 0, 0}, {0, 0, 1});
    OBJ_GameObject* same = New();
    // Both objects now stand at the same place, so the direction from one to the other is zero.
    same->matrices[0] = object->matrices[0];
    AI_Obj_LookAtObject(object, same);
    EXPECT_EQ(std::memcmp(object->matrices[0].m, kept.m, sizeof kept.m), 0);
}

TEST_F(ObjNativeTest, BoneChainGivesTheProductUpToTheOwner)
{
    OBJ_GameObject* owner = New();
    owner->matrices[0] = Placement(0.4f, {10, 0, 0});
    OBJ_GameObject* upper = New(OBJ_ID_CHANNEL | OBJ_ID_ATTACHED);
    OBJ_GameObject* lower = New(OBJ_ID_CHANNEL | OBJ_ID_ATTACHED);
    const MATH_Matrix l1 = Placement(0.3f, {0, 1, 0});
    const MATH_Matrix l2 = Placement(-0.2f, {0, 0, 2});
    // Only fathers and local matrices are set, and the bones' world matrices are never computed.
    // The results can therefore come only from walking the chain.
    upper->base->hierarchy->father = owner;
    upper->base->hierarchy->local = l1;
    lower->base->hierarchy->father = upper;
    lower->base->hierarchy->local = l2;
    MATH_Matrix a, expected;
    // Vectors are rows, so the child's matrix stands on the left: lower's local times upper's
    // local, then times the owner's world matrix.
    MATH_MatrixMul(&a, &l2, &l1);
    MATH_MatrixMul(&expected, &a, owner->matrices);
    MATH_Vector position, sight;
    AI_Obj_GetPosition(lower, &position);
    AI_Obj_GetSight(lower, &sight);
    ExpectVector(position, expected.m[3][0], expected.m[3][1], expected.m[3][2]);
    ExpectVector(sight, -expected.m[1][0], -expected.m[1][1], -expected.m[1][2]);
    // A father cycle among bones ends.
    upper->base->hierarchy->father = lower;
    AI_Obj_GetPosition(lower, &position);
    AI_Obj_GetSight(upper, &sight);
}

TEST_F(ObjNativeTest, SightConeTable)
{
    struct Case
    {
        const char* name;
        MATH_Vector point;
        float cosine;
        float distance;
        std::int32_t flat;
        float expected;
    };
    // The object looks along +x (row 1 = (-1, 0, 0)) from the origin.
    const Case cases[] = {
        {"ahead", {2, 0, 0}, 0.5f, 10, 0, 2},
        {"behind", {-2, 0, 0}, 0.5f, 10, 0, 0},
        {"beyond the distance", {20, 0, 0}, 0.5f, 10, 0, 0},
        {"on the cone's edge", {1, 1, 0}, std::sqrt(0.5f), 10, 0, 0},
        {"flat, straight above", {0, 0, 5}, 0.5f, 10, 1, 0},
        {"flat, high and ahead", {3, 0, 50}, 0.5f, 10, 1, 3},
        {"at the object itself", {0, 0, 0}, -2.0f, 10, 0, 0},
    };
    OBJ_GameObject* object = New();
    AI_Obj_SetSight(object, {1, 0, 0});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AI_Obj_GetDistanceInSightCone(object, c.point, c.cosine, c.distance, c.flat), c.expected);
    }
    // A vertical sight with flat set.
    AI_Obj_SetSightAndUp(object, {0, 0, 1}, {1, 0, 0});
    // Without its height a vertical sight has no direction left, so the answer is 0 even with a
    // cosine that excludes nothing.
    EXPECT_EQ(AI_Obj_GetDistanceInSightCone(object, {1, 0, 0}, -2.0f, 10, 1), 0.0f);
}

TEST_F(ObjNativeTest, ScaleTable)
{
    OBJ_GameObject* self = New();
    RunOn(self, [&](AiAssembler& a) { a.Native(8129); });
    EXPECT_EQ(TopFloat(), 1.0f) << "without scale";
    RunOn(self,
          [&](AiAssembler& a)
          {
              // 8129 gives the largest of the three scales. The values keep that apart from other
              // readings: the first is 1, the last 0.5 and the product 1.
              Vector(a, 1, 2, 0.5f);
              a.Native(8126).Native(8129);
          });
    EXPECT_EQ(TopFloat(), 2.0f);
    EXPECT_NE(self->matrices[0].flags & MATH_MF_SCALE, 0u);
    RunOn(self,
          [&](AiAssembler& a)
          {
              // A scale this close to 1 counts as none, so the flag set by the run before is
              // cleared again and the z row's fourth entry goes back to 0.
              Vector(a, 1, 1, 1.00005f);
              a.Native(8126);
          });
    EXPECT_EQ(self->matrices[0].flags & MATH_MF_SCALE, 0u);
    EXPECT_EQ(self->matrices[0].m[2][3], 0.0f);
}

TEST_F(ObjNativeTest, LocalPlacementNeedsAFather)
{
    OBJ_GameObject* loose = New();
    AI_Obj_SetLocalPlacement(loose, {1, 2, 3}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    ExpectVector(Position(loose), 0, 0, 0);
    // Without a father the native still pushes a vector, so the nodes that follow find the entry
    // they expect.
    RunOn(loose, [&](AiAssembler& a) { a.Native(8182); });
    EXPECT_EQ(Top().type, AI_kTypeVector);

    OBJ_GameObject* father = New();
    father->matrices[0] = Placement(0.0f, {10, 0, 0});
    OBJ_GameObject* child = New(OBJ_ID_ATTACHED | OBJ_ID_REFERENCE_MATRIX);
    Attach(child, father, MATH_IdentityMatrix);
    // The father stands at x = 10, so the local (1, 2, 3) becomes (11, 2, 3) in the world, while
    // the reference matrix holds the local values.
    AI_Obj_SetLocalPlacement(child, {1, 2, 3}, {1, 0, 0}, {0, -1, 0}, {0, 0, 1});
    ExpectVector(Position(child), 11, 2, 3);
    ExpectVector(RowOf(*OBJ_GetReferenceMatrix(child), 3), 1, 2, 3);
    ExpectVector(RowOf(child->base->hierarchy->local, 1), 0, 1, 0); // minus the sight
}

TEST_F(ObjNativeTest, TheExtraSightIsTheReferenceMatrixsNegatedYRow)
{
    OBJ_GameObject* with = New(OBJ_ID_INITIAL_MATRIX | OBJ_ID_REFERENCE_MATRIX);
    OBJ_GameObject* without = New(OBJ_ID_INITIAL_MATRIX);
    MATH_Matrix* extra = OBJ_GetReferenceMatrix(with);
    ASSERT_NE(extra, nullptr);
    ASSERT_EQ(extra, with->matrices + 2) << "after the current and the initial matrix";
    extra->m[1][0] = 0.0f;
    extra->m[1][1] = -0.6f;
    extra->m[1][2] = 0.8f;
    with->matrices[0].m[1][1] = 1.0f; // the current matrix plays no part
    struct Case
    {
        OBJ_GameObject* object;
        MATH_Vector expected;
    };
    // An object without a reference matrix and a null object both leave the output alone, so the
    // sevens must survive. The comparison treats -0.0 and 0.0 as equal, so the sign of the zero is
    // not tested.
    for (const Case& c : {Case{with, {-0.0f, 0.6f, -0.8f}}, Case{without, {7, 7, 7}}, Case{nullptr, {7, 7, 7}}})
    {
        MATH_Vector out{7, 7, 7};
        AI_Obj_GetExtraSight(c.object, &out);
        EXPECT_EQ(out.x, c.expected.x);
        EXPECT_EQ(out.y, c.expected.y);
        EXPECT_EQ(out.z, c.expected.z);
    }
}

} // namespace aiobjplace_test
