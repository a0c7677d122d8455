/*
 * Puts a cinematic whose play mode is 5, 6 or 7 back into a state from which it can play again,
 * with its play request raised and its event tracks reset; in other modes it changes nothing.
 */
#include "scripts/camera/cinematic.h"

#include "engine/ai/natives/aieventtrack.h"
#include "engine/world/hierarchy.h"
#include "scripts/camera/cinematic_vars.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::Cinematic
{
namespace
{
// Played (1) and re-armed (0x40).
constexpr std::int32_t kRearmedRecord = 0x41;
} // namespace

void fn_Rearm(ObjRef cinematic)
{
    Procedure frame(cinematic, kModel);
    AI_Instance* self = frame.instance();
    const std::int32_t mode = Get(self, mi_PlayMode);
    if (!self || mode < 5 || mode > 7)
    {
        return;
    }
    Set(self, mb_Ended, 0);
    Set(self, mb_CameraAttached, 0);
    Set(self, mb_Play, 1);
    Set(self, mb_Stopping, 0);
    Set(self, mb_Aborted, 0);
    // 0x41 holds neither the 2 nor the 0x200 bit, so a restore from this record takes no end
    // action.
    Set(self, mi_RecordValue, kRearmedRecord);
    AI_Eve_ResetAllTracks(frame.object());
    OBJ_UpdateMatrices(frame.object());
}

} // namespace scripts::Cinematic
