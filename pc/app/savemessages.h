// The save and load outcomes the scripts ask the shell to show: a box telling the player how a save or a
// load went, and, once it has been answered, what follows.
#pragma once

// 1 when the box of the current level has been answered (its answer is then cleared), after which the game
// is no longer paused and the menus no longer in game; 0 while a box is still open; with no box, shows the
// outcome of the save (showSuccess set: saved, with the save voice; clear: the reason it failed) and gives 0.
int MENU_ReportSaveResult(int showSuccess);
// 1 when the box of the current level has been answered, after asking for the main menu and the load page;
// 0 while a box is still open; with no box, shows why the load failed and gives 0.
int MENU_ReportLoadResult();
