#include "scripts/objects/registry.h"

#include "scripts/objects/io_countdowntimer.h"
#include "scripts/objects/objects.h"

namespace scripts::objects
{
namespace
{
constexpr Row kRows[] = {
    {kAnyPosition, IO_CountdownTimer::kMessageKey, IO_CountdownTimer::bhv_Message},
    {kAnyPosition, IO_CountdownTimer::kEnableReceiveKey, bhv_EnableReceive},
    {kAnyPosition, IO_CountdownTimer::kSetupKey, IO_CountdownTimer::bhv_Setup},
    {kAnyPosition, IO_CountdownTimer::kStopKey, bhv_StopTrack2},
    {kAnyPosition, IO_CountdownTimer::kCountdownKey, IO_CountdownTimer::bhv_Countdown},
};
} // namespace

Table Registry()
{
    return kRows;
}

} // namespace scripts::objects
