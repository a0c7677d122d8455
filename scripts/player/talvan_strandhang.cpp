// The player on a segmented strand without swinging: hanging by one hand, climbing and sliding along it
// between its ends, jumping off, letting go and starting a swing near its lower end; and the short blend
// onto a strand caught in the air, which hands over to the hang or straight into a full swing.
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aimdfrope.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "engine/sound/soundglue.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_behaviours.h"
#include "scripts/player/talvan_climbvars.h"
#include "scripts/player/talvan_entryvars.h"
#include "scripts/player/talvan_objreads.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_strand.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_wallvars.h"

#include <algorithm>
#include <cmath>

namespace scripts::Talvan
{
namespace
{
constexpr auto kStrandhangWallingEntryPos = VarOf<MATH_Vector>(kVars, "mv_WallingEntryPos");
constexpr auto mb_ColumnHoldFlag = VarOf<std::int32_t>(kVars, "mb_ColumnHoldFlag");
constexpr auto mb_ClearOnJumpOff = VarOf<std::int32_t>(kVars, "mb_ClearOnJumpOff");
constexpr auto kStrandhangColumnSoundId = VarOf<std::int32_t>(kVars, "mi_ColumnSoundId");

// Height of the hand above the player's origin; strand lengths are measured at the hand, positions
// at the origin.
constexpr float kStrandhangHandHeight = 1.419f;
// Slightly more than the distance of 1 that the position clamp in bhv_StrandHang keeps from both
// ends, so the climbing speed is dropped just before the clamp would hold him.
constexpr float kStrandhangEndMargin = 1.001f;
// Free strand below the hand that separates the two uses of button 5: at 2 or more it slides him
// down, below 2 it starts a swing.
constexpr float kSwingRoom = 2.0f;
constexpr std::int32_t kStrandhangHangIdle = 908;
constexpr std::int32_t kStrandhangClimbAction = 913;
constexpr std::int32_t kSettleItem = 2;
constexpr std::int32_t kStrandhangNoSound = -2;
const MATH_Vector kStrandhangUp{0.0f, 0.0f, 1.0f};

// The values index the list in StrandhangKeys, so both must keep the same order.
enum StrandhangKey
{
    kHang,
    kSwing,
};

KeyCache<2>& StrandhangKeys()
{
    static KeyCache<2> cache({{type::Function, 0x1E000078}, {type::Function, 0x1E00000E}});
    cache.Refresh();
    return cache;
}

// A snapshot for one run of a behaviour: position and anchor are read once here, so after the
// player is moved Below() still answers for where he stood at the start.
struct Strand : StrandFrame
{
    Strand()
    {
        AI_Obj_GetPosition(player, &position);
        AI_Obj_GetPosition(top, &anchor);
        length = AI_Mdf_GetStrandLength(segment);
    }
    // The free length of strand below the hand.
    float Below() const { return length - (anchor.z - (position.z + kStrandhangHandHeight)); }

    MATH_Vector position{};
    MATH_Vector anchor{};
    float length = 0.0f;
};

bool StrandhangWorldQuadrant(const Strand& s, std::int32_t quadrant)
{
    std::int32_t out = 0;
    fn_IsStickWorldQuadrant(s.actor, &out, quadrant);
    return out != 0;
}

void Rest(const Strand& s)
{
    fn_SetAction(s.actor, kStrandhangHangIdle);
    Set(s.instance, mf_StrandClimbSpeed, 0.0f);
}

// The stick (or button 5 high on the strand) slides the player down, or climbs him up, within its ends.
void ClimbOrSlide(const Strand& s, float dt)
{
    // Speeds are signed, positive upwards. The stick's quadrant 2 or the held button slides,
    // quadrant 1 climbs, and anything else stops him at once; sliding is tested first and so wins
    // over climbing.
    const float below = s.Below();
    std::int32_t held = 0;
    fn_IsButtonDown(s.actor, &held, Get(s.instance, mi_PadIndex), 5);
    const float speed = Get(s.instance, mf_StrandClimbSpeed);
    if (StrandhangWorldQuadrant(s, 2) || (below >= kSwingRoom && held))
    {
        if (below > kStrandhangEndMargin)
        {
            fn_SetActionWithParams(s.actor, 910, 909, 16, 15);
            // Reaches the full slide of 7 from rest in 0.2 s.
            Set(s.instance, mf_StrandClimbSpeed, std::max(speed - 35.0f * dt, -7.0f));
        }
    }
    else if (StrandhangWorldQuadrant(s, 1))
    {
        // With a length of 6 he may climb while less than 4.999 hangs below the hand, which keeps
        // the hand just over 1 under the anchor.
        if (s.length - kStrandhangEndMargin > below)
        {
            fn_SetActionWithParams(s.actor, kStrandhangClimbAction, 912, 16, 6);
            // The lower bound of 0 ends a slide at once when he starts to climb: from -3 a frame
            // of 0.02 s gives -2.8, which becomes 0. The full 0.9 takes 0.09 s from rest.
            Set(s.instance, mf_StrandClimbSpeed, std::clamp(speed + 10.0f * dt, 0.0f, 0.9f));
        }
    }
    else
    {
        Rest(s);
    }
    const float now = Get(s.instance, mf_StrandClimbSpeed);
    // Each end stops only the movement towards it, so he can still leave that end the other way.
    if ((now > 0.0f && s.length - kStrandhangEndMargin <= below) || (now < 0.0f && below <= kStrandhangEndMargin))
    {
        Rest(s);
    }
}

void StrandhangJumpOff(const Strand& s)
{
    const std::int32_t sound = Get(s.instance, kStrandhangColumnSoundId);
    // The reserved value means no sound is running; writing it back below keeps a later call from
    // fading the same sound twice.
    if (sound != kStrandhangNoSound)
    {
        SNDG_FadeOutSound(sound, 0.0f);
    }
    Set(s.instance, kStrandhangColumnSoundId, kStrandhangNoSound);
    AI_Mdf_FatherStrandReset(s.segment);
    Set(s.instance, mb_ColumnHoldFlag, 0);
    Set(s.instance, mb_ClearOnJumpOff, 0);
    // The action is read before the fall replaces it, so a jump out of a climb gets its own
    // take-off action.
    fn_EnterFallWithAction(s.actor, Get(s.instance, mi_CurrentAction) == kStrandhangClimbAction ? 917 : 916);
    MATH_Vector position{};
    // Read again because the snapshot in s is older than this frame's climbing step.
    AI_Obj_GetPosition(s.player, &position);
    Set(s.instance, kStrandhangWallingEntryPos, position);
    Set(s.instance, mf_WallingEntryZ, position.z);
    Set(s.instance, mb_WallingWallFound, 0);
    SetupZde(s.actor, 0);
}

void StartSwing(const Strand& s, float limit, float quarterPeriod)
{
    AI_Mdf_SetRopeSwingAmplitude(s.segment, limit);
    // The side comes from the swing ratio, so callers must set that to 1 or -1 before they call
    // this.
    AI_Mdf_StartRopeSwing(s.segment, AI_RoundToInt(Get(s.instance, mf_SwingRatio)), 0.0f, 0.0f, quarterPeriod);
    // Both signals are cleared before the switch, so one left over from an earlier swing cannot
    // offer a jump off or a stop in the new one.
    Set(s.instance, mb_AnimSignal272, 0);
    Set(s.instance, mb_AnimSignal271, 0);
    fn_SwitchBehaviour(s.actor, StrandhangKeys().Function(kSwing));
}
} // namespace

// Settles him first while the action's item flag asks for it, with no input read. After that each
// run climbs or slides, moves him, ties the strand to his hand and then tests jump, release and
// swing in that order, the first that applies ending the run.
int bhv_StrandHang()
{
    Strand s;
    if (!s.instance)
    {
        return kGoOn;
    }
    Set(s.instance, mi_CommAction, 4);
    Set(s.instance, mi_CommActionParam, 6);
    Set(s.instance, mi_CommPosition, 0);
    Set(s.instance, mi_CommPositionParam, 0);
    const float dt = AI_Time_GetFrameTime();
    const MATH_Vector hand = COL_Add(s.position, {0.0f, 0.0f, kStrandhangHandHeight});
    if (AI_Act_TestItemFlags(s.player, kSettleItem))
    {
        const MATH_Vector target = COL_Add(Get(s.instance, mv_StrandHangPos), {0.0f, 0.0f, -1.0f});
        MATH_Vector moved{};
        AI_Vec_Lerp(&s.position, &target, std::clamp(10.0f * dt, 0.0f, 1.0f), &moved);
        // Keeps the hand from sinking past the lower end: with the anchor at 10 and a length of 6
        // he stops at 2.581, where the hand is at 4.
        moved.z = std::max(moved.z, s.anchor.z - (s.length + kStrandhangHandHeight));
        AI_Obj_SetPosition(s.player, moved);
        return kGoOn;
    }
    ClimbOrSlide(s, dt);
    // The limits hold the hand 1 below the anchor and 1 above the lower end: with the anchor at 10
    // and a length of 6 he stays between 3.581 and 7.581, the hand between 5 and 9.
    const float highest = s.anchor.z - 2.419f;
    const float lowest = s.anchor.z - s.length - 0.419f;
    float z = s.position.z + dt * Get(s.instance, mf_StrandClimbSpeed);
    z = z > highest ? highest : std::max(z, lowest);
    AI_Obj_SetPosition(s.player, {s.position.x, s.position.y, z});
    MATH_Vector axis{};
    AI_Obj_GetWorldAxisX(s.top, &axis);
    // The hand is the one from the start of the run, before this frame's climbing step.
    AI_Mdf_FatherStrandProject(s.segment, hand, COL_Mul(axis, -1.0f));

    if (PressedWithin(s.actor, s.instance, 0, 0.15f))
    {
        StrandhangJumpOff(s);
        return kGoOn;
    }
    if (PressedWithin(s.actor, s.instance, 1, 0.15f))
    {
        AI_Mdf_FatherStrandReset(s.segment);
        fn_ReleaseFromColumn(s.actor, kNoAction);
        return kGoOn;
    }
    // Needs the hand near the lower end; higher up the same button has already been used for
    // sliding in ClimbOrSlide.
    if (s.Below() < kSwingRoom && Get(s.instance, mb_Button5Held))
    {
        std::int32_t right = 0;
        fn_IsStickQuadrant(s.actor, &right, 3);
        fn_SetAction(s.actor, right ? 898 : 899);
        Set(s.instance, mf_SwingRatio, right ? 1.0f : -1.0f);
        MATH_Vector x{};
        AI_Obj_GetWorldAxisX(s.player, &x);
        Set(s.instance, mv_StrandAxis, x);
        Set(s.instance, mi_StrandSwingLevel, 0);
        // A small first swing of 10 degrees, given in radians, at level 0.
        StartSwing(s, 0.174533f, 0.53f);
        return kGoOn;
    }
    fn_UpdateStrandGrabPoint(s.actor);
    return StopTrack();
}

// Blends him from the catch point to the strand, then picks the follow-up from the catch action
// still running: 893 and 894 lead to the quiet hang, any other straight into a swing.
int bhv_StrandAirCatch()
{
    Strand s;
    if (!s.instance)
    {
        return kGoOn;
    }
    Set(s.instance, mi_CommPosition, 4);
    Set(s.instance, mi_CommPositionParam, 3);
    // The blend takes 0.1 s, which is five frames of 0.02 s, and the cap lets the last step land
    // exactly on the target.
    const float progress = std::min(Get(s.instance, mf_StrandCatchProgress) + 10.0f * AI_Time_GetFrameTime(), 1.0f);
    Set(s.instance, mf_StrandCatchProgress, progress);
    const MATH_Vector from = Get(s.instance, mv_StrandCatchFrom);
    const MATH_Vector to = Get(s.instance, mv_StrandCatchTo);
    MATH_Vector at{};
    AI_Vec_Lerp(&from, &to, progress, &at);
    AI_Obj_SetPosition(s.player, at);
    // The grip moves along the strand with the blend: with the anchor at 10 and the player at 5
    // the hand is at 6.419, so the distance is 3.581.
    AI_Mdf_SetRopeGrabDistance(s.segment, std::fabs(s.anchor.z - (at.z + kStrandhangHandHeight)));
    AI_Obj_SetUpAndSight(s.player, Get(s.instance, mv_StrandAxis), kStrandhangUp);
    if (progress < 1.0f)
    {
        return StopTrack();
    }
    MATH_Vector sight{};
    AI_Obj_GetSight(s.top, &sight);
    AI_Obj_SetSightAndUp(s.player, COL_Mul(sight, -1.0f), kStrandhangUp);
    const std::int32_t caught = Get(s.instance, mi_CurrentAction);
    if (caught == 893 || caught == 894)
    {
        fn_SetActionWithParams(s.actor, kStrandhangHangIdle, caught == 893 ? 895 : 896, 16, 0);
        Set(s.instance, mi_StrandSwingLevel, 0);
        // The hang settles him relative to this point, so it must be stored before the switch.
        Set(s.instance, mv_StrandHangPos, at);
        Set(s.instance, mf_StrandClimbSpeed, 0.0f);
        Set(s.instance, mb_StrandCaught, 1);
        fn_SwitchBehaviour(s.actor, StrandhangKeys().Function(kHang));
        return kGoOn;
    }
    const bool forward = caught == 891;
    fn_SetAction(s.actor, forward ? 904 : 905);
    // Has to be set before StartSwing, which takes the side of the swing from it.
    Set(s.instance, mf_SwingRatio, forward ? 1.0f : -1.0f);
    Set(s.instance, mb_StrandCaught, forward ? 1 : 0);
    AI_Mdf_SetRopeSwingQuarterPeriod(s.segment, 0.6f);
    Set(s.instance, mi_StrandSwingLevel, 2);
    // Begins at 40 degrees in radians and level 2, against 10 degrees and level 0 for a swing
    // started from the hang.
    StartSwing(s, 0.698132f, 0.6f);
    return kGoOn;
}

} // namespace scripts::Talvan
