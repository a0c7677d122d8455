// Around the column hold: the grab that brings the player onto the column at a half-metre height, the
// attack stance while hanging, the weapon stance, the hang's enter and leave hooks, and the release.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicolnear.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aisound.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "engine/sound/soundglue.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_behaviours.h"
#include "scripts/player/talvan_climbvars.h"
#include "scripts/player/talvan_entryvars.h"
#include "scripts/player/talvan_objreads.h"
#include "scripts/player/talvan_registry.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_weapons.h"

#include <algorithm>
#include <cmath>

namespace scripts::Talvan
{
namespace
{
constexpr auto kColumnhangColumnHoldFlag = VarOf<std::int32_t>(kVars, "mb_ColumnHoldFlag");
constexpr auto mi_ColumnSoundId = VarOf<std::int32_t>(kVars, "mi_ColumnSoundId");

// Distance from the column's axis to the hanging player, along his sight. Adding it to his
// position gives a point on the axis, and subtracting it from the axis gives his place.
constexpr float kBehindAxis = 0.55f;
constexpr float kGrid = 0.5f;
constexpr std::int32_t kHanging = 1093;
constexpr std::int32_t kHangAction = 301;
constexpr std::int32_t kHangIdle = 331;
constexpr std::int32_t kSheathe = 335;
constexpr std::int32_t kHangAttack = static_cast<std::int32_t>(0x8000014D);
constexpr std::int32_t kStanceAttackA = static_cast<std::int32_t>(0x80000101);
constexpr std::int32_t kStanceAttackB = static_cast<std::int32_t>(0x80000122);
constexpr std::int32_t kStanceActionA = 244;
constexpr std::int32_t kWaitItem = 1;
constexpr std::int32_t kReleasingBit = 8;
constexpr std::uint32_t kColumnhangReleaseSound = 0xF01700D7;
constexpr std::int32_t kHangZoneBit = 8;
constexpr std::int32_t kColumnhangEnterEvent = 10;
constexpr std::int32_t kColumnhangLeaveEvent = 11;
const MATH_Vector kColumnhangUp{0.0f, 0.0f, 1.0f};

// The release by the step the player holds the column in: transition, blend.
struct ColumnhangRelease
{
    std::int32_t subState;
    std::int32_t transition;
    std::int32_t blend;
};
// A release without an action of its own is possible only from a step listed here. For example,
// step 1093, which the grab sets as kHanging, leaves with transition 328 and blend 8.
constexpr ColumnhangRelease kColumnhangReleases[] = {{1091, 253, 4}, {1093, 328, 8}, {1096, 919, 8}};

KeyCache<4>& ColumnhangKeys()
{
    // Callers address these entries by position: Function(0) is the climb track, Function(1) the
    // pole track, Function(2) the side jump's track and [3] the release sound. Add new keys at the
    // end, because reordering would silently redirect those calls.
    static KeyCache<4> cache({{type::Function, kColumnClimbKey},
                              {type::Function, kPoleKey},
                              {type::Function, 0x330005A0},
                              {type::SoundEvent, kColumnhangReleaseSound}});
    cache.Refresh();
    return cache;
}

// Gathers what a behaviour needs for one frame. The members initialise in declaration order, so
// actor has to stay ahead of frame, which is built from it, and frame ahead of instance and
// player. The column may be null when nothing is held, so test it before measuring against it.
struct ColumnhangHold
{
    ColumnhangHold()
        : actor(RefOf(AI_CurObject)), frame(actor, kModel), instance(frame.instance()), player(frame.object())
    {
        column = ObjectOf(Get(instance, mo_HangObject));
    }
    ObjRef actor;
    Procedure frame;
    AI_Instance* instance;
    OBJ_GameObject* player;
    OBJ_GameObject* column;
};

float Approach()
{
    // The share of the remaining distance covered this frame: 0.2 for a frame of 0.02 s, and all
    // of it from 0.1 s upward. Without the clamp a long frame would carry the player past his
    // target.
    return std::clamp(10.0f * AI_Time_GetFrameTime(), 0.0f, 1.0f);
}

// Where the player hangs: behind the column's axis, at a height of the half-metre grid along his own up.
MATH_Vector HangPlace(const ColumnhangHold& h)
{
    const MATH_Vector at = PositionOf(h.column);
    const MATH_Vector sight = SightOf(h.player);
    // The player is first shifted onto the axis, so that the distance to the column's position is
    // his height. At 0.55 behind the axis and 2.0 up, the length is 2.0, already on the grid, and
    // he stays there. A length has no sign, so the result always points along his up, and any
    // sideways offset adds to it.
    const float height =
        AI_Math_RoundToStep(COL_Length(COL_Sub(COL_Add(PositionOf(h.player), COL_Mul(sight, kBehindAxis)), at)), kGrid);
    MATH_Vector up{};
    AI_Obj_GetWorldAxisZ(h.player, &up);
    return COL_Add(COL_Sub(at, COL_Mul(sight, kBehindAxis)), COL_Mul(up, height));
}

void MoveToward(OBJ_GameObject* player, const MATH_Vector& target)
{
    const MATH_Vector position = PositionOf(player);
    MATH_Vector moved{};
    // The target is approached by a fraction per frame, so the steps shrink: with a share of 0.2,
    // a gap of 0.5 becomes 0.4, then 0.32. A caller that needs the exact place must set the
    // position itself, as the grab does at its end.
    AI_Vec_Lerp(&position, &target, Approach(), &moved);
    AI_Obj_SetPosition(player, moved);
}

bool WorldQuadrant(const ColumnhangHold& h, std::int32_t quadrant)
{
    std::int32_t out = 0;
    fn_IsStickWorldQuadrant(h.actor, &out, quadrant);
    return out != 0;
}

// A stick quadrant entered just now interrupts the stance; the stance waits on an item of flag 1 of an
// action still playing. True while it waits.
bool WaitOnItem(const ColumnhangHold& h)
{
    std::int32_t entered = 0;
    fn_IsStickQuadrantEnteredWithin(h.actor, &entered, 0.01f, 5);
    // The interrupt is only raised here, not cleared, and it does not shorten the wait: the result
    // below depends on the action and its item alone.
    if (entered)
    {
        Set(h.instance, mb_StandInterrupt, 1);
    }
    return !AI_Act_IsActionEnded(h.player) && AI_Act_TestItemFlags(h.player, kWaitItem);
}

void ColumnhangAttack(const ColumnhangHold& h, std::int32_t action)
{
    // The stored request is consumed before the action starts, otherwise AttackAsked would answer
    // the same request again in a later frame.
    Set(h.instance, mb_AttackRequested, 0);
    fn_ClearWeaponHitList(h.actor);
    fn_SetAction(h.actor, action);
    fn_PlayFigureAction(h.actor, 1, 0.5f);
}

bool AttackAsked(const ColumnhangHold& h)
{
    // A request stored earlier counts as much as a press of button 2 in the last 0.2 s, so an
    // attack asked for while the stance was waiting is not lost.
    return Get(h.instance, mb_AttackRequested) || PressedWithin(h.actor, h.instance, 2, 0.2f);
}

enum class Stance
{
    Stay,  // the idle played once the action ended; the frame ends
    Leave, // back to the hold
};

// The stick up or down or the jump button leaves the stance; button 1 asks for the release and leaves too.
Stance NextStance(const ColumnhangHold& h, std::int32_t idle)
{
    const bool up = WorldQuadrant(h, 1);
    const bool down = WorldQuadrant(h, 2);
    const bool jump = PressedWithin(h.actor, h.instance, 0, 0.1f);
    // Tested ahead of the stick, so button 1 leaves even with the stick at rest. Both stances
    // clear mb_LeaveRequested at the start of their frame, so the flag set here stands for this
    // frame's decision.
    if (PressedWithin(h.actor, h.instance, 1, 0.2f))
    {
        Set(h.instance, mb_LeaveRequested, 1);
        return Stance::Leave;
    }
    if (!up && !down && !jump)
    {
        // The idle starts only after the current action has ended. Setting it every frame would
        // cut off a strike that is still playing.
        if (AI_Act_IsActionEnded(h.player))
        {
            fn_SetAction(h.actor, idle);
        }
        return Stance::Stay;
    }
    return Stance::Leave;
}
} // namespace

// Runs in two phases. While the grab action plays, the player glides to the nearest grid height
// and the grab point follows him. Once it has ended, he is put exactly in the hanging place and
// control passes to the climb track.
int bhv_ColumnGrab()
{
    ColumnhangHold h;
    if (!h.instance || !h.column)
    {
        return kGoOn;
    }
    const MATH_Vector at = PositionOf(h.column);
    if (!AI_Act_IsActionEnded(h.player))
    {
        // The offset is rounded in the column's own space, so the grid runs along the column even
        // when it leans. Local x and y are kept, which leaves the player's distance and side
        // unchanged.
        const MATH_Vector world = COL_Sub(PositionOf(h.player), at);
        MATH_Vector local{};
        AI_Obj_DirToLocal(h.column, &world, &local);
        local.z = AI_Math_RoundToStep(local.z, kGrid);
        MATH_Vector back{};
        AI_Obj_DirToWorld(h.column, &local, &back);
        MoveToward(h.player, COL_Add(at, back));
        MATH_Vector axis{};
        AI_Obj_GetWorldAxisZ(h.column, &axis);
        // Measured after the move, so that the grab point matches this frame's position. The dot
        // product drops the sideways part: a player 0.55 off the axis and 2.0 along it gets a grab
        // point on the axis at 2.0.
        const float along = COL_Dot(COL_Sub(PositionOf(h.player), at), axis);
        fn_SetGrabPoint(h.actor, COL_Add(at, COL_Mul(axis, along)));
        return kGoOn;
    }
    // Set outright instead of gliding, which closes whatever gap the fractional steps have left
    // before the hang begins.
    AI_Obj_SetPosition(h.player, HangPlace(h));
    fn_SetActionWithParams(h.actor, kHangAction, 327, 80, 10);
    fn_SetPlayerState(h.actor, kHanging);
    fn_SwitchCurrentTrack(h.actor, ColumnhangKeys().Function(0));
    return kGoOn;
}

int bhv_ColumnHang_OnEnter()
{
    ColumnhangHold h;
    // The leave hook passes the same bit with the two mask arguments swapped, which undoes this
    // change. Keep the pair matched.
    AI_Col_ChangeZoneMaskB(h.player, kHangZoneBit, 0);
    return kGoOn;
}

int bhv_ColumnHang_OnLeave()
{
    ColumnhangHold h;
    if (h.player)
    {
        // The player listens to himself for these two events, so he is both source and listener in
        // the removal.
        AI_Flow_RemoveEventListener(h.player, h.player, kColumnhangEnterEvent);
        AI_Flow_RemoveEventListener(h.player, h.player, kColumnhangLeaveEvent);
    }
    AI_Col_ChangeZoneMaskB(h.player, 0, kHangZoneBit);
    AI_Col_ChangeZoneMaskA(h.player, 19, 0);
    return kGoOn;
}

// The order of the tests is their priority: a playing item blocks everything, then come the side
// jump, the attack and finally the stick and buttons of NextStance. Moving to the hang place comes
// first, so it goes on even in frames that only wait.
int bhv_ColumnHangAttack()
{
    ColumnhangHold h;
    if (!h.instance || !h.column)
    {
        return kGoOn;
    }
    MoveToward(h.player, HangPlace(h));
    AI_Col_ChangeZoneMaskB(h.player, kHangZoneBit, 0);
    Set(h.instance, mb_LeaveRequested, 0);
    if (WaitOnItem(h))
    {
        return StopTrack();
    }
    std::int32_t jumped = 0;
    // The same measure as in HangPlace but without the rounding, because the side jump compares it
    // with the column's height and with the distance to the ground.
    const float height = COL_Length(
        COL_Sub(COL_Add(PositionOf(h.player), COL_Mul(SightOf(h.player), kBehindAxis)), PositionOf(h.column)));
    fn_TryColumnSideJump(h.actor, &jumped, height, WorldQuadrant(h, 3) ? 1 : 0, WorldQuadrant(h, 4) ? 1 : 0);
    // The jump has already set its action and switched the track, so only the weapon and the
    // pending attack are put away here. Setting the hang action as well would overwrite the jump.
    if (jumped)
    {
        fn_SetWeaponActivation(h.actor, 0, 0, 0);
        Set(h.instance, mb_AttackRequested, 0);
        fn_SheatheMainWeapon(h.actor, kSheathe);
        return kGoOn;
    }
    if (AttackAsked(h))
    {
        ColumnhangAttack(h, kHangAttack);
        return kGoOn;
    }
    if (NextStance(h, kHangIdle) == Stance::Stay)
    {
        return StopTrack();
    }
    // The weapon is put away and the pending attack dropped first. Then the player returns to the
    // same action, state and track that the grab ends in.
    fn_SetWeaponActivation(h.actor, 0, 0, 0);
    Set(h.instance, mb_AttackRequested, 0);
    fn_SheatheMainWeapon(h.actor, kSheathe);
    fn_SetAction(h.actor, kHangAction);
    fn_SetPlayerState(h.actor, kHanging);
    fn_SwitchCurrentTrack(h.actor, ColumnhangKeys().Function(0));
    return kGoOn;
}

int bhv_ColumnWeaponStance()
{
    ColumnhangHold h;
    if (!h.instance)
    {
        return kGoOn;
    }
    Set(h.instance, mb_LeaveRequested, 0);
    // A column marked as releasing ends the stance before any wait or attack. With kNoAction the
    // release is picked by mi_SubState, so it is refused if that step has no table entry.
    if (h.column && AI_Obj_TestExtendedBits(h.column, kReleasingBit))
    {
        fn_ReleaseFromColumn(h.actor, kNoAction);
        return kGoOn;
    }
    if (WaitOnItem(h))
    {
        return StopTrack();
    }
    if (AttackAsked(h))
    {
        // The strike follows the stance's own action: 244 takes the first attack, any other value
        // the second.
        ColumnhangAttack(h, Get(h.instance, mi_StanceActionA) == kStanceActionA ? kStanceAttackA : kStanceAttackB);
        return kGoOn;
    }
    if (NextStance(h, Get(h.instance, mi_StanceIdleAction)) == Stance::Stay)
    {
        return StopTrack();
    }
    fn_SetWeaponActivation(h.actor, 0, 0, 0);
    Set(h.instance, mb_AttackRequested, 0);
    // Unlike the hang, this stance returns to the action and layer action stored in the instance,
    // and to the pole track.
    fn_SetAction(h.actor, Get(h.instance, mi_StanceActionA));
    fn_SetLayerAction(h.actor, Get(h.instance, mi_StanceLayerAction));
    fn_SwitchCurrentTrack(h.actor, ColumnhangKeys().Function(1));
    return kGoOn;
}

// Lets the player go in one of two ways. With an action given, he leaves with that action from any
// step; with kNoAction, his current step picks the transition and blend from kColumnhangReleases.
void fn_ReleaseFromColumn(ObjRef actor, std::int32_t action)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    if (!instance)
    {
        return;
    }
    // A release by the step is refused before anything is undone, so that the player stays attached.
    const std::int32_t step = Get(instance, mi_SubState);
    // The search may end without a match, which is allowed when the caller gives an action. The
    // pointer is read only on the last line, reached with kNoAction alone, and the test below has
    // then ruled out the end.
    const ColumnhangRelease* release = std::find_if(std::begin(kColumnhangReleases), std::end(kColumnhangReleases),
                                                    [step](const ColumnhangRelease& r) { return r.subState == step; });
    if (action == kNoAction && release == std::end(kColumnhangReleases))
    {
        Diag_Hook("Talvan : Can't call fn_ReleaseFromColumn() in this context", {static_cast<float>(step)});
        return;
    }
    const std::int32_t sound = Get(instance, mi_ColumnSoundId);
    if (sound != kNoSound)
    {
        SNDG_FadeOutSound(sound, 0.0f);
    }
    // Forgetting the id keeps a second release from fading a sound that no longer belongs to this
    // hold.
    Set(instance, mi_ColumnSoundId, kNoSound);
    AI_Snd_PlayEvent(player, 2, ColumnhangKeys()[3]);
    AI_Obj_DetachFromFather(player);
    AI_Col_ChangeZoneMaskB(player, 128, 10);
    AI_Col_ChangeZoneMaskA(player, 19, 0);
    Set(instance, kColumnhangColumnHoldFlag, 0);
    const MATH_Vector sight = SightOf(player);
    // A lean taken from the column is removed: a sight of (0.6, 0, 0.8) becomes (1, 0, 0), and
    // with the fixed up the player stands upright again.
    MATH_Vector flat{sight.x, sight.y, 0.0f};
    AI_Vec_Normalize(&flat, &flat);
    AI_Obj_SetSightAndUp(player, flat, kColumnhangUp);
    fn_SetGrabPoint(actor, {});
    fn_SetWeaponActivation(actor, -1, 0, 1);
    fn_SetObjectTrailActivation(actor, -1, 0);
    fn_MoveBodyZones(actor, {}, 0.2f);
    Set(instance, mv_TurnTarget, MATH_Vector{});
    if (action != kNoAction)
    {
        fn_SnapSword(actor, 0, 3);
        fn_LeaveGroundDefault(actor, action, 0, 0, kNoAction, 0, 0, 0);
        return;
    }
    // For step 1091 this passes transition 253 and blend 4.
    fn_LeaveGroundDefault(actor, 44, 0, 0, release->transition, 16, release->blend, 0);
}

// Does the grab's rounding in the column's space in a single step, without gliding. Nothing moves
// when no object is held.
void fn_SnapHeightOnHangObject(ObjRef actor)
{
    Procedure frame(actor, kModel);
    OBJ_GameObject* player = frame.object();
    OBJ_GameObject* held = ObjectOf(Get(frame.instance(), mo_HangObject));
    if (!held)
    {
        return;
    }
    const MATH_Vector at = PositionOf(held);
    const MATH_Vector offset = COL_Sub(PositionOf(player), at);
    MATH_Vector local{};
    AI_Obj_DirToLocal(held, &offset, &local);
    local.z = AI_Math_RoundToStep(local.z, kGrid);
    MATH_Vector back{};
    AI_Obj_DirToWorld(held, &local, &back);
    AI_Obj_SetPosition(player, COL_Add(at, back));
}

void fn_TryColumnSideJump(ObjRef actor, std::int32_t* out, float height, std::int32_t left, std::int32_t right)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    *out = 0;
    // More than 2.9 of column must remain above the player: with a column of 5.0, a height of 2.0
    // passes and 2.5 is refused. Every refusal in this function leaves the result at 0.
    if (!instance || !(Get(instance, mf_ColumnHeight) - height > 2.9f) || Get(instance, mi_CurrentAction) == 326)
    {
        return;
    }
    const MATH_Vector position = PositionOf(player);
    // Near the foot of the column the jump is also refused when the ground is less than 0.5 from
    // the player's position. A null point counts as no ground found and does not refuse.
    if (height < 0.4f)
    {
        MATH_Vector ground{};
        fn_vGetGroundBelowPlayer(actor, &ground);
        if (!IsNullPoint(ground) && std::fabs(position.z - ground.z) < 0.5f)
        {
            return;
        }
    }
    if (!(Get(instance, mf_StickStrength) > 0.9f) || (!left && !right))
    {
        return;
    }
    // Left wins if both sides are given.
    const float side = left ? -1.0f : 1.0f;
    Set(instance, mi_UsedWorldQuadrant, Get(instance, mi_StickWorldQuadrant));
    // The player's own geometry must not answer the probes of the landing room beside the column.
    AI_Col_ChangeGeometryFlags(player, 0, 0xFF);
    // Looks for objects around a point half a unit to the chosen side and 0.9 up, in the player's
    // own space. Only the number found matters; the array is just room for the call.
    const auto crowded = [&](float back)
    {
        const MATH_Vector local{side * -0.5f, back, 0.9f};
        MATH_Vector offset{};
        AI_Obj_DirToWorld(player, &local, &offset);
        std::uint32_t near[10] = {};
        return AI_Col_CollectNearObjects(player, {near, 10}, COL_Add(position, offset), 0.9f, -1, 0, 0, 2, 10) != 0;
    };
    // The second probe, further back, runs only if the first found nothing. The geometry flags are
    // put back before the result is tested, so a refused jump restores them too.
    const bool blocked = crowded(-0.4f) || crowded(-0.7f);
    AI_Col_ChangeGeometryFlags(player, 0xFF, 0);
    if (blocked)
    {
        return;
    }
    fn_SetAction(actor, left ? 324 : 325);
    AI_Snd_PlayEvent(player, 2, ColumnhangKeys()[3]);
    fn_SwitchCurrentTrack(actor, ColumnhangKeys().Function(2));
    *out = 1;
}

} // namespace scripts::Talvan
