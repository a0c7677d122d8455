// The first node of a playing sound's chain: it hands out the resource's bytes, still encoded, to the
// decoder above it. SMemory serves bytes loaded with a bank, SStream streams them from the resource's file.
#pragma once

#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/ssource.h"

struct SndDataBlock;
struct SndResource;

// The format tag of encoded bytes: what byte sources give and decoders take.
inline constexpr std::uint32_t SND_kFormatEncoded = 2;

class SByteSource : public SSource
{
public:
    SByteSource() { format.tag = SND_kFormatEncoded; }

    int AddInput(SSource*) override { return -1; }
    bool ReplaceInput(SSource*, int) override { return false; }
    bool RemoveInput(int) override { return false; }
    int ReadFrames(SndReadRequest&, std::uint32_t&, SSource*) override { return SND_kReadError; }

    // Prepares the next part's data while the current part still plays; 0 when it cannot.
    virtual int OpenStream(const SndDataBlock& block) = 0;
    // Switches to the next part's data when it starts.
    virtual int Attach(const SndDataBlock& block, SndResource* resource) = 0;

    void (*destroyNode)(SSource**) = SND_DestroyNode;
    SndResource* resource = nullptr;

protected:
    // What a read answers for the node's state: 0 (go on) when running, else paused, ended or an error.
    int StateStatus() const
    {
        return state == SND_kNodeRunning ? SND_kReadMore
               : state == SND_kNodePaused || state == SND_kNodeEnded ? state
                                                                      : SND_kReadError;
    }
};

// A tool's next part: the current byte source prepares it when its data comes the same way (streamed or
// in memory) as the current part's, else a second byte source is made for it (once). 0 when there is no
// byte source or the preparation failed.
std::int32_t SND_PrepareNextByteSource(SSource* source, SSource*& nextSource, const SndDataBlock& current,
                               const void* descriptor, SndResource* owner);
// Kind 0 in the block: an SMemory, else an SStream. 0 and the node in *out, or -1.
int SND_CreateByteSource(SSource** out, const SndDataBlock& block, SndResource* resource);
// Starts the asynchronous stream layer with the project's stream limit and stream time.
bool SND_InitStreamLayer();
