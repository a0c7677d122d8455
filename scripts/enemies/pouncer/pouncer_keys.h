// The coordination objects a Pouncer's fight procedures report to, resolved once per load.
#pragma once

#include "scripts/kit/objref.h"

namespace scripts::Pouncer
{

enum class Coordinator
{
    CombatManager,
    FightManager,
    Camera,
};

ObjRef CoordinatorOf(Coordinator which);
// The universe's word at byte 44: the fight manager is in use.
bool FightManagerInUse();

} // namespace scripts::Pouncer
