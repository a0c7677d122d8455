/*
 * Drives the keyboard, mouse and pads through scripted events and compares what comes out: the
 * menu page's journal, the device values, the camera and the last device used. A test starts the
 * shared input manager over a script and steps 17 ms frames, so stamps 1, 18, 35 and 52 arrive in
 * frames 1, 2, 3 and 4. Events() turns the journal into short text and empties it, so a check
 * covers only what came since the one before. The table-driven tests release the manager before
 * each row, because it is one global object whose held keys and bindings would otherwise carry
 * over.
 */
#include "engine/world/engglobals.h"
#include "pc/app/gamesettings.h"
#include "pc/app/mainwindow.h"
#include "pc/app/pcdevicejoystick.h"
#include "pc/app/pcdevicekeyboard.h"
#include "pc/app/pcdevicemouse.h"
#include "platform/dinput_keys.h"
#include "platform/keyboard.h"
#include "tests/pc/app/input_shell.h"
#include "tests/support/child_process.h"
#include "tests/support/window_journal.h"

#include <sstream>
#include <string>
#include <vector>

namespace inputdevices_test
{
// What reached the page's button since the last call, as text: "v27" key-down 27, "^'5'" key-up of
// character '5', "m(x,y)" a move, "d1(x,y)" button-down, "u1(x,y)" button-up, "2x1(x,y)" double click.
std::string Events(MenuJournal& journal)
{
    static const std::pair<const char*, const char*> kPrefixes[] = {{"KeyDown", "v"},   {"KeyUp", "^"},
                                                                    {"MouseMove", "m"}, {"MouseDown", "d"},
                                                                    {"MouseUp", "u"},   {"MouseDblClick", "2x"}};
    std::string text;
    for (const std::string& line : journal.lines)
    {
        std::istringstream in(line);
        std::string who;
        std::string event;
        // The numbers start at 0 because a journal line may carry fewer than three: the first
        // failed read stores 0 and the later ones leave their variable alone.
        int a = 0;
        int b = 0;
        int c = 0;
        in >> who >> event >> a >> b >> c;
        for (const auto& [name, prefix] : kPrefixes)
        {
            if (event != name)
            {
                continue;
            }
            if (event.starts_with("Key"))
            {
                // A key event has its key code first and its character second, and code 0 means
                // that only the character counts: 27 gives "v27 ", while 0 followed by 53 gives
                // "v'5' ".
                text += prefix + (a ? std::to_string(a) : "'" + std::string(1, static_cast<char>(b)) + "'");
            }
            else
            {
                const std::string at = "(" + std::to_string(b) + "," + std::to_string(c) + ")";
                // Button events name the button before the position, as in "d1(320,240) "; a move
                // has no button, so its first number is dropped.
                text += prefix + (event == "MouseMove" ? at : std::to_string(a) + at);
            }
            text += " ";
        }
    }
    journal.Clear();
    return text;
}

class InputDevicesTest : public InputShellTest
{
protected:
    // The device is fetched from the manager at each read, since tests release and restart the
    // manager.
    float Key(unsigned int code) const { return g_InputManager.GetKeyboard()->GetValue(code); }
    float Pad(unsigned int code) const { return g_InputManager.GetGamepad(0)->GetValue(code); }
};

TEST_F(InputDevicesTest, KeyboardStatesAndMenuKeys)
{
    struct Row
    {
        const char* name;
        const char* script;
        bool pageOpen;
        std::string events;
        float aAfter;
        BYTE lastDevice; // a frame whose keys end as they began changes nothing
    };
    // Stamps 18 and 19 both arrive in frame 2. A press and release inside it leave the key's value
    // at 0, yet the menu has to get both events in order. F1 sends the menu nothing.
    const Row rows[] = {
        {"held over frames", "@18 key down A", true, "v37 ", 1.0f, 0},
        {"down and up in one frame still reach the menu", "@18 key down A; @19 key up A", true, "v37 ^37 ", 0.0f, 2},
        {"top-row digits as characters, others as keys", "@18 key press 5; @18 key press DELETE; @18 key press F1",
         true, "v'5' ^'5' v127 ^127 ", 0.0f, 2},
        {"menu keys in the table", "@18 key press ESCAPE; @18 key press RETURN; @18 key press UP; @18 key press HOME",
         true, "v27 ^27 v13 ^13 v38 ^38 v36 ^36 ", 0.0f, 2},
        {"no page, no menu events", "@18 key down A", false, "", 1.0f, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        g_InputManager.Release();
        SetPageOpen(row.pageOpen);
        Start(row.script);
        // The first frame after the start is the reset's: it changes no last device.
        Frame();
        // Device 2 is not the keyboard's number, so a 0 afterwards shows that a key changed and a
        // 2 that nothing did.
        g_InputManager.SetLastDeviceUsed(2);
        Frame();
        EXPECT_EQ(Events(journal), row.events);
        EXPECT_EQ(Key(DIK_A), row.aAfter);
        // An idle frame: a held key keeps its value but sends the menu no second key-down.
        Frame();
        EXPECT_EQ(Key(DIK_A), row.aAfter);
        EXPECT_EQ(g_InputManager.GetLastDeviceUsed(), row.lastDevice);
        EXPECT_EQ(Events(journal), "");
    }
}

TEST_F(InputDevicesTest, MouseClicksDoubleClicksAndThePointer)
{
    SetPageOpen(true);
    // Frame 1: a click. Frame 3 (0.3 s later): a second click -> double. Frame 5: moved 6, frame 6 a click
    // and frame 7 another: the motion before them cancels the pairing only for the first.
    Start("@1 mouse down 0; @1 mouse up 0; @35 mouse down 0; @35 mouse up 0; @69 mouse move 6 0; @86 mouse "
          "down 1;"
          "@103 mouse move 0 0; @103 mouse down 1");
    EXPECT_EQ(Events(journal), "");
    // x * 1000 + y packs both coordinates into one number, here 320 and 240, the centre of the 640
    // by 480 menu space.
    EXPECT_EQ(Stack().CursorPosition().x * 1000 + Stack().CursorPosition().y, 320240);
    Frame();
    EXPECT_EQ(Events(journal), "d1(320,240) u1(320,240) ");
    EXPECT_TRUE(g_InputManager.WasMouseButtonReleased());
    // The time between clicks is set by hand: the second click comes 0.3 s after the first and
    // still counts as its pair.
    TIM_Clock.realTimeSeconds += 0.3f;
    Frame(2);
    // The page saw no press before the double click, so the release reaches no control.
    EXPECT_EQ(Events(journal), "2x1(320,240) ");
    Frame(2);
    EXPECT_EQ(Events(journal), "m(328,240) ");
    Frame();
    // The journal counts buttons from 1, so the script's button 1 shows as 2.
    EXPECT_EQ(Events(journal), "d2(328,240) ");
    TIM_Clock.realTimeSeconds += 0.1f;
    // This frame's motion of 0, 0 does not count as motion, so the press 0.1 s after the last one
    // pairs with it.
    Frame();
    EXPECT_EQ(Events(journal), "2x2(328,240) ");
}

TEST_F(InputDevicesTest, MouseMotionCameraAndPointerBounds)
{
    SetPageOpen(true);
    // The first two moves overshoot to the upper right and then to the lower left, and the pointer
    // has to stop at (640,0) and (0,480): the far edges themselves can be reached, not just 639
    // and 479.
    Start("@1 mouse move 100000 -100000; @18 mouse move -100000 100000; @35 mouse move 25 -10; @35 mouse "
          "move 25 0");
    Frame();
    EXPECT_EQ(Stack().CursorPosition().x * 1000 + Stack().CursorPosition().y, 640000);
    Frame();
    EXPECT_EQ(Stack().CursorPosition().x * 1000 + Stack().CursorPosition().y, 480);
    // Both moves stamped 35 arrive in the next frame, 50 across and -10 down in total, and are
    // read as camera motion with the page closed.
    SetPageOpen(false);
    Frame();
    EXPECT_FLOAT_EQ(g_InputManager.GetMouse()->GetDeltaX(), -1.0f);
    EXPECT_FLOAT_EQ(g_InputManager.GetMouse()->GetDeltaY(), -0.5f);
    // 0.44 is the default mouse sensitivity, so the camera is expected at -1.0 * 2.48 = -2.48
    // across and -0.5 * 1.44 = -0.72 down; the two axes scale differently.
    EXPECT_FLOAT_EQ(g_InputManager.GetCameraX(), -1.0f * (0.44f * 4.5f + 0.5f));
    EXPECT_FLOAT_EQ(g_InputManager.GetCameraY(), -0.5f * 1.44f);
}

TEST_F(InputDevicesTest, PadAxesAndPov)
{
    struct Row
    {
        const char* statement;
        float sensitivity;
        // Codes 32 and 33 are the negative and positive halves of the x axis, 48 to 51 the hat's
        // up, down, left and right. The check reads six codes, so each row needs six values.
        std::vector<float> values; // codes 32, 33, 48, 49, 50, 51
    };
    // Sensitivity scales the value but the result stops at 1: -32768 gives 1.0 at sensitivities 1
    // and 2, and 0.5 at 0.5. A small deflection such as -8000 reads as 0. Hat angles are
    // hundredths of a degree clockwise from up, so 4500 sets both up (48) and right (51).
    const Row rows[] = {
        {"pad0 axis x -32768", 1.0f, {1.0f, 0.0f, 0, 0, 0, 0}}, {"pad0 axis x -32768", 2.0f, {1.0f, 0.0f, 0, 0, 0, 0}},
        {"pad0 axis x -32768", 0.5f, {0.5f, 0.0f, 0, 0, 0, 0}}, {"pad0 axis x 32767", 1.0f, {0.0f, 1.0f, 0, 0, 0, 0}},
        {"pad0 axis x -8000", 1.0f, {0.0f, 0.0f, 0, 0, 0, 0}},  {"pad0 pov 0 4500", 1.0f, {0, 0, 1, 0, 0, 1}},
        {"pad0 pov 0 9000", 1.0f, {0, 0, 0, 0, 0, 1}},          {"pad0 pov 0 22500", 1.0f, {0, 0, 0, 1, 1, 0}},
        {"pad0 pov 0 centred", 1.0f, {0, 0, 0, 0, 0, 0}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.statement << " at " << row.sensitivity);
        g_InputManager.Release();
        Start(std::string("pad attach; @18 ") + row.statement);
        g_InputManager.SetGamepadSensitivity(row.sensitivity, INPUT_NO_GAMEPAD);
        Frame(2);
        const unsigned int codes[] = {32, 33, 48, 49, 50, 51};
        for (int i = 0; i < 6; ++i)
        {
            EXPECT_FLOAT_EQ(Pad(codes[i]), row.values[i]) << "code " << codes[i];
        }
        const bool moved = row.values != std::vector<float>{0, 0, 0, 0, 0, 0};
        EXPECT_EQ(g_InputManager.GetLastDeviceUsed(), moved ? 2 : 0);
    }
}

TEST_F(InputDevicesTest, AResetPadPointsItsHatNowhere)
{
    Start("pad attach; @1 pad0 pov 0 0; @1 pad0 down 2; @18 focus lost");
    Frame();
    EXPECT_EQ(Pad(48), 1.0f);
    // Reads fail while the focus is away: the pad is reset, and a cleared hat is centred, not up.
    Frame();
    EXPECT_EQ(Pad(48), 0.0f);
    EXPECT_EQ(Pad(2), 0.0f);
    EXPECT_FALSE(APP_IsButtonDown(0, 12));
}

TEST_F(InputDevicesTest, CaptureTakesKeysOnReleaseAndMouseAndPadOnPress)
{
    struct Row
    {
        const char* name;
        const char* script;
        int framesBeforeCapture; // 0: never captured in the three frames tried
        BYTE device;
        BYTE code;
    };
    // Stamp 18 falls in the first frame after StartCapture(). G is already down by then, so its
    // release is what gets captured; 0x22 is DIK_G. A hat at 27000 points exactly left and gives
    // code 50, while 4500 lies between two directions and gives nothing.
    const Row rows[] = {
        {"key on release", "@1 key down G; @18 key up G", 1, 0, 0x22},
        {"mouse on press", "@18 mouse down 3", 1, 1, 3},
        {"wheel backward", "@18 mouse wheel -120", 1, 1, 9},
        {"pad button on press", "@18 pad0 down 4", 1, 2, 4},
        {"axis leaving exactly 0, negative first", "@18 pad0 axis ry -20000", 1, 2, 40},
        {"axis resting off centre", "pad0 axis y 12000; @18 pad0 axis y 32767", 0, 0, 0},
        {"POV between directions", "@18 pad0 pov 0 4500", 0, 0, 0},
        {"POV at an exact direction", "@18 pad0 pov 0 27000", 1, 2, 50},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        g_InputManager.Release();
        Start(std::string("pad attach axes=6; ") + row.script);
        Frame();
        g_InputManager.StartCapture();
        BYTE device = 0;
        BYTE code = 0;
        int frames = 0;
        // Stops at the first result: PollCapture() hands it out once and then answers 1, which
        // would look like another one.
        for (int frame = 1; frame <= 3 && frames == 0; ++frame)
        {
            Frame();
            frames = g_InputManager.PollCapture(&device, &code) == 0 ? 0 : frame;
        }
        EXPECT_EQ(frames, row.framesBeforeCapture);
        if (frames != 0)
        {
            EXPECT_EQ(device, row.device);
            EXPECT_EQ(code, row.code);
        }
    }
}

TEST_F(InputDevicesTest, EventsAfterACaptureInTheSameFrameStillMoveTheKeys)
{
    // The three releases share frame 3 and G comes first, so it ends the capture. If the rest of
    // that frame's events were dropped, W would stay at 1 and LSHIFT would hold the walk factor at
    // 0.4.
    Start("@18 key down G; @18 key down W; @18 key down LSHIFT; @35 key up G; @35 key up W; @35 key up LSHIFT");
    Frame();
    g_InputManager.StartCapture();
    Frame();
    EXPECT_EQ(Key(DIK_W), 1.0f);
    EXPECT_FLOAT_EQ(g_InputManager.GetWalkFactor(), 0.4f);
    Frame();
    BYTE device = 0;
    BYTE code = 0;
    ASSERT_EQ(g_InputManager.PollCapture(&device, &code), 3);
    EXPECT_EQ(code, 0x22);
    EXPECT_EQ(Key(DIK_W), 0.0f);
    EXPECT_EQ(Key(DIK_LSHIFT), 0.0f);
    EXPECT_FLOAT_EQ(g_InputManager.GetWalkFactor(), 1.0f);
    EXPECT_EQ(Events(journal), "");
}

TEST_F(InputDevicesTest, AKeyHeldThroughAFocusLossReadsReleasedAfterwards)
{
    // The main window's procedure resets the devices when the focus comes back.
    ExpectPassesInChild(
        [&]
        {
            APP_Shell().settings = new GameSettingsMgr;
            APP_CreateMainWindow(nullptr);
            ASSERT_EQ(PLAT_MainWindow(), APP_Shell().window);
            Start("@1 key down D; @18 focus lost; @35 key up D; @52 focus gained");
            // Does what Frame() does, but pumps the window messages before the input update, since
            // the focus changes have to reach the window procedure.
            auto frame = [&]
            {
                m_clock.AdvanceMilliseconds(17);
                PumpMessages();
                APP_UpdateInput();
            };
            frame();
            EXPECT_EQ(Key(DIK_D), 1.0f);
            frame();
            EXPECT_EQ(GamePaused, 1);
            // D goes up in this frame while the focus is away, so the value has to drop without a
            // key-up event being read.
            frame();
            EXPECT_EQ(Key(DIK_D), 0.0f);
            frame();
            frame();
            EXPECT_EQ(GamePaused, 0);
            EXPECT_EQ(Key(DIK_D), 0.0f);
            // DI_NOEFFECT is the answer of an acquired device that needs no polling; one not
            // acquired would answer DIERR_NOTACQUIRED.
            EXPECT_EQ(g_InputManager.GetKeyboard()->GetDevice()->Poll(), DI_NOEFFECT);
            g_InputManager.Release();
            DestroyWindow(APP_Shell().window);
            delete APP_Shell().settings;
        });
}

TEST_F(InputDevicesTest, TextEntryTypesCharactersThroughTheWindowMessages)
{
    SetPageOpen(true);
    // A goes down on the device in frame 1, but in text entry mode that must neither change the
    // key's value nor reach the menu.
    Start("@1 key down A");
    g_InputManager.SetTextEntryMode(true);
    EXPECT_TRUE(g_InputManager.IsTextEntryMode());
    Frame();
    EXPECT_EQ(Key(DIK_A), 0.0f);
    EXPECT_EQ(Events(journal), "");
    // Shift is looked up while OnKeyUp() runs, so the same key gives 'A' here and 'a' below. One
    // call sends both the key-down and the key-up.
    PLAT_SetAsyncKeyState(VK_SHIFT, true);
    g_InputManager.OnKeyUp('A');
    PLAT_SetAsyncKeyState(VK_SHIFT, false);
    g_InputManager.OnKeyUp('A');
    g_InputManager.OnKeyUp('7');
    g_InputManager.OnKeyUp(VK_BACK);
    g_InputManager.OnKeyUp(VK_DELETE);
    g_InputManager.OnKeyUp(0x70); // F1
    EXPECT_EQ(Events(journal), "v'A' ^'A' v'a' ^'a' v'7' ^'7' v8 ^8 v127 ^127 ");
    g_InputManager.SetTextEntryMode(false);
    g_InputManager.OnKeyUp('A');
    EXPECT_EQ(Events(journal), "");
}

TEST_F(InputDevicesTest, TheKeyboardNamesItsKeysInTheLocalTexts)
{
    // The names are built from the device number and the key code: 57 is DIK_SPACE and 203 is
    // DIK_LEFT on keyboard 0. Starting the manager replaces the text of a key that the device
    // names and leaves the text of 84 alone.
    m_settings.ProcessLine("[Keys]");
    m_settings.ProcessLine("IOD_0_57=Leertaste");
    m_settings.ProcessLine("IOD_0_84=Kept");
    Start("");
    EXPECT_STREQ(m_settings.Get("Keys", "IOD_0_57"), "Space");
    EXPECT_STREQ(m_settings.Get("KeysLong", "IOD_0_57"), "Space");
    EXPECT_STREQ(m_settings.Get("Keys", "IOD_0_84"), "Kept");
    EXPECT_STREQ(m_settings.Get("Keys", "IOD_0_203"), "Left");
}

TEST_F(InputDevicesTest, PadFlagsBecomeMenuKeysUnlessAVideoPlaysOrACaptureJustEnded)
{
    SetPageOpen(true);
    // Pad button 0 is action 0 (flag 0) and button 1 action 1 (flag 1) by the built-in layout.
    Start("pad attach; @1 pad0 down 0; @35 pad0 up 0; @69 pad0 down 1; @86 pad0 up 1; @120 pad0 down 0;"
          "@137 pad0 up 0");
    // The flags of a frame become menu keys in the next frame's pad update.
    Frame(2);
    EXPECT_EQ(Events(journal), "v128 ");
    Frame(2);
    EXPECT_EQ(Events(journal), "^128 ");
    // Button 1 goes down in frame 5 and up in frame 6; the third frame covers the one-frame delay
    // before its menu keys would show.
    VIDEO_Playing = 1;
    Frame(3);
    EXPECT_EQ(Events(journal), "");
    VIDEO_Playing = 0;
    g_InputManager.StartCapture();
    Frame();
    BYTE device = 0;
    BYTE code = 0;
    ASSERT_EQ(g_InputManager.PollCapture(&device, &code), 3);
    EXPECT_TRUE(g_InputManager.IsCaptureFinished());
    // The capturing press sends nothing; its release clears the block.
    Frame(2);
    EXPECT_EQ(Events(journal), "");
    EXPECT_FALSE(g_InputManager.IsCaptureFinished());
}

TEST_F(InputDevicesTest, TheMouseIsTheProgramsCurrentMouseUntilItGoes)
{
    Start("");
    ASSERT_NE(g_InputManager.GetMouse(), nullptr);
    EXPECT_EQ(PCDeviceMouse::GetCurrent(), g_InputManager.GetMouse());
    g_InputManager.Release();
    // The program-wide pointer has to be cleared with the mouse, or it would still name a released
    // device.
    EXPECT_EQ(PCDeviceMouse::GetCurrent(), nullptr);
}

} // namespace inputdevices_test
