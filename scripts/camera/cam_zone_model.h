// The description of a camera zone: a volume of the level that tells the camera how to frame the main
// actor inside it. Unused words lie between some rows; the priority sits at byte 220, where other models
// read it.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::Cam_Zone
{

inline constexpr std::uint32_t kModelKey = 0xB60024E9;

// Registered functions.
inline constexpr std::uint32_t kCheckTypeKey = 0xB60024E6;
// Named in kKeys but in no track or event slot of kModel: track 0 starts with kCheckTypeKey, whose
// row says that the message handler follows on that track.
inline constexpr std::uint32_t kMessagesKey = 0xB60024E7;
// Fills event slot 5 of kModel.
inline constexpr std::uint32_t kInitVolumeKey = 0x3200000F;
// Fills event slot 4 of kModel.
inline constexpr std::uint32_t kRegisterKey = 0x32000010;
inline constexpr std::uint32_t kOnRemovedKey = 0x32000F3F;
// Has no track or event slot in kModel, which fits its row in kKeys: it runs on demand.
inline constexpr std::uint32_t kUnregisterKey = 0x32001F8A;
// Entries of the relation tables and of the alternate list.
inline constexpr std::uint32_t kEntries = 8;

// Each row gives name, type and byte offset. Int, Float and Object rows take 4 bytes and Vector
// rows 12, while each array of eight is followed by the next row 36 bytes on, as from 44 to 80.
// Bytes 212 to 219, before mi_Priority, belong to no row. The order counts as well as the offsets:
// cam_zone_vars.h names each row by its position, so a row inserted in the middle shifts the
// number of every later handle.
inline constexpr VarRow kVars[] = {
    {"mb_Active", type::Int, 0},
    {"mv_WaypointOffset", type::Vector, 4},
    {"mf_DefaultEndRate", type::Float, 16},
    {"mi_TestShape", type::Int, 20},
    {"mi_WaypointAxes", type::Int, 24},
    {"mf_DefaultStartRate", type::Float, 28},
    {"mb_CameraType3", type::Int, 32},
    {"mf_FreeCam_PreferredDistance", type::Float, 36},
    {"mf_FreeCam_PreferredAngle", type::Float, 40},
    {"mao_RelatedZones", type::Object, 44, Storage::AiArray, kEntries},
    {"mb_AllowStickInFixed", type::Int, 80},
    {"mo_PendulumPattern", type::Object, 84},
    {"mf_ZoomMinFOV", type::Float, 88},
    {"mi_ActivationState", type::Int, 92},
    {"mi_FreeCam_Option", type::Int, 96},
    {"mi_ZoneUsedAs", type::Int, 100},
    {"mo_AlternateCamera", type::Object, 104},
    {"mao_AlternateCameras", type::Object, 108, Storage::AiArray, kEntries},
    {"mb_NoManualLook", type::Int, 144},
    {"mv_BoxMargin", type::Vector, 148},
    {"mi_DefaultRelation", type::Int, 160},
    {"mf_Roll", type::Float, 164},
    {"mv_SightOffset", type::Vector, 168},
    {"mf_FreeCam_HeightAtMin", type::Float, 180},
    {"mb_AllowManual", type::Int, 184},
    {"mf_FreeCam_HeightAtMax", type::Float, 188},
    {"mo_SightTarget", type::Object, 192},
    {"mb_Orbit", type::Int, 196},
    {"mv_PitchLimits", type::Vector, 200},
    {"mi_Priority", type::Int, 220},
    {"mb_UseSighting", type::Int, 224},
    {"mb_FreeCam_UsePreferred", type::Int, 228},
    {"mb_AllowLinkedLook", type::Int, 232},
    {"mf_ReturnHoldTime", type::Float, 236},
    {"mb_KeepInBox", type::Int, 240},
    {"mv_FreeCam_LookOffsetNear", type::Vector, 244},
    {"mai_Relations", type::Int, 256, Storage::AiArray, kEntries},
    {"mv_FreeCam_LookOffsetFar", type::Vector, 292},
    {"mi_SpecialEffect", type::Int, 304},
    {"mf_OrbitMin", type::Float, 308},
    {"maf_StartRates", type::Float, 312, Storage::AiArray, kEntries},
    {"mi_FreeCam_HeightMode", type::Int, 348},
    {"mo_Reference", type::Object, 352},
    {"mf_HoldTime", type::Float, 356},
    {"mf_OrbitMax", type::Float, 360},
    {"mb_NoSightEscape", type::Int, 364},
    {"mb_FreeCam_AngleFree", type::Int, 368},
    {"mf_FreeCam_HeightExponent", type::Float, 372},
    {"mv_TargetOffset", type::Vector, 376},
    {"mi_ZoneType", type::Int, 388},
    {"mi_Flags", type::Int, 392},
    {"mf_FOV", type::Float, 396},
    {"mb_FreeCam_ReapplyPreferred", type::Int, 400},
    {"mf_FreeCam_ZoomSpan", type::Float, 404},
    {"mi_Key", type::Int, 408},
    {"mf_FreeLookSpeed", type::Float, 412},
    {"mv_BoxMin", type::Vector, 416},
    {"maf_EndRates", type::Float, 428, Storage::AiArray, kEntries},
    {"mv_YawLimits", type::Vector, 464},
    {"mf_FreeCam_MaxDistance", type::Float, 476},
    {"mb_FreeCam_NoLag", type::Int, 480},
    {"mv_BoxMax", type::Vector, 484},
    {"mi_SightAxes", type::Int, 496},
    {"mb_KeepCollision", type::Int, 500},
    {"mf_FreeCam_MinDistance", type::Float, 504},
};
// The last row starts at 504 and takes 4 bytes, which gives 508. A row added at the end must raise
// this too.
inline constexpr std::uint32_t kBlockSize = 508;
// Stops the build when the rows and the block size do not pass the layout check.
static_assert(LayoutIsSound(kVars, kBlockSize));
// Pins two offsets at compile time. Moving mi_Priority would otherwise go unnoticed here while the
// models that read byte 220 got another variable.
static_assert(FindVar(kVars, "mi_Priority").offset == 220 && FindVar(kVars, "mb_Active").offset == 0);

// Pairs the registered functions with a description. Being listed here starts nothing: which key
// runs at the start or on an event is set in the data of kModel.
inline constexpr KeyRow kKeys[] = {
    {kCheckTypeKey, "type check, then the message handler on track 0 (track 0 at start)"},
    {kMessagesKey, "message handler"},
    {kInitVolumeKey, "message reception, alternate check, box (event 5)"},
    {kRegisterKey, "key, registration, removal listener (event 4)"},
    {kOnRemovedKey, "unregisters the removed zone (event 6)"},
    {kUnregisterKey, "unregisters on demand"},
};

// Ties the key, the variable block and the start data together; the procedures on a zone open
// their frames with this description. The position in the events list is the event number, so
// kRegisterKey, the fifth entry, answers event 4 and kInitVolumeKey event 5. The zeros name none
// of the functions above. A key put one place off would answer another event without any build
// error from the checks above.
inline constexpr ModelDescription kModel = {
    .name = "Cam_Zone",
    .key = kModelKey,
    .variablesKey = kOwnVariablesFirst + 0x22,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {kCheckTypeKey}, .events = {0, 0, 0, 0, kRegisterKey, kInitVolumeKey, 0}},
};

} // namespace scripts::Cam_Zone
