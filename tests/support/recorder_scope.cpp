/*
 * Points the engine's global recorder at a member, and clears the pointer before destroying it.
 */
#include "tests/support/recorder_scope.h"

#include "engine/world/engglobals.h"

RecorderScope::RecorderScope(int state)
{
    VCR_Init(&m_recorder);
    m_recorder.state = state;
    ENG_Recorder = &m_recorder;
}

RecorderScope::~RecorderScope()
{
    ENG_Recorder = nullptr;
    VCR_Destroy(&m_recorder);
}
