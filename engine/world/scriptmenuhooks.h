// The engine's calls into the script-driven menu manager, which the shell builds above the engine. Without
// a shell only the menu transitions exist: they are stepped, removed and closed directly.
#pragma once

struct OBJ_GameObject;

void ENG_CreateScriptMenus();
void ENG_DestroyScriptMenus();
// True while a script page is open: the game's update waits.
bool ENG_UpdateScriptMenus();
void ENG_RemoveScriptMenuElements(OBJ_GameObject* owner);
// Without a shell there are no pages to close.
void ENG_CloseScriptPage(int page, int value);
