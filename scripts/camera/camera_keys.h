// The archive keys the camera scripts resolve: the camera's, the manager's and the interface object's
// objects, the objects they tell, and the registered functions that they put on their tracks. One cache for the folder,
// filled again when the world generation moves.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

struct AI_Function;
struct AI_Instance;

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
    ForgetRemoved,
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
    GlobalObject,
    MenuInGameObject,
    InterfaceManagerObject,
    TextObject,
    GlobalMain,
    GlobalWaitMapChange,
    ChangeMapWatch,
    SlotOneModel,
    // The camera's four sounds, by type.
    Sound1,
    Sound2,
    Sound3,
    Sound4,
    Count,
};

// The resolved word of the key (0 when the archive has nothing under it).
std::uint32_t Resolved(Key key);
OBJ_GameObject* ObjectFor(Key key);
AI_Function* FunctionFor(Key key);
// The game state's block (the universe's).
AI_Instance* GameState();

} // namespace scripts::camera
