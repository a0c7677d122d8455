// The interface object's hold on the player character: its two forms, which one is the main actor, its
// membership of the actor and sector managers, and its death.
#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiworld.h"
#include "scripts/camera/camera_keys.h"
#include "scripts/camera/global.h"
#include "scripts/camera/global_vars.h"
#include "scripts/camera/menuingame.h"
#include "scripts/camera/universe_model.h"
#include "scripts/enemies/brute/actor_manager.h"
#include "scripts/enemies/brute/actor_manager_model.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/levels/sector_manager.h"
#include "scripts/levels/sector_manager_model.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_model.h"
#include "scripts/player/talvan_walls.h"

#include <cstddef>

namespace scripts::Global
{
namespace
{
constexpr std::int32_t kPlayerActors = 0;

enum class Object
{
    ActorManager,
    SectorManager,
    Menu,
};

ObjRef RefFor(Object o)
{
    static KeyCache keys({KeySpec{type::Object, Actor_Manager::kObjectKey},
                          KeySpec{type::Object, Sector_Manager::kObjectKey},
                          KeySpec{type::Object, MenuInGame::kObjectKey}});
    keys.Refresh();
    return keys[static_cast<std::size_t>(o)];
}

// Whether the object runs the player model, and its wraith flag.
bool IsPlayer(ObjRef actor)
{
    const AI_Instance* instance = InstanceOf(actor);
    return instance && IsOfModel(instance, Talvan::kModel);
}

bool IsForm(ObjRef actor, bool wraith)
{
    if (!IsPlayer(actor))
    {
        return false;
    }
    std::int32_t isWraith = 0;
    Talvan::fn_IsShapeOn(actor, &isWraith);
    return (isWraith != 0) == wraith;
}

void Manage(ObjRef actor, bool on)
{
    if (on)
    {
        Actor_Manager::fn_AddActor(RefFor(Object::ActorManager), kPlayerActors, actor);
        Sector_Manager::fn_AddIO(RefFor(Object::SectorManager), actor);
        return;
    }
    Actor_Manager::fn_RemoveActor(RefFor(Object::ActorManager), kPlayerActors, actor);
    Sector_Manager::fn_RemoveIO(RefFor(Object::SectorManager), actor);
}

// Out of the per-frame update lists and deactivated.
void Hide(ObjRef actor)
{
    OBJ_GameObject* object = ObjectOf(actor);
    AI_Obj_SetUpdateDisabled(object, 1);
    AI_Obj_SetDeactivated(object, 1);
}

// The form registers when none of its kind is; with the other form registered, the one the universe names
// active stays the main actor and the other is hidden.
void Register(AI_Instance* self, ObjRef actor, Var<ObjRef> mine, Var<ObjRef> other, bool activeWhenFlag,
              const char* said)
{
    Diag_Hook(said);
    Set(self, mine, actor);
    const ObjRef registered = Get(self, other);
    if (ObjectOf(registered))
    {
        const bool flag = Get(camera::GameState(), Universe::kAshWraightActive) != 0;
        if (flag != activeWhenFlag)
        {
            Hide(actor);
            return;
        }
        Hide(registered);
        Manage(registered, false);
    }
    AI_Glob_SetObject(ObjectOf(actor), 0);
    Manage(actor, true);
}

// The event screen of a death: 512 with blood on, else by the kind of death.
std::int32_t DeathScreen()
{
    if (AI_Game_IsBloodOn() != 0)
    {
        return 512;
    }
    std::int32_t kind = 0;
    Talvan::fn_IsFatalFall(kMainActor, &kind);
    switch (kind)
    {
    case 0:
        return 516;
    case 2:
    case 3:
    case 4:
        return 515;
    case 5:
        return 513;
    case 6:
        return 514;
    default:
        return 512;
    }
}
} // namespace

void fn_IsTalvanForm(ObjRef global, std::int32_t* yes, ObjRef actor)
{
    Procedure frame(global, kModel);
    *yes = IsForm(RefOf(ObjectOf(actor)), false) ? 1 : 0;
}

void fn_IsAshWraightForm(ObjRef global, std::int32_t* yes, ObjRef actor)
{
    Procedure frame(global, kModel);
    *yes = IsForm(RefOf(ObjectOf(actor)), true) ? 1 : 0;
}

void fn_RegisterPlayer(ObjRef global, ObjRef actor)
{
    Procedure frame(global, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef resolved = RefOf(ObjectOf(actor));
    if (!self || resolved == kNoObject)
    {
        return;
    }
    if (IsForm(resolved, false) && Get(self, mo_Talvan) == kNoObject)
    {
        Register(self, resolved, mo_Talvan, mo_AshWraight, false, "Talvan Registered");
    }
    else if (IsForm(resolved, true) && Get(self, mo_AshWraight) == kNoObject)
    {
        Register(self, resolved, mo_AshWraight, mo_Talvan, true, "AshWraight Registered");
    }
}

void fno_GetShapeObject(ObjRef global, ObjRef* out, std::int32_t form)
{
    Procedure frame(global, kModel);
    AI_Instance* self = frame.instance();
    *out = form == 0 ? Get(self, mo_Talvan) : form == 1 ? Get(self, mo_AshWraight) : kNoObject;
}

void fn_SetPlayerManaged(ObjRef global, std::int32_t on)
{
    Procedure frame(global, kModel);
    Manage(RefOf(ObjectOf(kMainActor)), on != 0);
}

void fn_OnPlayerDeath(ObjRef global)
{
    Procedure frame(global, kModel);
    if (Get(frame.instance(), mi_Registered) == 0)
    {
        fn_ShowEventScreen(frame.self(), DeathScreen());
    }
    MenuInGame::fn_OpenGameOverPage(RefFor(Object::Menu));
}

} // namespace scripts::Global
