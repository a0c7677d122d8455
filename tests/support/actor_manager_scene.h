// The scene of the models whose volumes act on the actor manager's actors: the manager under its key with
// a universe, and actors listed with it.
#pragma once

#include "engine/ai/natives/aicolvolume.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "scripts/enemies/brute/actor_manager.h"
#include "scripts/enemies/brute/actor_manager_model.h"
#include "tests/support/script_fixture.h"

#include <initializer_list>
#include <span>
#include <vector>

class ActorManagerScene : public ScriptTest
{
protected:
    void TearDown() override
    {
        ENG_UniverseInstance = nullptr;
        ScriptTest::TearDown();
    }
    // The scene of the models and the actor manager's, the manager started under its key.
    void OpenWithActorManager(std::initializer_list<const scripts::ModelDescription*> models)
    {
        std::vector<const scripts::ModelDescription*> all(models);
        all.push_back(&scripts::Actor_Manager::kModel);
        OpenScene(std::span<const scripts::ModelDescription* const>(all.data(), all.size()),
                  {scripts::Actor_Manager::kObjectKey});
        universe =
            Instance(tvm_tools::AiVariablesFile{.variables = {tvm_tools::AiArray("state", scripts::type::Int, {64})}});
        ENG_UniverseInstance = universe;
        manager = Actor(scripts::Actor_Manager::kModel);
        MapObject(scripts::Actor_Manager::kObjectKey, manager);
    }
    // An active actor at the point, listed as the type, keeping the messages it is sent, with the misc
    // flags; the reference given (the main actor's slot, say) is listed instead of the actor's own.
    OBJ_GameObject* ListedActor(std::int32_t type, const MATH_Vector& at, std::int32_t misc = 0,
                                OBJ_GameObject* actor = nullptr, scripts::ObjRef listed = scripts::kNoObject)
    {
        actor = actor ? actor : Receiver();
        actor->secondFlags |= OBJ_SF_ACTIVE;
        AI_Obj_SetPosition(actor, at);
        AI_Obj_ChangeMiscFlags(actor, misc, 0);
        scripts::Actor_Manager::fn_AddActor(scripts::RefOf(manager), type,
                                            listed != scripts::kNoObject ? listed : scripts::RefOf(actor));
        return actor;
    }
    // A volume's object made active, with a loaded box of the half size round its position.
    static void ActiveBox(OBJ_GameObject* object, float half)
    {
        object->secondFlags |= OBJ_SF_ACTIVE;
        const MATH_Vector low{-half, -half, -half};
        const MATH_Vector high{half, half, half};
        AI_Col_SetBVMin(object, &low);
        AI_Col_SetBVMax(object, &high);
    }

    AI_Instance* universe = nullptr;
    OBJ_GameObject* manager = nullptr;
};
