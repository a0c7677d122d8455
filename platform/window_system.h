// The state behind windows, message queues and timers, shared by window.cpp and message.cpp. One lock
// guards all of it; window and timer procedures are only ever called with the lock released.
#pragma once

#include "platform/message.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

struct Window
{
    WNDPROC procedure = nullptr;
    DWORD threadId = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT clientRect{}; // on the screen
    bool topLevel = false;
    bool needsPaint = false;
    bool destroying = false;
};

struct MessageQueue
{
    std::deque<MSG> posted;
    bool quitPosted = false;
    int quitCode = 0;
    std::condition_variable changed;
};

struct WindowTimer
{
    HWND window;
    UINT_PTR id;
    DWORD threadId;
    TIMERPROC procedure;
    ULONGLONG period; // nanoseconds of the layer's clock
    ULONGLONG due;
};

struct WindowSystem
{
    std::mutex lock;
    std::unordered_map<std::string, WNDPROC> classes; // by upper-case name
    std::unordered_map<HWND, std::unique_ptr<Window>> windows;
    HWND mainWindow = nullptr;
    bool applicationActive = false;
    std::unordered_map<DWORD, std::shared_ptr<MessageQueue>> queues; // by thread id
    std::vector<WindowTimer> timers;
    UINT_PTR lastThreadTimerId = 0;
    std::unordered_map<std::string, UINT> registeredMessages; // by upper-case name
};

// Never destroyed: threads may still end after the static objects are gone.
WindowSystem& PLAT_WindowSystem();

// The rest is called with the lock held.
// The live window of a handle, or null.
Window* PLAT_FindWindow(WindowSystem& system, HWND handle);
// The calling thread's queue, made when it has none; the thread's end removes it.
MessageQueue& PLAT_CurrentQueue(WindowSystem& system);
// Appends a message to the queue of a thread that has one and wakes its waiter; false when it has none.
bool PLAT_PostToThread(WindowSystem& system, DWORD threadId, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PLAT_KillTimersOf(WindowSystem& system, HWND window);

// Names of classes and registered messages are compared in upper case (ASCII letters only).
std::string PLAT_UpperName(LPCSTR name);
