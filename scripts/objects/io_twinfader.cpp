/*
 * Drives an installation of two halves that can be faded in, faded out or switched off, singly or
 * together. Event messages reach bhv_Messages, which turns a selector into a side mask and calls
 * the matching procedure; each procedure opens a frame on the fader and reaches a half's variables
 * through kSides. The procedures only set a fade up: StartFade stores its sides, direction and
 * start time and puts bhv_Fade on its own track, where it works out the level from the clock until
 * the fade time is over. Both halves share that one set of fade variables, so a new fade replaces
 * a running one.
 */
#include "scripts/objects/io_twinfader.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimaterial.h"
#include "engine/ai/natives/aimdfswitch.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aipartgen.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/protocol.h"

#include <algorithm>

namespace scripts::IO_TwinFader
{
namespace
{
constexpr auto mao_ActivateTargets = RunOf<ObjRef>(kVars, "mao_ActivateTargets");
// Mask of the sides the current fade works on; StartFade overwrites it and fn_SwitchOff takes bits
// out of it.
constexpr auto mi_Sides = VarOf<std::int32_t>(kVars, "mi_Sides");
constexpr auto mi_IOId = VarOf<std::int32_t>(kVars, "mi_IOId");
// Progress is worked out afresh from this clock time on each run, so it does not depend on how
// often bhv_Fade runs.
constexpr auto mf_FadeStart = VarOf<float>(kVars, "mf_FadeStart");
constexpr auto mf_FadeTime = VarOf<float>(kVars, "mf_FadeTime");
constexpr auto mf_FadeFrom = VarOf<float>(kVars, "mf_FadeFrom");
constexpr auto mi_FadeIn = VarOf<std::int32_t>(kVars, "mi_FadeIn");
constexpr auto mao_Structure = RunOf<ObjRef>(kVars, "mao_Structure");
constexpr auto mao_Ambient = RunOf<ObjRef>(kVars, "mao_Ambient");
constexpr auto mao_ActivateNotify = RunOf<ObjRef>(kVars, "mao_ActivateNotify");

// One half of the installation: the same roles under the first or the second set of names.
struct Side
{
    std::int32_t bit;
    // One flag for each delayed system, set when it is started so that later runs of the fade pass
    // it over; DelayedOff clears it.
    Run<std::int32_t> delayedStarted;
    Var<ObjRef> modifier;
    // Counted from the fade's start; entry i belongs to entry i of delayed and of delayedStarted.
    Array<float> delay;
    Run<ObjRef> particles;
    // Switched at once when a fade begins, unlike fader, whose level changes by degrees.
    Var<ObjRef> shown;
    Var<std::int32_t> graphic;
    Var<std::int32_t> element;
    Run<ObjRef> delayed;
    Var<ObjRef> fader;
};

// The bits form a mask, so a selection of 3 matches both rows. The rows are filled by position and
// must follow the order of Side's members.
constexpr Side kSides[] = {
    {1, RunOf<std::int32_t>(kVars, "mai_Delayed1Started"), VarOf<ObjRef>(kVars, "mo_Modifier1"),
     ArrayOf<float>(kVars, "maf_Delay1"), RunOf<ObjRef>(kVars, "mao_Particles1"), VarOf<ObjRef>(kVars, "mo_Shown1"),
     VarOf<std::int32_t>(kVars, "mi_Graphic1"), VarOf<std::int32_t>(kVars, "mi_Element1"),
     RunOf<ObjRef>(kVars, "mao_Delayed1"), VarOf<ObjRef>(kVars, "mo_Fader1")},
    {2, RunOf<std::int32_t>(kVars, "mai_Delayed2Started"), VarOf<ObjRef>(kVars, "mo_Modifier2"),
     ArrayOf<float>(kVars, "maf_Delay2"), RunOf<ObjRef>(kVars, "mao_Particles2"), VarOf<ObjRef>(kVars, "mo_Shown2"),
     VarOf<std::int32_t>(kVars, "mi_Graphic2"), VarOf<std::int32_t>(kVars, "mi_Element2"),
     RunOf<ObjRef>(kVars, "mao_Delayed2"), VarOf<ObjRef>(kVars, "mo_Fader2")},
};

constexpr int kFadeTrack = 2;
constexpr std::int32_t kModifierType = 15;
constexpr std::int32_t kEmit = 0x40;
constexpr std::int32_t kHeld = 0x40000;
constexpr std::int32_t kAllGeometry = 255;
constexpr std::int32_t kActivated = 712;
constexpr std::int32_t kBoth = 3;
// Scale from progress to the level byte; in bhv_Fade the value 255 is the faded-out end and 0 the
// faded-in end.
constexpr float kOpaque = 255.0f;

// Slot 0 is the fade function and slot 1 the message function; StartFade and bhv_Init ask for them
// by number, so the order of the list must not change.
KeyCache<2>& Functions()
{
    static KeyCache keys({KeySpec{type::Function, kFadeKey}, KeySpec{type::Function, kMessagesKey}});
    keys.Refresh();
    return keys;
}

void Show(OBJ_GameObject* object, bool shown)
{
    if (object)
    {
        // The engine call takes the opposite sense: 0 for a shown object, 1 for a hidden one.
        AI_Obj_SetUpdateDisabled(object, shown ? 0 : 1);
    }
}

void Emit(OBJ_GameObject* system, bool on)
{
    if (system)
    {
        // The two flags trade places, so switching on undoes exactly what switching off did.
        on ? AI_PartGen_ChangeFlags(system, kEmit, kHeld) : AI_PartGen_ChangeFlags(system, kHeld, kEmit);
    }
}

// N has to match the run's length in kVars: kParticles for a side's systems, 8 for the ambient
// ones.
template <std::size_t N> void EmitAll(const AI_Instance* self, Run<ObjRef> systems, bool on)
{
    for (std::uint32_t i = 0; i < N; ++i)
    {
        Emit(ObjectOf(GetAt(self, systems, i)), on);
    }
}

void SendToAll(const AI_Instance* self, Run<ObjRef> targets, std::uint32_t count, ObjRef sender, std::int32_t code)
{
    for (std::uint32_t i = 0; i < count; ++i)
    {
        // Empty slots are passed over, so a run need not be filled.
        if (OBJ_GameObject* target = ObjectOf(GetAt(self, targets, i)))
        {
            AI_Message message = objects::EventMessage(sender, code, 0);
            AI_Msg_Send(target, &message);
        }
    }
}

// The side's systems, shown object and modifier follow the state; delayed systems only switch off here.
void SideState(AI_Instance* self, const Side& side, bool on)
{
    Show(ObjectOf(Get(self, side.shown)), on);
    if (OBJ_GameObject* modifier = ObjectOf(Get(self, side.modifier)))
    {
        AI_Mdf_SetDisabled(modifier, kModifierType, -1, on ? 0 : 1);
    }
    EmitAll<kParticles>(self, side.particles, on);
}

void DelayedOff(AI_Instance* self, const Side& side)
{
    for (std::uint32_t i = 0; i < kDelayed; ++i)
    {
        Emit(ObjectOf(GetAt(self, side.delayed, i)), false);
        // Without this reset the next fade in would take the system for started and leave it off.
        SetAt(self, side.delayedStarted, i, 0);
    }
}

// The delayed systems of the side not yet started whose delay is reached (exactly 0 at the fade's start).
void StartDelayed(AI_Instance* self, const Side& side, float elapsed, bool atStart)
{
    for (std::uint32_t i = 0; i < kDelayed; ++i)
    {
        OBJ_GameObject* system = ObjectOf(GetAt(self, side.delayed, i));
        const float delay = GetAt(self, side.delay, i);
        // At the start only a delay of exactly 0 passes; a delay of 1.5 is left to bhv_Fade, which
        // starts it on the first run with an elapsed time of 1.5 or more.
        if (!system || GetAt(self, side.delayedStarted, i) || (atStart ? delay != 0.0f : elapsed < delay))
        {
            continue;
        }
        Emit(system, true);
        SetAt(self, side.delayedStarted, i, 1);
    }
}

// The selected sides' delayed systems, systems, shown objects and modifiers off (their faders hidden too).
void SidesOff(AI_Instance* self, std::int32_t sides, bool hideFaders)
{
    for (const Side& side : kSides)
    {
        if (sides & side.bit)
        {
            // A fade out keeps its faders visible, since they are what fades; a plain switch-off
            // hides them at once.
            if (hideFaders)
            {
                Show(ObjectOf(Get(self, side.fader)), false);
            }
            DelayedOff(self, side);
            SideState(self, side, false);
        }
    }
}

// Must run inside the fader's frame, because the track call at the end names no object. No level
// is written here; the first one comes from bhv_Fade.
void StartFade(AI_Instance* self, std::int32_t sides, bool in)
{
    Set(self, mf_FadeFrom, in ? 0.0f : 1.0f);
    Set(self, mi_Sides, sides);
    Set(self, mi_FadeIn, in ? 1 : 0);
    Set(self, mf_FadeStart, AI_Time_GetCurrent());
    AI_Flow_SwitchTrack(kFadeTrack, Functions().Function(0));
}
} // namespace

int bhv_Messages()
{
    const ObjRef fader = RefOf(AI_CurObject);
    ForEachMessage(AI_CurObject,
                   [&](const AI_Message& message)
                   {
                       if (message.id != objects::kMsgEvent)
                       {
                           return;
                       }
                       // Selector 1 stands for the whole installation; the higher ones carry a
                       // side mask with an offset.
                       const std::int32_t selector = message.i2;
                       if (message.i1 == objects::kMsgSwitchOn)
                       {
                           if (selector == 1)
                           {
                               fn_Activate(fader);
                           }
                           else if (selector >= 2 && selector <= 4)
                           {
                               // Selectors 2, 3 and 4 become masks 1, 2 and 3: first side, second
                               // side, both.
                               fn_FadeIn(fader, selector - 1);
                           }
                       }
                       else if (message.i1 == objects::kMsgSwitchOff)
                       {
                           if (selector == 1)
                           {
                               fn_Shutdown(fader);
                               fn_SwitchOff(fader, kBoth);
                           }
                           else if (selector >= 2 && selector <= 4)
                           {
                               fn_FadeOut(fader, selector - 1);
                           }
                           else if (selector >= 5 && selector <= 7)
                           {
                               // The second group of selectors has a larger offset: 5, 6 and 7
                               // become masks 1, 2 and 3.
                               fn_SwitchOff(fader, selector - 4);
                           }
                       }
                   });
    return kGoOn;
}

int bhv_Init()
{
    const ObjRef fader = RefOf(AI_CurObject);
    if (IO_Manager::Ready())
    {
        IO_Manager::fn_RegisterIO(IO_Manager::Object(), fader, Get(AI_CurInstance, mi_IOId));
    }
    fn_Request(fader);
    // Puts bhv_Messages on track 0; the fade uses track 2, so messages are still handled while a
    // fade runs.
    AI_Flow_SwitchTrack(0, Functions().Function(1));
    return kGoOn;
}

int bhv_Unregister()
{
    if (IO_Manager::Ready())
    {
        IO_Manager::fn_UnregisterIO(IO_Manager::Object(), RefOf(AI_CurObject));
    }
    return kGoOn;
}

int bhv_Fade()
{
    AI_Instance* self = AI_CurInstance;
    const float t = AI_Time_GetCurrent() - Get(self, mf_FadeStart);
    const float time = Get(self, mf_FadeTime);
    float c = 1.0f;
    if (t < time)
    {
        // A fade start after now (a rewind) or a negative time holds the progress at its start.
        c = std::clamp(t / time, 0.0f, 1.0f);
    }
    else
    {
        // Stopping the track does not end this run: c is still 1, so the final level is written
        // below and the last due systems are started.
        AI_Flow_StopTrack(kFadeTrack);
    }
    const bool in = Get(self, mi_FadeIn) == 1;
    // The fraction is cut off: a quarter of the way through, a fade in gives 0.75 * 255 = 191 and
    // a fade out 0.25 * 255 = 63.
    const auto value = static_cast<std::int32_t>((in ? 1.0f - c : c) * kOpaque);
    const std::int32_t sides = Get(self, mi_Sides);
    for (const Side& side : kSides)
    {
        if ((sides & side.bit) == 0)
        {
            continue;
        }
        if (OBJ_GameObject* object = ObjectOf(Get(self, side.fader)))
        {
            AI_Vis_SetLevelByte(object, Get(self, side.graphic), Get(self, side.element), value);
            // The exact comparison holds because c keeps its initial 1.0f once the time is over.
            // Only then is the faded-out object hidden; earlier it would vanish in mid-fade.
            if (c == 1.0f && !in)
            {
                Show(object, false);
            }
        }
        if (in)
        {
            // Uses the elapsed time, not the clamped progress. Since the track stops with the
            // fade, a delay beyond the elapsed time of the last run is not reached in this fade.
            StartDelayed(self, side, t, false);
        }
    }
    return kGoOn;
}

void fn_Activate(ObjRef fader)
{
    Procedure frame(fader, kModel);
    const AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    SendToAll(self, mao_ActivateNotify, 2, frame.self(), kActivated);
    SendToAll(self, mao_ActivateTargets, 2, frame.self(), objects::kEventOn);
    EmitAll<8>(self, mao_Ambient, true);
}

void fn_Shutdown(ObjRef fader)
{
    Procedure frame(fader, kModel);
    const AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // Covers the full length of mao_Structure. Visibility and collision are separate settings, so
    // each part needs both calls.
    for (std::uint32_t i = 0; i < 12; ++i)
    {
        if (OBJ_GameObject* part = ObjectOf(GetAt(self, mao_Structure, i)))
        {
            Show(part, false);
            AI_Col_ChangeGeometryFlags(part, 0, kAllGeometry);
        }
    }
    EmitAll<8>(self, mao_Ambient, false);
}

void fn_FadeIn(ObjRef fader, std::int32_t sides)
{
    Procedure frame(fader, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    for (const Side& side : kSides)
    {
        if (sides & side.bit)
        {
            Show(ObjectOf(Get(self, side.fader)), true);
            // Systems without a delay start right here, together with the side's other parts, and
            // do not wait for the first run of the fade.
            StartDelayed(self, side, 0.0f, true);
            SideState(self, side, true);
        }
    }
    StartFade(self, sides, true);
}

void fn_FadeOut(ObjRef fader, std::int32_t sides)
{
    Procedure frame(fader, kModel);
    if (AI_Instance* self = frame.instance())
    {
        // Everything but the fader goes off before the fade begins; this also clears the started
        // flags, which readies the delayed systems for the next fade in.
        SidesOff(self, sides, false);
        StartFade(self, sides, false);
    }
}

void fn_SwitchOff(ObjRef fader, std::int32_t sides)
{
    Procedure frame(fader, kModel);
    if (AI_Instance* self = frame.instance())
    {
        // Hides the faders immediately; the mask change below then keeps bhv_Fade away from these
        // sides. With both sides fading, switching off side 1 leaves 3 & ~1 = 2, so the second
        // side fades on.
        SidesOff(self, sides, true);
        // A running fade leaves the sides switched off: a fade in would show them and restart their systems.
        Set(self, mi_Sides, Get(self, mi_Sides) & ~sides);
    }
}

void fn_Request(ObjRef fader)
{
    Procedure frame(fader, kModel);
    if (frame.instance())
    {
        IO_Manager::AnnounceDelayed(frame.self(), Get(frame.instance(), mi_IOId));
    }
}

} // namespace scripts::IO_TwinFader
