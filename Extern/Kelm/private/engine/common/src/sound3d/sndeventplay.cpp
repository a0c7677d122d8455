/*
 * Plays, updates, pauses and stops sound events on objects, and answers info queries about them.
 * SND_fn_bPlayEventKind acts by event kind: resource kinds get an instance tied to a play request,
 * a switch or StopNGo gets a parent instance that plays another event as its child, and the rest
 * act at once and leave no instance. SND_fn_vUpdateInstance walks from parent to child, rebuilding
 * the parameter block and adding the running fades. When update, stop or check returns 0 the
 * instance has been freed, so the caller must drop its pointer. A resume is noted first and
 * reaches the request at the next update or check.
 */
#include "Extern/Kelm/private/engine/common/src/sound3d/sndeventplay.h"

#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/playback/sndchildpar.h"
#include "Extern/Kelm/private/engine/common/src/playback/sndlevels.h"
#include "Extern/Kelm/private/engine/common/src/playback/sndplay.h"
#include "Extern/Kelm/private/engine/common/src/project/sndbinary.h"
#include "Extern/Kelm/private/engine/common/src/project/sndevent.h"
#include "Extern/Kelm/private/engine/common/src/project/sndprojectsettings.h"
#include "Extern/Kelm/private/engine/common/src/resources/sndresquery.h"
#include "Extern/Kelm/private/engine/common/src/runtime/snd3d.h"
#include "Extern/Kelm/private/engine/common/src/runtime/sndmemory.h"
#include "Extern/Kelm/private/engine/common/src/sound3d/sndsound3d.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/managers/sndmanagerapi.h"
#include "platform/crtrand.h"

#include <cstdio>
#include <cstring>

namespace
{
constexpr SndReal kProjectDefault = static_cast<SndReal>(0xFFFF0000); // -1.0: the project's default time
constexpr std::uint32_t kNone = 0xFFFFFFFF;
// These three are the indices under which the project keeps its default time and curve for
// starting, stopping and volume changes.
constexpr std::int32_t kStartPair = 4;
constexpr std::int32_t kStopPair = 5;
constexpr std::int32_t kVolumePair = 6;
// Pan values from 129.0 up are clamped to 128; anything from 128.0 to just below 129.0 already
// truncates to 128.
constexpr SndReal kPanRight = 129 * SND_C_ONE;

SndReal RealAt(const SndEvent* event, std::size_t offset)
{
    return static_cast<SndReal>(event->Word(offset));
}

std::int32_t IntAt(const SndEvent* event, std::size_t offset)
{
    return static_cast<std::int32_t>(event->Word(offset));
}

// A time of -1.0 takes the project's default pair: its time and its curve.
void TakeDefault(SndReal& duration, std::int32_t& curve, std::int32_t pair)
{
    // The test is for exactly -1.0. Any other negative time passes through unchanged and is left
    // to the caller's own range checks.
    if (duration == kProjectDefault)
    {
        duration = SND_GetProjectDefaultTime(pair);
        curve = SND_GetProjectDefaultWord(pair);
    }
}

// The timer may come back as SND_C_NO_TIMER, in which case Running answers false for the new fade.
SndFade StartedFade(SndReal duration, std::int32_t curve)
{
    return {SND_fn_lCreateTimer(), duration, curve};
}

// Clearing the timer is what marks the fade as over, since Running looks at nothing else; the
// duration and curve keep their old values.
void EndFade(SndFade& fade)
{
    SND_fn_vDestroyTimer(fade.timer);
    fade.timer = SND_C_NO_TIMER;
}

bool Running(const SndFade& fade)
{
    return fade.timer != SND_C_NO_TIMER;
}

// Turns a fraction of full level into a volume through the curve and adds it to the block, so
// stop, start and resume fades that overlap all lower the same volume.
void AddCurveLevel(SndPar& par, SndReal fraction, std::int32_t curve)
{
    par.volume = SND_AddVolume(par.volume, SND_fn_rFadeCurveSnd(fraction, curve));
}

void* EnvironmentBlock(SndPar& par)
{
    return par.eventFields + SND_C_PAR_ENVIRONMENT;
}

// The mask occupies the first bytes of eventFields, where SND_ParPriorityMask reads it back.
void SetPriorityMask(SndPar& par, std::int32_t mask)
{
    std::memcpy(par.eventFields, &mask, sizeof mask);
}

// A chain value of an instance of the object and type whose event shares chains, searched through the
// children; the largest chain value seen goes to `largest`.
std::int32_t ChainOf(const SndInstance* instance, SndObject object, std::int32_t type, std::int32_t& largest)
{
    for (; instance != nullptr; instance = instance->child)
    {
        // A switch instance keeps its last switch value in `chain`, so counting parents here would
        // mix those values into the chain numbers.
        if (instance->kind != SND_kInstanceResource)
        {
            continue;
        }
        largest = instance->chain > largest ? instance->chain : largest;
        if (instance->object == object && instance->type == type && instance->event->Word(64) != 0)
        {
            return instance->chain;
        }
    }
    return -1;
}

// Gives the chain for a new instance: -1 when the event does not share chains, the chain of a
// matching instance if there is one, otherwise one above the largest seen. With chains 0 and 2 in
// use and no match the answer is 3; with nothing playing it is 0.
std::int32_t ThemeChain(const SndEvent* event, SndObject object, std::int32_t type)
{
    if (event->Word(64) == 0)
    {
        return -1;
    }
    std::int32_t largest = -1;
    for (const SndInstance* instance = SND_FirstInstance(); instance != nullptr; instance = instance->next)
    {
        const std::int32_t chain = ChainOf(instance, object, type, largest);
        if (chain != -1)
        {
            return chain;
        }
    }
    return largest + 1;
}

// Picks a random pitch factor between 1.0 - variation and 1.0 + variation. With a variation of
// 0.25, a fraction of 0 gives 0.75 and a fraction of 1.0 gives 0.5 - 0.25 + 1.0 = 1.25. Kind 9 has
// no variation.
SndReal VariedPitch(const SndEvent* event)
{
    const SndReal variation = event->Kind() == 1   ? RealAt(event, 12)
                              : event->Kind() == 9 ? 0
                                                   : RealAt(event, 20);
    if (variation == 0)
    {
        return SND_C_ONE;
    }
    // A random value of 32767 still fits in 32 signed bits once scaled: 32767 * 65536 =
    // 2147418112.
    const SndReal fraction = SND_fn_rDivRealRealSnd(crt_rand() * SND_C_ONE, 32767 * SND_C_ONE);
    return SND_fn_rMulRealRealQuickSnd(fraction, 2 * variation) - variation + SND_C_ONE;
}

SndRollOff EventRollOff(const SndEvent* event)
{
    // Kind 1 stores its four roll-off words one word later than the other resource kinds. A field
    // holding the raw value -2 counts as not set.
    const std::size_t at = event->Kind() == 1 ? 28 : 24;
    return {RealAt(event, at), RealAt(event, at + 4), RealAt(event, at + 8), RealAt(event, at + 12)};
}

// The Extra parameters of kinds 5, 6, 7 and 9 applied to the block.
void ApplyExtra(const SndInstance& instance, const SndObjectCallbacks& callbacks, SndPar& par)
{
    const SndEvent* event = instance.event;
    const std::int32_t kind = event->Kind();
    SndReal pitchA = 0, pitchB = 0, volumeA = 0, volumeB = 0, panA = 0, panB = 0;
    bool pitch = kind == 5, volume = kind == 6, pan = kind == 7;
    // Kind 9 packs both coefficients of each parameter into one word, and a zero word turns that
    // parameter off. Kinds 5, 6 and 7 carry a single parameter with its coefficients in words 12
    // and 16.
    if (kind == 9)
    {
        SND_fn_vSndRealTwinToSndReal(static_cast<SndRealTwin>(event->Word(12)), &pitchA, &pitchB);
        SND_fn_vSndRealTwinToSndReal(static_cast<SndRealTwin>(event->Word(16)), &volumeA, &volumeB);
        SND_fn_vSndRealTwinToSndReal(static_cast<SndRealTwin>(event->Word(20)), &panA, &panB);
        pitch = event->Word(12) != 0;
        volume = event->Word(16) != 0;
        pan = event->Word(20) != 0;
    }
    else
    {
        (pitch ? pitchA : volume ? volumeA : panA) = RealAt(event, 12);
        (pitch ? pitchB : volume ? volumeB : panB) = RealAt(event, 16);
    }
    // The remaining resource kinds also read words 12 and 16 above, but with no parameter switched
    // on they leave here and the values go unused.
    if (!pitch && !volume && !pan)
    {
        return;
    }
    // The callback gets a null pointer for each parameter the event does not use; the others start
    // at 1.0 in case it leaves them alone.
    float pitchValue = 1.0f, panValue = 1.0f, volumeValue = 1.0f;
    callbacks.extraParameters(instance.object, event, pitch ? &pitchValue : nullptr, pan ? &panValue : nullptr,
                              volume ? &volumeValue : nullptr);
    // Computes parameter * a + b in 16.16. A parameter of 0.5 with a = 2.0 and b = 0.25 gives
    // 1.25.
    const auto linear = [](float parameter, SndReal a, SndReal b) {
        return SND_fn_rMulRealRealSnd(SND_RealFromDouble(static_cast<double>(parameter) * 65536.0), a) + b;
    };
    if (pitch)
    {
        // The Extra pitch multiplies the pitch already in the block, so the instance's random
        // variation still counts.
        const SndReal result = SND_fn_rMulRealRealSnd(linear(pitchValue, pitchA, pitchB), par.pitch);
        if (result <= 0)
        {
            SND_fn_vDisplayError(8, "The resulting pitch of the Extra_Pitch event callback was below 0. Verify "
                                    "Coefficient A and B of the Extra Pitch (or Extra All) event");
        }
        // A result of zero or less is replaced by 1.0, which also drops the pitch the block held
        // before.
        par.pitch = result > 0 ? result : SND_C_ONE;
    }
    if (volume)
    {
        // Below the silence level the volume is set to silence outright, from there up to 0 the
        // value is added, and a positive value leaves the volume as it was.
        const SndReal value = linear(volumeValue, volumeA, volumeB);
        if (value < SND_C_SILENCE_DB)
        {
            par.volume = SND_C_SILENCE_DB;
        }
        else if (value <= 0)
        {
            par.volume = SND_AddVolume(par.volume, value);
        }
    }
    if (pan)
    {
        const SndReal value = linear(panValue, panA, panB);
        // The fraction is cut off after clamping, so 64.9 becomes 64 and -3.0 becomes 0.
        par.pan = static_cast<std::uint8_t>(value < 0 ? 0 : value >= kPanRight ? 128 : value / SND_C_ONE);
        par.flags |= SND_C_PAR_2D;
    }
}

// Fills the block's switch values from the object's callback, one call per mask bit. A block
// already marked as filled keeps what it has, which lets a base block bring its own values.
void AskSwitchValues(const SndInstance& instance, const SndObjectCallbacks& callbacks, SndPar& par)
{
    const SndEvent* event = instance.event;
    if (event->Word(60) == 0 || par.switchFilled)
    {
        return;
    }
    // `started` is still 0 while PlayResource computes the first parameters, so word 100 selects
    // the values asked at the start and word 104 those asked again in updates.
    const std::uint32_t mask = event->Word(instance.started ? 104 : 100);
    for (int i = 0; i < SND_C_SWITCH_VALUES; ++i)
    {
        if ((mask >> i) & 1)
        {
            par.switchValues[i] = callbacks.switchValue(instance.object, i);
        }
    }
    par.switchFilled = 1;
}

// Asks for a layer value (mode 0) or a layer condition (mode 1). The answer -1 is reserved for an
// invalid parameter and is reported and turned into 0, so -1 cannot serve as a real value.
std::int32_t LayerAnswer(const SndInstance& instance, const SndObjectCallbacks& callbacks, std::int32_t index,
                         std::int32_t mode)
{
    const std::int32_t answer = callbacks.multiLayerParameter(instance.object, index, mode);
    if (answer == -1)
    {
        SND_fn_vDisplayError(29, "The parameter returned for this MultiLayer resource is invalid (default value was "
                                 "returned).");
        return 0;
    }
    return answer;
}

void AskMultiLayerValues(const SndInstance& instance, const SndObjectCallbacks& callbacks, SndDynamicValues& values)
{
    const std::uint32_t valueMask = instance.event->Word(92);
    const std::uint32_t conditionMask = instance.event->Word(96);
    for (int i = 0; i < 32; ++i)
    {
        if ((valueMask >> i) & 1)
        {
            values.values[i] = LayerAnswer(instance, callbacks, i, 0);
        }
        // A bit may be set in both masks, and then the callback is asked twice for the same index,
        // once for the value and once for the condition.
        if ((conditionMask >> i) & 1)
        {
            const std::uint32_t bit = 1u << i;
            values.conditionMask = LayerAnswer(instance, callbacks, i, 1) != 0 ? values.conditionMask | bit
                                                                                : values.conditionMask & ~bit;
        }
    }
}

SndPar FreshPar(std::int32_t part, SndObject object, std::int32_t type)
{
    SndPar par{};
    par.pitch = SND_C_ONE;
    SND_ComputeBaseSndPar(part, object, type, SND_IsDopplerOn3D(), &par);
    return par;
}

// Counts from the smallest positive 16.16 step upwards, plus the project default marker; zero and
// other negative times start at full volume.
bool StartFadeDue(SndReal duration)
{
    return duration >= 1 || duration == kProjectDefault;
}

// Creates the instance, computes its first parameters and sends them to the play request. On
// success it returns 1 with `out` set; on failure it returns 0, frees any instance it made and
// leaves `out` untouched.
std::int32_t PlayResource(std::int32_t part, SndObject object, std::int32_t type, const SndEvent* event,
                          SndReal fadeDuration, std::int32_t fadeCurve, std::int32_t priorityMask,
                          std::int32_t synthKind, const SndPar* base, SndInstance** out)
{
    SndResource* resource = event->Resource();
    if (resource == nullptr)
    {
        return 0;
    }
    SndInstance* instance = SND_NewInstance(SND_kInstanceResource, event, part, object, type);
    if (instance == nullptr)
    {
        return 0;
    }
    instance->resource = resource;
    instance->chain = ThemeChain(event, object, type);
    instance->pitch = VariedPitch(event);
    instance->synthKind = synthKind;
    // The caller's fade counts only when it is positive. Zero, and also -1.0, fall back to the
    // event's own start fade, which may itself be -1.0 and is then resolved by TakeDefault below.
    if (fadeDuration <= 0)
    {
        const std::size_t at = event->Kind() == 1 ? 20 : 40;
        fadeDuration = RealAt(event, at);
        fadeCurve = IntAt(event, at + 4);
    }
    // The base block is copied, so the changes made here do not reach the caller's block.
    SndPar par = base != nullptr ? *base : FreshPar(part, object, type);
    SetPriorityMask(par, priorityMask);
    SndDynamicValues values{};
    SND_ComputeInstanceParameters(*instance, par, values);
    // This has to follow the parameter computation, which adds levels to the volume; silence must
    // be the last word. Updates start from a block passed in anew, so the silence lasts only until
    // the first one, where the fade curve takes over.
    if (StartFadeDue(fadeDuration))
    {
        TakeDefault(fadeDuration, fadeCurve, kStartPair);
        instance->startFade = StartedFade(fadeDuration, fadeCurve);
        par.volume = SND_C_SILENCE_DB;
    }
    if (event->Word(84) != 0)
    {
        // The synth kinds' callbacks are never registered (no type has them), and the game's plays give
        // synth kind 0: a synth event does not play.
        static const char* const kMissing[] = {"Invalid Synth Impact Callback.", "Invalid Synth Rolling Callback.",
                                               "Invalid Synth Scraping Callback."};
        if (synthKind >= 1 && synthKind <= 3)
        {
            SND_fn_vDisplayError(8, kMissing[synthKind - 1]);
        }
        SND_FreeInstance(instance);
        return 0;
    }
    instance->request = SND_fn_vPlaySnd(resource, instance->chain, &par, IntAt(event, 48), IntAt(event, 88), &values);
    if (instance->request == SND_C_INVALID_PLAY_HANDLE)
    {
        SND_FreeInstance(instance);
        return 0;
    }
    // While the request still reports status 0 the fade clock is held, so the fade is not used up
    // before the sound gets going. UpdateResource restarts the clock once the status changes.
    if (Running(instance->startFade) && SND_fn_rGetSndStatus(instance->request) == 0)
    {
        SND_fn_vPauseTimer(instance->startFade.timer);
        instance->startFadePaused = 1;
    }
    // From now on AskSwitchValues uses the mask for updates.
    instance->started = 1;
    *out = instance;
    return 1;
}

bool SameOwner(const SndInstance* instance, SndObject object, std::int32_t type)
{
    return instance->object == object && instance->type == type;
}

// Stops the listed instances of the object and type that play the event (every one for null).
void StopMatching(SndObject object, std::int32_t type, const SndEvent* event, SndReal duration, std::int32_t curve)
{
    for (SndInstance* instance = SND_FirstInstance(); instance != nullptr;)
    {
        // The next pointer is read first because stopping may free the current instance.
        SndInstance* next = instance->next;
        if (SameOwner(instance, object, type) && (event == nullptr || instance->event == event))
        {
            SND_fn_vStopInstance(instance, duration, curve);
        }
        instance = next;
    }
}

// The child of a switch or StopNGo instance: the event played as the parent was asked to play.
std::int32_t PlayChild(SndInstance* parent, const SndEvent* event)
{
    // The play call writes the new child straight into the parent. It can also return 1 and leave
    // the child null, when the event is of a kind that makes no instance, such as a stop or a
    // volume change.
    parent->child = nullptr;
    if (event == nullptr)
    {
        return 0;
    }
    // No base block is passed, so the child computes a fresh one from the part and object.
    return SND_fn_bPlayEventKind(parent->part, parent->object, parent->type, event, 0,
                                 static_cast<float>(SND_RealToDouble(parent->playFade)), parent->playCurve,
                                 parent->priorityMask, parent->synthKind, nullptr, &parent->child);
}

// Stores the play arguments in the parent because PlayChild may need them much later, when a
// switch value changes or a StopNGo has finished waiting.
SndInstance* NewParent(std::int32_t kind, std::int32_t part, SndObject object, std::int32_t type,
                       const SndEvent* event, float fadeDuration, std::int32_t fadeCurve, std::int32_t priorityMask,
                       std::int32_t synthKind)
{
    SndInstance* instance = SND_NewInstance(kind, event, part, object, type);
    if (instance != nullptr)
    {
        instance->playFade = SND_RealFromDouble(static_cast<double>(fadeDuration) * 65536.0);
        instance->playCurve = fadeCurve;
        instance->priorityMask = priorityMask;
        instance->synthKind = synthKind;
    }
    return instance;
}

// Stops the matching sounds and either plays the next event at once or leaves the instance waiting
// for them. Returning 0 tells the caller to free the instance.
std::int32_t PlayStopNGo(SndInstance* instance, float fadeDuration, std::int32_t fadeCurve)
{
    const SndEvent* event = instance->event;
    const SndEvent* stopped = event->EventA();
    const bool everything = event->Word(28) != 0;
    std::int32_t count = 0;
    for (const SndInstance* other = SND_FirstInstance(); other != nullptr; other = other->next)
    {
        // This test must stay the same as the one in the second pass below, because the count sets
        // the size of the array that pass fills.
        count += SameOwner(other, instance->object, instance->type) && (everything || other->event == stopped);
    }
    if (count > 0)
    {
        instance->waited = static_cast<std::int32_t*>(SND_TryAllocSnd(sizeof(std::int32_t) * count));
        if (instance->waited == nullptr)
        {
            SND_fn_vDisplayError(10, "Cannot launch StopNGo event correctly, out of memory.");
            return 0;
        }
        for (const SndInstance* other = SND_FirstInstance(); other != nullptr; other = other->next)
        {
            if (SameOwner(other, instance->object, instance->type) && (everything || other->event == stopped))
            {
                // Handles are kept rather than pointers, since a stopped instance may be freed
                // while this one waits; AnyPlaying looks each handle up again.
                instance->waited[instance->waitedCount++] = other->handle;
            }
        }
    }
    const SndReal own = RealAt(event, 16);
    // The next event starts at once when there is nothing to wait for, when the event's own stop
    // time is zero (directly or through the project default), when word 24 says so, or when the
    // stopped event has word 52 at zero, in which case a stop only marks it and does not fade it
    // out.
    const bool noWait = count == 0 || own == 0 || (own == kProjectDefault && SND_GetProjectDefaultTime(kStopPair) == 0) ||
                        event->Word(24) != 0 || (!everything && stopped != nullptr && stopped->Word(52) == 0);
    SndReal duration = own;
    std::int32_t curve = IntAt(event, 20);
    // A positive fade from the caller replaces the stop time but does not affect `noWait`. With an
    // own time of 0 and a caller's fade of 2.0, the old sounds fade over 2.0 while the next event
    // starts immediately.
    if (fadeDuration > 0)
    {
        duration = SND_RealFromDouble(static_cast<double>(fadeDuration) * 65536.0);
        curve = fadeCurve;
    }
    StopMatching(instance->object, instance->type, everything ? nullptr : stopped, duration, curve);
    if (!noWait)
    {
        return 1;
    }
    // With no wait the handle list is dropped, and `started` records that the next event has been
    // launched, so UpdateStopNGo will not launch it again.
    SND_FreeAndClear(instance->waited);
    instance->waitedCount = 0;
    instance->started = 1;
    return PlayChild(instance, event->EventB());
}

// A case event of the SwitchEvent for the value, its default without a match; `failed` when the case names
// an event that is not loaded.
const SndEvent* ChooseCase(const SndEvent* event, std::int32_t value, bool& failed)
{
    failed = false;
    const std::uint8_t* table = event->CaseTable();
    const std::uint32_t count = table != nullptr ? event->Word(24) : 0;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        // An entry is eight bytes, the editor id followed by the case value. It is copied out
        // because the table is a plain byte pointer with no promise of alignment. If two entries
        // hold the same value, the first wins.
        std::uint32_t entry[2];
        std::memcpy(entry, table + 8 * i, sizeof entry);
        if (static_cast<std::int32_t>(entry[1]) != value)
        {
            continue;
        }
        const SndEvent* chosen = SND_fn_hGetSoundEventHandleFromEditorId(entry[0]);
        if (chosen == nullptr || !chosen->Bound())
        {
            char text[96];
            std::snprintf(text, sizeof text, "SwitchEvent 0x%x trying to play an unloaded sound event 0x%x.",
                          event->EditorId(), entry[0]);
            SND_fn_vDisplayError(8, text);
            failed = true;
            return nullptr;
        }
        return chosen;
    }
    return event->EventC();
}

// Without callbacks for the type the value is 0, so the case for 0 is chosen if there is one, and
// otherwise the default.
std::int32_t SwitchValue(const SndInstance* instance)
{
    const SndObjectCallbacks* callbacks = SND_GetObjectCallbacks(instance->type);
    return callbacks != nullptr ? callbacks->switchValue(instance->object, IntAt(instance->event, 12)) : 0;
}

std::int32_t PlaySwitchEvent(std::int32_t part, SndObject object, std::int32_t type, const SndEvent* event,
                             float fadeDuration, std::int32_t fadeCurve, std::int32_t priorityMask,
                             std::int32_t synthKind, SndInstance** out)
{
    SndInstance* instance =
        NewParent(SND_kInstanceSwitch, part, object, type, event, fadeDuration, fadeCurve, priorityMask, synthKind);
    if (instance == nullptr)
    {
        return 0;
    }
    // The value is kept in `chain` so that UpdateSwitch can tell when it changes.
    instance->chain = SwitchValue(instance);
    bool failed = false;
    const SndEvent* chosen = ChooseCase(event, instance->chain, failed);
    if (chosen == nullptr)
    {
        SND_FreeInstance(instance);
        // A value with neither a case nor a default is a valid choice of silence: the play
        // succeeds without an instance. An event that is not loaded makes it fail.
        return failed ? 0 : 1;
    }
    if (!PlayChild(instance, chosen))
    {
        SND_FreeInstance(instance);
        return 0;
    }
    *out = instance;
    return 1;
}

void ChangeVolume(const SndEvent* event, SndObject object, std::int32_t type)
{
    SndReal duration = RealAt(event, 16);
    std::int32_t curve = IntAt(event, 20);
    TakeDefault(duration, curve, kVolumePair);
    const SndReal target = RealAt(event, 12);
    // The first target that applies wins: a track if word 24 names one, then the whole object type
    // if word 8 is set, otherwise just this object.
    if (event->Word(24) != kNone)
    {
        SND_fn_vSetTrackVolumeSnd(target, duration, curve, IntAt(event, 24), IntAt(event, 28));
    }
    else if (event->Word(8) != 0)
    {
        SND_ChangeTypeVolumeWithFade(type, target, duration, curve);
    }
    else
    {
        SND_ChangeObjectVolumeWithFade(object, type, target, duration, curve);
    }
}

// Passes a pause or resume down to the request at the bottom of the chain.
void PauseRequest(SndInstance* instance, bool pause)
{
    // There may be no innermost instance, for example while a StopNGo is still waiting, and then
    // there is no request to pass anything to.
    if (SndInstance* inner = SND_InnermostInstance(instance))
    {
        (pause ? SND_fn_vPauseSnd : SND_fn_vResumeSnd)(inner->request);
    }
}

SndReal FadeFraction(const SndFade& fade, SndReal elapsed)
{
    return SND_fn_rDivRealRealQuickSnd(elapsed, fade.duration);
}

// Computes the parameters, lowers the volume by each running fade and sends the block to the
// request. A return of 0 means the instance has been freed.
std::int32_t UpdateResource(SndInstance* instance, SndPar& par)
{
    SndDynamicValues values{};
    SND_ComputeInstanceParameters(*instance, par, values);
    if (Running(instance->stopFade))
    {
        const SndReal elapsed = SND_fn_rGetCurrentTime(instance->stopFade.timer);
        if (elapsed >= instance->stopFade.duration)
        {
            SND_FreeInstance(instance);
            return 0;
        }
        // The fraction is the time left, so it falls from 1.0 towards 0: with a duration of 4.0
        // and 1.0 elapsed it is 0.75.
        AddCurveLevel(par, FadeFraction(instance->stopFade, instance->stopFade.duration - elapsed),
                      instance->stopFade.curve);
    }
    if (Running(instance->startFade))
    {
        if (instance->startFadePaused && SND_fn_rGetSndStatus(instance->request) != 0)
        {
            SND_fn_vResumeTimer(instance->startFade.timer);
            instance->startFadePaused = 0;
        }
        const SndReal elapsed = SND_fn_rGetCurrentTime(instance->startFade.timer);
        if (elapsed < instance->startFade.duration)
        {
            AddCurveLevel(par, SND_fn_rDivRealRealSnd(elapsed, instance->startFade.duration),
                          instance->startFade.curve);
        }
        else
        {
            EndFade(instance->startFade);
        }
    }
    if (Running(instance->resumeFade))
    {
        const SndReal elapsed = SND_fn_rGetCurrentTime(instance->resumeFade.timer);
        if (elapsed < instance->resumeFade.duration)
        {
            AddCurveLevel(par, FadeFraction(instance->resumeFade, elapsed), instance->resumeFade.curve);
        }
        else
        {
            EndFade(instance->resumeFade);
        }
    }
    // A paused instance sends nothing to its request, but the fades above are still checked, so a
    // stop fade begun before the pause can end it.
    if (instance->pauseCount > 0)
    {
        return 1;
    }
    if (!SND_fn_vUpdateSnd(instance->request, &par, &values))
    {
        // The request has already ended, so its handle is cleared before the instance is freed.
        instance->request = SND_C_INVALID_PLAY_HANDLE;
        SND_FreeInstance(instance);
        return 0;
    }
    // The resume comes after the update so that the request restarts with current parameters,
    // including the low volume at the start of a resume fade.
    if (instance->resumePending)
    {
        SND_fn_vResumeSnd(instance->request);
        instance->resumePending = 0;
    }
    return 1;
}

// The child's update; a child that ended ends its parent. A pending resume goes down to the child.
std::int32_t UpdateChild(SndInstance* instance, const SndPar& par)
{
    if (instance->resumePending)
    {
        instance->child->resumePending = 1;
        instance->resumePending = 0;
    }
    if (!SND_fn_vUpdateInstance(instance->child, par))
    {
        // The child has freed itself by now; its pointer must be cleared before the parent is
        // freed, or the parent would still refer to it.
        instance->child = nullptr;
        SND_FreeInstance(instance);
        return 0;
    }
    return 1;
}

// Word 8 decides whether the switch keeps following its value or stays with the case chosen at the
// start.
std::int32_t UpdateSwitch(SndInstance* instance, const SndPar& par)
{
    if (instance->event->Word(8) != 0)
    {
        const std::int32_t value = SwitchValue(instance);
        if (value != instance->chain)
        {
            SND_FreeInstance(instance->child);
            instance->child = nullptr;
            instance->chain = value;
            bool failed = false;
            // While paused, a changed value drops the old child and is recorded, but no new case
            // is played. When not paused, a value without a playable event ends the switch.
            const SndEvent* chosen = instance->pauseCount > 0 ? nullptr : ChooseCase(instance->event, value, failed);
            if (instance->pauseCount == 0 && (chosen == nullptr || !PlayChild(instance, chosen)))
            {
                SND_FreeInstance(instance);
                return 0;
            }
            // The new child was given its first parameters by the play call, so it takes its first
            // regular update next time.
            return 1;
        }
    }
    if (instance->child == nullptr)
    {
        return 1;
    }
    return UpdateChild(instance, par);
}

// A handle that no longer finds an instance belongs to a sound that is over, so the wait ends when
// none of them can be found.
bool AnyPlaying(const SndInstance* instance)
{
    for (std::int32_t i = 0; i < instance->waitedCount; ++i)
    {
        if (SND_FindInstance(instance->waited[i]) != nullptr)
        {
            return true;
        }
    }
    return false;
}

// Moves through three states: waiting for the stopped sounds, launching the next event once they
// are gone, then following that child until it ends.
std::int32_t UpdateStopNGo(SndInstance* instance, const SndPar& par)
{
    if (instance->child != nullptr)
    {
        return UpdateChild(instance, par);
    }
    if (instance->started || AnyPlaying(instance))
    {
        // A next event that made no instance leaves nothing to follow.
        if (instance->started)
        {
            SND_FreeInstance(instance);
            return 0;
        }
        return 1;
    }
    // Same steps as the path without a wait in PlayStopNGo. If the event played leaves no child,
    // `started` makes the next update free this instance.
    SND_FreeAndClear(instance->waited);
    instance->waitedCount = 0;
    instance->started = 1;
    if (!PlayChild(instance, instance->event->EventB()))
    {
        SND_FreeInstance(instance);
        return 0;
    }
    return 1;
}
} // namespace

// Builds on the values already in the block: levels are added to its volume and flags are only
// set, not cleared. Pass a fresh copy each time, because running it twice on the same block would
// count the levels twice.
void SND_ComputeInstanceParameters(const SndInstance& instance, SndPar& par, SndDynamicValues& values)
{
    const SndEvent* event = instance.event;
    SndRollOff own = EventRollOff(event);
    // One set field is enough for the event to use its own roll-off, with the gaps filled from the
    // default. If only DistSatur is set, the other three come from the default; if all four are
    // -2, the block's roll-off stays as it was.
    if (own.DistSatur != -2 || own.BackGround != -2 || own.TransitLinear != -2 || own.DistInaudible != -2)
    {
        SndRollOff fallback{};
        SND_fn_vGetDefaultRollOff(&fallback);
        own = {own.DistSatur != -2 ? own.DistSatur : fallback.DistSatur,
               own.BackGround != -2 ? own.BackGround : fallback.BackGround,
               own.TransitLinear != -2 ? own.TransitLinear : fallback.TransitLinear,
               own.DistInaudible != -2 ? own.DistInaudible : fallback.DistInaudible};
        par.rollOff = own;
        par.flags |= SND_C_PAR_OWN_ROLLOFF;
    }
    par.flags |= (event->Word(68) == 0 ? SND_C_PAR_NO_DOPPLER : 0) | (event->Word(76) == 0 ? SND_C_PAR_2D : 0);
    par.volume = SND_AddVolume(par.volume, SND_VolumeObjectLevel(instance.type));
    const SndReal typeLevel = SND_TypeFaderLevel(instance.type);
    const SndReal objectLevel = SND_ObjectFaderLevel(instance.object, instance.type);
    if (typeLevel != 0 || objectLevel != 0)
    {
        par.volume = SND_AddVolume(SND_AddVolume(par.volume, typeLevel), objectLevel);
    }
    // Replaces the block's pitch with the one drawn when the instance was made, so the random
    // variation stays the same from update to update.
    par.pitch = instance.pitch;
    if (event->Kind() == 1 && RealAt(event, 16) != SND_C_ONE)
    {
        par.pitch = SND_fn_rMulRealRealSnd(par.pitch, RealAt(event, 16));
    }
    values = SndDynamicValues{};
    const SndObjectCallbacks* callbacks = SND_GetObjectCallbacks(instance.type);
    if (callbacks == nullptr)
    {
        return;
    }
    // Must come after the pitch and volume above, since the Extra parameters multiply the one and
    // add to the other.
    ApplyExtra(instance, *callbacks, par);
    AskSwitchValues(instance, *callbacks, par);
    if (event->Word(92) != 0 || event->Word(96) != 0)
    {
        AskMultiLayerValues(instance, *callbacks, values);
    }
    if (callbacks->environment(instance.object, EnvironmentBlock(par)) == 0)
    {
        // When the callback supplies no environment the block's environment part is zeroed; the
        // event fields in front of it are kept.
        std::memset(EnvironmentBlock(par), 0, sizeof par.eventFields - SND_C_PAR_ENVIRONMENT);
    }
}

std::int32_t SND_ParPriorityMask(const SndPar& par)
{
    std::int32_t mask = 0;
    std::memcpy(&mask, par.eventFields, sizeof mask);
    return mask;
}

// A return of 1 means the event was carried out, not that there is an instance: stop, effect and
// volume events leave `instance` null. Callers must check both.
extern "C" std::int32_t SND_fn_bPlayEventKind(std::int32_t part, SndObject object, std::int32_t type,
                                              const SndEvent* event, std::int32_t, float fadeDuration,
                                              std::int32_t fadeCurve, std::int32_t priorityMask,
                                              std::int32_t synthKind, const SndPar* base, SndInstance** instance)
{
    *instance = nullptr;
    if (SND_IsResourceEventKind(event->Kind()))
    {
        // The float time is converted to 16.16 here, so 0.5 becomes 32768.
        return PlayResource(part, object, type, event, SND_RealFromDouble(static_cast<double>(fadeDuration) * 65536.0),
                            fadeCurve, priorityMask, synthKind, base, instance);
    }
    switch (event->Kind())
    {
    case 2:
        StopMatching(object, type, event->EventA(), RealAt(event, 12), IntAt(event, 16));
        return 1;
    case 3:
        // Kind 3 has no target event and passes null, which stops everything of this object and
        // type; its fade words therefore sit one word earlier than in kind 2.
        StopMatching(object, type, nullptr, RealAt(event, 8), IntAt(event, 12));
        return 1;
    case 4:
    {
        SndInstance* stopNGo =
            NewParent(SND_kInstanceStopNGo, part, object, type, event, fadeDuration, fadeCurve, priorityMask, synthKind);
        if (stopNGo == nullptr || !PlayStopNGo(stopNGo, fadeDuration, fadeCurve))
        {
            SND_FreeInstance(stopNGo);
            return 0;
        }
        *instance = stopNGo;
        return 1;
    }
    case 8:
        SND_fn_vSetEffectSnd(IntAt(event, 8));
        return 1;
    case 10:
        ChangeVolume(event, object, type);
        return 1;
    case 11:
        return PlaySwitchEvent(part, object, type, event, fadeDuration, fadeCurve, priorityMask, synthKind, instance);
    case 0:
        SND_fn_vDisplayError(22, "Invalid sound event type.");
        return 0;
    default:
        SND_fn_vDisplayError(22, "");
        return 0;
    }
}

// The block is passed by value, so each level of the chain changes its own copy and the caller's
// block can be reused for other instances.
extern "C" std::int32_t SND_fn_vUpdateInstance(SndInstance* instance, SndPar par)
{
    switch (instance->kind)
    {
    case SND_kInstanceResource:
        return UpdateResource(instance, par);
    case SND_kInstanceSwitch:
        return UpdateSwitch(instance, par);
    default:
        return UpdateStopNGo(instance, par);
    }
}

// Returns 1 while the instance lives on, fading or playing out, and 0 once it has been freed.
extern "C" std::int32_t SND_fn_vStopInstance(SndInstance* instance, SndReal fadeDuration, std::int32_t fadeCurve)
{
    // A paused instance is freed at once instead of being faded.
    if (instance->pauseCount > 0)
    {
        SND_FreeInstance(instance);
        return 0;
    }
    SndInstance* inner = SND_InnermostInstance(instance);
    // An event with word 52 at zero is not cut short: the instance is only marked, and its request
    // is left to run to its end. Later pauses and resumes ignore it because of `stopped`.
    if (inner != nullptr && inner->event->Word(52) == 0)
    {
        instance->stopped = 1;
        instance->alive = 0;
        return 1;
    }
    if (instance->kind != SND_kInstanceResource)
    {
        if (instance->child == nullptr)
        {
            SND_FreeInstance(instance);
            return 0;
        }
        // The stop is handed down with the fade unresolved, so the resource at the bottom applies
        // the project default. If the child was freed, the parent goes with it.
        if (!SND_fn_vStopInstance(instance->child, fadeDuration, fadeCurve))
        {
            instance->child = nullptr;
            SND_FreeInstance(instance);
            return 0;
        }
        return 1;
    }
    TakeDefault(fadeDuration, fadeCurve, kStopPair);
    if (fadeDuration <= 0)
    {
        SND_FreeInstance(instance);
        return 0;
    }
    SndFade& fade = instance->stopFade;
    if (!Running(fade))
    {
        fade = StartedFade(fadeDuration, fadeCurve);
        // Without a timer the fade could never be seen to end, so the instance is freed
        // immediately.
        if (!Running(fade))
        {
            SND_FreeInstance(instance);
            return 0;
        }
        return 1;
    }
    const SndReal elapsed = SND_fn_rGetCurrentTime(fade.timer);
    // A second stop can shorten a running fade but not lengthen it. With a duration of 4.0 and 1.0
    // elapsed, a new time of 2.0 sets the duration to 3.0, ending 2.0 from now; a new time of 5.0
    // changes nothing except the curve.
    if (fadeDuration < fade.duration - elapsed)
    {
        fade.duration = elapsed + fadeDuration;
    }
    fade.curve = fadeCurve;
    return 1;
}

extern "C" void SND_fn_vPauseInstance(SndInstance* instance)
{
    // Pauses nest: the first one acts and the others only raise the count, which must be matched
    // by as many resumes.
    if (instance->stopped || instance->pauseCount++ > 0)
    {
        return;
    }
    EndFade(instance->resumeFade);
    // Cancels a resume that no update has taken yet, which would otherwise restart the request
    // after this pause.
    instance->resumePending = 0;
    PauseRequest(instance, true);
}

extern "C" void SND_fn_vResumeInstance(SndInstance* instance)
{
    // Only the resume that brings the count to zero has an effect: after two pauses the first
    // resume goes from 2 to 1 and returns. A resume without a pause is ignored.
    if (instance->stopped || instance->pauseCount == 0 || --instance->pauseCount > 0)
    {
        return;
    }
    instance->resumePending = 1;
}

extern "C" void SND_fn_vResumeInstanceWithFade(SndInstance* instance, SndReal fadeDuration, std::int32_t fadeCurve)
{
    if (fadeDuration == 0)
    {
        SND_fn_vResumeInstance(instance);
        return;
    }
    if (instance->stopped || instance->pauseCount == 0 || --instance->pauseCount > 0)
    {
        return;
    }
    instance->resumePending = 1;
    EndFade(instance->resumeFade);
    if (SndInstance* inner = SND_InnermostInstance(instance))
    {
        // The fade goes on the innermost instance because UpdateResource is where resume fades are
        // applied.
        inner->resumeFade = StartedFade(fadeDuration, fadeCurve);
    }
}

// A parent answers for its child at any depth, and by its own alive flag while it has none. For a
// resource, word 56 of the event decides as long as the instance is alive.
bool SND_InstanceFollows(const SndInstance* instance)
{
    if (instance->kind == SND_kInstanceResource)
    {
        return instance->alive && instance->event->Word(56) != 0;
    }
    return instance->child != nullptr ? SND_InstanceFollows(instance->child) : instance->alive != 0;
}

// Frees the instance and returns 0 if it is over, else returns 1. It works without a parameter
// block, so it also serves instances that are not being updated.
std::int32_t SND_CheckInstance(SndInstance* instance)
{
    if (instance->kind != SND_kInstanceResource)
    {
        if (instance->child != nullptr && !SND_CheckInstance(instance->child))
        {
            instance->child = nullptr;
            SND_FreeInstance(instance);
            return 0;
        }
        // A StopNGo still waiting for its stopped sounds is not over.
        if (instance->child == nullptr && (instance->kind == SND_kInstanceSwitch || instance->started))
        {
            SND_FreeInstance(instance);
            return 0;
        }
        return 1;
    }
    // An instance that gets no updates still ends its stop fade and takes its resume.
    const bool fadedOut = Running(instance->stopFade) &&
                          SND_fn_rGetCurrentTime(instance->stopFade.timer) >= instance->stopFade.duration;
    if (fadedOut || !SND_fn_vIsSndPlaying(instance->request))
    {
        // After a fade the request may still be playing, so its handle is kept for
        // SND_FreeInstance; a request that ended by itself has its handle cleared first.
        if (!fadedOut)
        {
            instance->request = SND_C_INVALID_PLAY_HANDLE;
        }
        SND_FreeInstance(instance);
        return 0;
    }
    if (instance->resumePending && instance->pauseCount == 0)
    {
        SND_fn_vResumeSnd(instance->request);
        instance->resumePending = 0;
    }
    return 1;
}

SndReal SND_InstanceStatus(SndInstance* instance)
{
    if (instance->kind == SND_kInstanceResource)
    {
        return SND_fn_rGetSndStatus(instance->request);
    }
    if (instance->child == nullptr)
    {
        // A waiting StopNGo answers 0, the same status PlayResource treats as a request not yet
        // under way. A switch with no child answers -1.0; the constant is used here just for that
        // number.
        return instance->kind == SND_kInstanceStopNGo ? 0 : kProjectDefault;
    }
    return SND_InstanceStatus(instance->child);
}

namespace
{
// The play mode and render flags of one event, as the info query answers them for an event of any kind.
struct EventTraits
{
    // 2 when looping, 1 when not looping, 0 when it cannot be told or the event plays no sound.
    std::int32_t playMode;
    std::uint32_t renderFlags;
};

EventTraits TraitsOf(const SndEvent* event, std::int32_t depth)
{
    // Events can refer to one another, even in a circle, so the search gives up past depth 8 and
    // answers as for a missing event.
    if (event == nullptr || depth > 8)
    {
        return {0, SND_C_NO_RENDER_FLAGS};
    }
    const std::int32_t kind = event->Kind();
    if (SND_IsResourceEventKind(kind))
    {
        std::uint32_t flags = 0;
        SND_fn_vGetRenderFlagsSnd(event->Resource(), &flags);
        return {SND_fn_lGetPlayModeSnd(event->Resource()), flags};
    }
    // A StopNGo is described by the event it goes on to play.
    if (kind == 4)
    {
        return TraitsOf(event->EventB(), depth + 1);
    }
    if (kind != 11)
    {
        // Known kinds that play nothing have no render flags; a kind outside 0 to 11 gets the
        // value for no answer.
        return {0, kind >= 0 && kind <= 11 ? 0u : SND_C_NO_RENDER_FLAGS};
    }
    // A switch combines all its cases and its default, because the value is not known here. One
    // looping case makes the whole switch looping, otherwise one undetermined case makes it
    // undetermined: modes 1, 0 and 2 give 2, modes 1 and 0 give 0, and modes 1 and 1 give 1.
    bool looping = false, undetermined = false;
    std::uint32_t flags = 0;
    const auto take = [&](const SndEvent* chosen) {
        if (chosen == nullptr)
        {
            undetermined = true;
            flags |= SND_C_NO_RENDER_FLAGS;
            return;
        }
        const EventTraits traits = TraitsOf(chosen, depth + 1);
        looping |= traits.playMode == 2;
        undetermined |= traits.playMode == 0;
        flags |= traits.renderFlags;
    };
    const std::uint8_t* table = event->CaseTable();
    const std::uint32_t count = table != nullptr ? event->Word(24) : 0;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        std::uint32_t editorId = 0;
        std::memcpy(&editorId, table + 8 * i, sizeof editorId);
        take(SND_fn_hGetSoundEventHandleFromEditorId(editorId));
    }
    // A switch without a default is normal and is skipped, while a case whose event is not found
    // counts as undetermined.
    if (event->EventC() != nullptr)
    {
        take(event->EventC());
    }
    return {looping ? 2 : undetermined ? 0 : 1, flags};
}
} // namespace

// `flags` in the info block is input and tells which answers the caller wants. The first three
// fields are reset even when not asked for; renderFlags is written only on request.
extern "C" void SND_fn_vGetEventInfo3D(const SndEvent* event, SndEventInfo* info)
{
    if (event == nullptr || info == nullptr)
    {
        return;
    }
    info->kindCode = 1;
    info->playMode = 0;
    info->word80State = 0;
    const std::int32_t kind = event->Kind();
    if (info->flags & 1)
    {
        // Kind 0 stays 0, kinds 1 to 11 move up by one, and 1 is left for unknown kinds: kind 4
        // gives 5, kind 20 gives 1.
        info->kindCode = kind == 0 ? 0 : kind >= 1 && kind <= 11 ? kind + 1 : 1;
    }
    const EventTraits traits = TraitsOf(event, 0);
    if (info->flags & 2)
    {
        info->playMode = traits.playMode;
    }
    if (info->flags & 4)
    {
        // Three states: 0 for events that play no resource of their own, 1 when word 80 is zero
        // and 2 when it is set.
        info->word80State = SND_IsResourceEventKind(kind) ? (event->Word(80) != 0 ? 2 : 1) : 0;
    }
    if (info->flags & 8)
    {
        info->renderFlags = traits.renderFlags;
    }
}
