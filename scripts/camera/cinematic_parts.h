// What the cinematic's files share: the objects and functions they resolve, the broadcasts, the update
// settings of the extra objects and the placements the actors take.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

struct AI_Instance;
struct AI_Function;
struct OBJ_GameObject;

namespace scripts::Cinematic::parts
{

enum Slot
{
    kCamera,
    kManager,
    kGlobal,
    kIOManager,
    kRewind,
    kSubtitles,
    kPlayFunction,
    kMessagesFunction,
    kOnRemovedFunction,
    kSlotCount,
};
std::uint32_t Resolved(Slot slot);
// The resolved object while it lives, else none: a removal at the world's end may come after theirs.
ObjRef Live(Slot slot);
AI_Function* FunctionOf(Slot slot);

// The main-menu world list: a cinematic that goes with it leaves the manager alone.
inline constexpr std::int32_t kMainMenuWorld = 0x0E00016C;
inline constexpr std::uint32_t kPlayingFlag = 0x4000;

// Whether track 2 of the cinematic runs the play function.
bool Playing(OBJ_GameObject* cinematic);
// The begin broadcast (parameter 2) and the end broadcast (parameter 3, with its vector and floats unless
// bare), to every object that takes messages.
void BroadcastBegin(ObjRef cinematic, AI_Instance* self);
void BroadcastEnd(ObjRef cinematic, AI_Instance* self, bool bare);
// An update setting of an extra object (-1 leave): its update-disabled flag, and with collision geometry
// all geometry flags set for 0, cleared for 1.
void ApplyExtraSetting(OBJ_GameObject* object, std::int32_t setting, bool geometry);
// The object takes the placement of the reference, its collision-zone matrix moved there.
void TakePlacement(OBJ_GameObject* object, OBJ_GameObject* reference);
// The camera's screen fade of a styled start or end.
void Fade();
// The requester's start or end style when it is an insert trigger, else 0.
std::int32_t RequesterStyle(AI_Instance* self, bool start);
void StopSubtitles();

} // namespace scripts::Cinematic::parts
