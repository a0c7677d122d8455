// The engine's entry points: base initialisation, start, the main loop with its frame, the start world,
// and the close. The shell calls ENG_InitBase during its start-up, ENG_Start once the window exists,
// ENG_MainLoop unless an error code is set, then ENG_Close and ENG_CloseInterface.
#pragma once

#include "engine/world/engglobals.h"

// Throws cvn::MemoryException ("There is not enough memory!") when the rewind recorder cannot be
// allocated.
void ENG_InitBase();
// Maps the local settings' language to the text language (1 French, 2 German, 3 Spanish, 4 Italian,
// 5 Dutch; English otherwise).
void ENG_SelectStartLanguage();
void ENG_Start();
// Runs frames until QuitRequested is set or the shell's error code is not 0.
void ENG_MainLoop();
void ENG_Frame();
// The frame's navigation map step: while the map is open, its update, and its close on input action 8 or 1.
void ENG_StepNavMap();
// Dispatches every pending window message of the thread.
void ENG_PumpMessages();
void ENG_EngineUpdate();
void ENG_DisplayFrame(void* ignored, DISP_DisplayContext* context);
void ENG_ApplyWorldChange();
void ENG_RunInitEvents();
// Opens the start state with the universe AI instance of the key (0xFFFFFFFF: none).
void ENG_OpenStartWorld(std::uint32_t universeKey);
void ENG_ResetWorlds();
// Every step is safe on an engine that was never initialised.
void ENG_Close();
// Deletes the game's menu manager, releases the game's menu framework object and the input devices.
void ENG_CloseInterface();
