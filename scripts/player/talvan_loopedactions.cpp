// The looped action set that drinking and pushing hand the player to: the start, loop and end actions
// played by what each action's last item asks for, the life refilled while drinking, and the way back to
// movement, told to the pushed block and the camera object.
#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aipartgen.h"
#include "scripts/camera/camera_model.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_behaviours.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"

namespace scripts::Talvan
{
namespace
{
// Advances the looped state by one step: it records the comm position, then waits for the running
// action to end and lets that action's item flags choose what follows. The loop action starts
// again, the end action plays through PlayEnd, or LoopedactionsLeave notifies the others and
// returns the player to movement. A last check also leaves when the current action is none of the
// three that the instance holds.
constexpr std::int32_t kLoopPosition = 11;
constexpr std::int32_t kRefillItem = 1;
constexpr std::int32_t kSplashItem = 2;
constexpr std::int32_t kWaitRefillItem = 4;
constexpr std::int32_t kLeaveItem = 8;
constexpr std::int32_t kSplashFlag = 0x40000;
constexpr std::int32_t kLeftId = 2;
constexpr std::int32_t kLeftParameter = 207;

enum LoopedactionsKey
{
    kGenerator,
    kLoopedactionsCamera,
    kLoopedactionsKeyCount,
};

KeyCache<kLoopedactionsKeyCount>& LoopedactionsKeys()
{
    // The pairs stand in the order of LoopedactionsKey, because the enum value is the index by
    // which an object is looked up.
    static KeyCache<kLoopedactionsKeyCount> cache({{type::Object, 0x2E005825}, {type::Object, Camera::kObjectKey}});
    cache.Refresh();
    return cache;
}

// The end action, with the splash of the drink's generator.
void PlayEnd(ObjRef actor, const AI_Instance* instance)
{
    AI_PartGen_ChangeFlags(LoopedactionsKeys().Object(kGenerator), kSplashFlag, 0);
    fn_SetAction(actor, Get(instance, mi_LoopActionA));
}

int LoopedactionsLeave(ObjRef actor, const AI_Instance* instance)
{
    // With no object found for the held reference only this message is skipped; the camera is
    // still told and the player still goes back to movement.
    if (OBJ_GameObject* held = ObjectOf(Get(instance, mo_HangObject)))
    {
        AI_Msg_SendId(held, kLeftId, kLeftParameter);
    }
    AI_Msg_SendId(LoopedactionsKeys().Object(kLoopedactionsCamera), kLeftId, kLeftParameter);
    fn_TransitionToMovementOnSight(actor, 0, kNoAction, 0, 0);
    return kGoOn;
}
} // namespace

int bhv_LoopedActionSet()
{
    const ObjRef actor = RefOf(AI_CurObject);
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    if (!instance)
    {
        return kGoOn;
    }
    Set(instance, mi_CommPosition, kLoopPosition);
    if (AI_Act_IsActionEnded(player))
    {
        // The flags are tested in a fixed order and the first match wins, so an item with both 1
        // and 8 refills and loops instead of leaving. An ended action with none of the four bits
        // falls through to the check below.
        if (AI_Act_TestItemFlags(player, kRefillItem))
        {
            float refilled = 0.0f;
            fn_RefillLifeAtObject(actor, &refilled);
            fn_SetAction(actor, Get(instance, mi_LoopActionB));
        }
        else if (AI_Act_TestItemFlags(player, kSplashItem))
        {
            PlayEnd(actor, instance);
        }
        else if (AI_Act_TestItemFlags(player, kWaitRefillItem))
        {
            // Starts at 0, so the end action plays unless the call reports a waiting refill.
            std::int32_t waiting = 0;
            fnb_IsRefillWaiting(actor, &waiting);
            if (waiting)
            {
                fn_SetAction(actor, Get(instance, mi_LoopActionB));
            }
            else
            {
                PlayEnd(actor, instance);
            }
        }
        else if (AI_Act_TestItemFlags(player, kLeaveItem))
        {
            return LoopedactionsLeave(actor, instance);
        }
    }
    // This check also runs in mid-action, so an action from outside the set ends the state at
    // once, without waiting for its last item.
    const std::int32_t action = Get(instance, mi_CurrentAction);
    if (action != Get(instance, mi_LoopActionA) && action != Get(instance, mi_LoopActionB) &&
        action != Get(instance, mi_LoopActionC))
    {
        return LoopedactionsLeave(actor, instance);
    }
    return kGoOn;
}

} // namespace scripts::Talvan
