// Attaching, detaching, fathers and children.
#include "engine/ai/natives/aiobjhierarchy.h"

#include "engine/ai/aiinstance.h"
#include "engine/base/vec3.h"

#include "engine/base/fasttables.h"
#include "engine/base/matrix.h"
#include "engine/world/gameobject.h"
#include "engine/world/hierarchy.h"
#include "engine/world/world.h"
#include "engine/world/worldtables.h"
#include "platform/addr32.h"
#include "tests/support/ai_run_fixture.h"
#include "tests/support/alloc_balance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

using namespace tvm_tools;

namespace aiobjhierarchy_test
{
// Checks attaching and detaching, the two-bone solver and the listing of children on objects
// placed in a test world. Turned builds a placement turned about Z, and New files an object with
// it in the world's tables, from which TearDown takes it again before freeing it. An attached
// object's world matrix comes from its father's and its own local one, so tests recompute it
// before they compare placements. The natives that fill script arrays run from small assembled
// functions, and their results are read out of the instance's variable memory.
MATH_Matrix Turned(float angle, const MATH_Vector& t)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const MATH_Vector x{c, s, 0};
    const MATH_Vector y{-s, c, 0};
    MATH_Matrix m;
    MATH_MatrixSet(&m, &x, &y, &MATH_ZAxis, &t, &MATH_UnitScale, 6);
    return m;
}

// Compares the three axes and the translation row within 1e-4, since going to a local matrix and
// back rounds. The fourth column is left out.
void ExpectSame(const MATH_Matrix& a, const MATH_Matrix& b)
{
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 3; ++c)
        {
            EXPECT_NEAR(a.m[r][c], b.m[r][c], 1e-4f) << r << "," << c;
        }
    }
}

class HierarchyTest : public AiRunTest
{
protected:
    void SetUp() override
    {
        AiRunTest::SetUp();
        // The world comes from the base fixture, so this has to follow its set-up.
        WOR_CurrentWorld = World();
    }
    void TearDown() override
    {
        // Two passes: every placed object leaves these tables before the first is freed, so none
        // of them names a freed object while the others are handled.
        for (OBJ_GameObject* object : m_placed)
        {
            WOR_DeactivateObject(object, World());
            WOR_Table_Remove(&World()->allObjects, object);
            WOR_Table_Remove(&World()->attachedUnderChannel, object);
        }
        for (OBJ_GameObject* object : m_placed)
        {
            OBJ_GameObject_Remove(object, 0);
        }
        WOR_CurrentWorld = nullptr;
        AiRunTest::TearDown();
    }

    // Files the object by hand in the table of all objects and activates it, the two steps
    // TearDown undoes. The matrix is set before activation, so the object enters the world where
    // it is meant to stand.
    OBJ_GameObject* New(float angle = 0.0f, const MATH_Vector& t = {})
    {
        OBJ_GameObject* object = OBJ_GameObject_Create(OBJ_ID_BASE_DATA | OBJ_ID_EXTENDED_DATA);
        object->matrices[0] = Turned(angle, t);
        object->world = World();
        WOR_Table_Push(&World()->allObjects, object);
        WOR_ActivateObject(object, World());
        m_placed.push_back(object);
        return object;
    }

    // Owned by the fixture; TearDown frees them, attached or not.
    std::vector<OBJ_GameObject*> m_placed;
};

TEST_F(HierarchyTest, AttachKeepsThePlacementAndReturnsThePreviousFather)
{
    OBJ_GameObject* first = New(0.5f, {1, 2, 3});
    OBJ_GameObject* second = New(-1.0f, {-4, 0, 1});
    OBJ_GameObject* child = New(0.25f, {5, 5, 5});
    // Copied before the first attach, as the reference for every later placement.
    const MATH_Matrix world = child->matrices[0];
    EXPECT_EQ(AI_Obj_AttachToFather(child, first), nullptr);
    EXPECT_EQ(AI_Obj_GetFather(child), first);
    EXPECT_EQ(AI_Obj_AttachToFather(child, second), first);
    // Rebuilds the world matrix from the second father and the local matrix. The fathers are
    // turned by different angles, so a local matrix still relative to the first one would show
    // here.
    OBJ_ComputeGlobalMatrix(child);
    ExpectSame(child->matrices[0], world);
    // Null detaches and gives null; the object stays where it stood.
    EXPECT_EQ(AI_Obj_AttachToFather(child, nullptr), nullptr);
    EXPECT_EQ(child->identityFlags & OBJ_ID_ATTACHED, 0u);
    EXPECT_EQ(AI_Obj_GetFather(child), nullptr);
    ExpectSame(child->matrices[0], world);
}

TEST_F(HierarchyTest, CyclesAreRefused)
{
    OBJ_GameObject* top = New();
    OBJ_GameObject* middle = New();
    OBJ_GameObject* bottom = New();
    AI_Obj_AttachToFather(middle, top);
    AI_Obj_AttachToFather(bottom, middle);
    // A refused attach returns the father the object has, and top has none, so null alone proves
    // nothing; the flag check on the next line shows that it was refused.
    EXPECT_EQ(AI_Obj_AttachToFather(top, bottom), nullptr) << "onto a grandchild";
    EXPECT_EQ(top->identityFlags & OBJ_ID_ATTACHED, 0u);
    EXPECT_EQ(AI_Obj_AttachToFather(middle, middle), top) << "onto itself: the current father";
    EXPECT_EQ(AI_Obj_GetFather(middle), top);
}

TEST_F(HierarchyTest, DetachingALooseObjectChangesNothingAndAttachingBalances)
{
    OBJ_GameObject* loose = New(0.0f, {1, 0, 0});
    const MATH_Matrix before = loose->matrices[0];
    const std::uint32_t flags = loose->identityFlags;
    AI_Obj_DetachFromFather(loose);
    EXPECT_EQ(loose->identityFlags, flags);
    // Compared byte by byte: a loose object's matrix must not even be recomputed, as rounding
    // could change it.
    EXPECT_EQ(std::memcmp(&before, loose->matrices, sizeof before), 0);

    OBJ_GameObject* father = New();
    // The father is made before the count starts, so only what attaching allocates and detaching
    // frees is measured.
    const AllocBalance balance;
    AI_Obj_AttachToFather(loose, father);
    AI_Obj_DetachFromFather(loose);
    EXPECT_TRUE(balance.AtStart());
}

TEST_F(HierarchyTest, ChildrenAreBoundedByTheArrayAndSkipSwitchedOffOnes)
{
    OBJ_GameObject* father = New();
    OBJ_GameObject* children[5];
    for (OBJ_GameObject*& child : children)
    {
        child = New();
        AI_Obj_AttachToFather(child, father);
    }
    // One child is switched off through the world and the next by its removed flag, leaving 0, 3
    // and 4 to be listed in that order.
    WOR_DeactivateObject(children[1], World());
    children[2]->secondFlags |= OBJ_SF_REMOVED;

    AiVariablesFile vars;
    vars.variables = {AiArray("kids", 40, {4}), AiArray("one", 40, {1}), AiScalar("n", 33), AiScalar("m", 33)};
    // Assembles an assignment of the native's count to a variable, given an array and a limit, and
    // runs it with the father as the running object. Each run has a fresh instance, so nothing
    // written by one is seen in the next.
    const auto run = [&](int n, const char* array, const char* result)
    {
        AiAssembler a(AiVariableMap(vars));
        a.Var(result).Int(0).VarArray(array, 1).Int(n).Native(8159).Op("=");
        AI_Function* f = Function(a.Finish());
        AI_Instance* instance = Instance(vars, {f});
        AI_CurObject = AI_CallObject = father;
        Run(f, instance);
        return instance;
    };
    // Reads the variable's raw memory, 4 bytes an element. Element 1 of an array lies at its
    // offset + 4 + 4, while a scalar has no leading word to skip.
    const auto word = [&](AI_Instance* instance, const char* name, int i)
    {
        std::uint32_t w;
        // Arrays start with their dimension word.
        const auto info = AiVariableMap(vars).at(name);
        const bool array = std::string(name) == "kids" || std::string(name) == "one";
        std::memcpy(&w, instance->live + info.offset + (array ? 4 : 0) + 4 * i, 4);
        return w;
    };
    // Three children qualify but the limit is 2, so child 4 is left out and the third slot stays
    // 0.
    AI_Instance* two = run(2, "kids", "n");
    EXPECT_EQ(word(two, "n", 0), 2u);
    EXPECT_EQ(word(two, "kids", 0), ADDR32_FromPtr(children[0]));
    EXPECT_EQ(word(two, "kids", 1), ADDR32_FromPtr(children[3]));
    EXPECT_EQ(word(two, "kids", 2), 0u);
    // Here the limit of 5 exceeds the array's single slot, so the array and not the limit decides.
    AI_Instance* bounded = run(5, "one", "m");
    EXPECT_EQ(word(bounded, "m", 0), 1u) << "cut to the array's dimension";
    EXPECT_EQ(word(bounded, "one", 0), ADDR32_FromPtr(children[0]));
    EXPECT_EQ(word(bounded, "n", 0), 0u) << "nothing written past the array";
}
// The translation is the fourth row of the matrix.
MATH_Vector At(const MATH_Matrix& m)
{
    return {m.m[3][0], m.m[3][1], m.m[3][2]};
}

float Distance(const MATH_Vector& a, const MATH_Vector& b)
{
    MATH_Vector d;
    MATH_Vec3Sub(&d, &a, &b);
    return MATH_Vec3Length(&d);
}

// A chain root (at the origin), middle (one up) and end (one away from the root, off the line), each
// attached to the one before; the IK call bends it and the world matrices are then refreshed fathers first.
class TwoBoneTest : public HierarchyTest
{
protected:
    void SetUp() override
    {
        HierarchyTest::SetUp();
        // The solver's square root is the table one.
        MATH_Init();
        m_root = New(0.0f, {0, 0, 0});
        m_middle = New(0.0f, {0, 0, 1});
        // At distance 1 from the root, as 0.8 * 0.8 + 0.6 * 0.6 = 1. Being off the root-to-middle
        // line, it gives the three joints a plane to bend in.
        m_end = New(0.0f, {0, 0.8f, 0.6f});
        AI_Obj_AttachToFather(m_middle, m_root);
        AI_Obj_AttachToFather(m_end, m_middle);
    }
    void Refresh()
    {
        // The end's world matrix is built on the middle's, so the other order would use the
        // middle's old placement. The root has no father and needs no refresh.
        OBJ_ComputeGlobalMatrix(m_middle);
        OBJ_ComputeGlobalMatrix(m_end);
    }
    OBJ_GameObject* m_root = nullptr;
    OBJ_GameObject* m_middle = nullptr;
    OBJ_GameObject* m_end = nullptr;
};

// Given lengths, or lengths 0 taken from the joints' own matrices (1 and 1 here): the middle lies each
// length from its neighbours, and the end keeps its world placement under the moved middle.
TEST_F(TwoBoneTest, TheMiddleTakesBothLengthsAndTheEndStays)
{
    struct Row
    {
        float first, second, expectFirst, expectSecond;
    };
    // Both pairs can span the distance of 1 from root to end: 1 + 1 = 2 and 0.7 + 0.5 = 1.2. The
    // second row starts from the pose the first one left.
    for (const Row& row : {Row{0.0f, 0.0f, 1.0f, 1.0f}, Row{0.7f, 0.5f, 0.7f, 0.5f}})
    {
        SCOPED_TRACE(row.first);
        const MATH_Matrix endBefore = m_end->matrices[0];
        // Joints and lengths both run from the end towards the root, so the middle-to-end length
        // comes before the root-to-middle one.
        AI_Obj_SolveTwoBoneIK(m_end, m_middle, m_root, row.second, row.first);
        Refresh();
        const MATH_Vector root = At(m_root->matrices[0]);
        const MATH_Vector middle = At(m_middle->matrices[0]);
        const MATH_Vector end = At(m_end->matrices[0]);
        // Looser than ExpectSame because the solver works with a table square root.
        EXPECT_NEAR(Distance(root, middle), row.expectFirst, 2e-3f);
        EXPECT_NEAR(Distance(middle, end), row.expectSecond, 2e-3f);
        ExpectSame(m_end->matrices[0], endBefore);
    }
}

// The fathers' form takes the end's father and grandfather; it and the plain form do nothing when a joint
// is missing or repeated.
TEST_F(TwoBoneTest, TheFathersFormAndMissingJoints)
{
    OBJ_GameObject* loose = New(0.0f, {3, 0, 0});
    // The local matrix is compared because the world matrix is derived from it; a moved middle
    // shows here without a refresh.
    const MATH_Matrix middleBefore = m_middle->base->hierarchy->local;
    AI_Obj_SolveTwoBoneIK(m_end, nullptr, m_root, 0.0f, 0.0f);
    AI_Obj_SolveTwoBoneIK(m_end, m_middle, m_middle, 0.0f, 0.0f);
    ExpectSame(m_middle->base->hierarchy->local, middleBefore);

    AiAssembler a(AiVariableMap({}));
    // Takes no arguments: the running object is the end joint, and the other two are found through
    // its fathers.
    a.Native(8258);
    AI_Function* f = Function(a.Finish());
    AI_Instance* instance = Instance({}, {f});
    // The loose object has no father, so the call must leave the chain alone, down to the last
    // byte.
    AI_CurObject = AI_CallObject = loose;
    Run(f, instance);
    EXPECT_EQ(std::memcmp(&middleBefore, &m_middle->base->hierarchy->local, sizeof middleBefore), 0);
    AI_CurObject = AI_CallObject = m_end;
    Run(f, instance);
    Refresh();
    EXPECT_NEAR(Distance(At(m_root->matrices[0]), At(m_middle->matrices[0])), 1.0f, 2e-3f);
    EXPECT_NEAR(Distance(At(m_middle->matrices[0]), At(m_end->matrices[0])), 1.0f, 2e-3f);
}

// Only the children whose instance runs the model count, and they count toward n.
TEST_F(HierarchyTest, ChildrenOfAModel)
{
    OBJ_GameObject* father = New();
    OBJ_GameObject* children[4];
    for (OBJ_GameObject*& child : children)
    {
        child = New();
        AI_Obj_AttachToFather(child, father);
    }
    AiVariablesFile vars;
    vars.variables = {AiArray("kids", 40, {4}), AiScalar("n", 33)};
    AiAssembler probe(AiVariableMap(vars));
    AI_Instance* instance = Instance(vars, {Function(probe.Finish())});
    // Made from the same variables and code, yet it counts as another model: the child that runs
    // it must not be listed.
    AI_Instance* other = Instance(vars, {Function(probe.Finish())});
    // Child 0 gets no instance at all, child 2 the other one, so 1 and 3 are the matches.
    children[1]->extended->ai = instance;
    children[3]->extended->ai = instance;
    children[2]->extended->ai = other;
    OBJ_GameObject* found[4] = {};
    EXPECT_EQ(AI_Obj_CollectChildrenOfModel(father, instance->model, found, 4), 2);
    EXPECT_EQ(found[0], children[1]);
    EXPECT_EQ(found[1], children[3]);
    // The limit stops the search at child 1 although child 3 matches too.
    EXPECT_EQ(AI_Obj_CollectChildrenOfModel(father, instance->model, found, 1), 1);
    // A null model matches nothing, not even the child without an instance.
    EXPECT_EQ(AI_Obj_CollectChildrenOfModel(father, nullptr, found, 4), 0);

    AiAssembler a(AiVariableMap(vars));
    // Scripts hold addresses as 32-bit values, so the model is passed as an int.
    a.Var("n").Int(static_cast<std::int32_t>(ADDR32_FromPtr(instance->model))).Int(0).VarArray("kids", 1);
    a.Int(4).Native(8201).Op("=");
    AI_Function* f = Function(a.Finish());
    AI_Instance* runner = Instance(vars, {f});
    AI_CurObject = AI_CallObject = father;
    Run(f, runner);
    const auto info = AiVariableMap(vars).at("n");
    std::int32_t n;
    std::memcpy(&n, runner->live + info.offset, 4);
    EXPECT_EQ(n, 2);
    // The instances were only lent, and one is shared by two children, so they are unhooked before
    // TearDown removes the objects.
    for (OBJ_GameObject* child : children)
    {
        child->extended->ai = nullptr;
    }
}

} // namespace aiobjhierarchy_test
