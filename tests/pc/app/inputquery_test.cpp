// The scripts' input queries over the shell's input layer, frame by frame from scripted input: held,
// pressed and released buttons, player 1, the button index modulo 32, the reset, the option word and the
// active device.
#include "engine/ai/aishellhooks.h"
#include "engine/ai/natives/aicamera.h"
#include "engine/ai/natives/aiinputquery.h"
#include "engine/world/engglobals.h"
#include "pc/app/enginehooks.h"
#include "tests/pc/app/input_shell.h"

#include <string>

namespace inputquery_test
{
class InputQueryTest : public InputShellTest
{
protected:
    void SetUp() override
    {
        InputShellTest::SetUp();
        APP_InstallEngineHooks();
    }
    void TearDown() override
    {
        AI_SetShellHooks({});
        InputShellTest::TearDown();
    }
    // One letter per frame for the button: "P" just pressed (and held), "D" held, "R" just released.
    static std::string Letter(std::int32_t player, std::int32_t button)
    {
        std::string letters;
        if (AI_Inp_IsButtonJustPressed(player, button))
        {
            letters += 'P';
        }
        if (AI_Inp_IsButtonDown(player, button) == 255)
        {
            letters += 'D';
        }
        if (AI_Inp_IsButtonJustReleased(player, button))
        {
            letters += 'R';
        }
        return letters.empty() ? "." : letters;
    }
    std::string Trace(std::int32_t player, std::int32_t button, int frames)
    {
        std::string trace;
        for (int i = 0; i < frames; ++i)
        {
            Frame();
            trace += Letter(player, button) + " ";
        }
        return trace;
    }
};

TEST_F(InputQueryTest, ButtonsFrameByFrame)
{
    struct Row
    {
        const char* name;
        std::int32_t player;
        std::int32_t button;
        const char* trace;
    };
    // Space is button 0: down in the first frame, let go after the third.
    const Row rows[] = {
        {"player 0", 0, 0, "PD D D R . "},
        {"button 32 reads button 0", 0, 32, "PD D D R . "},
        {"player 1 has no buttons", 1, 0, ". . . . . "},
        {"another button", 0, 1, ". . . . . "},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        g_InputManager.Release();
        APP_ClearButtons();
        Start("@1 key down SPACE; @52 key up SPACE");
        EXPECT_EQ(Trace(row.player, row.button, 5), row.trace);
    }
}

TEST_F(InputQueryTest, AfterTheResetNoButtonReadsReleased)
{
    Start("@1 key down SPACE");
    Frame();
    Frame();
    ASSERT_EQ(AI_Inp_IsButtonDown(0, 0), 255);
    AI_Inp_ResetButtons(12345);
    for (std::int32_t button = 0; button < 32; ++button)
    {
        EXPECT_EQ(AI_Inp_IsButtonJustReleased(0, button), 0) << button;
        EXPECT_EQ(AI_Inp_IsButtonDown(0, button), 0) << button;
    }
}

TEST_F(InputQueryTest, OptionWordsAndTheActiveDevice)
{
    EXPECT_EQ(AI_Inp_GetOptionWord(), 1);
    AI_Inp_SetOptionWord(42);
    EXPECT_EQ(AI_Inp_GetOptionWord(), 42);
    AI_Inp_SetOptionWord(1);
    AI_Inp_SetFrameOption(7);
    EXPECT_EQ(ENG_FrameOptionWord, 7u);
    Start("@1 key down SPACE");
    Frame();
    EXPECT_EQ(AI_Inp_IsKeyboardMouseActive(), 1);
    EXPECT_EQ(AI_Inp_GetDeviceScaleA(), 5.0f);
    EXPECT_EQ(AI_Inp_GetDeviceScaleB(), 2.0f);
    EXPECT_EQ(AI_Inp_EqualsSelected(0x100), 1);
    EXPECT_EQ(AI_Inp_EqualsSelected(1), 0);
}

} // namespace inputquery_test
