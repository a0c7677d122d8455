/*
 * Feeds the dialog manager from a level's table of one-liners in two stages on one track.
 * bhv_Upload idles until the manager reports ready, uploads, publishes the set's id and hands
 * track 2 to bhv_Watch, which from then on only checks for lost sounds. Both go through fn_Upload,
 * so a repeat writes the same entries again.
 */
#include "scripts/enemies/coordination/dialogset.h"

#include "engine/ai/natives/aiflow.h"
#include "scripts/enemies/coordination/dialogmanager.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::DialogSet
{
namespace
{
// The values must follow the order of the specs in Keys(), since the lookups go by position.
enum KeyIndex
{
    kGameState,
    kManager,
    kWatchFn,
};
KeyCache<3>& Keys()
{
    static KeyCache<3> keys({KeySpec{type::Object, kGameStateKey}, KeySpec{type::Object, DialogManager::kObjectKey},
                             KeySpec{type::Function, kWatchKey}});
    keys.Refresh();
    return keys;
}

bool ManagerReady()
{
    return Get(GameStateOf(Keys()[kGameState]), DialogManager::kUniverseReady) == 1;
}
} // namespace

int bhv_Upload()
{
    if (!ManagerReady())
    {
        return kGoOn;
    }
    fn_Upload(RefOf(AI_CurObject));
    // Published after fn_Upload, when the entries have already been handed to the manager.
    Set(GameStateOf(Keys()[kGameState]), DialogManager::kUniverseDialogSet, Get(AI_CurInstance, mi_DialogSetId));
    // Replaces this behaviour on its own track, which is what keeps the first upload from
    // repeating.
    AI_Flow_SwitchTrack(2, Keys().Function(kWatchFn));
    return kGoOn;
}

int bhv_Watch()
{
    if (!AI_Flow_EveryEleventhFrame(AI_CurObject))
    {
        return kGoOn;
    }
    if (!ManagerReady())
    {
        Diag_Hook("DialogSet::bhv_Watch: the dialog manager is not ready");
        return kGoOn;
    }
    std::int32_t hasSounds = 0;
    DialogManager::fni_HasSounds(Keys()[kManager], &hasSounds);
    if (hasSounds == 0)
    {
        fn_Upload(RefOf(AI_CurObject));
    }
    return kGoOn;
}

// The loop positions are kept in the set's variables too, as its data expects.
void fn_Upload(ObjRef set)
{
    Procedure frame(set, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef manager = Keys()[kManager];
    const std::int32_t bank = Get(self, mi_DialogSetBank);
    for (std::int32_t actor = 0; actor < static_cast<std::int32_t>(DialogManager::kActors); ++actor)
    {
        Set(self, mi_UploadActor, actor);
        for (std::int32_t type = 0; type < static_cast<std::int32_t>(DialogManager::kTypes); ++type)
        {
            Set(self, mi_UploadType, type);
            for (std::int32_t variant = 0; variant < static_cast<std::int32_t>(DialogManager::kVariants); ++variant)
            {
                Set(self, mi_UploadVariant, variant);
                const std::uint32_t sound = GetAt(self, mas_DialogSet, {actor, type, variant});
                // An empty slot ends this type's variants, but the loops go on with the next type;
                // sounds 5, 0, 7 upload only variant 0, and the 7 is not reached.
                if (sound == 0)
                {
                    break;
                }
                DialogManager::fn_Bank_SetEntry(manager, actor, type, variant, bank, sound);
            }
        }
    }
    if (bank == 1)
    {
        DialogManager::fn_Bank_Count(manager);
    }
}

} // namespace scripts::DialogSet
