/*
 * Holds a test writer and the engine's readers to the same hand-written bytes, so that a mistake
 * shared by both cannot pass as agreement. One test lays out a small variables file and a function
 * in both layouts and compares the bytes, the other reads the full layout back and checks its
 * fields.
 */
#include "engine/ai/aiload.h"
#include "engine/loading/speedmode.h"
#include "tests/support/ai_fixture.h"
#include "tests/support/ai_golden.h"

#include <gtest/gtest.h>

using namespace tvm_tools;

namespace aigolden_test
{
class GoldenTest : public AiTest
{
};

TEST_F(GoldenTest, WriterReproducesTheHandWrittenFiles)
{
    AiVariablesFile vars;
    vars.variables = {AiScalar("n", 33, {5}, 0x10)};
    vars.tracks = {0x0F000002, 0, 0, 0, 0};
    AiFunctionFile function;
    function.frameSize = 8;
    // The assembler looks n up in a map built from vars, so the variable has to be in place before
    // the nodes are assembled.
    function.nodes = AiAssembler(AiVariableMap(vars)).Var("n").Op("++").Finish();
    for (bool streamed : {false, true})
    {
        const AiLayout layout = streamed ? AiLayout::Streamed : AiLayout::Full;
        EXPECT_EQ(LayOutAiVariables(vars, layout).bytes, GoldenVariables(streamed)) << streamed;
        EXPECT_EQ(LayOutAiFunction(function, layout).bytes, GoldenFunction(streamed)) << streamed;
    }
    EXPECT_EQ(AiNameId("n"), GoldenNameId());
}

TEST_F(GoldenTest, ReadersReadTheHandWrittenFullLayout)
{
    const auto vars = GoldenVariables(false);
    AI_FunctionKeys keys;
    AI_Variables* v = AI_ReadVariables(vars.data(), static_cast<std::uint32_t>(vars.size()), 1, &keys);
    // Stops the test on a failed read, since the lines below dereference the result.
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->descCount, 1u);
    EXPECT_EQ(v->descs[0].flags, 0x10);
    EXPECT_EQ(v->nameIds[0], GoldenNameId());
    EXPECT_EQ(v->blockSize, 4u);
    EXPECT_EQ(v->block[0], 5);
    EXPECT_EQ(keys.tracks[0], 0x0F000002u);
    AI_FreeVariables(v);
    const auto fn = GoldenFunction(false);
    AI_Function* f = AI_ReadFunction(fn.data(), static_cast<std::uint32_t>(fn.size()), 1);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->frameSize, 8);
    EXPECT_EQ(f->nodeCount, 3u);
    EXPECT_EQ(f->nodes[1].field, 2203);
    AI_FreeFunction(f);
}

} // namespace aigolden_test
