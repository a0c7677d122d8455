/*
 * Runs a portal that turns trigger messages into sector switches, a one-time upgrade or a full
 * trip for the main actor. bhv_Start puts bhv_Messages on track 0, which calls the procedures
 * directly or puts bhv_Sequence on track 2 for the trip. bhv_Sequence moves forward over repeated
 * calls by means of four flags in the instance block, and fn_Stop ends it and clears them. The
 * chosen slot is shared as well: fn_SelectSlot stores it, and the upgrade, the stage change and
 * the final world depend on it.
 */
#include "scripts/objects/io_portal.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aicinema.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/airecord.h"
#include "engine/ai/natives/aiworld.h"
#include "scripts/camera/camera_keys.h"
#include "scripts/camera/global.h"
#include "scripts/camera/universe_model.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/levels/levels.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/objects.h"
#include "scripts/objects/protocol.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_timepowers.h"

#include <iterator>

namespace scripts::IO_Portal
{
namespace
{
// The handles find their rows in kVars by name, so a rename in the model header must be made here
// too.
constexpr auto mo_FollowUp = VarOf<std::uint32_t>(kVars, "mo_FollowUp");
constexpr auto mi_SequenceStarted = VarOf<std::int32_t>(kVars, "mi_SequenceStarted");
constexpr auto mo_Sequence = VarOf<std::uint32_t>(kVars, "mo_Sequence");
constexpr auto mo_SlotTarget = VarOf<std::uint32_t>(kVars, "mo_SlotTarget");
constexpr auto mi_IOId = VarOf<std::int32_t>(kVars, "mi_IOId");
constexpr auto mao_SectorsOn = RunOf<std::uint32_t>(kVars, "mao_SectorsOn");
constexpr auto mo_Destination = VarOf<std::uint32_t>(kVars, "mo_Destination");
constexpr auto mi_SequenceSeen = VarOf<std::int32_t>(kVars, "mi_SequenceSeen");
constexpr auto mi_Slot = VarOf<std::int32_t>(kVars, "mi_Slot");
constexpr auto mi_SequenceDone = VarOf<std::int32_t>(kVars, "mi_SequenceDone");
constexpr auto mao_SectorsOffA = RunOf<std::uint32_t>(kVars, "mao_SectorsOffA");
constexpr auto mak_SlotWorlds = RunOf<std::int32_t>(kVars, "mak_SlotWorlds");
constexpr auto mao_SectorsOffB = RunOf<std::uint32_t>(kVars, "mao_SectorsOffB");
constexpr auto mi_Variant = VarOf<std::int32_t>(kVars, "mi_Variant");
constexpr auto mi_Arrived = VarOf<std::int32_t>(kVars, "mi_Arrived");

// This and kUpgrade are compared with a trigger message's i2; any other value starts the full
// trip.
constexpr std::int32_t kSwitchSectors = 2;
constexpr std::int32_t kUpgrade = 3;
// Has the same bits as the 0xFFFFFFFF that mi_Variant is given in kVars, so a portal without a
// variant shows no title.
constexpr std::int32_t kNoVariant = -1;
// The event message of each upgrade count; any other count shows 5.
constexpr std::int32_t kUpgradeEvents[] = {0, 1, 3, 6, 2, 6, 4, 6};
constexpr std::int32_t kOtherUpgradeEvent = 5;
// The worlds that open a part of the game, and the stage each sets.
constexpr std::int32_t kFirstPartWorld = 0x0812ff32;
constexpr std::int32_t kSecondPartWorld = 0x3300c45b;
constexpr std::int32_t kFirstPartStage = 3;
constexpr std::int32_t kSecondPartStage = 10;

// The cache is built on the first call and shared by the later ones, with a refresh each time.
// Entry 0 is the object passed to the Global functions.
KeyCache<1>& Interface()
{
    static KeyCache keys({KeySpec{type::Object, Global::kObjectKey}});
    keys.Refresh();
    return keys;
}

void ShowTitle(const AI_Instance* self)
{
    if (Get(self, mi_Variant) != kNoVariant)
    {
        AI_Gui_SetTitleTextIndex(Get(self, mi_Variant));
    }
}

// Clears the progress flags but leaves mi_Slot alone, so the chosen slot outlasts a finished trip.
void Reset(AI_Instance* self)
{
    Set(self, mi_SequenceDone, 0);
    Set(self, mi_SequenceSeen, 0);
    Set(self, mi_SequenceStarted, 0);
    Set(self, mi_Arrived, 0);
}

// Whether the sequence object's first variable is 0 (it is not running).
bool SequenceIdle(const AI_Instance* self)
{
    // Starts at 0, so a call that writes nothing counts as idle.
    std::int32_t first = 0;
    objects::fni_GetFirstInt(Get(self, mo_Sequence), &first);
    return first == 0;
}
} // namespace

int bhv_Init()
{
    AI_Msg_EnableReceive(AI_CurObject);
    Reset(AI_CurInstance);
    return kGoOn;
}

int bhv_Start()
{
    static KeyCache keys({KeySpec{type::Function, kMessagesKey}});
    keys.Refresh();
    const ObjRef portal = RefOf(AI_CurObject);
    if (IO_Manager::Ready())
    {
        IO_Manager::fn_RegisterIO(IO_Manager::Object(), portal, Get(AI_CurInstance, mi_IOId));
    }
    // The model lists no starting tracks, so without this switch the portal would not handle its
    // messages.
    AI_Flow_SwitchTrack(0, keys.Function(0));
    fn_Announce(portal);
    return kGoOn;
}

int bhv_Messages()
{
    static KeyCache keys({KeySpec{type::Function, kSequenceKey}});
    keys.Refresh();
    const ObjRef portal = RefOf(AI_CurObject);
    AI_Instance* self = AI_CurInstance;
    ForEachMessage(AI_CurObject,
                   [&](const AI_Message& message)
                   {
                       const bool event = message.id == objects::kMsgEvent;
                       // Both kinds of trigger carry the choice in i2, so they share the branches
                       // below.
                       if (message.id == objects::kMsgSwitchOn || (event && message.i1 == objects::kEventOn))
                       {
                           if (message.i2 == kSwitchSectors)
                           {
                               fn_SwitchSectors(portal);
                           }
                           else if (message.i2 == kUpgrade)
                           {
                               fn_GrantUpgrade(portal);
                               ShowTitle(self);
                           }
                           else
                           {
                               fn_SwitchSectors(portal);
                               // The progress flags are not cleared here; bhv_Init and fn_Stop
                               // leave them at 0 for the next trip.
                               AI_Flow_SwitchTrack(2, keys.Function(0));
                           }
                       }
                       else if (event && message.i1 == objects::kEventSelect)
                       {
                           // The slot number is passed on unchecked, as fn_SelectSlot does the
                           // range check.
                           fn_SelectSlot(portal, message.i2);
                       }
                   });
    return kGoOn;
}

// With a sequence object, one call starts it, later calls wait to see it running and then idle
// again, and the call that finds it idle also moves the actor. The call after that finishes the
// trip. Without a sequence object the first call sets mi_SequenceDone and moves the actor at once,
// and the second finishes.
int bhv_Sequence()
{
    const ObjRef portal = RefOf(AI_CurObject);
    AI_Instance* self = AI_CurInstance;
    if (!Get(self, mi_SequenceDone) && !Get(self, mi_SequenceStarted))
    {
        if (Get(self, mo_Sequence) != kNoObject)
        {
            fn_SendOn(portal, Get(self, mo_Sequence));
            Set(self, mi_SequenceStarted, 1);
        }
        else
        {
            Set(self, mi_SequenceDone, 1);
        }
    }
    else if (Get(self, mi_SequenceStarted) && !Get(self, mi_SequenceSeen))
    {
        // The sequence also reads as idle before it has begun, so it must be seen running first.
        // Otherwise the wait could end straight after the start message.
        Set(self, mi_SequenceSeen, SequenceIdle(self) ? 0 : 1);
    }
    else if (!Get(self, mi_SequenceDone) && Get(self, mi_SequenceSeen))
    {
        Set(self, mi_SequenceDone, SequenceIdle(self) ? 1 : 0);
    }
    if (Get(self, mi_SequenceDone) && !Get(self, mi_Arrived))
    {
        fn_MoveActorToDestination(portal);
        // Variant 0 passes 1 and variant 1 passes 2; any other variant, -1 included, plays no
        // video.
        if (Get(self, mi_Variant) == 0 || Get(self, mi_Variant) == 1)
        {
            AI_Video_PlayByType(1, Get(self, mi_Variant) + 1, 1, 0);
        }
        fn_AdvanceGameStage(portal);
        // Leaves the closing steps to the next call, since they sit in the else branch.
        Set(self, mi_Arrived, 1);
    }
    else if (Get(self, mi_Arrived))
    {
        fn_GrantUpgrade(portal);
        // A slot from the data outside the run moves the actor nowhere.
        const std::int32_t slot = Get(self, mi_Slot);
        const std::int32_t world = slot >= 0 && slot < static_cast<std::int32_t>(kSlots)
                                       ? GetAt(self, mak_SlotWorlds, static_cast<std::uint32_t>(slot))
                                       : objects::kNone;
        if (world != objects::kNone)
        {
            AI_Obj_SetWorldByKey(ObjectOf(kMainActor), world);
        }
        fn_SendOn(portal, Get(self, mo_FollowUp));
        // Comes last because it clears the flags that drive this function; the next trip then
        // begins at the first step.
        fn_Stop(portal);
    }
    return kGoOn;
}

int bhv_Remove()
{
    if (IO_Manager::Ready())
    {
        IO_Manager::fn_UnregisterIO(IO_Manager::Object(), RefOf(AI_CurObject));
    }
    return kGoOn;
}

void fn_Announce(ObjRef portal)
{
    Procedure frame(portal, kModel);
    if (frame.instance())
    {
        IO_Manager::AnnounceDelayed(frame.self(), Get(frame.instance(), mi_IOId));
    }
}

// Each pass switches off its entries from both off lists before switching on its own. Within a
// pass the switch-on therefore wins, but a sector in mao_SectorsOn[0] and mao_SectorsOffA[1] ends
// up off, because pass 1 comes later.
void fn_SwitchSectors(ObjRef portal)
{
    Procedure frame(portal, kModel);
    const AI_Instance* self = frame.instance();
    for (std::uint32_t i = 0; self && i < kSectorPairs; ++i)
    {
        for (const auto& off : {mao_SectorsOffA, mao_SectorsOffB})
        {
            if (const ObjRef sector = GetAt(self, off, i); sector != kNoObject)
            {
                levels::fn_Sector_SwitchOff(sector);
            }
        }
        if (const ObjRef sector = GetAt(self, mao_SectorsOn, i); sector != kNoObject)
        {
            levels::fn_Sector_SwitchOn(sector);
        }
    }
}

void fn_SelectSlot(ObjRef portal, std::int32_t slot)
{
    Procedure frame(portal, kModel);
    AI_Instance* self = frame.instance();
    if (!self || slot < 0 || slot >= static_cast<std::int32_t>(kSlots))
    {
        return;
    }
    // Stored before the target and flag checks, so the choice holds even when no message goes out.
    Set(self, mi_Slot, slot);
    if (Get(self, mo_SlotTarget) == kNoObject)
    {
        return;
    }
    std::int32_t open = 0;
    Global::fnb_TestFlagA(Interface()[0], &open, slot);
    if (open)
    {
        fn_SendOn(portal, Get(self, mo_SlotTarget));
    }
}

// Reached from the upgrade trigger and from the end of a trip. Both test the same slot flag, so an
// upgrade granted by one is not repeated by the other, while the refill runs either way.
void fn_GrantUpgrade(ObjRef portal)
{
    Procedure frame(portal, kModel);
    const ObjRef global = Interface()[0];
    const std::int32_t slot = Get(frame.instance(), mi_Slot);
    std::int32_t granted = 0;
    Global::fnb_TestFlagB(global, &granted, slot);
    if (!granted)
    {
        std::int32_t count = 0;
        Talvan::fn_GetUpgradeCount(kMainActor, &count);
        // The count is read before fn_Upgrade, so it is the number held so far: 0 gives event 0, 2
        // gives event 3, and 8 lies past the table and gives event 5.
        const std::int32_t event = count >= 0 && count < static_cast<std::int32_t>(std::size(kUpgradeEvents))
                                       ? kUpgradeEvents[count]
                                       : kOtherUpgradeEvent;
        // This setting controls the screen alone; the upgrade and its flag follow regardless.
        if (Get(camera::GameState(), Universe::kEventMessagesOn))
        {
            Global::fn_ShowEventScreen(global, event);
        }
        Talvan::fn_Upgrade(kMainActor);
        Global::fn_SetFlagB(global, slot);
    }
    Talvan::fn_RefillPower(kMainActor);
}

void fn_SendOn(ObjRef portal, ObjRef object)
{
    Procedure frame(portal, kModel);
    if (OBJ_GameObject* to = ObjectOf(object))
    {
        AI_Msg_SendId(to, objects::kMsgSwitchOn, 0);
    }
}

// Without a destination the actor stays put and no title appears, yet bhv_Sequence still counts
// the arrival as done and goes on.
void fn_MoveActorToDestination(ObjRef portal)
{
    Procedure frame(portal, kModel);
    const AI_Instance* self = frame.instance();
    OBJ_GameObject* destination = ObjectOf(Get(self, mo_Destination));
    if (!destination)
    {
        return;
    }
    MATH_Vector position{};
    MATH_Vector sight{};
    AI_Obj_GetPosition(destination, &position);
    AI_Obj_GetSight(destination, &sight);
    Talvan::fn_TeleportTo(kMainActor, position, sight);
    // Must follow the teleport, so that the snap applies to the ground at the destination and not
    // at the old place.
    Talvan::fn_SnapToGround(kMainActor);
    AI_Obj_SetWorldFromObject(ObjectOf(kMainActor), destination);
    ShowTitle(self);
}

void fn_AdvanceGameStage(ObjRef portal)
{
    Procedure frame(portal, kModel);
    const AI_Instance* self = frame.instance();
    if (!self || Get(self, mi_Variant) != 0 || Get(self, mi_Slot) != 0)
    {
        return;
    }
    // Both sides of the comparisons are world indices, so the two world keys are looked up first.
    // In the first world the stage becomes 3, in the second 10.
    const auto current = static_cast<std::int32_t>(AI_Wor_GetCurrentIndex());
    if (current == AI_Wor_FindKeyIndex(kFirstPartWorld))
    {
        Global::fn_EnterArea(Interface()[0], kFirstPartStage);
    }
    else if (current == AI_Wor_FindKeyIndex(kSecondPartWorld))
    {
        Global::fn_EnterArea(Interface()[0], kSecondPartStage);
    }
}

// Track 2 is the one bhv_Messages uses for the sequence, so the two numbers must stay the same.
void fn_Stop(ObjRef portal)
{
    Procedure frame(portal, kModel);
    AI_Flow_StopTrack(2);
    Reset(frame.instance());
}

} // namespace scripts::IO_Portal
