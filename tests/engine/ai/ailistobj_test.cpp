// Object arrays of scripts: nearest and best-in-direction searches, partition and the flag filters.
#include "engine/ai/natives/ailistobj.h"
#include "engine/world/gameobject.h"
#include "platform/addr32.h"
#include "tests/support/ai_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace tvm_tools;

namespace ailistobj_test
{
// Objects made by At belong to the fixture and are removed before the base teardown. Tests that
// need more than a position change the newest one through m_objects.back().
class AiListObjTest : public AiTest
{
protected:
    void TearDown() override
    {
        for (OBJ_GameObject* object : m_objects)
        {
            OBJ_GameObject_Remove(object, 0);
        }
        AiTest::TearDown();
    }
    // The position goes into the translation row of the object's first matrix. The result is the
    // object's 32-bit address, the form in which script arrays hold objects. The default flags
    // include 0x2000, which the partition tests ask for.
    std::uint32_t At(float x, float y, float z, std::uint32_t flags = 0x2000 | 0x40)
    {
        OBJ_GameObject* object = OBJ_GameObject_Create(flags);
        object->matrices[0].m[3][0] = x;
        object->matrices[0].m[3][1] = y;
        object->matrices[0].m[3][2] = z;
        m_objects.push_back(object);
        return ADDR32_FromPtr(object);
    }
    std::vector<OBJ_GameObject*> m_objects;
};

TEST_F(AiListObjTest, FindNearest)
{
    const MATH_Vector origin = {0, 0, 0};
    // Both 0 and 0xFFFFFFFF mean no object, so an array of these has no nearest entry.
    ScriptArray empty({0, 0xFFFFFFFFu, 0});
    EXPECT_EQ(AI_List_FindNearest(empty.words(), 3, &origin), -1);

    // The distances are 5 at index 1, 3 at indices 3 and 4, and about 1.73 at index 5. The count
    // decides how many of them are seen: 5 entries end in the tie, 6 take in the closest.
    ScriptArray list({0, At(5, 0, 0), 0xFFFFFFFFu, At(0, 3, 0), At(0, 0, -3), At(1, 1, 1)});
    EXPECT_EQ(AI_List_FindNearest(list.words(), 5, &origin), 3); // tie with index 4: the lower
    EXPECT_EQ(AI_List_FindNearest(list.words(), 6, &origin), 5);
    EXPECT_EQ(AI_List_FindNearest(list.words(), 2, &origin), 1);
    EXPECT_EQ(AI_List_FindNearest(list.words(), 0, &origin), -1);
    EXPECT_EQ(AI_List_FindNearest(list.words(), -3, &origin), -1);
    EXPECT_EQ(AI_List_FindNearest(list.words(), 60, &origin), 5); // cut to the dimension
}

TEST_F(AiListObjTest, FindBestInDirection)
{
    const MATH_Vector origin = {0, 0, 0};
    // Not of unit length on purpose; the search has to compare cosines and not raw dot products.
    const MATH_Vector alongX = {2, 0, 0};
    // An object at the origin has no direction of its own, but as the only candidate it must still
    // be chosen.
    ScriptArray lone({0, At(0, 0, 0)});
    EXPECT_EQ(AI_List_FindBestInDirection(lone.words(), 2, &origin, &alongX, 0.0f), 1);
    ScriptArray none({0});
    EXPECT_EQ(AI_List_FindBestInDirection(none.words(), 0, &origin, &alongX, 0.0f), -1);

    // Far along x against near across: the cosine alone picks x; k = 10 costs the far one 2.
    ScriptArray list({At(20, 0, 0), At(0, 1, 0)});
    EXPECT_EQ(AI_List_FindBestInDirection(list.words(), 2, &origin, &alongX, 0.0f), 0);
    // The far object scores 1 - 20 / 10 = -1 and the near one 0 - 1 / 10 = -0.1, so the near one
    // wins. Without normalizing the direction the far one would reach 2 - 2 = 0 and win. A factor
    // of 0 leaves the distance out.
    EXPECT_EQ(AI_List_FindBestInDirection(list.words(), 2, &origin, &alongX, 10.0f), 1);

    // Both objects have cosine 0. Here the later entry wins a tie, unlike in FindNearest, and the
    // null entry is passed over.
    ScriptArray ties({At(0, 1, 0), At(0, -1, 0), 0});
    EXPECT_EQ(AI_List_FindBestInDirection(ties.words(), 3, &origin, &alongX, 0.0f), 1);
    EXPECT_EQ(AI_List_FindBestInDirection(ties.words(), 4, &origin, &alongX, 0.0f), 1) << "cut to the dimension";
}

TEST_F(AiListObjTest, FindBestInDirectionByBoundingCentres)
{
    const MATH_Vector origin = {0, 0, 0};
    const MATH_Vector alongX = {1, 0, 0};
    // A box whose middle lies 10 along x and 5 down from its position; a sphere centred 5 along x and 5 up
    // from its position; a plain object whose box is centred on it.
    const std::uint32_t box = At(0, 5, 0);
    // The middle of this box is (10, -5, 0). Added to the position (0, 5, 0) it gives (10, 0, 0),
    // straight along x, while the position itself is at a right angle to x.
    m_objects.back()->volume->min = {8, -6, -1};
    m_objects.back()->volume->max = {12, -4, 1};
    const std::uint32_t sphere = At(0, -5, 0);
    OBJ_BoundingVolume* volume = m_objects.back()->volume;
    // In a sphere, min holds the centre and max.x the radius. Position (0, -5, 0) plus (5, 5, 0)
    // gives (5, 0, 0).
    volume->min = {5, 5, 0};
    volume->max.x = 1.0f;
    // All bits set in max.z mark the volume as a sphere. As a float that pattern is a NaN, so it
    // is copied as bits and not assigned as a number.
    const std::uint32_t sphereBits = 0xFFFFFFFFu;
    std::memcpy(&volume->max.z, &sphereBits, 4);
    // Its cosine is about 0.71 by position and by bounds alike. That beats the 0 of the other
    // objects' positions and loses to the 1 of their centres.
    const std::uint32_t plain = At(1, 1, 0);
    m_objects.back()->volume->min = {-1, -1, -1};
    m_objects.back()->volume->max = {1, 1, 1};

    ScriptArray boxes({box, plain});
    EXPECT_EQ(AI_List_FindBestInDirection(boxes.words(), 2, &origin, &alongX, 0.0f), 1);
    EXPECT_EQ(AI_List_FindBestInDirectionByBounds(boxes.words(), 2, &origin, &alongX, 0.0f), 0);
    ScriptArray spheres({sphere, plain});
    EXPECT_EQ(AI_List_FindBestInDirection(spheres.words(), 2, &origin, &alongX, 0.0f), 1);
    EXPECT_EQ(AI_List_FindBestInDirectionByBounds(spheres.words(), 2, &origin, &alongX, 0.0f), 0);
    EXPECT_EQ(AI_List_FindBestInDirectionByBounds(spheres.words(), 3, &origin, &alongX, 0.0f), 0)
        << "cut to the dimension";
}

TEST_F(AiListObjTest, PartitionMovesRejectedEntriesBehind)
{
    const std::uint32_t a = At(0, 0, 0);
    // Created without flags, so it lacks the 0x2000 that the partition requires.
    const std::uint32_t b = At(0, 0, 0, 0);
    const std::uint32_t c = At(0, 0, 0);
    ScriptArray list({a, b, c});
    // Returns how many entries passed. The rejected one trades places with a passing one from
    // behind, so nothing is lost from the array.
    EXPECT_EQ(AI_List_Partition(list.words(), 3, 0x2000, 0, 0), 2);
    EXPECT_EQ(list.elements(), (std::vector<std::uint32_t>{a, c, b}));

    ScriptArray withNull({a, 0, c});
    // A null entry counts as rejected and moves behind as well.
    EXPECT_EQ(AI_List_Partition(withNull.words(), 3, 0x2000, 0, 0), 2);
    EXPECT_EQ(withNull.elements(), (std::vector<std::uint32_t>{a, c, 0}));
    EXPECT_EQ(AI_List_Partition(withNull.words(), 0, 0x2000, 0, 0), 0);
}

// The natives cut a count beyond the array's dimension to the dimension, and a negative count to 0.
TEST_F(AiListObjTest, NativeCountsAreCutToTheArray)
{
    const std::uint32_t near = At(0, 1, 0);
    const std::uint32_t far = At(5, 0, 0);
    const std::uint32_t rejected = At(0, 0, 0, 0);
    // An array of three in the locals area, where the natives find script arrays.
    const auto array = [&](std::vector<std::uint32_t> elements)
    {
        const std::uint32_t dimension = static_cast<std::uint32_t>(elements.size());
        std::memcpy(AI_Locals, &dimension, 4);
        std::memcpy(AI_Locals + 4, elements.data(), elements.size() * 4);
    };
    const auto call = [&](std::uint32_t id, std::int32_t count, bool search)
    {
        // Each call starts with empty stacks, so TopInt reads the result of this call and no
        // leftover.
        AI_ClearStacks();
        // The pointer goes to the first element, behind the dimension word.
        AI_Stack_PushValue({AI_kTypeInt, AI_Locals + 4});
        AI_Stack_PushInt(count);
        // The searches take an origin, a direction and a distance factor after the count; the
        // partition takes three flag words instead.
        if (search)
        {
            AI_Stack_PushVector({0, 0, 0});
            AI_Stack_PushVector({1, 0, 0});
            AI_Stack_PushFloat(0.0f);
        }
        else
        {
            AI_Stack_PushInt(0x2000);
            AI_Stack_PushInt(0);
            AI_Stack_PushInt(0);
        }
        CallNative(id);
        return TopInt();
    };
    struct Row
    {
        std::uint32_t id;
        std::int32_t count;
        std::int32_t expected;
    };
    for (const Row& row : {Row{10505, 3, 1}, Row{10505, 7, 1}, Row{10505, -2, -1}, Row{10516, 7, 1}, Row{10521, 3, 2},
                           Row{10521, 9, 2}, Row{10521, -4, 0}})
    {
        SCOPED_TRACE(std::to_string(row.id) + " count " + std::to_string(row.count));
        // The partition reorders the array, so it is written afresh for each row.
        array({near, far, rejected});
        EXPECT_EQ(call(row.id, row.count, row.id != 10521), row.expected);
    }
}

TEST_F(AiListObjTest, FiltersKeepPassingEntriesInFront)
{
    const std::uint32_t a = At(0, 0, 0, 0x40);
    const std::uint32_t b = At(0, 0, 0, 0x2000 | 0x40 | OBJ_ID_INITIAL_MATRIX);
    m_objects[0]->secondFlags = 0x0100;
    m_objects[1]->secondFlags = 0x0200 | 0x1;
    AiVariablesFile vars;
    vars.variables = {AiScalar("r", 33, {7}), AiArray("objs", 40, {3}), AiArray("seconds", 40, {3})};
    AiAssembler x(AiVariableMap(vars));
    // The same array is both source and destination, so the filter has to work in place.
    x.Var("r").Int(0).VarArray("objs", 1).Int(0).VarArray("objs", 1).Int(3).Int(0x40000000).Int(OBJ_ID_INITIAL_MATRIX);
    x.Native(10502).Op("=");
    // Second flags: only bits 8-15 count, so a required 0x1 matches nothing.
    x.Int(0).VarArray("seconds", 1).Int(0).VarArray("seconds", 1).Int(3).Int(0x100).Int(0x201).Native(10504);
    AI_Function* f = Function(x.Finish());
    AI_Instance* instance = Instance(vars, {f});
    // Addresses go in after the link: a variable file holds keys, and a key that names nothing links to 0.
    for (const char* name : {"objs", "seconds"})
    {
        const std::uint32_t objects[] = {a, 0, b};
        std::memcpy(instance->live + AiVariableMap(vars).at(name).offset + 4, objects, sizeof objects);
    }
    Run(f, instance);
    // Word 0 is the array's dimension, so its elements are words 1 to 3.
    const auto word = [&](const char* name, int i)
    {
        std::uint32_t w;
        std::memcpy(&w, instance->live + AiVariableMap(vars).at(name).offset + 4 * i, 4);
        return w;
    };
    EXPECT_EQ(word("r", 0), 1u);
    EXPECT_EQ(word("objs", 1), b);
    // Of {a, 0, b} the filter keeps b and writes it in front. The places behind the kept entries
    // are not cleared, which leaves {b, 0, b}.
    EXPECT_EQ(word("objs", 2), 0u);
    EXPECT_EQ(word("objs", 3), b);
    // Nothing takes the second filter's result off the stack. It is 1: b passes on 0x200.
    EXPECT_EQ(TopInt(), 1);
    EXPECT_EQ(word("seconds", 1), b);
}

} // namespace ailistobj_test
