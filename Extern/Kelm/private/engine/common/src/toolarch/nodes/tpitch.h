// The pitch transform: one input, converted from the input's rate to the node's rate times a dynamic
// pitch. Steps and pitches are 4.12 fixed point (4096 = 1.0); the conversion itself is the concrete
// node's.
#pragma once

#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/ssource.h"

inline constexpr std::uint32_t SND_kPitchOne = 4096;

class TPitch : public SSource
{
public:
    int AddInput(SSource* in) override;
    bool ReplaceInput(SSource* in, int id) override;
    bool RemoveInput(int id) override;
    bool IsFormatCompatible(const SndFormat& candidate) override;
    bool SetFormat(const SndFormat& candidate) override;
    void SetPosition(SndReal seconds) override;
    SndReal GetPosition() override;

    // Mode 1 decides from the step whether the conversion needs interpolation; another mode is stored.
    virtual bool SetExact(int mode);
    virtual void SetQuality(int value);
    // Clamped to 0.008..128 with a report.
    virtual void SetDynamicPitch(SndReal factor);

    std::uint32_t step = SND_kPitchOne; // input frames consumed per output frame
    std::uint32_t pitch = SND_kPitchOne;
    SndReal ratio = SND_C_ONE; // input rate / own rate
    std::uint32_t channels = 0;
    int exact = 1;
    SSource* input = nullptr;
    std::uint32_t bytesPerFrame = 0;
    int quality = 1;

protected:
    // The conversions of the concrete node: whole steps, half or quarter steps, any step. Each makes up
    // to count output frames into out and answers how many it made.
    virtual std::uint32_t ConvertWhole(std::int16_t* out, std::uint32_t count) = 0;
    virtual std::uint32_t ConvertHalfQuarter(std::int16_t* out, std::uint32_t count) = 0;
    virtual std::uint32_t ConvertGeneral(std::int16_t* out, std::uint32_t count) = 0;
};
