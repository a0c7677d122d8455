// The base of every node of the software sound graph. The graph is pulled: the renderer asks the last
// node for frames, which asks its inputs. Nodes live in the sound library's memory and go through
// SND_DestroyNode.
#pragma once

#include "Extern/Kelm/private/engine/common/src/runtime/sndreal.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/sndformat.h"

#include <cstddef>
#include <cstdint>

// GetPosByte and GetPosition answers.
inline constexpr SndReal SND_kPositionUnknown = static_cast<SndReal>(0xFFFF0000); // -1.0
inline constexpr SndReal SND_kPositionEnded = static_cast<SndReal>(0xFFFE0000);   // -2.0

class SSource
{
public:
    SSource() = default;
    SSource(const SSource&) = delete;
    SSource& operator=(const SSource&) = delete;

    static void* operator new(std::size_t size);
    static void operator delete(void* block);

    virtual int AddInput(SSource* input) = 0;
    virtual bool ReplaceInput(SSource* input, int id) = 0;
    virtual bool RemoveInput(int id) = 0;
    virtual bool IsFormatCompatible(const SndFormat& format) = 0;
    virtual bool IsFormatValid(const SndFormat& format);
    virtual bool SetFormat(const SndFormat& format);
    virtual void SetVolume(SndReal level);
    virtual void SetPosByte(std::uint32_t offset);
    virtual std::int32_t GetPosByte();
    virtual void SetPosition(SndReal seconds);
    virtual SndReal GetPosition();
    virtual int GetFlags();
    virtual bool IsFinished();
    virtual int ReadBytes(SndReadRequest& request, std::uint32_t& produced, SSource* caller);
    virtual int ReadFrames(SndReadRequest& request, std::uint32_t& produced, SSource* caller);
    virtual void Reset();
    virtual ~SSource() = default;

    // Running becomes paused; answers the old state.
    int Pause();
    // Paused becomes running.
    void Resume();
    void GetFormat(SndFormat& out) const { out = format; }

    std::uint32_t owner = 0; // for derived classes
    int state = SND_kNodeRunning;
    int inputCount = 0;
    SndFormat format{};
};

// A single-input node takes `in` as its input when it has none and the input's format suits it: 0 with
// the input stored and counted (its format in *inFormat when asked), else -1.
int SND_AddSingleInput(SSource* node, SSource*& input, SSource* in, SndFormat* inFormat = nullptr);
// Input id 0 of a single-input node: cleared and counted down.
bool SND_RemoveSingleInput(SSource* node, SSource*& input, int id);
// Replaces a single-input node's input: removes the old one, adds the new one and, when that fails, adds
// the old one back and answers false.
bool SND_ReplaceSingleInput(SSource* node, SSource* input, SSource* old);

extern "C"
{
// The library's allocation; the memory exception on exhaustion.
void* SND_AllocNode(std::size_t size);
}
// Destroys the node the pointer holds, when there is one, and clears the pointer.
void SND_DestroyNode(SSource** node);
