#include "scripts/objects/registry.h"

#include "scripts/objects/demobody.h"
#include "scripts/objects/democlock.h"
#include "scripts/objects/demodancer.h"
#include "scripts/objects/demodirector.h"
#include "scripts/objects/demofountain.h"
#include "scripts/objects/demofxcube.h"
#include "scripts/objects/demointerface.h"
#include "scripts/objects/demofxdirector.h"
#include "scripts/objects/demofxprop.h"
#include "scripts/objects/demoprobes.h"
#include "scripts/objects/demoprop.h"
#include "scripts/objects/demotitle.h"
#include "scripts/objects/demostagehand.h"
#include "scripts/objects/demowaypoints.h"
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
    {kAnyPosition, DemoProp::kCountFrameKey, DemoProp::bhv_CountFrame},
    {kAnyPosition, DemoProp::kCountInitKey, DemoProp::bhv_CountInit},
    {kAnyPosition, DemoBody::kCrateInitKey, DemoBody::bhv_CrateInit},
    {kAnyPosition, DemoBody::kBallInitKey, DemoBody::bhv_BallInit},
    {kAnyPosition, DemoWaypoints::kWalkerFrameKey, DemoWaypoints::bhv_WalkerFrame},
    {kAnyPosition, DemoWaypoints::kCamProbeFrameKey, DemoWaypoints::bhv_CamProbeFrame},
    {kAnyPosition, DemoFxDirector::kTimelineKey, DemoFxDirector::bhv_Timeline},
    {kAnyPosition, DemoFxCube::kExplodeKey, DemoFxCube::bhv_Explode},
    {kAnyPosition, DemoFxProp::kFrameKey, DemoFxProp::bhv_Frame},
    {kAnyPosition, DemoInterface::kTrackKey, DemoInterface::bhv_Track},
    {kAnyPosition, DemoProbes::kProbeFrameKey, DemoProbes::bhv_ProbeFrame},
    {kAnyPosition, DemoProbes::kTriggerFrameKey, DemoProbes::bhv_TriggerFrame},
    {kAnyPosition, DemoDirector::kTimelineKey, DemoDirector::bhv_Timeline},
    {kAnyPosition, DemoDancer::kFrameKey, DemoDancer::bhv_Frame},
    {kAnyPosition, DemoClock::kFrameKey, DemoClock::bhv_Frame},
    {kAnyPosition, DemoFountain::kFrameKey, DemoFountain::bhv_Frame},
    {kAnyPosition, DemoTitle::kFrameKey, DemoTitle::bhv_Frame},
    {kAnyPosition, DemoStagehand::kTimelineKey, DemoStagehand::bhv_Timeline},
};
} // namespace

Table Registry()
{
    return kRows;
}

} // namespace scripts::objects
