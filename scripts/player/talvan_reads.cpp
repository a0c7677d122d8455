/*
 * Answers other models' questions about the player through out parameters. The single values go
 * through one template that opens a frame on the player's model and reads one variable, while the
 * interface and checkpoint answers open their own frame because they combine several conditions.
 * No function here sets a variable of the player's block.
 */
#include "scripts/player/talvan_reads.h"

#include "engine/ai/natives/aiobjplace.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_manager.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"

namespace scripts::Talvan
{
namespace
{
// The variable's type decides the result type, so one body serves numbers and object references
// alike.
template <class T> T Read(ObjRef player, Var<T> var)
{
    Procedure frame(player, kModel);
    return Get(frame.instance(), var);
}
// The interactive objects that call up the interface when the player stands at them.
constexpr std::int32_t kInterfaceIOType = 12;
// The action of a drop off a hold, in which no checkpoint is taken.
constexpr std::int32_t kReadsDropAction = 44;
} // namespace

// The target is an object reference, handed out here as a plain 32-bit integer.
void fni_GetPlayerInt1056(ObjRef player, std::int32_t* out)
{
    *out = static_cast<std::int32_t>(Read(player, mo_Target));
}

void fni_GetPlayerInt5264(ObjRef player, std::int32_t* out)
{
    *out = Read(player, mi_LifeMax);
}

void fni_GetPlayerInt1924(ObjRef player, std::int32_t* out)
{
    *out = Read(player, mi_StrandSwingLevel);
}

void fni_GetPlayerInt4976(ObjRef player, std::int32_t* out)
{
    *out = Read(player, mb_MoveSetSpecial);
}

// Tests the main weapon's hand position, not mi_State, whatever the name suggests.
void fni_IsPlayerState2(ObjRef player, std::int32_t* out)
{
    *out = Read(player, mi_MainWeaponHandPos) == 2 ? 1 : 0;
}

void fni_WantsInterface(ObjRef player, std::int32_t* out)
{
    Procedure frame(player, kModel);
    *out = 0;
    OBJ_GameObject* object = frame.object();
    if (!frame.instance() || !object)
    {
        return;
    }
    // Settles the answer before any position or search is needed.
    if (Get(frame.instance(), mb_MoveSetSpecial) != 0)
    {
        *out = 1;
        return;
    }
    MATH_Vector position{};
    MATH_Vector sight{};
    AI_Obj_GetPosition(object, &position);
    AI_Obj_GetSight(object, &sight);
    // Starts as no object, so the answer becomes 1 only if the search puts one here. An object of
    // type 12 level with the player and 2 m ahead qualifies; one 4 m ahead does not.
    ObjRef found = kNoObject;
    IO_Manager::fn_FindNearestIO(IO_Manager::Object(), &found,
                                 IO_Manager::kFindType | IO_Manager::kFindDistance | IO_Manager::kFindHeight,
                                 kInterfaceIOType, position, sight, 3.0f, 0.0f, -0.5f, 2.0f);
    *out = found != kNoObject ? 1 : 0;
}

void fn_LifeGainShown(ObjRef) {}

// One failed condition is enough to refuse: a player with life 40 is still turned down while
// action 44 runs.
void fn_CanTakeCheckpoint(ObjRef player, std::int32_t* out)
{
    Procedure frame(player, kModel);
    AI_Instance* instance = frame.instance();
    const std::int32_t state = Get(instance, mi_State);
    *out = instance && state != state::Air && state != state::Dead &&
                   Get(instance, mi_CurrentAction) != kReadsDropAction && Get(instance, mi_Life) > 0
               ? 1
               : 0;
}

void fn_IsPlayerReady(ObjRef player, std::int32_t* out)
{
    *out = Read(player, mb_InitDone);
}

void fni_GetPlayerItem(ObjRef player, ObjRef* out, std::int32_t kind)
{
    *out = kind == 0 ? Read(player, mo_MainWeapon) : kind == 1 ? Read(player, mo_SecondWeapon) : kNoObject;
}

} // namespace scripts::Talvan
