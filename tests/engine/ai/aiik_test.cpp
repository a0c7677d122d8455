// The two-bone IK natives: placing the chain's end binds the chain once and solves it on every call,
// placing another object, reading the end's position saved before the last solve, and the quiet forms
// without a chain or owner.
#include "engine/ai/aiinterp.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiik.h"
#include "engine/base/vec3.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/twoboneik.h"
#include "engine/world/gameobject.h"
#include "tests/support/ai_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace aiik_test
{
// Owns the objects a test makes through NewObject and removes them at the end, so a test must not
// remove one itself.
class IkTest : public AiTest
{
protected:
    void SetUp() override
    {
        AiTest::SetUp();
        // ChainEnd creates modifiers by type number, so the types are registered before a test
        // body runs.
        MDF_RegisterModifierTypes();
        AI_ResetInterpreter();
    }

    void TearDown() override
    {
        // The objects go before the base fixture is torn down.
        for (OBJ_GameObject* object : m_objects)
        {
            OBJ_GameObject_Remove(object, 0);
        }
        AiTest::TearDown();
    }

    OBJ_GameObject* NewObject(std::uint32_t flags)
    {
        m_objects.push_back(OBJ_GameObject_Create(flags));
        return m_objects.back();
    }

    // An object carrying a type-25 modifier after one of another type.
    OBJ_GameObject* ChainEnd()
    {
        OBJ_GameObject* object = NewObject(OBJ_ID_EXTENDED_DATA | OBJ_ID_BASE_DATA | OBJ_ID_ATTACHED);
        // The type-16 modifier is made the head of the list and linked both ways by hand, so a
        // native has to walk past it to find the chain. A native that looked only at the head
        // would fail these tests.
        MDF_Modifier* first = MDF_CreateModifier(object, 16, nullptr);
        m_chain = MDF_CreateModifier(object, MDF_TYPE_TWO_BONE_IK, nullptr);
        first->next = m_chain;
        m_chain->previous = first;
        object->extended->modifiers = first;
        return object;
    }

    // Valid only after ChainEnd, as m_chain is null until then; a second ChainEnd makes it refer
    // to the newer chain.
    MDF_IKData* Data() const { return static_cast<MDF_IKData*>(m_chain->data); }

    // Runs a native with target as its call object. The current object is set to null first, so
    // the check afterwards can tell a native that puts the call object back from one that leaves
    // the target in place.
    void RunOn(OBJ_GameObject* target, std::uint32_t id)
    {
        AI_CurObject = nullptr;
        AI_CallObject = target;
        CallNative(id);
        EXPECT_EQ(AI_CallObject, nullptr) << "the target goes back to the current object";
    }

    // The translation is the fourth row of the matrix, m[3][0] to m[3][2].
    static MATH_Vector Translation(const OBJ_GameObject* object)
    {
        return {object->matrices->m[3][0], object->matrices->m[3][1], object->matrices->m[3][2]};
    }

    // Copies the vector through the address in the top tag and leaves it on the stack. The stack
    // must not be empty, or the index would wrap below zero.
    static MATH_Vector TopVector()
    {
        MATH_Vector v;
        std::memcpy(&v, AI_StackTags[AI_StackCount - 1].address, sizeof v);
        return v;
    }

    std::vector<OBJ_GameObject*> m_objects;
    MDF_Modifier* m_chain = nullptr;
};

// Exact comparison is enough here: the tests use small whole numbers, which a float holds without
// rounding.
void ExpectVector(const MATH_Vector& got, const MATH_Vector& expected)
{
    EXPECT_EQ(got.x, expected.x);
    EXPECT_EQ(got.y, expected.y);
    EXPECT_EQ(got.z, expected.z);
}

TEST_F(IkTest, PlaceEndBindsOnceAndAppliesEachCall)
{
    OBJ_GameObject* father = NewObject(0);
    OBJ_GameObject* end = ChainEnd();
    end->base->hierarchy->father = end->base->hierarchy->initialFather = father;
    const MATH_Vector fatherAt{10.0f, 0.0f, 0.0f};
    MATH_SetTranslation(father->matrices, &fatherAt);
    // The second pass runs on a chain the first has already met, and the end must still follow the
    // new position.
    for (float x : {1.0f, 2.0f})
    {
        AI_Stack_PushVector({x, 2.0f, 3.0f});
        RunOn(end, 15900);
        EXPECT_EQ(AI_StackCount, 0u);
        ExpectVector(Translation(end), {x, 2.0f, 3.0f});
        // The local matrix is relative to the father at x = 10, so world x of 1 and 2 become -9
        // and -8 while y and z stay the same.
        ExpectVector({end->base->hierarchy->local.m[3][0], end->base->hierarchy->local.m[3][1],
                      end->base->hierarchy->local.m[3][2]},
                     {x - 10.0f, 2.0f, 3.0f});
    }
    // Bound to the end and its loaded father; without a grandfather the chain never solves.
    EXPECT_EQ(Data()->end, end);
    EXPECT_EQ(Data()->middle, father);
    EXPECT_EQ(Data()->root, nullptr);
}

TEST_F(IkTest, PlaceEndWithoutAChainOnlyMovesTheObject)
{
    OBJ_GameObject* plain = NewObject(OBJ_ID_EXTENDED_DATA);
    // This object still has the type-25 modifier in its list but no data behind it, a different
    // case from the plain object without modifiers.
    OBJ_GameObject* withoutData = ChainEnd();
    MDF_DestroyDataClear(m_chain);
    for (OBJ_GameObject* object : {plain, withoutData})
    {
        AI_Stack_PushVector({7.0f, 8.0f, 9.0f});
        RunOn(object, 15900);
        ExpectVector(Translation(object), {7.0f, 8.0f, 9.0f});
    }
    // With no target there is nothing to move, yet the vector must still be taken off the stack.
    AI_Stack_PushVector({7.0f, 8.0f, 9.0f});
    RunOn(nullptr, 15900);
    EXPECT_EQ(AI_StackCount, 0u);
}

TEST_F(IkTest, GetVectorReadsTheSavedEndPositionOrZero)
{
    OBJ_GameObject* end = ChainEnd();
    // The saved matrix is filled by hand and no solve is run; the object itself was never moved,
    // so 4, 5, 6 can come only from savedEnd.
    Data()->savedEnd.m[3][0] = 4.0f;
    Data()->savedEnd.m[3][1] = 5.0f;
    Data()->savedEnd.m[3][2] = 6.0f;
    RunOn(end, 15902);
    ExpectVector(TopVector(), {4.0f, 5.0f, 6.0f});
    // No modifiers, no extended data and no object at all: each must still push a vector, so that
    // a script finds the value it expects on the stack.
    for (OBJ_GameObject* object :
         {NewObject(OBJ_ID_EXTENDED_DATA), NewObject(0), static_cast<OBJ_GameObject*>(nullptr)})
    {
        RunOn(object, 15902);
        EXPECT_EQ(AI_StackTags[AI_StackCount - 1].type, AI_kTypeVector);
        ExpectVector(TopVector(), {0.0f, 0.0f, 0.0f});
    }
}

TEST_F(IkTest, PlaceObjectMovesTheObjectWhenTheOwnerHasBaseData)
{
    struct Case
    {
        const char* name;
        bool ownerHasBase;
        bool nullOwner;
        bool moves;
    };
    const Case cases[] = {
        {"owner with base data", true, false, true},
        {"owner without base data", false, false, false},
        {"no owner", false, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        OBJ_GameObject* owner = c.nullOwner ? nullptr : NewObject(c.ownerHasBase ? OBJ_ID_BASE_DATA : 0);
        // A new object each round starts at the origin, so one that was not moved reads (0, 0, 0).
        OBJ_GameObject* object = NewObject(0);
        // The object is pushed before the vector, and both must be gone afterwards even when
        // nothing moves.
        AI_Stack_PushObject(object);
        AI_Stack_PushVector({1.0f, 2.0f, 3.0f});
        RunOn(owner, 15901);
        EXPECT_EQ(AI_StackCount, 0u);
        ExpectVector(Translation(object), c.moves ? MATH_Vector{1.0f, 2.0f, 3.0f} : MATH_Vector{0.0f, 0.0f, 0.0f});
    }
    // The owner is valid here and the object is null; the two arguments are still consumed.
    AI_Stack_PushObject(nullptr);
    AI_Stack_PushVector({1.0f, 2.0f, 3.0f});
    RunOn(NewObject(OBJ_ID_BASE_DATA), 15901);
    EXPECT_EQ(AI_StackCount, 0u);
}

TEST_F(IkTest, FatherThroughTheHierarchyData)
{
    OBJ_GameObject* father = NewObject(0);
    OBJ_GameObject* child = NewObject(OBJ_ID_BASE_DATA | OBJ_ID_ATTACHED);
    child->base->hierarchy->father = father;
    EXPECT_EQ(AI_Ik_GetFather(child), father);
    // From here each call offers less: base data without the attached flag, no base data, then no
    // object. All give null.
    EXPECT_EQ(AI_Ik_GetFather(NewObject(OBJ_ID_BASE_DATA)), nullptr);
    EXPECT_EQ(AI_Ik_GetFather(NewObject(0)), nullptr);
    EXPECT_EQ(AI_Ik_GetFather(nullptr), nullptr);
}

} // namespace aiik_test
