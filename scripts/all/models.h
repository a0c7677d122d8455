// Every described script model, in subsystem order. Includes nothing of the engine: the data builders
// and the tests read it without linking the scripts.
#pragma once

#include "scripts/enemies/brute/actor_manager_model.h"
#include "scripts/enemies/brute/enemies_fxburst_model.h"
#include "scripts/enemies/brute/enemies_fxcopy_model.h"
#include "scripts/enemies/coordination/combat_manager_model.h"
#include "scripts/enemies/coordination/enemies_fightmanager_model.h"
#include "scripts/enemies/pursuer/messagerelay_model.h"
#include "scripts/objects/demobody_model.h"
#include "scripts/objects/democlock_model.h"
#include "scripts/objects/demodancer_model.h"
#include "scripts/objects/demodirector_model.h"
#include "scripts/objects/demofountain_model.h"
#include "scripts/objects/demofxcube_model.h"
#include "scripts/objects/demointerface_model.h"
#include "scripts/objects/demofxdirector_model.h"
#include "scripts/objects/demofxprop_model.h"
#include "scripts/objects/demoprobes_model.h"
#include "scripts/objects/demoprop_model.h"
#include "scripts/objects/demotitle_model.h"
#include "scripts/objects/demostagehand_model.h"
#include "scripts/objects/demowaypoints_model.h"
#include "scripts/objects/io_countdowntimer_model.h"
#include "scripts/player/talvan_model.h"

namespace scripts
{

inline constexpr const ModelDescription* kAllModels[] = {
    &IO_CountdownTimer::kModel,
    &Enemies_FXCopy::kModel,
    &Enemies_FXBurst::kModel,
    &MessageRelay::kModel,
    &Actor_Manager::kModel,
    &Enemies_FightManager::kModel,
    &Combat_Manager::kModel,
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
    &Talvan::kModel,
};

} // namespace scripts
