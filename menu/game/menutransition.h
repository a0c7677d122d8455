// stand-in: the menu page requests and the menu fade are not built yet: no transition is ever active unless
// a test says so.
#pragma once

// True while a menu page request is pending or the menu fade is not complete.
bool APP_IsMenuTransitionActive();

// What the stand-in answers.
extern bool g_MenuTransitionActive;
