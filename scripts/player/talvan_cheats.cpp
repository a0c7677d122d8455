// The cheat input: button sequences entered on the pad with the modifier held, outside cinematics and the
// fight's special mode; a completed sequence activates its cheat. Only the first two sequences are read.
#include "engine/ai/aistack.h"
#include "scripts/camera/cinematic.h"
#include "scripts/camera/global.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/combat_manager_model.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"

#include <cstddef>

namespace scripts::Talvan
{
namespace
{
// Matches pad presses against stored button sequences, one step per press, with a progress counter
// for each sequence. A call first checks that input may be read, then drops progress after a
// pause, then takes at most one new press and tries it on the sequences read. A wrong press breaks
// a sequence until the next reset, which follows a pause or a completed cheat.
constexpr auto maf_CheatButtons = RunOf<float>(kVars, "maf_CheatButtons");
constexpr auto mai_CheatSequences = Array2Of<std::int32_t>(kVars, "mai_CheatSequences");
constexpr auto mai_CheatProgress = RunOf<std::int32_t>(kVars, "mai_CheatProgress");
constexpr auto mf_CheatPressTime = VarOf<float>(kVars, "mf_CheatPressTime");

constexpr std::int32_t kModifierButton = 11;
constexpr std::int32_t kSequencesRead = 2;
constexpr std::int32_t kSequenceEnd = -1;
constexpr std::int32_t kBroken = -1;
constexpr float kEntryPause = 0.5f;

bool Readable(ObjRef actor, const AI_Instance* instance)
{
    static KeyCache<2> keys({{type::Object, Global::kObjectKey}, {type::Object, Combat_Manager::kObjectKey}});
    // The keys are refreshed before they are used below to address the cinematic and combat
    // objects.
    keys.Refresh();
    std::int32_t allowed = 0;
    fn_IsInputAllowed(actor, &allowed);
    const std::int32_t state = Get(instance, mi_State);
    if (!allowed || state == state::Dead || state == state::CinematicFreeze)
    {
        return false;
    }
    std::int32_t cinematic = 0;
    Cinematic::fni_IsCinematicRunning(keys[0], &cinematic);
    std::int32_t special = 0;
    Combat_Manager::fni_MainActorSpecialMode_Get(keys[1], &special);
    return !cinematic && !special;
}

// Sets each counter to 0, which also lifts kBroken.
void ResetProgress(AI_Instance* instance)
{
    for (std::int64_t sequence = 0; sequence < mai_CheatProgress.count; ++sequence)
    {
        SetAt(instance, mai_CheatProgress, sequence, 0);
    }
}

// The last of the cheat buttons just pressed, or -1.
std::int32_t PressedButton(ObjRef actor, const AI_Instance* instance)
{
    std::int32_t pressed = -1;
    for (std::int64_t i = 0; i < maf_CheatButtons.count; ++i)
    {
        const std::int32_t button = AI_RoundToInt(GetAt(instance, maf_CheatButtons, i));
        std::int32_t just = 0;
        fn_IsButtonJustPressed(actor, &just, Get(instance, mi_PadIndex), button);
        // When several buttons go down in the same frame, the one latest in the array wins and the
        // others are lost.
        pressed = just ? button : pressed;
    }
    return pressed;
}
} // namespace

void fn_ReadCheatInput(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    if (!instance || !Readable(actor, instance))
    {
        return;
    }
    std::int32_t paused = 0;
    // The time is that of the last matching press. A wrong press does not renew it, so broken
    // sequences open again half a second after the last right one.
    fn_IsRealTimeElapsed(actor, &paused, Get(instance, mf_CheatPressTime), kEntryPause);
    if (paused)
    {
        ResetProgress(instance);
    }
    const std::int32_t button = PressedButton(actor, instance);
    if (button < 0)
    {
        return;
    }
    std::int32_t held = 0;
    fn_IsButtonDown(actor, &held, Get(instance, mi_PadIndex), kModifierButton);
    // A press without the modifier is ignored and does not break a sequence.
    if (!held)
    {
        return;
    }
    for (std::int32_t sequence = 0; sequence < kSequencesRead; ++sequence)
    {
        const std::int32_t step = GetAt(instance, mai_CheatProgress, sequence);
        // The broken test must come first, since a step of -1 is no index into the sequence.
        if (step == kBroken || GetAt(instance, mai_CheatSequences, {sequence, step}) != button)
        {
            SetAt(instance, mai_CheatProgress, sequence, kBroken);
            continue;
        }
        // Looks one entry ahead: for buttons 4, 7, -1 the press of 4 finds 7 next and moves the
        // step to 1, and the press of 7 finds -1 and completes the cheat.
        if (GetAt(instance, mai_CheatSequences, {sequence, static_cast<std::int64_t>(step) + 1}) == kSequenceEnd)
        {
            std::int32_t done = 0;
            fn_ActivateCheat(actor, &done, sequence);
            // Every counter is reset, so the presses of a finished cheat do not count towards the
            // other sequence.
            ResetProgress(instance);
            return;
        }
        SetAt(instance, mai_CheatProgress, sequence, step + 1);
        float now = 0.0f;
        fn_GetRealTime(actor, &now);
        Set(instance, mf_CheatPressTime, now);
    }
}

} // namespace scripts::Talvan
