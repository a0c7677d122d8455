// The staging of the boss fights by boss and fight: music rows and scripted events at health thresholds,
// each at most once, and the cinematic hand-over that gives the boss back to its fight.
#include "scripts/enemies/boss_fights/sivrena_staging.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aisound.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/enemies/boss_fights/sivrena.h"
#include "scripts/enemies/boss_fights/sivrena_actions.h"
#include "scripts/enemies/boss_fights/sivrena_answers.h"
#include "scripts/enemies/boss_fights/sivrena_body.h"
#include "scripts/enemies/boss_fights/sivrena_cinematic.h"
#include "scripts/enemies/boss_fights/sivrena_life.h"
#include "scripts/enemies/boss_fights/sivrena_membership.h"
#include "scripts/enemies/boss_fights/sivrena_shared.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/enemies.h"
#include "scripts/enemies/coordination/enemies_spawner.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"

#include <algorithm>

namespace scripts::Sivrena
{
namespace
{
// Written to mf_Event_Delay after a music request and after a relay event. Only the relay test
// reads it here, so new music also holds back the next scripted event, but not the other way
// round.
constexpr float kEventDelay = 2.0f;

struct MusicEntry
{
    // Share of health at or below which the entry falls due. Entries must run from high to low,
    // because DueEntry stops at the first one below the current ratio.
    float threshold;
    std::uint32_t sound; // 0: none
    std::int32_t row;
};
// Only the first entry requests music. The others have row 0, which Execute marks as done without
// a request.
constexpr MusicEntry kSivrenaFirstMusic[] = {{0.004f, 0, 9}, {0.003f, 0, 0}, {0.002f, 0, 0}, {0.001f, 0, 0}};
// Shared by both bosses outside their first fight. The entry at 1.0 already fits full health, so
// its start is held by the extra condition in fnb_Music_IsDue.
constexpr MusicEntry kSecondMusic[] = {
    {1.0f, 0xF0140176, 5}, {0.66f, 0xF014017A, 7}, {0.33f, 0xF014017C, 7}, {0.004f, 0xF0140178, 9}};
constexpr MusicEntry kTorveliFirstMusic[] = {{0.66f, 0xF014017A, 7}, {0.33f, 0xF014017C, 7}, {0.004f, 0xF0140178, 9}};

struct RelayEntry
{
    float threshold;
    std::int32_t value;
};
// The same descending order is needed here as in the music tables.
constexpr RelayEntry kSivrenaFirstRelay[] = {{0.75f, 1001}, {0.25f, 1002}};
constexpr RelayEntry kSivrenaSecondRelay[] = {{0.004f, 8510}};
constexpr RelayEntry kTorveliFirstRelay[] = {{0.5f, 6524}, {0.004f, 6525}};
constexpr RelayEntry kTorveliSecondRelay[] = {{0.75f, 71004}, {0.25f, 71005}, {0.004f, 71006}};

// The first entry at or above the ratio whose flag is clear; one below it ends the search (-1).
template <class Thresholds, class Flags>
std::int32_t DueEntry(const AI_Instance* self, Thresholds thresholds, Flags done)
{
    // With thresholds 1.0, 0.66 and 0.33 and a ratio of 0.5, the first call gives 0, the next
    // gives 1 once entry 0 is marked done, and then 0.33 ends the search with -1. Health that
    // drops past several thresholds at once therefore yields them one by one, in order, with none
    // skipped.
    const float ratio = Get(self, mf_HP_Ratio);
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(thresholds.count); ++i)
    {
        if (GetAt(self, thresholds, i) < ratio)
        {
            return -1;
        }
        if (GetAt(self, done, i) == 0)
        {
            return i;
        }
    }
    return -1;
}

bool Waiting(const AI_Instance* self)
{
    // True when a cinematic is running while the boss's own cinematic mode is off, so the boss has
    // to wait for it.
    return Get(self, mi_Cinematic_Mode) == 0 && CinematicRunning();
}

void Trace(OBJ_GameObject* object)
{
    if (AI_Flow_EveryEleventhFrame(object) != 0)
    {
        Diag_Hook("Sivrena::bhv_Cinematic");
    }
}
} // namespace

void fn_Music_Setup(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    const std::int32_t fight = Get(self, mi_Fight);
    // Stays empty for an actor that is neither boss, and the loop below then writes nothing.
    std::span<const MusicEntry> table;
    if (IsSivrena(self))
    {
        table = fight == 0 ? std::span<const MusicEntry>(kSivrenaFirstMusic) : kSecondMusic;
    }
    else if (IsTorveli(self))
    {
        table = fight == 0 ? std::span<const MusicEntry>(kTorveliFirstMusic) : kSecondMusic;
    }
    for (std::size_t i = 0; i < table.size(); ++i)
    {
        SetAt(self, maf_Music_HP, static_cast<std::int64_t>(i), table[i].threshold);
        // A sound of 0 is stored as it is and never resolved, which keeps it recognisable as none.
        SetAt(self, ma_Music_Sound, static_cast<std::int64_t>(i),
              table[i].sound != 0 ? ResolveChecked({type::SoundEvent, table[i].sound}) : 0u);
        SetAt(self, mai_Music_Row, static_cast<std::int64_t>(i), table[i].row);
        // Running the setup again makes the table's entries due once more.
        SetAt(self, mai_Music_Done, static_cast<std::int64_t>(i), 0);
    }
}

void fn_Relay_Setup(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    const std::int32_t fight = Get(self, mi_Fight);
    std::span<const RelayEntry> table;
    if (IsSivrena(self) && fight == 0)
    {
        table = kSivrenaFirstRelay;
        Diag_Hook("SIVRENA:: {Fight #1} Cinematic is NOT started for the BOSS AI");
    }
    else if (IsSivrena(self) && fight == 1)
    {
        table = kSivrenaSecondRelay;
        Diag_Hook("SIVRENA:: {Fight #2} Cinematic is NOT started from the BOSS AI");
    }
    else if (IsTorveli(self) && fight == 0)
    {
        table = kTorveliFirstRelay;
    }
    else if (IsTorveli(self) && fight == 1)
    {
        table = kTorveliSecondRelay;
    }
    for (std::size_t i = 0; i < table.size(); ++i)
    {
        SetAt(self, maf_Relay_HP, static_cast<std::int64_t>(i), table[i].threshold);
        SetAt(self, mai_Relay_Value, static_cast<std::int64_t>(i), table[i].value);
    }
    // Fight 2 matches none of the tables above and also skips this reset, so its relay variables
    // stay exactly as they were. In the other fights all the flags are cleared, including those
    // past the end of a short table.
    if (fight != 2)
    {
        for (std::int32_t i = 0; i < static_cast<std::int32_t>(kRelays); ++i)
        {
            SetAt(self, mai_Relay_Done, i, 0);
        }
    }
}

void fnb_Music_IsDue(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    const AI_Instance* self = frame.instance();
    // At full health the boss must be targeting global object 0 before music can start; from a
    // ratio of 0.99 down this no longer matters. The first test keeps a missing target from
    // matching a missing object 0, as two null pointers would compare equal.
    const bool onPlayer = ObjectOf(Get(self, mo_Target)) && ObjectOf(Get(self, mo_Target)) == AI_Glob_GetObject(0);
    *out = self && (onPlayer || Get(self, mf_HP_Ratio) <= 0.99f) && DueEntry(self, maf_Music_HP, mai_Music_Done) >= 0
               ? 1
               : 0;
}

void fn_Music_Execute(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    // The entry is searched for again instead of being passed in, so a call with nothing due does
    // no harm, and one call handles one entry.
    const std::int32_t i = DueEntry(self, maf_Music_HP, mai_Music_Done);
    if (i < 0)
    {
        return;
    }
    if (const std::int32_t row = GetAt(self, mai_Music_Row, i); row != 0)
    {
        Diag_Hook("Torveli/Sivrena:: Sound - Music {Execute}");
        AI_Snd_MusicRequest(frame.object(), row, GetAt(self, ma_Music_Sound, i));
        Set(self, mf_Event_Delay, kEventDelay);
    }
    // Marked even when the row is 0; otherwise the search would return the same entry each time
    // and never reach those after it.
    SetAt(self, mai_Music_Done, i, 1);
}

void fnb_Relay_IsDue(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    const AI_Instance* self = frame.instance();
    *out = self && Get(self, mf_Event_Delay) <= 0.0f && DueEntry(self, maf_Relay_HP, mai_Relay_Done) >= 0 ? 1 : 0;
}

void fn_Relay_Send(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    // The event delay is not checked here, so the spacing between events depends on the caller
    // asking fnb_Relay_IsDue first. In Sivrena's first fight at a ratio of 0.2, one call sends
    // 1001 and the next due one sends 1002.
    const std::int32_t i = DueEntry(self, maf_Relay_HP, mai_Relay_Done);
    if (i < 0)
    {
        return;
    }
    if (const std::int32_t value = GetAt(self, mai_Relay_Value, i); value > 0)
    {
        // If the relay object cannot be found, the message is dropped, but the delay and the done
        // flag are still set, so the event is not tried again.
        if (OBJ_GameObject* relay = ObjectOf(Keys()[kIOManager]))
        {
            AI_Message m{};
            m.id = 2;
            m.i1 = value;
            AI_Msg_Send(relay, &m);
        }
        Set(self, mf_Event_Delay, kEventDelay);
    }
    SetAt(self, mai_Relay_Done, i, 1);
}

void fnb_Relay_Extra(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    const AI_Instance* self = frame.instance();
    // Sivrena's second fight answers yes only after entry 2 of mai_Duel_Done is set; Torveli's
    // first two fights need no such step. Later fights answer no for both.
    const std::int32_t fight = Get(self, mi_Fight);
    if (IsSivrena(self))
    {
        *out = fight == 0 || (fight == 1 && GetAt(self, mai_Duel_Done, 2) != 0) ? 1 : 0;
        return;
    }
    *out = IsTorveli(self) && (fight == 0 || fight == 1) ? 1 : 0;
}

// State machine for the hand-over, working on the current AI object and handling one state per
// call. With the cinematic mode set the path is 3, 4, 5, 6, 8. Without it, 4 leads to 5 and 5
// straight to 8 once no cinematic runs, while 3 only writes traces. Other states do nothing here.
int bhv_Cinematic()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(object);
    const bool mode = Get(self, mi_Cinematic_Mode) != 0;
    switch (Get(self, mi_Cinematic_State))
    {
    case 3:
        if (mode)
        {
            // Clamping at 0 is what makes the exact comparison below work: 0.05 s at 0.03 s a
            // frame goes to 0.02, then to 0 and not to -0.01. The link must have ended as well
            // before the action changes.
            Set(self, mf_Cinematic_Delay, std::max(0.0f, Get(self, mf_Cinematic_Delay) - AI_Time_GetFrameTime()));
            std::int32_t ended = 0;
            fnb_Cinematic_IsLinkEnded(me, &ended);
            if (Get(self, mf_Cinematic_Delay) == 0.0f && ended != 0)
            {
                fn_Actions_Merge(me);
                fn_Action_Change(me, Get(self, mi_Cinematic_Action), -1, 0, 0);
                Set(self, mi_Cinematic_State, 4);
            }
        }
        else if (Waiting(self))
        {
            Trace(object);
        }
        else
        {
            Diag_Hook("Sivrena::bhv_Cinematic");
        }
        break;
    case 4:
        // Two ways lead to state 5: the cinematic is over with the mode off, or the action has run
        // out. Only the second resets the body through fn_Cinematic_Leave.
        if (!mode && !CinematicRunning())
        {
            Set(self, mi_Cinematic_State, 5);
        }
        else if (AI_Act_IsActionEnded(object) != 0)
        {
            fn_Cinematic_Leave(me, 1);
            Set(self, mf_Cinematic_Delay, 0.0f);
        }
        break;
    case 5:
        if (mode)
        {
            // The slot is flagged once, on the way to state 6, which then waits for the spawner to
            // report idle.
            Enemies_Spawner::fn_Slot_SetFlag(Get(self, mo_Spawner), Get(self, mo_Now_Me));
            Set(self, mi_Cinematic_State, 6);
        }
        else if (Waiting(self))
        {
            Trace(object);
        }
        else
        {
            Set(self, mi_Cinematic_State, 8);
        }
        break;
    case 6:
        if (mode)
        {
            std::int32_t idle = 0;
            Enemies_Spawner::fni_IsIdle(Get(self, mo_Spawner), &idle);
            if (idle != 0)
            {
                Set(self, mi_Cinematic_State, 8);
            }
        }
        break;
    case 8:
    {
        // No later state is set in this branch, so its steps may run again on the next call. The
        // mode change and the target search carry their own tests for that reason.
        if (Get(self, mi_Mode) == kModeSetUp)
        {
            fn_Mode_Set(me, kModeOnline);
        }
        if (mode)
        {
            // Passing 0 keeps the state at 8; with 1 it would fall back to 5 and go round through
            // 6 again.
            fn_Cinematic_Leave(me, 0);
        }
        // A target already held is kept. Without one, the boss looks for one only if the spawner
        // reports use or setup flag 16 is set.
        if (Get(self, mo_Target) == kNoObject)
        {
            std::int32_t called = 0;
            Enemies::fni_GetUsed(Get(self, mo_Spawner), &called);
            std::int32_t flag16 = 0;
            fnb_SetupFlag(me, &flag16, 16);
            if (called != 0 || flag16 != 0)
            {
                Set(self, mi_Target_WordA, 0);
                Set(self, mi_Filter_Word1732, 0);
                fn_Target_Choose(me);
            }
        }
        fn_Action_Change(me, 5, -1, 1, 1);
        break;
    }
    default:
        break;
    }
    return kGoOn;
}

// Hands the body back to normal movement. The argument only decides whether the state goes to 5;
// the resets happen either way.
void fn_Cinematic_Leave(ObjRef actor, std::int32_t setState)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    OBJ_GameObject* object = frame.object();
    // The initial action is restored only if an action source was recorded.
    if (Get(self, mo_Cinematic_ActionSource) != kNoObject)
    {
        AI_Act_RestoreInitAction(object);
    }
    if (setState != 0)
    {
        Set(self, mi_Cinematic_State, 5);
    }
    const MATH_Vector gravity{0.0f, 0.0f, -25.0f};
    AI_Dyn_SetGravity(object, &gravity);
    // Stops the motion left from before, so that the boss starts from rest under the gravity just
    // set.
    const MATH_Vector still{};
    AI_Dyn_SetSpeed(object, &still);
    AI_Col_ChangeZoneMaskA(object, 0x405, 0);
    Set(self, mf_Timer412, AI_Rand_Float(20.0f, 40.0f));
}

void fnb_Cinematic_IsActive(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    // Only states 1 and 2 count as active; from 3 on, where bhv_Cinematic takes over, the answer
    // is 0.
    const std::int32_t state = Get(frame.instance(), mi_Cinematic_State);
    *out = state == 1 || state == 2 ? 1 : 0;
}

void fnb_SetupFlag(ObjRef actor, std::int32_t* out, std::int32_t mask)
{
    // One shared bit is enough for a yes: flags of 48 give 1 for mask 16 and 0 for mask 128.
    Procedure frame(actor, kModel);
    *out = (Get(frame.instance(), mi_Setup_Flags) & mask) != 0 ? 1 : 0;
}

void fn_Target_Choose(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    ObjRef target = kNoObject;
    std::int32_t fromSlot = 0;
    // Setup flag 128 skips the search and takes global object 0 directly.
    fnb_SetupFlag(actor, &fromSlot, 128);
    if (fromSlot != 0)
    {
        target = RefOf(AI_Glob_GetObject(0));
    }
    else
    {
        MATH_Vector aim{};
        fnv_GetAimVector(actor, &aim);
        std::int32_t filter = 0;
        fni_GetTargetFilter(actor, &filter);
        Combat_Manager::fno_FindBestActor(Keys()[kCombatManager], &target, Get(self, mi_AlliedType),
                                          Get(self, mo_Now_Me), Get(self, mv_Nav_Position), aim, 0.785398f, 0.785398f,
                                          0.0f, 0.0f, filter);
    }
    // An empty result leaves the old target, state and destination untouched.
    if (target == kNoObject)
    {
        return;
    }
    fn_SetTarget(actor, target);
    fn_CryForHelp_AddZone(actor, target);
    Set(self, mi_State, 53);
    // The destination is where the target stands at this moment; it does not follow the target by
    // itself.
    fn_SetDestination(actor, PositionOf(target));
}

} // namespace scripts::Sivrena
