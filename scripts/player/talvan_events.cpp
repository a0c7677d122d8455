// The player's event messages: each event number carries out its one reaction, on the player's variables,
// his body or the objects it names. Nothing is kept between two events.
#include "scripts/player/talvan_events.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidisplaylink.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aimaterial.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aipartgen.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/camera/fx_manager.h"
#include "scripts/camera/global.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/combat_manager_model.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_actorcomm.h"
#include "scripts/player/talvan_attacks.h"
#include "scripts/player/talvan_attackvars.h"
#include "scripts/player/talvan_catch.h"
#include "scripts/player/talvan_entries.h"
#include "scripts/player/talvan_entryvars.h"
#include "scripts/player/talvan_grab.h"
#include "scripts/player/talvan_handplacement.h"
#include "scripts/player/talvan_hurt.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_objreads.h"
#include "scripts/player/talvan_outercalls.h"
#include "scripts/player/talvan_secondweapon.h"
#include "scripts/player/talvan_strand.h"
#include "scripts/player/talvan_timepowers.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_weapons.h"

namespace scripts::Talvan
{
namespace
{
constexpr auto kEventsFoot1Effector = VarOf<std::uint32_t>(kVars, "mo_Foot1Effector");
constexpr auto kEventsFoot2Effector = VarOf<std::uint32_t>(kVars, "mo_Foot2Effector");
constexpr auto mv_WallingContactDir = VarOf<MATH_Vector>(kVars, "mv_WallingContactDir");
// Bit 1 stands for the left foot and bit 2 for the right. Footstep adds its bit to what is there,
// so a step of each foot gives 3.
constexpr auto mi_FootprintRequest = VarOf<std::int32_t>(kVars, "mi_FootprintRequest");
constexpr auto kEventsWeaponOffer = VarOf<std::uint32_t>(kVars, "mo_WeaponOffer");
constexpr auto mb_AnimEvent700 = VarOf<std::int32_t>(kVars, "mb_AnimEvent700");
constexpr auto mf_Event237Time = VarOf<float>(kVars, "mf_Event237Time");
// Event 255 writes 2 and event 256 writes 0.
constexpr auto mi_EventMode255 = VarOf<std::int32_t>(kVars, "mi_EventMode255");

constexpr std::int32_t kEventsEventId = 2;
constexpr std::int32_t kHurtId = 1;
constexpr std::int32_t kReplyEvent = 275;
constexpr std::int32_t kEventsFloorReport = 0x40;
constexpr std::int32_t kEventsWallReport = 0x80;
constexpr std::int32_t kEventsMarkedGround = 4;
constexpr std::int32_t kNoMaterial = -1;
// Made up of 0x1 and 0x12, the two parts that event 283 passes separately.
constexpr std::int32_t kEventsBodyZoneBits = 0x13;
constexpr std::int32_t kHeldChannel = 4;
constexpr std::int32_t kSharedChannel = 22;
constexpr std::int32_t kHeightParameter = 23;
constexpr std::int32_t kSizeParameter = 1;
constexpr std::int32_t kGeneratorFlag = 0x40000;
constexpr std::uint32_t kDynamicsFlag = 0x40000;
constexpr std::int32_t kCounterKind = 85;
// An eighth of a turn, 45 degrees in radians.
constexpr float kFootTurn = 0.785398f;
constexpr float kFootprintWindow = 10.0f;
constexpr MATH_Vector kEventsDown{0.0f, 0.0f, -1.0f};
constexpr MATH_Vector kEventsZero{};
constexpr MATH_Vector kAxisX{1.0f, 0.0f, 0.0f};
constexpr MATH_Vector kAxisY{0.0f, 1.0f, 0.0f};
constexpr MATH_Vector kAxisZ{0.0f, 0.0f, 1.0f};

// The order must match the rows in EventsKeys, which is indexed by these values.
enum EventsKey
{
    kEventsGlobal,
    kStrandGenerator,
    kGroundGenerator,
    kHandGenerator,
    kBodyGenerator,
    kChannelGenerator,
    kCombat,
    kEventsFeedback,
    kEventsKeyCount
};

KeyCache<kEventsKeyCount>& EventsKeys()
{
    static KeyCache<kEventsKeyCount> cache({{type::Object, Global::kObjectKey},
                                            {type::Object, 0x2E004F22},
                                            {type::Object, 0x2E010ECF},
                                            {type::Object, 0x2E005B3A},
                                            {type::Object, 0x2E005825},
                                            {type::Object, 0x8700536E},
                                            {type::Object, Combat_Manager::kObjectKey},
                                            {type::Object, 0x320031FA}});
    cache.Refresh();
    return cache;
}

// What a reaction needs, gathered once per message. The message is held by reference, so an Event
// is good only while the caller's message lives; arg is a copy of its i2. React and its helpers
// use player and instance without testing them, because ProcessEventMessages returns first when
// either is null.
struct Event
{
    ObjRef actor;
    OBJ_GameObject* player;
    AI_Instance* instance;
    const AI_Message& message;
    std::int32_t arg;
};

MATH_Vector EventsSight(const Event& e)
{
    MATH_Vector s{};
    AI_Obj_GetSight(e.player, &s);
    return s;
}

void EventsParticles(std::int32_t kind, std::int32_t material, const MATH_Vector& at, const MATH_Vector& direction)
{
    Global::fn_GenerateEnvironmentParticles(EventsKeys()[kEventsGlobal], kind, material, at, direction);
}

void Entry(EventsKey generator, const MATH_Vector& at, const MATH_Vector& x = kEventsZero,
           const MATH_Vector& y = kEventsZero, const MATH_Vector& z = kEventsZero)
{
    AI_PartGen_AddEntry(EventsKeys().Object(generator), at, x, y, z, nullptr);
}

// The floor report's other object marked as footprint ground: an entry on the ground generator half a
// metre below the point.
void MarkGround(OBJ_GameObject* player, const MATH_Vector& at)
{
    OBJ_GameObject* other = AI_Col_GetReportOtherObject(player, kEventsFloorReport);
    if (other && AI_Obj_TestExtendedBits(other, kEventsMarkedGround) != 0)
    {
        // A point at height 1.2 puts the entry at 0.7.
        Entry(kGroundGenerator, COL_Sub(at, {0.0f, 0.0f, 0.5f}));
    }
}

void EventsRumble(std::int32_t mode, float seconds, float strength)
{
    FX_Manager::fn_Rumble_Add(EventsKeys()[kEventsFeedback], mode, seconds, strength, strength);
}

// A foot touching the ground; handled is 1 in the states where the step shows.
std::int32_t Footstep(const Event& e, bool left)
{
    OBJ_GameObject* foot = ObjectOf(Get(e.instance, left ? kEventsFoot1Effector : kEventsFoot2Effector));
    MATH_Vector point = PositionOf(foot);
    const MATH_Vector sight = EventsSight(e);
    // The states with effects of their own return 1 even when the material is unknown or the
    // report is missing. State 9 outside strand mode 2 breaks out and is treated like the
    // remaining states, by the floor report and with the result 0.
    switch (Get(e.instance, mi_State))
    {
    case 7:
        if (const std::int32_t material = Get(e.instance, mi_ProbeMaterial); material != kNoMaterial)
        {
            EventsParticles(3, material, point, sight);
        }
        return 1;
    case 9:
        if (Get(e.instance, mi_StrandMode) != 2)
        {
            break;
        }
        Entry(kStrandGenerator, point, kAxisX, kAxisY, kAxisZ);
        return 1;
    case 8:
        if (const std::int32_t material = Get(e.instance, mi_GroundMaterial); material != kNoMaterial)
        {
            EventsParticles(0, material, point, kEventsDown);
            // With the sight along X and the foot at x 2.0 the second puff appears at 1.75, a
            // quarter of a unit behind.
            EventsParticles(2, material, COL_Sub(point, COL_Mul(sight, 0.25f)), kEventsZero);
        }
        return 1;
    case 15:
        if (AI_Col_HasReport(e.player, kEventsFloorReport))
        {
            if (const std::int32_t material = AI_Col_GetReportMaterialByte(e.player, kEventsFloorReport);
                material != kNoMaterial)
            {
                EventsParticles(0, material, point, kEventsDown);
                MATH_Vector x{};
                AI_Obj_GetWorldAxisX(e.player, &x);
                // Shifts the puff to one side of the foot at random, by 0.15 along the player's X
                // axis or against it.
                const float side = AI_Rand_Int(0, 2) == 0 ? -0.15f : 0.15f;
                EventsParticles(2, material, COL_Add(point, COL_Mul(x, side)), kEventsZero);
            }
        }
        return 1;
    case 5:
        if (AI_Col_HasReport(e.player, kEventsWallReport))
        {
            if (const std::int32_t material = AI_Col_GetReportMaterialByte(e.player, kEventsWallReport);
                material != kNoMaterial)
            {
                // Sub-state 1056 takes the reverse of the stored contact direction; the other
                // sub-states of state 5 use the sight.
                const MATH_Vector direction = Get(e.instance, mi_SubState) == 1056
                                                  ? COL_Mul(Get(e.instance, mv_WallingContactDir), -1.0f)
                                                  : sight;
                EventsParticles(3, material, point, direction);
            }
        }
        return 1;
    default:
        break;
    }
    if (!AI_Col_HasReport(e.player, kEventsFloorReport))
    {
        return 0;
    }
    if (const std::int32_t material = AI_Col_GetReportMaterialByte(e.player, kEventsFloorReport);
        material != kNoMaterial)
    {
        MATH_Vector axis = sight;
        MATH_Vector direction{};
        // Down is turned about the sight by 45 degrees, one way for the left foot and the other
        // way for the right. With a level sight the result is about 0.71 down and 0.71 to the
        // side.
        AI_Vec_RotateAroundAxis(&kEventsDown, &axis, left ? kFootTurn : -kFootTurn, &direction);
        EventsParticles(0, material, point, direction);
    }
    MarkGround(e.player, point);
    // Footprints are asked for during the 10 seconds after mf_EventStampTime: with a stamp of 100
    // a step at 109.9 still counts and one at 110 does not. The special move set asks for none.
    if (!Get(e.instance, mb_MoveSetSpecial) && RealNow(e.actor) - Get(e.instance, mf_EventStampTime) < kFootprintWindow)
    {
        Set(e.instance, mi_FootprintRequest, Get(e.instance, mi_FootprintRequest) | (left ? 1 : 2));
    }
    return 0;
}

// Works like the last part of Footstep, but from the player's own position and straight down, and
// without a footprint request. Without a floor report nothing appears.
void LandingPuff(const Event& e)
{
    if (!AI_Col_HasReport(e.player, kEventsFloorReport))
    {
        return;
    }
    const MATH_Vector position = PositionOf(e.player);
    if (const std::int32_t material = AI_Col_GetReportMaterialByte(e.player, kEventsFloorReport);
        material != kNoMaterial)
    {
        EventsParticles(0, material, position, kEventsDown);
    }
    MarkGround(e.player, position);
}

// Held in the hand: the object the player links to, faced and carried with the link's vector.
void Link(const Event& e)
{
    // A grabbed enemy is let go first, so that the player does not hold him and the linked object
    // together.
    fn_ReleaseGrabbedEnemy(e.actor);
    Set(e.instance, mb_ObjectLinked, 1);
    Set(e.instance, mb_ScriptHold, 0);
    Set(e.instance, mi_HoldFlags, e.arg);
    // Bit 0x4 starts the wait movement at once, with -2 for no transition; an argument of 5
    // contains the bit, 3 does not.
    if (e.arg & 4)
    {
        fn_TransitionToMovementOnSight(e.actor, 0, -2, 0, 0);
    }
    Set(e.instance, mo_HangObject, e.message.object);
    MATH_Vector towards = COL_Sub(PositionOf(ObjectOf(e.message.object)), PositionOf(e.player));
    // The turn is kept horizontal: an offset of (3, 4, 2) becomes (3, 4, 0) and, normalised, (0.6,
    // 0.8, 0).
    towards.z = 0.0f;
    // An object straight above or below gives no direction: the turn target stays null.
    if (towards.x != 0.0f || towards.y != 0.0f)
    {
        AI_Vec_NormalizeXY(&towards);
    }
    Set(e.instance, mv_TurnTarget, towards);
    Set(e.instance, mv_ObjectLinkVector, e.message.vec2);
    // Switching the input off leaves the input state as it is; event 234 with a nonzero argument
    // switches it on again.
    fn_SetInputOn(e.actor, 0);
}

// The push or pull let go on the sender's word; 274 answers whether there was one to let go.
void Reply(const Event& e, bool answer)
{
    AI_Message reply{};
    reply.sender = e.actor;
    reply.id = kEventsEventId;
    reply.i1 = kReplyEvent;
    // The release is tried whether or not an answer is wanted. Event 202 stops there; event 274
    // sends i2 as 1 if something was let go and as 0 otherwise, unless the message has no sender.
    if (EndPushPullIfHeld(e.actor))
    {
        reply.i2 = 1;
    }
    if (answer && e.message.sender != kNoObject)
    {
        AI_Msg_Send(ObjectOf(e.message.sender), &reply);
    }
}

// Strikes mo_Target with an attack of kind 85 straight from the event. The attack's variables are
// written before the damage and the heavy-hit test are asked for, so both run with this blow's
// values in place and not those of an earlier attack.
void CounterBlow(const Event& e)
{
    float value = 0.0f;
    fn_GetDamageValue(e.actor, &value, kCounterKind);
    Set(e.instance, mf_AttackBaseDamage, value);
    Set(e.instance, mi_AttackKind, kCounterKind);
    Set(e.instance, mi_AttackAction, AI_Act_GetAction(e.player));
    Set(e.instance, mi_AttackWeaponSlot, 0);
    AI_Message hurt{};
    hurt.sender = e.actor;
    hurt.id = kHurtId;
    // The two values share 0x100014; a nonzero argument adds 0x1000 to it, zero adds 0x800.
    hurt.i1 = e.arg ? 0x101014 : 0x100814;
    float base = 0.0f;
    fn_GetDamageValue(e.actor, &base, kCounterKind);
    fn_GetAttackDamage(e.actor, &hurt.f1, 0, kCounterKind, base);
    std::int32_t out = 0;
    // fn_GetAttackDamage has to fill in f1 first, because the message goes out here; the camera
    // shake below is given the same message.
    Combat_Manager::fni_ActorInteraction_Hurt(EventsKeys()[kCombat], &out, Get(e.instance, mo_Target), hurt);
    std::int32_t heavy = 0;
    fn_IsHeavyHit(e.actor, &heavy);
    fn_CameraShakeFromHurt(e.actor, hurt, heavy);
    EventsRumble(1, 0.1f, 140.0f);
    FX_Manager::fn_HitTint_Start(EventsKeys()[kEventsFeedback], 0.01f, 0);
}

// Events 288 and 289: an element of the channel object's graphics switched, its three numbers rounded.
void SetElement(const Event& e, bool highBits)
{
    // The argument is the channel number here, so graphic, element and value travel as floats in
    // vec1.x, vec1.y and f1. Rounding makes 2.9999 into 3, where a cast would cut it to 2. A
    // channel without an object is skipped.
    OBJ_GameObject* object = AI_Ani_GetChannelObject(e.player, e.arg);
    if (!object)
    {
        return;
    }
    const std::int32_t graphic = AI_RoundToInt(e.message.vec1.x);
    const std::int32_t element = AI_RoundToInt(e.message.vec1.y);
    const std::int32_t value = AI_RoundToInt(e.message.f1);
    if (highBits)
    {
        AI_Vis_SetLevelHighBits(object, graphic, element, value);
    }
    else
    {
        AI_Vis_SetLevelEnabled(object, graphic, element, value);
    }
}

// The reaction of the event; handled as the table gives it, or the destroy's answer of event 216.
int React(const Event& e, std::int32_t* handled)
{
    // Taken before the event acts, so the reactions that use it work with the place where the
    // player stood when the message came in.
    const MATH_Vector position = PositionOf(e.player);
    switch (e.message.i1)
    {
    case 234:
        fn_SetInputOn(e.actor, e.arg);
        break;
    // Hangs the linked object on the object of channel 4 at a fixed offset, with its Z axis
    // reversed in that object's frame.
    case 215:
        if (OBJ_GameObject* held = ObjectOf(Get(e.instance, mo_HangObject)))
        {
            AI_Obj_AttachToFather(held, AI_Ani_GetChannelObject(e.player, kHeldChannel));
            AI_Obj_SetLocalPlacement(held, {0.0409f, 0.0377f, 0.27f}, kAxisX, kAxisY, {0.0f, 0.0f, -1.0f});
        }
        break;
    // The object is detached before it is destroyed. An answer other than kGoOn is passed back at
    // once, so mo_HangObject is emptied here only after the destroy has answered kGoOn.
    case 216:
        if (OBJ_GameObject* held = ObjectOf(Get(e.instance, mo_HangObject)))
        {
            AI_Obj_DetachFromFather(held);
            if (const int answer = AI_Obj_Destroy(held); answer != kGoOn)
            {
                return answer;
            }
            Set(e.instance, mo_HangObject, kNoObject);
        }
        break;
    case 277:
        fn_AddPower(e.actor, e.arg);
        break;
    case 217:
        fn_Upgrade(e.actor);
        break;
    case 213:
        fn_ActivateWeaponForAttachPoint(e.actor, e.arg, 1);
        break;
    case 214:
        fn_ActivateWeaponForAttachPoint(e.actor, e.arg, 0);
        break;
    case 218:
        *handled = Footstep(e, true);
        break;
    case 219:
        *handled = Footstep(e, false);
        break;
    case 257:
        LandingPuff(e);
        break;
    // Shows particles at the hands in state 7 alone: 258 at hand 1, 259 at hand 2.
    case 258:
    case 259:
        if (Get(e.instance, mi_State) == 7)
        {
            if (const std::int32_t material = Get(e.instance, mi_GroundMaterial); material != kNoMaterial)
            {
                const auto hand = e.message.i1 == 258 ? mo_Hand1Effector : mo_Hand2Effector;
                EventsParticles(2, material, PositionOf(ObjectOf(Get(e.instance, hand))), kEventsZero);
            }
        }
        break;
    case 262:
    {
        const MATH_Vector sight = EventsSight(e);
        // The probe along the sight runs first and the material is read after it; -1 shows
        // nothing.
        fn_ProbeGroundMaterial(e.actor, position, sight, 1);
        if (const std::int32_t material = Get(e.instance, mi_ProbeMaterial); material != kNoMaterial)
        {
            EventsParticles(3, material, position, sight);
        }
        break;
    }
    case 270:
        fn_GroundImpactEffects(e.actor, 4.0f);
        break;
    case 224:
        fn_SetObjectTrailActivation(e.actor, e.arg, 1);
        break;
    case 225:
        fn_SetObjectTrailActivation(e.actor, e.arg, 0);
        break;
    case 280:
    {
        std::int32_t taken = 0;
        fn_TakeEnemyWeapon(e.actor, &taken);
        break;
    }
    case 281:
    {
        std::int32_t thrown = 0;
        fn_ThrowSecondWeapon(e.actor, &thrown);
        break;
    }
    case 286:
        // An offer is used once: the handle is emptied after the weapon has been set, so a second
        // 286 without a new offer does nothing.
        if (const ObjRef offer = Get(e.instance, kEventsWeaponOffer); offer != kNoObject)
        {
            fn_SetSecondWeapon(e.actor, offer, 0);
            Set(e.instance, kEventsWeaponOffer, kNoObject);
        }
        break;
    case 291:
        fn_SetMainWeapon(e.actor, e.message.object);
        break;
    case 290:
        fn_SetSecondWeapon(e.actor, e.message.object, 0);
        break;
    case 282:
        fn_Grab_StrikeHeld(e.actor);
        break;
    case 226:
        fn_ClearWeaponHitList(e.actor);
        break;
    case 284:
        fn_SheatheSecondWeapon(e.actor, e.arg);
        break;
    case 285:
        fn_DrawSecondWeapon(e.actor);
        break;
    case 292:
        fn_PlayWeaponImpactEffects(e.actor, e.arg);
        break;
    case 229:
        fn_SnapSword(e.actor, 0, e.arg);
        break;
    case 230:
        fn_SnapSword(e.actor, 1, e.arg);
        break;
    case 232:
        fn_SetFootPlacementMode(e.actor, e.arg, e.message.f1, 0.0f);
        break;
    case 233:
        fn_SetHandPlacementMode(e.actor, e.arg, e.message.f1);
        break;
    case 700:
        Set(e.instance, mb_AnimEvent700, 1);
        break;
    case 235:
        SetupZde(e.actor, e.arg);
        break;
    // One argument sets both weapon flags alike, and the update flags are redone after them so
    // that they follow the new values.
    case 296:
        Set(e.instance, mb_HasSecondWeapon, e.arg);
        Set(e.instance, mb_HasMainWeapon, e.arg);
        fn_UpdateWeaponUpdateFlags(e.actor);
        break;
    // A nonzero argument splits the body zone bits, 0x1 in the first place and 0x12 in the second,
    // and sets up zone 4. Zero goes back to zone 0 with the whole 0x13 in the first place, the
    // same values as on entering movement.
    case 283:
        if (e.arg)
        {
            AI_Col_ChangeZoneMaskA(e.player, 0x1, 0x12);
            SetupZde(e.actor, 4);
        }
        else
        {
            SetupZde(e.actor, 0);
            AI_Col_ChangeZoneMaskA(e.player, kEventsBodyZoneBits, 0);
        }
        break;
    case 237:
        Set(e.instance, mf_Event237Time, RealNow(e.actor));
        break;
    case 294:
        EventsRumble(1, 0.1f, 140.0f);
        if (e.arg)
        {
            FX_Manager::fn_HitTint_Start(EventsKeys()[kEventsFeedback], 0.01f, 0);
        }
        break;
    case 295:
        EventsRumble(1, e.arg == 3 ? 0.2f : e.arg == 2 ? 0.15f : e.arg == 1 ? 0.1f : 0.05f, 180.0f);
        break;
    // A release time is noted only if the previous stick strength was above 0.25; the quadrants
    // are zeroed whatever the strength was.
    case 238:
        if (Get(e.instance, mf_PrevStickStrength) > 0.25f)
        {
            Set(e.instance, mf_StickReleaseTime, RealNow(e.actor));
        }
        for (const Var<std::int32_t> quadrant : {mi_LastStickQuadrant, mi_StickQuadrant, mi_StickWorldQuadrant})
        {
            Set(e.instance, quadrant, 0);
        }
        break;
    case 241:
        Link(e);
        *handled = 1;
        break;
    case 274:
        Reply(e, true);
        break;
    case 202:
        Reply(e, false);
        break;
    case 242:
        if (Designates(Get(e.instance, mo_CarryObject), e.message.sender))
        {
            Set(e.instance, mo_CarryObject, kNoObject);
        }
        break;
    // Y and Z are passed the other way round, so the entry's second axis points up and its third
    // lies flat.
    case 245:
    {
        const auto hand = e.arg ? mo_Hand2Effector : mo_Hand1Effector;
        Entry(kHandGenerator, PositionOf(ObjectOf(Get(e.instance, hand))), kAxisX, kAxisZ, kAxisY);
        break;
    }
    case 246:
        if (OBJ_GameObject* object = AI_Ani_GetChannelObject(e.player, kSharedChannel))
        {
            AI_Obj_ShareGraphicObject(object, nullptr);
        }
        break;
    case 288:
        SetElement(e, false);
        break;
    case 289:
        SetElement(e, true);
        break;
    // Arguments other than 0 and 1 are ignored. 1 moves the body zones by 0.3 along Y, as the hang
    // idle's entry does, and 0 passes a zero offset.
    case 247:
        if (e.arg == 0 || e.arg == 1)
        {
            fn_MoveBodyZones(e.actor, {0.0f, e.arg == 1 ? 0.3f : 0.0f, 0.0f}, 0.2f);
        }
        break;
    case 255:
        Set(e.instance, mi_EventMode255, 2);
        break;
    case 256:
        Set(e.instance, mi_EventMode255, 0);
        break;
    case 264:
        fn_BurstFourGenerators(e.actor);
        break;
    // 1 passes the flag in one argument and other values pass it in the other. Those other values
    // also set the height from the player: at z 2.0 it becomes 2.65, or 2.3 in the special move
    // set.
    case 265:
        if (e.arg == 1)
        {
            AI_PartGen_ChangeFlags(EventsKeys().Object(kBodyGenerator), kGeneratorFlag, 0);
        }
        else
        {
            AI_PartGen_ChangeFlags(EventsKeys().Object(kBodyGenerator), 0, kGeneratorFlag);
            AI_PartGen_SetParam(EventsKeys().Object(kBodyGenerator), kHeightParameter,
                                position.z + (Get(e.instance, mb_MoveSetSpecial) ? 0.3f : 0.65f));
        }
        break;
    case 267:
        AI_Dyn_SetFlags(e.player, e.arg ? kDynamicsFlag : 0u, e.arg ? 0u : kDynamicsFlag);
        break;
    case 268:
        fn_WeaponHitParticles(e.actor, e.arg);
        break;
    // Height and size are set before the entry is added, so that they are in force for it. The
    // entry sits at the channel object, channel 14's with a nonzero argument, while the height is
    // taken from the player's position plus 0.3.
    case 269:
    {
        OBJ_GameObject* generator = EventsKeys().Object(kChannelGenerator);
        AI_PartGen_SetParam(generator, kHeightParameter, position.z + 0.3f);
        AI_PartGen_SetParam(generator, kSizeParameter, 0.15f);
        const auto channel = e.arg ? mo_Channel14Object : mo_Channel13Object;
        Entry(kChannelGenerator, PositionOf(ObjectOf(Get(e.instance, channel))));
        break;
    }
    case 271:
        Set(e.instance, mb_AnimSignal271, 1);
        break;
    case 272:
        Set(e.instance, mb_AnimSignal272, 1);
        break;
    // Stored as 0 or 1, whatever nonzero value comes in.
    case 273:
        Set(e.instance, mb_StrandCaught, e.arg ? 1 : 0);
        break;
    case 276:
        CounterBlow(e);
        break;
    // A nonzero argument makes the same zone call as event 283 with zero; zero passes the bits the
    // other way round.
    case 279:
        AI_Col_ChangeZoneMaskA(e.player, e.arg ? kEventsBodyZoneBits : 0, e.arg ? 0 : kEventsBodyZoneBits);
        break;
    default:
        break;
    }
    return kGoOn;
}
} // namespace

// handled is 0 on return unless event 218, 219 or 241 writes it, and it is set before the null
// tests so that the early return leaves a defined value too. The function returns kGoOn, except
// when the destroy in event 216 gives another answer.
int ProcessEventMessages(ObjRef actor, std::int32_t* handled, const AI_Message& message)
{
    *handled = 0;
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    if (!instance || !player)
    {
        return kGoOn;
    }
    // Another id is reported and decoded all the same.
    if (message.id != kEventsEventId)
    {
        Diag_Hook("Talvan->ProcessEventMessages : Message ID is not Event type.");
    }
    // The braces fill Event in the order of its members, so reordering the struct means reordering
    // this list.
    return React({actor, player, instance, message, message.i2}, handled);
}

} // namespace scripts::Talvan
