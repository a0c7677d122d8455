// Prepares the attack and loop buffers of a sample for the renderer voices, a write slice per step, so
// that loading a bank interleaves with the game.
#pragma once

#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/dsbufferex.h"

#include <cstdint>

struct SndResource;

class DSBufferBuilder
{
public:
    DSBufferBuilder() = default;
    ~DSBufferBuilder();
    DSBufferBuilder(const DSBufferBuilder&) = delete;
    DSBufferBuilder& operator=(const DSBufferBuilder&) = delete;

    static void* operator new(std::size_t size);
    static void operator delete(void* block);

    void Build(IDirectSound8* object, const SndResource* resource);
    void Step();
    // SND_C_STEP_BUSY, SND_C_STEP_DONE or SND_C_STEP_FAILED.
    std::int32_t Result() const;
    // Hands the buffers over (both null unless done); the builder keeps nothing.
    void GetBuffers(DSBufferEx** attack, DSBufferEx** loop);
    // Releases whatever was built.
    void Abort();

    // States.
    static constexpr std::int32_t kNew = 0;
    static constexpr std::int32_t kAttack = 1;
    static constexpr std::int32_t kWritingAttack = 2;
    static constexpr std::int32_t kLoop = 3;
    static constexpr std::int32_t kWritingLoop = 4;
    static constexpr std::int32_t kFailed = 6;
    static constexpr std::int32_t kDone = 7;

    DSBufferWrite* write = SND_C_INVALID_WRITE;
    std::uint32_t attackBytes = 0;
    std::uint32_t loopBytes = 0;
    std::int32_t is3D = 0;
    IDirectSound8* object = nullptr;
    DSBUFFERDESC description{};
    DSBufferEx* attack = nullptr;
    DSBufferEx* loop = nullptr;
    WAVEFORMATEX wave{};
    std::int32_t state = kNew;
    const std::uint8_t* data = nullptr;
    const SndResource* resource = nullptr;

private:
    // A buffer of the given size holding the data from the given offset, its write started; null on failure.
    DSBufferEx* Start(std::uint32_t bytes, std::uint32_t offset);
    void StepWrite(std::int32_t next);
    void Fail();
};
