// The player's persistent record saved at a checkpoint (four packed words the start-up's restore reads
// back, and two words of the game state), the rewind recorder switched by where rewinding is allowed, the
// rewind budget asked of the rewind manager, the attachment's debug report and the charge step's progress.
#include "engine/ai/natives/aicinema.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/airecord.h"
#include "engine/ai/natives/aivcr.h"
#include "scripts/camera/global.h"
#include "scripts/camera/vcr_manager.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_deathvalue.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_targettests.h"
#include "scripts/player/talvan_timevars.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_weapons.h"

namespace scripts::Talvan
{
namespace
{
constexpr auto mb_HierarchyCheckOn = VarOf<std::int32_t>(kVars, "mb_HierarchyCheckOn");
constexpr auto mi_HierarchyCheckCount = VarOf<std::int32_t>(kVars, "mi_HierarchyCheckCount");
constexpr auto kSecondWeaponValue = CrossOf<std::int32_t>(kWrites, "GameStateWeaponTemplate");
constexpr auto kSavedMode = CrossOf<std::int32_t>(kWrites, "GameStateCopiedValue");

constexpr std::int32_t kNoRecord = -1;
constexpr std::uint32_t kStickingFlag = 0x40000000;
constexpr std::int32_t kHierarchyReportPeriod = 10;

enum RecordKey
{
    kGameState,
    kRecordGlobal,
    kRewindManager,
};

KeyCache<3>& RecordKeys()
{
    static KeyCache<3> cache(
        {{type::Object, kGameStateKey}, {type::Object, Global::kObjectKey}, {type::Object, VCR_Manager::kObjectKey}});
    cache.Refresh();
    return cache;
}

// Low + high x 65536 in wrapping 32-bit arithmetic, each half cut to its 16 bits.
std::int32_t Packed(std::int32_t low, std::int32_t high)
{
    return WrappingSum(low & 0xFFFF, WrappingProduct(high & 0xFFFF, 65536));
}
} // namespace

void fn_SavePlayerRecord(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    const std::int32_t key = Get(instance, mi_SaveRecordId);
    if (!instance || key == kNoRecord)
    {
        return;
    }
    if (!AI_InstRec_Find(key))
    {
        AI_InstRec_AttachExtended(key);
    }
    AI_Instance* gameState = GameStateOf(RecordKeys()[kGameState]);
    std::int32_t secondValue = -1;
    fn_GetSecondWeaponValueE(actor, &secondValue);
    Set(gameState, kSecondWeaponValue, secondValue);
    std::int32_t secondSaved = 0;
    const ObjRef second = Get(instance, mo_SecondWeapon);
    if (second != kNoObject)
    {
        fni_GetSavedWord(second, &secondSaved);
    }
    ObjRef main = kNoObject;
    fn_GetWeaponObject(actor, &main, 0);
    std::int32_t mainSlot = -1;
    fn_GetWeaponSlotOfObject(actor, &mainSlot, main);
    const std::int32_t words[] = {
        Packed(Get(instance, mi_Life), Get(instance, mi_LifeMax)),
        Packed(Get(instance, mi_Power), Get(instance, mi_UpgradeLevel)),
        Packed(Get(instance, mi_LifeUpgradeBits), secondSaved),
        mainSlot,
    };
    for (int i = 0; i < 4; ++i)
    {
        // Each word's native leaves the target instance; the record is found again for the next.
        AI_InstRec_Find(key);
        AI_InstRec_SetWord(i, words[i]);
    }
    Set(gameState, kSavedMode, Get(instance, mi_SavedMode));
}

void fn_UpdateRewindRecording(ObjRef actor)
{
    Procedure frame(actor, kModel);
    const AI_Instance* instance = frame.instance();
    if (!instance || AI_Map_IsOpen())
    {
        return;
    }
    std::int32_t allowed = 0;
    Global::fnb_IsPlayableWorld(RecordKeys()[kRecordGlobal], &allowed);
    if (allowed && Get(instance, mb_RewindEnded))
    {
        if (!AI_Vcr_IsRecording())
        {
            AI_Vcr_StartRecording();
        }
    }
    else if (AI_Vcr_IsRecording())
    {
        AI_Vcr_StopRecording();
    }
}

void fn_RequestRewindBudget(ObjRef actor, float seconds)
{
    Procedure frame(actor, kModel);
    VCR_Manager::fn_RaiseRewindHold(RecordKeys()[kRewindManager], seconds);
}

void fn_ReportDeathValue(ObjRef actor, std::int32_t value)
{
    fn_RequestRewindBudget(actor, static_cast<float>(value));
}

void fn_CheckHierarchy(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    if (!instance || !player)
    {
        return;
    }
    const std::int32_t count = WrappingSum(Get(instance, mi_HierarchyCheckCount), 1);
    Set(instance, mi_HierarchyCheckCount, count);
    if (!Get(instance, mb_HierarchyCheckOn) || AI_Math_ModInt(count, kHierarchyReportPeriod) != 0)
    {
        return;
    }
    if (AI_Obj_GetFather(player))
    {
        Diag_Hook("Hierarchy is set to : ");
    }
    // Setting no flag answers the flags as they are.
    if (static_cast<std::uint32_t>(AI_Dyn_SetFlags(player, 0, 0)) & kStickingFlag)
    {
        Diag_Hook("Sticking is set");
    }
}

void fn_GetChargeStepRatio(ObjRef actor, float* out)
{
    Procedure frame(actor, kModel);
    const AI_Instance* instance = frame.instance();
    *out = 0.0f;
    const float start = Get(instance, mf_ChargeStartTime);
    const float step = Get(instance, mf_ChargeStepTime);
    // A step of no length has no progress to give (the quotient would be infinite).
    if (!(start > 0.0f) || step == 0.0f)
    {
        return;
    }
    float now = 0.0f;
    fn_GetRealTime(actor, &now);
    *out = (now - start) / step;
}

} // namespace scripts::Talvan
