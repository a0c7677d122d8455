// The handles of a camera zone's variables, made from its description.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/camera/cam_zone_model.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Cam_Zone
{

inline constexpr auto mb_Active = VarOf<std::int32_t>(kVars, "mb_Active");
inline constexpr auto mv_WaypointOffset = VarOf<MATH_Vector>(kVars, "mv_WaypointOffset");
inline constexpr auto mf_DefaultEndRate = VarOf<float>(kVars, "mf_DefaultEndRate");
inline constexpr auto mi_TestShape = VarOf<std::int32_t>(kVars, "mi_TestShape");
inline constexpr auto mi_WaypointAxes = VarOf<std::int32_t>(kVars, "mi_WaypointAxes");
inline constexpr auto mf_DefaultStartRate = VarOf<float>(kVars, "mf_DefaultStartRate");
inline constexpr auto mb_CameraType3 = VarOf<std::int32_t>(kVars, "mb_CameraType3");
inline constexpr auto mf_FreeCam_PreferredDistance = VarOf<float>(kVars, "mf_FreeCam_PreferredDistance");
inline constexpr auto mf_FreeCam_PreferredAngle = VarOf<float>(kVars, "mf_FreeCam_PreferredAngle");
inline constexpr auto mao_RelatedZones = ArrayOf<ObjRef>(kVars, "mao_RelatedZones");
inline constexpr auto mb_AllowStickInFixed = VarOf<std::int32_t>(kVars, "mb_AllowStickInFixed");
inline constexpr auto mo_PendulumPattern = VarOf<ObjRef>(kVars, "mo_PendulumPattern");
inline constexpr auto mf_ZoomMinFOV = VarOf<float>(kVars, "mf_ZoomMinFOV");
inline constexpr auto mi_ActivationState = VarOf<std::int32_t>(kVars, "mi_ActivationState");
inline constexpr auto mi_FreeCam_Option = VarOf<std::int32_t>(kVars, "mi_FreeCam_Option");
inline constexpr auto mi_ZoneUsedAs = VarOf<std::int32_t>(kVars, "mi_ZoneUsedAs");
inline constexpr auto mo_AlternateCamera = VarOf<ObjRef>(kVars, "mo_AlternateCamera");
inline constexpr auto mao_AlternateCameras = ArrayOf<ObjRef>(kVars, "mao_AlternateCameras");
inline constexpr auto mb_NoManualLook = VarOf<std::int32_t>(kVars, "mb_NoManualLook");
inline constexpr auto mv_BoxMargin = VarOf<MATH_Vector>(kVars, "mv_BoxMargin");
inline constexpr auto mi_DefaultRelation = VarOf<std::int32_t>(kVars, "mi_DefaultRelation");
inline constexpr auto mf_Roll = VarOf<float>(kVars, "mf_Roll");
inline constexpr auto mv_SightOffset = VarOf<MATH_Vector>(kVars, "mv_SightOffset");
inline constexpr auto mf_FreeCam_HeightAtMin = VarOf<float>(kVars, "mf_FreeCam_HeightAtMin");
inline constexpr auto mb_AllowManual = VarOf<std::int32_t>(kVars, "mb_AllowManual");
inline constexpr auto mf_FreeCam_HeightAtMax = VarOf<float>(kVars, "mf_FreeCam_HeightAtMax");
inline constexpr auto mo_SightTarget = VarOf<ObjRef>(kVars, "mo_SightTarget");
inline constexpr auto mb_Orbit = VarOf<std::int32_t>(kVars, "mb_Orbit");
inline constexpr auto mv_PitchLimits = VarOf<MATH_Vector>(kVars, "mv_PitchLimits");
inline constexpr auto mi_Priority = VarOf<std::int32_t>(kVars, "mi_Priority");
inline constexpr auto mb_UseSighting = VarOf<std::int32_t>(kVars, "mb_UseSighting");
inline constexpr auto mb_FreeCam_UsePreferred = VarOf<std::int32_t>(kVars, "mb_FreeCam_UsePreferred");
inline constexpr auto mb_AllowLinkedLook = VarOf<std::int32_t>(kVars, "mb_AllowLinkedLook");
inline constexpr auto mf_ReturnHoldTime = VarOf<float>(kVars, "mf_ReturnHoldTime");
inline constexpr auto mb_KeepInBox = VarOf<std::int32_t>(kVars, "mb_KeepInBox");
inline constexpr auto mv_FreeCam_LookOffsetNear = VarOf<MATH_Vector>(kVars, "mv_FreeCam_LookOffsetNear");
inline constexpr auto mai_Relations = ArrayOf<std::int32_t>(kVars, "mai_Relations");
inline constexpr auto mv_FreeCam_LookOffsetFar = VarOf<MATH_Vector>(kVars, "mv_FreeCam_LookOffsetFar");
inline constexpr auto mi_SpecialEffect = VarOf<std::int32_t>(kVars, "mi_SpecialEffect");
inline constexpr auto mf_OrbitMin = VarOf<float>(kVars, "mf_OrbitMin");
inline constexpr auto maf_StartRates = ArrayOf<float>(kVars, "maf_StartRates");
inline constexpr auto mi_FreeCam_HeightMode = VarOf<std::int32_t>(kVars, "mi_FreeCam_HeightMode");
inline constexpr auto mo_Reference = VarOf<ObjRef>(kVars, "mo_Reference");
inline constexpr auto mf_HoldTime = VarOf<float>(kVars, "mf_HoldTime");
inline constexpr auto mf_OrbitMax = VarOf<float>(kVars, "mf_OrbitMax");
inline constexpr auto mb_NoSightEscape = VarOf<std::int32_t>(kVars, "mb_NoSightEscape");
inline constexpr auto mb_FreeCam_AngleFree = VarOf<std::int32_t>(kVars, "mb_FreeCam_AngleFree");
inline constexpr auto mf_FreeCam_HeightExponent = VarOf<float>(kVars, "mf_FreeCam_HeightExponent");
inline constexpr auto mv_TargetOffset = VarOf<MATH_Vector>(kVars, "mv_TargetOffset");
inline constexpr auto mi_ZoneType = VarOf<std::int32_t>(kVars, "mi_ZoneType");
inline constexpr auto mi_Flags = VarOf<std::int32_t>(kVars, "mi_Flags");
inline constexpr auto mf_FOV = VarOf<float>(kVars, "mf_FOV");
inline constexpr auto mb_FreeCam_ReapplyPreferred = VarOf<std::int32_t>(kVars, "mb_FreeCam_ReapplyPreferred");
inline constexpr auto mf_FreeCam_ZoomSpan = VarOf<float>(kVars, "mf_FreeCam_ZoomSpan");
inline constexpr auto mi_Key = VarOf<std::int32_t>(kVars, "mi_Key");
inline constexpr auto mf_FreeLookSpeed = VarOf<float>(kVars, "mf_FreeLookSpeed");
inline constexpr auto mv_BoxMin = VarOf<MATH_Vector>(kVars, "mv_BoxMin");
inline constexpr auto maf_EndRates = ArrayOf<float>(kVars, "maf_EndRates");
inline constexpr auto mv_YawLimits = VarOf<MATH_Vector>(kVars, "mv_YawLimits");
inline constexpr auto mf_FreeCam_MaxDistance = VarOf<float>(kVars, "mf_FreeCam_MaxDistance");
inline constexpr auto mb_FreeCam_NoLag = VarOf<std::int32_t>(kVars, "mb_FreeCam_NoLag");
inline constexpr auto mv_BoxMax = VarOf<MATH_Vector>(kVars, "mv_BoxMax");
inline constexpr auto mi_SightAxes = VarOf<std::int32_t>(kVars, "mi_SightAxes");
inline constexpr auto mb_KeepCollision = VarOf<std::int32_t>(kVars, "mb_KeepCollision");
inline constexpr auto mf_FreeCam_MinDistance = VarOf<float>(kVars, "mf_FreeCam_MinDistance");

} // namespace scripts::Cam_Zone
