/*
 * Drives the game's input with scripted keys and mouse moves and checks the button flags, stick
 * vectors and control words that come out. A test starts a script, steps frames, and reads the
 * state built by the latest frame. The input manager, enable mask, options and script hooks are
 * shared globals, so tests that change them or start a second script reset what they rely on. In
 * the scripts, times 1, 18, 35 and 52 fall in the first, second, third and fourth frames.
 */
#include "engine/ai/aishellhooks.h"
#include "engine/ai/natives/aiinput.h"
#include "pc/app/enginehooks.h"
#include "platform/keyboard.h"
#include "tests/pc/app/input_shell.h"

#include <string>

namespace gameinput_test
{
class GameInputTest : public InputShellTest
{
protected:
    // One letter per frame: "P" pressed, "D" down (held), "R" released, "." none, for one flag.
    std::string Trace(int flag, int frames)
    {
        std::string trace;
        for (int i = 0; i < frames; ++i)
        {
            Frame();
            // Pressed is asked before down because a freshly pressed button may count as down too;
            // the first match names the frame.
            trace += APP_IsButtonPressed(0, flag)    ? 'P'
                     : APP_IsButtonDown(0, flag)     ? 'D'
                     : APP_IsButtonReleased(0, flag) ? 'R'
                                                     : '.';
        }
        return trace;
    }

    static std::string Stick(int stick)
    {
        // Starts from nines so that a component left unwritten shows up in the text.
        float v[3] = {9, 9, 9};
        APP_GetStickVector(0, stick, v);
        char text[64];
        std::snprintf(text, sizeof text, "%.2f,%.2f,%.2f", v[0], v[1], v[2]);
        return text;
    }
};

TEST_F(GameInputTest, FlagsFrameByFrame)
{
    struct Row
    {
        const char* name;
        const char* script;
        int flag;
        std::string trace;
    };
    // The blank in a trace is for reading and is erased before the comparison. In the first row
    // the release at 52 lands in the fourth frame: P, D, D, then R.
    const Row rows[] = {
        // Space is action 0 (flag 0); E is action 3 (flag 3); R action 6 (flag 4).
        {"held, then let go", "@1 key down SPACE; @52 key up SPACE", 0, "PDD R.."},
        {"flag bits follow the table", "@1 key down R; @35 key up R", 4, "PDR..."},
        {"Tab makes flag 8", "@1 key down TAB", 8, "PDDDDD"},
        {"not while Alt is held", "@1 key down LMENU; @1 key down TAB", 8, "......"},
        {"a flag number modulo 32", "@1 key down SPACE", 32, "PDDDDD"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Some rows end with a key still held, such as Tab, so the old state must go before the
        // next script starts.
        g_InputManager.Release();
        APP_ClearButtons();
        Start(row.script);
        std::string expected = row.trace;
        std::erase(expected, ' ');
        EXPECT_EQ(Trace(row.flag, 6), expected);
        EXPECT_FALSE(APP_IsButtonDown(1, row.flag));
        EXPECT_FALSE(APP_IsButtonPressed(1, row.flag));
    }
}

TEST_F(GameInputTest, EscapePulseAndEscapeSwitch)
{
    Start("@1 key down SPACE");
    Frame();
    APP_PostForcedPress();
    // The forced press lasts one frame and ends without a release.
    EXPECT_EQ(Trace(9, 2), "P.");
    Frame();
    // The held Space stays suppressed in frames 3 to 11 after the forced press, then counts as a
    // new press in frame 12.
    for (int frame = 0; frame < 9; ++frame)
    {
        EXPECT_FALSE(APP_IsButtonDown(0, 0)) << frame;
        Frame();
    }
    EXPECT_TRUE(APP_IsButtonPressed(0, 0));

    APP_SetSecondActionFlag(0);
    g_InputManager.Release();
    APP_ClearButtons();
    Start("@1 key down ESCAPE");
    EXPECT_EQ(Trace(9, 3), "...");
    // Escape is still held from the script, so turning the switch on makes it a fresh press in the
    // next frame.
    APP_SetSecondActionFlag(1);
    EXPECT_EQ(Trace(9, 2), "PD");
}

TEST_F(GameInputTest, Sticks)
{
    // A and D cancel out in frame 1, D alone gives 1.00 in frame 2, and Shift reduces it to 0.40
    // in frame 3.
    Start("@1 key down A; @1 key down D; @18 key up A; @35 key down LSHIFT; @52 mouse move 50 20");
    Frame();
    EXPECT_EQ(Stick(0), "0.00,0.00,0.00");
    Frame();
    EXPECT_EQ(Stick(0), "1.00,0.00,0.00");
    Frame();
    EXPECT_EQ(Stick(0), "0.40,0.00,0.00");
    // Bit 24 gates stick 0 and bit 25 gates stick 1. The vector is masked when read, so no frame
    // is needed in between.
    APP_SetInputEnableMask(~(1u << 24));
    EXPECT_EQ(Stick(0), "0.00,0.00,0.00");
    EXPECT_EQ(Stick(1), "0.00,0.00,0.00");
    Frame();
    // Motion right turns the camera: -cameraX with deltaX = -50 / 50.
    EXPECT_EQ(Stick(1), "2.48,-1.44,0.00");
    APP_SetInputEnableMask(~(1u << 25));
    EXPECT_EQ(Stick(1), "0.00,0.00,0.00");
    float v[3] = {9, 9, 9};
    APP_GetStickVector(1, 0, v);
    EXPECT_EQ(v[0] + v[1] + v[2], 0.0f);
}

TEST_F(GameInputTest, ControlWordsThroughTheScriptsHooks)
{
    APP_InstallEngineHooks();
    const AI_ShellHooks& hooks = AI_GetShellHooks();
    // Word 0 is the enable mask, with all bits allowed; the other words start at 1.
    const std::uint32_t initial[APP_INPUT_CONTROL_WORDS] = {0xFFFFFFFFu, 1, 1, 1, 1};
    for (int i = 0; i < APP_INPUT_CONTROL_WORDS; ++i)
    {
        ASSERT_NE(hooks.inputControlWord(i), nullptr);
        EXPECT_EQ(*hooks.inputControlWord(i), initial[i]) << i;
    }
    EXPECT_EQ(hooks.inputControlWord(-1), nullptr);
    EXPECT_EQ(hooks.inputControlWord(APP_INPUT_CONTROL_WORDS), nullptr);
    APP_SetInputOption1(7);
    // The hook hands out the option's own storage, so the setter's value is visible through the
    // pointer.
    EXPECT_EQ(*hooks.inputControlWord(1), 7u);
    EXPECT_EQ(APP_GetInputOption1(), 7);
    APP_SetInputOption1(1);
    hooks.setShellFlag(3);
    EXPECT_EQ(APP_ShellFlag, 3);
    APP_SetShellFlag(0);
    AI_SetShellHooks({});
}

TEST_F(GameInputTest, TheMaskExchangeRefusesButtonsFromTheNextFrameAndSticksAtOnce)
{
    APP_InstallEngineHooks();
    Start("@1 key down SPACE; @1 key down D");
    EXPECT_EQ(Trace(0, 2), "PD");
    // Scripts pass the bits to refuse, the inverse of the enable mask: all ones in makes the mask
    // 0, and the old all-ones mask comes back as 0.
    EXPECT_EQ(AI_Input_SwapControlWord(0, 0xFFFFFFFFu), 0u) << "the complement of the all-ones mask";
    EXPECT_EQ(Stick(0), "0.00,0.00,0.00");
    EXPECT_TRUE(APP_IsButtonDown(0, 0)) << "this frame's word is already built";
    EXPECT_EQ(Trace(0, 2), "R.");
    EXPECT_EQ(AI_Input_SwapControlWord(0, 0), 0xFFFFFFFFu) << "the mask refused before";
    // Space was held throughout, so lifting the refusal reads as a new press.
    EXPECT_EQ(Trace(0, 2), "PD");
    EXPECT_EQ(AI_Input_SwapControlWord(5, 0), 0u) << "no word 5";
    EXPECT_EQ(APP_GetInputEnableMask(), 0xFFFFFFFFu);
    AI_SetShellHooks({});
}

} // namespace gameinput_test
