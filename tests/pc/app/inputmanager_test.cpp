/*
 * Checks the input manager's binding table, its saved form, key capture and start-up against
 * scripted hardware. Table() writes the live bindings as one string and Expected() writes a list
 * of Slot entries in the same form, so a single comparison also catches a binding that should not
 * be there. Save() and Load() pass the manager's data through memory buffers as plain bytes, which
 * lets tests cut or alter a chunk. Tests that need their own gamepads.dat or a fresh error code
 * run in a child process and report back through its exit status.
 */
#include "engine/base/memorybuffer.h"
#include "pc/app/errorcode.h"
#include "pc/app/pcdevicejoystick.h"
#include "pc/app/pcdevicemouse.h"
#include "pc/render/pcrender.h"
#include "platform/dinput_keys.h"
#include "tests/pc/app/input_shell.h"
#include "tests/support/dialog_script.h"
#include "tests/support/folder_child.h"
#include "tests/support/temp_dir.h"

#include <cmath>
#include <map>
#include <vector>

namespace inputmanager_test
{
constexpr BYTE K = 0; // keyboard
constexpr BYTE M = 1; // mouse

// One expected binding. Device 0 is the keyboard, 1 the mouse, and a pad is 2 plus its place in
// the manager's list, so the second pad is 3.
struct Slot
{
    int action;
    int slot;
    BYTE device;
    BYTE code;
};

// The keyboard and mouse defaults; action 3 slot 1 depends on the mouse.
std::vector<Slot> KeyboardDefaults(bool threeButtons)
{
    // The chunk test builds its expected bytes from the same records, so the live table and the
    // saved form are held to one list.
    std::vector<Slot> slots;
    for (const InputChunkRecord& record : DefaultKeyboardRecords(threeButtons))
    {
        slots.push_back({record.action, record.slot, record.kind, record.code});
    }
    return slots;
}

// Position i here belongs to position i of a pad's code list: position 4 is action 4, which the
// built-in list gives code 5, and position 8 is action 10 with code 9. The order is not that of
// the action numbers, so the lists must be changed together.
const int kRecordActions[24] = {0, 1, 2, 3, 4, 5, 6, 7, 10, 11, 9, 8, 12, 13, 14, 15, 39, 38, 40, 37, 43, 42, 44, 41};
const std::vector<std::uint8_t> kBuiltIn = {0,  1,  3,  4,  5,  2,  6,  7,  9,  10, 8,  11,
                                            48, 51, 49, 50, 34, 33, 35, 32, 44, 43, 45, 42};
// A known model's layout: the built-in one backwards, with action 41 left unbound.
const std::vector<std::uint8_t> kKnown = {42, 45, 43, 44, 32, 35, 33, 34, 50, 49, 51, 48,
                                          11, 8,  10, 9,  7,  6,  2,  5,  4,  3,  1,  255};

// Turns a code list into bindings in slot 2, the one the pad defaults use. The list must hold 24
// codes, and 255 leaves its action out: the last entry of kKnown does so for action 41.
std::vector<Slot> PadDefaults(BYTE device, const std::vector<std::uint8_t>& codes)
{
    std::vector<Slot> slots;
    for (int i = 0; i < 24; ++i)
    {
        if (codes[i] != 255)
        {
            slots.push_back({kRecordActions[i], 2, device, codes[i]});
        }
    }
    return slots;
}

// Unbound slots are written too, as "-". With the defaults the text starts with "0.0=0:57 ", which
// is action 0, slot 0, keyboard, DIK_SPACE.
std::string Table()
{
    std::string text;
    for (int action = 0; action < INPUT_ACTION_COUNT; ++action)
    {
        for (int slot = 0; slot < INPUT_SLOT_COUNT; ++slot)
        {
            text +=
                std::to_string(action) + "." + std::to_string(slot) + "=" + InputShellTest::Binding(action, slot) + " ";
        }
    }
    return text;
}

std::string Expected(const std::vector<Slot>& slots)
{
    // Keyed by action and slot, so a later entry for the same place replaces an earlier one, and
    // the order of the list does not matter.
    std::map<std::pair<int, int>, std::string> bound;
    for (const Slot& s : slots)
    {
        bound[{s.action, s.slot}] = std::to_string(s.device) + ":" + std::to_string(s.code);
    }
    std::string text;
    for (int action = 0; action < INPUT_ACTION_COUNT; ++action)
    {
        for (int slot = 0; slot < INPUT_SLOT_COUNT; ++slot)
        {
            const auto found = bound.find({action, slot});
            text += std::to_string(action) + "." + std::to_string(slot) + "=" +
                    (found == bound.end() ? "-" : found->second) + " ";
        }
    }
    return text;
}

std::string Save()
{
    MemoryWriteBuffer buffer;
    MemoryWriteBuffer_Clear(&buffer);
    g_InputManager.SaveData(&buffer);
    // The length is passed because the data may contain zero bytes, and the copy is made before
    // the buffer is released.
    std::string bytes(reinterpret_cast<const char*>(buffer.data), buffer.length);
    MemoryWriteBuffer_Release(&buffer);
    return bytes;
}

// Returns nothing about success: a caller sees a failed load by the default bindings and the debug
// output.
void Load(const std::string& bytes)
{
    MemoryReadBuffer buffer;
    MemoryReadBuffer_Clear(&buffer);
    MemoryReadBuffer_Set(&buffer, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    g_InputManager.LoadData(&buffer);
    MemoryReadBuffer_Release(&buffer);
}

class InputManagerTest : public InputShellTest
{
};

TEST_F(InputManagerTest, DefaultBindingsFollowTheMouseThePadsAndTheRegion)
{
    enum Pads
    {
        NoPad,
        KnownPad,
        UnknownPad,
    };
    TempDir folder;
    // The first record's ids match none of the pads attached below, so its presence must change
    // nothing. Only the second can be picked, and only when that model is attached.
    folder.Write("gamepads.dat", GamepadRecordBytes(0x0001, 0x0002, 1.5f, kBuiltIn) +
                                     GamepadRecordBytes(0x045E, 0x028E, 1.25f, kKnown));
    for (const bool threeButtons : {false, true})
    {
        for (const Pads pads : {NoPad, KnownPad, UnknownPad})
        {
            for (const int region : {0, 1})
            {
                SCOPED_TRACE(testing::Message()
                             << "three buttons " << threeButtons << ", pads " << pads << ", region " << region);
                // Failures inside the child do not reach this process's test result, so the child
                // turns them into exit status 1, which is checked after it ends.
                const ChildResult child =
                    RunInFolder(folder.Path(),
                                [&]
                                {
                                    SetRegion(region);
                                    std::string script = threeButtons ? "mouse buttons 3" : "mouse buttons 2";
                                    // The known model is the second pad: its record binds to device 3.
                                    script += pads == KnownPad
                                                  ? "; pad attach vid=0x1234 id=0; pad attach vid=0x45e pid=0x28e id=4"
                                              : pads == UnknownPad ? "; pad attach vid=0x1234 id=0"
                                                                   : "";
                                    Start(script);
                                    std::vector<Slot> expected = KeyboardDefaults(threeButtons);
                                    // In region 1 no pad binding is expected even with a pad
                                    // attached. In region 0 a known model brings its own layout,
                                    // and a pad without a record gets the built-in one.
                                    if (region == 0 && pads != NoPad)
                                    {
                                        // The known pad is second in the list and has the higher
                                        // joystick id, yet its layout is the one that is bound,
                                        // under device 2 + 1 = 3.
                                        const std::vector<Slot> pad =
                                            pads == KnownPad ? PadDefaults(3, kKnown) : PadDefaults(2, kBuiltIn);
                                        expected.insert(expected.end(), pad.begin(), pad.end());
                                    }
                                    EXPECT_EQ(Table(), Expected(expected));
                                    EXPECT_FLOAT_EQ(g_InputManager.GetMouseSensitivity(), 0.44f);
                                    EXPECT_FALSE(g_InputManager.AreBindingsChanged());
                                    return testing::Test::HasFailure() ? 1 : 0;
                                });
                EXPECT_TRUE(child.exited && child.status == 0);
            }
        }
    }
}

TEST_F(InputManagerTest, BindingRules)
{
    Start("pad attach");
    // Space moves from action 0 to action 6.
    g_InputManager.SetBinding(0, 6, K, DIK_SPACE);
    EXPECT_EQ(Binding(6, 0), "0:57");
    EXPECT_EQ(Binding(0, 0), "-");
    int action = -1;
    int slot = -1;
    ASSERT_TRUE(g_InputManager.FindBinding(K, DIK_SPACE, &action, &slot));
    // Packs both results into one number: action 6 and slot 0 give 60.
    EXPECT_EQ(action * 10 + slot, 60);
    // The first in action-then-slot order.
    g_InputManager.ClearBinding(0, 6);
    EXPECT_FALSE(g_InputManager.FindBinding(K, DIK_SPACE, &action, &slot));

    // Each of the refused calls must leave the whole table as it was, not just action 20. The
    // limits are exclusive: mouse codes end at 9, slots at 2 and actions at 47.
    const std::string before = Table();
    g_InputManager.SetBinding(1, 20, K, 255);                   // no code
    g_InputManager.SetBinding(0, 20, M, 10);                    // at the mouse's count
    g_InputManager.SetBinding(0, 20, 2, PCJOYSTICK_CODE_COUNT); // at the pad's count
    g_InputManager.SetBinding(3, 20, K, DIK_Q);                 // no such slot
    g_InputManager.SetBinding(0, 48, K, DIK_Q);                 // no such action
    EXPECT_EQ(Table(), before);
    // The pad is attached and the code valid, so the region alone refuses this binding; the same
    // call goes through once the region is back to 0.
    SetRegion(1);
    g_InputManager.SetBinding(2, 20, 2, 5);
    EXPECT_EQ(Table(), before);
    SetRegion(0);
    g_InputManager.SetBinding(2, 20, 2, 5);
    EXPECT_EQ(Binding(20, 2), "2:5");
    EXPECT_EQ(Binding(4, 2), "-"); // pad button 5 was action 4's

    int opposite = 0;
    for (const auto& pair :
         std::vector<std::pair<int, int>>{{12, 14}, {15, 13}, {37, 38}, {40, 39}, {41, 42}, {44, 43}})
    {
        ASSERT_TRUE(InputManagerPC::GetOppositeAction(pair.first, &opposite));
        EXPECT_EQ(opposite, pair.second);
    }
    // An action without an opposite gives false, so a caller has to test the answer before using
    // the output.
    EXPECT_FALSE(InputManagerPC::GetOppositeAction(45, &opposite));
}

TEST_F(InputManagerTest, SnapshotRestoresBindingsAndSensitivities)
{
    Start("pad attach");
    // Q is action 4's default key, so this changes two places in the table, and the restore has to
    // put both back.
    g_InputManager.SetBinding(0, 20, K, DIK_Q);
    g_InputManager.SetMouseSensitivity(3.0f);
    // Values out of range are pulled to the nearest limit: 3.0 becomes 1.0 for the mouse, and 0.1
    // becomes 0.5 for the pad.
    EXPECT_FLOAT_EQ(g_InputManager.GetMouseSensitivity(), 1.0f);
    EXPECT_FLOAT_EQ(g_InputManager.GetPointerSpeed(), 2.0f);
    g_InputManager.SetGamepadSensitivity(0.1f, INPUT_NO_GAMEPAD);
    EXPECT_FLOAT_EQ(g_InputManager.GetGamepadSensitivity(INPUT_NO_GAMEPAD), 0.5f);
    EXPECT_TRUE(g_InputManager.AreBindingsChanged());
    // No snapshot is taken in this test, so the start itself must have left one that holds the
    // default bindings and sensitivities.
    g_InputManager.RestoreBindings();
    EXPECT_FALSE(g_InputManager.AreBindingsChanged());
    EXPECT_EQ(Binding(4, 0), "0:16");
    EXPECT_EQ(Binding(20, 0), "-");
    EXPECT_FLOAT_EQ(g_InputManager.GetMouseSensitivity(), 0.44f);
    EXPECT_FLOAT_EQ(g_InputManager.GetGamepadSensitivity(INPUT_NO_GAMEPAD), 1.0f);
}

TEST_F(InputManagerTest, TheInputChunkIsWrittenFieldByFieldAndReadBack)
{
    Start("mouse buttons 3");
    EXPECT_EQ(Save(), InputChunkBytes(257, DefaultKeyboardRecords(true), 0.44f, 1.0f));

    // A key may also sit in slot 1, where the defaults put a mouse button; the round trip has to
    // keep the slot apart from the device.
    g_InputManager.SetBinding(1, 30, K, DIK_SPACE);
    g_InputManager.SetMouseSensitivity(0.75f);
    const std::string table = Table();
    const std::string saved = Save();
    // The defaults are put back first, so the table can only match again if the load really brings
    // the changes in.
    g_InputManager.SetDefaultBindings();
    Load(saved);
    EXPECT_EQ(Table(), table);
    EXPECT_FLOAT_EQ(g_InputManager.GetMouseSensitivity(), 0.75f);
    EXPECT_EQ(Save(), saved);
}

TEST_F(InputManagerTest, DamagedOrOldChunks)
{
    const float nan = std::nanf("");
    const std::string unread = "[Error] InputManagerPC::LoadData() - Unable to read the input manager information\n";
    // The fields are action, slot, device kind, two pad ids and code. Q goes to action 20, which
    // shows whether the chunk was used, because by default it belongs to action 4.
    const std::vector<InputChunkRecord> two = {{20, 0, 0, 0, 0, DIK_Q}, {21, 1, 1, 0, 0, 4}};
    const std::string good = InputChunkBytes(257, two, 0.25f, 1.5f);
    struct Row
    {
        const char* name;
        std::string chunk;
        std::string debug;
        bool defaults;         // the defaults are back
        std::string binding20; // action 20 slot 0, else "-"
        float mouse;
        float pad;
    };
    // A good chunk is a 6-byte header, 8 bytes per record and two 4-byte sensitivities, 30 bytes
    // with two records. The cuts at 19, 22 and 26 bytes end inside the second record, after the
    // records and before the pad sensitivity. Such damage brings all defaults back, while a single
    // unusable record is skipped and the rest still counts. Version 256 leaves the pad sensitivity
    // at 1.0.
    const Row rows[] = {
        {"version 256", InputChunkBytes(256, two, 0.25f, 0.0f), "", false, "0:16", 0.25f, 1.0f},
        {"version 258", InputChunkBytes(258, two, 0.25f, 1.5f),
         "[Warning] InputManagerPC::LoadData() - Unknown data version 258\n", true, "-", 0.44f, 1.0f},
        {"empty", "", unread, true, "-", 0.44f, 1.0f},
        {"cut inside a record", good.substr(0, 6 + 8 + 5), unread, true, "-", 0.44f, 1.0f},
        {"cut before the sensitivities", good.substr(0, 6 + 16), unread, true, "-", 0.44f, 1.0f},
        {"cut before the pad sensitivity", good.substr(0, good.size() - 4), unread, true, "-", 0.44f, 1.0f},
        {"a count far beyond the records", InputChunkBytes(257, 0xFFFFFFFFu, two, 0.25f, 1.5f), unread, true, "-",
         0.44f, 1.0f},
        {"a pad that is not attached",
         InputChunkBytes(257, {{20, 0, 0, 0, 0, DIK_Q}, {22, 2, 2, 0x9999, 0x9999, 3}}, 0.25f, 1.5f), "", false, "0:16",
         0.25f, 1.5f},
        {"action, slot or kind out of range",
         InputChunkBytes(
             257, {{48, 0, 0, 0, 0, DIK_W}, {1, 3, 0, 0, 0, DIK_W}, {1, 0, 3, 0, 0, DIK_W}, {20, 0, 0, 0, 0, DIK_Q}},
             0.25f, 1.5f),
         "", false, "0:16", 0.25f, 1.5f},
        {"sensitivities not numbers", InputChunkBytes(257, two, nan, nan), "", false, "0:16", 0.44f, 1.0f},
        {"sensitivities out of range", InputChunkBytes(257, two, 7.0f, 9.0f), "", false, "0:16", 1.0f, 2.0f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        g_InputManager.Release();
        Start("pad attach");
        // Moved off its default of 1.0, so that the rows expecting 1.0 prove that the load sets
        // it.
        g_InputManager.SetGamepadSensitivity(2.0f, INPUT_NO_GAMEPAD);
        // Created after the start, so the text compared below holds only what the load prints.
        DialogScript capture;
        Load(row.chunk);
        EXPECT_EQ(capture.DebugOutput(), row.debug);
        EXPECT_EQ(Binding(20, 0), row.binding20);
        // A chunk that is read replaces the table rather than adding to it: Q then belongs to
        // action 20, and action 4, which the chunk does not name, is left empty.
        EXPECT_EQ(Binding(4, 0), row.defaults ? "0:16" : "-");
        EXPECT_EQ(Binding(22, 2), "-");
        EXPECT_EQ(Binding(1, 0), row.defaults ? "0:46" : "-");
        EXPECT_FLOAT_EQ(g_InputManager.GetMouseSensitivity(), row.mouse);
        EXPECT_FLOAT_EQ(g_InputManager.GetGamepadSensitivity(INPUT_NO_GAMEPAD), row.pad);
    }
}

TEST_F(InputManagerTest, TwoPadsBindingsComeBackByIdsAndReadTheCurrentPad)
{
    // The second pad has the lower joystick id: it is the current one.
    Start("pad attach vid=0x10 pid=0x20 id=5 buttons=12; pad attach vid=0x30 pid=0x40 id=2 buttons=12;"
          "@1 pad0 down 7");
    // The current pad is given as a place in the list, counted from 0, whereas
    // FindJoystickDevice() returns device numbers counted from 2, or 255 when no pad has both ids.
    EXPECT_EQ(g_InputManager.GetCurrentGamepad(), 1);
    EXPECT_EQ(g_InputManager.FindJoystickDevice(0x10, 0x20), 2);
    EXPECT_EQ(g_InputManager.FindJoystickDevice(0x30, 0x40), 3);
    EXPECT_EQ(g_InputManager.FindJoystickDevice(0x30, 0x41), 255);
    g_InputManager.SetBinding(2, 30, 2, 7); // names the first pad
    const std::string saved = Save();
    g_InputManager.SetDefaultBindings();
    Load(saved);
    EXPECT_EQ(Binding(30, 2), "2:7");
    // Pressed on the first pad, but every pad binding reads the current pad.
    Frame();
    EXPECT_FLOAT_EQ(g_InputManager.GetActionValue(30), 0.0f);
}

TEST_F(InputManagerTest, CaptureResults)
{
    struct Row
    {
        const char* script;
        int result;
        BYTE device;
        BYTE code;
        int screenshots;
    };
    // PollCapture() gives 0 while it waits, 1 for ESCAPE, 2 for BACK and 3 for another input.
    // SYSRQ takes a screenshot instead and the capture goes on. Keys go down in frame 1 and count
    // on their release in frame 2.
    const Row rows[] = {
        {"@1 key down ESCAPE; @18 key up ESCAPE", 1, 0, DIK_ESCAPE, 0},
        {"@1 key down BACK; @18 key up BACK", 2, 0, DIK_BACK, 0},
        {"@1 key down G; @18 key up G", 3, 0, 0x22, 0},
        {"@1 key down SYSRQ; @18 key up SYSRQ", 0, 0, 0, 1},
        {"@1 mouse down 4", 3, 1, 4, 0},
        {"@1 pad1 down 6", 3, 3, 6, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.script);
        g_InputManager.Release();
        Start(std::string("pad attach id=9; pad attach id=1; ") + row.script);
        const std::string table = Table();
        BYTE device = 0;
        BYTE code = 0;
        // With no capture running the answer is 1 as well, the same as for ESCAPE.
        EXPECT_EQ(g_InputManager.PollCapture(&device, &code), 1);
        g_InputManager.StartCapture();
        // The count is compared as a difference, because it carries over from row to row.
        const int screenshots = g_PCRender.ScreenshotCount();
        Frame(2);
        EXPECT_EQ(g_PCRender.ScreenshotCount() - screenshots, row.screenshots);
        EXPECT_EQ(g_InputManager.PollCapture(&device, &code), row.result);
        if (row.result != 0)
        {
            EXPECT_EQ(device, row.device);
            EXPECT_EQ(code, row.code);
            EXPECT_TRUE(g_InputManager.IsCaptureFinished());
            // A result is handed out once; after that the manager answers as if no capture had
            // been started.
            EXPECT_EQ(g_InputManager.PollCapture(&device, &code), 1);
        }
        // A capture only reports the input. Binding it is left to the caller.
        EXPECT_EQ(Table(), table);
    }
}

TEST_F(InputManagerTest, WalkKeysScaleTheWalkFactor)
{
    // Stamps 1, 35, 52, 69, 86 and 103 arrive in frames 1, 3, 4, 5, 6 and 7. DECIMAL is released
    // in frame 6 while the focus is away, so its key-up cannot end the walking.
    Start("@1 key down LSHIFT; @35 key up LSHIFT; @52 key down DECIMAL; @69 focus lost; @86 key up DECIMAL;"
          "@103 focus gained");
    EXPECT_FLOAT_EQ(g_InputManager.GetWalkFactor(), 1.0f);
    Frame();
    EXPECT_FLOAT_EQ(g_InputManager.GetWalkFactor(), 0.4f);
    Frame(2);
    EXPECT_FLOAT_EQ(g_InputManager.GetWalkFactor(), 1.0f);
    Frame();
    EXPECT_FLOAT_EQ(g_InputManager.GetWalkFactor(), 0.4f);
    // The focus goes and comes back while the key is held; the window procedure resets the devices.
    Frame(3);
    // There is no main window in this test, so the reset is called directly. Without it the factor
    // could stay at 0.4 for a key that is no longer held.
    g_InputManager.ResetDevices(0);
    Frame(2);
    EXPECT_FLOAT_EQ(g_InputManager.GetWalkFactor(), 1.0f);
}

TEST_F(InputManagerTest, StartFailuresSetError1000AndReleaseEverything)
{
    struct Row
    {
        const char* script;
        const char* debug;
    };
    // The codes are printed as unsigned decimals: 0x80004005 is 2147500037 and 0x80070057 is
    // 2147942487. A device failure prints the device's own line first and then the manager's.
    const Row rows[] = {
        {"fail DirectInput8Create 0x80004005",
         "[Error] InputManagerPC::Init() - DirectInput8Create() failed (2147500037)\n"},
        {"fail keyboard CreateDevice 0x80004005",
         "[Error] PCDeviceKeyboard::Init() - CreateDevice() failed [2147500037]\n"
         "[Error] InputManagerPC::Init() - Keyboard initialization failed\n"},
        {"fail keyboard SetProperty 0x80070057",
         "[Error] PCDeviceKeyboard::Init() - SetProperty() failed [2147942487]\n"
         "[Error] InputManagerPC::Init() - Keyboard initialization failed\n"},
        {"fail mouse SetCooperativeLevel 0x80070057",
         "[Error] PCDeviceMouse::Init() - SetCooperativeLevel() failed [2147942487]\n"
         "[Error] InputManagerPC::Init() - Mouse initialization failed\n"},
        {"fail mouse SetDataFormat 0x80004005", "[Error] PCDeviceMouse::Init() - SetDataFormat() failed [2147500037]\n"
                                                "[Error] InputManagerPC::Init() - Mouse initialization failed\n"},
    };
    TempDir folder;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.script);
        // A child for each row keeps an error code of 1000 from being left over from the row
        // before.
        const ChildResult child = RunInFolder(folder.Path(),
                                              [&]
                                              {
                                                  UseInputScript(row.script);
                                                  DialogScript capture;
                                                  EXPECT_FALSE(g_InputManager.Start(kInputWindow));
                                                  EXPECT_EQ(capture.DebugOutput(), row.debug);
                                                  EXPECT_EQ(APP_GetErrorCode(), 1000u);
                                                  EXPECT_FALSE(g_InputManager.IsInitialised());
                                                  EXPECT_EQ(g_InputManager.GetKeyboard(), nullptr);
                                                  EXPECT_EQ(g_InputManager.GetMouse(), nullptr);
                                                  // An update after a failed start must cope with
                                                  // having no devices.
                                                  g_InputManager.UpdateDevices();
                                                  return testing::Test::HasFailure() ? 1 : 0;
                                              });
        EXPECT_TRUE(child.exited && child.status == 0);
    }
}

TEST_F(InputManagerTest, APadThatFailsIsDroppedWithItsLine)
{
    UseInputScript("pad attach id=0; fail pad0 SetDataFormat 0x80004005; pad attach id=3; fail pad1 "
                   "GetProperty 0x80070057");
    DialogScript capture;
    ASSERT_TRUE(g_InputManager.Start(kInputWindow));
    // The first pad fails at its data format and is dropped. The second fails to read two
    // properties, one line each, and is kept, so it moves up to place 0.
    EXPECT_EQ(capture.DebugOutput(), "[Error] PCDeviceJoystick::Init() - SetDataFormat() failed [2147500037]\n"
                                     "[Error] PCDeviceJoystick::Init() - GetProperty() failed [2147942487]\n"
                                     "[Error] PCDeviceJoystick::Init() - GetProperty() failed [2147942487]\n");
    ASSERT_EQ(g_InputManager.GetGamepadCount(), 1u);
    // The ids that cannot be read are 0.
    EXPECT_EQ(g_InputManager.GetGamepad(0)->GetJoystickId(), 0);
    EXPECT_EQ(g_InputManager.GetGamepad(0)->GetVendorId(), 0);
    EXPECT_EQ(g_InputManager.GetCurrentGamepad(), 0);
}

TEST_F(InputManagerTest, GamepadRecordsAreReadAsBinary)
{
    // CR LF and 0x1A inside a record would end or shorten a text-mode read.
    TempDir folder;
    std::vector<std::uint8_t> codes(24, 255);
    codes[0] = 0x0D;
    codes[1] = 0x0A;
    codes[2] = 0x1A;
    // The five bytes at the end are too few for a record and must be ignored, so two records are
    // expected.
    folder.Write("gamepads.dat", GamepadRecordBytes(0x0D0A, 0x1A1A, 1.75f, codes) +
                                     GamepadRecordBytes(0x045E, 0x028E, 0.75f, kKnown) + "short");
    const ChildResult child =
        RunInFolder(folder.Path(),
                    [&]
                    {
                        Start("pad attach");
                        const auto& known = g_InputManager.GetKnownGamepads();
                        EXPECT_EQ(known.size(), 2u);
                        EXPECT_FLOAT_EQ(g_InputManager.GetGamepadSensitivity(0x0D0A, 0x1A1A), 1.75f);
                        // The second record reads correctly only if the first was read at its full
                        // length.
                        EXPECT_FLOAT_EQ(g_InputManager.GetGamepadSensitivity(0x045E, 0x028E), 0.75f);
                        // Ids without a record fall back to 1.0.
                        EXPECT_FLOAT_EQ(g_InputManager.GetGamepadSensitivity(1, 1), 1.0f);
                        return testing::Test::HasFailure() ? 1 : 0;
                    });
    EXPECT_TRUE(child.exited && child.status == 0);
}

} // namespace inputmanager_test
