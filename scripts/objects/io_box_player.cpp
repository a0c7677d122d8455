// The box procedures the player's scripts call: availability, the grab, the move tests, the shove's
// lengths and sounds, and whether the box has a saved state.
#include "engine/ai/airun.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_box.h"
#include "scripts/objects/io_box_directions.h"
#include "scripts/objects/io_box_vars.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/savedrecord.h"

#include <bit>

namespace scripts::IO_Box
{
namespace
{
constexpr float kSameLength = 0.01f;
// The word at byte 204 of any block: the box's stop sound, and what the camera's own objects keep there.
constexpr Var<std::uint32_t> kStopSoundWord{204};
// Ties the bare offset to the named variable: moving mk_PushStopSound in the model stops the build
// instead of making the getter read another word.
static_assert(mk_PushStopSound.offset == kStopSoundWord.offset);
} // namespace

// A father means that something already holds the box. The motion state counts only for a box that
// can tip; one that cannot is available in any state.
void fn_IsAvailable(ObjRef box, std::int32_t* out)
{
    Procedure frame(box, kModel);
    const AI_Instance* self = frame.instance();
    const bool busy =
        AI_Obj_GetFather(frame.object()) || (Get(self, mb_CanTip) && Get(self, mi_MotionState) != kResting);
    *out = self && !busy ? 1 : 0;
}

// Puts the box on its pushed track without a shove, then finds which of its two lengths the player
// grabbed. The length is also kept in mf_GrabbedLength, where fn_UpdateDust uses it to orient the
// dust.
void fn_GrabFace(ObjRef box, float* out)
{
    static KeyCache keys({KeySpec{type::Function, kPushedKey}});
    keys.Refresh();
    Procedure frame(box, kModel);
    AI_Instance* self = frame.instance();
    *out = 0.0f;
    if (!self)
    {
        return;
    }
    Set(self, mi_MotionState, static_cast<std::int32_t>(kResting));
    Set(self, mb_Shoving, 0);
    AI_Flow_SwitchTrack(2, keys.Function(0));
    AI_Obj_ChangeExtendedBits(frame.object(), 0, AI_kWaitForMessage);
    std::uint32_t word = 0;
    IO_Manager::fn_GetInteractWidth(IO_Manager::Object(), &word);
    // The manager hands the width over as a raw word whose bits are those of a float, so a numeric
    // conversion would give a wrong length.
    const float width = std::bit_cast<float>(word);
    const float a = Get(self, mf_EventObject_Length_A);
    const float b = Get(self, mf_EventObject_Length_B);
    if (AI_Math_IsNear(width, a, kSameLength))
    {
        // The box's own value is stored, not the measured width: a width of 1.205 near a length of
        // 1.2 stores 1.2. Later code compares it with ==.
        Set(self, mf_GrabbedLength, a);
    }
    else if (AI_Math_IsNear(width, b, kSameLength))
    {
        Set(self, mf_GrabbedLength, b);
    }
    else
    {
        // With no match, mf_GrabbedLength keeps its earlier value, and that is what the caller
        // gets.
        Diag_Hook("Bad event object length. It does not match the one entered in mf_EventObject_Length_A or "
                  "mf_EventObject_Length_B.");
    }
    *out = Get(self, mf_GrabbedLength);
}

void fn_FilterDirection(ObjRef box, std::int32_t* out, std::int32_t number, std::int32_t fallback)
{
    Procedure frame(box, kModel);
    const AI_Instance* self = frame.instance();
    *out = number;
    if (!Get(self, mb_RestrictDirections))
    {
        return;
    }
    // The number passes if any of the six entries equals it; otherwise the caller's fallback
    // replaces it.
    for (std::uint32_t i = 0; i < mai_AllowedDirections.count; ++i)
    {
        if (GetAt(self, mai_AllowedDirections, i) == number)
        {
            return;
        }
    }
    *out = fallback;
}

// The direction should have unit length, since DominantDirection compares its dot products with a
// fixed threshold. The blockers are those left by the last fn_UpdateBlockers or fn_ClearBlockers.
void fn_CanMove(ObjRef box, std::int32_t* out, const MATH_Vector& direction)
{
    Procedure frame(box, kModel);
    const AI_Instance* self = frame.instance();
    *out = 0;
    if (!self)
    {
        return;
    }
    const Direction d = DominantDirection(AxesOf(frame.object()), direction);
    if (GetAt(self, mao_Blockers, d.slot) != kNoObject)
    {
        return;
    }
    // Direction numbers run from 0 to 5, so -1 can serve as the fallback that means refused.
    std::int32_t filtered = -1;
    fn_FilterDirection(box, &filtered, d.number, -1);
    *out = filtered != -1 ? 1 : 0;
}

void fn_GetOtherLength(ObjRef box, float* out, float length)
{
    Procedure frame(box, kModel);
    // With lengths A 1.2 and B 2, asking with 2 gives 1.2 and any other value gives 2. The match
    // is exact, so pass a length that came from fn_GrabFace.
    const float b = Get(frame.instance(), mf_EventObject_Length_B);
    *out = b == length ? Get(frame.instance(), mf_EventObject_Length_A) : b;
}

void fn_GetPushStartSound(ObjRef box, std::uint32_t* out)
{
    Procedure frame(box, kModel);
    *out = Get(frame.instance(), mk_PushStartSound);
}

void fn_GetPushLoopSound(ObjRef box, std::uint32_t* out)
{
    Procedure frame(box, kModel);
    *out = Get(frame.instance(), mk_PushLoopSound);
}

void fn_GetPushStopSound(ObjRef object, std::uint32_t* out)
{
    Procedure frame(object);
    *out = Get(frame.instance(), kStopSoundWord);
}

void fn_GetPushParam(ObjRef box, std::int32_t* out)
{
    Procedure frame(box, kModel);
    *out = Get(frame.instance(), mi_PushParam);
}

void fn_HasSavedState(ObjRef box, std::int32_t* out)
{
    Procedure frame(box, kModel);
    *out = frame.instance() && objects::HasRecord(Get(frame.instance(), mk_owner)) ? 1 : 0;
}

} // namespace scripts::IO_Box
