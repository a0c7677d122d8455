// The factories of the software tools that the sound manager makes for one-shot and looping resources,
// the tools' destroy helper and the tool layer's start.
#pragma once

#include "Extern/Kelm/private/engine/common/src/runtime/sndmemory.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/ctool.h"

#include <cstdint>
#include <new>

struct SndDataBlock;

// The resource's data descriptor: a sample's or a MultiTrack's data block, 60 zero bytes for the rest.
const SndDataBlock& SND_DataDescriptor(const SndResource& resource);
// By the resource's type: a sample, a MultiTrack of 2 to 8 tracks, a silence; else -1 with nothing left
// made.
int SND_CreateMemorySampleTool(CTool** out, const void* partDescriptor, const SndFormat& format,
                               SndResource* resource, const SndPar& params);
// A sample's attack part, then its loop part over and over.
int SND_CreateLoopingSampleTool(CTool** out, const SndFormat& format, SndResource* resource,
                                const SndPar& params);
// Calls the destroy helper kept in the tool.
void SND_DestroyToolVia(CTool** tool);
// The destroy helper each tool keeps: runs the tool's destructor and frees its library memory.
template <class Tool> void SND_DestroyToolOf(CTool** tool)
{
    auto* typed = static_cast<Tool*>(*tool);
    typed->Tool::~Tool();
    SND_fn_vFreeSnd(typed);
    *tool = nullptr;
}
// Makes a tool of the class over the resource's part: its format set and its set-up run (else -1, nothing
// left made), then its parameters.
template <class Tool>
int SND_CreatePartTool(CTool** out, const SndDataBlock& part, const SndFormat& format, SndResource* resource,
                       const SndPar& params)
{
    *out = nullptr;
    auto* tool = new (SND_fn_pvMallocSnd(sizeof(Tool))) Tool;
    CTool* made = tool;
    tool->resource = resource;
    tool->part = part;
    if (!tool->SetFormat(format) || !tool->SetUp())
    {
        SND_DestroyToolVia(&made);
        return -1;
    }
    tool->SetParams(params);
    *out = made;
    return 0;
}
// The library's memory layer, then the stream layer.
bool SND_InitToolLayer();
