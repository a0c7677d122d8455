// The Disciple's reaction track (track 2 while it is not its own master): hurt reactions, falls and get-ups,
// throws and lifts, wall and ground impacts, holds, the cut in two by a finishing move, death and the fade
// before its removal. Each call looks at the state, the current action and its progress and starts the
// action that follows, whose start sets the next state.
#include "scripts/enemies/disciple/disciple.h"

#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aimdfseq.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/collision/colvec.h"
#include "scripts/camera/nonplayableworld.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/enemies/coordination/weapon.h"
#include "scripts/enemies/disciple/disciple_shared.h"
#include "scripts/enemies/disciple/disciple_vars.h"
#include "scripts/enemies/horde/horde_moves.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"

#include <algorithm>

namespace scripts::Disciple
{
namespace
{
constexpr std::int32_t kReactionGroundReport = 64;
constexpr std::int32_t kReactionWallReport = 128;
constexpr std::int32_t kHeldCode = 36;
// One number with two uses: the action started for the body, and the entry that ReactionDying asks
// the body object about.
constexpr std::int32_t kDeadBody = 100;
constexpr std::int32_t kFallModeBits = 0x400000;
constexpr std::int32_t kHeightKey = 3;
constexpr std::int32_t kReactionGravityKey = 4;
constexpr std::int32_t kLayer1Key = 1;
constexpr std::int32_t kLayer2Key = 2;
constexpr float kNearGround = 6.0f;
// z is the height axis here, so the negative z pulls down.
const MATH_Vector kReactionFalling{0.0f, 0.0f, -25.0f};
const MATH_Vector kDeadZoneCentre{0.0f, 0.0f, 1.35f};

// One call of the track: the Disciple, its block, the action, its item and progress as the call began.
struct Reaction
{
    ObjRef me;
    AI_Instance* self;
    OBJ_GameObject* object;
    // The action, item, end and progress are a snapshot: they keep their values after Start has
    // set another action. State() reads the block afresh on each call.
    std::int32_t a;
    std::int32_t item;
    bool ended;
    float p;

    std::int32_t State() const { return Get(self, mi_State); }
    void State(std::int32_t s) const { Set(self, mi_State, s); }
    // Starts that pass 0 for applyBehaviour link the actions of one sequence, such as 80 to 88, 72
    // to 88 or 115 to 116.
    void Start(std::int32_t action, std::int32_t applyBehaviour = 1) const
    {
        fn_Action_Set(me, action, -1, 1, applyBehaviour);
    }
    // The action that follows a reaction, the guard stance in place of the default when there is one.
    void StartNext(std::int32_t fallback) const
    {
        // Preset, so the fallback is started if the call leaves the value untouched.
        std::int32_t next = fallback;
        fni_Reaction_NextAction(me, &next, fallback);
        Start(next);
    }
    // The steer mark is set before the next action starts.
    void Recover(std::int32_t fallback) const
    {
        fn_Recover_MarkSteer(me);
        StartNext(fallback);
    }
    bool OnGround() const { return AI_Col_HasReport(object, kReactionGroundReport) != 0; }
    bool HasFloat(std::int32_t key) const
    {
        std::int32_t has = 0;
        std::int32_t slot = -1;
        fnb_Player_Float_Has(me, &has, &slot, key);
        return has != 0;
    }
    float Float(std::int32_t key) const
    {
        float value = 0.0f;
        fnf_Player_Float_Get(me, &value, key);
        return value;
    }
    float MainActorDistanceSq() const { return DistanceSqXY(Get(self, v_Position), PositionOf(kMainActor)); }
    // Compares the current height with the stored ground height: with the ground at 10, a z of 13
    // is near and one of 17 is far.
    bool FarFromGround() const
    {
        return AI_Math_IsNear(Get(self, v_Position).z, Get(self, f_GroundHeight), kNearGround) == 0;
    }
    // The Disciple at the height given, its collision zone with it.
    void PlaceAtHeight(float z) const
    {
        const MATH_Vector position = Get(self, v_Position);
        const MATH_Vector at{position.x, position.y, z};
        AI_Obj_SetPosition(object, at);
        AI_Col_SetZoneMatrixPosition(object, at);
    }
    // The height a lift ramps goes to the Disciple while the ramp runs; false when none runs.
    bool LiftZ() const
    {
        // Without this check a missing float would read as 0 and put the Disciple at height 0.
        // Callers take false as their cue to handle zones and gravity themselves.
        if (!HasFloat(kHeightKey))
        {
            return false;
        }
        PlaceAtHeight(Float(kHeightKey));
        return true;
    }
    // The fall's gravity, only where none pulls yet.
    void Falling(std::int32_t immediate) const
    {
        MATH_Vector g{};
        AI_Dyn_GetGravity(object, &g);
        // Makes repeated calls harmless: once a pull is set, later calls leave it alone, whatever
        // their immediate argument.
        if (IsZero(g))
        {
            fn_Gravity_Set(me, immediate, kReactionFalling);
        }
    }
    // The first argument holds the bits to set, the second the bits to clear. 1027 is 1025 plus 2,
    // so a change of 1025 leaves bit 2 as it was.
    void Zone(std::int32_t set, std::int32_t clear) const { fn_ZoneMaskA_Change(me, set, clear); }
    void BodyHit(std::int32_t exclude, std::int32_t kind) const
    {
        std::int32_t touched = 0;
        fnb_BodyHit_Zone(me, &touched, exclude, 4, kind);
    }
    bool GroundBelow() const
    {
        std::int32_t found = 0;
        fnb_Ground_IsBelow(me, &found, 0);
        return found != 0;
    }
    void ImpactWall(std::int32_t action) const
    {
        std::int32_t result = 0;
        fni_Impact_Wall(me, &result, action);
    }
    void ImpactGround() const
    {
        std::int32_t result = 0;
        fni_Impact_Ground(me, &result);
    }
    // The push out of the ground from the first progress, the drift to a free cell from the second.
    void Settle(float pushFrom, float driftFrom) const
    {
        // The two thresholds are independent. With Settle(0.5, 0.2), a progress of 0.3 only
        // drifts, while 0.6 pushes out first and then drifts.
        if (p > pushFrom)
        {
            fn_Ground_PushOut(me);
        }
        if (p >= driftFrom)
        {
            fn_Airborne_DriftToFreeCell(me, driftFrom, p);
        }
    }
    // More than a query: when the action has ended on the ground it also runs the landing check,
    // so call it once per pass and only where a landing may follow.
    bool Landed() const
    {
        if (!ended || !OnGround())
        {
            return false;
        }
        fn_Airborne_CheckLanding(me);
        return true;
    }
};

// The end of a fall: on the ground near the height it fell from it gets up, anywhere else it dies.
int Fall(const Reaction& f)
{
    if (!f.ended)
    {
        return kGoOn;
    }
    // ByState compares this time with f_GetUp_MinTime in state 106, so the length of the fall must
    // not count toward it.
    Set(f.self, f_State_Time, 0.0f);
    // Both tests must hold. A Disciple within the height tolerance but without a ground report
    // dies as well.
    if (!f.FarFromGround() && f.OnGround())
    {
        fn_Recover_MarkSteer(f.me);
        // When this answers yes nothing is started, so the test is made again on the next call for
        // as long as the state stays 105.
        if (!Answers(fnb_Target_LineBlocked, f.me))
        {
            f.StartNext(27);
        }
        return kGoOn;
    }
    fn_Die(f.me, 25, 0.0f);
    return StopTrack();
}

// A partner close by turns the lying Disciple's reaction toward it.
void Lying109(const Reaction& f)
{
    if (f.ended)
    {
        f.Recover(26);
        return;
    }
    // The listed actions include the turns started below, which keeps a turn from being started
    // again on each call. The distance is squared: 9 stands for 3 units, so an actor 2.5 away
    // (6.25) passes.
    if (f.a == 123 || f.a == 124 || f.a == 132 || f.a == 133 || !(f.MainActorDistanceSq() < 9.0f))
    {
        return;
    }
    const MATH_Vector toPartner = COL_Sub(PositionOf(Get(f.self, o_InteractPartner)), Get(f.self, v_Position));
    std::int32_t side = 0;
    Horde::fni_Direction_Classify(f.me, &side, Get(f.self, v_Sight), toPartner, 1);
    // A side other than 1, 3 or 4, the preset 0 included, leaves the current action running.
    if (side == 1)
    {
        fn_Action_Set(f.me, AI_Rand_Int(132, 134), -1, 0, 0);
        AI_Ani_SetAuxByte(f.object, 2);
    }
    else if (side == 3 || side == 4)
    {
        fn_Action_Set(f.me, side == 3 ? 133 : 132, -1, 0, 0);
    }
}

// A dead Disciple lets go of its weapons; each slot whose weapon agreed is emptied.
void ReleaseWeapons(const Reaction& f)
{
    for (std::int64_t slot = 0; slot < static_cast<std::int64_t>(kWeaponSlots); ++slot)
    {
        if (GetAt(f.self, mi_WeaponSlot_State, slot) == 0)
        {
            continue;
        }
        // Preset to 0, so a slot stays filled unless its weapon agrees. Hurt calls this on each
        // pass while the HP are 0, so a weapon that did not agree is asked again.
        std::int32_t agreed = 0;
        Weapon::fn_Fall_Start(GetAt(f.self, o_WeaponSlot, slot), &agreed);
        if (agreed != 0)
        {
            SetAt(f.self, mi_WeaponSlot_State, slot, 0);
        }
    }
}

// Serves states 111 and 112. The weapons are released before the end test, so they drop while the
// reaction still plays.
int Hurt(const Reaction& f)
{
    if (Get(f.self, mi_HP) == 0)
    {
        ReleaseWeapons(f);
    }
    if (!f.ended)
    {
        return kGoOn;
    }
    // In state 112 a Disciple of kind 2 goes straight into a guard action and skips the steer mark
    // and the usual follow-up.
    if (f.State() == 112 && Get(f.self, mi_Disciple_Kind) == 2)
    {
        std::int32_t guard = -1;
        fni_Guard_ChooseAction(f.me, &guard, 1, 5);
        f.Start(guard);
        return StopTrack();
    }
    // These are actions that this track hands to fn_Die, 25 from a fall and 15 from state 134.
    // Their end leads to the landing check, because Recover would start a follow-up action.
    if (f.a == 15 || f.a == 25)
    {
        fn_Airborne_CheckLanding(f.me);
        return kGoOn;
    }
    f.Recover(26);
    return kGoOn;
}

// A running height ramp places the Disciple and leaves the zone bits alone. Without one, the bits
// are set while the float under key 4 exists and cleared when it does not.
void Lifted(const Reaction& f)
{
    if (!f.LiftZ())
    {
        if (f.HasFloat(kReactionGravityKey))
        {
            f.Zone(1025, 0);
        }
        else
        {
            f.Zone(0, 1025);
        }
    }
    if (f.ended)
    {
        // Sets the final height whatever the ramp had reached, before action 76 starts from it.
        f.PlaceAtHeight(Get(f.self, f_Body_HeightRef));
        f.Start(76);
    }
}

// The hold runs on its timer: below the escape time the struggle starts, at 0 the Disciple is let
// go. Once mi_Held is 0 the track stops without starting anything.
int Held(const Reaction& f)
{
    if (Get(f.self, mi_Held) == 0)
    {
        return StopTrack();
    }
    const ObjRef partner = Get(f.self, o_InteractPartner);
    const float timer = Get(f.self, f_Hold_Timer);
    // Tested before the escape time, since a timer of 0 also lies below any positive escape time
    // and would start the struggle instead of the release.
    if (timer == 0.0f)
    {
        fn_AnimFrequency_Reset(f.me, 1);
        f.Start(82);
        std::int32_t answer = 0;
        Combat_Manager::fni_ActorCommInteract(&answer, Get(f.self, o_Me), partner, kHeldCode);
    }
    else if (timer < Get(f.self, f_Hold_EscapeTime) && f.a != 77)
    {
        f.Start(77);
        fn_ActorComm_SendStruggle(f.me, partner);
    }
    return kGoOn;
}

// Handles the two throw actions, 80 and 81, which push from the partner with opposite signs. Other
// actions in this state only get the body hit test.
int Thrown(const Reaction& f)
{
    f.BodyHit(1, 1);
    const ObjRef partner = Get(f.self, o_InteractPartner);
    const bool secondary = AI_Ani_HasSecondaryIndex(f.object) != 0;
    if (f.a == 80)
    {
        if (f.ended)
        {
            f.Start(88, 0);
        }
        else if (!secondary && f.item == 0)
        {
            // With ground below, the zone bits are cleared and the track stops, so neither the
            // wall test nor the push runs in this call.
            if (f.GroundBelow())
            {
                f.Zone(0, 1027);
                return StopTrack();
            }
            f.Zone(1027, 0);
            if (f.p >= 0.5f)
            {
                f.ImpactWall(87);
            }
        }
        fn_Push_FromObject(f.me, partner, -1.0f, 0, {});
        return kGoOn;
    }
    if (f.a != 81)
    {
        return kGoOn;
    }
    if (!secondary)
    {
        fn_Push_FromObject(f.me, partner, 1.0f, 0, {});
    }
    if (f.item > 0)
    {
        f.Zone(1027, 0);
    }
    // The wall is tested throughout the first two items, but gravity sets in only from half of
    // each one's progress.
    if (f.item == 0 || f.item == 1)
    {
        f.ImpactWall(89);
        if (f.p >= 0.5f)
        {
            f.Falling(0);
        }
    }
    else if (f.item == 2 && !f.ended)
    {
        f.Falling(0);
        constexpr float kDriftStart = 0.1819f;
        if (f.p > 0.5f)
        {
            fn_Ground_PushOut(f.me);
        }
        if (f.p > kDriftStart)
        {
            // The drift is rescaled to its own span of 0.38: a progress of 0.3719 gives 0.5, and
            // from 0.5619 on it is held at 1.
            fn_Airborne_DriftToFreeCell(f.me, kDriftStart, std::min((f.p - kDriftStart) / 0.38f, 1.0f));
        }
        f.ImpactGround();
    }
    if (f.ended)
    {
        f.ImpactGround();
        fn_Airborne_CheckLanding(f.me);
    }
    return kGoOn;
}

// While a height ramp runs it alone moves the Disciple. Gravity, the push out and the drift begin
// only when no ramp is left.
void Dropped(const Reaction& f)
{
    if (!f.LiftZ())
    {
        f.Zone(1025, 2);
        f.Falling(1);
        if ((f.a == 69 || f.a == 83) && f.p > 0.4f)
        {
            f.Settle(0.75f, 0.4f);
        }
        else if (f.a == 82 && f.item == 1 && f.p > 0.5f)
        {
            f.Settle(0.75f, 0.5f);
        }
    }
    if (f.ended)
    {
        // Comes after the ramp's placement, so the ground height wins in the call that ends the
        // drop.
        f.PlaceAtHeight(Get(f.self, f_GroundHeight));
        fn_AnimFrequency_Reset(f.me, 1);
        f.Recover(27);
    }
}

// The branches are ordered: ended on the ground, ended in the air, then still playing past item 0.
// Only item 0 reaches the ground and wall tests at the bottom.
int KnockedAway88(const Reaction& f)
{
    f.BodyHit(1, 0);
    if (f.item == 1)
    {
        f.Zone(1027, 0);
        f.Settle(0.5f, 0.2f);
    }
    // The ground impact before the landing: the landing's action start clears the impact's handled mark.
    if (f.ended && f.OnGround())
    {
        f.ImpactGround();
        fn_Airborne_CheckLanding(f.me);
        return kGoOn;
    }
    if (f.ended)
    {
        f.Falling(1);
        // Nearer than the tolerance it keeps falling, and a later call with a ground report takes
        // the landing branch above.
        if (f.FarFromGround())
        {
            fn_Die(f.me, 25, 0.0f);
        }
        return kGoOn;
    }
    if (f.item > 0)
    {
        f.Falling(1);
        f.Zone(1025, 2);
        f.ImpactGround();
        return kGoOn;
    }
    // Up to half progress only bit 2 is changed, after that all of 1027. The same bits are cleared
    // over ground and set where there is none.
    const std::int32_t bits = f.p > 0.5f ? 1027 : 2;
    if (f.GroundBelow())
    {
        f.Zone(0, bits);
        return StopTrack();
    }
    f.Zone(bits, 0);
    f.ImpactWall(87);
    return kGoOn;
}

// Against a wall: 87 hit it facing it, 89 with its back to it (as their starts turned it).
void KnockedIntoWall(const Reaction& f)
{
    f.BodyHit(0, 1);
    // A landing, or item 0, skips the flight steps. The facing and the ground impact below run in
    // either case.
    if (!f.Landed() && f.item > 0)
    {
        if (f.a == 87)
        {
            f.Zone(1025, 0);
            if (f.p > 0.25f)
            {
                f.Falling(1);
            }
            f.Settle(0.75f, 0.33f);
        }
        else
        {
            if (f.p > 0.25f)
            {
                f.Zone(1025, 2);
                fn_Ground_PushOut(f.me);
            }
            if (f.p > 0.4f)
            {
                f.Falling(0);
            }
            if (f.p >= 0.5f)
            {
                fn_Airborne_DriftToFreeCell(f.me, 0.5f, f.p);
            }
        }
    }
    fn_Sight_FaceImpact(f.me, f.a == 89 ? 1 : 0);
    f.ImpactGround();
}

int KnockedAway(const Reaction& f)
{
    if (f.a == 88)
    {
        return KnockedAway88(f);
    }
    if (f.a == 87 || f.a == 89)
    {
        // KnockedIntoWall skips its own zone and gravity steps once the landing is made, so for 89
        // they are done here first.
        if (f.a == 89 && f.ended && f.OnGround())
        {
            f.Zone(1025, 2);
            f.Falling(0);
        }
        KnockedIntoWall(f);
    }
    return kGoOn;
}

int ThrownAgainstWall71(const Reaction& f)
{
    // The wall test spans three items: the last fifth of item 0, all of item 1 and the start of
    // item 2. In item 2 a progress of 0.1 still tests the wall, while 0.12 already falls. Only
    // this span lets the track go on.
    const bool early = f.item == 2 && !f.ended && !(f.p > 0.115f);
    if (f.item == 1 || (f.item == 0 && f.p > 0.8f) || early)
    {
        f.BodyHit(0, 1);
        f.ImpactWall(89);
        return kGoOn;
    }
    if (f.item == 2 && !f.ended)
    {
        f.Settle(0.5f, 0.13f);
        f.Falling(0);
        f.ImpactGround();
        return StopTrack();
    }
    if (f.ended && f.OnGround())
    {
        f.ImpactGround();
        fn_Airborne_CheckLanding(f.me);
    }
    else if (f.ended && f.item > 0)
    {
        f.Falling(0);
    }
    return StopTrack();
}

int ThrownAgainstWall(const Reaction& f)
{
    if (f.a == 71)
    {
        return ThrownAgainstWall71(f);
    }
    if (f.a != 72)
    {
        return kGoOn;
    }
    if (f.ended)
    {
        f.Start(88, 0);
        return StopTrack();
    }
    // Two stages: body hits count from 0.625, while the zone change and the wall test wait until
    // 0.87.
    if (f.p > 0.625f)
    {
        f.BodyHit(0, 1);
    }
    if (f.p > 0.87f)
    {
        if (f.GroundBelow())
        {
            f.Zone(0, 2);
        }
        else
        {
            f.Zone(2, 0);
        }
        std::int32_t impact = 0;
        fni_Impact_Test(f.me, &impact, Get(f.self, o_InteractPartner), Get(f.self, mi_ImpactDamage_Wall),
                        kReactionWallReport, 0);
        // Both results lead to action 87: 2 through a death, 1 as a plain start. With any other
        // result action 72 plays on.
        if (impact == 2)
        {
            fn_Die(f.me, 87, 0.0f);
        }
        else if (impact == 1)
        {
            f.Start(87, 0);
        }
    }
    return StopTrack();
}

void Settled(const Reaction& f)
{
    fn_Gravity_Reset(f.me);
    AI_Col_SetZoneCenter(f.object, 1, kDeadZoneCentre);
    // Hands the mask's own bits over as the ones to clear, so none stay set: 1027 becomes 0. This
    // is done before the body action starts.
    AI_Col_ChangeZoneMaskA(f.object, 0, AI_Col_GetZoneMaskA(f.object));
    AI_Col_ChangeGeometryFlags(f.object, 0, 0xFF);
    f.Start(kDeadBody);
}

int CutStates(const Reaction& f)
{
    struct Follow
    {
        std::int32_t action, next;
    };
    // Looked up by action before the state is tested, so while one of these first actions is
    // current neither the cut nor its notice below is reached. No follower is itself listed as a
    // first action, so each pair is a single step.
    constexpr Follow kFollows[] = {{115, 116}, {108, 109}, {118, 113}, {119, 112}};
    for (const Follow follow : kFollows)
    {
        if (f.a == follow.action)
        {
            if (f.ended)
            {
                f.Start(follow.next, 0);
            }
            return StopTrack();
        }
    }
    if (f.State() == 165)
    {
        fn_Body_Cut(f.me);
        return StopTrack();
    }
    if (f.State() == 167)
    {
        // Sent before the end test, so the call that starts the dead body still reports the action
        // that has just ended.
        fn_Cut_Notify(f.me, f.a);
        if (f.ended)
        {
            f.Start(kDeadBody);
        }
        return kGoOn;
    }
    return StopTrack();
}

void ReactionDying(const Reaction& f)
{
    OBJ_GameObject* body = ObjectOf(Get(f.self, o_BodyChannel));
    // A missing body object counts as faded, so a dead Disciple does not wait for an entry that
    // cannot be asked about.
    const bool faded = Get(f.self, mi_Dead) != 0 && !(body && AI_Mdf_IsType47EntryActive(body, kDeadBody) != 0);
    if (f.ended || faded)
    {
        f.Start(kDeadBody);
    }
}

void LayersFollowFloats(const Reaction& f)
{
    if (f.ended)
    {
        f.Start(kDeadBody);
        return;
    }
    if (f.item != 1)
    {
        return;
    }
    float first = 0.0f;
    float second = 0.0f;
    // The float under key 2 takes precedence. With key 1 alone at 0.7 the weights are 0.7 and 0;
    // once key 2 exists at 0.3 they are 0 and 0.3. With neither, both layers go to 0.
    if (f.HasFloat(kLayer2Key))
    {
        second = f.Float(kLayer2Key);
    }
    else if (f.HasFloat(kLayer1Key))
    {
        first = f.Float(kLayer1Key);
    }
    AI_Ani_SetLayerWeight(f.object, 1, first);
    AI_Ani_SetLayerWeight(f.object, 2, second);
}

// The fade before the removal; a world the player does not play removes the Disciple at once.
int FadeOut(const Reaction& f)
{
    const float left = CountDown(Get(f.self, f_OfflineTimer), AI_Time_GetFrameTime());
    // Stored before the test, so the countdown carries on from call to call. With 0.02 left and a
    // frame of 0.03, this call removes the Disciple.
    Set(f.self, f_OfflineTimer, left);
    std::int32_t nonPlayable = 0;
    camera::fnb_IsNonPlayableWorld(f.me, &nonPlayable);
    if (nonPlayable == 0 && left > 0.0f)
    {
        return kGoOn;
    }
    const int result = AI_Obj_Destroy(f.object);
    return result != kGoOn ? result : kGoOn;
}

int ByState(const Reaction& f)
{
    // Read once: a state set further down is acted on at the next call.
    const std::int32_t state = f.State();
    switch (state)
    {
    case 105:
        return Fall(f);
    case 106:
        // The distance is squared, so 1.44 means 1.2 units. The Disciple stays down until the
        // minimum time has passed and the main actor is farther away than that.
        if (Get(f.self, f_State_Time) >= Get(f.self, f_GetUp_MinTime) && f.MainActorDistanceSq() > 1.44f)
        {
            std::int32_t getUp = -1;
            fni_Reaction_GetUpAction(f.me, &getUp, f.a);
            f.Start(getUp);
        }
        return kGoOn;
    case 108:
    case 150:
    case 151:
    case 153:
        if (f.ended)
        {
            f.Recover(26);
        }
        return kGoOn;
    case 109:
        Lying109(f);
        return kGoOn;
    case 111:
    case 112:
        return Hurt(f);
    case 114:
        if (f.a == 14 && f.item == 1 && Get(f.self, f_GetUp_Wait) == 0.0f)
        {
            f.StartNext(26);
        }
        return StopTrack();
    case 115:
        if (f.ended)
        {
            f.StartNext(26);
        }
        return StopTrack();
    case 130:
        // State 130 lasts a single call; the lift itself is handled from the next one.
        f.State(131);
        return kGoOn;
    case 131:
        Lifted(f);
        return kGoOn;
    case 132:
        return Held(f);
    case 133:
        return Thrown(f);
    case 134:
        if (f.ended)
        {
            // Only action 90 ends in a death here. After any other, state 161 shuts off gravity
            // and collision on the next call.
            if (f.a == 90)
            {
                fn_Die(f.me, 15, 0.0f);
            }
            else
            {
                f.State(161);
            }
        }
        return kGoOn;
    case 136:
        Dropped(f);
        return kGoOn;
    case 137:
        return KnockedAway(f);
    case 138:
        return StopTrack();
    case 152:
        return ThrownAgainstWall(f);
    case 154:
        if (f.ended)
        {
            f.Start(101);
        }
        return kGoOn;
    case 161:
        Settled(f);
        return kGoOn;
    case 179:
        ReactionDying(f);
        return kGoOn;
    case 180:
        LayersFollowFloats(f);
        return kGoOn;
    case 190:
        return FadeOut(f);
    default:
        break;
    }
    if (InRange(state, 164, 169))
    {
        return CutStates(f);
    }
    const bool quiet = state == 110 || state == 113 || InRange(state, 116, 119) || state == 135 ||
                       InRange(state, 139, 149) || InRange(state, 155, 160) || state == 162 || state == 163 ||
                       InRange(state, 170, 178) || state == 181;
    // A state that is neither handled nor listed as quiet, such as 107 or 120, is turned into the
    // hurt state 111 after its mode bits are reported, so Hurt can bring it to a follow-up action.
    if (!quiet)
    {
        Enemies_FightManager::fn_Actor_SetModeBits(Keys()[kFightManager], Get(f.self, o_Me), kFallModeBits);
        f.State(111);
    }
    return kGoOn;
}
} // namespace

int bhv_Reaction()
{
    const ObjRef me = RefOf(AI_CurObject);
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self || !object)
    {
        return kGoOn;
    }
    const std::int32_t flags = Get(self, mi_ActionFlags);
    const bool ended = AI_Act_IsActionEnded(object) != 0;
    // Flag 0x1 holds the track until the action ends, except in state 111, which must run during
    // the action. Flag 0x2 holds it in every state, even after the end.
    if ((Get(self, mi_State) != 111 && (flags & 0x1) != 0 && !ended) || (flags & 0x2) != 0)
    {
        return StopTrack();
    }
    // Built after the checks above, so the helpers can use the block and the object without
    // testing them for null.
    const Reaction f{me, self, object, AI_Act_GetAction(object), AI_Act_GetActionItem(object), ended, Progress(object)};
    return ByState(f);
}

} // namespace scripts::Disciple
