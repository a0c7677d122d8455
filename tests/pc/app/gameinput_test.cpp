#include "platform/keyboard.h"
#include "tests/pc/app/input_shell.h"

#include <string>

namespace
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
            trace += APP_IsButtonPressed(0, flag)    ? 'P'
                     : APP_IsButtonDown(0, flag)     ? 'D'
                     : APP_IsButtonReleased(0, flag) ? 'R'
                                                     : '.';
        }
        return trace;
    }

    static std::string Stick(int stick)
    {
        float v[3] = {9, 9, 9};
        APP_GetStickVector(0, stick, v);
        char text[64];
        std::snprintf(text, sizeof text, "%.2f,%.2f,%.2f", v[0], v[1], v[2]);
        return text;
    }
};
} // namespace

TEST_F(GameInputTest, FlagsFrameByFrame)
{
    struct Row
    {
        const char* name;
        const char* script;
        int flag;
        std::string trace;
    };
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
        g_InputManager.Release();
        APP_ClearInput();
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
    APP_PulseEscape();
    EXPECT_EQ(Trace(9, 2), "P.");
    Frame();
    for (int frame = 0; frame < 9; ++frame)
    {
        EXPECT_FALSE(APP_IsButtonDown(0, 0)) << frame;
        Frame();
    }
    EXPECT_TRUE(APP_IsButtonPressed(0, 0));

    APP_SetEscapeEnabled(0);
    g_InputManager.Release();
    APP_ClearInput();
    Start("@1 key down ESCAPE");
    EXPECT_EQ(Trace(9, 3), "...");
    APP_SetEscapeEnabled(1);
    EXPECT_EQ(Trace(9, 2), "PD");
}

TEST_F(GameInputTest, Sticks)
{
    Start("@1 key down A; @1 key down D; @18 key up A; @35 key down LSHIFT; @52 mouse move 50 20");
    Frame();
    EXPECT_EQ(Stick(0), "0.00,0.00,0.00");
    Frame();
    EXPECT_EQ(Stick(0), "1.00,0.00,0.00");
    Frame();
    EXPECT_EQ(Stick(0), "0.40,0.00,0.00");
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

TEST_F(GameInputTest, ScriptValues)
{
    EXPECT_EQ(APP_GetScriptValue(), 1);
    APP_SetScriptValue(7);
    EXPECT_EQ(APP_GetScriptValue(), 7);
    APP_SetScriptValue(1);
}
