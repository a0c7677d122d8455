#include "scripts/levels/levels.h"

#include "engine/ai/aiscript.h"
#include "engine/ai/natives/airecord.h"
#include "scripts/kit/procedure.h"
#include "scripts/enemies/brute/actor_manager_model.h"
#include "scripts/camera/cinematic.h"
#include "scripts/camera/global.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan_calllog.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>

using namespace scripts;

namespace
{
// A model under the key whose targets the camera takes over in mode 2.
inline constexpr VarRow kCloseTargetVars[] = {{"unused", type::Int, 0}};
inline constexpr ModelDescription kCloseTarget = {
    .name = "CloseTarget",
    .key = 0xb60024e9,
    .variablesKey = 0x5C00E1F0,
    .blockSize = 4,
    .vars = kCloseTargetVars,
    .keys = {},
    .data = {},
};

class LevelProceduresTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&Actor_Manager::kModel, &kCloseTarget}, {Global::kObjectKey, 0xcc000403});
        Talvan::RecordStandIns(true);
    }
    void TearDown() override
    {
        Talvan::RecordStandIns(false);
        ScriptTest::TearDown();
    }
    // A storage object: its first word is the owner key.
    ObjRef Storage(std::int32_t owner)
    {
        AI_Instance* instance = Instance(
            tvm_tools::AiVariablesFile{.variables = {tvm_tools::AiArray("words", type::Int, {4})}});
        Set(instance, Var<std::int32_t>{0}, owner);
        return RefOf(Object(instance));
    }
};

TEST_F(LevelProceduresTest, AStorageObjectKeepsItsValueVectorsAndWordsUnderItsOwnerKey)
{
    const ObjRef first = Storage(0x5C00E101);
    levels::fn_Memory_SetValue(first, -1, 77);
    levels::fn_Memory_SetVector(first, 0, {1, 2, 3});
    levels::fn_Memory_SetVector(first, 1, {4, 5, 6});
    levels::fn_Memory_SetVector(first, 2, {7, 7, 7});
    const ObjRef words = Storage(0x5C00E104);
    levels::fn_Memory_SetValue(words, 5, -5);
    // Other objects under the same keys read what the first ones stored, as a reloaded world's would.
    const ObjRef again = Storage(0x5C00E101);
    const ObjRef wordsAgain = Storage(0x5C00E104);
    struct Case
    {
        ObjRef storage;
        std::int32_t kind;
        std::int32_t value;
        MATH_Vector vector;
    };
    const Case cases[] = {
        {again, -1, 77, {}},         {again, 0, 0x3F800000, {1, 2, 3}}, {again, 1, 0x40000000, {4, 5, 6}},
        {again, 2, 0x40400000, {}},  {again, -2, 0, {}},                {wordsAgain, 5, -5, {}},
        {wordsAgain, 4, 0, {}},      {wordsAgain, -1, 0, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        std::int32_t value = 99;
        MATH_Vector vector{9, 9, 9};
        levels::fn_Memory_GetValue(c.storage, &value, c.kind);
        levels::fn_Memory_GetVector(c.storage, &vector, c.kind);
        EXPECT_EQ(value, c.value) << "words overlay the vectors: word k is component k of the two";
        EXPECT_EQ(vector.x, c.vector.x);
        EXPECT_EQ(vector.z, c.vector.z);
    }
}

TEST_F(LevelProceduresTest, NoOwnerOrNoRecordReadsZeroAndAnUnknownKindStillMakesTheRecord)
{
    std::int32_t value = 99;
    MATH_Vector vector{9, 9, 9};
    const ObjRef unowned = Storage(-1);
    levels::fn_Memory_SetValue(unowned, -1, 5);
    levels::fn_Memory_GetValue(unowned, &value, -1);
    EXPECT_EQ(value, 0);
    const ObjRef fresh = Storage(0x5C00E102);
    levels::fn_Memory_GetValue(fresh, &value, -1);
    levels::fn_Memory_GetVector(fresh, &vector, 0);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(vector.y, 0.0f);
    {
        Procedure frame(fresh);
        EXPECT_EQ(AI_InstRec_Find(0x5C00E102), 0);
    }
    levels::fn_Memory_SetValue(fresh, -2, 5);
    Procedure frame(fresh);
    EXPECT_EQ(AI_InstRec_Find(0x5C00E102), 1) << "kind -2 stores nothing but makes the record";
}

TEST_F(LevelProceduresTest, VectorsAreEqualOnlyWhenEachDifferenceIsAZero)
{
    const float next = std::nextafter(1.0f, 2.0f);
    struct Case
    {
        MATH_Vector a, b;
        std::int32_t equal;
    };
    const Case cases[] = {
        {{0, 0, 0}, {-0.0f, 0, 0}, 1},
        {{1, 2, 3}, {1, 2, 3}, 1},
        {{1, 2, 3}, {1, 2, next}, 0},
        {{next, 0, 0}, {1, 0, 0}, 0},
        {{NAN, 0, 0}, {NAN, 0, 0}, 0},
        {{INFINITY, 0, 0}, {INFINITY, 0, 0}, 0},
        {{FLT_MIN, 0, 0}, {0, 0, 0}, 0},
    };
    OBJ_GameObject* before = AI_CurObject;
    for (const Case& c : cases)
    {
        EXPECT_EQ(levels::AI_Vec_IsEqual(c.a, c.b), c.equal) << c.a.x << " " << c.b.x;
    }
    EXPECT_EQ(AI_CurObject, before);
}

TEST_F(LevelProceduresTest, TheAngleSettersWriteTheActorManagersQueryAngles)
{
    OBJ_GameObject* manager = Actor(Actor_Manager::kModel);
    levels::fn_SetAngleLimits(RefOf(manager), 0.785398f, 1.570796f);
    EXPECT_EQ(var<float>(manager, "mf_Query_MaxAngleUp"), 0.785398f);
    EXPECT_EQ(var<float>(manager, "mf_Query_MaxAngleDown"), 1.570796f);
    levels::fn_SetAngleLimit(RefOf(manager), 0.523599f);
    EXPECT_EQ(var<float>(manager, "mf_Query_MaxAngleUp"), 0.523599f);
    EXPECT_EQ(var<float>(manager, "mf_Query_MaxAngleDown"), 0.523599f);
    const ObjRef other = Storage(0x5C00E103);
    levels::fn_SetAngleLimits(other, 3.0f, 3.0f);
    EXPECT_EQ(Get(InstanceOf(other), Var<float>{0}), std::bit_cast<float>(0x5C00E103)) << "another model is left alone";
}

TEST_F(LevelProceduresTest, ACinematicRaisesTheCountUnlessCountedAndHandsItsTargetToTheCamera)
{
    OBJ_GameObject* global = Plain();
    OBJ_GameObject* camera = Plain();
    MapObject(Global::kObjectKey, global);
    MapObject(0xcc000403, camera);
    OBJ_GameObject* close = Actor(kCloseTarget);
    OBJ_GameObject* other = Plain();
    struct Case
    {
        std::int32_t flags;
        OBJ_GameObject* target;
        bool raised;
        double mode;
    };
    const Case cases[] = {{0, close, true, 2}, {1, close, false, 2}, {2, other, true, 3}, {3, nullptr, false, 3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flags);
        Talvan::RecordStandIns(true);
        AI_Instance* block = Instance(
            tvm_tools::AiVariablesFile{.variables = {tvm_tools::AiArray("words", type::Int, {40})}});
        Set(block, Var<std::int32_t>{148}, c.flags);
        Set(block, Var<std::uint32_t>{80}, RefOf(c.target));
        const ObjRef cinematic = RefOf(Object(block));
        levels::fn_Cinematic_Begin(cinematic);
        const auto& log = Talvan::StandInLog();
        ASSERT_EQ(log.size(), c.raised ? 2u : 1u);
        if (c.raised)
        {
            EXPECT_EQ(log[0].name, "Cinematic::fn_RaiseRunningCount");
            EXPECT_EQ(log[0].actor, RefOf(global));
        }
        EXPECT_EQ(log.back().name, "Cinematic::fn_TakeOver");
        EXPECT_EQ(log.back().actor, RefOf(camera));
        EXPECT_EQ(log.back().values,
                  (std::vector<double>{static_cast<double>(cinematic), static_cast<double>(RefOf(c.target)), c.mode}));
    }
}

} // namespace
