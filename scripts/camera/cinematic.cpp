// stand-in: see cinematic.h.
#include "scripts/camera/cinematic.h"

namespace scripts::Cinematic
{

void fni_IsCinematicRunning(ObjRef, std::int32_t* out)
{
    *out = RunningAnswer();
}

std::int32_t& RunningAnswer()
{
    static std::int32_t answer = 0;
    return answer;
}

} // namespace scripts::Cinematic
