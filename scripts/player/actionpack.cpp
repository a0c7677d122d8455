// The action pack: its kit's actions lent to the main actor's kit at start, and taken back when the pack
// is removed; the main actor's other actions stay as they were.
#include "scripts/player/actionpack.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiobjflags.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/player/actionpack_model.h"

namespace scripts::ActionPack
{
namespace
{
constexpr std::int32_t kLent = 0x4000;
} // namespace

int bhv_Lend()
{
    Procedure frame(RefOf(AI_CurObject), kModel);
    if (!frame.instance())
    {
        return kGoOn;
    }
    AI_Act_ImportActions(AI_Glob_GetObject(0), frame.object());
    AI_Obj_ChangeExtendedBits(frame.object(), kLent, 0);
    return kGoOn;
}

int bhv_Unload()
{
    Procedure frame(RefOf(AI_CurObject), kModel);
    if (!frame.instance())
    {
        return kGoOn;
    }
    AI_Act_RemoveImportedActions(AI_Glob_GetObject(0), frame.object());
    return kGoOn;
}

} // namespace scripts::ActionPack
