// Morvek's orders to its tentacles: the pair each attack takes in turn, the warning and close-kill
// attacks of the body tentacles, a ground tentacle rising where the level asks, the final fight's spikes
// and sweep, and what the tentacles hit.
#include "scripts/enemies/pursuer/morvek.h"

#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/enemies/pursuer/morvek_actions.h"
#include "scripts/enemies/pursuer/morvek_shared.h"
#include "scripts/enemies/pursuer/morvek_tentacule.h"
#include "scripts/enemies/pursuer/morvek_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"

#include <cmath>

namespace scripts::Morvek
{
namespace
{
constexpr auto mi_Tentacule_Turn = V<std::int32_t>("mi_Tentacule_Turn");
constexpr auto kTentaclesTentacleWarningCooldown = V<float>("mf_TentacleWarning_Cooldown");
constexpr auto kTentaclesTargetPosition = V<MATH_Vector>("mv_Target_Position");
constexpr auto kTentaclesTargetSight = V<MATH_Vector>("mv_Target_Sight");
constexpr auto kTentaclesNavSight = V<MATH_Vector>("mv_Nav_Sight");
// Indexed by k - 1, in the same order as the body tentacles; SendOut sets the flag of the one it
// picks.
constexpr Var<std::int32_t> kTentaclesExtended[] = {
    V<std::int32_t>("mb_TentOnBody_Extended_01"), V<std::int32_t>("mb_TentOnBody_Extended_02"),
    V<std::int32_t>("mb_TentOnBody_Extended_03"), V<std::int32_t>("mb_TentOnBody_Extended_04")};

// The ground tentacle of pair k, from the first four entries of kTentacles. k must be 1 to 4 and
// is not checked here.
Var<ObjRef> Ground(std::int32_t k)
{
    return kTentacles[k - 1];
}
// The body tentacle of pair k, from the four entries after the ground ones: k 1 gives index 4 and
// k 4 gives index 7.
Var<ObjRef> Body(std::int32_t k)
{
    return kTentacles[k + 3];
}

// The next pair of the three activations' shared turn: 1 to 4, after 4 comes 1.
std::int32_t NextPair(AI_Instance* self)
{
    const std::int32_t turn = Get(self, mi_Tentacule_Turn);
    // A turn of 2 gives 3. A turn of 4, the starting 0 or a value out of range gives 1, so the
    // result always suits Ground and Body.
    const std::int32_t k = turn >= 1 && turn < 4 ? turn + 1 : 1;
    Set(self, mi_Tentacule_Turn, k);
    return k;
}

// What sets the two body attacks apart: their diagnostic texts and the call that starts the
// tentacle. SendOut does the rest for both.
struct BodyAttack
{
    const char* missing[4];
    const char* noTentacle;
    void (*toggle)(ObjRef tentacle);
};

// Fixes the attack type at 4, so that the call fits the one-argument toggle.
void WarningAttack(ObjRef tentacle)
{
    Morvek_Tentacule::fn_ToggleAttack(tentacle, 4);
}

constexpr BodyAttack kWarning = {{"Morvek::fn_Warning_TentaculeActivation : mo_TentaculeOnBody_Ref_01 is invalid",
                                  "Morvek::fn_Warning_TentaculeActivation: mo_TentaculeOnBody_Ref_02 is invalid",
                                  "Morvek::fn_Warning_TentaculeActivation: mo_TentaculeOnBody_Ref_03 is invalid",
                                  "Morvek::fn_Warning_TentaculeActivation: mo_TentaculeOnBody_Ref_04 is invalid"},
                                 "fn_Warning_TentaculeActivation : Tentacule ref is invalid",
                                 WarningAttack};
constexpr BodyAttack kTentaclesCloseKill = {
    {"Morvek::fn_CloseKill_TentaculeActivation: mo_TentaculeOnBody_Ref_01 is invalid",
     "Morvek::fn_CloseKill_TentaculeActivation: mo_TentaculeOnBody_Ref_02 is invalid",
     "Morvek::fn_CloseKill_TentaculeActivation: mo_TentaculeOnBody_Ref_03 is invalid",
     "Morvek::fn_CloseKill_TentaculeActivation: mo_TentaculeOnBody_Ref_04 is invalid"},
    "fn_CloseKill_TentaculeActivation : Tentacule ref is invalid",
    Morvek_Tentacule::fn_ToggleCloseKillAttack};

// The warning and the close kill: the next body tentacle goes out.
void SendOut(ObjRef actor, const BodyAttack& attack)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // Each call reports all the missing body tentacles, not just the one whose turn it is, and
    // goes on.
    for (std::int32_t k = 1; k <= 4; ++k)
    {
        if (Get(self, Body(k)) == kNoObject)
        {
            Diag_Hook(attack.missing[k - 1]);
        }
    }
    // The turn moves on, the flag is set and the flare starts before the reference is tested. A
    // missing tentacle therefore uses up its turn, and the next call tries the one after it.
    const std::int32_t k = NextPair(self);
    Set(self, kTentaclesExtended[k - 1], 1);
    fn_FX_BeamFlare_Start(actor);
    const ObjRef tentacle = Get(self, Body(k));
    if (tentacle == kNoObject)
    {
        Diag_Hook(attack.noTentacle);
        return;
    }
    attack.toggle(tentacle);
    // Reached only when a tentacle was really sent out; a missing one leaves the cooldown as it
    // was.
    Set(self, kTentaclesTentacleWarningCooldown, 0.75f);
}

// The tentacle's record of a hit in its current attack, read through its own description.
std::int32_t HitFlag(ObjRef tentacle)
{
    const AI_Instance* t = InstanceOf(tentacle);
    // The model is tested first because mb_Hit can only be found in an instance of that model;
    // another object counts as no hit.
    return IsOfModel(t, Morvek_Tentacule::kModel) && Get(t, Morvek_Tentacule::mb_Hit) != 0 ? 1 : 0;
}
} // namespace

void fn_Warning_TentaculeActivation(ObjRef actor)
{
    SendOut(actor, kWarning);
}

void fn_CloseKill_TentaculeActivation(ObjRef actor)
{
    SendOut(actor, kTentaclesCloseKill);
}

// Sends a whole pair: the body tentacle always makes attack 5, while its ground partner makes the
// attack asked for at the given place. Either one works without the other.
void fn_MSG_TentaculeActivation(ObjRef actor, ObjRef place, std::int32_t attackType)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    constexpr const char* kMissing =
        "fn_MSG_TentaculeActivation : Tentacule ref is invalid (Morvek Persuit is not started yet)";
    const std::int32_t k = NextPair(self);
    if (const ObjRef body = Get(self, Body(k)); body != kNoObject)
    {
        Morvek_Tentacule::fn_ToggleAttack(body, 5);
    }
    else
    {
        Diag_Hook(kMissing);
    }
    fn_FX_BeamFlare_Start(actor);
    OBJ_GameObject* ground = ObjectOf(Get(self, Ground(k)));
    if (!ground)
    {
        Diag_Hook(kMissing);
        return;
    }
    // Without a valid place the ground tentacle rises where it already stands. With one it takes
    // over the position and sight and is set upright.
    if (OBJ_GameObject* at = ObjectOf(place))
    {
        PlaceObject(ground, PositionOf(place));
        MATH_Vector sight{};
        AI_Obj_GetSight(at, &sight);
        AI_Obj_SetSightAndUp(ground, sight, {0.0f, 0.0f, 1.0f});
    }
    // The attack starts after the placing, so its first frame is already at the new spot.
    Morvek_Tentacule::fn_ToggleAttack(RefOf(ground), attackType);
}

void fn_ToggleSpikeAttack(ObjRef actor, std::int32_t k)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    if (k < 1 || k > 4)
    {
        Diag_Hook("fn_ToggleSpikeAttack: invalid tentacule ID");
        return;
    }
    // Stays zero without a target, and the spike then rises at the stored target position itself.
    MATH_Vector lead{};
    if (OBJ_GameObject* target = ObjectOf(Get(self, mo_Target)))
    {
        MATH_Vector speed{};
        AI_Dyn_GetSpeed(target, &speed);
        // The lead is three fifths of the speed, laid along the target's sight and not along its
        // movement. A speed of (3, 4, 0) has length 5 and gives 3, so a sight of (1, 0, 0) moves
        // the spike 3 units along x.
        const float scale = 3.0f * std::sqrt(speed.x * speed.x + speed.y * speed.y + speed.z * speed.z) / 5.0f;
        const MATH_Vector sight = Get(self, kTentaclesTargetSight);
        lead = {sight.x * scale, sight.y * scale, sight.z * scale};
    }
    Morvek_Tentacule::fn_ToggleBossFightAttack(Get(self, Body(k)), 4);
    if (OBJ_GameObject* ground = ObjectOf(Get(self, Ground(k))))
    {
        const MATH_Vector target = Get(self, kTentaclesTargetPosition);
        // The height is Morvek's own, so the spike comes up from its level even when the target is
        // higher or lower.
        PlaceObject(ground, {target.x + lead.x, target.y + lead.y, Get(self, mv_Nav_Position).z});
        Morvek_Tentacule::fn_ToggleBossFightAttack(RefOf(ground), 4);
    }
}

void fn_Tentacles_Sweep(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const MATH_Vector me = Get(self, mv_Nav_Position);
    const MATH_Vector target = Get(self, kTentaclesTargetPosition);
    const MATH_Vector sight = Get(self, kTentaclesNavSight);
    // The side vector: the horizontal sight crossed with the up axis.
    const MATH_Vector side{sight.y, -sight.x, 0.0f};
    // The sign tells the side. With the sight (0, 1, 0) the side vector is (1, 0, 0), so a target
    // 2 units further along x gives 2: action 105 and attack 2. Exactly 0 falls to action 104 and
    // attack 1.
    const float across = (target.x - me.x) * side.x + (target.y - me.y) * side.y;
    const bool onSide = across > 0.0f;
    fn_Action_Change(actor, onSide ? 105 : 104, -1, 1, 1);
    // All the body tentacles present get the same attack, matching the side Morvek's own action
    // takes.
    for (std::int32_t k = 1; k <= 4; ++k)
    {
        if (const ObjRef tentacle = Get(self, Body(k)); tentacle != kNoObject)
        {
            Morvek_Tentacule::fn_ToggleBossFightAttack(tentacle, onSide ? 2 : 1);
        }
    }
}

// Answers for the ground tentacle of pair k. Its hit flag is cleared when an attack begins and
// again when bhv_Attack closes it, so this has to be asked while the attack still runs.
void fni_WasLastTentAttackSuccessful(ObjRef actor, std::int32_t* out, std::int32_t k)
{
    Procedure frame(actor, kModel);
    *out = 0;
    if (k < 1 || k > 4)
    {
        Diag_Hook("fni_WasLastTentAttackSuccessful : invalid tent ID");
        return;
    }
    *out = HitFlag(Get(frame.instance(), Ground(k)));
}

// The counterpart for the body tentacles; the loop ends at the first one that has hit.
void fnb_BodyTentacles_AnyHit(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    *out = 0;
    for (std::int32_t k = 1; k <= 4 && *out == 0; ++k)
    {
        *out = HitFlag(Get(frame.instance(), Body(k)));
    }
}

} // namespace scripts::Morvek
