// The second half of the high vault over an enemy: at the end of the first action the quarter's second
// vault action plays with layer 1 weighted by the vault's distance; a wall report may start a wall attack,
// and the action's second item takes the player off the ground with the action already playing.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolreports.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_behaviours.h"
#include "scripts/player/talvan_entryvars.h"
#include "scripts/player/talvan_fight.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"

namespace scripts::Talvan
{
namespace
{
constexpr auto mai_HighVaultActions = Array2Of<std::int32_t>(kVars, "mai_HighVaultActions");
constexpr auto mf_VaultDistanceFactor = VarOf<float>(kVars, "mf_VaultDistanceFactor");
constexpr auto kHighvaultGrabQuarter = VarOf<std::int32_t>(kVars, "mi_GrabQuarter");

constexpr std::int32_t kFirstAction = 1601;
constexpr std::int32_t kSecondAction = 1604;
constexpr std::int32_t kVaultPosition = 2;
constexpr std::int32_t kSecondVaultRow = 3;
constexpr std::int32_t kHighvaultWallReport = 128;
constexpr std::int32_t kTakeOffItem = 1;
constexpr std::int32_t kWeightedLayer = 1;

std::int32_t SecondAction(const AI_Instance* instance)
{
    return GetAt(instance, mai_HighVaultActions, {Get(instance, kHighvaultGrabQuarter), kSecondVaultRow});
}
} // namespace

int bhv_HighEnemyVault()
{
    const ObjRef actor = RefOf(AI_CurObject);
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    if (!instance)
    {
        return kGoOn;
    }
    Set(instance, mi_CommPosition, kVaultPosition);
    Set(instance, mi_CommPositionParam, kVaultPosition);
    const std::int32_t subState = Get(instance, mi_SubState);
    if (subState == kFirstAction)
    {
        if (!AI_Act_IsActionEnded(player))
        {
            return kGoOn;
        }
        fn_SetAction(actor, SecondAction(instance));
        AI_Ani_ResetLayers(player);
        AI_Ani_SetLayerWeight(player, kWeightedLayer, Get(instance, mf_VaultDistanceFactor));
        AI_Ani_SetLayerOptions(player, kWeightedLayer, 1, 0);
        Set(instance, mi_SubState, kSecondAction);
        return StopTrack();
    }
    if (subState != kSecondAction)
    {
        return kGoOn;
    }
    if (AI_Col_HasReport(player, kHighvaultWallReport))
    {
        std::int32_t started = 0;
        fn_TryWallAttackOnButton(actor, &started);
        if (started)
        {
            return StopTrack();
        }
    }
    if (AI_Act_GetActionItem(player) != kTakeOffItem)
    {
        return kGoOn;
    }
    Set(instance, mv_TurnTarget, MATH_Vector{});
    fn_LeaveGroundDefault(actor, SecondAction(instance), 0, 0, kNoAction, 0, 0, 0);
    return StopTrack();
}

} // namespace scripts::Talvan
