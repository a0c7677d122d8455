/*
 * Runs a puzzle whose elements report an angle or a switch state, and shows the result on links,
 * glows and power objects. bhv_Messages keeps each message in m_Msg, Report puts the index of the
 * sending element in mi_Sender, and fn_CheckAngle or fn_CheckToggle reads both to update
 * mai_Correct. A changed flag goes on through fn_ElementFeedback to the links or, for the power
 * element, to fn_StartFade, whose fade bhv_Fade runs on track 2. When the solved state flips,
 * Report tells the manager and the targets. bhv_Init has to load the saved flags before it sets up
 * the visuals, which are derived from them.
 */
#include "scripts/objects/io_alignpuzzle.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimaterial.h"
#include "engine/ai/natives/aimdfswitch.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/camera/vcr_manager.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/protocol.h"
#include "scripts/objects/savedrecord.h"
#include "scripts/player/talvan_actorcomm.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

namespace scripts::IO_AlignPuzzle
{
namespace
{
constexpr auto mi_PowerShown = VarOf<std::int32_t>(kVars, "mi_PowerShown");
// Gates the feedback of turned elements: fn_CheckAngle still updates the correct flag while this
// is 0, but leaves the links alone.
constexpr auto mi_Lit = VarOf<std::int32_t>(kVars, "mi_Lit");
// Progress of the current fade from 0 to 1, not a brightness; bhv_Fade turns it into a glow level
// depending on mi_PowerShown.
constexpr auto mf_Fade = VarOf<float>(kVars, "mf_Fade");
// The power state the fade is heading for. mi_PowerShown follows it only once the switch time is
// reached.
constexpr auto mi_FadeTarget = VarOf<std::int32_t>(kVars, "mi_FadeTarget");
constexpr auto mi_Solved = VarOf<std::int32_t>(kVars, "mi_Solved");
// One flag per element, 1 when correct. These flags are all that fn_Mem_Save writes; the solved
// state is worked out from them again on load.
constexpr auto mai_Correct = RunOf<std::int32_t>(kVars, "mai_Correct");
constexpr auto mi_FadeDir = VarOf<std::int32_t>(kVars, "mi_FadeDir");
constexpr auto mai_ElementKind = RunOf<std::int32_t>(kVars, "mai_ElementKind");
// The first index is one of four slots, the second the glow. Entries count from 1, so 0 can mark
// an empty slot.
constexpr auto maai_GlowElements = Array2Of<std::int32_t>(kVars, "maai_GlowElements");
constexpr auto mo_SolvedOnce = VarOf<ObjRef>(kVars, "mo_SolvedOnce");
constexpr auto mao_Switchable = RunOf<ObjRef>(kVars, "mao_Switchable");
constexpr auto mao_SolvedTargets = RunOf<ObjRef>(kVars, "mao_SolvedTargets");
constexpr auto mf_SwitchTime = VarOf<float>(kVars, "mf_SwitchTime");
constexpr auto mf_Angle = VarOf<float>(kVars, "mf_Angle");
constexpr auto mf_FadeTime = VarOf<float>(kVars, "mf_FadeTime");
constexpr auto mao_PowerModifiers = RunOf<ObjRef>(kVars, "mao_PowerModifiers");
constexpr auto mi_IOId = VarOf<std::int32_t>(kVars, "mi_IOId");
constexpr auto mi_LinksChanged = VarOf<std::int32_t>(kVars, "mi_LinksChanged");
constexpr auto mao_Glow = RunOf<ObjRef>(kVars, "mao_Glow");
constexpr auto m_Msg = VarOf<AI_Message>(kVars, "m_Msg");
constexpr auto mao_PowerObjectsB = RunOf<ObjRef>(kVars, "mao_PowerObjectsB");
constexpr auto mao_Links = RunOf<ObjRef>(kVars, "mao_Links");
constexpr auto mi_SolvedOnceSent = VarOf<std::int32_t>(kVars, "mi_SolvedOnceSent");
constexpr auto mk_owner = VarOf<std::int32_t>(kVars, "mk_owner");
constexpr auto mao_Elements = RunOf<ObjRef>(kVars, "mao_Elements");
constexpr auto mo_PowerTarget = VarOf<ObjRef>(kVars, "mo_PowerTarget");
// Set by Report before it calls fn_CheckAngle or fn_CheckToggle, which use it as an index without
// testing it for -1.
constexpr auto mi_Sender = VarOf<std::int32_t>(kVars, "mi_Sender");
constexpr auto mao_PowerObjectsA = RunOf<ObjRef>(kVars, "mao_PowerObjectsA");
constexpr auto mai_ElementEnabled = RunOf<std::int32_t>(kVars, "mai_ElementEnabled");
constexpr auto maaf_Ranges = Array2Of<float>(kVars, "maaf_Ranges");

constexpr std::int32_t kPower = 3;
constexpr std::int32_t kRotating = 1;
constexpr std::int32_t kTwoState = 2;
constexpr std::int32_t kEventSolvedOnce = 251;
constexpr std::int32_t kEventPowerOff = 251;
constexpr std::int32_t kEventSwitch = 111;
constexpr std::int32_t kModifierType = 15;
constexpr std::int32_t kDark = 254;
constexpr float kRewindLimit = 0.25f;
constexpr const char* kNoOwnerText = "The Owner's Key is not set.";

// The two elements (or one, twice) whose correct flags light each link, while the power element is.
struct LinkRule
{
    std::int32_t a;
    std::int32_t b;
};
// Entry 1 is {0, 2}, so link 1 needs elements 0 and 2, while {2, 2} at entry 4 needs element 2
// alone. fn_ElementFeedback spells out the same pairs in its branches for elements 0, 1 and 2, so
// a change here must be made there too.
constexpr LinkRule kLinkRules[kLinks] = {{0, 0}, {0, 2}, {0, 1}, {0, 1}, {2, 2}, {0, 2}};

KeyCache<2>& Functions()
{
    static KeyCache keys({KeySpec{type::Function, kMessagesKey}, KeySpec{type::Function, kFadeKey}});
    keys.Refresh();
    return keys;
}

ObjRef RewindManager()
{
    static KeyCache keys({KeySpec{type::Object, VCR_Manager::kObjectKey}});
    keys.Refresh();
    return keys[0];
}

bool Correct(const AI_Instance* self, std::int32_t element)
{
    return GetAt(self, mai_Correct, element) == 1;
}

void SendToSolvedTargets(const AI_Instance* self, ObjRef from, std::int32_t code)
{
    for (std::uint32_t i = 0; i < mao_SolvedTargets.count; ++i)
    {
        objects::SendEvent(from, GetAt(self, mao_SolvedTargets, i), code);
    }
}

// References that do not resolve to an object are skipped, so a run may be only partly filled.
template <class Visit> void ForEachRun(const AI_Instance* self, Run<ObjRef> run, Visit visit)
{
    for (std::uint32_t i = 0; i < run.count; ++i)
    {
        if (OBJ_GameObject* object = ObjectOf(GetAt(self, run, i)))
        {
            visit(object);
        }
    }
}

// The power objects shown and their modifiers enabled only with power.
void ShowPowerObjects(const AI_Instance* self, bool on)
{
    const auto update = [on](OBJ_GameObject* object) { AI_Obj_SetUpdateDisabled(object, on ? 0 : 1); };
    ForEachRun(self, mao_PowerObjectsA, update);
    ForEachRun(self, mao_PowerObjectsB, update);
    ForEachRun(self, mao_PowerModifiers,
               [on](OBJ_GameObject* object) { AI_Mdf_SetDisabled(object, kModifierType, -1, on ? 0 : 1); });
}

void SetGlowValue(const AI_Instance* self, std::int32_t value)
{
    for (std::uint32_t i = 0; i < kGlows; ++i)
    {
        OBJ_GameObject* glow = ObjectOf(GetAt(self, mao_Glow, i));
        for (std::uint32_t j = 0; glow && j < 4; ++j)
        {
            // An entry of 3 addresses index 2 of the glow object, and 0 is passed over.
            if (const std::int32_t e = GetAt(self, maai_GlowElements, {j, i}); e != 0)
            {
                AI_Vis_SetLevelByte(glow, WrappingDifference(e, 1), 0, value);
            }
        }
    }
}

// The element whose object sent the message, compared as resolved references; -1 for any other sender.
std::int32_t ElementOf(const AI_Instance* self, ObjRef sender)
{
    OBJ_GameObject* from = ObjectOf(sender);
    for (std::uint32_t i = 0; from && i < kElements; ++i)
    {
        if (ObjectOf(GetAt(self, mao_Elements, i)) == from)
        {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

// Handles one message from start to end: find the element, let the check for its kind update the
// flag, then compare the solved state before and after. Anything that is not an enabled element of
// a known kind drops out before a flag is touched.
void Report(AI_Instance* self, ObjRef puzzle, const AI_Message& message)
{
    // Cleared first, so that a message from some other sender does not leave the index of an
    // earlier element behind.
    Set(self, mi_Sender, -1);
    const std::int32_t k = ElementOf(self, message.sender);
    if (k < 0)
    {
        return;
    }
    Set(self, mi_Sender, k);
    if (GetAt(self, mai_ElementEnabled, k) != 1)
    {
        Diag_Hook("IO_AlignPuzzle: a report from a disabled element", {static_cast<float>(k)});
        return;
    }
    std::int32_t changed = 0;
    switch (GetAt(self, mai_ElementKind, k))
    {
    case kRotating:
        fn_CheckAngle(puzzle, &changed);
        break;
    case kTwoState:
        fn_CheckToggle(puzzle, &changed);
        break;
    default:
        Diag_Hook("IO_AlignPuzzle: an element of no known kind", {static_cast<float>(k)});
        return;
    }
    if (!changed)
    {
        return;
    }
    std::int32_t solved = 0;
    fn_IsSolved(puzzle, &solved);
    // Most flag changes stop here. With three elements present and one now correct, solved is
    // still 0 and equals the stored value, so nothing is sent.
    if (solved == Get(self, mi_Solved))
    {
        return;
    }
    Talvan::fn_ReleaseGrabbedEnemy(kMainActor);
    Set(self, mi_Solved, solved);
    // Solved 0 gives kEventOff itself and solved 1 the code just below it. fn_SetLink builds its
    // events the same way.
    const std::int32_t code = WrappingDifference(objects::kEventOff, solved);
    IO_Manager::fn_SendToGPs(IO_Manager::Object(), objects::EventMessage(puzzle, code, Get(self, mi_IOId)));
    SendToSolvedTargets(self, puzzle, code);
    // Unlike the events above, which go out at each flip, this one is sent only the first time the
    // puzzle is solved; mi_SolvedOnceSent blocks it when the puzzle is undone and solved again.
    if (solved == 1 && Get(self, mo_SolvedOnce) != kNoObject && Get(self, mi_SolvedOnceSent) == 0)
    {
        objects::SendEvent(puzzle, Get(self, mo_SolvedOnce), kEventSolvedOnce);
        Set(self, mi_SolvedOnceSent, 1);
    }
}
} // namespace

int bhv_Messages()
{
    AI_Instance* self = AI_CurInstance;
    const ObjRef puzzle = RefOf(AI_CurObject);
    ForEachMessage(AI_CurObject,
                   [&](const AI_Message& message)
                   {
                       // Must come before Report, as the check functions take no message argument
                       // and read this copy.
                       Set(self, m_Msg, message);
                       if (message.id == objects::kMsgNotify && message.i1 == objects::kNotifyCheckpoint)
                       {
                           fn_Mem_Save(puzzle);
                       }
                       else if (message.id == objects::kMsgEvent && message.i1 == kEventSwitch)
                       {
                           // i2 is handed on as the disabled and deactivated flag, so 0 turns the
                           // objects on and 1 turns them off.
                           ForEachRun(self, mao_Switchable,
                                      [&](OBJ_GameObject* object)
                                      {
                                          AI_Obj_SetUpdateDisabled(object, message.i2);
                                          AI_Obj_SetDeactivated(object, message.i2);
                                      });
                       }
                       else
                       {
                           Report(self, puzzle, message);
                       }
                   });
    return kGoOn;
}

// The order matters: loading fills mai_Correct and mi_Solved, fn_InitVisuals derives links, glow
// and power objects from them, and the request to the manager goes out once that state is in
// place.
int bhv_Init()
{
    const ObjRef puzzle = RefOf(AI_CurObject);
    AI_Flow_SwitchTrack(0, Functions().Function(0));
    fn_Mem_Load(puzzle);
    fn_InitVisuals(puzzle);
    fn_Request(puzzle);
    return kGoOn;
}

int bhv_Save()
{
    fn_Mem_Save(RefOf(AI_CurObject));
    return kGoOn;
}

// One frame of the fade. It advances mf_Fade, switches the power objects when their moment has
// come, writes the glow and stops its own track at the end.
int bhv_Fade()
{
    AI_Instance* self = AI_CurInstance;
    if (Get(self, mi_FadeDir) == 0)
    {
        return kGoOn;
    }
    const float fadeTime = Get(self, mf_FadeTime);
    float step = AI_Time_GetFrameTime() / fadeTime;
    // A fade time of 0 (or one that gives no number) fades at once.
    step = std::isfinite(step) ? step : 1.0f;
    float fade = Get(self, mf_Fade) + step;
    // The negated test also ends the fade when the progress is not a number. A progress of exactly
    // 1 does not end it yet; the next frame does.
    const bool ended = !(fade <= 1.0f);
    fade = ended ? 1.0f : fade < 0.0f ? 0.01f : fade;
    Set(self, mf_Fade, fade);
    // The switch time as a share of the fade: 0.5 in a fade time of 2 gives 0.25, so the objects
    // switch once a quarter has passed. Without a positive fade time the share is 0 and they
    // switch at once.
    const float switchAt = fadeTime > 0.0f ? Get(self, mf_SwitchTime) / fadeTime : 0.0f;
    // Comparing target and shown state makes the switch happen once per fade, as the two are equal
    // from then on.
    if (Get(self, mi_FadeTarget) != Get(self, mi_PowerShown) && switchAt <= fade)
    {
        ShowPowerObjects(self, Get(self, mi_FadeTarget) != 0);
        Set(self, mi_PowerShown, Get(self, mi_FadeTarget));
    }
    // The glow value runs from 0 at level 0 to kDark at level 1, so with power shown the level
    // falls as the fade advances, and without it the level rises.
    fn_SetGlow(RefOf(AI_CurObject), Get(self, mi_PowerShown) == 1 ? 1.0f - fade : fade);
    if (ended)
    {
        AI_Flow_StopTrack(2);
    }
    return kGoOn;
}

// Writes the flags as kElements words under the owner key. Without an owner there is nowhere to
// keep them, so it only logs the fact.
void fn_Mem_Save(ObjRef puzzle)
{
    Procedure frame(puzzle, kModel);
    const AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const std::int32_t owner = Get(self, mk_owner);
    if (owner == objects::kNone)
    {
        Diag_Hook(kNoOwnerText);
        return;
    }
    std::array<std::int32_t, kElements> correct{};
    CopyRun(self, mai_Correct, std::span<std::int32_t>(correct));
    objects::SaveWords(owner, correct);
}

// With no owner or no record the flags and mi_Solved keep the values they have. Otherwise
// mi_Solved is recomputed, so it cannot disagree with the loaded flags, and the next report is
// compared with the right state.
void fn_Mem_Load(ObjRef puzzle)
{
    Procedure frame(puzzle, kModel);
    AI_Instance* self = frame.instance();
    std::array<std::int32_t, kElements> correct{};
    if (!self || Get(self, mk_owner) == objects::kNone || !objects::LoadWords(Get(self, mk_owner), correct))
    {
        return;
    }
    for (std::uint32_t i = 0; i < kElements; ++i)
    {
        SetAt(self, mai_Correct, i, correct[i]);
    }
    std::int32_t solved = 0;
    fn_IsSolved(puzzle, &solved);
    Set(self, mi_Solved, solved);
}

// Tests the reported angle against the two ranges of the element in mi_Sender and acts only when
// the flag flips. Repeated reports from inside a range leave changed at 0.
void fn_CheckAngle(ObjRef puzzle, std::int32_t* changed)
{
    *changed = 0;
    Procedure frame(puzzle, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const AI_Message message = Get(self, m_Msg);
    const std::int32_t p = message.i1;
    // These codes leave the flag as it is; for any other message f1 is taken as the angle.
    if (p == objects::kEventStepPositive || p == objects::kEventStepNegative || p == objects::kEventActivated ||
        p == objects::kEventReleased)
    {
        return;
    }
    const std::int32_t k = Get(self, mi_Sender);
    float a = 0.0f;
    fn_NormaliseAngle(puzzle, &a, message.f1);
    Set(self, mf_Angle, a);
    // The first index picks the bound, the second the element, and both bounds count as inside.
    // Two ranges allow a window across zero: 6.0 to 6.3 with 0 to 0.3 accepts -0.1, normalised to
    // about 6.18, as well as 0.2.
    const auto within = [&](std::uint32_t low, std::uint32_t high) {
        return GetAt(self, maaf_Ranges, {low, k}) <= a && a <= GetAt(self, maaf_Ranges, {high, k});
    };
    const bool inRange = within(0, 1) || within(2, 3);
    if (inRange && GetAt(self, mai_Correct, k) == 0)
    {
        Diag_Hook("Setting To Correct.");
        SetAt(self, mai_Correct, k, 1);
        *changed = 1;
        if (Get(self, mi_Lit) == 1)
        {
            fn_ElementFeedback(puzzle, k, 1);
        }
    }
    else if (!inRange && GetAt(self, mai_Correct, k) == 1)
    {
        Diag_Hook("Setting To InCorrect.");
        // Losing an element can alter the result only if the puzzle was solved, so the old solved
        // state serves as the changed flag. With mi_Solved at 0 the caller skips fn_IsSolved.
        SetAt(self, mai_Correct, k, 0);
        *changed = Get(self, mi_Solved);
        if (Get(self, mi_Lit) == 1)
        {
            fn_ElementFeedback(puzzle, k, 0);
        }
    }
}

// For a two-state element kEventOff means correct and kEventOn incorrect. A message that repeats
// the state already held is dropped, so the feedback runs only on a real flip. Besides its own
// flag the element sets mi_Lit, which lets turned elements show their links.
void fn_CheckToggle(ObjRef puzzle, std::int32_t* changed)
{
    *changed = 0;
    Procedure frame(puzzle, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const std::int32_t p = Get(self, m_Msg).i1;
    const std::int32_t k = Get(self, mi_Sender);
    std::int32_t state = 0;
    if (p == objects::kEventOff && GetAt(self, mai_Correct, k) == 0)
    {
        SetAt(self, mai_Correct, k, 1);
        Set(self, mi_Lit, 1);
        *changed = 1;
        state = 1;
    }
    else if (p == objects::kEventOn && GetAt(self, mai_Correct, k) == 1)
    {
        Set(self, mi_Lit, 0);
        SetAt(self, mai_Correct, k, 0);
        *changed = Get(self, mi_Solved);
    }
    else
    {
        return;
    }
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kElements); ++i)
    {
        // The other correct elements get the same state, so their links follow the switch. The
        // element itself is named apart because its flag is already 0 when it has just been
        // switched off.
        if (GetAt(self, mao_Elements, i) != kNoObject && (Correct(self, i) || i == k))
        {
            fn_ElementFeedback(puzzle, i, state);
        }
    }
}

// Starts from solved and lets one present element that is not correct clear it. Empty element
// slots do not count, so a puzzle may use fewer than kElements.
void fn_IsSolved(ObjRef puzzle, std::int32_t* solved)
{
    Procedure frame(puzzle, kModel);
    const AI_Instance* self = frame.instance();
    *solved = 1;
    for (std::uint32_t i = 0; i < kElements; ++i)
    {
        if (GetAt(self, mao_Elements, i) != kNoObject && GetAt(self, mai_Correct, i) != 1)
        {
            *solved = 0;
        }
    }
}

// Passes a flipped flag on to the installation. The caller must have written mai_Correct already,
// since the links are chosen from the flags as they now stand. An element other than the power
// element has a visible effect only while the power element is correct.
void fn_ElementFeedback(ObjRef puzzle, std::int32_t element, std::int32_t state)
{
    Procedure frame(puzzle, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    Set(self, mi_LinksChanged, 0);
    const auto link = [&](std::int32_t n) { fn_SetLink(puzzle, n, state, 0); };
    const bool c0 = Correct(self, 0);
    if (element == kPower)
    {
        VCR_Manager::fn_RaiseRewindHold(RewindManager(), kRewindLimit);
        fn_StartFade(puzzle, state);
        objects::SendEvent(frame.self(), Get(self, mo_PowerTarget), state == 1 ? objects::kEventOn : kEventPowerOff);
        // The other flags do not change with the power, so this loop finds the same links when the
        // power goes as when it comes, and state decides whether they light or go out.
        for (std::int32_t n = 0; n < static_cast<std::int32_t>(kLinks); ++n)
        {
            const LinkRule& rule = kLinkRules[n];
            if (Correct(self, rule.a) && Correct(self, rule.b))
            {
                link(n);
            }
        }
    }
    else if (Correct(self, kPower))
    {
        // Only the partner's flag is tested, not the element's own: when the element turns
        // incorrect its flag is already 0, yet the links it shared still have to go out.
        if (element == 0)
        {
            link(0);
            if (Correct(self, 1))
            {
                link(2);
                link(3);
            }
            if (Correct(self, 2))
            {
                link(1);
                link(5);
            }
            Set(self, mi_LinksChanged, 1);
        }
        else if (element == 1 && c0)
        {
            link(2);
            link(3);
            Set(self, mi_LinksChanged, 1);
        }
        else if (element == 2)
        {
            link(4);
            if (c0)
            {
                link(1);
                link(5);
            }
            Set(self, mi_LinksChanged, 1);
        }
    }
    // Reached with 1 only when links were switched above; the power branch has raised the hold
    // itself and leaves this at 0.
    if (Get(self, mi_LinksChanged) == 1)
    {
        VCR_Manager::fn_RaiseRewindHold(RewindManager(), kRewindLimit);
    }
}

// The value travels with the event: fn_InitLinks sends 1 and fn_ElementFeedback 0, so a setup can
// be told from a change during play.
void fn_SetLink(ObjRef puzzle, std::int32_t link, std::int32_t state, std::int32_t value)
{
    Procedure frame(puzzle, kModel);
    objects::SendEvent(frame.self(), GetAt(frame.instance(), mao_Links, link),
                       WrappingDifference(objects::kEventOff, state), value);
}

// Sends each link its full state, lit or not, whereas fn_ElementFeedback sends only to links that
// a change concerns.
void fn_InitLinks(ObjRef puzzle)
{
    Procedure frame(puzzle, kModel);
    const AI_Instance* self = frame.instance();
    const bool power = Correct(self, kPower);
    for (std::int32_t n = 0; n < static_cast<std::int32_t>(kLinks); ++n)
    {
        const LinkRule& rule = kLinkRules[n];
        fn_SetLink(puzzle, n, power && Correct(self, rule.a) && Correct(self, rule.b) ? 1 : 0, 1);
    }
}

// Puts the installation straight into the state of the flags, with no fade.
void fn_InitVisuals(ObjRef puzzle)
{
    Procedure frame(puzzle, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    fn_InitLinks(puzzle);
    // Done before SetGlowValue below writes the first level to these objects.
    ForEachRun(self, mao_Glow, [](OBJ_GameObject* object) { AI_Vis_MakeUnique(object); });
    const bool power = Correct(self, kPower);
    ShowPowerObjects(self, power);
    if (power)
    {
        Set(self, mi_Lit, 1);
        objects::SendEvent(frame.self(), Get(self, mo_PowerTarget), kEventPowerOff);
        SetGlowValue(self, 1);
        // Report sends only when the solved state flips, so a puzzle loaded as solved has to tell
        // its targets here.
        if (Get(self, mi_Solved) == 1)
        {
            SendToSolvedTargets(self, frame.self(), objects::kEventOn);
        }
    }
    else
    {
        Set(self, mi_Lit, 0);
        SetGlowValue(self, kDark);
    }
}

void fn_StartFade(ObjRef puzzle, std::int32_t state)
{
    static KeyCache keys({KeySpec{type::Function, kFadeKey}});
    keys.Refresh();
    Procedure frame(puzzle, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // Reversing keeps the ground already covered: a fade broken off at 0.3 goes on from 0.7 and
    // needs only the remaining 0.3 of the fade time. After a finished fade, 1 becomes 0 and the
    // next one runs in full.
    Set(self, mf_Fade, 1.0f - Get(self, mf_Fade));
    Set(self, mi_FadeTarget, state);
    // bhv_Fade tests this only against 0, and does nothing while it is 0.
    Set(self, mi_FadeDir, state == 1 ? 1 : -1);
    AI_Flow_SwitchTrack(2, keys.Function(0));
}

void fn_SetGlow(ObjRef puzzle, float level)
{
    Procedure frame(puzzle, kModel);
    // The level lies in [0, 1]; anything else (a rewound fade, data) is held there before the truncation.
    const float held = level >= 0.0f ? std::min(level, 1.0f) : 0.0f;
    // Level 0.5 gives 127 and level 1 gives 254, the value fn_InitVisuals uses without power.
    SetGlowValue(frame.instance(), static_cast<std::int32_t>(held * static_cast<float>(kDark)));
}

void fn_NormaliseAngle(ObjRef puzzle, float* out, float angle)
{
    Procedure frame(puzzle, kModel);
    *out = WrapTurnClosed(angle);
}

void fn_Request(ObjRef puzzle)
{
    Procedure frame(puzzle, kModel);
    if (frame.instance())
    {
        IO_Manager::AnnounceDelayed(frame.self(), Get(frame.instance(), mi_IOId));
    }
}

} // namespace scripts::IO_AlignPuzzle
