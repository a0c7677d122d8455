// The player's button tests: the input natives behind the player's input switch, and the hold, repeat
// and release windows drawn from the press and release times that the input reading stamps.
#include "engine/ai/natives/aiinputquery.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_objreads.h"
#include "scripts/player/talvan_vars.h"

#include <algorithm>

namespace scripts::Talvan
{
namespace
{
using ButtonNative = std::int32_t (*)(std::int32_t pad, std::int32_t button);

// Both the lock timer and the input switch must let input through; every gated test below depends
// on this answer.
bool Allowed(ObjRef actor)
{
    std::int32_t allowed = 0;
    fn_IsInputAllowed(actor, &allowed);
    return allowed != 0;
}

// The native runs only while input is allowed. Otherwise the answer is 0, so a closed input reads
// the same as an idle button, and callers that must tell the two apart have to ask Allowed
// themselves.
void Gated(ObjRef actor, std::int32_t* out, std::int32_t pad, std::int32_t button, ButtonNative native)
{
    Procedure frame(actor, kModel);
    *out = Allowed(actor) ? native(pad, button) : 0;
}

// Takes the first free slot (-1) of the searched part of the queue; a full queue drops the press.
void Queue(ObjRef actor, AI_Instance* instance, std::int32_t button)
{
    // The stored size is capped at the array's own count, so a larger value cannot index past the
    // end. A size of 0 or less skips the loop and drops the press.
    const std::int64_t size = std::min<std::int64_t>(Get(instance, mi_AttackQueueSize), mai_AttackQueue.count);
    for (std::int64_t i = 0; i < size; ++i)
    {
        if (GetAt(instance, mai_AttackQueue, i) == -1)
        {
            SetAt(instance, mai_AttackQueue, i, button);
            // The time goes in at the same index as the button, so the two arrays must be changed
            // together.
            SetAt(instance, maf_AttackQueueTime, i, RealNow(actor));
            return;
        }
    }
}
} // namespace

void fn_IsButtonJustPressed(ObjRef actor, std::int32_t* out, std::int32_t pad, std::int32_t button)
{
    Gated(actor, out, pad, button, AI_Inp_IsButtonJustPressed);
}

void fn_IsButtonDown(ObjRef actor, std::int32_t* out, std::int32_t pad, std::int32_t button)
{
    Gated(actor, out, pad, button, AI_Inp_IsButtonDown);
}

void fn_IsButtonJustReleased(ObjRef actor, std::int32_t* out, std::int32_t pad, std::int32_t button)
{
    Gated(actor, out, pad, button, AI_Inp_IsButtonJustReleased);
}

// The sign of the answer tells the phase. A release gives the positive press length, a hold in
// progress gives a negative one, and 0 means the button is idle or input is closed. Pressed at
// 10.0, a hold read at 10.4 gives -0.401 and a release at 10.6 gives 0.6. The stamps are kept per
// button for the pad in mi_PadIndex, so pad should be that one.
void fn_GetButtonCharge(ObjRef actor, float* out, std::int32_t pad, std::int32_t button, float maximum)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    *out = 0.0f;
    std::int32_t answer = 0;
    // The release is tested first because the button is no longer down on that frame, and the down
    // test below would answer 0 and lose the charge.
    fn_IsButtonJustReleased(actor, &answer, pad, button);
    if (answer != 0)
    {
        *out = GetAt(instance, maf_ButtonReleaseTime, button) - GetAt(instance, maf_ButtonPressTime, button);
        return;
    }
    fn_IsButtonDown(actor, &answer, pad, button);
    if (answer == 0)
    {
        return;
    }
    const float pressed = GetAt(instance, maf_ButtonPressTime, button);
    std::int32_t elapsed = 0;
    fn_IsRealTimeElapsed(actor, &elapsed, pressed, maximum);
    const float now = RealNow(actor);
    if (elapsed != 0)
    {
        // Reaching the maximum restarts the charge from now, so a button kept down delivers the
        // maximum again after each further full period. A later release counts only from this
        // moment.
        SetAt(instance, maf_ButtonPressTime, button, now);
        SetAt(instance, maf_ButtonReleaseTime, button, now);
        *out = maximum;
        return;
    }
    *out = -0.001f - (now - pressed);
}

// Works as a repeat: 0 while the period is still running, the period itself each time it fills,
// and -1 when the button is up. With a period of 0.5 and a press at 2.0, a call at 2.3 gives 0 and
// one at 2.5 gives 0.5, and the next comes at 3.0.
void fn_IsButtonHeldFor(ObjRef actor, float* out, std::int32_t pad, std::int32_t button, float period)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    *out = 0.0f;
    // Asked separately because fn_IsButtonDown also answers 0 for closed input, which would turn
    // this 0 into the -1 of a released button.
    if (!Allowed(actor))
    {
        return;
    }
    std::int32_t down = 0;
    fn_IsButtonDown(actor, &down, pad, button);
    if (down == 0)
    {
        *out = -1.0f;
        return;
    }
    const float now = RealNow(actor);
    if (now - GetAt(instance, maf_ButtonPressTime, button) >= period)
    {
        // Moving the press stamp starts the next period. It also shifts what fn_GetButtonCharge
        // and fn_WasButtonPressedWithin measure for this button.
        SetAt(instance, maf_ButtonPressTime, button, now);
        *out = period;
    }
}

void fn_WasButtonReleasedWithin(ObjRef actor, std::int32_t* out, std::int32_t, std::int32_t button, float window)
{
    Procedure frame(actor, kModel);
    // Starts as elapsed, so the answer is 0 unless the clock test says the window is still open.
    std::int32_t elapsed = 1;
    fn_IsRealTimeElapsed(actor, &elapsed, GetAt(frame.instance(), maf_ButtonReleaseTime, button), window);
    *out = Allowed(actor) && elapsed == 0;
}

// Queues at most one press per call. Button 2 is tested first, so when 2 and 3 go down on the same
// frame only 2 is queued.
void fn_QueueAttackButtons(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    const std::int32_t pad = Get(instance, mi_PadIndex);
    for (const std::int32_t button : {2, 3})
    {
        std::int32_t pressed = 0;
        fn_IsButtonJustPressed(actor, &pressed, pad, button);
        if (pressed != 0)
        {
            Queue(actor, instance, button);
            return;
        }
    }
}

// Copies the button's state straight into the held flag without asking the mb_Button5Used latch
// that ReadButtons respects. Closed input clears the flag, since the gated test then answers 0.
void fn_UpdateButton5Held(ObjRef actor)
{
    Procedure frame(actor, kModel);
    std::int32_t down = 0;
    fn_IsButtonDown(actor, &down, Get(frame.instance(), mi_PadIndex), 5);
    Set(frame.instance(), mb_Button5Held, down != 0 ? 1 : 0);
}

} // namespace scripts::Talvan
