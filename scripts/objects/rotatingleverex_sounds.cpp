/*
 * Plays a lever sound either as a music request or as an event on the lever, and sends the music
 * request that marks the end of a movement.
 */
#include "scripts/objects/rotatingleverex_sounds.h"

#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aisound.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/rotatingleverex_vars.h"

namespace scripts::RotatingLeverEx
{
namespace
{
constexpr std::int32_t kSoundRow = 1;
constexpr std::int32_t kEndRow = 29;
} // namespace

void Play(Var<std::uint32_t> sound)
{
    const AI_Instance* self = AI_CurInstance;
    const std::uint32_t event = Get(self, sound);
    if (event == 0)
    {
        return;
    }
    if (Get(self, mi_SoundAsMusic))
    {
        AI_Snd_MusicRequest(AI_CurObject, kSoundRow, event);
    }
    else
    {
        AI_Snd_PlayEvent(AI_CurObject, Get(self, mi_SoundGroup), event);
    }
}

void EndOfMovement()
{
    // Sent whatever mi_SoundAsMusic holds; the event is 0, which Play would drop.
    AI_Snd_MusicRequest(AI_CurObject, kEndRow, 0);
}

} // namespace scripts::RotatingLeverEx
