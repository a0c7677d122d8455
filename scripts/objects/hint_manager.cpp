/*
 * Gathers what the hint choosers need to know and settles which hint a frame may show. Zone
 * messages, events and the actor communication's codes are turned into fields of the manager's
 * instance, which the queries here read back. Requests compete by priority for mi_Chosen and its
 * text; bhv_Main passes the winner to fn_Display and then resets the choice, so a request counts
 * for one frame. bhv_Init has to fill the priority table before requests can be compared as the
 * table below intends.
 */
#include "scripts/objects/hint_manager.h"

#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiinputquery.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/camera/camera_hintreads.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/objects/hint_manager_vars.h"
#include "scripts/objects/protocol.h"
#include "scripts/player/talvan_reads.h"

#include <algorithm>
#include <iterator>

namespace scripts::Hint_Manager
{
namespace
{
constexpr std::int32_t kMsgZoneEntered = 127;
constexpr std::int32_t kMsgZoneLeft = 124;
// The same number as kMsgZoneEntered but in another field: that one is compared with a message's
// id, this one with the i1 of an event message.
constexpr std::int32_t kEventZone = 127;
constexpr std::int32_t kEventTimedA = 125;
constexpr std::int32_t kEventTimedB = 126;
// A communication request's id packs two things: bits 20 to 23 mark it as one for the manager, and
// the low 20 bits are the code to record.
constexpr std::int32_t kInteractionBits = 0x00F00000;
constexpr std::int32_t kCodeBits = 0x000FFFFF;
constexpr std::uint32_t kCombatManagerKey = 0x08002717;
constexpr std::int32_t kItemKind = 1;

// Both ends belong to the range, and a larger priority wins. {15, 16, 31} gives hints 15 and 16
// priority 31, so either displaces hint 14 with 30 but not hint 17 with 35.
struct PriorityRange
{
    std::int32_t first;
    std::int32_t last;
    std::int32_t priority;
};
// Hint 24 keeps the data's priority.
constexpr PriorityRange kPriorities[] = {
    {0, 14, 30},  {15, 16, 31}, {17, 20, 35}, {21, 21, 40}, {22, 23, 35}, {25, 25, 20}, {26, 26, 40}, {27, 27, 20},
    {28, 28, 35}, {29, 29, 20}, {30, 31, 30}, {32, 35, 20}, {36, 36, 50}, {37, 38, 20}, {39, 39, 22}, {40, 41, 20},
    {42, 42, 21}, {43, 43, 20}, {44, 44, 25}, {45, 45, 20}, {46, 47, 21}, {48, 48, 25}, {49, 53, 20}, {54, 54, 30},
    {55, 65, 20}, {66, 66, 19}, {67, 67, 32}, {68, 71, 20}, {72, 72, 22}, {73, 78, 20},
};

constexpr std::int32_t kBlinking[] = {22, 23, 24, 26, 48, 54};

// The zone flags that a zone's entry (127) or exit (124) sets and clears.
void ZoneEntered(AI_Instance* self, std::int32_t zone)
{
    // mi_Zone1006 and mi_Zone4022 are what bhv_Main tests before it runs the first and the second
    // lesson's chooser.
    if (zone == 1006 || zone == 1008)
    {
        Set(self, mi_Zone1006, 1);
    }
    else if (zone == 4022 || zone == 4024)
    {
        Set(self, mi_Zone4022, 1);
        Set(self, mi_Zone4023, 0);
        // Stays set when the zone is left, unlike mi_Zone4022 itself.
        Set(self, mi_Zone4022Seen, 1);
    }
}

void ZoneLeft(AI_Instance* self, std::int32_t zone)
{
    // A lesson ends at a different zone number from the one that began it: 1006 or 1008 raises
    // mi_Zone1006, and leaving 2003 lowers it.
    if (zone == 2003)
    {
        Set(self, mi_Zone1006, 0);
    }
    else if (zone == 4023)
    {
        Set(self, mi_Zone4022, 0);
        Set(self, mi_Zone4023, 1);
    }
    else if (zone == 4507)
    {
        // This flag is raised by event 127 with value 45, not by a zone's entry; leaving the zone
        // only ends it and notes that it was seen.
        Set(self, mi_Zone4507, 0);
        Set(self, mi_Zone4507Seen, 1);
    }
}

// The event number is in i1 and its value in i2. Numbers and values without a case change nothing.
void TakeEvent(ObjRef manager, AI_Instance* self, const AI_Message& message)
{
    const std::int32_t value = message.i2;
    switch (message.i1)
    {
    case kEventZone:
        if (value == 10)
        {
            Set(self, mi_Zone1006, 0);
        }
        else if (value == 45)
        {
            // Moves from the second lesson to the third in one step, so that bhv_Main doesn't run
            // both choosers for the same frame on account of this event.
            Set(self, mi_Zone4022, 0);
            Set(self, mi_Event127Dash, 1);
            Set(self, mi_Zone4507, 1);
        }
        else if (value == 55)
        {
            fn_SetValue448(manager, 1);
        }
        break;
    case kEventTimedA:
        // Value and arrival time are stored together, and a later event 125 overwrites both.
        Set(self, mi_Event125Value, value);
        Set(self, mf_Event125Time, AI_Time_GetCurrent());
        break;
    case objects::kEventReport:
        if (value == 2100)
        {
            Set(self, mi_Report2100, 1);
        }
        else if (value == 4150)
        {
            Set(self, mi_Report4150, 1);
        }
        break;
    case kEventTimedB:
        Set(self, mi_Event126, 1);
        Set(self, mi_Event126Value, value);
        Set(self, mf_Event126Time, AI_Time_GetCurrent());
        break;
    default:
        break;
    }
}

// Whether the code is one the manager records, after recording it.
bool Record(AI_Instance* self, std::int32_t code, float value)
{
    // States and events go to separate fields, so an event never overwrites the current state.
    // Each field keeps just the latest code of its group; after 21 and then 30 only 30 is left.
    constexpr std::int32_t kStates[] = {0, 1, 2, 3, 4, 52, 54, 56};
    constexpr std::int32_t kEvents[] = {21, 22, 23, 28, 29, 30, 32, 41};
    const auto in = [code](const auto& list)
    { return std::find(std::begin(list), std::end(list), code) != std::end(list); };
    if (in(kStates))
    {
        Set(self, mi_CommState, code);
        return true;
    }
    if (in(kEvents))
    {
        Set(self, mi_LastCommEvent, code);
        return true;
    }
    switch (code)
    {
    case 70:
        // An exact 1 or -1 takes the condition back and clears both fields; another value, 0.5 for
        // example, raises mi_Comm70 and leaves mi_Comm70Clear alone.
        if (value == 1.0f || value == -1.0f)
        {
            Set(self, mi_Comm70, 0);
            Set(self, mi_Comm70Clear, 0);
        }
        else
        {
            Set(self, mi_Comm70, 1);
        }
        return true;
    case 301:
        Set(self, mi_CommValue, AI_RoundToInt(value));
        return true;
    case 310:
        Set(self, mi_Comm310, 1);
        return true;
    case 313:
        Set(self, mi_Comm313, 1);
        return true;
    case 316:
        Set(self, mi_Comm316, 1);
        return true;
    case 318:
        Set(self, mi_Comm318, 1);
        return true;
    // Acknowledged without storing anything: the sender gets its 1, and no field changes.
    case 43:
    case 400:
        return true;
    default:
        return false;
    }
}

void Ask(ObjRef object, std::int32_t* out, std::int32_t kind, std::int32_t mask, std::int32_t code)
{
    fn_AskCombat(object, out, kMainActor, kind, mask, code);
}
} // namespace

// A text reference takes two neighbouring integer slots, the key in slot 0 and the index in slot
// 1. SetText writes the same order, so the two have to change together.
AI_TextRef TextOf(const AI_Instance* self, Run<std::int32_t> text)
{
    return {static_cast<std::uint32_t>(GetAt(self, text, 0)), static_cast<std::uint32_t>(GetAt(self, text, 1))};
}

void SetText(AI_Instance* self, Run<std::int32_t> text, const AI_TextRef& value)
{
    SetAt(self, text, 0, static_cast<std::int32_t>(value.key));
    SetAt(self, text, 1, static_cast<std::int32_t>(value.index));
}

AI_Instance* UniverseBlock()
{
    // The cache is built on the first call and refreshed on each one before its key is read.
    static KeyCache keys({KeySpec{type::Object, kGameStateKey}});
    keys.Refresh();
    return GameStateOf(keys[0]);
}

bool CanShow(ObjRef manager, std::int32_t n)
{
    std::int32_t can = 0;
    fn_CanShow(manager, &can, n);
    return can != 0;
}

bool Asks(ObjRef manager, std::int32_t kind, std::int32_t mask, std::int32_t code)
{
    std::int32_t yes = 0;
    fn_AskCombat(manager, &yes, kMainActor, kind, mask, code);
    return yes != 0;
}

bool PlayerFlag(ObjRef manager)
{
    std::int32_t flag = 0;
    fn_GetPlayerFlag(manager, &flag);
    return flag != 0;
}

// The text comes from a run in the manager's own instance. It is read even when the priority check
// then turns the hint down.
void Propose(ObjRef manager, std::int32_t n, Run<std::int32_t> text)
{
    const AI_TextRef ref = TextOf(InstanceOf(manager), text);
    fn_RequestHint(manager, n, &ref);
}

// Skips fn_CanShow, so it replaces even a choice of higher priority. Requests that follow in the
// frame are compared with hint n's priority.
void ProposeDirect(ObjRef manager, std::int32_t n, const AI_TextRef& text)
{
    Procedure frame(manager, kModel);
    Set(frame.instance(), mi_Chosen, n);
    SetText(frame.instance(), mt_ChosenText, text);
}

int bhv_Init()
{
    AI_Instance* self = AI_CurInstance;
    AI_Msg_EnableReceive(AI_CurObject);
    for (const PriorityRange& range : kPriorities)
    {
        for (std::int32_t n = range.first; n <= range.last; ++n)
        {
            // Hint 24 is in no range, so its slot is left as it was. A range added to the table
            // must stay below kHints, the bound fn_CanShow keeps.
            SetAt(self, mai_Priority, n, range.priority);
        }
    }
    return kGoOn;
}

int bhv_Messages()
{
    const ObjRef manager = RefOf(AI_CurObject);
    AI_Instance* self = AI_CurInstance;
    ForEachMessage(AI_CurObject,
                   [&](const AI_Message& message)
                   {
                       if (message.id == kMsgZoneEntered || message.id == kMsgZoneLeft)
                       {
                           // 0 matches no case of ZoneEntered or ZoneLeft, so a number that isn't
                           // filled in changes no flag.
                           std::int32_t zone = 0;
                           camera::fni_GetZoneNumber(message.sender, &zone);
                           message.id == kMsgZoneEntered ? ZoneEntered(self, zone) : ZoneLeft(self, zone);
                       }
                       else if (message.id == objects::kMsgEvent)
                       {
                           TakeEvent(manager, self, message);
                       }
                   });
    return kGoOn;
}

int bhv_PlayerSetup()
{
    AI_Instance* self = AI_CurInstance;
    AI_Instance* universe = UniverseBlock();
    if (Get(universe, kHintsOn))
    {
        Set(self, mo_Player, RefOf(ObjectOf(kMainActor)));
        ObjRef item = kNoObject;
        Talvan::fni_GetPlayerItem(Get(self, mo_Player), &item, kItemKind);
        Set(self, mi_PlayerHasItem, item != kNoObject ? 1 : 0);
        // Forgets what was recorded before this run. -1 is none of the codes Record stores, so no
        // real state or event matches until a new one arrives.
        Set(self, mi_CommValue, -1);
        Set(self, mi_Comm310, -1);
        Set(self, mi_CommState, -1);
        Set(self, mi_LastCommEvent, -1);
        Set(self, mi_Comm316, 0);
        Set(self, mi_Comm313, 0);
    }
    // Two buttons held and a third pressed in this frame switch the hints off. The flag is in the
    // universe block, and bhv_Main reads it before running the choosers. The combination works one
    // way: it needs kHintsOn set and only clears it.
    if (Get(universe, kHintSwitchEnabled) && Get(universe, kHintsOn) && AI_Inp_IsButtonDown(0, 10) &&
        AI_Inp_IsButtonDown(0, 3) && AI_Inp_IsButtonJustPressed(0, 1))
    {
        Set(universe, kHintsOn, 0);
    }
    return kGoOn;
}

void fn_CanShow(ObjRef manager, std::int32_t* out, std::int32_t n)
{
    Procedure frame(manager, kModel);
    const AI_Instance* self = frame.instance();
    *out = 0;
    // n indexes the priority table, so a number outside 0 to kHints - 1 is answered with 0 before
    // the table is touched.
    if (!self || n < 0 || n >= kHints)
    {
        return;
    }
    // A choice outside the table, such as the -1 of a new frame, counts as none and is tested
    // before it is used as an index. The comparison is strict, so the first of two equals stays:
    // with hint 21 chosen (40), hint 26 (40) gets 0 and hint 36 (50) gets 1.
    const std::int32_t chosen = Get(self, mi_Chosen);
    *out = chosen < 0 || chosen >= kHints || GetAt(self, mai_Priority, chosen) < GetAt(self, mai_Priority, n) ? 1 : 0;
}

// A refused request leaves the earlier choice and its text untouched. The text pointer is
// dereferenced once the hint is accepted, so it must not be null then.
void fn_RequestHint(ObjRef manager, std::int32_t n, const AI_TextRef* text)
{
    if (!CanShow(manager, n))
    {
        return;
    }
    Procedure frame(manager, kModel);
    Set(frame.instance(), mi_Chosen, n);
    SetText(frame.instance(), mt_ChosenText, *text);
}

void fn_GetPlayerFlag(ObjRef manager, std::int32_t* out)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    // -1 means not yet computed. bhv_Main puts it back at the end of its frame, so the player is
    // asked once and later callers share the answer. Without a recorded player the answer is 0.
    if (Get(self, mi_CachedFlag) == -1)
    {
        std::int32_t state = 0;
        const ObjRef player = Get(self, mo_Player);
        if (player != kNoObject)
        {
            Talvan::fni_IsPlayerState2(player, &state);
        }
        Set(self, mi_CachedFlag, state);
    }
    *out = Get(self, mi_CachedFlag) == 1 ? 1 : 0;
}

// Without an instance the answer is 0. Asking for -1 tests whether no state has been recorded
// since bhv_PlayerSetup's reset.
void fn_IsCommState(ObjRef manager, std::int32_t* out, std::int32_t value)
{
    Procedure frame(manager, kModel);
    *out = frame.instance() && Get(frame.instance(), mi_CommState) == value ? 1 : 0;
}

void fn_IsLastCommEvent(ObjRef manager, std::int32_t* out, std::int32_t value)
{
    Procedure frame(manager, kModel);
    *out = frame.instance() && Get(frame.instance(), mi_LastCommEvent) == value ? 1 : 0;
}

void fn_GetCommValue(ObjRef manager, std::int32_t* out)
{
    Procedure frame(manager, kModel);
    *out = Get(frame.instance(), mi_CommValue);
}

void fn_SetValue448(ObjRef manager, std::int32_t value)
{
    Procedure frame(manager, kModel);
    Set(frame.instance(), mi_Value448, value);
}

void fn_GetValue448(ObjRef manager, std::int32_t* out)
{
    Procedure frame(manager, kModel);
    *out = Get(frame.instance(), mi_Value448);
}

void fn_IsBlinking(ObjRef, std::int32_t* out, std::int32_t n)
{
    *out = std::find(std::begin(kBlinking), std::end(kBlinking), n) != std::end(kBlinking) ? 1 : 0;
}

void fn_AskCombat(ObjRef asker, std::int32_t* out, ObjRef object, std::int32_t kind, std::int32_t mask,
                  std::int32_t code)
{
    static KeyCache keys({KeySpec{type::Object, kCombatManagerKey}});
    keys.Refresh();
    AI_Message question;
    AI_Msg_Reset(&question);
    question.sender = RefOf(ObjectOf(asker));
    // Kind and mask share the id: kind 4 with mask 0x20000000 sends 0x20000004. The code travels
    // separately in i1.
    question.id = kind | mask;
    question.i1 = code;
    AI_Message answer;
    Combat_Manager::fnm_ActorComm(&answer, object, &question);
    *out = answer.id == 1 ? 1 : 0;
}

void fn_OnActorComm(ObjRef manager, AI_Message* reply, const AI_Message& request)
{
    // Cleared first, so that a request that is refused or not recorded leaves an empty reply.
    AI_Msg_Reset(reply);
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    if (!self || (request.id & kInteractionBits) == 0)
    {
        return;
    }
    // A request id of 0x00100046 carries the marker bit and code 0x46, which is 70; f1 then
    // decides whether Record sets or clears that condition.
    if (Record(self, request.id & kCodeBits, request.f1))
    {
        reply->id = 1;
    }
}

// In these names the letter gives the mask (A 0x10000000, B 0x20000000, C 0x40000000), the first
// number the kind and the last the code. The object passed in becomes the question's sender; the
// main actor is the one asked about.
void fni_AskPlayer_A2_1(ObjRef object, std::int32_t* out)
{
    Ask(object, out, 2, 0x10000000, 1);
}
void fni_AskPlayer_A2_2(ObjRef object, std::int32_t* out)
{
    Ask(object, out, 2, 0x10000000, 2);
}
void fni_AskPlayer_A2_3(ObjRef object, std::int32_t* out)
{
    Ask(object, out, 2, 0x10000000, 3);
}
void fni_AskPlayer_A4_3(ObjRef object, std::int32_t* out)
{
    Ask(object, out, 4, 0x10000000, 3);
}
void fni_AskPlayer_A4_5(ObjRef object, std::int32_t* out)
{
    Ask(object, out, 4, 0x10000000, 5);
}
void fni_AskPlayer_A4_6(ObjRef object, std::int32_t* out)
{
    Ask(object, out, 4, 0x10000000, 6);
}
void fni_AskPlayer_B9_4(ObjRef object, std::int32_t* out)
{
    Ask(object, out, 9, 0x20000000, 4);
}
void fni_AskPlayer_B12_1(ObjRef object, std::int32_t* out)
{
    Ask(object, out, 12, 0x20000000, 1);
}
void fni_AskPlayer_C1_0(ObjRef object, std::int32_t* out)
{
    Ask(object, out, 1, 0x40000000, 0);
}

// The -1 for a bad index is not zero, so a caller must compare with 1 instead of testing for
// nonzero.
void fni_AskPlayer_B4_ByIndex(ObjRef object, std::int32_t* out, std::int32_t index)
{
    if (index < 0 || index > 2)
    {
        *out = -1;
        return;
    }
    Ask(object, out, 4, 0x20000000, index + 1);
}

} // namespace scripts::Hint_Manager
