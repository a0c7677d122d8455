// The free behaviour: the actor without a target, on its wall holds, leaps and landings; with the body's
// hurt of what it touches and the leap along a jump zone.
#include "scripts/enemies/horde/horde.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicolframe.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aicolzonetests.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/jumpzone.h"
#include "scripts/enemies/horde/horde_displace.h"
#include "scripts/enemies/horde/horde_hits.h"
#include "scripts/enemies/horde/horde_moves.h"
#include "scripts/enemies/horde/horde_shared.h"
#include "scripts/enemies/horde/horde_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

#include <cmath>

namespace scripts::Horde
{
namespace
{
constexpr std::int32_t kFreeGroundContact = 64;
constexpr std::int32_t kBodyZone = 2;
constexpr std::int32_t kMostContacts = 24;
constexpr std::uint32_t kSpotModelKey = 0x32002A41;
constexpr std::uint32_t kHeavyModelKey = 0x0800146E;

// Tells whether the object runs the model behind one of the two keys. Any key other than
// kSpotModelKey is looked up as kHeavyModelKey, so a third model needs its own entry and index
// here. A key that resolves to no model gives false.
bool RunsKey(ObjRef object, std::uint32_t key)
{
    static KeyCache keys({KeySpec{type::Model, kSpotModelKey}, KeySpec{type::Model, kHeavyModelKey}});
    keys.Refresh();
    const AI_Model* model = ADDR32_ToPtrAs<AI_Model>(keys[key == kSpotModelKey ? 0 : 1]);
    return model && AI_Inst_IsModel(ObjectOf(object), model) != 0;
}

// Compares axis by axis, not by distance: with a limit of 0.3, a shift of 0.25 on both x and y
// does not count, though it is about 0.35 long. A difference equal to the limit does not count
// either.
bool Differs(const MATH_Vector& a, const MATH_Vector& b, float by)
{
    return std::fabs(a.x - b.x) > by || std::fabs(a.y - b.y) > by || std::fabs(a.z - b.z) > by;
}

// Leaving a wall: the body is pushed half-way towards the ground it touches.
void PushTowardsGround(ObjRef actor, AI_Instance* self, OBJ_GameObject* object)
{
    if (AI_Col_HasReport(object, kFreeGroundContact) == 0)
    {
        return;
    }
    MATH_Vector centre{};
    AI_Col_GetZoneWorldCenter(object, 0, &centre);
    MATH_Vector contact{};
    AI_Col_GetReportPoint(object, kFreeGroundContact, &contact);
    // Half the offset from the contact to a point 0.5 below the zone centre. A contact 0.4 to one
    // side gives a sideways shift of 0.2.
    MATH_Vector d = COL_Mul(COL_Sub(COL_Sub(centre, {0.0f, 0.0f, 0.5f}), contact), 0.5f);
    // A vertical part above 0.1 either way is dropped, so the push then only slides the body
    // sideways.
    if (std::fabs(d.z) > 0.1f)
    {
        d.z = 0.0f;
    }
    const MATH_Vector here = Get(self, mv_Position);
    const MATH_Vector there = COL_Add(here, d);
    // A shift over 0.3 on one axis is applied at once, one between 0.1 and 0.3 only on the frames
    // AI_Flow_EveryFifthFrame lets through, and a smaller one is ignored. The shift of 0.2 above
    // therefore waits for such a frame.
    if (Differs(there, here, 0.3f) || (AI_Flow_EveryFifthFrame(object) != 0 && Differs(there, here, 0.1f)))
    {
        fn_Place(actor, there, {});
    }
}

std::int32_t Entry(ObjRef actor, std::int32_t set)
{
    std::int32_t action = -1;
    fni_Entry_GetAction(actor, &action, set);
    return action;
}
} // namespace

// Runs one step for the current state. State and action are read once, after the wait check, so an
// action started here is acted on at the next call. States without a case do nothing.
int bhv_Free()
{
    AI_Instance* self = AI_CurInstance;
    OBJ_GameObject* object = AI_CurObject;
    const ObjRef actor = RefOf(object);
    if (BehaviourWaits(actor, self, object))
    {
        return kGoOn;
    }
    const std::int32_t state = Get(self, mi_State);
    const std::int32_t action = AI_Act_GetAction(object);
    const bool ended = AI_Act_IsActionEnded(object) != 0;
    const std::int32_t side = Get(self, mi_WallSide);
    const auto start = [&](std::int32_t next) { fn_Action_Set(actor, next, -1, 1, 1); };
    switch (state)
    {
    case 0:
        // The delay must be exactly zero, with no cinematic running, before set 0 is used. Until
        // then only action 1 is replaced, by a choice from set 1; other actions carry on.
        if (Get(self, mf_Idle_Delay) == 0.0f && !CinematicRunning())
        {
            start(Entry(actor, 0));
        }
        else if (action == 1)
        {
            start(Entry(actor, 1));
        }
        break;
    case 20:
        if (!ended)
        {
            break;
        }
        // In spawn mode 1, action 9 or a side other than 1 and 2 starts nothing, since the second
        // test wants mode 2.
        if (Get(self, mi_SpawnMode) == 1 && action != 9 && (side == 1 || side == 2))
        {
            start(side == 1 ? 40 : 37);
        }
        else if (Get(self, mi_SpawnMode) == 2)
        {
            start(action == 5 || action == 7 ? 25 : action == 6 || action == 8 ? 24 : 23);
        }
        break;
    case 21:
        fn_Sequence_Step(actor, state);
        break;
    case 52:
        fn_Behaviour_Switch(actor, ADDR32_ToPtrAs<AI_Function>(Get(self, mfn_Behaviour_Fight)));
        break;
    case 60:
        if (ended && (side == 1 || side == 2))
        {
            start(side == 1 ? 24 : 25);
        }
        break;
    case 61:
        if (ended)
        {
            std::int32_t idle = -1;
            Action_GetBest_Idle(actor, &idle);
            start(idle);
        }
        break;
    case 301:
    case 302:
    case 310:
    {
        fn_Sequence_Step(actor, state);
        std::int32_t hurt = 0;
        // The 0 for except leaves nobody out, so even the current target can be hurt by touch.
        fni_Body_HurtContacts(actor, &hurt, 0, 5, 2);
        if (state != 310)
        {
            PushTowardsGround(actor, self, object);
        }
        break;
    }
    case 320:
        fn_Sequence_Step(actor, state);
        fn_JumpZone_Update(actor);
        break;
    default:
        break;
    }
    return kGoOn;
}

// Hurts what the body zone touches, provided RecordVictim answers Recorded. The result is 1 when
// the pass reaches its end, even if every contact was skipped; it stays 0 with no contacts, too
// many of them, or the main actor's special mode on.
void fni_Body_HurtContacts(ObjRef actor, std::int32_t* out, std::int32_t except, std::int32_t kind, std::int32_t value)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    std::int32_t special = 0;
    Combat_Manager::fni_MainActorSpecialMode_Get(Keys()[kCombatManager], &special);
    if (!self || special != 0)
    {
        return;
    }
    // One slot more than the limit, so that a 25th contact has room and takes the count past
    // kMostContacts, instead of looking like a full but valid set of 24.
    std::uint32_t found[kMostContacts + 1] = {};
    const std::int32_t count =
        AI_Col_CollectObjectsInZone(frame.object(), {found, kMostContacts + 1}, kBodyZone, 2, 256, 0, 0);
    if (count <= 0)
    {
        return;
    }
    if (count > kMostContacts)
    {
        Diag_Hook("AI Error: Too many body collision for the AI", {static_cast<float>(count)});
        return;
    }
    for (std::int32_t i = 0; i < count; ++i)
    {
        const ObjRef other = found[i];
        // A non-zero except spares the target, the last interactor and objects running the
        // kSpotModelKey model. They are skipped before being recorded, so they take no room in the
        // history.
        if (except != 0 && (Designates(Get(self, mo_Target), other) ||
                            Designates(Get(self, mo_LastInteractor), other) || RunsKey(other, kSpotModelKey)))
        {
            continue;
        }
        // A victim that finds the history full is not hurt: it would be hurt again on every frame.
        if (RecordVictim(self, other) != HistoryEntry::Recorded)
        {
            continue;
        }
        const float strength =
            RunsKey(other, kHeavyModelKey) ? 10000.0f : static_cast<float>(Get(self, mi_InteractValue));
        fn_Hurt_Send(actor, other, kind, 3, 5, 5, value, Get(self, mi_AttackPower), strength, {},
                     Get(self, mv_Position), 0.0f);
    }
    *out = 1;
}

// Drives the leap over several calls, with mi_JumpZone as its memory: -1 means no zone is held.
// One call picks and starts a zone, later calls move the actor along it, and actions 23, 46 and 51
// give it back.
void fn_JumpZone_Update(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    const std::int32_t action = AI_Act_GetAction(frame.object());
    const ObjRef zones = Get(self, mo_JumpZoneManager);
    std::int32_t zone = Get(self, mi_JumpZone);
    if (action == 23 || action == 46 || action == 51)
    {
        JumpZone::fn_Jump_Release(zones, zone);
        Set(self, mi_JumpZone, -1);
        return;
    }
    if (zones == kNoObject)
    {
        return;
    }
    if (zone == -1)
    {
        JumpZone::fn_iSelectJumpZoneForObject(zones, &zone, Get(self, mo_Self), kNoObject);
        if (zone == -1)
        {
            return;
        }
        std::int32_t free = 0;
        // mi_JumpZone is still -1 here, so finding the zone taken leaves nothing to undo and the
        // next call selects again.
        JumpZone::fni_Zone_IsFree(zones, &free, zone);
        if (free == 0)
        {
            Diag_Hook("Jump Zone is already in used");
            return;
        }
        // Storing the zone makes later calls take the moving branch. This call returns after the
        // start, so the first placing comes with a later one.
        Set(self, mi_JumpZone, zone);
        JumpZone::fn_Jump_SetStartPoint(zones, zone, 0);
        JumpZone::fn_Jump_SetTotalTime(zones, zone, 0.6f);
        JumpZone::fn_Jump_Start(zones, zone);
        return;
    }
    float progress = 0.0f;
    JumpZone::fnf_Jump_GetProgress(zones, &progress, zone);
    // At a progress of 1 the actor is no longer placed, but the zone stays held until one of the
    // releasing actions is seen.
    if (progress < 1.0f)
    {
        MATH_Vector point{};
        JumpZone::fn_vJump_Update(zones, &point, zone);
        MATH_Vector direction{};
        JumpZone::fnv_Jump_GetDirection(zones, &direction, zone);
        fn_Place(actor, point, direction);
    }
}

} // namespace scripts::Horde
