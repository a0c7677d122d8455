// The update-mirror model's procedures and registered functions, and the player model's procedures that
// make and drop the followers an owner of that model holds.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Mirror
{

// The object's update state (kept out of the update lists at 0), and the same for each object it holds at
// bytes 4, 8 and 16 to 36 (not those objects' own).
void fn_SetActive(ObjRef object, std::int32_t active);
int bhv_MirrorUpdateState();

} // namespace scripts::Mirror

namespace scripts::Talvan
{

// Missing followers made from their templates at the origin in the main world, then every follower bound
// to the owner (its owner word, its strand modifiers' target, enabled, updated).
void fn_SetupFollowers(ObjRef owner);
// Every slot holding the follower is emptied, the follower's strand modifiers unbound and disabled.
void fn_ReleaseFollower(ObjRef owner, ObjRef follower);
// The followers set up, then the mirror of the update state on track 2.
int bhv_StartFollowers();

} // namespace scripts::Talvan
