// The boss mechanics' due tests (duels, tornadoes, any special event), the duel's struggle input, its
// placements and particle bursts, and the tornadoes Torveli raises round the arena.
#include "scripts/enemies/boss_fights/sivrena_fight.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aipartgen.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/boss_fights/sivrena.h"
#include "scripts/enemies/boss_fights/sivrena_actions.h"
#include "scripts/enemies/boss_fights/sivrena_attacks.h"
#include "scripts/enemies/boss_fights/sivrena_hooks.h"
#include "scripts/enemies/boss_fights/sivrena_shared.h"
#include "scripts/enemies/boss_fights/sivrena_staging.h"
#include "scripts/enemies/coordination/weapon.h"
#include "scripts/enemies/coordination/weapon_model.h"
#include "scripts/enemies/horde/horde_moves.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vectors.h"

#include <algorithm>

namespace scripts::Sivrena
{
namespace
{
// The thresholds in order: one below the ratio ends the search; one at or above it not yet passed is due.
bool ThresholdDue(const AI_Instance* self, Run<float> thresholds, Run<std::int32_t> done)
{
    const float ratio = Get(self, mf_HP_Ratio);
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kThresholds); ++i)
    {
        // Relies on thresholds sorted from high to low. With 0.7, 0.4 and 0.2 and a ratio of 0.5,
        // the first is due if its flag is clear; once it is set, 0.4 lies below 0.5 and the search
        // ends. An unused threshold of 0 ends it for every positive ratio.
        if (GetAt(self, thresholds, i) < ratio)
        {
            return false;
        }
        if (GetAt(self, done, i) == 0)
        {
            return true;
        }
    }
    return false;
}

} // namespace

// Stays due while the duel runs, because the threshold's flag is set only when action 91 is left.
void fnb_Duel_IsDue(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    const AI_Instance* self = frame.instance();
    *out = self && Get(self, mi_HP) > 0 && ThresholdDue(self, maf_Duel_HP, mai_Duel_Done) ? 1 : 0;
}

// The limit of 36 on the squared distance means 6 units. The arena is raised only by Torveli, with
// a target, and while mi_Tornado_Allowed is set.
void fnb_Tornado_IsDue(ObjRef actor, std::int32_t* out, float x)
{
    Procedure frame(actor, kModel);
    const AI_Instance* self = frame.instance();
    *out = self && IsTorveli(self) && Get(self, mi_Tornado_Allowed) != 0 &&
                   ThresholdDue(self, maf_Tornado_HP, mai_Tornado_Done) && Get(self, mo_Target) != kNoObject &&
                   x <= 36.0f
               ? 1
               : 0;
}

void fnb_Special_IsDue(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    const AI_Instance* self = frame.instance();
    *out = 0;
    OBJ_GameObject* target = ObjectOf(Get(self, mo_Target));
    if (!self || !target)
    {
        return;
    }
    std::int32_t due = 0;
    // The order is a priority: the tornado first, then the duel, then the relay, each asked only
    // if the one before was not due. The squared horizontal distance is the form the tornado test
    // expects.
    fnb_Tornado_IsDue(actor, &due, AI_Obj_GetDistanceSqXY(frame.object(), target));
    if (due == 0)
    {
        fnb_Duel_IsDue(actor, &due);
    }
    if (due == 0)
    {
        fnb_Relay_IsDue(actor, &due);
    }
    *out = due;
}

void fnb_StepBack_Possible(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    const AI_Instance* self = frame.instance();
    const std::int32_t action = AI_Act_GetAction(frame.object());
    *out = 0;
    // A held cell behind leaves no room to step into. Action 35 and the attacks 37 to 66 must not
    // be cut short by another step.
    if (!self || Get(self, mi_Nav_CellBack) == kCellHeld || action == 35 || (action >= 37 && action <= 66))
    {
        return;
    }
    std::int32_t sector = 0;
    // Compares where the boss looks with where navigation wants it to go; only sector 2 rules the
    // step out.
    Horde::fni_Direction_Classify(actor, &sector, Get(self, mv_Nav_Sight), Get(self, mv_Nav_WantedDir), 0);
    *out = sector != 2 ? 1 : 0;
}

// The answer is always written: it stays all zero without an instance, otherwise it carries id 1
// and the boss as sender, whatever the struggle value.
void fnm_Duel_Input(ObjRef actor, AI_Message* answer, const AI_Message& request)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    AI_Message reply{};
    if (self)
    {
        // Every input winds the timer back to half a second, the value the duel starts with.
        Set(self, mf_Duel_Timer, 0.5f);
        const float struggle = request.f1;
        // The comparison is exact, so 0.99 still only blends the pose and the duel goes on.
        if (struggle == 1.0f)
        {
            fn_Action_Change(actor, 93, -1, 1, 1);
        }
        else if (struggle == -1.0f)
        {
            fn_Action_Change(actor, 92, -1, 1, 1);
        }
        else
        {
            OBJ_GameObject* object = frame.object();
            // Both layers are cleared first, so that a struggle changing sides leaves no weight on
            // the other one. A value of -0.8 ends with layer 1 at 0.8 and layer 2 at 0, and is
            // also past the -0.75 that plays dialog 4.
            AI_Ani_SetLayerWeight(object, 1, 0.0f);
            AI_Ani_SetLayerWeight(object, 2, 0.0f);
            if (struggle < 0.0f)
            {
                AI_Ani_SetLayerWeight(object, 1, -struggle);
            }
            else if (struggle > 0.0f)
            {
                AI_Ani_SetLayerWeight(object, 2, struggle);
            }
            if (struggle < -0.75f)
            {
                fn_Dialog_Play(actor, 4);
            }
            else if (struggle > 0.75f)
            {
                fn_Dialog_Play(actor, 0);
            }
        }
        reply.sender = Get(self, mo_Now_Me);
        reply.id = 1;
    }
    *answer = reply;
}

// Drops one copy of the template at a random spot around the arena's position and enters it in the
// boss's list. Both the template and the boss's own object must resolve, or nothing is made.
void fn_Tornado_Spawn(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* templ = ObjectOf(Get(self, mo_Tornado_Template));
    OBJ_GameObject* now = ObjectOf(Get(self, mo_Now_Me));
    if (!templ || !now)
    {
        return;
    }
    MATH_Vector sight{};
    AI_Obj_GetSight(frame.object(), &sight);
    MATH_Vector up{0.0f, 0.0f, 1.0f};
    MATH_Vector turned{};
    // 6.283185 is a full turn in radians, so the spot may lie in any direction around the vertical
    // axis.
    AI_Vec_RotateAroundAxis(&sight, &up, AI_Rand_Float(0.0f, 6.283185f), &turned);
    // The direction is brought to unit length so that the random factor is the distance itself, 5
    // to 10 units.
    const MATH_Vector offset = COL_Mul(Unit(turned), AI_Rand_Float(5.0f, 10.0f));
    OBJ_GameObject* tornado = AI_Obj_Duplicate(templ, COL_Add(PositionOf(Get(self, mo_Arena)), offset), now);
    if (!tornado)
    {
        return;
    }
    AI_Obj_SetWorldToMain(tornado);
    MATH_Vector facing{};
    AI_Obj_GetSight(tornado, &facing);
    MATH_Vector spun{};
    // A second, separate turn, so the way the tornado faces does not depend on where it stands.
    AI_Vec_RotateAroundAxis(&facing, &up, AI_Rand_Float(0.001f, 6.283185f), &spun);
    AI_Obj_SetSight(tornado, spun);
    fn_Tornado_Add(actor, RefOf(tornado));
}

// Finds the spot at the given distance from reference on the side where point lies. In full 3D,
// with reference at the origin, point (0, 3, 4) and distance 10, the direction is (0, 0.6, 0.8)
// and the spot (0, 6, 8). A nonzero noMove only computes it. The output is zero when there is no
// reference or instance.
void fn_Place_NearTarget(ObjRef actor, MATH_Vector* out, ObjRef reference, float distance, const MATH_Vector& point,
                         std::int32_t full3D, std::int32_t noMove)
{
    Procedure frame(actor, kModel);
    *out = MATH_Vector{};
    if (reference == kNoObject || !frame.instance())
    {
        return;
    }
    const MATH_Vector from = PositionOf(reference);
    const MATH_Vector toward = COL_Sub(point, from);
    const MATH_Vector direction = Unit(full3D != 0 ? toward : Flat(toward));
    *out = COL_Add(from, COL_Mul(direction, distance));
    if (noMove == 0)
    {
        // The reversed direction turns the boss to face the reference.
        fn_Place_At(actor, *out, COL_Mul(direction, -1.0f));
        AI_Col_SetZoneMatrixPosition(frame.object(), *out);
    }
}

// Slides the distance from that of from at t 0 to the wanted one at t 1. Starting 6 units away
// with a goal of 2, t 0.25 gives 0.75 x 6 + 0.25 x 2 = 5. The start is taken from the argument,
// not the boss's present place, so pass the same point throughout one blend.
void fn_Place_Blend(ObjRef actor, ObjRef reference, float distance, const MATH_Vector& from, std::int32_t full3D,
                    float t)
{
    const float d = COL_Length(Flat(COL_Sub(PositionOf(reference), from)));
    const float s = std::clamp(t, 0.0f, 1.0f);
    MATH_Vector placed{};
    fn_Place_NearTarget(actor, &placed, reference, (1.0f - s) * d + s * distance, from, full3D, 0);
}

void fn_Place_At(ObjRef actor, const MATH_Vector& position, const MATH_Vector& sight)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    AI_Obj_SetPosition(frame.object(), position);
    // A zero sight means keep the facing. Otherwise fn_Sight_SetNow does the same navigation and
    // target refresh itself, hence the early return.
    if (sight.x != 0.0f || sight.y != 0.0f || sight.z != 0.0f)
    {
        fn_Sight_SetNow(actor, sight, 0);
        return;
    }
    fn_Navigation_UpdateState(actor);
    fn_SetTarget(actor, Get(self, mo_Target));
}

void fn_Sight_SetNow(ObjRef actor, const MATH_Vector& sight, std::int32_t stop)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // The wanted direction is set along with the real one and the turn values are zeroed, so no
    // unfinished turn is left to pull the boss away from the new sight.
    Set(self, mv_Nav_WantedDir, sight);
    AI_Obj_SetSight(frame.object(), sight);
    if (stop != 0)
    {
        const MATH_Vector still{};
        AI_Dyn_SetSpeed(frame.object(), &still);
    }
    Set(self, mf_TurnRate, 0.0f);
    Set(self, mf_Turn_Hold, 0.0f);
    fn_Navigation_UpdateState(actor);
    fn_SetTarget(actor, Get(self, mo_Target));
}

void fn_Duel_Burst(ObjRef actor, ObjRef source, ObjRef generator)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* from = ObjectOf(source);
    if (!self || !from)
    {
        return;
    }
    // Half a unit above the source's origin, unless the source runs the weapon model, which
    // supplies its own impact point. Either way the offset is local and is converted to world
    // space below.
    MATH_Vector offset{0.0f, 0.0f, 0.5f};
    if (RunsModel(source, Weapon::kModelKey))
    {
        Weapon::fnv_GetImpactPoint(source, &offset);
    }
    MATH_Vector at{};
    AI_Obj_PointToWorld(from, &offset, &at);
    // A generator passed in wins over the boss's own; if the chosen one no longer resolves, no
    // burst appears.
    OBJ_GameObject* emitter = ObjectOf(generator != kNoObject ? generator : Get(self, mo_ParticleGenerator));
    if (emitter)
    {
        AI_PartGen_AddEntry(emitter, at, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, nullptr);
    }
}

} // namespace scripts::Sivrena
