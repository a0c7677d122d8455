// A window procedure that writes down every message it receives, for tests of code that owns windows.
#pragma once

#include "platform/message.h"

#include <string>
#include <vector>

struct JournalEntry
{
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    // For WM_CREATE, what the creation record said.
    DWORD createStyle = 0;
    int createWidth = 0;
    int createHeight = 0;
    std::string createName;
};

// Records the message, then answers as set by SetJournalAnswer, else through DefWindowProcA.
LRESULT JournalWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void SetJournalAnswer(UINT message, LRESULT result);
std::vector<JournalEntry> TakeJournal();
// Only the message numbers; empties the journal too.
std::vector<UINT> TakeJournalMessages();

// Registers the class "JournalWindow" with JournalWindowProc on first use, then creates a window of it at
// (0, 0) with the given size.
HWND CreateJournalWindow(DWORD style, int width = 640, int height = 480, HWND parent = nullptr,
                         LPCSTR title = "Journal");

// Takes and dispatches messages until the queue has none left; the number dispatched.
int PumpMessages();
