// The hits the Brute takes: only the player's, spaced, while it fights; the foot's armoured front
// refuses them; the foot life goes first, the life only while the Brute is down and never below 1; then
// the hurt plays (pelvis reactions, scars, helmet plates, particles, the head's reaction, the fall).
#include "scripts/enemies/brute/brute.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aimdfseq.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aipartgen.h"
#include "engine/ai/natives/aitime.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/brute/brute_shared.h"
#include "scripts/enemies/brute/brute_vars.h"
#include "scripts/enemies/common/common_hurtfields.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"

#include <algorithm>
#include <cmath>

namespace scripts::Brute
{
namespace
{
// Counted in the clock of AI_Time_GetCurrent: a hit 0.15 after the last stamped one is dropped,
// one 0.2 or more after it passes.
constexpr float kHitSpacing = 0.2f;
constexpr float kFrontOfFoot = 0.707107f;
constexpr float kHeavyDamageCap = 600.0f;
constexpr float kTurnSooner = 1.5f;
constexpr std::int32_t kLeftFootScars = 9;
constexpr std::int32_t kRightFootScars = 7;
constexpr std::int32_t kHeadScars = 11;
constexpr std::int32_t kHeadLeft = 137;
constexpr std::int32_t kHeadRight = 138;

// The local starts at 0, so unless the manager reports ownership the hit spacing applies.
bool SlowMotionOwnedByPlayer()
{
    std::int32_t owned = 0;
    Combat_Manager::fni_SlowMotion_IsOwnedByPlayer(Keys()[kCombatManager], &owned);
    return owned != 0;
}

// A null generator is skipped here, so the effects below can pass whatever their variables resolve
// to without testing each one.
void Particle(OBJ_GameObject* generator, const MATH_Vector& at, const MATH_Vector& x, const MATH_Vector& y,
              const MATH_Vector& z)
{
    if (generator)
    {
        AI_PartGen_AddEntry(generator, at, x, y, z, nullptr);
    }
}

// A foot hit that lands on the toe's side of the foot (its X axis) strikes the armour.
bool OnFrontOfFoot(AI_Instance* self, std::int32_t part)
{
    const Var<ObjRef> toe = part == 1 ? mo_Bone_RightToe : mo_Bone_LeftToe;
    const Var<ObjRef> foot = part == 1 ? mo_RightFoot : mo_LeftFoot;
    MATH_Vector axis{};
    AI_Obj_GetWorldAxisX(ObjectOf(Get(self, toe)), &axis);
    MATH_Vector from = PositionOf(Get(self, foot));
    // Without the foot object the toe's own position becomes the origin, so the test still gives
    // an answer, and the hook reports the gap.
    if (Get(self, foot) == kNoObject)
    {
        from = PositionOf(Get(self, toe));
        Diag_Hook(part == 1 ? "fni_MSG_HitActor : mo_RightFoot was NULL" : "fni_MSG_HitActor : mo_LeftFoot was NULL");
    }
    // The hurt position is where the hitter stands, as fn_Hurt_GetInfoFromMsg stored it, not where
    // the blow touched. Any positive dot counts as the front, so a hitter less than 90 degrees
    // from the toe's X axis is refused and one at exactly 90 is not.
    const MATH_Vector toHit = FlatUnit(COL_Sub(Get(self, mv_Hurt_Position), from));
    return COL_Dot(FlatUnit(axis), toHit) > 0.0f;
}

// The limit is the caller's job, since nothing is tested here. The count is raised before it is
// shown: with a limit of 11, a count of 10 still passes and shows scar 11, and at 11 the caller
// stops.
void AddScar(ObjRef brute, AI_Instance* self, Var<std::int32_t> count, std::int32_t group)
{
    const std::int32_t shown = Get(self, count) + 1;
    Set(self, count, shown);
    fn_FX_Visual_Scars_ShowMeterials(brute, Get(self, mo_Bone_Pelvis), group, shown);
}

// Callers test the broken flag and the bone first; setting the flag at the end is what keeps a
// later head hit from breaking the same plate again.
void BreakPlate(ObjRef brute, AI_Instance* self, Var<ObjRef> bone, Var<std::int32_t> broken)
{
    OBJ_GameObject* plate = ObjectOf(Get(self, bone));
    AI_Obj_SetUpdateDisabled(plate, 1);
    fn_FX_HelmetPlateBreak(brute, Get(self, bone));
    Set(self, broken, 1);
}

// Runs after the damage is taken off, so the life read here is what this hit left.
void HeadHurt(ObjRef brute, AI_Instance* self, OBJ_GameObject* object)
{
    if (Get(self, mi_Type) == kTypeLight && Get(self, mi_Scars_Head_Count) < kHeadScars)
    {
        AddScar(brute, self, mi_Scars_Head_Count, 2);
    }
    // Life stops at 1, so the hit that brings it there skips the particles and the plates but
    // still adds its scar and plays the head's reaction.
    if (Get(self, mi_HP) > 1)
    {
        const MATH_Vector head = PositionOf(Get(self, mo_Bone_Head));
        fn_FX_HurtPoint(brute, {head.x, head.y, head.z + 0.5f});
        fn_FX_HeadHit(brute);
        if (Get(self, mi_Type) == kTypeLight)
        {
            // Life is scaled by 500: 300 left gives 0.6 and breaks plate A, 150 left gives 0.3 and
            // breaks plate B. A hit breaks one plate at most, and A only inside its own band, so a
            // drop from 0.7 straight to 0.3 breaks B and leaves A whole.
            const float r = static_cast<float>(Get(self, mi_HP)) / 500.0f;
            if (r > 0.333f && r <= 0.666f && Get(self, mb_HelmetPlateA_Broken) == 0 &&
                Get(self, mo_Bone_HelmetPlateA) != kNoObject)
            {
                BreakPlate(brute, self, mo_Bone_HelmetPlateA, mb_HelmetPlateA_Broken);
            }
            else if (r <= 0.333f && Get(self, mb_HelmetPlateB_Broken) == 0 &&
                     Get(self, mo_Bone_HelmetPlateB) != kNoObject)
            {
                BreakPlate(brute, self, mo_Bone_HelmetPlateB, mb_HelmetPlateB_Broken);
                fn_Pelvis_SetType28(brute, 1);
            }
        }
    }
    const std::int32_t direction = Get(self, mi_Hurt_Direction);
    // A message without a direction was stored as 3, so it ends here with its scar and particles
    // done but no reaction played.
    if (direction != 1 && direction != 2)
    {
        Diag_Hook("fn_Hurt_Execute: Invalid Hurt direction for head attack");
        return;
    }
    const std::int32_t reaction = direction == 1 ? kHeadLeft : kHeadRight;
    const std::int32_t playing = AI_Act_GetLayerAction(object);
    // Either head reaction already on the layer takes the restart call with the new side, so a
    // quick second hit shows again instead of being set over a running one.
    if (playing == kHeadLeft || playing == kHeadRight)
    {
        AI_Act_RestartLayerAction(object, reaction, 0);
    }
    else
    {
        AI_Act_SetLayerAction(object, reaction);
    }
}
} // namespace

// Answers 0 for a refused hit, 5 for one stopped by the foot's armour and 1 for one that was
// taken. The order of the last calls matters: the fields are stored first, the damage comes off
// next, and fn_Hurt_Execute then reads both the body part and the reduced life before the reset.
void fni_MSG_HitActor(ObjRef brute, std::int32_t* out, const AI_Message& hit)
{
    Procedure frame(brute, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    if (!self)
    {
        return;
    }
    const float now = AI_Time_GetCurrent();
    // While the player owns the slow motion the spacing is waived and each hit goes on to the
    // other tests.
    if (!SlowMotionOwnedByPlayer() && now - Get(self, mf_Hit_LastTime) < kHitSpacing)
    {
        return;
    }
    // Stamped before the remaining tests, so a hit refused further down, by the sender test or the
    // armour, also starts the spacing. A hit dropped by the spacing itself does not renew it.
    Set(self, mf_Hit_LastTime, now);
    // A life of 1 is the floor set by fn_Hurt_ApplyDamage; once it is reached while mfn_FootBroken
    // runs, further hits are ignored.
    if (Get(self, mi_Mode) != kModeFighting || CinematicRunning() ||
        (Get(self, mi_HP) <= 1 && RunsBehaviour(self, mfn_FootBroken)))
    {
        return;
    }
    OBJ_GameObject* player = AI_Glob_GetObject(0);
    // The null tests must come with the comparison: a sender that resolves to null would otherwise
    // equal a missing player.
    if (hit.sender == kNoObject || !player || ObjectOf(hit.sender) != player)
    {
        return;
    }
    if (Get(self, mo_Enemy) == kNoObject)
    {
        fn_Target_Set(brute, hit.sender);
    }
    fn_Hurt_GetInfoFromMsg(brute, hit);
    const std::int32_t part = Get(self, mi_Hurt_BodyPart);
    if (part == 0 || part == 1)
    {
        // Even a hit the armour refuses brings the turn nearer. fni_Step_Choose lets the Brute
        // turn on a close enemy once this wait reaches 2.0, so raising it to 1.5 leaves 0.5 at
        // most; a longer wait is kept.
        Set(self, mf_Turn_Wait, std::max(Get(self, mf_Turn_Wait), kTurnSooner));
        if (OnFrontOfFoot(self, part))
        {
            *out = 5;
            return;
        }
    }
    fn_Hurt_ApplyDamage(brute, Get(self, mf_Hurt_Damage));
    fn_Hurt_Execute(brute);
    fn_Hurt_Reset(brute);
    *out = 1;
}

// The hurt message's fields as this model keeps them.
constexpr common::HurtFieldVars kHurtFields{mi_Hurt_Kind,    mi_Hurt_Source,  mi_Hurt_Power, mi_Hurt_Direction,
                                            std::nullopt,    mi_Hurt_BitsA19, mi_Hurt_Flags, mi_Hurt_BitsB16,
                                            mi_Hurt_BitsB19, mi_Hurt_Rank};

void fn_Hurt_GetInfoFromMsg(ObjRef brute, const AI_Message& hit)
{
    Procedure frame(brute, kModel);
    AI_Instance* self = frame.instance();
    // A message the Brute sent itself is not stored, and the fields of the previous hurt stay as
    // they were.
    if (!self || Designates(hit.sender, brute))
    {
        return;
    }
    common::Hurt_StoreFields(self, kHurtFields, hit);
    Set(self, mo_Hurt_Sender, hit.sender);
    const MATH_Vector at = PositionOf(hit.sender);
    Set(self, mv_Hurt_Position, at);
    // Points from the Brute's home to the hitter, not along the blow.
    Set(self, mv_Hurt_Direction, Unit(COL_Sub(at, Get(self, mv_Home))));
    Set(self, mf_Hurt_Damage, hit.f1);
    if (Get(self, mi_Hurt_Direction) == 0)
    {
        Diag_Hook("AI ERROR: No Direction found in the Hurt Message");
        Set(self, mi_Hurt_Direction, 3);
    }
    // 0 is the left foot, 1 the right, 2 the head, and -1 means nothing qualified. With -1 the
    // damage still counts, but fn_Hurt_Execute plays nothing.
    std::int32_t part = -1;
    float best = 10000000.0f;
    OBJ_GameObject* player = AI_Glob_GetObject(0);
    // The head can be hit only by the player and only while mfn_FootBroken runs; otherwise the
    // feet are the sole candidates.
    if (player && ObjectOf(hit.sender) == player && RunsBehaviour(self, mfn_FootBroken))
    {
        const ObjRef head = Get(self, mo_Bone_Head);
        if (head == kNoObject)
        {
            Diag_Hook("fn_Hurt_GetInfoFromMsg: Head bone not set!");
        }
        else
        {
            best = COL_Length(COL_Sub(PositionOf(head), at));
            part = 2;
        }
    }
    MATH_Vector sight{};
    AI_Obj_GetSight(ObjectOf(hit.sender), &sight);
    const Var<ObjRef> feet[] = {mo_LeftFoot, mo_RightFoot};
    for (std::int32_t foot = 0; foot < 2; ++foot)
    {
        const ObjRef object = Get(self, feet[foot]);
        if (object == kNoObject)
        {
            continue;
        }
        const MATH_Vector d = COL_Sub(PositionOf(object), at);
        if (COL_Dot(d, sight) >= kFrontOfFoot)
        {
            // Strictly nearer wins, so at equal distance the earlier candidate stays: the head
            // before a foot, the left foot before the right.
            if (COL_Length(d) < best)
            {
                best = COL_Length(d);
                part = foot;
            }
        }
        else
        {
            best = 999999.9f;
        }
    }
    Set(self, mi_Hurt_BodyPart, part);
}

void fn_Hurt_ApplyDamage(ObjRef brute, float damage)
{
    Procedure frame(brute, kModel);
    AI_Instance* self = frame.instance();
    // Written as a negated comparison so that a NaN is refused together with zero and negative
    // damage.
    if (!self || !(damage > 0.0f))
    {
        return;
    }
    if (Get(self, mi_Type) == kTypeHeavy)
    {
        damage = std::min(damage, kHeavyDamageCap);
    }
    if (Get(self, mi_FootHP) > 0)
    {
        // The foot life absorbs the whole hit and nothing carries over: 50 left against 80 damage
        // gives 0, and the life is untouched until the next hit.
        Set(self, mi_FootHP, AI_RoundToInt(std::max(static_cast<float>(Get(self, mi_FootHP)) - damage, 0.0f)));
        return;
    }
    // With the foot life gone, a hit during an action outside this range costs nothing.
    if (InRange(AI_Act_GetAction(frame.object()), 29, 75))
    {
        // The floor is 1, not 0: 200 left against 600 damage gives 1. Emptying the life is
        // therefore never done here.
        Set(self, mi_HP, AI_RoundToInt(std::max(static_cast<float>(Get(self, mi_HP)) - damage, 1.0f)));
    }
}

void fn_Hurt_Execute(ObjRef brute)
{
    Procedure frame(brute, kModel);
    AI_Instance* self = frame.instance();
    if (!self || RunsBehaviour(self, mfn_Offline))
    {
        return;
    }
    const std::int32_t part = Get(self, mi_Hurt_BodyPart);
    if (part == 0 || part == 1)
    {
        fn_Hurt_PelvisReaction(brute, part);
        if (Get(self, mi_Type) == kTypeLight)
        {
            if (part == 0 && Get(self, mi_Scars_LeftFoot_Count) < kLeftFootScars)
            {
                AddScar(brute, self, mi_Scars_LeftFoot_Count, 0);
            }
            else if (Get(self, mi_Scars_RightFoot_Count) < kRightFootScars)
            {
                AddScar(brute, self, mi_Scars_RightFoot_Count, 1);
            }
        }
        // Tested after the damage, so the very hit that empties the foot life starts the fall. The
        // behaviour test keeps later foot hits from starting it over. Zones, path and hands are
        // dealt with before the switch, while the old behaviour is still the current one.
        if (Get(self, mi_FootHP) <= 0 && !RunsBehaviour(self, mfn_FootBroken))
        {
            fn_AttackZone_Disarm(brute, -1);
            fn_Path_Clear(brute);
            fn_Hand_SwitchAll(brute, -1, 0);
            fn_Behaviour_Switch(brute, FunctionIn(self, mfn_FootBroken));
        }
    }
    else if (part == 2)
    {
        HeadHurt(brute, self, frame.object());
    }
}

// Clears two fields only; the body part, damage, sender and position keep the last hit's values
// until the next message overwrites them.
void fn_Hurt_Reset(ObjRef brute)
{
    Procedure frame(brute, kModel);
    Set(frame.instance(), mi_Hurt_Kind, 0);
    Set(frame.instance(), mi_Hurt_Mark, 0);
}

void fn_Hurt_PelvisReaction(ObjRef brute, std::int32_t foot)
{
    Procedure frame(brute, kModel);
    if (OBJ_GameObject* pelvis = ObjectOf(Get(frame.instance(), mo_Bone_Pelvis)))
    {
        // The tens digit carries the foot and the random part picks a variant: the left foot's
        // entries start at 10, the right foot's at 20.
        AI_Mdf_TriggerType47Entry(pelvis, 10 * (foot + 1) + AI_Rand_Int(0, 3));
    }
}

void fn_FX_HurtPoint(ObjRef brute, const MATH_Vector& point)
{
    Procedure frame(brute, kModel);
    Particle(ObjectOf(Get(frame.instance(), mo_FX_HurtPoint)), point, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f},
             {0.0f, 0.0f, 1.0f});
}

void fn_FX_HeadHit(ObjRef brute)
{
    Procedure frame(brute, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef head = Get(self, mo_Bone_Head);
    if (head == kNoObject)
    {
        return;
    }
    MATH_Vector sight{};
    AI_Obj_GetSight(frame.object(), &sight);
    // Set back from the head against the Brute's own line of sight, so the effect does not sit on
    // the bone itself.
    const MATH_Vector p = COL_Sub(PositionOf(head), sight);
    for (std::int32_t i = 0; i < 2; ++i)
    {
        // The world axes given a quarter turn about X: the second axis points down and the third
        // along world Y.
        Particle(ObjectOf(GetAt(self, mao_FX_HeadHit, i)), p, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f},
                 {0.0f, 1.0f, 0.0f});
    }
}

void fn_FX_HelmetPlateBreak(ObjRef brute, ObjRef plate)
{
    constexpr Var<ObjRef> kGenerators[] = {mo_FX_Plate_1, mo_FX_Plate_2, mo_FX_Plate_3, mo_FX_Plate_4, mo_FX_Plate_5,
                                           mo_FX_Plate_6, mo_FX_Plate_7, mo_FX_Plate_8, mo_FX_Plate_9};
    Procedure frame(brute, kModel);
    OBJ_GameObject* bone = ObjectOf(plate);
    if (!bone)
    {
        return;
    }
    MATH_Vector x{};
    MATH_Vector z{};
    MATH_Vector s{};
    AI_Obj_GetWorldAxisX(bone, &x);
    AI_Obj_GetWorldAxisZ(bone, &z);
    AI_Obj_GetSight(bone, &s);
    const MATH_Vector p = PositionOf(plate);
    // The nine generators fire at the same point with the same axes; one that is not set is
    // skipped by Particle and the rest still play.
    for (const Var<ObjRef> generator : kGenerators)
    {
        Particle(ObjectOf(Get(frame.instance(), generator)), p, x, {-z.x, -z.y, -z.z}, s);
    }
}

} // namespace scripts::Brute
