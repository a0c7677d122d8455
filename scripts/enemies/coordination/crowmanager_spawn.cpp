// The flock's spawn: crows duplicated from the template into their slots, told their manager, spawn
// position, destination and command, and the slots' cinematic settings and holds.
#include "scripts/enemies/coordination/crowmanager.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/collision/colvec.h"
#include "scripts/camera/cinematic.h"
#include "scripts/camera/cinematic_model.h"
#include "scripts/enemies/coordination/crow.h"
#include "scripts/enemies/coordination/crow_vars.h"
#include "scripts/enemies/coordination/crowmanager_shared.h"
#include "scripts/enemies/coordination/crowmanager_vars.h"
#include "scripts/enemies/coordination/enemies_cinematiclink.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::CrowManager
{
namespace
{
// Turns the manager's slot settings into crows. bhv_Spawn walks a range of slots, and for each
// free one Spawn duplicates the template, hands the new crow its data and sends its command last;
// the behaviour then records the crow in the slot. A cinematic slot's crow is also sent settings
// at once and a hold message later. The release functions work on the same slot arrays: one marks
// a crow's slot as released, the other reports whether any cinematic slot still waits. After the
// loop, track 2 is switched to the after-spawn function.
enum class Facing
{
    AwayFromOrigin,
    Random,
};

bool SpawnIsZero(const MATH_Vector& v)
{
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

// Leaves kNoObject in out when the duplication fails, so callers must check it. An empty template
// or a zero position is reported here but does not stop the attempt.
void Spawn(ObjRef manager, ObjRef* out, ObjRef crowTemplate, const MATH_Vector& position, ObjRef master,
           std::int32_t command, std::int32_t spawnMode, const MATH_Vector& destination, Facing facing)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    *out = kNoObject;
    if (crowTemplate == kNoObject)
    {
        Diag_Hook("Invalid Template used");
    }
    if (SpawnIsZero(position))
    {
        Diag_Hook("Invalid Location used");
    }
    // Stored before the command is sent, because SendCommand takes the spawn mode from the
    // manager's instance and not from a parameter. The value stays even if no crow is made.
    Set(self, mi_SpawnMode, spawnMode);
    OBJ_GameObject* crow = AI_Obj_Duplicate(ObjectOf(crowTemplate), position, frame.object());
    if (!crow)
    {
        return;
    }
    const ObjRef made = RefOf(crow);
    Crow::fn_SetSpawnPosition(made, position);
    Crow::fn_SetManager(made, manager);
    Crow::fn_SetDestination(made, destination);
    if (master != kNoObject)
    {
        Crow::fn_SetMaster(made, master);
    }
    if (facing == Facing::AwayFromOrigin)
    {
        // The sight is the spawn position negated, so it points from the crow back towards the
        // world origin: a crow at (3, 4, 0) gets (-3, -4, 0), passed on at its full length of 5.
        AI_Obj_SetSightAndUp(crow, COL_Mul(position, -1.0f), MATH_Vector{0.0f, 0.0f, 1.0f});
    }
    else
    {
        // The height part is drawn from 0 to 1, so a free crow does not start out facing
        // downwards.
        const MATH_Vector sight{AI_Rand_Float(-1.0f, 1.0f), AI_Rand_Float(-1.0f, 1.0f), AI_Rand_Float(0.0f, 1.0f)};
        const float length = COL_Length(sight);
        // A draw of zero length cannot be scaled to a unit vector, so straight up takes its place.
        AI_Obj_SetSight(crow, length > 0.0f ? COL_Mul(sight, 1.0f / length) : MATH_Vector{0.0f, 0.0f, 1.0f});
    }
    // Sent last, so that the crow already has its manager, destination and master when the command
    // goes out.
    SendCommand(self, frame.self(), made, static_cast<float>(command), {});
    *out = made;
}

// The cinematic index is stored from 1, with 0 for none. An action counts from 0 upwards, but only
// when the manager itself may stand in as the actor.
bool HasCinematic(const AI_Instance* self, std::uint32_t slot)
{
    return GetAt(self, mai_SlotCinematicIndex, slot) > 0 ||
           (GetAt(self, mai_SlotCinematicAction, slot) >= 0 && Get(self, mi_CinematicUseSelf) != 0);
}

// The mode bits each spawn mode gives the flock in the fight manager, and the command its crows get.
void AfterSlot(AI_Instance* self)
{
    const ObjRef fight = Keys()[kFightManager];
    // Command 1 is the one bhv_PathFollow waits for before it starts the path. Mode 2 leaves both
    // the mode bits and the command as they are.
    switch (Get(self, mi_SpawnMode))
    {
    case 0:
        Enemies_FightManager::fn_Actor_SetModeBits(fight, Get(self, mo_FightActor), 0x80000);
        Set(self, mi_LaunchCommand, 4);
        break;
    case 1:
        Enemies_FightManager::fn_Actor_SetModeBits(fight, Get(self, mo_FightActor), 0x100000);
        Set(self, mi_LaunchCommand, 1);
        break;
    case 2:
        break;
    default:
        Diag_Hook("CrowManager::bhv_Spawn : unknown spawn mode");
        break;
    }
}
} // namespace

void fn_SpawnCrow(ObjRef manager, ObjRef* out, ObjRef crowTemplate, const MATH_Vector& position, ObjRef master,
                  std::int32_t command, std::int32_t spawnMode, const MATH_Vector& destination)
{
    Spawn(manager, out, crowTemplate, position, master, command, spawnMode, destination, Facing::AwayFromOrigin);
}

void fn_SpawnFreeCrow(ObjRef manager, ObjRef* out, ObjRef crowTemplate, const MATH_Vector& position, ObjRef master,
                      std::int32_t command, std::int32_t spawnMode, const MATH_Vector& destination)
{
    Spawn(manager, out, crowTemplate, position, master, command, spawnMode, destination, Facing::Random);
}

int bhv_Spawn()
{
    AI_Instance* self = AI_CurInstance;
    const ObjRef manager = RefOf(AI_CurObject);
    const std::int32_t first = Get(self, mi_FirstSlot);
    const std::int32_t count = Get(self, mi_SpawnCount);
    ObjRef actor = Get(self, mo_CinematicActor);
    // With mi_CinematicUseSelf set, the manager takes the place of a missing actor, which
    // fn_Slot_SendCinematicSettings recognises by comparing it with itself.
    if (actor == kNoObject && Get(self, mi_CinematicUseSelf) != 0)
    {
        actor = manager;
    }
    // The end is computed in 64 bits so that a large first slot and count cannot overflow. A
    // negative first slot starts at 0 but still shortens the range: first -2 with count 5 covers
    // slots 0 to 2.
    for (std::int32_t i = first < 0 ? 0 : first;
         i < first + static_cast<std::int64_t>(count) && i < static_cast<std::int32_t>(kSlots); ++i)
    {
        const auto slot = static_cast<std::uint32_t>(i);
        const bool cinematic = HasCinematic(self, slot);
        const ObjRef link = GetAt(self, mao_SlotCinematicLink, slot);
        bool linkEnded = false;
        // A cinematic slot whose link has ended gets no crow. A link of another model is reported,
        // and the slot is still filled.
        if (cinematic && link != kNoObject)
        {
            if (IsOfModel(InstanceOf(link), Enemies_CinematicLink::kModel))
            {
                std::int32_t ended = 0;
                Enemies_CinematicLink::fni_IsEnded(link, &ended);
                linkEnded = ended != 0;
            }
            else
            {
                Diag_Hook("CrowManager::bhv_Spawn : the slot's link is not a cinematic link");
            }
        }
        ObjRef crow = kNoObject;
        if (!linkEnded && GetAt(self, mao_Children, slot) == kNoObject)
        {
            const ObjRef crowTemplate = Get(self, mo_CrowTemplate);
            if (IsOfModel(InstanceOf(crowTemplate), Crow::kModel))
            {
                // In mode 2 the positions already stored for the slots are used; the other modes
                // take them afresh from the slot's location object.
                if (Get(self, mi_SpawnMode) != 2)
                {
                    SetAt(self, mav_SlotPositions, slot, PositionOf(GetAt(self, mao_SlotLocation, slot)));
                }
                fn_SpawnCrow(manager, &crow, crowTemplate, GetAt(self, mav_SlotPositions, slot),
                             Get(self, mo_CrowMaster), Get(self, mi_LaunchCommand), Get(self, mi_SpawnMode),
                             GetAt(self, mav_SlotTargets, slot));
            }
            else
            {
                Diag_Hook("CrowManager::bhv_Spawn : the template does not run the crow model");
            }
        }
        // A slot that was skipped or failed to spawn leaves crow empty, and then neither the
        // counts nor the slot array change.
        if (AI_Instance* block = InstanceOf(crow))
        {
            Set(block, Crow::mi_Slot, i);
            // Must come before mi_ChildCount is raised below, since the leader is the crow spawned
            // while the count is still 0.
            Crow::fn_SetLeader(crow, Get(self, mi_ChildCount) == 0 ? 1 : 0);
            if (cinematic)
            {
                // The stored index counts from 1 and the cinematic's places from 0, so a stored 3
                // is passed as 2. A slot chosen by its action alone, with index 0, passes -1.
                fn_Slot_SendCinematicSettings(
                    manager, actor, Get(self, mi_CinematicUseSelf), crow, GetAt(self, mai_SlotCinematicIndex, slot) - 1,
                    GetAt(self, maf_SlotCinematicDelay, slot), GetAt(self, mai_SlotCinematicAction, slot),
                    GetAt(self, mai_SlotCinematicParam, slot), GetAt(self, maf_SlotAnimFrequency, slot),
                    GetAt(self, mao_SlotActionSource, slot), link);
                fn_Slot_Hold(manager, crow, link);
            }
            Set(self, mi_ChildCount, WrappingSum(Get(self, mi_ChildCount), 1));
            Set(self, mi_LastSpawnSlot, i);
            SetAt(self, mao_Children, slot, crow);
            Set(self, mi_SpawnedTotal, WrappingSum(Get(self, mi_SpawnedTotal), 1));
            ChangeFlags(self, kFinished | 0x40 | 0x80, kSpawned);
        }
        AfterSlot(self);
    }
    AI_Flow_SwitchTrack(2, Keys().Function(kAfterSpawnFn));
    return kGoOn;
}

void fn_Slot_SendCinematicSettings(ObjRef manager, ObjRef actor, std::int32_t useSelf, ObjRef crow, std::int32_t index,
                                   float delay, std::int32_t action, std::int32_t parameter, float frequency,
                                   ObjRef source, ObjRef link)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    if (actor == kNoObject && useSelf == 0)
    {
        return;
    }
    MATH_Vector point{};
    float fromSelf = 0.0f;
    // When the manager is its own actor, the crow's present position is the point. With a
    // cinematic, the crow is entered at its index first and that place's position is read back.
    // For any other actor the point stays zero and the message is still sent.
    if (Designates(actor, frame.self()))
    {
        fromSelf = 1.0f;
        point = PositionOf(crow);
    }
    else if (IsOfModel(InstanceOf(actor), Cinematic::kModel))
    {
        Cinematic::fn_SetActor(actor, crow, index);
        Cinematic::fnv_GetActorPlacePosition(actor, &point, index);
    }
    if (frequency == 0.0f)
    {
        Diag_Hook("AI Error: The Animation Frequency should be greater than 0.0");
    }
    // Bit 0 needs both mi_CinematicUseSelf and mi_CinematicFlagA, while bit 1 needs just
    // mi_CinematicFlagB. With all three set the value is 3; without the first it is 2. It travels
    // as a float in vec1.
    std::int32_t flags = Get(self, mi_CinematicUseSelf) != 0 && Get(self, mi_CinematicFlagA) != 0 ? 1 : 0;
    flags += Get(self, mi_CinematicFlagB) != 0 ? 2 : 0;
    AI_Message settings{};
    settings.id = 7;
    settings.i1 = 9;
    settings.i2 = action;
    settings.f1 = delay;
    settings.f2 = frequency;
    settings.vec1 = {static_cast<float>(parameter), fromSelf, static_cast<float>(flags)};
    settings.vec2 = point;
    settings.object = source;
    settings.sender = link;
    if (OBJ_GameObject* to = ObjectOf(crow))
    {
        AI_Msg_Send(to, &settings);
    }
}

// Uses the same message id as the settings, told apart by i1: 10 here and 9 there. The delay of 1
// puts the hold after the settings, which are sent at once. The link is played even if the crow
// has no object.
void fn_Slot_Hold(ObjRef manager, ObjRef crow, ObjRef link)
{
    Procedure frame(manager, kModel);
    if (OBJ_GameObject* to = ObjectOf(crow))
    {
        AI_Message hold{};
        hold.id = 7;
        hold.i1 = 10;
        AI_Msg_SendDelayed(to, &hold, 1.0f);
    }
    if (link != kNoObject)
    {
        Enemies_CinematicLink::fn_Play(link);
    }
}

void fn_Slot_Release(ObjRef manager, ObjRef crow)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    for (std::uint32_t i = 0; i < kSlots; ++i)
    {
        // An empty crow must match nothing, or it could mark an unused slot as released.
        if (crow != kNoObject && Designates(GetAt(self, mao_Children, i), crow))
        {
            SetAt(self, mai_SlotReleased, i, 1);
            return;
        }
    }
}

// Starts from 1 and drops to 0 at the first crow still waiting, so a flock with no crows counts as
// released. Empty slots and slots without cinematic settings do not hold it back.
void fni_AllSlotsReleased(ObjRef manager, std::int32_t* out)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    *out = 1;
    for (std::uint32_t i = 0; i < kSlots; ++i)
    {
        // An action of 0 or more counts here even when mi_CinematicUseSelf is 0, and an action
        // source is enough by itself.
        const bool cinematic = GetAt(self, mai_SlotCinematicIndex, i) > 0 ||
                               GetAt(self, mai_SlotCinematicAction, i) >= 0 ||
                               GetAt(self, mao_SlotActionSource, i) != kNoObject;
        if (GetAt(self, mao_Children, i) != kNoObject && cinematic && GetAt(self, mai_SlotReleased, i) != 1)
        {
            *out = 0;
            return;
        }
    }
}

} // namespace scripts::CrowManager
