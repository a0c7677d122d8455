/*
 * Loads a world list when the requested one differs from the loaded one, both held in the
 * game-state instance. The first turn requests the start list itself and loads it at once. Later
 * requests, written by other models such as the touch trigger, wait until the load delay has
 * counted up, and their load ends by asking the engine for a world change. The loaded list is
 * noted with each load, so an unchanged request does nothing on later turns.
 */
#include "scripts/camera/universe.h"

#include "engine/ai/aiinstrec.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aicinema.h"
#include "engine/ai/natives/aiworld.h"
#include "engine/ai/natives/aiworldlist.h"
#include "scripts/camera/universe_model.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::Universe
{
namespace
{
constexpr std::int32_t kNone = -1;
constexpr std::int32_t kLoadNow = 3;
constexpr std::uint32_t kAllFlags = 0xFFFFFFFFu;

// The copy of the engine's platform flag query, which answers 0 on this platform: a set copy is cleared.
void RefreshPlatformFlag(AI_Instance* self)
{
    if (Get(self, kPlatformFlag) != 0)
    {
        Set(self, kPlatformFlag, 0);
    }
}
} // namespace

int bhv_Main()
{
    AI_Instance* self = AI_CurInstance;
    const bool first = Get(self, kLoadedWorld) == 0;
    if (first)
    {
        Set(self, kRequestedWorld, kStartWorldList);
        Set(self, kNavMapBits, 0);
    }
    const std::int32_t requested = Get(self, kRequestedWorld);
    if (Get(self, kLoadedWorld) != requested)
    {
        Diag_Hook("Universe: a world list is requested", {static_cast<float>(requested)});
        Diag_Hook("Universe: load delay", {static_cast<float>(Get(self, kLoadDelay))});
        if (requested != kStartWorldList)
        {
            AI_Cine_StartLoadingScreen();
        }
        const std::int32_t cinematic = Get(self, kLoadCinematic);
        if (cinematic != kNone)
        {
            AI_Cine_SetInterstitial(1, cinematic);
        }
        // From 0, three turns raise the delay to 1, 2 and 3 and return; the fourth loads. The
        // request is read again each turn, so one changed during the wait is the one loaded. The
        // test is for equality, so the count must not start above 3.
        if (!first && Get(self, kLoadDelay) != kLoadNow)
        {
            Set(self, kLoadDelay, WrappingSum(Get(self, kLoadDelay), 1));
            RefreshPlatformFlag(self);
            return kGoOn;
        }
        if (requested == kMainMenuWorldList)
        {
            // Drops the instance records, among them the on states that Trig_SavedVolume keeps.
            AI_InstRec_ClearAll();
        }
        Set(self, kLoadedWorld, requested);
        const int index = AI_Wor_LoadWorldList(static_cast<std::uint32_t>(requested));
        AI_Wor_ActivateObjects(0, kAllFlags);
        AI_Wor_ActivateWorld(index);
        if (Get(self, kChangeMapWorld) != kNone)
        {
            Set(self, kLoadDone, 0);
        }
        if (cinematic != kNone)
        {
            Diag_Hook("Universe: the load's cinematic plays", {static_cast<float>(cinematic)});
            AI_Video_PlayByType(1, cinematic, 1, 0);
            // Back to -1, so the next load doesn't play this cinematic again.
            Set(self, kLoadCinematic, kNone);
        }
        if (!first)
        {
            Set(self, kReinitRequest, 0);
            return static_cast<int>(AI_Wor_RequestWorldChange());
        }
        Set(self, kLoadDelay, 0);
    }
    RefreshPlatformFlag(self);
    return kGoOn;
}

} // namespace scripts::Universe
