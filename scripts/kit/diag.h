// The diagnostic hook of the compiled scripts: every failed check passes its fixed text (and, at some
// call sites, a few values) here, and the script then goes on as its rules say. It does nothing in the
// game; tests install an observer to see the texts.
#pragma once

#include <initializer_list>

namespace scripts
{

void Diag_Hook(const char* text, std::initializer_list<float> values = {});

using DiagObserver = void (*)(void* context, const char* text, const float* values, int count);
// Null removes the observer.
void Diag_SetObserver(DiagObserver observer, void* context);

} // namespace scripts
