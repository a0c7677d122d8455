// The sector's variable handles and the bits of its state flags.
#pragma once

#include "scripts/levels/sector_model.h"

namespace scripts::Sector
{

inline constexpr std::int32_t kUsedUp = 0x2000;
inline constexpr std::int32_t kTriggered = 8;
// The sector's collision zone and the user byte it carries there, which the zone-actor search passes over.
inline constexpr std::int32_t kZone = 2;
inline constexpr std::int32_t kSectorZoneByte = 4;

inline constexpr auto mf_RetriggerTimer = VarOf<float>(kVars, "mf_RetriggerTimer");
inline constexpr auto mi_Guard = VarOf<std::int32_t>(kVars, "mi_Guard");
inline constexpr auto mo_Actor = VarOf<std::uint32_t>(kVars, "mo_Actor");
inline constexpr auto mi_WantedMember = VarOf<std::int32_t>(kVars, "mi_WantedMember");
inline constexpr auto mi_StateFlags = VarOf<std::int32_t>(kVars, "mi_StateFlags");
inline constexpr auto mi_ActOnEntry = VarOf<std::int32_t>(kVars, "mi_ActOnEntry");
inline constexpr auto mi_ActorFromZone = VarOf<std::int32_t>(kVars, "mi_ActorFromZone");
inline constexpr auto mi_ListensToChannel = VarOf<std::int32_t>(kVars, "mi_ListensToChannel");
inline constexpr auto mai_MusicRows = RunOf<std::int32_t>(kVars, "mai_MusicRows");
inline constexpr auto mi_IOId = VarOf<std::int32_t>(kVars, "mi_IOId");
inline constexpr auto mi_OnFlag = VarOf<std::int32_t>(kVars, "mi_OnFlag");
inline constexpr auto mai_EntryCodes = RunOf<std::int32_t>(kVars, "mai_EntryCodes");
inline constexpr auto mi_TextId = VarOf<std::int32_t>(kVars, "mi_TextId");
inline constexpr auto mf_RetriggerDelay = VarOf<float>(kVars, "mf_RetriggerDelay");
inline constexpr auto mi_Type = VarOf<std::int32_t>(kVars, "mi_Type");
inline constexpr auto mi_Channel = VarOf<std::int32_t>(kVars, "mi_Channel");
inline constexpr auto maf_Delays = RunOf<float>(kVars, "maf_Delays");
inline constexpr auto mi_Guard2 = VarOf<std::int32_t>(kVars, "mi_Guard2");
inline constexpr auto mi_OneShot = VarOf<std::int32_t>(kVars, "mi_OneShot");
inline constexpr auto mao_TargetObjects = RunOf<std::uint32_t>(kVars, "mao_TargetObjects");
inline constexpr auto mai_TargetValues = RunOf<std::int32_t>(kVars, "mai_TargetValues");
inline constexpr auto mai_ExitCodes = RunOf<std::int32_t>(kVars, "mai_ExitCodes");
inline constexpr auto mas_MusicEvents = RunOf<std::uint32_t>(kVars, "mas_MusicEvents");
inline constexpr auto mk_owner = VarOf<std::int32_t>(kVars, "mk_owner");
inline constexpr auto mi_ActorMask = VarOf<std::int32_t>(kVars, "mi_ActorMask");
inline constexpr auto mi_ProgressPoint = VarOf<std::int32_t>(kVars, "mi_ProgressPoint");
inline constexpr auto mi_EntryAtStart = VarOf<std::int32_t>(kVars, "mi_EntryAtStart");
inline constexpr auto mi_ActualMember = VarOf<std::int32_t>(kVars, "mi_ActualMember");
inline constexpr auto mi_ExitActions = VarOf<std::int32_t>(kVars, "mi_ExitActions");
inline constexpr auto mao_Targets = RunOf<std::uint32_t>(kVars, "mao_Targets");

} // namespace scripts::Sector
