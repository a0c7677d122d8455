/*
 * Starts and stops the moving door's sounds through handles kept in its variables; the door must
 * be the current object and instance during the call.
 */
#include "scripts/objects/io_movingdoor_sounds.h"

#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aisound.h"
#include "engine/sound/soundglue.h"
#include "scripts/kit/vars.h"

namespace scripts::IO_MovingDoor
{
namespace
{
constexpr std::int32_t kEndRow = 29;
} // namespace

void Play(Var<std::int32_t> handle, Var<std::uint32_t> sound, Var<std::int32_t> group)
{
    const std::uint32_t event = Get(AI_CurInstance, sound);
    // An event of 0 means no sound, and the handle then keeps the value it had.
    if (event != 0)
    {
        Set(AI_CurInstance, handle, AI_Snd_PlayEventTracked(AI_CurObject, Get(AI_CurInstance, group), event));
    }
}

void Stop(Var<std::int32_t> handle)
{
    const std::int32_t id = Get(AI_CurInstance, handle);
    if (id != -1)
    {
        SNDG_FadeOutSound(id, 0.0f);
    }
}

void EndOfMovement()
{
    AI_Snd_MusicRequest(AI_CurObject, kEndRow, 0);
}

} // namespace scripts::IO_MovingDoor
