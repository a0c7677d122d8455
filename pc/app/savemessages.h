// stand-in: the game's save pages are not built yet: the save kind is kept, and the save and load requests
// are recorded and answer that no message box was answered (0).
#pragma once

#include <string>
#include <vector>

extern int APP_SaveKind;

void APP_SetSaveKind(int kind);
int APP_RequestSaveMessage(int flag);
int APP_RequestLoadMessage();
// Test control: "save 1" or "load" per request since the last take.
std::vector<std::string> APP_TakeMessageRequests();
