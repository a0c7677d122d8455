/*
 * Binds the demo models' script keys to compiled functions. A description such as kWalker holds
 * only keys for its functions, so the rows here are what joins a key to code, and Registry hands
 * them over for installing. For the walker the path is this: kWalker names kWalkerFrameKey as its
 * track 0, the row with that key names bhv_WalkerFrame, and with the table installed the game runs
 * that function for the track. The rows are constant, so there is no setup to run before asking
 * for them.
 */
#include "scripts/demo/registry.h"

#include "scripts/demo/demobeacon.h"
#include "scripts/demo/demobody.h"
#include "scripts/demo/democinematicdriver.h"
#include "scripts/demo/democlock.h"
#include "scripts/demo/demodancer.h"
#include "scripts/demo/demodirector.h"
#include "scripts/demo/demofountain.h"
#include "scripts/demo/demofxcube.h"
#include "scripts/demo/demofxdirector.h"
#include "scripts/demo/demofxprop.h"
#include "scripts/demo/demointerface.h"
#include "scripts/demo/demointerfaceskin.h"
#include "scripts/demo/demojoiner.h"
#include "scripts/demo/demoleveldriver.h"
#include "scripts/demo/demolifedrop.h"
#include "scripts/demo/demoplayerstart.h"
#include "scripts/demo/demoprobes.h"
#include "scripts/demo/demoprop.h"
#include "scripts/demo/demosectorstarter.h"
#include "scripts/demo/demospikes.h"
#include "scripts/demo/demostagehand.h"
#include "scripts/demo/demotitle.h"
#include "scripts/demo/demotracer.h"
#include "scripts/demo/demowaypoints.h"

namespace scripts::demo
{
namespace
{
// A row is a position, a function key and the function to run for it. All rows here use
// kAnyPosition, so the key alone tells one demo function from another. Rows go by function and not
// by model: DemoProp has two, one for its frame and one for its init. Take the key from the
// model's header, as 0x0e000a33 comes from kWalkerFrameKey, so that description and row cannot
// drift apart.
constexpr Row kRows[] = {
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
    {kAnyPosition, DemoJoiner::kFrameKey, DemoJoiner::bhv_Frame},
    {kAnyPosition, DemoPlayerStart::kStartKey, DemoPlayerStart::bhv_Start},
    {kAnyPosition, DemoPlayerStart::kInputKey, DemoPlayerStart::bhv_SwitchInputOn},
    {kAnyPosition, DemoBeacon::kFrameKey, DemoBeacon::bhv_Frame},
    {kAnyPosition, DemoTracer::kCountKey, DemoTracer::bhv_Count},
    {kAnyPosition, DemoTracer::kTraceKey, DemoTracer::bhv_Trace},
    {kAnyPosition, DemoSpikes::kHurtKey, DemoSpikes::bhv_Hurt},
    {kAnyPosition, DemoSectorStarter::kFrameKey, DemoSectorStarter::bhv_Frame},
    {kAnyPosition, DemoLevelDriver::kLeverKey, DemoLevelDriver::bhv_TurnLever},
    {kAnyPosition, DemoLevelDriver::kPickupKey, DemoLevelDriver::bhv_CollectPickup},
    {kAnyPosition, DemoCinematicDriver::kFrameKey, DemoCinematicDriver::bhv_Frame},
    {kAnyPosition, DemoLifeDrop::kFrameKey, DemoLifeDrop::bhv_Frame},
    {kAnyPosition, DemoInterfaceSkin::kFrameKey, DemoInterfaceSkin::bhv_Frame},
};
} // namespace

// Returns the same rows at each call and changes no state, so it may be called repeatedly.
Table Registry()
{
    // The rows have static storage, so a Table that refers to them stays valid after the return.
    return kRows;
}

} // namespace scripts::demo
