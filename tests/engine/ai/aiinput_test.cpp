// The input natives over a fake shell: what each native passes to the shell and what it pushes.
#include "engine/ai/aishellhooks.h"
#include "engine/base/selectedpad.h"
#include "tests/support/ai_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace aiinput_test
{
// Bit n set means that button n of pad 0 is down; other pads never have a button down.
std::uint32_t g_current = 0;
// The five control words behind the inputControlWord hook, which gives null for an index outside 0
// to 4.
std::uint32_t g_block[5] = {};
std::vector<std::string> g_calls;

class InputNativesTest : public AiTest
{
protected:
    void SetUp() override
    {
        AiTest::SetUp();
        g_current = 0;
        g_calls.clear();
        AI_ShellHooks hooks{};
        hooks.isButtonDown = [](int pad, int bit) { return pad == 0 && (g_current >> (bit % 32) & 1) ? 1 : 0; };
        hooks.isButtonPressed = hooks.isButtonDown;
        hooks.isButtonReleased = [](int, int) { return 0; };
        hooks.getStickVector = [](int pad, int stick, float* v)
        {
            g_calls.push_back("stick " + std::to_string(pad) + " " + std::to_string(stick));
            v[0] = 0.5f;
            v[1] = -0.25f;
            // A z that the natives must not let through: SticksKeepZeroInZ expects 0 there.
            v[2] = 7.0f;
        };
        hooks.clearButtons = [] { g_calls.push_back("clear"); };
        hooks.inputControlWord = [](int index) { return index >= 0 && index < 5 ? &g_block[index] : nullptr; };
        hooks.setShellFlag = [](std::int32_t value) { g_calls.push_back("flag " + std::to_string(value)); };
        AI_SetShellHooks(hooks);
    }
    void TearDown() override
    {
        AI_SetShellHooks({});
        AiTest::TearDown();
    }
    std::int32_t Call(std::uint32_t id, std::initializer_list<std::int32_t> arguments)
    {
        return CallWithInts(id, arguments);
    }
};

TEST_F(InputNativesTest, ButtonTestsAnswerByNative)
{
    g_current = 1u << 3;
    struct Case
    {
        std::uint32_t id;
        std::int32_t pad, bit, expected;
    };
    // For the same held button 7004 pushes 255 and 7006 pushes 1. Bit 35 finds button 3 because
    // the fake hook takes it modulo 32. Pad 256 is not cut to its low byte here, so it does not
    // count as pad 0.
    for (const Case c : {Case{7004, 0, 3, 255}, Case{7004, 0, 35, 255}, Case{7004, 0, 2, 0}, Case{7004, 1, 3, 0},
                         Case{7004, 256, 3, 0}, Case{7006, 0, 3, 1}, Case{7007, 0, 3, 0}})
    {
        EXPECT_EQ(Call(c.id, {c.pad, c.bit}), c.expected) << c.id << " pad " << c.pad << " bit " << c.bit;
    }
}

TEST_F(InputNativesTest, TheSelectedPadIsTheLowByte)
{
    // The low byte of 256 (0x100) and of -256 (0xFFFFFF00) is 0, so all three compare equal to the
    // selected pad 0.
    for (std::int32_t pad : {0, 256, -256})
    {
        EXPECT_EQ(Call(7000, {pad}), 1) << pad;
        EXPECT_EQ(Call(7001, {pad}), 1) << pad;
    }
    EXPECT_EQ(Call(7000, {1}), 0);
    EXPECT_EQ(Call(7002, {0}), 0);
    EXPECT_EQ(APP_EqualsSelectedByte(0x300), 1);
}

TEST_F(InputNativesTest, SticksKeepZeroInZ)
{
    Call(7008, {0});
    EXPECT_EQ(Top().type, AI_kTypeVector);
    const auto* v = static_cast<const float*>(Top().address);
    EXPECT_EQ(v[0], 0.5f);
    EXPECT_EQ(v[1], -0.25f);
    EXPECT_EQ(v[2], 0.0f);
    Call(7005, {2});
    // The log tells the two natives apart: 7008 asks for stick 1 of the pad, 7005 for stick 0.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"stick 0 1", "stick 2 0"}));
}

TEST_F(InputNativesTest, ControlWordExchangeAndOptions)
{
    std::fill(std::begin(g_block), std::end(g_block), 0xFFFFFFFFu);
    // The exchange works in complements: it stores the complement of the argument and returns the
    // complement of the old word. All ones with -1 returns 0 and stores 0; then 0 with 0x0F
    // returns -1 and stores 0xFFFFFFF0.
    EXPECT_EQ(Call(7009, {0, -1}), 0) << "the complement of the all-ones mask";
    EXPECT_EQ(g_block[0], 0u);
    EXPECT_EQ(Call(7009, {0, 0x0F}), -1);
    EXPECT_EQ(g_block[0], 0xFFFFFFF0u);
    // The indices just outside the block get a null word from the hook, and the native answers 0.
    for (std::int32_t index : {-1, 5})
    {
        EXPECT_EQ(Call(7009, {index, 1}), 0) << index;
    }
    Call(7015, {9});
    // The value set through 7015 is read back through 7016.
    EXPECT_EQ(Call(7016, {}), 9);
    Call(7018, {4});
    EXPECT_EQ(g_block[2], 4u);
    Call(7019, {6});
    Call(7012, {1});
    EXPECT_EQ(g_calls, (std::vector<std::string>{"flag 6", "clear"}));
    EXPECT_EQ(Call(7017, {}), 0);
}

TEST_F(InputNativesTest, WithoutAShellEverythingIsIdle)
{
    // Replaces the hooks that SetUp installed with an empty set.
    AI_SetShellHooks({});
    EXPECT_EQ(Call(7004, {0, 1}), 0);
    EXPECT_EQ(Call(7009, {0, 1}), 0);
    EXPECT_EQ(Call(7016, {}), 0);
    Call(7005, {0});
    // The stick native still pushes a vector without a shell, with x at 0.
    EXPECT_EQ(static_cast<const float*>(Top().address)[0], 0.0f);
}

} // namespace aiinput_test
