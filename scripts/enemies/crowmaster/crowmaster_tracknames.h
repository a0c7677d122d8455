// The names the CrowMaster's pursuit and per-frame tracks give its variables, and the variable of the
// description each one is. The tracks' code uses the description's names; this table says which is which,
// each track name standing for one variable (checked at compile time).
#pragma once

#include "scripts/enemies/crowmaster/crowmaster_model.h"

#include <string_view>

namespace scripts::CrowMaster
{

struct TrackName
{
    const char* track;
    const char* var;
};

inline constexpr TrackName kTrackNames[] = {
    {"mi_ActionFlags", "mi_WaitFlags"},
    {"mi_ActorType", "mi_Info_FightMode"},
    {"o_Enemy", "mo_Player"},
    {"o_Me", "mo_Now_Me"},
    {"af_Bhv_Idle", "mfn_Bhv_Approach"},
    {"af_Bhv_Fight", "mfn_Bhv_Combat"},
    {"af_Bhv_Pursuit", "mfn_Bhv_Navigation"},
    {"f_IdleDelay", "mf_Approach_Timer"},
    {"f_AttackDelay", "mf_Attack_Delay"},
    {"f_CallDelay", "mf_CallDelay"},
    {"o_CallReceiver", "mo_CrowManager"},
    {"mi_AttackStep", "mb_Attack_Hit"},
    {"mi_Crowded", "mb_Nav_BlockedAhead"},
    {"mi_Path_Index", "mi_Nav_Node"},
    {"mi_Nav_Mode", "mi_Nav_Mode"},
    {"mi_Path_Hold", "mi_Path_Hold"},
    {"f_Path_Wait", "mf_Path_Wait"},
    {"f_Path_RetryDelay", "mf_Path_RetryDelay"},
    {"mi_DebugDisplay", "mb_Debug"},
    {"v_Position", "mv_Nav_Position"},
    {"v_Sight", "mv_Nav_Sight"},
    {"v_TargetPosition", "mv_Target_Position"},
    {"mi_Grid_CellUnder", "mi_GridCell"},
    {"mi_Grid_CellRight", "mi_Nav_CellRight"},
    {"mi_Grid_CellLeft", "mi_Nav_CellLeft"},
    {"mi_Grid_CellAhead", "mi_Nav_CellFront"},
    {"mi_Grid_CellBehind", "mi_Nav_CellBack"},
    {"v_Speed_History", "mav_Nav_SpeedSamples"},
    {"v_Speed_Mean", "mv_Nav_SmoothedSpeed"},
    // The held cell's mark: set while the cell carries it (1256), and the switch that lets it be put back.
    {"mi_Grid_CellMarked", "mb_Grid_Marking"},
    {"mi_Grid_Marking", "mb_Grid_Active"},
    {"v_Grid_MarkedCell", "mv_StartPosition"},
    {"mi_Grid_PreviousCell", "mi_Grid_HeldCellValue"},
    {"f_TimeActive", "mf_Attack_Readiness"},
    {"mi_ActorMode_Requested", "mi_ActorModeCopy"},
    {"o_Spawner", "mo_Spawner"},
    {"o_LastTarget", "mo_LastTarget"},
    {"o_Attached", "mao_Attachment"},
    {"mi_AttachedMode", "mi_Weapon_Visual"},
    {"mi_Hidden", "mb_Teleporting"},
    {"o_Body", "mo_Channel30"},
    {"o_BonePartB", "mo_Soul_Pelvis"},
    {"o_AnchorSource", "mo_Channel_Robe"},
    {"o_Anchored", "mo_Cloth_Root"},
    {"o_FollowerA", "mo_FX_RobeSmoke"},
    {"o_FollowerB", "mo_FX_RobeSmokeTrail"},
    {"mi_Push_State", "mi_AlertB_State"},
    {"v_Push_From", "mv_AlertB_Point"},
    {"f_Push_Cooldown", "mf_AlertB_Timer"},
    {"f_Timer_A", "mf_Stun_Timer"},
    {"f_Timer_B", "mf_TargetState_Timer"},
    {"f_Timer_C", "mf_Random_Countdown"},
    {"f_Timer_D", "mf_Timer_D"},
    {"f_Timer_E", "mf_Timer_E"},
    {"f_Timer_F", "mf_Grab_Timer"},
    {"f_Timer_G", "mf_Teleport_Timer"},
    {"f_Timer_H", "mf_Sight_TurnHold"},
    {"f_Timer_I", "mf_Timer_I"},
    {"f_Timer_J", "maf_Weapon_FadeTimer"},
    {"f_Timer_K", "mf_Timer_K"},
    {"f_Timer_L", "mf_Hidden_Timer"},
    {"f_Timer_M", "mf_Wait_Timer"},
    {"f_Timer_N", "mf_Timer_N"},
    {"v_Path", "mav_Path"},
    {"mi_Path_Cell", "mi_Path_Cell"},
    {"o_GridFilter", "mo_GridFilter"},
    {"v_AimPoint", "mv_AimPoint"},
    {"mi_Grid_Collected", "mai_Grid_Collected"},
    {"mi_CameraHidden", "mi_CameraHidden"},
    {"mi_NoCameraHide", "mi_NoCameraHide"},
    {"mi_ItemFlags", "mi_ItemFlags"},
    {"mi_NextItemBits", "mi_NextItemBits"},
    {"mi_FrameReset", "mi_FrameReset"},
    {"mi_Attacking", "mi_Attacking"},
    {"mi_StartCounter", "mi_StartCounter"},
    {"mi_AttachedOn", "mi_AttachedOn"},
    {"f_FallTime", "mf_FallTime"},
    {"f_Timer_O", "mf_Timer_O"},
    {"mi_Pushing", "mi_Pushing"},
    {"f_Push_Time", "mf_Push_Time"},
    {"v_Push_Direction", "mv_Push_Direction"},
    {"f_Push_Ramp", "mf_Push_Ramp"},
    {"f_Push_Speed", "mf_Push_Speed"},
};

// Each track name once, each standing for a variable of the description, no two names for one offset.
consteval bool TrackNamesAreSound()
{
    constexpr std::size_t n = sizeof(kTrackNames) / sizeof(kTrackNames[0]);
    // Each name looked up once: a lookup per pair outruns clang's evaluation step limit.
    std::uint32_t offsets[n] = {};
    for (std::size_t i = 0; i < n; ++i)
    {
        offsets[i] = FindVar(kVars, kTrackNames[i].var).offset;
    }
    for (std::size_t i = 0; i < n; ++i)
    {
        for (std::size_t j = i + 1; j < n; ++j)
        {
            if (std::string_view(kTrackNames[i].track) == kTrackNames[j].track || offsets[j] == offsets[i])
            {
                return false;
            }
        }
    }
    return true;
}
static_assert(TrackNamesAreSound());

} // namespace scripts::CrowMaster
