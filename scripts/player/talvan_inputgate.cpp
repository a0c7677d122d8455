// The player's input gate: the stick and button tests the behaviours ask, each answering 0 while the
// control lock timer runs or the player's input is off.
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"

namespace scripts::Talvan
{
namespace
{
// Lies just past the four quadrant values 1 to 4 that the input reading stores, so it can only be
// a question and never a stored quadrant.
constexpr std::int32_t kAnyQuadrant = 5;

// Asking for 0 matches a released stick. Asking for 5 matches a stored 1 to 4 but not 0, so "any
// quadrant" still needs the stick to be pushed.
bool Matches(std::int32_t stored, std::int32_t asked)
{
    return stored == asked || (stored != 0 && asked == kAnyQuadrant);
}

bool InputgateAllowed(ObjRef actor)
{
    std::int32_t allowed = 0;
    fn_IsInputAllowed(actor, &allowed);
    return allowed != 0;
}

// Stamped (above 0) less than the window ago on the unscaled clock.
bool Within(ObjRef actor, float stamp, float window)
{
    std::int32_t elapsed = 1;
    fn_IsRealTimeElapsed(actor, &elapsed, stamp, window);
    return elapsed == 0;
}
} // namespace

// A timer that is not running reads below 0, which lets the switch decide. A reading of exactly 0
// still blocks, and that is the end fn_ReadInput looks for before it asks this gate.
void fn_IsInputAllowed(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    float left = 0.0f;
    fn_GetTimerLeft(actor, &left, kInputDelayTimer);
    *out = left < 0.0f ? Get(frame.instance(), mb_InputOn) : 0;
}

void fn_IsStickQuadrant(ObjRef actor, std::int32_t* out, std::int32_t quadrant)
{
    Procedure frame(actor, kModel);
    *out = InputgateAllowed(actor) && Matches(Get(frame.instance(), mi_StickQuadrant), quadrant);
}

void fn_IsStickWorldQuadrant(ObjRef actor, std::int32_t* out, std::int32_t quadrant)
{
    Procedure frame(actor, kModel);
    *out = InputgateAllowed(actor) && Matches(Get(frame.instance(), mi_StickWorldQuadrant), quadrant);
}

// Reads the last quadrant entered, which letting go of the stick does not clear, so a quick flick
// still counts within the window after the stick is back at rest. fn_ResetInputState does clear
// it.
void fn_IsStickQuadrantEnteredWithin(ObjRef actor, std::int32_t* out, float window, std::int32_t quadrant)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    *out = InputgateAllowed(actor) && Matches(Get(instance, mi_LastStickQuadrant), quadrant) &&
           Within(actor, Get(instance, mf_StickQuadrantTime), window);
}

// Only the press stamp counts, so the button may already be up again. fn_IsButtonHeldFor and
// fn_GetButtonCharge can renew that stamp during a long hold.
void fn_WasButtonPressedWithin(ObjRef actor, std::int32_t* out, std::int32_t, std::int32_t button, float window)
{
    Procedure frame(actor, kModel);
    *out = InputgateAllowed(actor) && Within(actor, GetAt(frame.instance(), maf_ButtonPressTime, button), window);
}

} // namespace scripts::Talvan
