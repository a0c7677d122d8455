// An enemy's side of its spawner and dialog links: the spawner told when the actor dies, lives again or
// goes, the death's first steps, and the end of the line it speaks. One body each over the copy's handles
// and differences.
#pragma once

#include "scripts/enemies/common/common_navigation.h"

#include <cstdint>

namespace scripts::common
{

inline constexpr std::int32_t kStatusKilled = 0x4;

struct SpawnerLinkCopy
{
    ModelKey model{0};
    Var<ObjRef> spawner = kNone<ObjRef>;
    Var<std::int32_t> status = kNone<std::int32_t>;
    // The destroy leaves the live list alone while the status holds one of these bits.
    std::int32_t keepMask = 0;
    const char* destroyWord = "destroy";
    // The child the spawner knows: this variable, or (none) the actor itself.
    Var<ObjRef> child = kNone<ObjRef>;
};
// Killed bit set: the spawner counts the kill; clear: the actor is among its live children again.
void Spawner_NotifyLife(const SpawnerLinkCopy& copy, ObjRef actor);
// Out of the live children unless the status keeps it, and the spawner's reference dropped in every case.
void Spawner_NotifyDestroy(const SpawnerLinkCopy& copy, ObjRef actor);
// The spawner's reference dropped once: the variable is emptied.
void Spawner_ReleaseReference(const SpawnerLinkCopy& copy, ObjRef actor);

struct DeathCopy
{
    ModelKey model{0};
    Var<std::int32_t> dying = kNone<std::int32_t>;
    void (*dialog)(ObjRef actor, std::int32_t index) = nullptr;
    void (*visual)(ObjRef actor, std::int32_t on) = nullptr;
};
// The dialog manager's music row 7, the death line (generic dialog 4), the visual step on, the dying flag.
void Death_Start(const DeathCopy& copy, ObjRef actor);

struct SpeechCopy
{
    ModelKey model{0};
    Var<std::int32_t> dialogId = kNone<std::int32_t>;
    // The speaker: this variable, or (none) the actor itself.
    Var<ObjRef> speaker = kNone<ObjRef>;
};
// The dialog manager hears that the line is over (when one is spoken); the line's id is cleared.
void Dialog_EndSpeech(const SpeechCopy& copy, ObjRef actor);

} // namespace scripts::common
