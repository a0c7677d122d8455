/*
 * Gives the main actor what a gate hands out. Life upgrades and weapons go through the Talvan
 * procedures, while the element swap travels as two AI messages. Both pickups share one event
 * screen helper, which does nothing unless the universe flag is on.
 */
#include "scripts/levels/gate_pickups.h"

#include "engine/ai/aimessages.h"
#include "scripts/camera/global.h"
#include "scripts/camera/universe_model.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/levels/gate.h"
#include "scripts/objects/protocol.h"
#include "scripts/player/talvan_lifepoints.h"
#include "scripts/player/talvan_weapons.h"

namespace scripts::gates
{
namespace
{
constexpr std::int32_t kLifeUpgradeMessage = 7;
constexpr std::int32_t kEventElements = 288;
constexpr std::int32_t kElementsChannel = 22;

// The event message shown when the universe says so.
void ShowEventMessage(KeyCache<2>& keys, std::int32_t number)
{
    if (Get(GameStateOf(keys[0]), Universe::kEventMessagesOn))
    {
        Global::fn_ShowEventScreen(keys[1], number);
    }
}

void SendElements(ObjRef gate, OBJ_GameObject* main, MATH_Vector vector, float value)
{
    AI_Msg_SendFull(main, objects::kMsgEvent, ObjectOf(gate), nullptr, vector, {}, value, 0.0f, kEventElements,
                    kElementsChannel);
}
} // namespace

void fn_Gate_GiveLifeUpgrade(ObjRef gate, std::int32_t bit)
{
    KeyCache<2>& keys = Keys();
    Procedure frame(gate);
    // Comes before the actor check, so the message can appear even with no main actor;
    // fn_Gate_GiveWeapon returns first instead.
    ShowEventMessage(keys, kLifeUpgradeMessage);
    if (ObjectOf(kMainActor))
    {
        Talvan::fn_UpgradeLife(kMainActor, bit);
    }
}

void fn_Gate_GiveWeapon(ObjRef gate, std::int32_t slot, std::int32_t eventMessage)
{
    KeyCache<2>& keys = Keys();
    Procedure frame(gate);
    if (!ObjectOf(kMainActor))
    {
        return;
    }
    // Starts as kNoObject so that a lookup that leaves it untouched equips nothing.
    ObjRef weapon = kNoObject;
    Talvan::fn_GetCollectedWeapon(kMainActor, &weapon, 0, slot);
    if (weapon != kNoObject)
    {
        Talvan::fn_SetMainWeapon(kMainActor, weapon);
    }
    // Zero means no message; any other number is requested even if the slot gave no weapon.
    if (eventMessage != 0)
    {
        ShowEventMessage(keys, eventMessage);
    }
}

void fn_Gate_SwapPlayerElements(ObjRef gate)
{
    Procedure frame(gate);
    // Sends (3, 1, 0) with 0.0, then (3, 0, 0) with 1.0.
    SendElementPair(frame.self(), 0.0f, 1.0f);
}

void SendElementPair(ObjRef gate, float first, float second)
{
    if (OBJ_GameObject* main = ObjectOf(kMainActor))
    {
        SendElements(gate, main, {3.0f, 1.0f, 0.0f}, first);
        SendElements(gate, main, {3.0f, 0.0f, 0.0f}, second);
    }
}

} // namespace scripts::gates
