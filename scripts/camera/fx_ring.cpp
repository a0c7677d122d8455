/*
 * Runs one ring effect from its key tables to its removal. The init event fills the tables, the
 * spawn track makes two copies and hands over to the animation, and the animation hands over to
 * the wait that destroys the copies and the ring. These steps share nothing but the ring's
 * variable block, which keeps the clock, the current segments, the done flags and the references
 * between frames. Only the first copy is scaled and faded; the second is placed and later
 * destroyed. Outside code may rescale a ring's keys, but only once the init has filled them.
 */
#include "scripts/camera/fx_ring.h"

#include "engine/ai/aiscript.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimaterial.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/world/hierarchy.h"
#include "scripts/camera/fx_ring_model.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

#include <initializer_list>

namespace scripts::FX_Ring
{
namespace
{
constexpr auto mi_AlphaSegment = VarOf<std::int32_t>(kVars, "mi_AlphaSegment");
constexpr auto mi_ScaleSegment = VarOf<std::int32_t>(kVars, "mi_ScaleSegment");
constexpr auto mb_ScaleDone = VarOf<std::int32_t>(kVars, "mb_ScaleDone");
constexpr auto mb_AlphaDone = VarOf<std::int32_t>(kVars, "mb_AlphaDone");
constexpr auto mf_EndTime = VarOf<float>(kVars, "mf_EndTime");
constexpr auto mf_Time = VarOf<float>(kVars, "mf_Time");
constexpr auto mo_CopyB = VarOf<ObjRef>(kVars, "mo_CopyB");
constexpr auto mo_CopyA = VarOf<ObjRef>(kVars, "mo_CopyA");
constexpr auto mai_AlphaKeys = ArrayOf<std::int32_t>(kVars, "mai_AlphaKeys");
constexpr auto mav_ScaleKeys = ArrayOf<MATH_Vector>(kVars, "mav_ScaleKeys");
constexpr auto maf_ScaleTimes = ArrayOf<float>(kVars, "maf_ScaleTimes");
constexpr auto maf_AlphaTimes = ArrayOf<float>(kVars, "maf_AlphaTimes");

constexpr std::uint32_t kCopyAKey = 0x2e004efc;
constexpr std::uint32_t kCopyBKey = 0x2e004efd;
// Seconds, counted from the moment stored in mf_EndTime and not from the spawn.
constexpr float kLinger = 10.6f;
// Five keys make four segments, 0 to 3, so the highest index is the key count less 2. This keeps
// the i + 1 reads inside the tables.
constexpr std::int32_t kLastScaleSegment = static_cast<std::int32_t>(kScaleKeys) - 2;
constexpr std::int32_t kLastAlphaSegment = static_cast<std::int32_t>(kAlphaKeys) - 2;

// Each value belongs to the time at the same index below. x and y grow all the way to 5, while z
// peaks at 5 at 0.4 s and is down to 0.1 at 0.9 s.
constexpr MATH_Vector kScaleKeyValues[kScaleKeys] = {
    {0.336f, 0.336f, 0.336f}, {2.11f, 2.11f, 3.0f}, {3.5f, 3.5f, 5.0f}, {4.43f, 4.43f, 2.5f}, {5.0f, 5.0f, 0.1f}};
constexpr float kScaleTimeValues[kScaleKeys] = {0.0f, 0.1f, 0.4f, 0.65f, 0.9f};
// The level holds at 255 up to 0.73 s and then falls evenly to 0 at 1 s.
constexpr std::int32_t kAlphaKeyValues[kAlphaKeys] = {255, 255, 0};
constexpr float kAlphaTimeValues[kAlphaKeys] = {0.0f, 0.73f, 1.0f};

// Callers use plain indices: 0 and 1 are the objects to copy, 2 and 3 the animate and wait
// functions. Reordering the list means changing those calls.
KeyCache<4>& Keys()
{
    static KeyCache<4> keys({KeySpec{type::Object, kCopyAKey}, KeySpec{type::Object, kCopyBKey},
                             KeySpec{type::Function, kAnimateKey}, KeySpec{type::Function, kWaitDestroyKey}});
    keys.Refresh();
    return keys;
}

// The segment moves on once the clock has passed its end, by one a frame at most.
std::int32_t Advance(AI_Instance* self, Var<std::int32_t> segment, Array<float> times, std::int32_t last, float now)
{
    std::int32_t i = Get(self, segment);
    // A single step per call means a long frame can leave the index behind. From segment 0 at 0.45
    // s it reaches only segment 1, although that one ended at 0.4 s; the next call catches up.
    if (i < last && now > GetAt(self, times, i + 1))
    {
        Set(self, segment, ++i);
    }
    return i;
}

// Where the clock stands in the segment, 0 to 1; a segment of no length is at its end.
float Fraction(AI_Instance* self, Array<float> times, std::int32_t i, float now)
{
    const float t0 = GetAt(self, times, i);
    const float span = GetAt(self, times, i + 1) - t0;
    // While the index is behind, the result goes past 1: at 0.45 s in the segment from 0.1 to 0.4
    // it is 0.35 / 0.3, about 1.17, and the value overshoots its key for that frame. The test on
    // span avoids a division by zero.
    return span > 0.0f ? (now - t0) / span : 1.0f;
}

void Scale(AI_Instance* self, OBJ_GameObject* copy, float now)
{
    const std::int32_t i = Advance(self, mi_ScaleSegment, maf_ScaleTimes, kLastScaleSegment, now);
    Set(self, mb_ScaleDone, 0);
    // Clearing the level flag here loses nothing: Fade runs after Scale in the same frame and sets
    // it again if its keys are over.
    Set(self, mb_AlphaDone, 0);
    // Past the last key nothing more is written, so the copy keeps the scale of the frame before,
    // which may fall just short of the last key.
    if (now > GetAt(self, maf_ScaleTimes, static_cast<std::int32_t>(kScaleKeys) - 1))
    {
        Set(self, mb_ScaleDone, 1);
        return;
    }
    const float s = Fraction(self, maf_ScaleTimes, i, now);
    const MATH_Vector a = GetAt(self, mav_ScaleKeys, i);
    const MATH_Vector b = GetAt(self, mav_ScaleKeys, i + 1);
    const MATH_Vector scale{a.x + (b.x - a.x) * s, a.y + (b.y - a.y) * s, a.z + (b.z - a.z) * s};
    // Without a copy the segments and flags still advance, so the sequence reaches its end all the
    // same.
    if (copy)
    {
        OBJ_SetScale(copy, &scale);
        OBJ_UpdateMatrices(copy);
    }
}

// Interpolates the level as Scale does the size. At 0.8 s the clock is in segment 1 at 0.07 /
// 0.27, about 0.26, and the level is 255 less 26 percent, rounded to 189.
void Fade(AI_Instance* self, OBJ_GameObject* copy, float now)
{
    const std::int32_t j = Advance(self, mi_AlphaSegment, maf_AlphaTimes, kLastAlphaSegment, now);
    if (now > GetAt(self, maf_AlphaTimes, static_cast<std::int32_t>(kAlphaKeys) - 1))
    {
        Set(self, mb_AlphaDone, 1);
        return;
    }
    const float s = Fraction(self, maf_AlphaTimes, j, now);
    const float a = static_cast<float>(GetAt(self, mai_AlphaKeys, j));
    const float b = static_cast<float>(GetAt(self, mai_AlphaKeys, j + 1));
    AI_Vis_SetLevelHighBits(copy, 0, 0, AI_RoundToInt(a + (b - a) * s));
}

// Each destroy that does not complete ends the track with its answer.
int DestroyAll(std::initializer_list<OBJ_GameObject*> objects)
{
    for (OBJ_GameObject* object : objects)
    {
        // The objects after the one that did not complete are not touched in this call.
        if (const int result = AI_Obj_Destroy(object); result != kGoOn)
        {
            return result;
        }
    }
    return kGoOn;
}
} // namespace

// Copies the constant tables into the ring's block, so that each ring has keys of its own which
// fn_ScaleKeys can change without affecting other rings.
int bhv_init()
{
    Procedure frame(AI_CurObject, &kModel);
    AI_Instance* self = frame.instance();
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kScaleKeys); ++i)
    {
        SetAt(self, mav_ScaleKeys, i, kScaleKeyValues[i]);
        SetAt(self, maf_ScaleTimes, i, kScaleTimeValues[i]);
    }
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kAlphaKeys); ++i)
    {
        SetAt(self, mai_AlphaKeys, i, kAlphaKeyValues[i]);
        SetAt(self, maf_AlphaTimes, i, kAlphaTimeValues[i]);
    }
    return kGoOn;
}

int bhv_spawn()
{
    Procedure frame(AI_CurObject, &kModel);
    AI_Instance* self = frame.instance();
    MATH_Vector at{};
    AI_Obj_GetPosition(frame.object(), &at);
    OBJ_GameObject* a = AI_Obj_Duplicate(Keys().Object(0), at, frame.object());
    AI_Obj_SetWorldToMain(a);
    // Only this copy is made unique, because it is the only one whose level is changed later. It
    // starts at level 0 and gets its first real level from bhv_animate.
    AI_Vis_MakeUnique(a);
    AI_Vis_SetLevelHighBits(a, 0, 0, 0);
    Set(self, mo_CopyA, RefOf(a));
    OBJ_GameObject* b = AI_Obj_Duplicate(Keys().Object(1), at, frame.object());
    AI_Obj_SetWorldToMain(b);
    Set(self, mo_CopyB, RefOf(b));
    // The clock has to be at zero before the switch, since bhv_animate adds to it from its first
    // frame on.
    Set(self, mf_Time, 0.0f);
    AI_Flow_SwitchCurrentTrack(Keys().Function(2));
    return kGoOn;
}

// Advances the ring's own clock by the frame time and plays whichever of the two key sets is not
// over. The scale ends after 0.9 s and the level after 1 s, so the switch to the wait normally
// comes in the first frame past 1 s.
int bhv_animate()
{
    Procedure frame(AI_CurObject, &kModel);
    AI_Instance* self = frame.instance();
    const float now = Get(self, mf_Time) + AI_Time_GetFrameTime();
    Set(self, mf_Time, now);
    OBJ_GameObject* copy = ObjectOf(Get(self, mo_CopyA));
    if (Get(self, mb_ScaleDone) == 0)
    {
        Scale(self, copy, now);
    }
    if (Get(self, mb_AlphaDone) == 0)
    {
        Fade(self, copy, now);
    }
    if (Get(self, mb_ScaleDone) != 0 && Get(self, mb_AlphaDone) != 0)
    {
        // Fade stops writing once its last key has passed, so the final level 0 is set here.
        AI_Vis_SetLevelHighBits(copy, 0, 0, 0);
        AI_Vis_SetLevelEnabled(copy, 0, 0, 0);
        // Taken from the game's clock and not from mf_Time, because the wait track no longer
        // advances mf_Time.
        Set(self, mf_EndTime, AI_Time_GetCurrent());
        AI_Flow_SwitchCurrentTrack(Keys().Function(3));
    }
    return kGoOn;
}

int bhv_wait_destroy()
{
    Procedure frame(AI_CurObject, &kModel);
    AI_Instance* self = frame.instance();
    if (AI_Time_IsElapsed(Get(self, mf_EndTime), kLinger) == 0)
    {
        return kGoOn;
    }
    // The ring goes last: its block holds the references to the two copies.
    return DestroyAll({ObjectOf(Get(self, mo_CopyA)), ObjectOf(Get(self, mo_CopyB)), frame.object()});
}

// Multiplies what is in the block now, so calls add up: 2 and then 3 gives six times the original
// size.
void fn_ScaleKeys(ObjRef ring, float k)
{
    Procedure frame(ring, kModel);
    AI_Instance* self = frame.instance();
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kScaleKeys); ++i)
    {
        const MATH_Vector v = GetAt(self, mav_ScaleKeys, i);
        SetAt(self, mav_ScaleKeys, i, MATH_Vector{v.x * k, v.y * k, v.z * k});
    }
}

} // namespace scripts::FX_Ring

namespace scripts::camera
{

// The data reads the main actor's slot here and does nothing with it.
int bhv_nothing()
{
    ObjectOf(kMainActor);
    return kGoOn;
}

} // namespace scripts::camera
