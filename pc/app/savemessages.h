// The save and load outcomes the scripts ask the shell to show: a box telling the player how a save or a
// load went, and, once it has been answered, what follows. Also the save kind the save pages use.
#pragma once

extern int APP_SaveKind;

void APP_SetSaveKind(int kind);
// 1 when the box of the current level has been answered (its answer is then cleared); 0 while a box is
// still open; with no box, shows the outcome of the save (flag set: saved, with the save voice; clear: the
// reason it failed) and gives 0.
int APP_RequestSaveMessage(int flag);
// 1 when the box of the current level has been answered, after asking for the main menu and the load page;
// 0 while a box is still open; with no box, shows why the load failed and gives 0.
int APP_RequestLoadMessage();
