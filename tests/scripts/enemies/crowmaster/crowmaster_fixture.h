// The CrowMaster's fixture: an animated CrowMaster with dynamics and an action kit, beside the combat and
// fight managers (each under its key), on a floor with a navigation grid, the main actor at the origin,
// difficulty 1. The set-up and start run when a test asks for them; its behaviour variables hold registered
// functions of its own, distinct from one another, so that the switches can be told apart.
#pragma once

#include "tests/scripts/enemies/coordination/combat_manager_fixture.h"

#include "engine/ai/airesolve.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/camera/universe_model.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/enemies/crowmaster/crowmaster.h"
#include "scripts/enemies/crowmaster/crowmaster_shared.h"
#include "scripts/enemies/crowmaster/crowmaster_vars.h"
#include "scripts/kit/procedure.h"
#include "tests/scripts/player/talvan_actionkit.h"

#include <algorithm>
#include <memory>
#include <string>

namespace crowmaster_fixture
{
using namespace combat_manager_fixture;
namespace C = scripts::CrowMaster;

class CrowMasterTest : public CombatManagerTest
{
protected:
    void SetUp() override
    {
        extraModels.push_back(&C::kModel);
        CombatManagerTest::SetUp();
        fightObject = StartFightScene();
        Floor();
        Set(universe, Universe::kDifficulty, 1);
        MakeCrowMaster();
    }
    // A new CrowMaster 12 units east of the main actor, each a cell further north than the one before (which
    // stays in the scene), its set-up not run.
    void MakeCrowMaster()
    {
        kit.reset();
        object = Actor(C::kModel, false, OBJ_ID_AI | OBJ_ID_DYNAMIC | OBJ_ID_ANIMATED);
        me = RefOf(object);
        AI_Obj_SetPosition(object, {12.0f, 2.0f * static_cast<float>(made++), 0.0f});
        kit = std::make_unique<TestActionKit>(object);
        kit->Play({{0, 0}}, 0);
        Set(Block(), C::mfn_Bhv_Approach, FunctionWord(C::kInitKey));
        Set(Block(), C::mfn_Bhv_Combat, FunctionWord(C::kStartKey));
        Set(Block(), C::mfn_Bhv_Death, FunctionWord(C::kRemoveKey));
    }
    void TearDown() override
    {
        kit.reset();
        CombatManagerTest::TearDown();
    }
    static std::uint32_t FunctionWord(std::uint32_t key) { return AI_ResolveKey(type::Function, key); }
    void Init(std::int32_t fightMode = C::kFightLevels)
    {
        Set(Block(), C::mi_Info_FightMode, fightMode);
        AI_RaiseEvent(object, kEventInit);
    }
    void Start() { AI_RaiseEvent(object, kEventStart); }
    AI_Instance* Block() const { return AI_InstanceOfObject(object); }
    AI_Function* Behaviour(scripts::Var<std::uint32_t> variable) const
    {
        return ADDR32_ToPtrAs<AI_Function>(Get(Block(), variable));
    }
    AI_Function* Track2() const { return Block()->tracks[2].function; }
    // Track 2 runs the behaviour, switched to inside the CrowMaster's frame.
    void RunOnTrack2(scripts::Var<std::uint32_t> variable)
    {
        scripts::Procedure frame(me);
        AI_Flow_SwitchTrack(2, Behaviour(variable));
    }
    void SwitchTo(scripts::Var<std::uint32_t> variable)
    {
        scripts::Procedure frame(me);
        C::fn_SwitchBehaviour(me, Behaviour(variable));
    }
    bool Reported(const char* text) const
    {
        return std::count(m_diagnostics.begin(), m_diagnostics.end(), std::string(text)) > 0;
    }
    // The CrowMaster in the fight manager's lists; its slot there.
    std::int32_t Register()
    {
        Enemies_FightManager::fn_RegisterActor(RefOf(fightObject), me);
        AI_Instance* fight = AI_InstanceOfObject(fightObject);
        for (std::int32_t i = 0; i < 14; ++i)
        {
            if (ObjectOf(GetAt(fight, Enemies_FightManager::mao_Actors, i)) == object)
            {
                return i;
            }
        }
        return -1;
    }
    std::int32_t ModeBits(std::int32_t slot) const
    {
        return GetAt(AI_InstanceOfObject(fightObject), Enemies_FightManager::mai_ActorFlags, slot) &
               Enemies_FightManager::kModeMask;
    }

    OBJ_GameObject* fightObject = nullptr;
    OBJ_GameObject* object = nullptr;
    ObjRef me = kNoObject;
    int made = 0;
    std::unique_ptr<TestActionKit> kit;
};

} // namespace crowmaster_fixture
