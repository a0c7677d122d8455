// The scripted input source: what the player does, written as statements with times. It is the input
// source of every run without an SDL2 window.
//
// A statement may start with "@MS", its time in milliseconds on the layer's clock counted from the first
// DirectInput8Create; without one it takes the time of the statement before (0 at first). Times never go
// back. An event is delivered at the first message pump or device read at or after its time. Under the
// frame clock (PLAT_UseFrameInputClock) the script's time moves 1/60 s a frame instead, whatever time the
// frames really take, so a statement comes in the same frame of every run; a wait is then looked for only as
// a frame steps (PLAT_StepInputFrame), never between its message pump and its device reads.
//   key down KEY | key up KEY | key press KEY     KEY: a name of platform/dinput_keys.h or a DIK number
//   type TEXT                                     letters, digits and blanks; a key down/up pair per
//                                                 character one frame (17 ms) apart; a capital holds
//                                                 Shift from its key down to one frame after its key up
//   mouse move DX DY | mouse down B | mouse up B | mouse wheel DZ
//   padN down B | padN up B | padN axis AXIS RAW | padN pov P VALUE|centred
//                                                 AXIS: x y z rx ry rz s0 s1 or 0..7; RAW -32768..32767
//   focus lost | focus gained                     also posts WM_ACTIVATEAPP to the main window
//   lose DEVICE                                   the device's next Poll fails with DIERR_INPUTLOST
//   wait FILE                                     the statements after it wait until FILE exists (a test
//                                                 makes it once it has seen what it waits for); their
//                                                 times count from the delivery that finds it
//   ask FILE                                      under the frame clock, a wait due as a frame steps whose
//                                                 file is missing asks for it: writes FILE (the frame's
//                                                 number in it) and holds the frame until FILE is gone (the
//                                                 test takes it once it has read what the frames before
//                                                 showed and made the files they call for), then looks once
//                                                 more; so a wait's file comes in the same frame of every run
// These describe what is attached and take effect when input starts, whatever their time:
//   mouse buttons N
//   pad attach [vid=V] [pid=P] [id=J] [axes=A] [povs=P] [buttons=B]     the next padN, from pad0 on
//   fail DirectInput8Create CODE | fail DEVICE CALL CODE
//                                                 CALL: CreateDevice SetDataFormat SetCooperativeLevel
//                                                 SetProperty GetProperty Acquire
// DEVICE is keyboard, mouse or padN. Numbers are decimal or 0x hexadecimal.
#pragma once

#include <string>

// Reads the script of TVM_INPUT_SCRIPT (a file, one statement a line, "#" starts a comment line) or, when
// that is unset, TVM_INPUT (statements separated by ";"). A fault ends the process (status 255) with one
// line naming the file or variable, the line and the fault. The game calls it before anything else.
void PLAT_LoadInputScript();

// Test control: replaces the script (PLAT_ResetInput first, as the script describes a whole run). False
// with the fault line in *error and no script.
bool PLAT_SetInputScript(const std::string& text, char separator, const std::string& source, std::string* error);

// The test aid of fixed frames: on, the script's clock moves only by PLAT_StepInputFrame, 1/60 s each, from
// where the layer's clock stood (so it is turned on before input starts); off, it reads the layer's clock
// again. PLAT_ResetInput turns it off. Each step passes the waits then due whose files exist (asking for
// them where the script has "ask"), once input has started.
void PLAT_UseFrameInputClock(bool on);
void PLAT_StepInputFrame();
