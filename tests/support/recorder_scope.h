// A rewind recorder installed as the engine's for the scope's length, in a state the test chooses
// (1 recording, 3 rewinding, 5 a rewind finishing).
#pragma once

#include "engine/world/recorder.h"

class RecorderScope
{
public:
    explicit RecorderScope(int state);
    ~RecorderScope();
    RecorderScope(const RecorderScope&) = delete;
    RecorderScope& operator=(const RecorderScope&) = delete;

    VCR_Recorder& recorder() { return m_recorder; }

private:
    VCR_Recorder m_recorder{};
};
