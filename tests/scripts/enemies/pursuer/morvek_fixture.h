// The pursuing boss's fixture: a Morvek with dynamics and the channel objects of its skeleton beside the
// combat and actor managers (each under its key) and the universe as the game state (difficulty 1), the
// main actor at the origin; its templates are plain objects and its owned objects plain objects too.
#pragma once

#include "tests/scripts/enemies/coordination/combat_manager_fixture.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/universe_model.h"
#include "scripts/enemies/brute/enemies_fxcarrier_model.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/coordination/enemies_spawner_model.h"
#include "scripts/enemies/pursuer/morvek.h"
#include "scripts/enemies/pursuer/morvek_shared.h"
#include "scripts/enemies/pursuer/morvek_tentacule.h"
#include "scripts/enemies/pursuer/morvek_vars.h"
#include "scripts/kit/dispatch.h"
#include "tests/scripts/player/talvan_actionkit.h"
#include "tests/support/channel_objects.h"
#include "tests/support/fighter_models.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace morvek_fixture
{
using namespace combat_manager_fixture;
namespace M = scripts::Morvek;

// What a target of the test fighter's model and the camera answer the Morvek's questions: by question id
// and parameter, yes (1) with a follow-up word; every question asked is kept.
inline std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t> g_answers;
inline std::vector<std::int32_t> g_asked;
inline void Answers(scripts::ObjRef, AI_Message* answer, AI_Message* request)
{
    g_asked.push_back(request->id);
    const auto found = g_answers.find({request->id, request->i1});
    answer->id = found != g_answers.end() ? 1 : 0;
    answer->i1 = found != g_answers.end() ? found->second : 0;
}
inline constexpr scripts::DispatchRow<Combat_Manager::CommFn> kCommRows[] = {
    {fighter_models::kTestFighter.key, Answers}, {scripts::Camera::kModel.key, Answers}};
// The rows in the communication table while the test runs.
struct TargetAnswers
{
    scripts::TestRows<scripts::DispatchTable<Combat_Manager::CommFn>> rows{Combat_Manager::CommunicationTable(),
                                                                           kCommRows};
};

// The channels of the skeleton that the set-up reads (the beam flare's 96 among them).
inline constexpr int kChannels[] = {2, 3, 4, 5, 8, 11, 12, 30, 96};

class MorvekTest : public CombatManagerTest
{
protected:
    void SetUp() override
    {
        extraModels.push_back(&M::kModel);
        extraModels.push_back(&scripts::Morvek_Tentacule::kModel);
        extraModels.push_back(&scripts::Enemies_Spawner::kModel);
        extraModels.push_back(&scripts::Enemies_FXCarrier::kModel);
        CombatManagerTest::SetUp();
        UseTestWorld();
        AI_Obj_SetPosition(Puppet(), {0.0f, 0.0f, 0.0f});
        actorManager = StartManager(Actor_Manager::kModel, Actor_Manager::kObjectKey);
        Set(universe, Universe::kDifficulty, 1);
        morvekObject = Actor(M::kModel, false, OBJ_ID_AI | OBJ_ID_DYNAMIC | OBJ_ID_ANIMATED);
        morvek = RefOf(morvekObject);
        AI_Obj_SetPosition(morvekObject, {10.0f, 0.0f, 0.0f});
        kit = std::make_unique<TestActionKit>(morvekObject);
        Skeleton(std::begin(kChannels), std::end(kChannels));
        AI_Instance* m = Block();
        Set(m, M::mi_HP_Base, 1000);
        Set(m, M::mi_HeadHP_Base, 500);
        Set(m, M::mi_Info_ActorMode, M::kPursuitMode);
        Set(m, M::mb_LookAt_Enabled, 1);
        Set(m, M::mi_AlliedType, 1);
        Set(m, M::mi_ActorType, 0x100000);
        Set(m, M::mo_Template_ForeArm, RefOf(Plain()));
        Set(m, M::mo_Template_PursuitForeArm, RefOf(Plain()));
        Set(m, M::mo_Template_Tentacule,
            RefOf(Actor(scripts::Morvek_Tentacule::kModel, false, OBJ_ID_AI | OBJ_ID_ANIMATED)));
        for (scripts::Var<scripts::ObjRef> owned : M::kOwned)
        {
            Set(m, owned, RefOf(Plain()));
        }
    }
    void TearDown() override
    {
        channelObjects.reset();
        kit.reset();
        AI_Glob_ClearObject(1);
        CombatManagerTest::TearDown();
    }
    template <class It> void Skeleton(It first, It last)
    {
        channelObjects.reset();
        std::vector<std::pair<int, OBJ_GameObject*>> channels;
        for (It it = first; it != last; ++it)
        {
            channels.emplace_back(*it, Plain());
        }
        channelObjects = std::make_unique<ChannelObjects>(morvekObject, channels);
    }
    // The initialisation and start as the engine raises them on a new Morvek.
    void Start()
    {
        AI_RaiseEvent(morvekObject, kEventInit);
        AI_RaiseEvent(morvekObject, kEventStart);
    }
    // The start, then the idle behaviour's first turn, which takes the Morvek online.
    void Online()
    {
        Start();
        Frame();
    }
    AI_Instance* Block() { return AI_InstanceOfObject(morvekObject); }
    bool Runs(int track, int (*function)())
    {
        const AI_Function* f = Block()->tracks[track].function;
        return f && f->compiled == function;
    }
    bool Reported(const char* text) const
    {
        return std::count(m_diagnostics.begin(), m_diagnostics.end(), std::string(text)) > 0;
    }
    OBJ_GameObject* Held(scripts::Var<scripts::ObjRef> variable) { return ObjectOf(Get(Block(), variable)); }

    OBJ_GameObject* morvekObject = nullptr;
    scripts::ObjRef morvek = kNoObject;
    OBJ_GameObject* actorManager = nullptr;
    std::unique_ptr<ChannelObjects> channelObjects;
    std::unique_ptr<TestActionKit> kit;
};

} // namespace morvek_fixture
