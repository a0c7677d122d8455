// The Horde's fixture: an animated Horde actor with dynamics beside the combat, fight and actor managers
// (each under its key), on a floor with a navigation grid, the main actor at the origin, the normal
// difficulty; its action kit records the actions set.
#pragma once

#include "tests/scripts/enemies/coordination/combat_manager_fixture.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/camera/universe_model.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/enemies/coordination/enemies_fightmanager_model.h"
#include "scripts/enemies/horde/horde.h"
#include "scripts/enemies/horde/horde_vars.h"
#include "tests/scripts/player/talvan_actionkit.h"

#include <memory>

namespace horde_fixture
{
using namespace combat_manager_fixture;
namespace H = scripts::Horde;

class HordeTest : public CombatManagerTest
{
protected:
    void SetUp() override
    {
        extraModels.push_back(&H::kModel);
        CombatManagerTest::SetUp();
        fightObject = StartFightScene();
        actorManager = StartManager(Actor_Manager::kModel, Actor_Manager::kObjectKey);
        // The normal difficulty keeps the data's hit points.
        Set(universe, Universe::kDifficulty, 1);
        Floor();
        hordeObject = Actor(H::kModel, false, OBJ_ID_AI | OBJ_ID_DYNAMIC | OBJ_ID_ANIMATED);
        horde = RefOf(hordeObject);
        AI_Obj_SetPosition(hordeObject, {4.0f, 0.5f, 0.0f});
        kit = std::make_unique<TestActionKit>(hordeObject);
        kit->Play({{0, 0}}, 0);
        // An enemy of the main actor, as its spawner's set-up makes it.
        Set(Block(), H::mi_AlliedType, 1);
    }
    void TearDown() override
    {
        kit.reset();
        CombatManagerTest::TearDown();
    }
    void Start()
    {
        AI_RaiseEvent(hordeObject, kEventInit);
        AI_RaiseEvent(hordeObject, kEventStart);
    }
    AI_Instance* Block() { return AI_InstanceOfObject(hordeObject); }
    const AI_Function* TrackFunction(int track) { return Block()->tracks[track].function; }
    bool Runs(int track, int (*function)())
    {
        const AI_Function* f = TrackFunction(track);
        return f && f->compiled == function;
    }
    std::int32_t FightSlot()
    {
        std::int32_t slot = -1;
        AI_Instance* fight = AI_InstanceOfObject(fightObject);
        for (std::int32_t i = 0; i < 14 && slot < 0; ++i)
        {
            slot = ObjectOf(GetAt(fight, Enemies_FightManager::mao_Actors, i)) == hordeObject ? i : -1;
        }
        return slot;
    }

    OBJ_GameObject* fightObject = nullptr;
    OBJ_GameObject* actorManager = nullptr;
    OBJ_GameObject* hordeObject = nullptr;
    ObjRef horde = kNoObject;
    std::unique_ptr<TestActionKit> kit;
};

// The actor started and engaged by its first behaviour frame; b is its block.
class EngagedHordeTest : public HordeTest
{
protected:
    void SetUp() override
    {
        HordeTest::SetUp();
        Start();
        Frame();
        b = Block();
    }
    // The actor in the state, playing the action, ended or not.
    void Playing(std::int32_t state, std::int32_t action, bool ended)
    {
        AI_Act_SetAction(hordeObject, action);
        if (ended)
        {
            kit->EndAction();
        }
        else
        {
            kit->Play({{0, 0}}, 0);
        }
        Set(b, H::mi_State, state);
    }
    std::int32_t Action() { return AI_Act_GetAction(hordeObject); }

    AI_Instance* b = nullptr;
};

} // namespace horde_fixture
