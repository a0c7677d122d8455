/*
 * Runs a puzzle whose elements must be pressed in a stored order. Element events reach
 * bhv_Messages, and Report compares the sender with the entry of mai_Order at mi_Step, then either
 * lights it or puts everything out. Lighting and putting out only record a fade; bhv_Fade on track
 * 2 carries it out and, once the last element in the order is fully lit, calls fn_Solve on its
 * next run. A switch-on message lights everything and solves directly. bhv_VisualSetup has to run
 * before bhv_Init, which reads the mi_Solved it may set, and of all this state only mi_Step is
 * saved.
 */
#include "scripts/objects/io_sequencepuzzle.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimaterial.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aimdfswitch.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aipartgen.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/camera/global.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/protocol.h"
#include "scripts/objects/savedrecord.h"

namespace scripts::IO_SequencePuzzle
{
namespace
{
constexpr auto mi_Done = VarOf<std::int32_t>(kVars, "mi_Done");
// Set on lighting and cleared on putting out, so that only an element that was lit fades out.
constexpr auto mai_Lit = RunOf<std::int32_t>(kVars, "mai_Lit");
// Index into mai_Order of the element expected next, or kAfterLast once the last one has been lit.
constexpr auto mi_Step = VarOf<std::int32_t>(kVars, "mi_Step");
// Together with mai_FadingOut and maf_FadeStart this describes one running fade per element:
// whether there is one, its direction and its start time.
constexpr auto mai_Fading = RunOf<std::int32_t>(kVars, "mai_Fading");
constexpr auto mi_LastPressed = VarOf<std::int32_t>(kVars, "mi_LastPressed");
constexpr auto mai_FadingOut = RunOf<std::int32_t>(kVars, "mai_FadingOut");
constexpr auto mao_ElementModifiers = RunOf<ObjRef>(kVars, "mao_ElementModifiers");
constexpr auto maao_GlowC = Array2Of<ObjRef>(kVars, "maao_GlowC");
constexpr auto mao_Elements = RunOf<ObjRef>(kVars, "mao_Elements");
constexpr auto mi_IOId = VarOf<std::int32_t>(kVars, "mi_IOId");
constexpr auto mi_RandomOrder = VarOf<std::int32_t>(kVars, "mi_RandomOrder");
// Makes every fade finish on the next run of bhv_Fade, whatever time has passed.
constexpr auto mi_Forced = VarOf<std::int32_t>(kVars, "mi_Forced");
// Keeps fn_Solve from sending switch-on messages to the notify list when a switch-on message was
// itself the cause.
constexpr auto mi_SolvedByMessage = VarOf<std::int32_t>(kVars, "mi_SolvedByMessage");
constexpr auto maao_GlowB = Array2Of<ObjRef>(kVars, "maao_GlowB");
constexpr auto maf_FadeStart = ArrayOf<float>(kVars, "maf_FadeStart");
constexpr auto mo_CinematicFlag = VarOf<ObjRef>(kVars, "mo_CinematicFlag");
constexpr auto mi_Solved = VarOf<std::int32_t>(kVars, "mi_Solved");
constexpr auto mao_SolvedTargets = RunOf<ObjRef>(kVars, "mao_SolvedTargets");
constexpr auto mk_owner = VarOf<std::int32_t>(kVars, "mk_owner");
constexpr auto mi_StartSolved = VarOf<std::int32_t>(kVars, "mi_StartSolved");
constexpr auto mo_SolvedModifier = VarOf<ObjRef>(kVars, "mo_SolvedModifier");
constexpr auto mao_InitTargets = RunOf<ObjRef>(kVars, "mao_InitTargets");
constexpr auto maao_GlowA = Array2Of<ObjRef>(kVars, "maao_GlowA");
constexpr auto mao_Revealed = RunOf<ObjRef>(kVars, "mao_Revealed");
constexpr auto mao_SolvedNotify = RunOf<ObjRef>(kVars, "mao_SolvedNotify");
constexpr auto mf_FadeTime = VarOf<float>(kVars, "mf_FadeTime");
constexpr auto mai_Order = RunOf<std::int32_t>(kVars, "mai_Order");
// While this is 1 even the right element starts the puzzle over; bhv_VisualSetup sets it back to
// 0.
constexpr auto mi_Fail = VarOf<std::int32_t>(kVars, "mi_Fail");
// Carries the solution from the run of bhv_Fade that finished the last glow to the run after it.
constexpr auto mi_SolvedByFade = VarOf<std::int32_t>(kVars, "mi_SolvedByFade");

// The flag object's model is the level data's: its int at byte 124 names the bit.
constexpr Var<std::int32_t> kFlagBit{124};

constexpr std::int32_t kGlowModifier = 15;
// The level byte runs backwards: 254 is dark, and a finished fade-in leaves 0.
constexpr std::int32_t kDark = 254;
constexpr std::int32_t kAfterLast = -1;
constexpr const char* kNoOwnerText = "The Owner's Key is not set.";

// The three glow arrays: per element up to so many objects, each fading the given graphic object.
struct Glow
{
    // Indexed by slot first and element second, as ForEachGlow does.
    Array2<ObjRef> objects;
    std::uint32_t perElement;
    std::int32_t graphicObject;
};
constexpr Glow kGlows[] = {{maao_GlowA, 3, 25}, {maao_GlowB, 2, 25}, {maao_GlowC, 2, 0}};

KeyCache<2>& Functions()
{
    // Index 0 is the message reader, index 1 the fade.
    static KeyCache keys({KeySpec{type::Function, kMessagesKey}, KeySpec{type::Function, kFadeKey}});
    keys.Refresh();
    return keys;
}

// Callers record their fades before or together with this call, as bhv_Fade stops its own track
// when it finds none.
void StartFades()
{
    AI_Flow_SwitchTrack(2, Functions().Function(1));
}

// Slots without an object are skipped, so an element may have fewer glow objects than the arrays
// allow.
template <class Visit> void ForEachGlow(const AI_Instance* self, std::int32_t element, Visit visit)
{
    for (const Glow& glow : kGlows)
    {
        for (std::uint32_t j = 0; j < glow.perElement; ++j)
        {
            if (OBJ_GameObject* object = ObjectOf(GetAt(self, glow.objects, {j, element})))
            {
                visit(object, glow.graphicObject);
            }
        }
    }
}

void SetGlow(const AI_Instance* self, std::int32_t element, std::int32_t value)
{
    ForEachGlow(self, element,
                [&](OBJ_GameObject* object, std::int32_t n) { AI_Vis_SetLevelByte(object, n, 0, value); });
}

void SendEventToAll(const AI_Instance* self, ObjRef from, Run<ObjRef> run, std::int32_t code)
{
    for (std::uint32_t i = 0; i < run.count; ++i)
    {
        objects::SendEvent(from, GetAt(self, run, i), code);
    }
}

void SetModifier(ObjRef object, bool enabled)
{
    if (OBJ_GameObject* on = ObjectOf(object))
    {
        // The engine call takes a "disabled" value, hence the inversion: enabled passes 0.
        AI_Mdf_SetDisabled(on, kGlowModifier, -1, enabled ? 0 : 1);
    }
}

// The element's report: the right one in the order lights and moves the step on, anything else starts over.
void Report(AI_Instance* self, ObjRef puzzle, ObjRef sender)
{
    // The search ends at the first match. A sender that is not among the elements leaves k at -1,
    // which matches no element index in the order and so counts as a wrong press.
    std::int32_t k = -1;
    for (std::uint32_t i = 0; i < kElements && k < 0; ++i)
    {
        k = GetAt(self, mao_Elements, i) == sender ? static_cast<std::int32_t>(i) : -1;
    }
    Set(self, mi_LastPressed, k);
    const std::int32_t step = Get(self, mi_Step);
    // Once the last element is lit further presses change only mi_LastPressed. The return also
    // keeps -1 from being used as an index into mai_Order below.
    if (step == kAfterLast)
    {
        return;
    }
    if (k != GetAt(self, mai_Order, step) || Get(self, mi_Fail) == 1)
    {
        // The wrong press does not count as a new first one. If the order begins 2, 0, then
        // pressing 2 and 1 puts all out, and 2 must be pressed again.
        Set(self, mi_Step, 0);
        for (std::int32_t i = 0; i < static_cast<std::int32_t>(kElements); ++i)
        {
            fn_PutOutElement(puzzle, i);
        }
        StartFades();
        return;
    }
    fn_LightElement(puzzle, k);
    StartFades();
    // Solving is not started here: bhv_Fade does it when this element's glow has finished.
    Set(self, mi_Step, step + 1 == static_cast<std::int32_t>(kElements) ? kAfterLast : step + 1);
}
} // namespace

int bhv_Messages()
{
    AI_Instance* self = AI_CurInstance;
    const ObjRef puzzle = RefOf(AI_CurObject);
    ForEachMessage(AI_CurObject,
                   [&](const AI_Message& message)
                   {
                       if (message.id == objects::kMsgSwitchOn)
                       {
                           // Forced and solved-by-message are both set before the functions that
                           // depend on them: bhv_Fade reads the first, fn_Solve the second.
                           Set(self, mi_Forced, 1);
                           for (std::uint32_t i = 0; i < kElements; ++i)
                           {
                               fn_LightElement(puzzle, GetAt(self, mai_Order, i));
                           }
                           Set(self, mi_SolvedByMessage, 1);
                           fn_Solve(puzzle);
                           StartFades();
                       }
                       else if (message.id == objects::kMsgNotify && message.i1 == objects::kNotifyCheckpoint)
                       {
                           fn_Mem_Save(puzzle);
                       }
                       else if (message.id == objects::kMsgSwitchOff)
                       {
                           // Nothing is put out yet; the flag takes effect at the next element
                           // report.
                           Set(self, mi_Fail, 1);
                       }
                       else if (message.id == objects::kMsgEvent && message.i1 == objects::kEventOn)
                       {
                           Report(self, puzzle, message.sender);
                       }
                   });
    return kGoOn;
}

int bhv_VisualSetup()
{
    AI_Instance* self = AI_CurInstance;
    AI_Msg_EnableReceive(AI_CurObject);
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kElements); ++i)
    {
        // Each object is made unique before SetGlow writes its level byte further down; keep that
        // order.
        ForEachGlow(self, i, [](OBJ_GameObject* object, std::int32_t) { AI_Vis_MakeUnique(object); });
    }
    for (std::uint32_t i = 0; i < mao_Revealed.count; ++i)
    {
        if (OBJ_GameObject* object = ObjectOf(GetAt(self, mao_Revealed, i)))
        {
            AI_Vis_MakeUnique(object);
        }
    }
    // Elements start dark, or at 1, next to the fully lit 0, when the puzzle starts solved.
    std::int32_t value = kDark;
    if (Get(self, mi_StartSolved) == 1)
    {
        value = 1;
        Set(self, mi_Solved, 1);
    }
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kElements); ++i)
    {
        SetGlow(self, i, value);
    }
    Set(self, mi_Fail, 0);
    return kGoOn;
}

int bhv_Init()
{
    AI_Instance* self = AI_CurInstance;
    const ObjRef puzzle = RefOf(AI_CurObject);
    if (IO_Manager::Ready())
    {
        IO_Manager::fn_RegisterIO(IO_Manager::Object(), puzzle, Get(self, mi_IOId));
    }
    SetModifier(Get(self, mo_SolvedModifier), false);
    for (std::uint32_t i = 0; i < mao_Revealed.count; ++i)
    {
        if (OBJ_GameObject* object = ObjectOf(GetAt(self, mao_Revealed, i)))
        {
            AI_Vis_SetLevelByte(object, 25, 0, 1);
            AI_PartGen_ChangeFlags(object, 0x40, 0x40000);
        }
    }
    for (std::uint32_t i = 0; i < kElements; ++i)
    {
        // Uses mi_Solved, so the element modifiers are on from the beginning for a puzzle that
        // starts solved.
        SetModifier(GetAt(self, mao_ElementModifiers, i), Get(self, mi_Solved) != 0);
    }
    fn_Request(puzzle);
    // The saved step is restored before the message reader is put on its track, so the first
    // report is compared with the right entry.
    fn_Mem_Load(puzzle);
    AI_Flow_SwitchTrack(0, Functions().Function(0));
    SendEventToAll(self, puzzle, mao_InitTargets, objects::kEventOn);
    for (std::uint32_t i = 0; i < mao_Revealed.count; ++i)
    {
        if (OBJ_GameObject* object = ObjectOf(GetAt(self, mao_Revealed, i)))
        {
            // The revealed objects do not update until fn_Solve enables them, unless the puzzle
            // starts solved.
            AI_Obj_SetUpdateDisabled(object, Get(self, mi_StartSolved) ? 0 : 1);
        }
    }
    // A solved start sends the events itself and does not go through fn_Solve, so the notify list
    // gets no message and the cinematic flag is not raised.
    if (Get(self, mi_StartSolved))
    {
        SendEventToAll(self, puzzle, mao_Elements, objects::kEventOn);
        SendEventToAll(self, puzzle, mao_SolvedTargets, objects::kEventOn);
    }
    else if (Get(self, mi_RandomOrder))
    {
        // Swapping entries keeps each element in the order exactly as often as before. With a = 1
        // and b = 3, entries 1 and 3 change places; when a equals b the swap changes nothing.
        for (int swap = 0; swap < 4; ++swap)
        {
            const std::int32_t a = AI_Rand_Int(0, 4);
            const std::int32_t b = AI_Rand_Int(0, 4);
            const std::int32_t kept = GetAt(self, mai_Order, a);
            SetAt(self, mai_Order, a, GetAt(self, mai_Order, b));
            SetAt(self, mai_Order, b, kept);
        }
    }
    return kGoOn;
}

int bhv_Save()
{
    // The step is saved first, then the puzzle leaves the manager.
    fn_Mem_Save(RefOf(AI_CurObject));
    if (IO_Manager::Ready())
    {
        IO_Manager::fn_UnregisterIO(IO_Manager::Object(), RefOf(AI_CurObject));
    }
    return kGoOn;
}

// Turns the time since each fade began into a level byte. Halfway through, p is 0.5 and the level
// 127 in either direction; from there a fade-in goes down to 0 and a fade-out up to 254.
int bhv_Fade()
{
    AI_Instance* self = AI_CurInstance;
    const ObjRef puzzle = RefOf(AI_CurObject);
    if (Get(self, mi_SolvedByFade) == 1)
    {
        fn_Solve(puzzle);
        AI_Flow_StopTrack(2);
        return kGoOn;
    }
    const float now = AI_Time_GetCurrent();
    bool any = false;
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kElements); ++i)
    {
        if (!GetAt(self, mai_Fading, i))
        {
            continue;
        }
        // Also set for a fade that finishes in this run, so the track lives for one more. The
        // solve check at the top relies on that extra run.
        any = true;
        const bool out = GetAt(self, mai_FadingOut, i) != 0;
        float p = (now - GetAt(self, maf_FadeStart, i)) / Get(self, mf_FadeTime);
        // Written as a negated comparison so that NaN counts as finished too: with a fade time of
        // 0 and no time passed, p is 0 / 0, and the fade still ends at once.
        if (Get(self, mi_Forced) == 1 || !(p < 0.999f))
        {
            SetAt(self, mai_Fading, i, 0);
            // Only the last element of the order, and only while lighting up, completes the
            // puzzle; the same element fading out does not.
            if (i == GetAt(self, mai_Order, kElements - 1) && !out)
            {
                Set(self, mi_SolvedByFade, 1);
            }
            // Puts the final level exactly at 0 or 254, however far past the end the frame fell.
            p = 1.0f;
        }
        const float level = out ? p : 1.0f - p;
        SetGlow(self, i, AI_RoundToInt(level * static_cast<float>(kDark)));
    }
    if (!any)
    {
        AI_Flow_StopTrack(2);
    }
    return kGoOn;
}

// Records a fade-in that starts from dark now. It does not start the fade track, so the caller
// must call StartFades, which lets several elements share one call.
void fn_LightElement(ObjRef puzzle, std::int32_t element)
{
    Procedure frame(puzzle, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    objects::SendEvent(frame.self(), GetAt(self, mao_Elements, element), objects::kEventOn);
    SetModifier(GetAt(self, mao_ElementModifiers, element), true);
    SetAt(self, mai_Fading, element, 1);
    SetAt(self, mai_FadingOut, element, 0);
    SetAt(self, maf_FadeStart, element, AI_Time_GetCurrent());
    SetAt(self, mai_Lit, element, 1);
}

void fn_PutOutElement(ObjRef puzzle, std::int32_t element)
{
    Procedure frame(puzzle, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // The off event and the modifier go to every element it is called for, lit or not; only the
    // fade depends on mai_Lit.
    objects::SendEvent(frame.self(), GetAt(self, mao_Elements, element), objects::kEventOff);
    SetModifier(GetAt(self, mao_ElementModifiers, element), false);
    // A fade-out begins at level 0, fully lit, so an element that was dark would flash up first.
    // Clearing mai_Lit also keeps a second wrong press from restarting a fade-out already under
    // way.
    if (GetAt(self, mai_Lit, element))
    {
        SetAt(self, mai_Fading, element, 1);
        SetAt(self, mai_FadingOut, element, 1);
        SetAt(self, maf_FadeStart, element, AI_Time_GetCurrent());
        SetAt(self, mai_Lit, element, 0);
    }
}

// Marks the puzzle solved, then switches on its targets, the revealed objects' updates and the
// solved modifier. It has no guard against a second call, so the callers decide when it runs.
void fn_Solve(ObjRef puzzle)
{
    Procedure frame(puzzle, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    Set(self, mi_Solved, 1);
    SendEventToAll(self, frame.self(), mao_SolvedTargets, objects::kEventOn);
    for (std::uint32_t i = 0; i < mao_Revealed.count; ++i)
    {
        if (OBJ_GameObject* object = ObjectOf(GetAt(self, mao_Revealed, i)))
        {
            AI_Obj_SetUpdateDisabled(object, 0);
        }
    }
    Set(self, mi_Done, 1);
    if (!Get(self, mi_SolvedByMessage))
    {
        for (std::uint32_t i = 0; i < mao_SolvedNotify.count; ++i)
        {
            if (OBJ_GameObject* target = ObjectOf(GetAt(self, mao_SolvedNotify, i)))
            {
                AI_Msg_SendId(target, objects::kMsgSwitchOn, 0);
            }
        }
    }
    SetModifier(Get(self, mo_SolvedModifier), true);
    // The flag object is optional; without one the camera's global flags are left alone.
    if (Get(self, mo_CinematicFlag) != kNoObject)
    {
        fn_RaiseCinematicFlag(Get(self, mo_CinematicFlag));
    }
}

void fn_RaiseCinematicFlag(ObjRef source)
{
    static KeyCache keys({KeySpec{type::Object, Global::kObjectKey}});
    keys.Refresh();
    // No model is given, because the source is an object of another model; its bit is read at the
    // fixed offset kFlagBit.
    Procedure frame(source);
    Global::fn_SetFlagA(keys[0], Get(frame.instance(), kFlagBit));
}

void fn_Request(ObjRef puzzle)
{
    Procedure frame(puzzle, kModel);
    // Does nothing for an object that yields no puzzle instance.
    if (frame.instance())
    {
        IO_Manager::AnnounceDelayed(frame.self(), Get(frame.instance(), mi_IOId));
    }
}

void fn_Mem_Save(ObjRef puzzle)
{
    Procedure frame(puzzle, kModel);
    if (const AI_Instance* self = frame.instance())
    {
        objects::SaveValue(Get(self, mk_owner), kNoOwnerText, Get(self, mi_Step));
    }
}

void fn_Mem_Load(ObjRef puzzle)
{
    Procedure frame(puzzle, kModel);
    AI_Instance* self = frame.instance();
    std::int32_t step = 0;
    // A puzzle without an owner, or one whose value cannot be loaded, keeps the step it already
    // has.
    if (self && Get(self, mk_owner) != objects::kNone && objects::LoadValue(Get(self, mk_owner), kNoOwnerText, &step))
    {
        Set(self, mi_Step, step);
    }
}

} // namespace scripts::IO_SequencePuzzle
