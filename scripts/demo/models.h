// The demo world's own models: they stand in for nothing a subsystem describes and exist only so that the
// demo data shows what the engine and the kit do. Includes nothing of the engine.
#pragma once

#include "scripts/demo/demobeacon_model.h"
#include "scripts/demo/demobody_model.h"
#include "scripts/demo/democinematicdriver_model.h"
#include "scripts/demo/democlock_model.h"
#include "scripts/demo/demodancer_model.h"
#include "scripts/demo/demodirector_model.h"
#include "scripts/demo/demofountain_model.h"
#include "scripts/demo/demofxcube_model.h"
#include "scripts/demo/demofxdirector_model.h"
#include "scripts/demo/demofxprop_model.h"
#include "scripts/demo/demointerface_model.h"
#include "scripts/demo/demointerfaceskin_model.h"
#include "scripts/demo/demojoiner_model.h"
#include "scripts/demo/demoleveldriver_model.h"
#include "scripts/demo/demolifedrop_model.h"
#include "scripts/demo/demoplayerstart_model.h"
#include "scripts/demo/demoprobes_model.h"
#include "scripts/demo/demoprop_model.h"
#include "scripts/demo/demosectorstarter_model.h"
#include "scripts/demo/demospikes_model.h"
#include "scripts/demo/demostagehand_model.h"
#include "scripts/demo/demotitle_model.h"
#include "scripts/demo/demotracer_model.h"
#include "scripts/demo/demowaypoints_model.h"

namespace scripts::demo
{

// Gathers the addresses of the demo's model descriptions in one constant table, so that code which
// walks the demo's models needs this name alone and not each model's namespace. The entries point
// at constants that last as long as the program, so the table owns nothing and nobody frees what
// it names. A namespace with several models has an entry for each: DemoWaypoints gives kWalker and
// kCamProbe, DemoBody its crate and its ball. Including a model's header above does not enter it
// here; a new model needs both. The models' functions are bound elsewhere, by key, in the demo's
// registry rows.
inline constexpr const ModelDescription* kModels[] = {
    &DemoProp::kModel,
    &DemoBody::kCrate,
    &DemoBody::kBall,
    &DemoWaypoints::kWalker,
    &DemoWaypoints::kCamProbe,
    &DemoFxDirector::kModel,
    &DemoFxCube::kModel,
    &DemoFxProp::kModel,
    &DemoInterface::kModel,
    &DemoProbes::kProbe,
    &DemoProbes::kTrigger,
    &DemoDirector::kModel,
    &DemoDancer::kModel,
    &DemoClock::kModel,
    &DemoFountain::kModel,
    &DemoTitle::kModel,
    &DemoStagehand::kModel,
    &DemoJoiner::kModel,
    &DemoPlayerStart::kModel,
    &DemoBeacon::kModel,
    &DemoTracer::kModel,
    &DemoSpikes::kModel,
    &DemoSectorStarter::kModel,
    &DemoLevelDriver::kModel,
    &DemoCinematicDriver::kModel,
    &DemoLifeDrop::kModel,
    &DemoInterfaceSkin::kModel,
};

} // namespace scripts::demo
