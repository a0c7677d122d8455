// Attaching, detaching, fathers and children.
#include "engine/ai/natives/aiobjhierarchy.h"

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

namespace
{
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
        WOR_CurrentWorld = World();
    }
    void TearDown() override
    {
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

    std::vector<OBJ_GameObject*> m_placed;
};

TEST_F(HierarchyTest, AttachKeepsThePlacementAndReturnsThePreviousFather)
{
    OBJ_GameObject* first = New(0.5f, {1, 2, 3});
    OBJ_GameObject* second = New(-1.0f, {-4, 0, 1});
    OBJ_GameObject* child = New(0.25f, {5, 5, 5});
    const MATH_Matrix world = child->matrices[0];
    EXPECT_EQ(AI_Obj_AttachToFather(child, first), nullptr);
    EXPECT_EQ(AI_Obj_GetFather(child), first);
    EXPECT_EQ(AI_Obj_AttachToFather(child, second), first);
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
    EXPECT_EQ(std::memcmp(&before, loose->matrices, sizeof before), 0);

    OBJ_GameObject* father = New();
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
    WOR_DeactivateObject(children[1], World());
    children[2]->secondFlags |= OBJ_SF_REMOVED;

    AiVariablesFile vars;
    vars.variables = {AiArray("kids", 40, {4}), AiArray("one", 40, {1}), AiScalar("n", 33),
                      AiScalar("m", 33)};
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
    const auto word = [&](AI_Instance* instance, const char* name, int i)
    {
        std::uint32_t w;
        // Arrays start with their dimension word.
        const auto info = AiVariableMap(vars).at(name);
        const bool array = std::string(name) == "kids" || std::string(name) == "one";
        std::memcpy(&w, instance->live + info.offset + (array ? 4 : 0) + 4 * i, 4);
        return w;
    };
    AI_Instance* two = run(2, "kids", "n");
    EXPECT_EQ(word(two, "n", 0), 2u);
    EXPECT_EQ(word(two, "kids", 0), ADDR32_FromPtr(children[0]));
    EXPECT_EQ(word(two, "kids", 1), ADDR32_FromPtr(children[3]));
    EXPECT_EQ(word(two, "kids", 2), 0u);
    AI_Instance* bounded = run(5, "one", "m");
    EXPECT_EQ(word(bounded, "m", 0), 1u) << "cut to the array's dimension";
    EXPECT_EQ(word(bounded, "one", 0), ADDR32_FromPtr(children[0]));
    EXPECT_EQ(word(bounded, "n", 0), 0u) << "nothing written past the array";
}
} // namespace
