/*
 * Arms a zone on message 110, waits for the main actor, then runs the zone's help function until
 * that switches the track back to the wait function or stops it. The help functions share one
 * body: bhv_Help turns its registry position into a row of kMembers, and RunMember checks the
 * row's worlds before handing it to Generic or, for members with their own steps, to OwnSteps.
 * Texts go out through the hint manager. Progress is kept between frames in the zone's mi_Result
 * fields and mf_StartTime, which bhv_Wait clears before each start.
 */
#include "scripts/enemies/coordination/helpzone.h"

#include "engine/ai/aistack.h"
#include "engine/ai/natives/aicolzonetests.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiinputquery.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aiworld.h"
#include "platform/addr32.h"
#include "scripts/camera/camera_model.h"
#include "scripts/enemies/brute/actor_manager.h"
#include "scripts/enemies/brute/actor_manager_model.h"
#include "scripts/enemies/coordination/modelkeys.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/hint_manager.h"
#include "scripts/objects/hint_manager_vars.h"

#include <array>
#include <iterator>

namespace scripts::HelpZone
{
namespace
{
constexpr std::int32_t kArmId = 110;
constexpr std::int32_t kA = 0x10000000;
constexpr std::int32_t kC = 0x20000000;
// The camera's state number that hides member 450's text.
constexpr auto kCameraState = VarOf<std::int32_t>(Camera::kVars, "mi_SubMode");
constexpr std::int32_t kCameraHidesHelp = 2;

// Indices into the list in Keys(), so both must keep the same order: kManager is 0 because the
// hint manager's key comes first there.
enum Slot : std::size_t
{
    kManager,
    kWait,
    kCamera,
    kActors,
    kHordeModel,
};

// The list is built once, on the first call, but refreshed on every call, so each lookup made
// through Keys() follows a refresh.
KeyCache<5>& Keys()
{
    static KeyCache keys({KeySpec{type::Object, Hint_Manager::kObjectKey}, KeySpec{type::Function, kWaitKey},
                          KeySpec{type::Object, Camera::kObjectKey}, KeySpec{type::Object, Actor_Manager::kObjectKey},
                          KeySpec{type::Model, model_keys::kHorde}});
    keys.Refresh();
    return keys;
}

// A question to the main actor: (kind | code, parameter).
struct Question
{
    // Table rows fill this as kind, code, parameter, while Ask passes the code before the kind:
    // {kC, 4, 1} goes out as 4, kC, 1.
    std::int32_t kind = 0;
    std::int32_t code = 0;
    std::int32_t parameter = 0;
};

enum class Source
{
    None,
    Ask,
    Cached, // the hint manager's cached flag
};

enum class When
{
    Always,
    Yes,
    No,
};

enum class Show
{
    Request, // through the hint manager's priority test
    Direct,  // the same test written out here
};

// How the zone hands its track back to the wait function, or stops it for good.
enum class Leave
{
    Outside,          // when the main actor is outside
    OutsideOrAnswer,  // when it is outside, or the answer is `answer`
    OutsideAndAnswer, // when it is outside and the answer is `answer`
    StopOnAnswer,     // when it is outside; then the track stops when the answer is `answer`
};

// The members whose steps are their own.
enum class Special
{
    None,
    Flag,          // once a gate of the hint manager raised; lowered again on leaving when `clearOnLeave`
    OnceLowered,   // 453: the first yes lowers the universe's hint count; then the track stops
    ReportZero,    // 462: while the hint manager's report is 0; its 1 stops, the leaving decides last
    TimedCached,   // 463: 5 s of help from the first yes, then the track stops
    TimedAsk,      // 470: help every frame; the track stops 1.5 s after the first yes
    HordeNearby,   // 472: one help per Horde actor in the actor manager's list 1
    ButtonPressed, // 481: pad 0's button 8 stops the track
};

// One help function as data. Generic works from the source, the conditions and the text; OwnSteps
// reads only `special` and, for Flag, `gate` and `clearOnLeave`, so the other fields have no
// effect on a special member.
struct Member
{
    // Filled from the front, with 0 ending the list. A second and third world cost the member
    // mi_Result and mi_Result2, which InItsWorld overwrites with their indices every frame.
    std::array<std::uint32_t, 3> worlds;
    Special special = Special::None;
    Source source = Source::None;
    Question question = {};
    // Receives the answer as 1 or 0; the default offset means it is not kept. Member 450 uses
    // mi_Result3 because its three worlds occupy the fields before it.
    Var<std::int32_t> store = {0xFFFFFFFFu};
    When when = When::Always;
    Show show = Show::Request;
    std::int32_t text = 0;
    Leave leave = Leave::Outside;
    // Compared with the answer only for leaving or stopping. Which answer shows the text is chosen
    // by `when`, so the two can differ.
    bool answer = false;
    Var<std::int32_t> gate = {0xFFFFFFFFu};
    bool clearOnLeave = false;
    // The text stays off while the camera's state number is 2.
    bool cameraHides = false;
};

constexpr std::uint32_t kW1 = 0x2B082848;
constexpr std::uint32_t kW2 = 0x0812FF32;
constexpr std::uint32_t kW3 = 0x3B0012D2;
constexpr std::uint32_t kW4 = 0x3B001283;
constexpr std::uint32_t kW5 = 0x29002AB9;
constexpr Var<std::int32_t> kNoStore = {0xFFFFFFFFu};

// With no source the answer stays yes and `when` stays Always, so the text is put every frame
// until the actor is outside.
constexpr Member Plain(std::uint32_t world, Show show, std::int32_t text)
{
    return {.worlds = {world}, .show = show, .text = text};
}
// Without the last two arguments the answer decides only about the text, and leaving depends on
// the actor being outside.
constexpr Member Asking(std::uint32_t world, Question q, Var<std::int32_t> store, When when, Show show,
                        std::int32_t text, Leave leave = Leave::Outside, bool answer = false)
{
    return {.worlds = {world},
            .source = Source::Ask,
            .question = q,
            .store = store,
            .when = when,
            .show = show,
            .text = text,
            .leave = leave,
            .answer = answer};
}
// Sets no text, since the Flag steps put none; the member's whole effect is the gate in the hint
// manager.
constexpr Member Gate(std::uint32_t world, Var<std::int32_t> gate, bool clearOnLeave)
{
    return {.worlds = {world}, .special = Special::Flag, .gate = gate, .clearOnLeave = clearOnLeave};
}
constexpr Member Own(std::uint32_t world, Special special)
{
    return {.worlds = {world}, .special = special};
}

// Positions 448 and 450 to 483, in registry order (kHelpKeys).
constexpr Member kMembers[] = {
    Plain(kW1, Show::Direct, 45),
    {.worlds = {kW1, kW2, kW3},
     .source = Source::Ask,
     .question = {kC, 4, 1},
     .store = mi_Result3,
     .when = When::No,
     .text = 46,
     .leave = Leave::OutsideOrAnswer,
     .answer = true,
     .cameraHides = true},
    {.worlds = {kW1}, .source = Source::Cached, .store = mi_Result, .when = When::No, .show = Show::Direct, .text = 33},
    Plain(0x04000EE3, Show::Request, 60),
    Own(kW1, Special::OnceLowered),
    Asking(kW1, {kA, 4, 3}, mi_Result, When::No, Show::Request, 41, Leave::OutsideAndAnswer, true),
    Plain(kW1, Show::Direct, 40),
    Asking(kW1, {kA, 4, 3}, mi_Result, When::No, Show::Direct, 38, Leave::OutsideAndAnswer, false),
    Asking(kW1, {kA, 4, 3}, mi_Result, When::Yes, Show::Direct, 39, Leave::OutsideOrAnswer, false),
    Asking(kW1, {kA, 4, 1}, mi_Result, When::No, Show::Direct, 51),
    Asking(kW1, {kA, 4, 1}, mi_Result, When::Yes, Show::Direct, 52),
    Asking(kW1, {kC, 4, 2}, mi_Result2, When::No, Show::Direct, 47, Leave::OutsideOrAnswer, true),
    Asking(kW5, {kC, 4, 2}, mi_Result2, When::Yes, Show::Direct, 0, Leave::OutsideOrAnswer, false),
    Own(0x08135260, Special::ReportZero),
    Own(kW4, Special::TimedCached),
    {.worlds = {kW1, kW3, kW4}, .show = Show::Direct, .text = 44},
    Asking(kW1, {kA, 4, 1}, mi_Result, When::Yes, Show::Direct, 50),
    Asking(kW3, {kA, 2, 3}, mi_Result, When::No, Show::Request, 66, Leave::OutsideOrAnswer, true),
    Asking(kW3, {kA, 2, 1}, mi_Result, When::Yes, Show::Request, 44, Leave::OutsideOrAnswer, false),
    Gate(kW5, Hint_Manager::mi_Gate22, false),
    Gate(0x2B08277A, Hint_Manager::mi_Comm70Clear, false),
    Own(0x3300C9F8, Special::TimedAsk),
    Asking(kW1, {kC, 9, 4}, mi_Result, When::No, Show::Request, 37, Leave::StopOnAnswer, true),
    Own(0x04000B53, Special::HordeNearby),
    Asking(kW4, {kA, 4, 3}, mi_Result, When::Yes, Show::Request, 62, Leave::OutsideAndAnswer, false),
    Gate(kW4, Hint_Manager::mi_Gate4, true),
    Asking(kW4, {kA, 4, 2}, mi_Result, When::No, Show::Request, 64, Leave::StopOnAnswer, true),
    Gate(kW4, Hint_Manager::mi_Gate77, true),
    Asking(kW4, {kA, 4, 2}, mi_Result, When::Yes, Show::Request, 65, Leave::OutsideAndAnswer, false),
    Gate(kW4, Hint_Manager::mi_Gate78, true),
    Gate(kW4, Hint_Manager::mi_Gate3, true),
    {.worlds = {0x081302DE, kW2},
     .source = Source::Cached,
     .store = mi_Result,
     .when = When::Yes,
     .text = 31,
     .leave = Leave::OutsideOrAnswer,
     .answer = false},
    Own(kW2, Special::ButtonPressed),
    Asking(kW4, {kA, 4, 3}, kNoStore, When::Yes, Show::Request, 56),
    Plain(kW1, Show::Request, 49),
};
// Catches a missing or extra row but not a swapped one. Row n must describe the function at
// kHelpKeys[n], because rows are found by position alone.
static_assert(std::size(kMembers) == std::size(kHelpKeys));

// The texts of the members with their own steps.
constexpr std::int32_t kOnceLoweredText = 30;
constexpr std::int32_t kReportZeroText = 29;
constexpr std::int32_t kTimedCachedText = 54;
constexpr std::int32_t kTimedAskText = 75;
constexpr std::int32_t kHordeNearbyText = 29;
constexpr std::int32_t kButtonText = 25;
constexpr float kTimedCachedSeconds = 5.0f;
constexpr float kTimedAskSeconds = 1.5f;
constexpr std::int32_t kListedActors = 10;

// One frame of a help function.
struct Run
{
    OBJ_GameObject* zone;
    AI_Instance* self;
    ObjRef manager;

    AI_Instance* Manager() const { return InstanceOf(manager); }
    bool Ask(const Question& q) const
    {
        // Counts as no unless the call writes something other than 0.
        std::int32_t yes = 0;
        Hint_Manager::fn_AskCombat(RefOf(zone), &yes, kMainActor, q.code, q.kind, q.parameter);
        return yes != 0;
    }
    // Both ways send the zone's own mi_HelpData along with the text number. Request leaves the
    // priority test to fn_RequestHint; Direct makes it here with CanShow and drops the text for
    // this frame if it fails.
    void Put(std::int32_t text, Show show) const
    {
        const AI_TextRef words = Hint_Manager::TextOf(self, mi_HelpData);
        if (show == Show::Request)
        {
            Hint_Manager::fn_RequestHint(manager, text, &words);
        }
        else if (Hint_Manager::CanShow(manager, text))
        {
            Hint_Manager::ProposeDirect(manager, text, words);
        }
    }
    bool Outside() const { return AI_Col_IsObjectInBV(zone, ObjectOf(kMainActor)) == 0; }
    void Wait() const { AI_Flow_SwitchCurrentTrack(Keys().Function(kWait)); }
    // Compares offsets because kNoStore is a marker and not a field; writing through it would land
    // far outside the zone's 48-byte block.
    void StoreIf(Var<std::int32_t> store, std::int32_t value) const
    {
        if (store.offset != kNoStore.offset)
        {
            Set(self, store, value);
        }
    }
};

// The camera's state number; its frame ends here, so that the zone's own stays current.
std::int32_t CameraState()
{
    Procedure camera(Keys()[kCamera], Camera::kModel);
    return Get(camera.instance(), kCameraState);
}

// The member's world indices (the first in mi_WorldIndex, the others in mi_Result and mi_Result2), and
// whether the current world is one of them.
bool InItsWorld(const Run& r, const Member& m)
{
    // Must have as many entries as Member::worlds, since the loop uses one index for both.
    const Var<std::int32_t> slots[] = {mi_WorldIndex, mi_Result, mi_Result2};
    const std::uint32_t current = AI_Wor_GetCurrentIndex();
    bool found = false;
    // Goes on after a match, so every listed world's index is written each frame whichever one is
    // current.
    for (std::size_t i = 0; i < m.worlds.size() && m.worlds[i] != 0; ++i)
    {
        const std::int32_t index = AI_Wor_FindKeyIndex(static_cast<std::int32_t>(m.worlds[i]));
        Set(r.self, slots[i], index);
        // The test for -1 comes first because an unknown key would otherwise be cast to 0xFFFFFFFF
        // and compared as if it were a world index.
        found = found || (index != -1 && static_cast<std::uint32_t>(index) == current);
    }
    return found;
}

// Runs one frame of a table-driven member in a fixed order: get the answer, store it, put the
// text, then decide on leaving. The text is therefore still put in the frame in which the zone
// goes back to waiting.
void Generic(const Run& r, const Member& m)
{
    // Yes by default, so that a member without a source has a defined answer for the tests below.
    bool answer = true;
    if (m.source == Source::Ask)
    {
        answer = r.Ask(m.question);
    }
    else if (m.source == Source::Cached)
    {
        answer = Hint_Manager::PlayerFlag(r.manager);
    }
    if (m.source != Source::None)
    {
        r.StoreIf(m.store, answer ? 1 : 0);
    }
    // For When::No the inner comparison is false, so it equals the answer exactly when the answer
    // is no. For When::Yes it is true and needs a yes.
    const bool shows = m.when == When::Always || (m.when == When::Yes) == answer;
    // The camera is read only for members that ask for it. A hidden text changes neither the
    // stored answer nor the leaving.
    const bool hidden = m.cameraHides && CameraState() == kCameraHidesHelp;
    if (shows && !hidden)
    {
        r.Put(m.text, m.show);
    }
    const bool outside = r.Outside();
    const bool matches = answer == m.answer;
    switch (m.leave)
    {
    // With StopOnAnswer both calls can happen in one frame, and the stop then comes after the
    // switch. Member 471, for instance, stops on a yes whether the actor is inside or not.
    case Leave::Outside:
    case Leave::StopOnAnswer:
        if (outside)
        {
            r.Wait();
        }
        if (m.leave == Leave::StopOnAnswer && matches)
        {
            AI_Flow_StopCurrentTrack();
        }
        return;
    // Going back to the wait function does not disarm the zone, so if its conditions still hold,
    // the next run of bhv_Wait starts the help again.
    case Leave::OutsideOrAnswer:
        if (outside || matches)
        {
            r.Wait();
        }
        return;
    // Being outside is not enough here: member 454 keeps running, and keeps putting its text on a
    // no, until a yes comes while the actor is outside.
    case Leave::OutsideAndAnswer:
        if (outside && matches)
        {
            r.Wait();
        }
        return;
    }
}

// Runs one frame of a member with its own steps. Several of them use mi_Result as a latch that
// must last between frames. That works because their rows name a single world; a second one would
// make InItsWorld overwrite the latch each frame.
void OwnSteps(const Run& r, const Member& m)
{
    // Read once, so a start time taken in this frame gives an elapsed time of exactly 0.
    const float now = AI_Time_GetCurrent();
    switch (m.special)
    {
    case Special::None:
        return;
    case Special::Flag:
        // Raises the gate once per entry: mi_Result remembers it until bhv_Wait clears the field.
        // If something else lowers the gate meanwhile, it is not raised again.
        if (Get(r.self, mi_Result) == 0)
        {
            Set(r.Manager(), m.gate, 1);
            Set(r.self, mi_Result, 1);
        }
        if (r.Outside())
        {
            if (m.clearOnLeave)
            {
                Set(r.Manager(), m.gate, 0);
            }
            r.Wait();
        }
        return;
    case Special::OnceLowered:
        // mi_Result keeps the count from dropping twice in one run. The question comes first in
        // the condition, so it is asked every frame.
        if (r.Ask({kC, 11, 0}) && Get(r.self, mi_Result) == 0)
        {
            AI_Instance* universe = Hint_Manager::UniverseBlock();
            Set(universe, Hint_Manager::kHintCount28, Get(universe, Hint_Manager::kHintCount28) - 1);
            Set(r.self, mi_Result, 1);
        }
        r.Put(kOnceLoweredText, Show::Request);
        if (r.Outside())
        {
            r.Wait();
        }
        if (Get(r.self, mi_Result) != 0)
        {
            AI_Flow_StopCurrentTrack();
        }
        return;
    case Special::ReportZero:
    {
        // Read once, so both tests see the same value. A report other than 0 or 1 puts no text and
        // does not stop the track; the member then just waits for the actor to leave.
        const std::int32_t report = Get(r.Manager(), Hint_Manager::mi_Report4150);
        if (report == 0)
        {
            r.Put(kReportZeroText, Show::Request);
        }
        if (report == 1)
        {
            AI_Flow_StopCurrentTrack();
        }
        if (r.Outside())
        {
            r.Wait();
        }
        return;
    }
    case Special::TimedCached:
        // Rewritten every frame, so it cannot mark the first yes; mi_Result2 does that, and
        // mi_Result3 marks the end of the 5 seconds.
        Set(r.self, mi_Result, Hint_Manager::PlayerFlag(r.manager) ? 1 : 0);
        if (Get(r.self, mi_Result) != 0)
        {
            if (Get(r.self, mi_Result2) == 0)
            {
                Set(r.self, mi_Result2, 1);
                Set(r.self, mf_StartTime, now);
            }
            // The clock runs on from the first yes even while the flag is no. With a first yes at
            // 10.0 the text is put at 14.9, and at 15.0 mi_Result3 is set instead. The end is
            // noticed only in a frame where the flag is yes.
            if (now - Get(r.self, mf_StartTime) < kTimedCachedSeconds)
            {
                r.Put(kTimedCachedText, Show::Request);
            }
            else
            {
                Set(r.self, mi_Result3, 1);
            }
        }
        // Leaving takes precedence: outside, the zone goes back to waiting even when the time is
        // up, and its next start begins a new 5 seconds.
        if (r.Outside())
        {
            r.Wait();
        }
        else if (Get(r.self, mi_Result3) != 0)
        {
            AI_Flow_StopCurrentTrack();
        }
        return;
    case Special::TimedAsk:
        Set(r.self, mi_Result, r.Ask({kC, 12, 1}) ? 1 : 0);
        // Only the first yes starts the clock. A first yes at 20.0 stops the track from 21.5 on,
        // even if the answer has since turned to no.
        if (Get(r.self, mi_Result) != 0 && Get(r.self, mi_Result2) == 0)
        {
            Set(r.self, mf_StartTime, now);
            Set(r.self, mi_Result2, 1);
        }
        r.Put(kTimedAskText, Show::Request);
        if (r.Outside())
        {
            r.Wait();
        }
        else if (Get(r.self, mi_Result2) != 0 && now - Get(r.self, mf_StartTime) >= kTimedAskSeconds)
        {
            AI_Flow_StopCurrentTrack();
        }
        return;
    case Special::HordeNearby:
    {
        const std::int32_t report = Get(r.Manager(), Hint_Manager::mi_Report2100);
        if (report == 0)
        {
            const AI_Model* horde = ADDR32_ToPtrAs<AI_Model>(Keys()[kHordeModel]);
            std::int32_t i = 0;
            for (; i < kListedActors; ++i)
            {
                // Borrows mi_WorldIndex as the visible loop counter. InItsWorld writes the world
                // index back at the start of the next frame, before anything reads it.
                Set(r.self, mi_WorldIndex, i);
                OBJ_GameObject* actor = ObjectOf(Actor_Manager::fno_GetActiveActor(Keys()[kActors], 1, i));
                // The empty-slot and missing-model tests must come before AI_Inst_IsModel, which
                // is given both pointers. There is no break, so three matching actors make three
                // requests.
                if (actor && horde && AI_Inst_IsModel(actor, horde))
                {
                    r.Put(kHordeNearbyText, Show::Request);
                }
            }
            // Leaves the counter at 10, the value after a full pass.
            Set(r.self, mi_WorldIndex, i);
        }
        // A report of 1 sends the zone back to waiting and does not stop it, unlike the report in
        // ReportZero.
        if (report == 1 || r.Outside())
        {
            r.Wait();
        }
        return;
    }
    case Special::ButtonPressed:
        // The press is latched before the text is put, so the text still goes out in the frame
        // that stops the track.
        if (AI_Inp_IsButtonJustPressed(0, 8) != 0)
        {
            Set(r.self, mi_Result, 1);
        }
        r.Put(kButtonText, Show::Request);
        if (r.Outside())
        {
            r.Wait();
        }
        if (Get(r.self, mi_Result) != 0)
        {
            AI_Flow_StopCurrentTrack();
        }
        return;
    }
}

// Runs one frame of the help function in the given row. The Run is built anew each time from the
// current object and instance, so nothing in it outlives the frame.
int RunMember(std::size_t row)
{
    const Member& m = kMembers[row];
    const Run r{AI_CurObject, AI_CurInstance, Keys()[kManager]};
    // In another world the frame does nothing, not even the test for leaving, so the track stays
    // on this help function.
    if (!InItsWorld(r, m))
    {
        return kGoOn;
    }
    if (m.special == Special::None)
    {
        Generic(r, m);
    }
    else
    {
        OwnSteps(r, m);
    }
    return kGoOn;
}
} // namespace

// Goes through all messages of the frame, and repeated arming messages just write 1 again. Nothing
// in these behaviours lowers mi_Armed, so a zone stays armed after its help ends.
int bhv_Messages()
{
    AI_Instance* self = AI_CurInstance;
    ForEachMessage(AI_CurObject,
                   [&](const AI_Message& message)
                   {
                       if (message.id == kArmId)
                       {
                           Set(self, mi_Armed, 1);
                       }
                   });
    return kGoOn;
}

int bhv_Wait()
{
    OBJ_GameObject* zone = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    if (Get(self, mi_Armed) == 0)
    {
        return kGoOn;
    }
    // With mi_RequireInside 0 an armed zone starts its help wherever the actor is.
    if (Get(self, mi_RequireInside) != 0 && AI_Col_IsObjectInBV(zone, ObjectOf(kMainActor)) == 0)
    {
        return kGoOn;
    }
    // Must come before the switch: the help functions take a leftover 1 in these fields as a step
    // already done, and would skip raising a gate or starting a clock.
    Set(self, mi_WorldIndex, 0);
    Set(self, mi_Result, 0);
    Set(self, mi_Result2, 0);
    Set(self, mi_Result3, 0);
    Set(self, mf_StartTime, 0.0f);
    // With no help function configured the zone stays on this track and repeats the checks each
    // frame.
    if (AI_Function* help = ADDR32_ToPtrAs<AI_Function>(Get(self, mfn_OnEnter)))
    {
        AI_Flow_SwitchCurrentTrack(help);
    }
    return kGoOn;
}

template <int Position> int bhv_Help()
{
    static_assert(Position == 448 || (Position >= 450 && Position <= 483));
    // Position 449 is absent, so the rows close up: 448 is row 0, 450 is row 1 and 483 is row 34.
    return RunMember(Position == 448 ? 0 : static_cast<std::size_t>(Position - 449));
}

// The template's body is visible only in this source file, so each position needs its
// instantiation here to be linkable from elsewhere. A new member needs one as well as its row and
// its key.
template int bhv_Help<448>();
template int bhv_Help<450>();
template int bhv_Help<451>();
template int bhv_Help<452>();
template int bhv_Help<453>();
template int bhv_Help<454>();
template int bhv_Help<455>();
template int bhv_Help<456>();
template int bhv_Help<457>();
template int bhv_Help<458>();
template int bhv_Help<459>();
template int bhv_Help<460>();
template int bhv_Help<461>();
template int bhv_Help<462>();
template int bhv_Help<463>();
template int bhv_Help<464>();
template int bhv_Help<465>();
template int bhv_Help<466>();
template int bhv_Help<467>();
template int bhv_Help<468>();
template int bhv_Help<469>();
template int bhv_Help<470>();
template int bhv_Help<471>();
template int bhv_Help<472>();
template int bhv_Help<473>();
template int bhv_Help<474>();
template int bhv_Help<475>();
template int bhv_Help<476>();
template int bhv_Help<477>();
template int bhv_Help<478>();
template int bhv_Help<479>();
template int bhv_Help<480>();
template int bhv_Help<481>();
template int bhv_Help<482>();
template int bhv_Help<483>();

} // namespace scripts::HelpZone
