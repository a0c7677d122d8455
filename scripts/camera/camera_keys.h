// The archive keys the camera scripts resolve: the camera's and the manager's objects and the
// registered functions that the camera and the manager put on their tracks. One cache for the folder,
// filled again when the world generation moves.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

struct AI_Function;

namespace scripts::camera
{

enum class Key
{
    CameraObject,
    ManagerObject,
    Universe,
    CombatManager,
    RewindManager,
    Messages,
    ListenerLost,
    SelectZone,
    ModeZone,
    ModeFollow,
    ModeFreeCam,
    ModeFreeLook,
    ModeAlternate,
    ModeDebugFree,
    ModeResume,
    ModeFixed,
    ModeTransition,
    ModeSpecialCut,
    ManagerMessages,
    ManagerZoneMode,
    ManagerIdleMode,
    ManagerWaitCinematic,
    ManagerWaitReturnDelay,
    ManagerOnRemoved,
    ZoneMessages,
    ZoneOnRemoved,
    ZoneRegister,
    Count,
};

// The resolved word of the key (0 when the archive has nothing under it).
std::uint32_t Resolved(Key key);
OBJ_GameObject* ObjectFor(Key key);
AI_Function* FunctionFor(Key key);

} // namespace scripts::camera
