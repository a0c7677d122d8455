// The tool interfaces: a tool owns the node chain of one playing sound, exposes its last node as its
// output and takes the sound's parameters. Tools have no virtual destructor: their owners run the class's
// destructor and free the memory.
#pragma once

#include "Extern/Kelm/private/engine/common/src/runtime/sndreal.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/sndformat.h"

#include <cstdint>

class SSource;
struct SndPar;
struct SndResource;

// A fade node's state, exchanged between tools.
struct SndFadeState
{
    std::uint32_t remaining; // samples
    SndReal target;
    std::int32_t fading;
    SndReal current;
};

class CTool
{
public:
    CTool(const CTool&) = delete;
    CTool& operator=(const CTool&) = delete;

    virtual bool IsFormatValid(const SndFormat& candidate);
    virtual bool SetFormat(const SndFormat& candidate);
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual void SetPosition(SndReal seconds) = 0;
    // Duration 0 sets the level at once; done and doneArgument serve the theme tool only.
    virtual void FadeVolume(SndReal duration, int curve, SndReal target, void (*done)(void*),
                            void* doneArgument) = 0;
    virtual void SetVolume(SndReal level) = 0;
    virtual SndReal GetPosition() = 0;
    virtual void GetGains(SndReal& left, SndReal& right) = 0;
    virtual SSource* GetOutput() = 0;
    virtual bool IsFinished();
    virtual void SetParams(const SndPar& params) = 0;
    virtual void FadeTrackVolume(SndReal target, SndReal duration, int curve, int track, void* owner);
    virtual void FadeTrackOther(SndReal a, SndReal b, SndReal c, int track, void* owner);
    virtual void GetFadeState(SndFadeState& out) = 0;
    virtual void SetFadeState(const SndFadeState& in) = 0;

    SndResource* resource = nullptr;
    std::uint32_t word = 0;
    SndFormat format{};

protected:
    CTool() = default;
    ~CTool() = default;
};

// The tools that play streamed parts (sample, MultiTrack, silence): they keep their own destroy helper.
class CToolStream : public CTool
{
public:
    // 1 when the next part was prepared (or needs nothing), 0 when it could not be.
    virtual std::int32_t PrepareNextPart(const void* descriptor, SndResource* next) = 0;
    virtual void StartNextPart(const void* descriptor, SndResource* next) = 0;

    void (*destroy)(CTool** tool) = nullptr;

protected:
    CToolStream() = default;
    ~CToolStream() = default;
};
