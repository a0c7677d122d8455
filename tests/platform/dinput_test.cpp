/*
 * Plays text scripts into the DirectInput layer and checks what a client gets back: buffered
 * events, device states, properties, error codes and window messages. A typical test sets a
 * script, creates the input object, opens devices through the fixture, then moves a fake clock or
 * steps frames and reads what has come due. The script and the device state belong to the layer
 * and not to a test, so they are reset between tests. Tests that need a real main window, or that
 * end the process, run in a child process.
 */
#include "platform/dinput.h"
#include "platform/dinput_keys.h"
#include "platform/dinput_script.h"
#include "platform/dinput_source.h"
#include "platform/keyboard.h"
#include "tests/support/child_process.h"
#include "tests/support/fake_clock.h"
#include "tests/support/input_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/window_journal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace dinput_test
{
// A made-up handle that only has to be non-null for SetCooperativeLevel; no window stands behind
// it.
HWND const kWindow = reinterpret_cast<HWND>(1);

// DirectInput with a script; the devices are created and configured as the game does.
class DirectInputTest : public ::testing::Test
{
protected:
    void SetUp() override { PLAT_ResetInput(); }

    // Releases the devices before the object that created them, then resets the layer. The members
    // keep their old pointers, so a test that calls this halfway must clear m_devices and m_input
    // itself or they are released twice.
    void TearDown() override
    {
        for (IDirectInputDevice8A* device : m_devices)
        {
            device->Release();
        }
        if (m_input)
        {
            m_input->Release();
        }
        PLAT_ResetInput();
    }

    // The pointer starts as null and is stored even when the call fails, so TearDown has nothing
    // to release after a failed creation.
    HRESULT Create()
    {
        void* object = nullptr;
        const HRESULT result = DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8A, &object, nullptr);
        m_input = static_cast<IDirectInput8A*>(object);
        return result;
    }

    // Opens a device in the order the layer needs: format, cooperative level and buffer size come
    // before Acquire, because an acquired device refuses a new buffer size with DIERR_ACQUIRED. A
    // size of 0 leaves the property alone, for devices that are read by state only. The result is
    // null if the device could not be created.
    IDirectInputDevice8A* Open(REFGUID guid, const DIDATAFORMAT& format, DWORD bufferSize = 256)
    {
        IDirectInputDevice8A* device = nullptr;
        EXPECT_EQ(m_input->CreateDevice(guid, &device, nullptr), DI_OK);
        if (!device)
        {
            return nullptr;
        }
        // Stored before the remaining calls, so that TearDown releases the device even if one of
        // them fails its check.
        m_devices.push_back(device);
        EXPECT_EQ(device->SetDataFormat(&format), DI_OK);
        EXPECT_EQ(device->SetCooperativeLevel(kWindow, DISCL_FOREGROUND | DISCL_EXCLUSIVE), DI_OK);
        if (bufferSize)
        {
            DIPROPDWORD size{{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, bufferSize};
            EXPECT_EQ(device->SetProperty(DIPROP_BUFFERSIZE, &size.diph), DI_OK);
        }
        EXPECT_EQ(device->Acquire(), DI_OK);
        return device;
    }

    // The index counts the pads in enumeration order. at() throws if the script has attached
    // fewer, so a wrong index fails the test instead of reading past the end.
    IDirectInputDevice8A* OpenPad(int index)
    {
        const std::vector<DIDEVICEINSTANCEA> pads = EnumeratePads(m_input);
        return Open(pads.at(index).guidInstance, c_dfDIJoystick, 0);
    }

    // Takes up to 16 events out of the buffer. The count goes in as the room in the array and
    // comes back as the number of events, and the flags of 0 remove what was read, so the next
    // call returns only newer events.
    static std::vector<DIDEVICEOBJECTDATA> Read(IDirectInputDevice8A* device, HRESULT expected = DI_OK)
    {
        DIDEVICEOBJECTDATA data[16];
        DWORD count = 16;
        EXPECT_EQ(device->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), data, &count, 0), expected);
        return std::vector<DIDEVICEOBJECTDATA>(data, data + count);
    }

    static DIJOYSTATE PadState(IDirectInputDevice8A* pad)
    {
        DIJOYSTATE state{};
        EXPECT_EQ(pad->GetDeviceState(sizeof state, &state), DI_OK);
        return state;
    }

    // The value is written even when the call fails, so the result has to be checked before the
    // value is used.
    static HRESULT GetDword(IDirectInputDevice8A* device, DIPROPID property, DWORD* value)
    {
        DIPROPDWORD dword{{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, 0};
        const HRESULT result = device->GetProperty(property, &dword.diph);
        *value = dword.dwData;
        return result;
    }

    // As a member it is in place before SetUp and goes only after TearDown, so the devices of a
    // test live entirely under the fake clock.
    FakeClockScope m_clock;
    IDirectInput8A* m_input = nullptr;
    // Holds one reference to each opened device, which TearDown gives back.
    std::vector<IDirectInputDevice8A*> m_devices;
};

// Writes events as offset and direction, so pressing W (offset 17) gives "17v " and releasing it
// "17^ ". Only bit 0x80 is looked at, which suits keys and buttons but not axis movements.
std::string Offsets(const std::vector<DIDEVICEOBJECTDATA>& events)
{
    std::string text;
    for (const DIDEVICEOBJECTDATA& event : events)
    {
        text += std::to_string(event.dwOfs) + (event.dwData & 0x80 ? "v " : "^ ");
    }
    return text;
}

TEST_F(DirectInputTest, BufferedEventsComeOutInArrivalOrderAndOverflowDropsTheNewest)
{
    UseInputScript("key down W; key down A; key up W; key press SPACE; key up A");
    ASSERT_EQ(Create(), DI_OK);
    // The script makes six events, since a press is a down and an up, but the buffer holds four.
    // The releases of SPACE and A are lost, and the overflow is reported by the first read only.
    IDirectInputDevice8A* keyboard = Open(GUID_SysKeyboard, c_dfDIKeyboard, 4);
    EXPECT_EQ(Offsets(Read(keyboard, DI_BUFFEROVERFLOW)), "17v 30v 17^ 57v ");
    EXPECT_EQ(Offsets(Read(keyboard)), "");
    BYTE keys[256];
    ASSERT_EQ(keyboard->GetDeviceState(sizeof keys, keys), DI_OK);
    // The release of A never reached the buffer, yet the key reads as up: the state follows every
    // event, including those the buffer dropped.
    EXPECT_EQ(keys[DIK_A], 0);
    // A keyboard needs no polling, and DI_NOEFFECT is a success code that says so.
    EXPECT_EQ(keyboard->Poll(), DI_NOEFFECT);
}

TEST_F(DirectInputTest, ScriptedEventsArriveAtTheirTimeOnTheLayersClock)
{
    UseInputScript("@100 mouse move 5 -3; @100 mouse down 1; @250 mouse wheel -120");
    ASSERT_EQ(Create(), DI_OK);
    IDirectInputDevice8A* mouse = Open(GUID_SysMouse, c_dfDIMouse2);
    // One millisecond short of the first two statements, to show that nothing comes early.
    m_clock.AdvanceMilliseconds(99);
    EXPECT_TRUE(Read(mouse).empty());
    m_clock.AdvanceMilliseconds(1);
    const std::vector<DIDEVICEOBJECTDATA> events = Read(mouse);
    // Two statements give three events, because a move reports X and Y separately. The data field
    // is unsigned, so movements are cast back to a signed type before they are compared.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].dwOfs, DIMOFS_X);
    EXPECT_EQ(static_cast<LONG>(events[0].dwData), 5);
    EXPECT_EQ(events[1].dwOfs, DIMOFS_Y);
    EXPECT_EQ(static_cast<LONG>(events[1].dwData), -3);
    EXPECT_EQ(events[2].dwOfs, DIMOFS_BUTTON0 + 1);
    EXPECT_EQ(events[2].dwData, 0x80u);
    m_clock.AdvanceMilliseconds(200);
    const std::vector<DIDEVICEOBJECTDATA> wheel = Read(mouse);
    ASSERT_EQ(wheel.size(), 1u);
    EXPECT_EQ(static_cast<LONG>(wheel[0].dwData), -120);
}

TEST_F(DirectInputTest, StatementsAfterAWaitComeOnceItsFileExistsAndCountTheirTimesFromThere)
{
    TempDir folder;
    const std::filesystem::path gate = folder.Path() / "page seen";
    // The path has a space in it on purpose: the file name runs to the end of the statement.
    UseInputScript("key press A; @10 wait " + gate.string() + "; key down W; @50 key up W");
    ASSERT_EQ(Create(), DI_OK);
    IDirectInputDevice8A* keyboard = Open(GUID_SysKeyboard, c_dfDIKeyboard);
    EXPECT_EQ(Offsets(Read(keyboard)), "30v 30^ ");
    m_clock.AdvanceMilliseconds(500);
    EXPECT_EQ(Offsets(Read(keyboard)), "") << "nothing passes the wait while its file is missing";
    // The clock stands at 500 when the file appears, and the next read opens the wait. Times start
    // again from there, so W goes down at once and "@50" means 550 on the clock, not 50.
    folder.Write("page seen", "");
    EXPECT_EQ(Offsets(Read(keyboard)), "17v ");
    m_clock.AdvanceMilliseconds(49);
    EXPECT_EQ(Offsets(Read(keyboard)), "");
    m_clock.AdvanceMilliseconds(1);
    EXPECT_EQ(Offsets(Read(keyboard)), "17^ ");
}

// Under the frame clock of fixed frames a statement's time counts frames of 1/60 s, however long they really
// take (here the layer's clock runs ten seconds a frame): "@100" is the sixth frame, a wait's statements count
// from the frame that finds its file, and a reset goes back to the layer's clock.
TEST_F(DirectInputTest, UnderTheFrameClockAStatementsTimeNamesTheFrameItComesIn)
{
    TempDir folder;
    const std::filesystem::path gate = folder.Path() / "seen";
    UseInputScript("@100 key down W; wait " + gate.string() + "; @50 key up W");
    PLAT_UseFrameInputClock(true);
    ASSERT_EQ(Create(), DI_OK);
    IDirectInputDevice8A* keyboard = Open(GUID_SysKeyboard, c_dfDIKeyboard);
    // Runs the given number of frames and reads once at the end. The jump of ten seconds a frame
    // would make everything due at once if the script still followed the layer's clock.
    const auto frames = [&](int count)
    {
        for (int i = 0; i < count; ++i)
        {
            m_clock.AdvanceMilliseconds(10000);
            PLAT_StepInputFrame();
        }
        return Offsets(Read(keyboard));
    };
    // Six frames are exactly 100 ms, so the key comes with the sixth and not before.
    EXPECT_EQ(frames(5), "") << "five frames are 83 ms";
    EXPECT_EQ(frames(1), "17v ");
    folder.Write("seen", "");
    EXPECT_EQ(frames(1), "") << "the frame that finds the file";
    EXPECT_EQ(frames(2), "") << "two frames on are 33 ms";
    // Frame 7 found the file and became the new zero. Frame 10 is three frames on, which is 50 ms,
    // so the release is due.
    EXPECT_EQ(frames(1), "17^ ");

    // The first half's objects are released by hand because a second script follows in the same
    // test. Emptying the list keeps TearDown from releasing them again, and Create overwrites
    // m_input.
    for (IDirectInputDevice8A* device : m_devices)
    {
        device->Release();
    }
    m_devices.clear();
    m_input->Release();
    UseInputScript("@100 key down W");
    ASSERT_EQ(Create(), DI_OK);
    keyboard = Open(GUID_SysKeyboard, c_dfDIKeyboard);
    EXPECT_EQ(Offsets(Read(keyboard)), "");
    m_clock.AdvanceMilliseconds(100);
    EXPECT_EQ(Offsets(Read(keyboard)), "17v ") << "the reset's script runs on the layer's clock";
}

// Under the frame clock a wait's file counts only as a frame steps: one made after the step, while the frame
// reads its devices, is found by the next step, so it comes in the same frame however late in a frame its
// maker got round to it.
TEST_F(DirectInputTest, UnderTheFrameClockAWaitsFileIsLookedForOnlyAsAFrameSteps)
{
    TempDir folder;
    UseInputScript("key press A; wait " + (folder.Path() / "go").string() + "; key down W");
    PLAT_UseFrameInputClock(true);
    ASSERT_EQ(Create(), DI_OK);
    IDirectInputDevice8A* keyboard = Open(GUID_SysKeyboard, c_dfDIKeyboard);
    // This step meets the wait with its file missing, so only the press of A gets through.
    PLAT_StepInputFrame();
    EXPECT_EQ(Offsets(Read(keyboard)), "30v 30^ ");
    folder.Write("go", "");
    EXPECT_EQ(Offsets(Read(keyboard)), "") << "made after the frame's step";
    PLAT_PumpInput();
    EXPECT_EQ(Offsets(Read(keyboard)), "") << "nor by the next frame's message pump, before its step";
    PLAT_StepInputFrame();
    EXPECT_EQ(Offsets(Read(keyboard)), "17v ");
}

// With "ask", a step that finds a due wait's file missing writes the ask file with the frame's number and
// the file it waits for, and holds until its maker takes the file away, then looks once more: the maker (here a thread)
// makes the file only on its second ask, so the key comes in the frame of that ask, and a frame without a due wait
// never asks.
TEST_F(DirectInputTest, AStepThatFindsADueWaitsFileMissingAsksForItAndHoldsUntilAnswered)
{
    TempDir folder;
    const std::filesystem::path ask = folder.Path() / "asked";
    const std::string go = (folder.Path() / "go").string();
    UseInputScript("ask " + ask.string() + "; @50 wait " + go + "; key down W");
    PLAT_UseFrameInputClock(true);
    ASSERT_EQ(Create(), DI_OK);
    IDirectInputDevice8A* keyboard = Open(GUID_SysKeyboard, c_dfDIKeyboard);
    // Filled by the maker thread alone and read here only after the join, so it needs no lock. The
    // flag is shared while both threads run and is therefore atomic.
    std::vector<std::string> asks;
    std::atomic<bool> stepping{true};
    std::thread maker(
        [&]
        {
            // The maker has to keep running for as long as frames are stepped, since a step that
            // has asked doesn't return until the ask file is gone.
            while (stepping)
            {
                if (std::filesystem::exists(ask))
                {
                    asks.push_back(folder.Read("asked"));
                    // The first ask is answered without making the file, which shows that a step
                    // looks just once more and then lets the frame go on.
                    if (asks.size() == 2)
                    {
                        folder.Write("go", "");
                    }
                    // Must come after the file is written: removing the ask file is what lets the
                    // step continue, and it looks for the awaited file right then.
                    std::filesystem::remove(ask);
                }
                std::this_thread::yield();
            }
        });
    std::string keys;
    for (int frame = 1; frame <= 5; ++frame)
    {
        PLAT_StepInputFrame();
        keys += std::to_string(frame) + ":" + Offsets(Read(keyboard));
    }
    stepping = false;
    maker.join();
    // Frame 3 asks and gets nothing, frame 4 asks again and finds the file, so W arrives in frame
    // 4. Frames 1, 2 and 5 have no due wait and leave no entry in the list of asks.
    EXPECT_EQ(keys, "1:2:3:4:17v 5:") << "the wait is due in frame 3 (50 ms)";
    EXPECT_EQ(asks, (std::vector<std::string>{"3\n" + go + "\n", "4\n" + go + "\n"}));
    EXPECT_FALSE(std::filesystem::exists(ask));
}

// A window reads Shift when it handles a key's release, one frame after the key went up: a capital keeps
// Shift down until the frame after its key's release, so it does not arrive lower-case.
TEST_F(DirectInputTest, TypedCapitalsHoldShiftUntilTheFrameAfterTheirKeyIsReleased)
{
    UseInputScript("type Ab");
    ASSERT_EQ(Create(), DI_OK);
    IDirectInputDevice8A* keyboard = Open(GUID_SysKeyboard, c_dfDIKeyboard);
    // One entry for each read, 17 ms apart. 42 is the left Shift, 30 is A and 48 is B. Shift goes
    // down together with A but comes up one frame after it, and only then does the plain b start.
    const char* const frames[] = {"42v 30v ", "30^ ", "42^ ", "48v ", "48^ ", ""};
    for (const char* frame : frames)
    {
        EXPECT_EQ(Offsets(Read(keyboard)), frame);
        m_clock.AdvanceMilliseconds(17);
    }
}

// The Shift state each key release meets when its window handles it.
std::string g_releases;

// Notes each released key by its virtual key, with an S if Shift is still down at that moment:
// "65S " is an A that arrives as a capital. The high bit, 0x8000, means the key is down now.
LRESULT ShiftProbeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_KEYUP)
    {
        g_releases += std::to_string(wParam) + ((GetAsyncKeyState(VK_SHIFT) & 0x8000) ? "S " : " ");
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// A frame slower than the typing (the gl backend's) finds the key's release and Shift's both due: Shift
// still goes up only once the window has taken the release, so the capital is not lost.
TEST(InputKeys, ATypedCapitalKeepsShiftUntilItsWindowHasTakenTheReleaseInASlowFrame)
{
    ExpectPassesInChild(
        []
        {
            WNDCLASSA windowClass{};
            windowClass.lpfnWndProc = ShiftProbeProc;
            windowClass.lpszClassName = "ShiftProbe";
            RegisterClassA(&windowClass);
            HWND window = CreateWindowExA(0, "ShiftProbe", "Probe", WS_OVERLAPPEDWINDOW, 0, 0, 64, 64, nullptr, nullptr,
                                          nullptr, nullptr);
            // Key messages go to the main window, so the probe must be that window for its
            // procedure to see them.
            ASSERT_EQ(PLAT_MainWindow(), window);
            FakeClockScope clock;
            UseInputScript("type Ab");
            void* input = nullptr;
            ASSERT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8A, &input, nullptr), DI_OK);
            PumpMessages();
            // The first pump handled what was due at time 0. This jump makes the rest of the
            // typing due within a single pump, the case of the slow frame.
            clock.AdvanceMilliseconds(200);
            PumpMessages();
            // 65 is A, released with Shift held. 16 is Shift itself, which already reads as up
            // when its own release is handled, and 66 is b without Shift.
            EXPECT_EQ(g_releases, "65S 16 66 ");
            static_cast<IDirectInput8A*>(input)->Release();
        });
}

TEST_F(DirectInputTest, FocusLossTakesTheAcquisitionUntilTheFocusReturns)
{
    UseInputScript("key down E; @10 focus lost; @20 key up E; @30 focus gained; @40 key down Q");
    ASSERT_EQ(Create(), DI_OK);
    IDirectInputDevice8A* keyboard = Open(GUID_SysKeyboard, c_dfDIKeyboard);
    EXPECT_EQ(Offsets(Read(keyboard)), "18v ");
    // At 20 ms the focus has been away for 10 ms. The device reports its input as lost, and a new
    // Acquire is refused while another window has the focus.
    m_clock.AdvanceMilliseconds(20);
    EXPECT_EQ(keyboard->Poll(), DIERR_INPUTLOST);
    EXPECT_EQ(Read(keyboard, DIERR_INPUTLOST).size(), 0u);
    EXPECT_EQ(keyboard->Acquire(), DIERR_OTHERAPPHASPRIO);
    // At 30 ms the focus is back, but the device doesn't recover by itself: Poll keeps failing
    // until the caller acquires it again.
    m_clock.AdvanceMilliseconds(10);
    EXPECT_EQ(keyboard->Poll(), DIERR_INPUTLOST);
    EXPECT_EQ(keyboard->Acquire(), DI_OK);
    m_clock.AdvanceMilliseconds(10);
    // The release while unfocused is gone; only what came after the new acquisition is there.
    EXPECT_EQ(Offsets(Read(keyboard)), "16v ");
    // A device the caller has given up answers DIERR_NOTACQUIRED, so the caller can tell this from
    // a loss it has to recover from.
    EXPECT_EQ(keyboard->Unacquire(), DI_OK);
    EXPECT_EQ(keyboard->Poll(), DIERR_NOTACQUIRED);
}

TEST_F(DirectInputTest, ALostPollFailsOnceAndTheDeviceCanBeAcquiredAgain)
{
    UseInputScript("pad attach; @5 lose pad0; @5 lose mouse");
    ASSERT_EQ(Create(), DI_OK);
    IDirectInputDevice8A* mouse = Open(GUID_SysMouse, c_dfDIMouse2);
    IDirectInputDevice8A* pad = OpenPad(0);
    EXPECT_EQ(pad->Poll(), DI_OK);
    // Each device loses its own acquisition while the focus stays, so the pad can be acquired
    // again at once, unlike after a focus loss.
    m_clock.AdvanceMilliseconds(5);
    EXPECT_EQ(pad->Poll(), DIERR_INPUTLOST);
    EXPECT_EQ(mouse->Poll(), DIERR_INPUTLOST);
    EXPECT_EQ(pad->Acquire(), DI_OK);
    EXPECT_EQ(pad->Poll(), DI_OK);
}

TEST_F(DirectInputTest, PadAxesGetTheDeadZoneAndTheRange)
{
    struct Row
    {
        LONG raw;
        LONG expected;
    };
    // A dead zone of 2500 is a quarter of the way from the centre, in DirectInput's
    // ten-thousandths. A quarter of 32768 is 8192, so a raw 8000 reads as 0. The ends still reach
    // the full range: 32767 is stretched to 32768.
    const Row rows[] = {{-32768, -32768}, {-8000, 0}, {0, 0}, {8000, 0}, {32767, 32768}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.raw);
        // Takes down the previous row's pad within the same test. The two lines that follow are
        // needed because TearDown leaves its pointers in place.
        TearDown();
        m_devices.clear();
        m_input = nullptr;
        UseInputScript("pad attach vid=0x45e pid=0x28e id=3 axes=8 povs=1 buttons=10; pad0 axis x " +
                       std::to_string(row.raw) + "; pad0 axis s1 " + std::to_string(row.raw));
        ASSERT_EQ(Create(), DI_OK);
        IDirectInputDevice8A* pad = OpenPad(0);
        DIPROPDWORD deadZone{{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, 2500};
        ASSERT_EQ(pad->SetProperty(DIPROP_DEADZONE, &deadZone.diph), DI_OK);
        int axes = 0;
        // The callback must be a plain function, so the lambda can't capture anything. The pad and
        // the counter travel through its void pointer instead.
        std::pair<IDirectInputDevice8A*, int*> walk(pad, &axes);
        pad->EnumObjects(
            [](const DIDEVICEOBJECTINSTANCEA* object, LPVOID self) -> BOOL
            {
                auto& test = *static_cast<std::pair<IDirectInputDevice8A*, int*>*>(self);
                // Sets the range on one axis, addressed by the id the enumeration has just
                // reported, rather than on the whole device.
                DIPROPRANGE range{
                    {sizeof(DIPROPRANGE), sizeof(DIPROPHEADER), object->dwType, DIPH_BYID}, -32768, 32768};
                EXPECT_EQ(test.first->SetProperty(DIPROP_RANGE, &range.diph), DI_OK);
                ++*test.second;
                return DIENUM_CONTINUE;
            },
            &walk, DIDFT_AXIS);
        EXPECT_EQ(axes, 8);
        const DIJOYSTATE state = PadState(pad);
        EXPECT_EQ(state.lX, row.expected);
        // The script moves x and s1 only. s1 is the second slider, and an axis that was not moved
        // stays at its centre, 0.
        EXPECT_EQ(state.rglSlider[1], row.expected);
        EXPECT_EQ(state.lY, 0);
    }
}

TEST_F(DirectInputTest, PovReadsCentredOrHundredthsOfADegree)
{
    UseInputScript("pad attach povs=1; @10 pad0 pov 0 9000; @20 pad0 pov 0 centred; @20 pad0 down 3");
    ASSERT_EQ(Create(), DI_OK);
    IDirectInputDevice8A* pad = OpenPad(0);
    EXPECT_EQ(PadState(pad).rgdwPOV[0], PLAT_POV_CENTRED);
    m_clock.AdvanceMilliseconds(10);
    EXPECT_EQ(PadState(pad).rgdwPOV[0], 9000u);
    // The pad has a single POV. The places in the state for those it lacks read as centred too,
    // not as 0, which would mean up.
    EXPECT_EQ(PadState(pad).rgdwPOV[1], PLAT_POV_CENTRED);
    m_clock.AdvanceMilliseconds(10);
    const DIJOYSTATE state = PadState(pad);
    EXPECT_EQ(state.rgdwPOV[0], PLAT_POV_CENTRED);
    EXPECT_EQ(state.rgbButtons[3], 0x80);
}

TEST_F(DirectInputTest, PropertiesAndCapabilities)
{
    UseInputScript("mouse buttons 2; pad attach vid=0x045e pid=0x028e id=7 axes=4 povs=2 buttons=11");
    ASSERT_EQ(Create(), DI_OK);
    IDirectInputDevice8A* keyboard = Open(GUID_SysKeyboard, c_dfDIKeyboard);
    IDirectInputDevice8A* mouse = Open(GUID_SysMouse, c_dfDIMouse2);
    IDirectInputDevice8A* pad = OpenPad(0);
    DWORD value = 0;
    EXPECT_EQ(GetDword(pad, DIPROP_VIDPID, &value), DI_OK);
    // The product id is in the high half and the vendor id in the low half: 0x028E and 0x045E make
    // 0x028E045E.
    EXPECT_EQ(value, 0x028E045Eu);
    EXPECT_EQ(GetDword(pad, DIPROP_JOYSTICKID, &value), DI_OK);
    EXPECT_EQ(value, 7u);
    EXPECT_EQ(GetDword(keyboard, DIPROP_BUFFERSIZE, &value), DI_OK);
    // This is the size Open asks for by default.
    EXPECT_EQ(value, 256u);
    EXPECT_EQ(GetDword(keyboard, DIPROP_VIDPID, &value), DIERR_UNSUPPORTED);

    // For a key name the object is addressed by offset, and in the keyboard format a key's offset
    // is its DIK code.
    DIPROPSTRING name{{sizeof(DIPROPSTRING), sizeof(DIPROPHEADER), DIK_SPACE, DIPH_BYOFFSET}, {}};
    EXPECT_EQ(keyboard->GetProperty(DIPROP_KEYNAME, &name.diph), DI_OK);
    EXPECT_EQ(std::u16string(name.wsz), u"Space");
    name.diph.dwObj = 0x54; // no key there
    EXPECT_EQ(keyboard->GetProperty(DIPROP_KEYNAME, &name.diph), DIERR_OBJECTNOTFOUND);

    DIDEVCAPS caps{};
    // DirectInput needs the size filled in before the call. It stays valid for the pad's query
    // below.
    caps.dwSize = sizeof caps;
    ASSERT_EQ(mouse->GetCapabilities(&caps), DI_OK);
    EXPECT_EQ(caps.dwButtons, 2u);
    ASSERT_EQ(pad->GetCapabilities(&caps), DI_OK);
    EXPECT_EQ(caps.dwAxes, 4u);
    EXPECT_EQ(caps.dwButtons, 11u);
    EXPECT_EQ(caps.dwPOVs, 2u);

    // Instances count from 0, so on a pad with four axes instance 4 would be the fifth, and it
    // isn't found.
    DIPROPRANGE range{
        {sizeof(DIPROPRANGE), sizeof(DIPROPHEADER), DIDFT_ABSAXIS | DIDFT_MAKEINSTANCE(4), DIPH_BYID}, -1, 1};
    EXPECT_EQ(pad->SetProperty(DIPROP_RANGE, &range.diph), DIERR_OBJECTNOTFOUND);
    // Open has already acquired the keyboard, and the buffer size can't be changed until it is
    // given up.
    DIPROPDWORD size{{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, 8};
    EXPECT_EQ(keyboard->SetProperty(DIPROP_BUFFERSIZE, &size.diph), DIERR_ACQUIRED);
}

TEST_F(DirectInputTest, InjectedFailuresAnswerWithTheirCode)
{
    // Each row injects one failure. The columns hold the result expected from each call, so a row
    // also shows that the calls it doesn't name still succeed.
    struct Row
    {
        const char* script;
        HRESULT create;
        HRESULT keyboardCreate;
        HRESULT padFormat;
        HRESULT mouseProperty;
    };
    const HRESULT kFail = static_cast<HRESULT>(0x80004005u);
    const Row rows[] = {
        {"fail DirectInput8Create 0x80004005", kFail, DI_OK, DI_OK, DI_OK},
        {"fail keyboard CreateDevice 0x80004005", DI_OK, kFail, DI_OK, DI_OK},
        {"pad attach; fail pad0 SetDataFormat 0x80004005", DI_OK, DI_OK, kFail, DI_OK},
        {"fail mouse SetProperty 0x80070057", DI_OK, DI_OK, DI_OK, DIERR_INVALIDPARAM},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.script);
        // Clears the layer between rows, so that neither a pad nor an injected failure carries
        // over into the next one.
        PLAT_ResetInput();
        UseInputScript(row.script);
        void* object = nullptr;
        ASSERT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8A, &object, nullptr), row.create);
        // When creation itself fails there is no object to go on with, so the first row ends here.
        if (!object)
        {
            continue;
        }
        auto* input = static_cast<IDirectInput8A*>(object);
        IDirectInputDevice8A* device = nullptr;
        EXPECT_EQ(input->CreateDevice(GUID_SysKeyboard, &device, nullptr), row.keyboardCreate);
        // The device pointer must be null exactly when creation fails. The same variable is used
        // again for the mouse and the pad, each released before the next is created.
        EXPECT_EQ(device == nullptr, row.keyboardCreate != DI_OK);
        if (device)
        {
            device->Release();
        }
        ASSERT_EQ(input->CreateDevice(GUID_SysMouse, &device, nullptr), DI_OK);
        DIPROPDWORD size{{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, 256};
        EXPECT_EQ(device->SetProperty(DIPROP_BUFFERSIZE, &size.diph), row.mouseProperty);
        device->Release();
        // Only the row that attaches a pad gets here, and the others leave their pad column
        // untested.
        if (PLAT_Input_PadCount() > 0)
        {
            ASSERT_EQ(input->CreateDevice(EnumeratePads(input).at(0).guidInstance, &device, nullptr), DI_OK);
            EXPECT_EQ(device->SetDataFormat(&c_dfDIJoystick), row.padFormat);
            device->Release();
        }
        input->Release();
    }
}

TEST(InputScript, StatementsAreCheckedOnce)
{
    struct Row
    {
        const char* script;
        const char* fault; // null: accepted
    };
    const Row rows[] = {
        {"key down SPACE; key up 57; @16 key press numpad0; type Hello 42", nullptr},
        {"mouse buttons 5; mouse move -3 4; mouse down 0; mouse up 7; mouse wheel 120", nullptr},
        {"pad attach vid=0x45e pid=0x28e id=1 axes=6 povs=1 buttons=12; pad0 down 31; pad0 axis rz -32768; "
         "pad0 pov 0 centred",
         nullptr},
        {"focus lost; @5 focus gained; lose keyboard; fail DirectInput8Create 0x80004005", nullptr},
        {"# a comment; ; @0 fail mouse GetProperty 2147500037", nullptr},
        {"@20 key down A; wait /tmp/a folder/go; @10 key up A", nullptr},
        {"wait", "test line 1: wait names a file"},
        {"ask /tmp/a folder/asked; wait go", nullptr},
        {"ask", "test line 1: ask names a file"},
        {"key down SPACE; key down FOO", "test line 2: unknown key 'FOO'"},
        {"mouse move 4", "test line 1: missing value"},
        {"@20 key down A; @10 key up A", "test line 2: time goes backwards (@10)"},
        {"type ab; @5 key down A", "test line 2: time goes backwards (@5)"},
        {"pad attach; pad1 down 0", "test line 2: unknown device 'pad1'"},
        {"lose joystick", "test line 1: unknown device 'joystick'"},
        {"pad attach; pad0 axis x 40000", "test line 2: value out of range '40000'"},
        {"mouse down 8", "test line 1: value out of range '8'"},
        {"fail keyboard Explode 0x80004005", "test line 1: unknown call 'Explode'"},
        {"jump", "test line 1: unknown statement 'jump'"},
        {"key down A B", "test line 1: unexpected 'B'"},
        {"type a-b", "test line 1: cannot type '-'"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.script);
        std::string error;
        // The error string is new for each row, so an accepted script also has to leave it empty.
        const bool accepted = PLAT_SetInputScript(row.script, ';', "test", &error);
        EXPECT_EQ(accepted, row.fault == nullptr);
        EXPECT_EQ(error, row.fault ? row.fault : "");
    }
    PLAT_ResetInput();
}

TEST(InputScript, AFileNumbersItsLinesAndAMalformedOneEndsTheProcess)
{
    // A malformed script ends the process while it loads, which would stop the whole test run. The
    // child would return 0 if loading came back, so status 255 shows that it did not.
    const ChildResult child = RunInChild(
        []
        {
            setenv("TVM_INPUT", "key down SPACE;key down NOPE", 1);
            PLAT_LoadInputScript();
            return 0;
        });
    EXPECT_TRUE(child.exited);
    EXPECT_EQ(child.status, 255);
    std::string error;
    EXPECT_FALSE(PLAT_SetInputScript("key down A\n\nmouse move 1\n", '\n', "input.txt", &error));
    EXPECT_EQ(error, "input.txt line 3: missing value");
    PLAT_ResetInput();
}

TEST(InputKeys, TheTablesRoundTrip)
{
    std::size_t count = 0;
    const PLAT_KeyInfo* keys = PLAT_KeyTable(&count);
    std::set<std::string> names;
    for (std::size_t i = 0; i < count; ++i)
    {
        const PLAT_KeyInfo& key = keys[i];
        SCOPED_TRACE(key.script);
        // Compares addresses, not contents: each lookup must return this very entry of the table,
        // which also means that no two entries share a code or a script name.
        EXPECT_EQ(PLAT_KeyByDik(key.dik), &key);
        EXPECT_EQ(PLAT_KeyBySdlScancode(key.sdlScancode), &key);
        EXPECT_EQ(PLAT_KeyByScriptName(key.script), &key);
        // Keys that share a virtual key (both Shifts, both Enters) come back to the same virtual key.
        EXPECT_EQ(PLAT_KeyByVirtualKey(key.virtualKey)->virtualKey, key.virtualKey);
        EXPECT_TRUE(names.insert(key.name).second) << "two keys named " << key.name;
        if (i > 0)
        {
            // Strictly rising codes keep the table sorted and free of duplicates.
            EXPECT_LT(keys[i - 1].dik, key.dik);
        }
    }
    EXPECT_EQ(PLAT_KeyByDik(0), nullptr);
    EXPECT_EQ(PLAT_KeyByScriptName("lshift")->dik, DIK_LSHIFT);
}

TEST(InputKeys, KeysReachTheMainWindowAndTheAsynchronousState)
{
    ExpectPassesInChild(
        []
        {
            HWND window = CreateJournalWindow(WS_OVERLAPPEDWINDOW);
            ASSERT_EQ(PLAT_MainWindow(), window);
            // Handles and throws away the messages from creating the window, so the journal holds
            // only the key messages checked below.
            PumpMessages();
            TakeJournal();
            // Both Shift keys share VK_SHIFT. It has to stay down while either is held, so letting
            // go of the right one changes nothing until the left one is up as well.
            PLAT_Input_Key(DIK_RSHIFT, true);
            PLAT_Input_Key(DIK_A, true);
            EXPECT_NE(GetAsyncKeyState(VK_SHIFT) & 0x8000, 0);
            PLAT_Input_Key(DIK_LSHIFT, true);
            PLAT_Input_Key(DIK_RSHIFT, false);
            EXPECT_NE(GetAsyncKeyState(VK_SHIFT) & 0x8000, 0);
            PLAT_Input_Key(DIK_LSHIFT, false);
            EXPECT_EQ(GetAsyncKeyState(VK_SHIFT) & 0x8000, 0);
            PLAT_Input_Key(DIK_LMENU, true);
            EXPECT_NE(GetAsyncKeyState(VK_MENU) & 0x8000, 0);
            PumpMessages();
            std::string seen;
            for (const JournalEntry& entry : TakeJournal())
            {
                // Any message other than a key press or release shows up as "?" and fails the
                // comparison.
                seen += (entry.message == WM_KEYDOWN ? "v"
                         : entry.message == WM_KEYUP ? "^"
                                                     : "?") +
                        std::to_string(entry.wParam) + " ";
            }
            // Both Shifts arrive as 16, each with its own press and release. A and Alt are never
            // released here, so 65 and 18 appear only as presses, and Alt comes as a plain
            // WM_KEYDOWN.
            EXPECT_EQ(seen, "v16 v65 v16 ^16 ^16 v18 ");
        });
}

} // namespace dinput_test
