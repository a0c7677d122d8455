// The ride down a hanging strand: carried from the grab onto the strand while the grab plays, then down
// it with the descent, the animation frame following the ride's band, until the ride runs out (a fall
// with its speed) or the player jumps off.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimdfstrand.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aisound.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "engine/sound/soundglue.h"
#include "scripts/camera/fx_manager.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_attacks.h"
#include "scripts/player/talvan_behaviours.h"
#include "scripts/player/talvan_catch.h"
#include "scripts/player/talvan_entryvars.h"
#include "scripts/player/talvan_handedge.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_timevars.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_wallvars.h"

#include <algorithm>
#include <cmath>

namespace scripts::Talvan
{
namespace
{
constexpr auto kStrandslideWallingEntryPos = VarOf<MATH_Vector>(kVars, "mv_WallingEntryPos");
constexpr auto mi_SlideSoundId = VarOf<std::int32_t>(kVars, "mi_SlideSoundId");
constexpr auto kStrandslideEntryStartSight = VarOf<MATH_Vector>(kVars, "mv_EntryStartSight");
constexpr auto kStrandslideClearOnJumpOff = VarOf<std::int32_t>(kVars, "mb_ClearOnJumpOff");

// The steps bhv_StrandSlide tells apart by mi_SubState. The swing-column catch passes the same
// 2701 to fn_SetPlayerState, so the two values have to stay equal.
constexpr std::int32_t kAttaching = 2701;
constexpr std::int32_t kSliding = 2702;
// Marks mi_SlideSoundId as holding no sound. EndSound writes it back, and Attach starts the slide
// sound only when it finds it.
constexpr std::int32_t kStrandslideNoSound = -2;
constexpr std::int32_t kLastBand = 3;
constexpr std::int32_t kEndSlide = 876;
constexpr std::int32_t kIntoEndA = 886; // from entry 872
constexpr std::int32_t kIntoEndB = 887; // from entry 873
constexpr std::int32_t kStrandslideJumpOff = 889;
// Equals the hand offset of the swing-column catch, so Attach computes its point from the same
// height as the catch did.
constexpr float kGrabHeight = 0.861f;
constexpr float kStrandslideHang = 1.945f;
// The hang of 1.945 less this rise gives 0.861, the grab height. The slide therefore starts with
// the body as far below the point as Attach left it, then sinks to the full hang; changing one of
// the three values alone makes the body jump at the hand-over.
constexpr float kHangRise = 1.084f;
constexpr std::uint32_t kStrandslideFallingFlag = 0x40000000;
constexpr std::uint32_t kStrandslideSlideSound = 0xF0150001;
const MATH_Vector kStrandslideUp{0.0f, 0.0f, 1.0f};

// Indexed by position: 0 and 1 go to the track change listener, 2 is the rumble's receiver and 3
// the slide sound.
KeyCache<4>& StrandslideKeys()
{
    static KeyCache<4> cache({{type::Function, 0x3D000B1C},
                              {type::Function, 0x3D000B1D},
                              {type::Object, FX_Manager::kObjectKey},
                              {type::SoundEvent, kStrandslideSlideSound}});
    cache.Refresh();
    return cache;
}

// Members are initialised in the order they are declared, so actor has to stay before frame, and
// frame before instance and player. The strand is looked up afterwards from the instance's hang
// object.
struct StrandslideSlide
{
    StrandslideSlide()
        : actor(RefOf(AI_CurObject)), frame(actor, kModel), instance(frame.instance()), player(frame.object())
    {
        strand = ObjectOf(Get(instance, mo_HangObject));
    }
    ObjRef actor;
    Procedure frame;
    AI_Instance* instance;
    OBJ_GameObject* player;
    OBJ_GameObject* strand;
};

// Attach and StrandslideRide both add this to the strand's point, so the player keeps the same
// distance in front of it across the two steps.
MATH_Vector HalfSightOf(OBJ_GameObject* object)
{
    MATH_Vector sight{};
    AI_Obj_GetSight(object, &sight);
    return COL_Mul(sight, 0.5f);
}

// Frame 15 of 30 gives 0.5. An action without frames gives 0, which Attach takes as not started:
// it neither moves the player nor finishes.
float StrandslideFrameRatio(OBJ_GameObject* player)
{
    const std::int32_t count = AI_Ani_GetFrameCount(player, 0);
    return count > 0 ? AI_Ani_GetFrame(player, 0) / static_cast<float>(count) : 0.0f;
}

// The id is reset after the fade, so a second call does nothing to a sound that has already ended.
void EndSound(const StrandslideSlide& s)
{
    const std::int32_t sound = Get(s.instance, mi_SlideSoundId);
    if (sound != kStrandslideNoSound)
    {
        SNDG_FadeOutSound(sound, 0.0f);
    }
    Set(s.instance, mi_SlideSoundId, kStrandslideNoSound);
}

bool StrandslideInTransition(std::int32_t action)
{
    return action == kIntoEndA || action == kIntoEndB;
}

// Moves the player from the stored start to the strand in step with the grab animation, then picks
// the slide action, starts the descent and changes to kSliding. The target is computed anew on
// each call from the stored entry position and speed.
void Attach(const StrandslideSlide& s)
{
    const MATH_Vector offset{0.0f, 0.0f, kGrabHeight};
    MATH_Vector point{};
    AI_Mdf_Type18ComputePoint(s.strand, COL_Add(Get(s.instance, mv_EntryStartPos), offset),
                              Get(s.instance, mv_StrandEntry), &point);
    const MATH_Vector target = COL_Sub(COL_Add(point, HalfSightOf(s.strand)), offset);
    const float f = StrandslideFrameRatio(s.player);
    if (f != 0.0f)
    {
        const MATH_Vector start = Get(s.instance, mv_EntryStartPos);
        const MATH_Vector startSight = Get(s.instance, kStrandslideEntryStartSight);
        const MATH_Vector endSight = Get(s.instance, mv_EntryEndSight);
        MATH_Vector position{};
        MATH_Vector sight{};
        // Blends from the stored start and not from the current position, so the path depends on
        // the animation ratio alone and frame length cannot bend it.
        AI_Vec_Lerp(&start, &target, f, &position);
        AI_Vec_Lerp(&startSight, &endSight, f, &sight);
        AI_Obj_SetPosition(s.player, position);
        AI_Obj_SetSightAndUp(s.player, sight, kStrandslideUp);
    }
    // Everything below happens once the animation has reached its end; frame 29 of 30 gives 0.967
    // and still waits.
    if (!(f > 0.999999f))
    {
        return;
    }
    MATH_Vector entry = Get(s.instance, mv_StrandEntry);
    const std::int32_t entered = Get(s.instance, mi_CurrentAction);
    if (Get(s.instance, mi_StrandBand) == kLastBand)
    {
        // An entry z of -6 becomes 4 and one of 7 stays 7, so a slide that begins in the last band
        // descends at 4 or faster.
        entry.z = std::max(entry.z, 4.0f);
        if (entered == 872 || entered == 873)
        {
            fn_SetActionWithParams(s.actor, kEndSlide, entered == 872 ? kIntoEndA : kIntoEndB, 16, 0);
        }
        else
        {
            fn_SetAction(s.actor, kEndSlide);
        }
    }
    else
    {
        entry.z = 1.5f;
        // 884 and 875 are the actions the catch picks together with descent kind 2, so they lead
        // into the set 878, 879, 880. The catch's other side actions, 885 and 874, lead into 881,
        // 882, 883.
        fn_SetAction(s.actor, entered == 884 || entered == 875 ? 878 : 881);
    }
    Set(s.instance, mv_StrandEntry, entry);
    AI_Mdf_StartStrandDescent(s.strand);
    // The z was just set to 1.5, or to at least 4 in the last band, and that becomes the starting
    // speed.
    AI_Mdf_SetStrandDescentSpeed(s.strand, std::max(std::fabs(entry.z), 1.0f));
    fn_SetPlayerState(s.actor, kSliding);
    if (Get(s.instance, mi_SlideSoundId) == kStrandslideNoSound)
    {
        Set(s.instance, mi_SlideSoundId, AI_Snd_PlayEventTracked(s.player, 2, StrandslideKeys()[3]));
    }
}

// The band's slide action when the band changes: each band's follows the one before it, else the plain set.
void FollowBand(const StrandslideSlide& s, std::int32_t band)
{
    // Without this return the band's action would be set again on each call and the current action
    // would be mistaken for the one before it.
    if (band == Get(s.instance, mi_StrandBand))
    {
        return;
    }
    const std::int32_t current = Get(s.instance, mi_CurrentAction);
    if (band == 1)
    {
        // 878 goes on to 879 and then 880. Anything else takes 882 and then 883, so the set chosen
        // in Attach is kept through the bands.
        fn_SetAction(s.actor, current == 878 ? 879 : 882);
    }
    else if (band == 2)
    {
        fn_SetAction(s.actor, current == 879 ? 880 : 883);
    }
    else if (band == kLastBand)
    {
        fn_SetAction(s.actor, kEndSlide);
    }
    Set(s.instance, mi_StrandBand, band);
}

// Ends the ride by the player's choice: sound and descent stop first, then the player is set
// slightly back and levelled, enters the fall, and the walling variables are filled from where he
// is.
void StrandslideJumpOff(const StrandslideSlide& s)
{
    EndSound(s);
    AI_Mdf_StopStrandDescent(s.strand);
    AI_Dyn_SetFlags(s.player, 0, kStrandslideFallingFlag);
    MATH_Vector position{};
    MATH_Vector sight{};
    AI_Obj_GetPosition(s.player, &position);
    AI_Obj_GetSight(s.player, &sight);
    AI_Obj_SetPosition(s.player, COL_Sub(position, COL_Mul(sight, 0.01f)));
    AI_Vec_NormalizeXY(&sight);
    AI_Obj_SetSightAndUp(s.player, sight, kStrandslideUp);
    Set(s.instance, kStrandslideClearOnJumpOff, 0);
    fn_EnterFallWithAction(s.actor, kStrandslideJumpOff);
    // Read again because the local copy still holds the place from before the step back.
    AI_Obj_GetPosition(s.player, &position);
    Set(s.instance, kStrandslideWallingEntryPos, position);
    Set(s.instance, mf_WallingEntryZ, position.z);
    Set(s.instance, mb_WallingWallFound, 0);
    AI_Col_ChangeZoneMaskA(s.player, 19, 0);
    fn_MoveBodyZones(s.actor, {}, 0.15f);
}

void StrandslideRunOut(const StrandslideSlide& s)
{
    EndSound(s);
    // The speed has to be read before the descent is stopped, as it becomes the downward speed of
    // the fall below.
    const float speed = AI_Mdf_GetStrandDescentSpeed(s.strand);
    AI_Mdf_StopStrandDescent(s.strand);
    Set(s.instance, mv_TurnTarget, MATH_Vector{});
    fn_LeaveGroundDefault(s.actor, 44, 0, 0, 877, 80, 10, 0);
    fn_SetSpeed(s.actor, {0.0f, 0.0f, -speed});
}

// Reads band and progress from the descent, places the body under the descent point and sets the
// frame, then looks for the two ways out. The end of the descent comes first and returns, so a
// button press in the same call cannot also start a jump.
void StrandslideRide(const StrandslideSlide& s)
{
    const std::int32_t band = AI_Mdf_GetStrandDescentPhase(s.strand);
    // Runs before the action is read below, so height and jump test already see the action of the
    // new band.
    FollowBand(s, band);
    const float fraction = AI_Mdf_GetStrandPhaseProgress(s.strand);
    MATH_Vector point{};
    AI_Mdf_GetStrandDescentPoint(s.strand, &point);
    point = COL_Add(point, HalfSightOf(s.strand));
    const std::int32_t action = Get(s.instance, mi_CurrentAction);
    if (StrandslideInTransition(action))
    {
        // The transition's own animation lowers the body: at ratio 0 it is 0.861 below the point,
        // at 0.5 it is 1.403 and at 1 it is 1.945.
        point.z -= kStrandslideHang - (1.0f - StrandslideFrameRatio(s.player)) * kHangRise;
    }
    else
    {
        // In band 0 the band's progress does the same lowering; later bands stay at the full
        // 1.945.
        point.z -= band != 0 ? kStrandslideHang : kStrandslideHang - (1.0f - fraction) * kHangRise;
    }
    AI_Obj_SetPosition(s.player, point);
    FX_Manager::fn_Rumble_Add(StrandslideKeys()[2], 1, 0.1f, 140.0f, 100.0f);
    if (band != kLastBand)
    {
        // The frame is set from the band's progress, so at 0.25 of a 40 frame action it shows
        // frame 10. In the last band the animation is left to run by itself.
        AI_Ani_SetFrame(s.player, 0, static_cast<float>(AI_Ani_GetFrameCount(s.player, 0)) * fraction, 0);
    }
    if (!AI_Mdf_IsStrandDescentActive(s.strand))
    {
        StrandslideRunOut(s);
        return;
    }
    std::int32_t pressed = 0;
    fn_WasButtonPressedWithin(s.actor, &pressed, Get(s.instance, mi_PadIndex), 0, 0.2f);
    // No jump is taken in band 0 or during a transition, while the body is still sinking to its
    // full hang. A press up to 0.2 seconds old still counts.
    if (pressed && band > 0 && !StrandslideInTransition(action))
    {
        StrandslideJumpOff(s);
    }
}
} // namespace

int bhv_StrandSlide()
{
    StrandslideSlide s;
    if (!s.instance)
    {
        return kGoOn;
    }
    ListenToTrackChange(s.player, StrandslideKeys().Function(0), StrandslideKeys().Function(1));
    Set(s.instance, mi_CommAction, 4);
    Set(s.instance, mi_CommActionParam, 8);
    Set(s.instance, mi_CommPosition, 0);
    Set(s.instance, mi_CommPositionParam, 0);
    Set(s.instance, mb_StrandActive, AI_Mdf_IsStrandDescentActive(s.strand));
    // Read once, so when Attach changes the step to kSliding the ride begins with the next call,
    // not in this one.
    const std::int32_t step = Get(s.instance, mi_SubState);
    if (step == kAttaching)
    {
        Attach(s);
    }
    else if (step == kSliding)
    {
        StrandslideRide(s);
    }
    return kGoOn;
}

int bhv_StrandSlide_OnEnter()
{
    StrandslideSlide s;
    Set(s.instance, mb_StrandActive, 0);
    return kGoOn;
}

// Clears the active mark that bhv_StrandSlide refreshes on each call, so it does not stay set
// after the behaviour has gone. The follow-up input is dropped as well.
int bhv_StrandSlide_OnLeave()
{
    StrandslideSlide s;
    Set(s.instance, mb_StrandActive, 0);
    if (s.player)
    {
        AI_Flow_RemoveEventListener(s.player, s.player, 10);
        AI_Flow_RemoveEventListener(s.player, s.player, 11);
    }
    fn_ClearFollowUpInput(s.actor);
    return kGoOn;
}

} // namespace scripts::Talvan
