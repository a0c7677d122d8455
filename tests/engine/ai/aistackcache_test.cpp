// The run loop holds the top of the value stack in registers while operand nodes and number or vector
// operators run. These tests run the same programs with and without the held entries and require the
// same observable result: variables, locals, the value stack's entries (types, values, where they point),
// the frame extent, the target instance, the cursor, the return code and every diagnostic line.
#include "engine/ai/aiinterp.h"
#include "engine/ai/aistack.h"
#include "engine/ai/aistackcache.h"
#include "platform/dialog.h"
#include "tests/support/ai_fixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

using tvm_tools::AiAssembler;
using tvm_tools::AiVariablesFile;

namespace
{
AiVariablesFile Vars()
{
    AiVariablesFile file;
    file.variables = {
        tvm_tools::AiScalar("i", 33, {7}),
        tvm_tools::AiScalar("f", 34, {FloatWord(1.5f)}),
        tvm_tools::AiScalar("v", 37, {FloatWord(1), FloatWord(2), FloatWord(3)}),
        tvm_tools::AiScalar("o", 40, {0}),
        tvm_tools::AiScalar("j", 33, {0xFFFFFFFDu}),
        // Room after the last scalar: a vector written through a narrower variable stays in the block.
        tvm_tools::AiScalar("pad", 37, {0, 0, 0}),
    };
    return file;
}

// Where an entry points: a variable by its offset, a stack slot by its index, anything else (scratch).
std::string Where(const void* address, const AI_Instance* instance)
{
    const auto* p = static_cast<const std::uint8_t*>(address);
    const auto* slots = reinterpret_cast<const std::uint8_t*>(AI_StackSlots);
    if (p >= instance->live && p < instance->live + 64)
    {
        return "var+" + std::to_string(p - instance->live);
    }
    if (p >= AI_Locals && p < AI_Locals + AI_kLocalsBytes)
    {
        return "local+" + std::to_string(p - AI_Locals);
    }
    if (p >= slots && p < slots + sizeof AI_StackSlots)
    {
        return "slot" + std::to_string((p - slots) / sizeof(AI_Slot));
    }
    return "other";
}

std::string Hex(const void* bytes, std::size_t n)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t k = 0; k < n; ++k)
    {
        const auto b = static_cast<const std::uint8_t*>(bytes)[k];
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

class StackCacheTest : public AiTest
{
protected:
    void TearDown() override
    {
        AI_StackCacheOn = true;
        AiTest::TearDown();
    }

    // Everything a run leaves that a caller or a later node could see, as text.
    std::string RunOnce(const tvm_tools::AiNodes& nodes, bool held)
    {
        AI_ClearStores();
        std::memset(AI_Locals, 0, AI_kLocalsBytes);
        AI_Function* function = Function(nodes);
        EXPECT_NE(function, nullptr);
        AI_Instance* instance = Instance(Vars(), {function});
        const std::size_t logStart = PLAT_CapturedDebugOutput().size();
        AI_StackCacheOn = held;
        const AI_Word code = Run(function, instance);
        AI_StackCacheOn = true;
        std::string state = "code " + std::to_string(code < AI_kCodeLimit ? code : 999);
        state += " cursor " + std::to_string(m_cursor == 0 ? 0 : m_cursor - AI_NodeWord(function->nodes));
        state += " vars " + Hex(instance->live, 40);
        state += " locals " + Hex(AI_Locals, 32) + "/" + Hex(AI_Locals + 15330, 30);
        state += " extent " + std::to_string(AI_FrameExtent);
        state += AI_CallInstance == instance ? " target self" : " target other";
        state += " stack";
        for (std::uint32_t k = 0; k < AI_StackCount; ++k)
        {
            const AI_Tag& tag = AI_StackTags[k];
            state += " [" + std::to_string(tag.type) + " " + Where(tag.address, instance) + " " +
                     Hex(tag.address, AI_TypeSize(tag.type)) + "]";
        }
        state += " log " + PLAT_CapturedDebugOutput().substr(logStart);
        return state;
    }

    void ExpectSame(const tvm_tools::AiNodes& nodes, const std::string& what)
    {
        const std::string held = RunOnce(nodes, true);
        const std::string plain = RunOnce(nodes, false);
        EXPECT_EQ(held, plain) << what;
    }
};

// Operators the held entries run, and a few that need the value stack (parameter moves, object equality).
const std::uint16_t kOperators[] = {2200, 2201, 2202, 2203, 2204, 2205, 2206, 2207, 2208, 2209, 2210, 2211,
                                    2212, 2213, 2214, 2215, 2216, 2217, 2218, 2219, 2220, 2221, 2222, 2223,
                                    2224, 2225, 2226, 2227, 2228, 2229, 2400, 2401, 2402, 2403, 2404, 2405,
                                    2406, 2407, 2408, 2409, 2410, 2411, 2412, 2102, 2103, 2230};
const std::uint16_t kJumps[] = {2300, 2301, 2302, 2304, 2305, 2306};

// A random straight program with forward jumps only, so every run ends.
tvm_tools::AiNodes RandomProgram(std::mt19937& random, int length)
{
    const AiVariablesFile vars = Vars();
    AiAssembler a(tvm_tools::AiVariableMap(vars));
    const char* const names[] = {"i", "f", "v", "o", "j"};
    const std::int32_t ints[] = {0, 1, -1, 2, 7, 31, 33, INT_MIN, INT_MAX};
    const float floats[] = {0.0f, 0.5f, -2.25f, 3.0f, 1e30f};
    std::vector<int> targets; // label n sits before node targets[n]
    const auto placeLabels = [&](int position)
    {
        for (std::size_t n = 0; n < targets.size(); ++n)
        {
            if (targets[n] == position)
            {
                a.Label("L" + std::to_string(n));
            }
        }
    };
    for (int k = 0; k < length; ++k)
    {
        placeLabels(k);
        switch (random() % 8)
        {
        case 0:
            a.Int(ints[random() % std::size(ints)]);
            break;
        case 1:
            a.Float(floats[random() % std::size(floats)]);
            break;
        case 2:
        case 3:
            a.Var(names[random() % std::size(names)]);
            break;
        case 4:
        {
            // Locals inside the frame, at the area's end, and one past it.
            const std::uint32_t offsets[] = {0, 4, 8, 15344, 15358};
            const std::uint16_t types[] = {33, 34, 37};
            a.Local(offsets[random() % std::size(offsets)], types[random() % std::size(types)]);
            break;
        }
        case 5:
            a.Jump(kJumps[random() % std::size(kJumps)], "L" + std::to_string(targets.size()));
            targets.push_back(k + 1 + static_cast<int>(random() % (length - k)));
            break;
        default:
            a.Op(kOperators[random() % std::size(kOperators)]);
            break;
        }
    }
    placeLabels(length);
    return a.Finish();
}

TEST_F(StackCacheTest, RandomProgramsLeaveWhatTheNodeByNodeRunLeaves)
{
    std::mt19937 random(20261214);
    for (int n = 0; n < 1500; ++n)
    {
        const int length = 1 + static_cast<int>(random() % 30);
        ExpectSame(RandomProgram(random, length), "program " + std::to_string(n));
        if (HasFailure())
        {
            break;
        }
    }
}

TEST_F(StackCacheTest, HeldEntriesMeetTheStackLimitWhereTheStackWould)
{
    // Pushes up to and past the value stack's capacity with a held tail, then operators.
    for (const int pushes : {AI_kStackSlots - 5, AI_kStackSlots - 2, AI_kStackSlots - 1, AI_kStackSlots,
                             AI_kStackSlots + 3})
    {
        const AiVariablesFile vars = Vars();
        AiAssembler a(tvm_tools::AiVariableMap(vars));
        for (int k = 0; k < pushes; ++k)
        {
            a.Int(k);
        }
        a.Var("i").Int(2).Op("+").Op("+=");
        ExpectSame(a.Finish(), "pushes " + std::to_string(pushes));
    }
}

TEST_F(StackCacheTest, ALoopKeepsItsValuesAcrossJumps)
{
    // i counts to 50 through a backward jump; f gathers i and v grows by half of itself on each turn.
    const AiVariablesFile vars = Vars();
    AiAssembler a(tvm_tools::AiVariableMap(vars));
    a.Var("i").Int(0).Op("=");
    a.Label("loop").Var("i").Int(50).Op("<").Jump(2304, "end");
    a.Var("f").Var("i").Op("+=").Var("v").Var("v").Float(0.5f).Op(2407).Op(2401);
    a.Var("i").Op("++").Jump(2300, "loop").Label("end");
    const tvm_tools::AiNodes nodes = a.Finish();
    ExpectSame(nodes, "loop");
    RunOnce(nodes, true);
    const AI_Instance* instance = m_instances.back();
    std::int32_t i;
    float f;
    std::memcpy(&i, instance->live, 4);
    std::memcpy(&f, instance->live + 4, 4);
    EXPECT_EQ(i, 50);
    EXPECT_FLOAT_EQ(f, 1.5f + 49 * 50 / 2);
}
} // namespace
