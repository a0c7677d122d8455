/*
 * Throws a fan of copied pieces from the burst object, lets them fall, fades them and repeats.
 * Setup bounds the tuning ranges and derives two floors from a reference point; bhv_Start then
 * hands its track to bhv_Create, which hands it on to bhv_Main. From there the launch-pending and
 * in-flight flags drive the cycle: launch, step until all have landed, rest, fade, wait, launch
 * again. The same copies serve each burst, and a piece's start, direction, speeds and landed flag
 * are all found under its index. The pieces are destroyed after the last burst or by bhv_Destroy.
 */
#include "scripts/objects/io_debrisburst.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimaterial.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aipartgen.h"
#include "engine/ai/natives/aisound.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "engine/base/vec3.h"
#include "engine/base/vecangle.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/kit/vectors.h"
#include "scripts/objects/protocol.h"

#include <algorithm>
#include <cmath>

namespace scripts::IO_DebrisBurst
{
namespace
{
constexpr auto mi_RepeatsMax = VarOf<std::int32_t>(kVars, "mi_RepeatsMax");
constexpr auto mo_ImpactFxA = VarOf<ObjRef>(kVars, "mo_ImpactFxA");
constexpr auto mo_TrailFxA = VarOf<ObjRef>(kVars, "mo_TrailFxA");
constexpr auto mf_FloorB = VarOf<float>(kVars, "mf_FloorB");
constexpr auto mi_LaunchPending = VarOf<std::int32_t>(kVars, "mi_LaunchPending");
constexpr auto mi_Count = VarOf<std::int32_t>(kVars, "mi_Count");
constexpr auto ms_LandSound = VarOf<std::uint32_t>(kVars, "ms_LandSound");
constexpr auto mv_ImpactOffsetB = VarOf<MATH_Vector>(kVars, "mv_ImpactOffsetB");
constexpr auto ms_PassSound = VarOf<std::uint32_t>(kVars, "ms_PassSound");
constexpr auto mf_WaitMin = VarOf<float>(kVars, "mf_WaitMin");
constexpr auto mo_TrailFxB = VarOf<ObjRef>(kVars, "mo_TrailFxB");
constexpr auto mv_ImpactOffsetA = VarOf<MATH_Vector>(kVars, "mv_ImpactOffsetA");
constexpr auto mf_FloorA = VarOf<float>(kVars, "mf_FloorA");
constexpr auto mav_Dir = ArrayOf<MATH_Vector>(kVars, "mav_Dir");
constexpr auto maaf_Vel = Array2Of<float>(kVars, "maaf_Vel");
constexpr auto mf_SpeedMin = VarOf<float>(kVars, "mf_SpeedMin");
constexpr auto mai_PassSoundDone = RunOf<std::int32_t>(kVars, "mai_PassSoundDone");
constexpr auto mai_TrailEntryA = RunOf<std::int32_t>(kVars, "mai_TrailEntryA");
constexpr auto mf_LandTime = VarOf<float>(kVars, "mf_LandTime");
constexpr auto mi_Stopped = VarOf<std::int32_t>(kVars, "mi_Stopped");
constexpr auto mi_StartAnyway = VarOf<std::int32_t>(kVars, "mi_StartAnyway");
constexpr auto mf_SpeedMax = VarOf<float>(kVars, "mf_SpeedMax");
constexpr auto mi_LandSoundCount = VarOf<std::int32_t>(kVars, "mi_LandSoundCount");
constexpr auto mi_PassSoundCount = VarOf<std::int32_t>(kVars, "mi_PassSoundCount");
constexpr auto mo_Template = VarOf<ObjRef>(kVars, "mo_Template");
constexpr auto mf_LaunchTime = VarOf<float>(kVars, "mf_LaunchTime");
constexpr auto mi_InFlight = VarOf<std::int32_t>(kVars, "mi_InFlight");
constexpr auto mf_WaitMax = VarOf<float>(kVars, "mf_WaitMax");
constexpr auto mf_PitchMax = VarOf<float>(kVars, "mf_PitchMax");
constexpr auto mf_TurnMin = VarOf<float>(kVars, "mf_TurnMin");
constexpr auto mi_Fade = VarOf<std::int32_t>(kVars, "mi_Fade");
constexpr auto mai_TrailEntryB = RunOf<std::int32_t>(kVars, "mai_TrailEntryB");
constexpr auto mi_RepeatCount = VarOf<std::int32_t>(kVars, "mi_RepeatCount");
constexpr auto mf_SpreadMin = VarOf<float>(kVars, "mf_SpreadMin");
constexpr auto mf_SpreadMax = VarOf<float>(kVars, "mf_SpreadMax");
constexpr auto mi_RepeatsMin = VarOf<std::int32_t>(kVars, "mi_RepeatsMin");
constexpr auto mi_Repeats = VarOf<std::int32_t>(kVars, "mi_Repeats");
constexpr auto mf_NearDistance = VarOf<float>(kVars, "mf_NearDistance");
constexpr auto mv_Reference = VarOf<MATH_Vector>(kVars, "mv_Reference");
constexpr auto mao_Pieces = RunOf<ObjRef>(kVars, "mao_Pieces");
constexpr auto mf_TurnMax = VarOf<float>(kVars, "mf_TurnMax");
constexpr auto mf_PitchMin = VarOf<float>(kVars, "mf_PitchMin");
constexpr auto mf_Gravity = VarOf<float>(kVars, "mf_Gravity");
constexpr auto mo_Reference = VarOf<ObjRef>(kVars, "mo_Reference");
constexpr auto mi_Endless = VarOf<std::int32_t>(kVars, "mi_Endless");
constexpr auto mo_ImpactFxB = VarOf<ObjRef>(kVars, "mo_ImpactFxB");
constexpr auto mav_Start = ArrayOf<MATH_Vector>(kVars, "mav_Start");
constexpr auto mai_Landed = RunOf<std::int32_t>(kVars, "mai_Landed");

constexpr std::uint32_t kCameraKey = 0xcc000403;
constexpr std::int32_t kSoundGroup = 2;
constexpr std::int32_t kMostSounds = 3;
constexpr std::int32_t kNoEntry = -1;
// bhv_Main fades only while the level is at or below this, so no level above 240 is ever written
// to a piece.
constexpr std::int32_t kGone = 240;
constexpr int kAfterWait = 1;
constexpr float kRest = 2.0f;
constexpr float kFloorBDrop = 5.0f;
// Compared with a squared distance, so the actual radius is about 1.22 units.
constexpr float kNearCamera = 1.5f;
// Pi divided by 180: the turn and pitch limits are in degrees, the rotations in radians.
constexpr float kDegrees = 0.017453f;
constexpr float kEarth = 9.81f;
// Used when there is no reference object; the floors then lie at 408.3 and 403.3.
constexpr MATH_Vector kNoReference = {-1000.0f, -1006.5f, 408.3f};
constexpr MATH_Vector kAxisX = {1.0f, 0.0f, 0.0f};
constexpr MATH_Vector kAxisY = {0.0f, 1.0f, 0.0f};
constexpr MATH_Vector kAxisZ = {0.0f, 0.0f, 1.0f};
constexpr MATH_Vector kAxisMinusZ = {0.0f, 0.0f, -1.0f};
constexpr const char* kNoPiecesText = "IO_DebrisBurst: no pieces to throw";
constexpr const char* kTooManyText = "IO_DebrisBurst: more than 50 pieces, 50 are made";

KeyCache<3>& Keys()
{
    // The order is the index used by the callers: 0 for the camera, 1 for bhv_Main, 2 for
    // bhv_Create.
    static KeyCache keys(
        {KeySpec{type::Object, kCameraKey}, KeySpec{type::Function, kMainKey}, KeySpec{type::Function, kCreateKey}});
    keys.Refresh();
    return keys;
}

// The first mi_Count pieces, never more than the slots.
std::uint32_t Count(const AI_Instance* self)
{
    return static_cast<std::uint32_t>(std::clamp(Get(self, mi_Count), 0, static_cast<std::int32_t>(kPieces)));
}

// Makes a pair fit for a random draw by raising the minimum to zero first and then the maximum to
// the minimum. Limits of -3 and -1 become 0 and 0, and 5 and 2 become 5 and 5. The order matters,
// since the second test relies on the corrected minimum.
template <typename T> void CheckRange(AI_Instance* self, Var<T> min, Var<T> max)
{
    if (Get(self, min) < T{})
    {
        Set(self, min, T{});
    }
    if (Get(self, max) < Get(self, min))
    {
        Set(self, max, Get(self, min));
    }
}

// Where piece i is t seconds after the launch, never below the floor.
MATH_Vector Flight(const AI_Instance* self, std::uint32_t i, float t, float floor)
{
    // The place is worked out from the launch each time instead of being added up per frame, so
    // the frame rate does not change the path. With mf_Gravity at 1 and an upward speed of 10, a
    // piece is 10 - 4.905 = 5.095 units above its start after one second.
    const float drop = Get(self, mf_Gravity) * kEarth * t * t / 2.0f;
    const MATH_Vector dir = GetAt(self, mav_Dir, i);
    const MATH_Vector start = GetAt(self, mav_Start, i);
    MATH_Vector at;
    // Row 0 of maaf_Vel is the speed along the direction and row 1 the upward speed, as fn_Launch
    // splits them.
    MATH_Vec3AddScaled(&at, &start, &dir, GetAt(self, maaf_Vel, {0, i}) * t);
    at.z = std::max(at.z + GetAt(self, maaf_Vel, {1, i}) * t - drop, floor);
    return at;
}

// The piece moves to the point with its up axis along the move (on reaching floor A, halved and tipped).
void MoveTo(OBJ_GameObject* piece, const MATH_Vector& from, const MATH_Vector& to, bool tipOnFloor, float floor)
{
    AI_Obj_SetPosition(piece, to);
    MATH_Vector move;
    MATH_Vec3Sub(&move, &to, &from);
    // Without a move there is no direction to normalize, so the piece keeps its up axis.
    if (MATH_Vec3IsZero(&move))
    {
        return;
    }
    // The extra downward half unit makes the piece dip as it arrives. A move of (0.4, 0, -0.2)
    // becomes (0.2, 0, -0.6), which normalizes to about (0.32, 0, -0.95).
    if (tipOnFloor && to.z <= floor)
    {
        MATH_Vec3ScaleInPlace(&move, 0.5f);
        move.z -= 0.5f;
    }
    MATH_Vec3Normalize(&move);
    AI_Obj_SetUp(piece, move);
}

// Takes the piece's entry out of both trail generators. The stored numbers are reset even if a
// generator is gone, so no old entry number outlives the flight.
void RemoveTrails(AI_Instance* self, std::uint32_t i)
{
    const Run<std::int32_t> entries[] = {mai_TrailEntryA, mai_TrailEntryB};
    const Var<ObjRef> trails[] = {mo_TrailFxA, mo_TrailFxB};
    for (int k = 0; k < 2; ++k)
    {
        if (OBJ_GameObject* trail = ObjectOf(Get(self, trails[k])))
        {
            AI_PartGen_RemoveEntry(trail, GetAt(self, entries[k], i));
        }
        SetAt(self, entries[k], i, kNoEntry);
    }
}

// Adds one entry to the effect's generator at the landing point, shifted by an offset in world
// axes. Without a generator nothing happens.
void Impact(const AI_Instance* self, Var<ObjRef> fx, Var<MATH_Vector> offset, const MATH_Vector& at,
            const MATH_Vector& axisY, const MATH_Vector& axisZ)
{
    if (OBJ_GameObject* generator = ObjectOf(Get(self, fx)))
    {
        const MATH_Vector shift = Get(self, offset);
        MATH_Vector place;
        MATH_Vec3Add(&place, &at, &shift);
        AI_PartGen_AddEntry(generator, place, kAxisX, axisY, axisZ, nullptr);
    }
}

// A piece near the reference stops on floor A with its sound (three a burst) and impacts.
void LandNear(OBJ_GameObject* burst, AI_Instance* self, std::uint32_t i, const MATH_Vector& at)
{
    // The flag makes fn_Step pass over this piece, so its sound and impacts come once per launch.
    SetAt(self, mai_Landed, i, 1);
    const std::uint32_t sound = Get(self, ms_LandSound);
    // The counter goes back to zero at each launch. A fourth piece lands without sound but still
    // gets its impacts.
    if (sound != 0 && Get(self, mi_LandSoundCount) < kMostSounds)
    {
        AI_Snd_PlayEvent(burst, kSoundGroup, sound);
        Set(self, mi_LandSoundCount, Get(self, mi_LandSoundCount) + 1);
    }
    Impact(self, mo_ImpactFxA, mv_ImpactOffsetA, at, kAxisMinusZ, kAxisY);
    Impact(self, mo_ImpactFxB, mv_ImpactOffsetB, at, kAxisY, kAxisZ);
    RemoveTrails(self, i);
}

void PassSound(OBJ_GameObject* burst, AI_Instance* self, std::uint32_t i, const MATH_Vector& at)
{
    OBJ_GameObject* camera = ObjectOf(Keys()[0]);
    const std::uint32_t sound = Get(self, ms_PassSound);
    // Two limits apply together: one sound per piece and three per burst. fn_Launch resets both,
    // so the next burst can be heard again.
    if (!camera || sound == 0 || Get(self, mi_PassSoundCount) >= kMostSounds || GetAt(self, mai_PassSoundDone, i))
    {
        return;
    }
    const MATH_Vector eye = PositionOf(RefOf(camera));
    // The point tested is the one the piece is about to move to, since fn_Step calls this before
    // MoveTo.
    if (MATH_Vec3DistanceSq(&eye, &at) < kNearCamera)
    {
        AI_Snd_PlayEvent(burst, kSoundGroup, sound);
        SetAt(self, mai_PassSoundDone, i, 1);
        Set(self, mi_PassSoundCount, Get(self, mi_PassSoundCount) + 1);
    }
}

void FadePieces(AI_Instance* self)
{
    const std::uint32_t count = Count(self);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        if (OBJ_GameObject* piece = ObjectOf(GetAt(self, mao_Pieces, i)))
        {
            // The current level is written before it is raised, so the first call after a launch
            // writes 0.
            AI_Vis_SetLevelByte(piece, 0, 0, Get(self, mi_Fade));
        }
    }
    // The level rises by about 127.5 a second. At 60 frames a second the step is 2.125, rounded to
    // 2, so it takes 121 calls, about two seconds, to get past 240.
    Set(self, mi_Fade, WrappingSum(Get(self, mi_Fade), AI_RoundToInt(AI_Time_GetFrameTime() * 0.5f * 255.0f)));
}

// Every piece destroyed and its slot cleared; a destroy's answer other than going on is returned.
int DestroyPieces(AI_Instance* self)
{
    // Emptied slots are passed over on a later run, so bhv_Destroy can follow the clean-up that
    // bhv_Main does after the last burst.
    const std::uint32_t count = Count(self);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        if (OBJ_GameObject* piece = ObjectOf(GetAt(self, mao_Pieces, i)))
        {
            if (const int result = AI_Obj_Destroy(piece); result != kGoOn)
            {
                return result;
            }
        }
        SetAt(self, mao_Pieces, i, ObjRef{0});
    }
    return kGoOn;
}
} // namespace

int bhv_Messages()
{
    AI_Instance* self = AI_CurInstance;
    ForEachMessage(AI_CurObject,
                   [&](const AI_Message& message)
                   {
                       if (message.id == objects::kMsgSwitchOn)
                       {
                           Set(self, mi_Stopped, 0);
                       }
                       else if (message.id == objects::kMsgSwitchOff)
                       {
                           // Stopping does not interrupt a burst in flight: bhv_Main looks at the
                           // flag only when a launch is due, so the pieces still land and fade.
                           Set(self, mi_Stopped, 1);
                       }
                   });
    return kGoOn;
}

int bhv_Setup()
{
    OBJ_GameObject* burst = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    AI_Msg_EnableReceive(burst);
    Set(self, mi_RepeatCount, 0);
    CheckRange(self, mf_SpreadMin, mf_SpreadMax);
    CheckRange(self, mi_RepeatsMin, mi_RepeatsMax);
    CheckRange(self, mf_WaitMin, mf_WaitMax);
    CheckRange(self, mf_SpeedMin, mf_SpeedMax);
    CheckRange(self, mf_TurnMin, mf_TurnMax);
    CheckRange(self, mf_PitchMin, mf_PitchMax);
    // The -1 is only a mark; bhv_Main tests mi_Endless itself and does not count the bursts of an
    // endless one.
    Set(self, mi_Repeats, Get(self, mi_Endless) ? -1 : AI_Rand_Int(Get(self, mi_RepeatsMin), Get(self, mi_RepeatsMax)));
    const ObjRef reference = Get(self, mo_Reference);
    const MATH_Vector at = ObjectOf(reference) ? PositionOf(reference) : kNoReference;
    Set(self, mv_Reference, at);
    // A reference at height 10 gives floor A at 10 for pieces near it and floor B at 5 for those
    // that fall past.
    Set(self, mf_FloorB, at.z - kFloorBDrop);
    Set(self, mf_FloorA, at.z);
    // Left pending so that the first run of bhv_Main launches without the random wait.
    Set(self, mi_LaunchPending, 1);
    Set(self, mi_InFlight, 1);
    for (std::uint32_t i = 0; i < kPieces; ++i)
    {
        SetAt(self, mai_TrailEntryA, i, kNoEntry);
        SetAt(self, mai_TrailEntryB, i, kNoEntry);
        SetAt(self, mao_Pieces, i, ObjRef{0});
    }
    Set(self, mi_Fade, 0);
    if (Get(self, mi_Count) <= 0)
    {
        // Only reported: with no pieces bhv_Main still runs its cycle, and fn_AllLanded answers
        // yes at once.
        Diag_Hook(kNoPiecesText);
    }
    return kGoOn;
}

int bhv_Destroy()
{
    return DestroyPieces(AI_CurInstance);
}

int bhv_Start()
{
    const AI_Instance* self = AI_CurInstance;
    // mi_StartAnyway lets the pieces be created while the burst is stopped. The launch itself
    // still waits, because bhv_Main tests mi_Stopped again.
    if (Get(self, mi_StartAnyway) || !Get(self, mi_Stopped))
    {
        AI_Flow_SwitchCurrentTrack(Keys().Function(2));
    }
    return kGoOn;
}

int bhv_Create()
{
    OBJ_GameObject* burst = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    // Lowered before the copies are made, so that the stored count matches the slots.
    if (Get(self, mi_Count) > static_cast<std::int32_t>(kPieces))
    {
        Diag_Hook(kTooManyText);
        Set(self, mi_Count, static_cast<std::int32_t>(kPieces));
    }
    for (std::uint32_t i = 0; i < kPieces; ++i)
    {
        SetAt(self, mao_Pieces, i, ObjRef{0});
    }
    if (OBJ_GameObject* source = ObjectOf(Get(self, mo_Template)))
    {
        MATH_Vector sight;
        AI_Obj_GetSight(burst, &sight);
        // The template is turned to the burst's sight before it is copied.
        AI_Obj_SetSight(source, sight);
        const MATH_Vector at = PositionOf(RefOf(source));
        const std::uint32_t count = Count(self);
        for (std::uint32_t i = 0; i < count; ++i)
        {
            OBJ_GameObject* copy = AI_Obj_Duplicate(source, at, source);
            if (copy)
            {
                AI_Obj_SetWorldToMain(copy);
                AI_Vis_MakeUnique(copy);
            }
            // A failed copy leaves its slot without an object; fn_Launch skips it and fn_Step
            // marks it as landed, so it cannot hold up the burst.
            SetAt(self, mao_Pieces, i, RefOf(copy));
        }
    }
    // Switching the track to bhv_Main here means the copies are made once and reused by the later
    // bursts.
    AI_Flow_SwitchCurrentTrack(Keys().Function(1));
    return kGoOn;
}

int bhv_Main()
{
    AI_Instance* self = AI_CurInstance;
    const ObjRef burst = RefOf(AI_CurObject);
    // The wait between bursts ends here. Only the flag is set, so the launch falls to the next
    // run, where mi_Stopped is tested first.
    if (ResumePoint() == kAfterWait)
    {
        Set(self, mi_LaunchPending, 1);
        return kGoOn;
    }
    if (Get(self, mi_LaunchPending) == 1)
    {
        // The launch stays pending while stopped, so a later switch-on lets it go ahead.
        if (Get(self, mi_Stopped) == 1)
        {
            return kGoOn;
        }
        fn_Launch(burst);
    }
    const float now = AI_Time_GetCurrent();
    if (Get(self, mi_InFlight) == 1)
    {
        std::int32_t landed = 0;
        fn_AllLanded(burst, &landed);
        if (!landed)
        {
            fn_Step(burst);
            // Written on each run that still has a piece in flight, so it ends up as the time of
            // the last step, from which the rest of two seconds is counted.
            Set(self, mf_LandTime, now);
            return kGoOn;
        }
        if (now < Get(self, mf_LandTime) + kRest)
        {
            return kGoOn;
        }
        // One fade step per run; the burst counts as over only once the level has passed 240.
        if (Get(self, mi_Fade) <= kGone)
        {
            FadePieces(self);
            return kGoOn;
        }
        Set(self, mi_InFlight, 0);
    }
    const bool endless = Get(self, mi_Endless) != 0;
    if (!endless)
    {
        // Counts finished bursts. With mi_Repeats at 3 the first two go on to the wait and the
        // third destroys the pieces; with 0 there is still one burst, as the test comes after it.
        Set(self, mi_RepeatCount, WrappingSum(Get(self, mi_RepeatCount), 1));
        if (Get(self, mi_RepeatCount) >= Get(self, mi_Repeats))
        {
            if (Get(self, mi_Fade) <= kGone)
            {
                FadePieces(self);
                return kGoOn;
            }
            // The track stops only after a complete clean-up; another answer from a destroy is
            // passed on first.
            if (const int result = DestroyPieces(self); result != kGoOn)
            {
                return result;
            }
            AI_Flow_StopCurrentTrack();
            return kGoOn;
        }
    }
    // Comes back at the resume point tested at the top, after a wait drawn anew for each burst.
    return Wait(kAfterWait, AI_Rand_Float(Get(self, mf_WaitMin), Get(self, mf_WaitMax)));
}

void fn_Launch(ObjRef burst)
{
    Procedure frame(burst, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self)
    {
        return;
    }
    // Cleared at once, so that bhv_Main does not launch again on its next run.
    Set(self, mi_LaunchPending, 0);
    Set(self, mf_LaunchTime, AI_Time_GetCurrent());
    Set(self, mi_InFlight, 1);
    Set(self, mi_LandSoundCount, 0);
    Set(self, mi_PassSoundCount, 0);
    const std::uint32_t count = Count(self);
    const float spread = AI_Rand_Float(Get(self, mf_SpreadMin), Get(self, mf_SpreadMax));
    // One piece has no neighbour to keep a distance from: it leaves from the fan's first point.
    const float spacing = count > 1 ? spread / static_cast<float>(count - 1) : 0.0f;
    const MATH_Vector position = PositionOf(frame.self());
    // The fan is centred on the burst: a spread of 8 with five pieces gives a spacing of 2 and
    // starts at -4, -2, 0, 2 and 4 along its x axis.
    const MATH_Vector halfBack = {-spread / 2.0f, 0.0f, 0.0f};
    MATH_Vector back;
    AI_Obj_DirToWorld(object, &halfBack, &back);
    MATH_Vector first;
    MATH_Vec3Add(&first, &position, &back);
    MATH_Vector sight;
    MATH_Vector up;
    AI_Obj_GetSight(object, &sight);
    AI_Obj_GetWorldAxisZ(object, &up);
    // The pitch is the angle between the sight and its flattened direction, measured about their
    // cross product. It is the same for all pieces; each adds its own random part below.
    const MATH_Vector flat = FlatUnit(sight);
    MATH_Vector reference;
    MATH_Vec3Cross(&reference, &flat, &sight);
    const float pitch = AI_Vec_SignedAngle(&flat, &sight, &reference);
    const MATH_Vector trailOrigin = {};
    for (std::uint32_t i = 0; i < count; ++i)
    {
        OBJ_GameObject* piece = ObjectOf(GetAt(self, mao_Pieces, i));
        if (!piece)
        {
            continue;
        }
        // The last flight left the piece turned, so it takes the burst's sight and up axis again
        // before the new random rotations.
        AI_Obj_SetSight(piece, sight);
        AI_Obj_SetUp(piece, up);
        const MATH_Vector along = {static_cast<float>(i) * spacing, 0.0f, 0.0f};
        MATH_Vector offset;
        AI_Obj_DirToWorld(object, &along, &offset);
        MATH_Vector start;
        MATH_Vec3Add(&start, &first, &offset);
        AI_Obj_SetPosition(piece, start);
        SetAt(self, mav_Start, i, start);
        AI_Obj_RotateLocalZ(piece, AI_Rand_Float(Get(self, mf_TurnMin), Get(self, mf_TurnMax)) * kDegrees);
        MATH_Vector turned;
        // Read between the two rotations on purpose: the direction holds only the turn about z,
        // while the pitch goes into the split of the speed. Read after the second rotation, it
        // would no longer be the sight of the turn alone.
        AI_Obj_GetSight(piece, &turned);
        SetAt(self, mav_Dir, i, FlatUnit(turned));
        const float extra = AI_Rand_Float(Get(self, mf_PitchMin), Get(self, mf_PitchMax)) * kDegrees;
        AI_Obj_RotateLocalX(piece, extra);
        const float speed = AI_Rand_Float(Get(self, mf_SpeedMin), Get(self, mf_SpeedMax));
        // A speed of 10 at a total angle of 30 degrees gives about 8.66 along the direction and 5
        // upwards.
        SetAt(self, maaf_Vel, {0, i}, speed * std::cos(pitch + extra));
        SetAt(self, maaf_Vel, {1, i}, speed * std::sin(pitch + extra));
        SetAt(self, mai_Landed, i, 0);
        // One level serves all pieces, so it restarts here together with the level of each piece.
        Set(self, mi_Fade, 0);
        AI_Vis_SetLevelByte(piece, 0, 0, 0);
        SetAt(self, mai_PassSoundDone, i, 0);
        const Run<std::int32_t> entries[] = {mai_TrailEntryA, mai_TrailEntryB};
        const Var<ObjRef> trails[] = {mo_TrailFxA, mo_TrailFxB};
        for (int k = 0; k < 2; ++k)
        {
            if (OBJ_GameObject* trail = ObjectOf(Get(self, trails[k])))
            {
                // The entry is tied to the piece, and its number is kept so that RemoveTrails can
                // take it out on landing.
                SetAt(self, entries[k], i, AI_PartGen_AddEntry(trail, trailOrigin, kAxisX, kAxisY, kAxisZ, piece));
            }
        }
    }
}

void fn_Step(ObjRef burst)
{
    Procedure frame(burst, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const float t = AI_Time_GetCurrent() - Get(self, mf_LaunchTime);
    const float floorA = Get(self, mf_FloorA);
    const float floorB = Get(self, mf_FloorB);
    // Nearness to the reference is judged on x alone; a distance in y plays no part.
    const float referenceX = Get(self, mv_Reference).x;
    const std::uint32_t count = Count(self);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        if (GetAt(self, mai_Landed, i))
        {
            continue;
        }
        OBJ_GameObject* piece = ObjectOf(GetAt(self, mao_Pieces, i));
        if (!piece)
        {
            // A piece that was never made has nothing to fly: it counts as landed.
            SetAt(self, mai_Landed, i, 1);
            continue;
        }
        const MATH_Vector at = PositionOf(RefOf(piece));
        // The position from the previous step picks the case. Flight holds a piece exactly at
        // floor A, so on the step after it arrives this test fails and the distance from the
        // reference decides whether it lands there or falls on.
        if (at.z > floorA)
        {
            const MATH_Vector to = Flight(self, i, t, floorA);
            PassSound(frame.object(), self, i, to);
            MoveTo(piece, at, to, true, floorA);
        }
        else if (std::fabs(at.x - referenceX) > Get(self, mf_NearDistance))
        {
            if (at.z > floorB)
            {
                // The same flight goes on with the lower floor, without a passing sound or
                // tipping.
                MoveTo(piece, at, Flight(self, i, t, floorB), false, floorB);
            }
            else
            {
                // On floor B a piece ends without sound or impact; only its trails are removed.
                RemoveTrails(self, i);
                SetAt(self, mai_Landed, i, 1);
            }
        }
        else
        {
            LandNear(frame.object(), self, i, at);
        }
    }
}

void fn_AllLanded(ObjRef burst, std::int32_t* landed)
{
    Procedure frame(burst, kModel);
    const AI_Instance* self = frame.instance();
    *landed = 1;
    // With no pieces the loop does not run and the answer stays 1, so an empty burst does not keep
    // bhv_Main waiting.
    const std::uint32_t count = Count(self);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        if (!GetAt(self, mai_Landed, i))
        {
            *landed = 0;
            return;
        }
    }
}

} // namespace scripts::IO_DebrisBurst
