// The handles of a camera zone's variables, made from its description.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/camera/cam_zone_model.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Cam_Zone
{

// The last argument of each handle is the row's position in kVars, counted from 0, and not its
// byte offset: it runs from 0 here to 64 at the end. Name, position and C++ type must all match
// the row, with Int read as std::int32_t, Object as ObjRef and Vector as MATH_Vector. Rows with
// AiArray storage use ArrayOf.
inline constexpr auto mb_Active = VarOf<std::int32_t>(kVars, "mb_Active", 0);
inline constexpr auto mv_WaypointOffset = VarOf<MATH_Vector>(kVars, "mv_WaypointOffset", 1);
inline constexpr auto mf_DefaultEndRate = VarOf<float>(kVars, "mf_DefaultEndRate", 2);
inline constexpr auto mi_TestShape = VarOf<std::int32_t>(kVars, "mi_TestShape", 3);
// The kind that fnv_FollowReference hands to the axis rule: 0 takes all three components from the
// reference, 5 only x, and a value outside 0 to 6 none.
inline constexpr auto mi_WaypointAxes = VarOf<std::int32_t>(kVars, "mi_WaypointAxes", 4);
inline constexpr auto mf_DefaultStartRate = VarOf<float>(kVars, "mf_DefaultStartRate", 5);
inline constexpr auto mb_CameraType3 = VarOf<std::int32_t>(kVars, "mb_CameraType3", 6);
// fnf_FreeCam_GetPreferredDistance clamps this on the way out and leaves the stored value alone.
inline constexpr auto mf_FreeCam_PreferredDistance = VarOf<float>(kVars, "mf_FreeCam_PreferredDistance", 7);
// In degrees. fnf_FreeCam_GetPreferredAngle overwrites it with the wrapped angle.
inline constexpr auto mf_FreeCam_PreferredAngle = VarOf<float>(kVars, "mf_FreeCam_PreferredAngle", 8);
// Holds kEntries values, as do the other four arrays of the block.
inline constexpr auto mao_RelatedZones = ArrayOf<ObjRef>(kVars, "mao_RelatedZones", 9);
inline constexpr auto mb_AllowStickInFixed = VarOf<std::int32_t>(kVars, "mb_AllowStickInFixed", 10);
inline constexpr auto mo_PendulumPattern = VarOf<ObjRef>(kVars, "mo_PendulumPattern", 11);
inline constexpr auto mf_ZoomMinFOV = VarOf<float>(kVars, "mf_ZoomMinFOV", 12);
inline constexpr auto mi_ActivationState = VarOf<std::int32_t>(kVars, "mi_ActivationState", 13);
inline constexpr auto mi_FreeCam_Option = VarOf<std::int32_t>(kVars, "mi_FreeCam_Option", 14);
inline constexpr auto mi_ZoneUsedAs = VarOf<std::int32_t>(kVars, "mi_ZoneUsedAs", 15);
inline constexpr auto mo_AlternateCamera = VarOf<ObjRef>(kVars, "mo_AlternateCamera", 16);
inline constexpr auto mao_AlternateCameras = ArrayOf<ObjRef>(kVars, "mao_AlternateCameras", 17);
inline constexpr auto mb_NoManualLook = VarOf<std::int32_t>(kVars, "mb_NoManualLook", 18);
// Applied per axis on both sides, so a margin of 2 makes the box 4 wider along that axis.
inline constexpr auto mv_BoxMargin = VarOf<MATH_Vector>(kVars, "mv_BoxMargin", 19);
inline constexpr auto mi_DefaultRelation = VarOf<std::int32_t>(kVars, "mi_DefaultRelation", 20);
inline constexpr auto mf_Roll = VarOf<float>(kVars, "mf_Roll", 21);
inline constexpr auto mv_SightOffset = VarOf<MATH_Vector>(kVars, "mv_SightOffset", 22);
// A base value: fight view replaces it with 1 and wide view adds 4. The height at the maximum
// follows the same rule.
inline constexpr auto mf_FreeCam_HeightAtMin = VarOf<float>(kVars, "mf_FreeCam_HeightAtMin", 23);
inline constexpr auto mb_AllowManual = VarOf<std::int32_t>(kVars, "mb_AllowManual", 24);
inline constexpr auto mf_FreeCam_HeightAtMax = VarOf<float>(kVars, "mf_FreeCam_HeightAtMax", 25);
// When this is kNoObject, fnv_GetSightPoint reports an error and answers (1, 1, 1).
inline constexpr auto mo_SightTarget = VarOf<ObjRef>(kVars, "mo_SightTarget", 26);
inline constexpr auto mb_Orbit = VarOf<std::int32_t>(kVars, "mb_Orbit", 27);
inline constexpr auto mv_PitchLimits = VarOf<MATH_Vector>(kVars, "mv_PitchLimits", 28);
// Row 29 at byte 220; a static_assert in the model holds the offset.
inline constexpr auto mi_Priority = VarOf<std::int32_t>(kVars, "mi_Priority", 29);
inline constexpr auto mb_UseSighting = VarOf<std::int32_t>(kVars, "mb_UseSighting", 30);
inline constexpr auto mb_FreeCam_UsePreferred = VarOf<std::int32_t>(kVars, "mb_FreeCam_UsePreferred", 31);
inline constexpr auto mb_AllowLinkedLook = VarOf<std::int32_t>(kVars, "mb_AllowLinkedLook", 32);
inline constexpr auto mf_ReturnHoldTime = VarOf<float>(kVars, "mf_ReturnHoldTime", 33);
// At 0 the box and its margin have no effect on fnv_ClampToBox.
inline constexpr auto mb_KeepInBox = VarOf<std::int32_t>(kVars, "mb_KeepInBox", 34);
// Has full weight at the minimum distance and nearer, where z also gains 1.
inline constexpr auto mv_FreeCam_LookOffsetNear = VarOf<MATH_Vector>(kVars, "mv_FreeCam_LookOffsetNear", 35);
inline constexpr auto mai_Relations = ArrayOf<std::int32_t>(kVars, "mai_Relations", 36);
// Has full weight at the maximum distance and beyond, with nothing added to z.
inline constexpr auto mv_FreeCam_LookOffsetFar = VarOf<MATH_Vector>(kVars, "mv_FreeCam_LookOffsetFar", 37);
inline constexpr auto mi_SpecialEffect = VarOf<std::int32_t>(kVars, "mi_SpecialEffect", 38);
inline constexpr auto mf_OrbitMin = VarOf<float>(kVars, "mf_OrbitMin", 39);
inline constexpr auto maf_StartRates = ArrayOf<float>(kVars, "maf_StartRates", 40);
inline constexpr auto mi_FreeCam_HeightMode = VarOf<std::int32_t>(kVars, "mi_FreeCam_HeightMode", 41);
// The object followed by fnv_FollowReference. Without one the error is reported and the position
// stays as given.
inline constexpr auto mo_Reference = VarOf<ObjRef>(kVars, "mo_Reference", 42);
inline constexpr auto mf_HoldTime = VarOf<float>(kVars, "mf_HoldTime", 43);
inline constexpr auto mf_OrbitMax = VarOf<float>(kVars, "mf_OrbitMax", 44);
inline constexpr auto mb_NoSightEscape = VarOf<std::int32_t>(kVars, "mb_NoSightEscape", 45);
inline constexpr auto mb_FreeCam_AngleFree = VarOf<std::int32_t>(kVars, "mb_FreeCam_AngleFree", 46);
inline constexpr auto mf_FreeCam_HeightExponent = VarOf<float>(kVars, "mf_FreeCam_HeightExponent", 47);
// Serves as look offset for a free-camera zone only; a fixed zone uses the constant (0, 0, 1)
// instead.
inline constexpr auto mv_TargetOffset = VarOf<MATH_Vector>(kVars, "mv_TargetOffset", 48);
// Following, box clamp and sight point accept only Camera::kZoneFixed and Camera::kZoneFreeCam and
// report other values.
inline constexpr auto mi_ZoneType = VarOf<std::int32_t>(kVars, "mi_ZoneType", 49);
inline constexpr auto mi_Flags = VarOf<std::int32_t>(kVars, "mi_Flags", 50);
inline constexpr auto mf_FOV = VarOf<float>(kVars, "mf_FOV", 51);
inline constexpr auto mb_FreeCam_ReapplyPreferred = VarOf<std::int32_t>(kVars, "mb_FreeCam_ReapplyPreferred", 52);
// Added to the minimum distance to form the usual lower limit. A caller of
// fnf_FreeCam_ClampDistance skips it with rawMin.
inline constexpr auto mf_FreeCam_ZoomSpan = VarOf<float>(kVars, "mf_FreeCam_ZoomSpan", 53);
inline constexpr auto mi_Key = VarOf<std::int32_t>(kVars, "mi_Key", 54);
inline constexpr auto mf_FreeLookSpeed = VarOf<float>(kVars, "mf_FreeLookSpeed", 55);
// The lower corner; the clamp subtracts the margin from it and adds the margin to mv_BoxMax.
inline constexpr auto mv_BoxMin = VarOf<MATH_Vector>(kVars, "mv_BoxMin", 56);
inline constexpr auto maf_EndRates = ArrayOf<float>(kVars, "maf_EndRates", 57);
inline constexpr auto mv_YawLimits = VarOf<MATH_Vector>(kVars, "mv_YawLimits", 58);
// The upper limit of the clamp, except in wide view, which answers this plus 2 whatever distance
// was asked.
inline constexpr auto mf_FreeCam_MaxDistance = VarOf<float>(kVars, "mf_FreeCam_MaxDistance", 59);
inline constexpr auto mb_FreeCam_NoLag = VarOf<std::int32_t>(kVars, "mb_FreeCam_NoLag", 60);
inline constexpr auto mv_BoxMax = VarOf<MATH_Vector>(kVars, "mv_BoxMax", 61);
// Uses the same codes as mi_WaypointAxes, but mixes the camera's target point with the position of
// mo_SightTarget.
inline constexpr auto mi_SightAxes = VarOf<std::int32_t>(kVars, "mi_SightAxes", 62);
inline constexpr auto mb_KeepCollision = VarOf<std::int32_t>(kVars, "mb_KeepCollision", 63);
// Also the near end of the look-offset blend, which leaves the zoom span out.
inline constexpr auto mf_FreeCam_MinDistance = VarOf<float>(kVars, "mf_FreeCam_MinDistance", 64);

} // namespace scripts::Cam_Zone
