// The pre-decoded form of linked functions: built at the link and freed with the function, found by node
// address, and a dynamic call never follows a body form that was freed or replaced. What the form's runs
// leave is compared with node-by-node runs in aistackcache_test.cpp.
#include "engine/ai/aicode.h"
#include "engine/ai/aidynfunc.h"
#include "engine/ai/aiglobals.h"
#include "engine/ai/aiload.h"
#include "engine/world/gameobject.h"
#include "platform/addr32.h"
#include "platform/dialog.h"
#include "tests/support/ai_fixture.h"
#include "tests/support/alloc_balance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

using namespace tvm_tools;

namespace aicode_test
{
AiVariablesFile Vars()
{
    AiVariablesFile v;
    v.variables = {AiScalar("r", 33, {0})};
    return v;
}

class CodeTest : public AiTest
{
protected:
    // The function of a body alone: r := the given value, through dynamic function 600.
    AI_Function* Body(std::int32_t value)
    {
        AiAssembler a(AiVariableMap(Vars()));
        a.Body(600).Var("r").Int(value).Op("=").BodyEnd();
        return Function(a.Finish());
    }

    void Forget(AI_Function* function)
    {
        std::erase(m_loose, function);
        AI_FreeFunction(function);
    }

    std::int32_t R(const AI_Instance* instance) const
    {
        std::int32_t r;
        std::memcpy(&r, instance->live, 4);
        return r;
    }
};

TEST_F(CodeTest, TheFormLivesAsLongAsItsFunction)
{
    const AllocBalance balance;
    AiAssembler a(AiVariableMap(Vars()));
    a.Var("r").Int(1).Op("+=").Op(2106);
    AI_Function* f = Function(a.Finish());
    ASSERT_NE(f->code, nullptr);
    EXPECT_EQ(f->code->count, f->nodeCount);
    for (std::uint32_t i = 0; i < f->nodeCount; ++i)
    {
        EXPECT_EQ(AI_Code_Find(f->nodes + i), f->code) << i;
    }
    EXPECT_EQ(AI_Code_Find(f->nodes + f->nodeCount), nullptr);
    EXPECT_EQ(f->code->steps[0].kind, AI_StepKind::HeldAssign);
    EXPECT_EQ(f->code->steps[3].kind, AI_StepKind::Handler);
    EXPECT_EQ(f->code->steps[4].kind, AI_StepKind::End);
    const AI_Node* nodes = f->nodes;
    Forget(f);
    EXPECT_EQ(AI_Code_Find(nodes), nullptr);
    EXPECT_TRUE(balance.AtStart());
}

TEST_F(CodeTest, ACallFollowsTheBodyThatIsThereNow)
{
    const auto table = WriteAiTranslationText({{600, 0, 0, 0, {}, {}}});
    AI_ParseTranslationTable(reinterpret_cast<const char*>(table.data()), static_cast<std::uint32_t>(table.size()));
    AiAssembler a;
    a.Call(600).ArgsEnd();
    AI_Function* caller = Function(a.Finish());
    AI_Function* first = Body(5);
    AI_FixDynFunctions();
    AI_Instance* instance = Instance(Vars(), {caller});
    Run(caller, instance);
    EXPECT_EQ(R(instance), 5);
    // The body's function goes and another takes its place (possibly at the same addresses): the call
    // finds the new body and its form, never the old one's.
    Forget(first);
    AI_Function* second = Body(8);
    AI_FixDynFunctions();
    Run(caller, instance);
    EXPECT_EQ(R(instance), 8);
    // A body without a form runs node by node.
    AI_Code_Free(second->code);
    second->code = nullptr;
    std::memset(instance->live, 0, 4);
    Run(caller, instance);
    EXPECT_EQ(R(instance), 8);
}

// An object constant followed by operator 2054 is one step of the form: the call target set without the
// stack. Its runs give what the node-by-node runs give, a global object's reference (1) included, and the
// stack ends as empty.
TEST_F(CodeTest, AnObjectConstantBeforeTheCallOperatorSetsTheTargetInOneStep)
{
    OBJ_GameObject* objects[2];
    for (int i = 0; i < 2; ++i)
    {
        objects[i] = OBJ_GameObject_Create(OBJ_ID_BASE_DATA);
        objects[i]->matrices[0].m[3][0] = 3.0f + static_cast<float>(i);
    }
    OBJ_GameObject* const global = AI_GlobalObjects[0];
    AI_GlobalObjects[0] = objects[1];
    AiVariablesFile vars;
    vars.variables = {AiScalar("a", 37), AiScalar("b", 37)};
    AiAssembler a(AiVariableMap(vars));
    a.Var("a").Constant(40, ADDR32_FromPtr(objects[0])).Op(2054).Native(8101).Op("=");
    a.Var("b").Constant(40, 1).Op(2054).Native(8101).Op("=");
    AI_Function* f = FunctionNamingRecords(a.Finish());
    ASSERT_NE(f->code, nullptr);
    EXPECT_EQ(f->code->steps[1].kind, AI_StepKind::CallOnConstant);
    EXPECT_EQ(f->code->steps[6].kind, AI_StepKind::CallOnConstant);
    // The native after it runs its handler straight from the native table.
    EXPECT_EQ(f->code->steps[3].kind, AI_StepKind::Native);
    AI_Instance* instance = Instance(vars, {f});
    for (const bool form : {true, false})
    {
        SCOPED_TRACE(form ? "the form" : "node by node");
        if (!form)
        {
            AI_Code_Free(f->code);
            f->code = nullptr;
        }
        std::memset(instance->live, 0, 24);
        Run(f, instance);
        float x[2];
        std::memcpy(&x[0], instance->live, 4);
        std::memcpy(&x[1], instance->live + 12, 4);
        EXPECT_EQ(x[0], 3.0f);
        EXPECT_EQ(x[1], 4.0f);
        EXPECT_EQ(AI_StackCount, 0u);
    }
    AI_GlobalObjects[0] = global;
    for (OBJ_GameObject* object : objects)
    {
        OBJ_GameObject_Remove(object, 0);
    }
}

// The steps keep the object constant they found live, and look it up again once any object went: a run
// after the object went refuses the member access as the node-by-node run does.
TEST_F(CodeTest, AnObjectConstantFoundLiveIsRefusedOnceItsObjectWent)
{
    OBJ_GameObject* object = OBJ_GameObject_Create(OBJ_ID_BASE_DATA);
    object->matrices[0].m[3][0] = 3.0f;
    AiVariablesFile vars;
    vars.variables = {AiScalar("a", 37), AiScalar("b", 37)};
    AiAssembler a(AiVariableMap(vars));
    // One x = o.Native() step, and a constant with 2054 as a step of its own (the native's result is
    // scaled before it is assigned).
    a.Var("a").Constant(40, ADDR32_FromPtr(object)).Op(2054).Native(8101).Op("=");
    a.Var("b").Constant(40, ADDR32_FromPtr(object)).Op(2054).Native(8101).Float(1.0f).Op(2407).Op(2400);
    AI_Function* f = FunctionNamingRecords(a.Finish());
    ASSERT_NE(f->code, nullptr);
    EXPECT_EQ(f->code->steps[0].kind, AI_StepKind::NativeAssign);
    EXPECT_EQ(f->code->steps[6].kind, AI_StepKind::CallOnConstant);
    AI_Instance* instance = Instance(vars, {f});
    const auto run = [&]
    {
        std::memset(instance->live, 0x11, 24);
        PLAT_CaptureDebugOutput(true);
        Run(f, instance);
        const std::string log = PLAT_CapturedDebugOutput();
        PLAT_CaptureDebugOutput(false);
        float x[2];
        std::memcpy(&x[0], instance->live, 4);
        std::memcpy(&x[1], instance->live + 12, 4);
        return std::pair{log.find("which names no object") != std::string::npos, x[0] == 3.0f && x[1] == 3.0f};
    };
    for (int k = 0; k < 2; ++k)
    {
        EXPECT_EQ(run(), std::pair(false, true)) << k;
    }
    OBJ_GameObject_Remove(object, 0);
    EXPECT_EQ(run(), std::pair(true, false));
}

} // namespace aicode_test
