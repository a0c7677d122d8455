// The player's rest actions: the one the behaviour on its movement track rests with, the variation after a
// quiet time, and the end of the upper layer's reach.
#include "engine/ai/aitypes.h"
#include "engine/ai/natives/aiaction.h"
#include "platform/addr32.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_lifepoints.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_weapons.h"

#include <iterator>

namespace scripts::Talvan
{
namespace
{
constexpr std::int32_t kReachLayerAction = 238;

// What the row's behaviour rests with: a fixed action in hand and out of hand, or a variable's, or one of
// two by an item flag of the current action.
struct RestRow
{
    std::uint32_t key;
    std::int32_t inHand;
    std::int32_t outOfHand;
    // Zero means the row has no flag to test, and outOfHand is then used unconditionally.
    std::int32_t itemFlag = 0; // with it set on the current item, outOfHand; else alternative
    std::int32_t alternative = 0;
};
// Marks a row whose actions come from the two hang variables. Only inHand is compared with it.
constexpr std::int32_t kHangVariables = -1;
// The row order matters: the key cache in fn_SetBehaviourRestAction lists the same rows by index,
// so a new row needs its own entry there too.
constexpr RestRow kRestRows[] = {
    {0xBB000019, kHangVariables, kHangVariables},
    {0x4E000910, 228, 214, 8, 215},
    {0xBB000024, 255, 244},
    {0x057CC71E, 293, 293},
    {0xBB00001A, 293, 293},
    {0x3E000114, 293, 293},
    {0x057CC848, 331, 300, 64, 301},
    {0x057CCA46, 361, 339},
    {0x330008D9, 470, 470},
    {0x057CCB4D, 522, 522},
    {0x26000046, 522, 522},
    {0x1E000078, 908, 908},
};

bool InHand(ObjRef actor)
{
    std::int32_t drawn = 0;
    fn_IsMainWeaponDrawnIdle(actor, &drawn);
    return drawn != 0;
}
} // namespace

// Matches the function on the behaviour track against the table, picks that row's action by
// whether the main weapon is drawn, and sets it.
void fn_SetBehaviourRestAction(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    if (!instance)
    {
        return;
    }
    static KeyCache<std::size(kRestRows)> behaviours({{type::Function, kRestRows[0].key},
                                                      {type::Function, kRestRows[1].key},
                                                      {type::Function, kRestRows[2].key},
                                                      {type::Function, kRestRows[3].key},
                                                      {type::Function, kRestRows[4].key},
                                                      {type::Function, kRestRows[5].key},
                                                      {type::Function, kRestRows[6].key},
                                                      {type::Function, kRestRows[7].key},
                                                      {type::Function, kRestRows[8].key},
                                                      {type::Function, kRestRows[9].key},
                                                      {type::Function, kRestRows[10].key},
                                                      {type::Function, kRestRows[11].key}});
    behaviours.Refresh();
    const std::uint32_t running = ADDR32_FromPtr(instance->tracks[kBehaviourTrack].function);
    const bool inHand = InHand(actor);
    // These defaults stand when no row matches, as for ground movement, whose key is not in the
    // table.
    std::int32_t action = inHand ? 2 : 1;
    for (std::size_t i = 0; i < std::size(kRestRows); ++i)
    {
        const RestRow& row = kRestRows[i];
        // The zero test keeps an empty track from matching a key that resolved to zero.
        if (running == 0 || behaviours[i] != running)
        {
            continue;
        }
        if (row.inHand == kHangVariables)
        {
            action = Get(instance, inHand ? mi_HangAction152 : mi_HangAction136);
        }
        else if (inHand)
        {
            action = row.inHand;
        }
        else
        {
            // For key 0x4E000910 out of hand, item flag 8 set gives 214 and clear gives 215; in
            // hand, the branch above has already chosen 228.
            action = row.itemFlag == 0 || AI_Act_TestItemFlags(frame.object(), row.itemFlag) ? row.outOfHand
                                                                                             : row.alternative;
        }
        break;
    }
    fn_SetAction(actor, action);
}

// Runs a chain of early exits, so that a variation starts only with the weapon away and the
// running action ended.
void fn_UpdateIdleAction(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    std::int32_t due = 0;
    fn_IsRealTimeElapsed(actor, &due, Get(instance, mf_ArmedMoveStart), Get(instance, mf_ArmedMoveDelay));
    // Either condition lets the update go on: a player already in action 1 does not wait for the
    // delay, while in another action the time must have run out.
    if (!due && Get(instance, mi_CurrentAction) != 1)
    {
        return;
    }
    if (InHand(actor))
    {
        float now = 0.0f;
        fn_GetRealTime(actor, &now);
        // With the weapon in hand no variation is played, and the quiet time starts counting again
        // from now.
        Set(instance, mf_ArmedMoveStart, now);
        return;
    }
    // Lets the running action play to its end instead of cutting it off with the variation.
    if (!AI_Act_IsActionEnded(frame.object()))
    {
        return;
    }
    std::int32_t threshold = 0;
    fn_GetScaledValue25(actor, &threshold);
    // Only the low 16 bits of life are compared, so 65541 counts as 5 and, against a threshold of
    // 10, gives action 25. Life equal to the threshold takes the other branch.
    if ((Get(instance, mi_Life) & 0xFFFF) < threshold)
    {
        fn_SetAction(actor, 25);
    }
    else
    {
        fn_SetAction(actor, Get(instance, mi_Shape) != 0 ? 24 : 23);
    }
}

// Replaces only the reach action with 2; another action on the upper layer is left to run.
void fn_ResetUpperLayerAction(ObjRef actor)
{
    Procedure frame(actor, kModel);
    std::int32_t layerAction = 0;
    fn_GetLayerAction(actor, &layerAction);
    if (layerAction == kReachLayerAction)
    {
        fn_SetLayerAction(actor, 2);
    }
}

} // namespace scripts::Talvan
