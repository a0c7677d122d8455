// The Silhouette's fixture: an animated Silhouette with dynamics, an action kit and the channel objects of
// its skeleton, beside the combat and fight managers (each under its key), on a floor with a navigation
// grid, the main actor at the origin. The set-up and start run when a test asks for them.
#pragma once

#include "tests/scripts/enemies/coordination/combat_manager_fixture.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/camera/universe_model.h"
#include "scripts/enemies/coordination/enemies_spawner_model.h"
#include "scripts/enemies/coordination/weapon_model.h"
#include "scripts/enemies/silhouette/silhouette.h"
#include "scripts/enemies/silhouette/silhouette_navigation.h"
#include "scripts/enemies/silhouette/silhouette_shared.h"
#include "scripts/enemies/silhouette/silhouette_vars.h"
#include "scripts/kit/procedure.h"
#include "tests/scripts/player/talvan_actionkit.h"
#include "tests/support/channel_objects.h"

#include <algorithm>
#include <memory>
#include <string>

namespace silhouette_fixture
{
using namespace combat_manager_fixture;
namespace S = scripts::Silhouette;

// The channels of the Silhouette's skeleton that its set-up reads.
inline constexpr int kChannels[] = {2, 3, 10, 11, 12, 29, 30, 32, 33, 44, 99};

class SilhouetteTest : public CombatManagerTest
{
protected:
    void SetUp() override
    {
        extraModels.push_back(&S::kModel);
        extraModels.push_back(&Enemies_Spawner::kModel);
        extraModels.push_back(&scripts::Weapon::kModel);
        CombatManagerTest::SetUp();
        fightObject = StartFightScene();
        Set(universe, scripts::VarOf<std::int32_t>(Universe::kVars, "Univ_ActorManagerPresent", 29), 1);
        Set(universe, scripts::VarOf<std::int32_t>(Universe::kVars, "Univ_CombatManagerPresent", 31), 1);
        Set(universe, scripts::VarOf<std::int32_t>(Universe::kVars, "Univ_FightManagerReady", 6), 1);
        // Difficulty 1 keeps the hit points the data gives.
        Set(universe, Universe::kDifficulty, 1);
        Floor();
        object = Actor(S::kModel, false, OBJ_ID_AI | OBJ_ID_DYNAMIC | OBJ_ID_ANIMATED | extraIdentity);
        me = RefOf(object);
        AI_Obj_SetPosition(object, {10.0f, 0.5f, 0.0f});
        kit = std::make_unique<TestActionKit>(object);
        kit->Play({{0, 0}}, 0);
        std::vector<std::pair<int, OBJ_GameObject*>> channels;
        for (const int id : kChannels)
        {
            channels.emplace_back(id, Plain());
        }
        channelObjects = std::make_unique<ChannelObjects>(object, channels);
    }
    void TearDown() override
    {
        channelObjects.reset();
        kit.reset();
        CombatManagerTest::TearDown();
    }
    // The set-up and start as the engine raises them on a new Silhouette.
    void Start()
    {
        AI_RaiseEvent(object, kEventInit);
        AI_RaiseEvent(object, kEventStart);
    }
    AI_Instance* Block() const { return AI_InstanceOfObject(object); }
    bool Runs(int track, int (*function)()) const
    {
        const AI_Function* f = Block()->tracks[track].function;
        return f && f->compiled == function;
    }
    AI_Function* Behaviour(scripts::Var<std::uint32_t> variable) const
    {
        return ADDR32_ToPtrAs<AI_Function>(Get(Block(), variable));
    }
    // Track 2 runs the behaviour, switched to inside the Silhouette's frame.
    void RunOnTrack2(AI_Function* function)
    {
        scripts::Procedure frame(me);
        AI_Flow_SwitchTrack(2, function);
    }
    bool Reported(const char* text) const
    {
        return std::count(m_diagnostics.begin(), m_diagnostics.end(), std::string(text)) > 0;
    }
    // The Silhouette plays the action, ended or not, at a progress of its frames (a track of 100 frames).
    void Playing(std::int32_t action, bool ended, float progress = 0.0f, std::uint8_t itemFlags = 0)
    {
        AI_Act_SetAction(object, action);
        kit->Play({{itemFlags, 0}}, 0);
        if (ended)
        {
            kit->EndAction();
        }
        kit->PlayTrack(100, progress * 100.0f);
    }
    // Whether the combat manager lists the actor among its enemies.
    bool InCombat() const
    {
        bool listed = false;
        for (std::int64_t i = 0; i < mao_Enemies.count; ++i)
        {
            listed |= GetAt(Self(), mao_Enemies, i) == me;
        }
        return listed;
    }
    std::int32_t Action() const { return AI_Act_GetAction(object); }
    void Sight(const MATH_Vector& sight)
    {
        AI_Obj_SetSightAndUp(object, sight, {0.0f, 0.0f, 1.0f});
        Set(Block(), S::mv_Nav_Sight, sight);
    }

    // Identity flags the Silhouette gets beside its own, set before SetUp.
    std::uint32_t extraIdentity = 0;
    OBJ_GameObject* fightObject = nullptr;
    OBJ_GameObject* object = nullptr;
    ObjRef me = kNoObject;
    std::unique_ptr<TestActionKit> kit;
    std::unique_ptr<ChannelObjects> channelObjects;
};

} // namespace silhouette_fixture
