// The pre-decoded form of linked functions: built at the link and freed with the function, found by node
// address, and a dynamic call never follows a body form that was freed or replaced. What the form's runs
// leave is compared with node-by-node runs in aistackcache_test.cpp.
#include "engine/ai/aicode.h"
#include "engine/ai/aidynfunc.h"
#include "engine/ai/aiload.h"
#include "tests/support/ai_fixture.h"
#include "tests/support/alloc_balance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace tvm_tools;

namespace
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
    AI_ParseTranslationTable(reinterpret_cast<const char*>(table.data()),
                             static_cast<std::uint32_t>(table.size()));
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

} // namespace
