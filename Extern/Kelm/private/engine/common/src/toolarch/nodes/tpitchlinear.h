// The pitch node: linear interpolation in 4.12 fixed point, with plain copies for whole steps and a
// shift-only path for half and quarter steps. It reads exactly the input frames a request needs and keeps
// the last one or two for the next read.
#pragma once

#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tpitch.h"

#include <cstddef>

class TPitchLinear : public TPitch
{
public:
    ~TPitchLinear() override;
    int ReadFrames(SndReadRequest& request, std::uint32_t& produced, SSource* caller) override;

    // The position of the next output frame from the first kept frame (4.12).
    std::uint32_t fraction = 0;
    // No frames kept yet.
    bool fresh = true;

protected:
    std::uint32_t ConvertWhole(std::int16_t* out, std::uint32_t count) override;
    std::uint32_t ConvertHalfQuarter(std::int16_t* out, std::uint32_t count) override;
    std::uint32_t ConvertGeneral(std::int16_t* out, std::uint32_t count) override;

private:
    // Converts count frames from the scratch's first frames, then keeps the frames the next read starts
    // from.
    std::uint32_t Convert(std::int16_t* out, std::uint32_t count, std::uint32_t available);
    bool GrowScratch(std::uint64_t frames);

    std::int16_t* scratch_ = nullptr;
    std::size_t scratchFrames_ = 0;
    std::int16_t kept_[2][2] = {};
    std::uint32_t keptCount_ = 0;
};

// 0 and the pitch node in *out, or -1.
int SND_CreatePitchNode(SSource** out, const SndFormat& format);
