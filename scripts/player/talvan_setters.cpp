// The player's one-line setters and small procedures.
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/ashwave_vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_vars.h"

#include <cmath>

namespace scripts::Talvan
{

void fn_SetWeaponState(ObjRef actor, std::int32_t state)
{
    Procedure frame(actor, kModel);
    Set(frame.instance(), mi_WeaponState, state);
}

void fn_SetSavedMode(ObjRef actor, std::int32_t mode)
{
    Procedure frame(actor, kModel);
    Set(frame.instance(), mi_SavedMode, mode);
}

void fn_WrapAngle(ObjRef actor, float* out, float angle)
{
    Procedure frame(actor, kModel);
    constexpr float kTwoPi = 6.283185f;
    // 3.1415929, a little above the float nearest pi: that float and its negation both wrap into the
    // half-open range, and the negation of this value wraps to (nearly) this value.
    constexpr float kPi = 3.1415929f;
    float r = std::fmod(angle, kTwoPi);
    if (r > kPi)
    {
        r -= kTwoPi;
    }
    else if (r <= -kPi)
    {
        r += kTwoPi;
    }
    *out = r;
}

void fn_IsShapeOn(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    *out = Get(frame.instance(), mi_Shape) != 0;
}

void fn_IsShapeOff(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    *out = Get(frame.instance(), mi_Shape) == 0;
}

void fn_ExcludeObject(ObjRef actor, ObjRef* out, ObjRef reference, ObjRef excluded)
{
    Procedure frame(actor, kModel);
    OBJ_GameObject* object = ObjectOf(reference);
    *out = object && object == ObjectOf(excluded) ? kNoObject : reference;
}

void fn_SetContactObject(ObjRef actor, ObjRef object)
{
    // The wave the charge makes is linked through the same procedure: on it the word is the mode (a
    // reference to the player expands it, none collapses it).
    if (Procedure wave(actor, Ashwave::kModel); wave.instance())
    {
        Set(wave.instance(), Ashwave::mi_Mode, static_cast<std::int32_t>(object));
        return;
    }
    Procedure frame(actor, kModel);
    Set(frame.instance(), mo_ContactObject, object);
}

void fn_fGetRepeatDelay(ObjRef object, float* out, std::int32_t, std::int32_t kind)
{
    *out = kind == 4 ? 10.0f : 1e10f;
}

} // namespace scripts::Talvan
