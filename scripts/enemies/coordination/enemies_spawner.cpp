// The spawner's registered functions, its messages, the arming and stopping of its track 2 and the stop
// track that dismisses the children.
#include "scripts/enemies/coordination/enemies_spawner.h"

#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/camera/nonplayableworld.h"
#include "scripts/enemies/assassin/assassin.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/enemies_spawner_shared.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::Enemies_Spawner
{
namespace
{
constexpr std::int32_t kMsgStop = 111;
constexpr std::uint32_t kRecordedFlag = 0x1000;

// The configured start and stop messages are tested before the commands, so a message 7 that
// matches one of them is not also read as a save or release command. A start while armed, or a
// stop while not armed, matches its branch and does nothing.
void OnMessage(ObjRef spawner, AI_Instance* self, const AI_Message& message)
{
    const std::int32_t armed = Get(self, mi_Flags) & kArmed;
    if (MessageMatches(Get(self, mi_StartMessage), message))
    {
        if (!armed)
        {
            // The request count is refilled even when the kills have already reached the template
            // count and no generation starts.
            Set(self, mi_RequestCount, static_cast<std::int32_t>(kActors));
            if (Get(self, mi_KillCount) < TemplateCount(spawner))
            {
                fn_Generation_Start(spawner);
            }
        }
    }
    else if (MessageMatches(Get(self, mi_StopMessage), message))
    {
        if (armed)
        {
            // With 2 kills and 5 templates the completion bit is dropped on a stop; with 5 kills
            // it stays as it is.
            if (Get(self, mi_KillCount) < TemplateCount(spawner))
            {
                ChangeFlags(self, kComplete, 0);
            }
            Set(self, mf_StartTime, AI_Time_GetCurrent());
            fn_Generation_Stop(spawner);
        }
    }
    else if (message.id == kMsgCommand && message.i1 == kCommandSave)
    {
        MemSave(spawner);
    }
    else if (message.id == kMsgCommand && message.i1 == kCommandReleaseWaiting)
    {
        fn_Children_ReleaseWaiting(spawner);
    }
}
} // namespace

int bhv_Messages()
{
    const ObjRef spawner = RefOf(AI_CurObject);
    AI_Instance* self = AI_CurInstance;
    // The armed bit is read anew for each message, so a start and then a stop in the same pass arm
    // the spawner and then begin its stopping.
    ForEachMessage(AI_CurObject, [&](const AI_Message& message) { OnMessage(spawner, self, message); });
    return kGoOn;
}

int bhv_Init()
{
    AI_Instance* self = AI_CurInstance;
    AI_Msg_EnableReceive(AI_CurObject);
    // ChangeFlags takes the bits to clear, then the bits to set. Bits in neither list, such as
    // kComplete and kStopped, keep their values.
    ChangeFlags(self, kArmed | kStopping | 0x8, kIdle);
    const std::int32_t key = Get(self, mi_InstanceKey);
    // The key and flag checks only report; the setup goes on after them.
    if (key == -1)
    {
        Diag_Hook("Enemies_Spawner::bhv_Init: the spawner has no instance key");
    }
    else if (AI_Obj_GetKey(AI_CurObject) != key)
    {
        Diag_Hook("Enemies_Spawner::bhv_Init: the instance key is not the spawner's own key");
    }
    if (!AI_Obj_TestExtendedFlags(AI_CurObject, kRecordedFlag))
    {
        Diag_Hook("Enemies_Spawner::bhv_Init: the spawner lacks extended flag 0x1000");
    }
    // Count and entries are emptied together, because the live list is compact and its entries are
    // read up to the count. The kept references are not touched here.
    Set(self, mi_ChildCount, 0);
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kActors); ++i)
    {
        SetAt(self, mao_Children, i, kNoObject);
    }
    // The weapons of the first three actors of every layout must name a weapon.
    for (std::int64_t layout = 0; layout < kLayouts; ++layout)
    {
        for (std::int64_t f = 0; f < 3; ++f)
        {
            // The index is actor first, then layout. An empty entry is accepted; only a weapon
            // that is named but resolves to no live object is reported.
            const ObjRef weapon = GetAt(self, mao_Weapons, {f, layout});
            ObjRef resolved = kNoObject;
            if (weapon != kNoObject)
            {
                Assassin::fno_GetWeapon(weapon, &resolved);
                if (!ObjectOf(resolved))
                {
                    Diag_Hook("Enemies_Spawner::bhv_Init: a weapon does not resolve to a weapon object",
                              {static_cast<float>(f), static_cast<float>(layout)});
                }
            }
        }
    }
    return kGoOn;
}

int bhv_Load()
{
    const ObjRef spawner = RefOf(AI_CurObject);
    MemLoad(spawner);
    // The record is loaded before this test, so the test sees the state after loading. The spawner
    // arms itself only when the search for message 110 gives a negative index.
    if (Get(AI_CurInstance, mi_ArmOnLoad) != 0 && AI_Msg_FindIndex(AI_CurObject, 110, -1) < 0)
    {
        fn_Generation_Start(spawner);
    }
    return kGoOn;
}

int bhv_Release()
{
    const ObjRef spawner = RefOf(AI_CurObject);
    // The record is written before the children and the kept references are told to drop the
    // spawner.
    MemSave(spawner);
    fn_References_Release(spawner);
    return kGoOn;
}

int bhv_Save()
{
    MemSave(RefOf(AI_CurObject));
    return kGoOn;
}

// Runs on track 2 after fn_Generation_Stop and works in two phases: it dismisses children until
// none is left, and only then counts the delay down. With a delay of 2.0 s, frames of 0.5 s and no
// children, the fourth pass brings the timer to 0 and finishes the stop.
int bhv_Stop()
{
    AI_Instance* self = AI_CurInstance;
    const ObjRef spawner = RefOf(AI_CurObject);
    if (!(Get(self, mi_Flags) & kStopping))
    {
        return kGoOn;
    }
    if (Get(self, mi_ChildCount) > 0)
    {
        fn_Children_Dismiss(spawner);
        // The count is read again because children may leave during the dismissal; when the last
        // one does, the countdown starts in this same pass.
        if (Get(self, mi_ChildCount) > 0)
        {
            return kGoOn;
        }
    }
    const float left = Get(self, mf_StopTimer) - AI_Time_GetFrameTime();
    Set(self, mf_StopTimer, left);
    if (left > 0.0f)
    {
        // A non-playable world cuts short whatever is left of the delay.
        std::int32_t special = 0;
        camera::fnb_IsNonPlayableWorld(Keys()[kStopWaitObject], &special);
        if (!special)
        {
            return kGoOn;
        }
    }
    Set(self, mf_StopTimer, 0.0f);
    // The spawner ends up idle and stopped. A later fn_Generation_Start leaves kStopped set;
    // fn_Reset drops it, since it overwrites the whole flag word.
    ChangeFlags(self, kArmed | kStopping | 0x8 | kComplete | 0x40 | 0x80, kIdle | kStopped);
    AI_Flow_StopTrack(2);
    return kGoOn;
}

void fn_Generation_Start(ObjRef spawner)
{
    Procedure frame(spawner, kModel);
    AI_Instance* self = frame.instance();
    // An armed spawner is left alone, so a repeated start does not switch track 2 again.
    if (!self || (Get(self, mi_Flags) & kArmed))
    {
        return;
    }
    AI_Flow_SwitchTrack(2, Keys().Function(kGenerateFn));
    ChangeFlags(self, kIdle | kStopping | 0x8, kArmed);
}

void fn_Generation_Stop(ObjRef spawner)
{
    Procedure frame(spawner, kModel);
    AI_Instance* self = frame.instance();
    if (!(Get(self, mi_Flags) & kArmed))
    {
        return;
    }
    // bhv_Stop returns at once unless kStopping is set, and it counts down mf_StopTimer, so both
    // are prepared before track 2 is switched to it.
    ChangeFlags(self, kIdle | kArmed | 0x8, kStopping);
    Set(self, mf_StopTimer, Get(self, mf_StopDelay));
    AI_Flow_SwitchTrack(2, Keys().Function(kStopFn));
}

void fn_Reset(ObjRef spawner)
{
    Procedure frame(spawner, kModel);
    AI_Instance* self = frame.instance();
    // This is a plain write and not ChangeFlags: every other bit goes, kAllDead and kComplete
    // included.
    Set(self, mi_Flags, kIdle);
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kThresholds); ++i)
    {
        SetAt(self, mai_ThresholdDone, i, 0);
    }
    Set(self, mf_StopTimer, 0.0f);
    Set(self, mf_StartTime, 0.0f);
    Set(self, mi_NextActor, 0);
    // The value kActors stands for no request outstanding when fni_Manager_GetAvailable subtracts
    // the requests.
    Set(self, mi_RequestCount, static_cast<std::int32_t>(kActors));
    Set(self, mi_KillCount, 0);
    Set(self, mf_LastGenerationTime, 0.0f);
    Set(self, mi_Used, 1);
}

// Whatever the combat manager's switch says: the dispatch reaches the children's models without the
// manager, and a child left naming a freed spawner would read it at its own removal.
void fn_References_Release(ObjRef spawner)
{
    Procedure frame(spawner, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef manager = Keys()[kCombatManager];
    // Both loops walk the whole run and skip empty entries, so they do not rely on the counts. The
    // spawner's own lists are not cleared here.
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kActors); ++i)
    {
        if (const ObjRef child = GetAt(self, mao_Children, i))
        {
            Combat_Manager::fn_Reference_RemoveFromActor(manager, child, frame.self());
        }
    }
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kReferences); ++i)
    {
        if (const ObjRef reference = GetAt(self, mao_References, i))
        {
            Combat_Manager::fn_Reference_RemoveFromActor(manager, reference, frame.self());
        }
    }
}

// A child may leave the list while it handles the message, so that another stands at its entry: the
// entry is looked at again, and each child is sent the message at most once a call.
void fn_Children_Dismiss(ObjRef spawner)
{
    Procedure frame(spawner, kModel);
    AI_Instance* self = frame.instance();
    ObjRef sent[kActors] = {};
    std::uint32_t sentCount = 0;
    // The index moves on only past an entry that needs no message. With children A, B, C, if A
    // leaves on its message, C takes entry 0 and is served next, then B; if A stays, it is found
    // among those sent and the index goes to 1.
    for (std::int32_t i = 0; i < Get(self, mi_ChildCount) && i < static_cast<std::int32_t>(kActors);)
    {
        const ObjRef child = GetAt(self, mao_Children, i);
        bool already = false;
        for (std::uint32_t k = 0; k < sentCount; ++k)
        {
            already = already || Designates(sent[k], child);
        }
        if (child == kNoObject || already || sentCount == kActors)
        {
            ++i;
            continue;
        }
        sent[sentCount++] = child;
        AI_Msg_SendId(ObjectOf(child), kMsgStop, 0);
        // The next actor index steps back once for each child messaged and stops at 0: from 2,
        // three children give 1, 0, 0.
        if (Get(self, mi_NextActor) > 0)
        {
            Set(self, mi_NextActor, Get(self, mi_NextActor) - 1);
        }
    }
}

void fn_Children_ReleaseWaiting(ObjRef spawner)
{
    Procedure frame(spawner, kModel);
    AI_Instance* self = frame.instance();
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kActors); ++i)
    {
        const ObjRef child = GetAt(self, mao_Children, i);
        // Only children whose slot still has arrival flag 0 get the go; fn_Slot_SetFlag raises
        // that flag to 1.
        if (child != kNoObject && GetAt(self, mai_SlotArrived, i) == 0)
        {
            AI_Msg_SendId(ObjectOf(child), kMsgCommand, kCommandGo);
        }
    }
}

} // namespace scripts::Enemies_Spawner
