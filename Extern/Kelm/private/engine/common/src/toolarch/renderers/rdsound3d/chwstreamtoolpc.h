// The hardware stream tool over a DirectSound 3-D buffer of 5 chunks of 40 ms, and its creation and
// stop by the sound manager. The renderer keeps the tools in a list and serves them from its tick.
#pragma once

#include "Extern/Kelm/private/engine/common/src/toolarch/tools/chwstreamtool.h"

#include <cstdint>

class CHWStreamToolPC : public CHWStreamTool
{
public:
    ~CHWStreamToolPC() override;

    bool PrepareBufferParam(const SndPar& par) override;
    bool CreateSoundBuffer() override;
    bool Play() override;
    void GetChunkRequest(SndReadRequest& out) override;
    bool LockChunk() override;
    bool UnlockChunk() override;

    void* locked1 = nullptr;
    DWORD lockedBytes1 = 0;
    void* locked2 = nullptr;
    DWORD lockedBytes2 = 0;
};

// The tool, or SND_kInvalidStreamTool.
std::uintptr_t SND_CreateHWStreamTool(SSource* output, void* resource, std::int32_t priority);
// Sets a listed tool draining; false when the tool is not listed.
bool SND_DestroyHWStreamTool(CHWStreamTool* tool);
// Fills the listed tools in that state or draining; unlinks and deletes the finished ones. 0 when a fill
// failed (the walk stops there).
std::int32_t SND_ServeStreamTools(std::int32_t servedState);
// Deletes every listed tool (the renderer's destruction).
void SND_DeleteStreamTools();
std::int32_t SND_StreamToolCount();
// Applies the sound's parameters to a playing tool's buffer as the renderer voices do; 0 for a null tool or
// one whose buffer cannot be prepared.
bool SND_UpdateHWStreamTool(CHWStreamTool* tool, const SndPar& par);
