// The in-game menu: it pauses the game around the in-game pages and resumes it, fades a backdrop in
// behind them, opens the game-over page, runs the save-point sequence and keeps the navigation map's
// sectors. Procedures take the menu object first.
#pragma once

#include "scripts/camera/menuingame_model.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::MenuInGame
{

// The backdrop's opacity towards 1 while the menu is open, 0 else: at once, or by a sixth a frame.
void fn_UpdateBackdrop(ObjRef menu, std::int32_t immediate);
void fn_OpenMenu(ObjRef menu);
void fn_CloseMenu(ObjRef menu);
// The game is lost: the game-over page, over a black screen unless the menu is already open.
void fn_OpenGameOverPage(ObjRef menu);
// The menu's state closed before the world is replaced (a quit, a restart).
void fn_LeaveForWorldChange(ObjRef menu);
// The pause: the time scale kept and set to 1, AI time paused, the objects of every loaded world
// deactivated, the interface hidden, the recorder paused while it records, sound channels 1 and 2 paused.
void fn_PauseGame(ObjRef menu);
// Undoes every step of the pause, once.
void fn_ResumeGame(ObjRef menu);
void fn_UpdatePauseAllowed(ObjRef menu);

// The navigation map.
void fn_NavMap_Init(ObjRef menu);
// Records the current world's sector as known (or not); firstEntry 1 when it was not known before.
void fn_CurrentSectorChange(ObjRef menu, std::int32_t* firstEntry, std::int32_t ignored, std::int32_t known);
void fn_ToggleNavMap(ObjRef menu);
// Marks the videos of the known map indexes of the period as seen, queueing each new one; index the
// last known index of the period, 0 when none.
void fn_NavMap_MarkSeen(ObjRef menu, std::int32_t* index, std::int32_t period);

// The save point.
void fn_SaveGameMessageBox(ObjRef menu, std::int32_t location);
void fn_OpenSaveConfirmation(ObjRef menu);
void fn_PollSaveConfirmation(ObjRef menu);
void fn_PollDeclineBox(ObjRef menu);
// The options word, the world variants and the universe's saved variables, ready for a save.
void fn_PrepareSaveData(ObjRef menu);

} // namespace scripts::MenuInGame
