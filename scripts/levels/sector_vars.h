// The sector's variable handles and the bits of its state flags.
#pragma once

#include "scripts/levels/sector_model.h"

namespace scripts::Sector
{

// Once set, bhv_Start no longer adjusts the sector's membership by its on flag. Saved with the
// record.
inline constexpr std::int32_t kUsedUp = 0x2000;
// Saved along with kUsedUp. A further saved flag must keep clear of 4 and 0x1000, which the record
// uses for the on state and the membership.
inline constexpr std::int32_t kTriggered = 8;
// The sector's collision zone and the user byte it carries there, which the zone-actor search passes over.
inline constexpr std::int32_t kZone = 2;
// The search for an actor skips this value and the trap's 8.
inline constexpr std::int32_t kSectorZoneByte = 4;

// The last argument is the row's position in kVars, counted from 0, and must follow any change of
// order there. Set-up fills this timer from mf_RetriggerDelay.
inline constexpr auto mf_RetriggerTimer = VarOf<float>(kVars, "mf_RetriggerTimer", 0);
inline constexpr auto mi_Guard = VarOf<std::int32_t>(kVars, "mi_Guard", 1);
inline constexpr auto mo_Actor = VarOf<std::uint32_t>(kVars, "mo_Actor", 2);
// The membership asked for. It may differ from mi_ActualMember until bhv_SyncMembership has called
// the manager.
inline constexpr auto mi_WantedMember = VarOf<std::int32_t>(kVars, "mi_WantedMember", 3);
// Holds the flag bits above. A restore overwrites the two saved bits and leaves the rest.
inline constexpr auto mi_StateFlags = VarOf<std::int32_t>(kVars, "mi_StateFlags", 4);
// The position jumps from 4 to 7 because rows 5 and 6 have no handle here. Other jumps below, such
// as 13 to 16, have the same cause.
inline constexpr auto mi_ActOnEntry = VarOf<std::int32_t>(kVars, "mi_ActOnEntry", 7);
inline constexpr auto mi_ActorFromZone = VarOf<std::int32_t>(kVars, "mi_ActorFromZone", 8);
inline constexpr auto mi_ListensToChannel = VarOf<std::int32_t>(kVars, "mi_ListensToChannel", 9);
// Read together with mas_MusicEvents, row by row.
inline constexpr auto mai_MusicRows = RunOf<std::int32_t>(kVars, "mai_MusicRows", 10);
// Decides how the state is kept: objects::kNone means a record under mk_owner, another value means
// a request to the IO manager.
inline constexpr auto mi_IOId = VarOf<std::int32_t>(kVars, "mi_IOId", 11);
// Whether the sector is switched on. At start it overrides the wanted membership unless the sector
// is used up.
inline constexpr auto mi_OnFlag = VarOf<std::int32_t>(kVars, "mi_OnFlag", 12);
inline constexpr auto mai_EntryCodes = RunOf<std::int32_t>(kVars, "mai_EntryCodes", 13);
inline constexpr auto mi_TextId = VarOf<std::int32_t>(kVars, "mi_TextId", 16);
inline constexpr auto mf_RetriggerDelay = VarOf<float>(kVars, "mf_RetriggerDelay", 17);
// At start, 5 and 13 restore the checkpoint, and 13 and 14 play music and text.
inline constexpr auto mi_Type = VarOf<std::int32_t>(kVars, "mi_Type", 18);
inline constexpr auto mi_Channel = VarOf<std::int32_t>(kVars, "mi_Channel", 19);
inline constexpr auto maf_Delays = RunOf<float>(kVars, "maf_Delays", 20);
inline constexpr auto mi_Guard2 = VarOf<std::int32_t>(kVars, "mi_Guard2", 21);
inline constexpr auto mi_OneShot = VarOf<std::int32_t>(kVars, "mi_OneShot", 22);
inline constexpr auto mao_TargetObjects = RunOf<std::uint32_t>(kVars, "mao_TargetObjects", 24);
inline constexpr auto mai_TargetValues = RunOf<std::int32_t>(kVars, "mai_TargetValues", 25);
inline constexpr auto mai_ExitCodes = RunOf<std::int32_t>(kVars, "mai_ExitCodes", 26);
inline constexpr auto mas_MusicEvents = RunOf<std::uint32_t>(kVars, "mas_MusicEvents", 27);
// The key of the saved record. With objects::kNone nothing is saved.
inline constexpr auto mk_owner = VarOf<std::int32_t>(kVars, "mk_owner", 28);
inline constexpr auto mi_ActorMask = VarOf<std::int32_t>(kVars, "mi_ActorMask", 29);
inline constexpr auto mi_ProgressPoint = VarOf<std::int32_t>(kVars, "mi_ProgressPoint", 31);
// Has an effect at start only if mi_OnFlag is set too.
inline constexpr auto mi_EntryAtStart = VarOf<std::int32_t>(kVars, "mi_EntryAtStart", 32);
// What the manager was last told. Code that calls the manager directly must set it as well, or the
// next sync repeats or reverses the call.
inline constexpr auto mi_ActualMember = VarOf<std::int32_t>(kVars, "mi_ActualMember", 33);
inline constexpr auto mi_ExitActions = VarOf<std::int32_t>(kVars, "mi_ExitActions", 34);
inline constexpr auto mao_Targets = RunOf<std::uint32_t>(kVars, "mao_Targets", 37);

} // namespace scripts::Sector
