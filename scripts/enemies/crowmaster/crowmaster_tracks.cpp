// The CrowMaster's set-up, start and removal tracks.
#include "scripts/enemies/crowmaster/crowmaster.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimaterial.h"
#include "engine/ai/natives/aimath.h"
#include "scripts/enemies/common/common_bodyinit.h"
#include "scripts/enemies/crowmaster/crowmaster_actions.h"
#include "scripts/enemies/crowmaster/crowmaster_body.h"
#include "scripts/enemies/crowmaster/crowmaster_navigation.h"
#include "scripts/enemies/crowmaster/crowmaster_shared.h"
#include "scripts/enemies/crowmaster/crowmaster_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::CrowMaster
{
namespace
{
constexpr std::int32_t kInitStateByte = 127;
constexpr std::uint32_t kInitDynamicsFlags = 0x40000004;
constexpr std::int32_t kHealth = 300;
constexpr float kRemoveDelay = 10.6f;
constexpr std::int32_t kPelvisElements = 6;

// Each word goes through static_cast, so a stored 0xFFFFFFFF becomes -1 in a std::int32_t run. N
// is taken from the table, so the run must have room for at least that many elements.
template <class T, std::size_t N> void Fill(AI_Instance* self, Run<T> run, const std::uint32_t (&words)[N])
{
    for (std::size_t i = 0; i < N; ++i)
    {
        SetAt(self, run, static_cast<std::int64_t>(i), static_cast<T>(words[i]));
    }
}

// The words are float bit patterns and are reinterpreted, not converted: 0x3F800000 becomes 1.0,
// where a static_cast would give 1065353216.0. A table that does not hold exactly five words will
// not compile.
void FillFloats(AI_Instance* self, Array<float> array, const std::uint32_t (&words)[5])
{
    for (std::int64_t i = 0; i < 5; ++i)
    {
        SetAt(self, array, i, std::bit_cast<float>(words[i]));
    }
}

// The values the variable table gives at initialisation.
void ResetVariables(AI_Instance* self)
{
    const MATH_Vector zero{};
    // mf_Random_Countdown is not among these; bhv_Init gives it a random start after this function
    // returns.
    for (Var<float> clock : {mf_Approach_Timer, mf_Stun_Timer, mf_HurtCheck_Time, mf_Death_Elapsed, mf_Teleport_Timer,
                             mf_Dash_Speed, mf_Hidden_Timer, mf_Wait_Timer})
    {
        Set(self, clock, 0.0f);
    }
    for (Var<std::int32_t> word :
         {mb_Teleporting, mb_Nav_BlockedAhead, mb_Reappear_Now, mb_Attack_Hit, mb_Interaction36_Sent, mi_Hit_Count})
    {
        Set(self, word, 0);
    }
    Set(self, mo_Teleport_Destination, kNoObject);
    Set(self, mo_Cloth_Root, kNoObject);
    Set(self, mo_Clothing_Skirt, kNoObject);
    SetAt(self, mai_Attachment_State, 0, 0);
    // From here on the starting values are not plain zeroes, so these variables cannot simply join
    // the loops above.
    Set(self, mb_Spawn_Remains, 1);
    Set(self, mi_Info_Life_Level, 1);
    Set(self, mb_Combo_Step_Armed, 1);
    Set(self, mi_Combo, -1);
    Set(self, mf_Remove_Timer, kRemoveDelay);
    Fill(self, mai_Combo_Level1, kCombosLevel1);
    Fill(self, mai_Combo_Level2, kCombosLevel2);
    Fill(self, mai_Combo_Level3, kCombosLevel3);
    Set(self, mv_Dash_Origin, zero);
    Set(self, mv_Dash_Vector, zero);
    Set(self, mv_Combo_Point, zero);
}
} // namespace

// Works on the current object and instance. ResetVariables must run before the later steps that
// give variables their own values, and mo_Now_Me is stored early because the weapon code compares
// touched objects with it.
int bhv_Init()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(object);
    common::Body_InitDynamics(object, kInitStateByte, kInitDynamicsFlags);
    Set(self, mo_Now_Me, me);
    fn_Navigation_UpdateState(me);
    fn_SetTarget(me, kNoObject);
    FillFloats(self, maf_Sight_TurnRateMax, kTurnRatesMax);
    FillFloats(self, maf_Sight_TurnAccel, kTurnAccels);
    ResetVariables(self);
    Set(self, mf_Random_Countdown, AI_Rand_Float(2.0f, 15.0f));
    // ResetVariables does not write mi_Info_FightMode, so the choice below does not rest on a
    // reset default.
    const std::int32_t fight = Get(self, mi_Info_FightMode);
    if (fight == kFightLevels || fight == kFightSingleLevel)
    {
        Set(self, mi_HP_Max, kHealth);
    }
    else
    {
        // Another mode is only reported: this branch leaves mi_HP_Max as it was, and set-up
        // carries on to its normal end.
        Diag_Hook("CrowMaster::bhv_Init");
    }
    fn_SetActorMode(me, kModeSetUp);
    fn_Setup_Pelvis(me);
    fn_Attack_ClearHits(me);
    Set(self, mf_HurtCheck_Time, 0.0f);
    // Read only by the per-frame tracks.
    Set(self, mi_Word504, 0);
    Set(self, mi_Word824, 0);
    Set(self, mi_Cinematic_Count, 0);
    return kGoOn;
}

// Needs mo_Bone_Pelvis to be filled beforehand, since elements 0 to 5 of that object are enabled
// before the fight starts.
int bhv_Start()
{
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(AI_CurObject);
    OBJ_GameObject* pelvis = ObjectOf(Get(self, mo_Bone_Pelvis));
    for (std::int32_t element = 0; element < kPelvisElements; ++element)
    {
        AI_Vis_SetLevelEnabled(pelvis, element, 0, 1);
    }
    StartFight(me, self, true);
    return kGoOn;
}

// Removal here is a change of actor mode; this track destroys nothing itself and lets the script
// go on.
int bhv_Remove()
{
    fn_SetActorMode(RefOf(AI_CurObject), kModeRemoved);
    return kGoOn;
}

} // namespace scripts::CrowMaster
