// A player behaviour alone on track 2 of the probe room's player (tracks 0 and 3 idle), the unscaled clock
// past 0, the player's input on and the stand-ins recording.
#pragma once

#include "tests/scripts/player/talvan_proberoom.h"

#include <cstdint>

struct AI_Function;

class TalvanTrack2Test : public TalvanProbeTest
{
protected:
    void TearDown() override;
    // The registered function of the key on track 2, from its start; the function.
    AI_Function* Install(std::uint32_t key);
    // The function on track 2 now.
    AI_Function* Track2() const;
    // The function registered under the key.
    static AI_Function* FunctionOf(std::uint32_t key);
};
