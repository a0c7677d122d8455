// A player scene with the actor manager and foes it lists as enemies: test fighters and Enemy269 actors
// answer the actor queries through a row of the combat manager's dispatch, unless the test refuses the
// query's id; crows answer by their own model. The universe gives the location and the game-state flags.
#pragma once

#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/world/engglobals.h"
#include "scripts/camera/universe_model.h"
#include "scripts/enemies/brute/actor_manager.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/coordination/crow_model.h"
#include "scripts/kit/dispatch.h"
#include "tests/scripts/player/talvan_fixture.h"
#include "tests/support/fighter_models.h"
#include "tests/support/restore_on_exit.h"

#include <set>

inline constexpr scripts::ModelDescription kEnemy269 =
    fighter_models::Bare("Enemy269StandIn", 0x3B00C0A7, scripts::kOwnVariablesFirst + 0x221);

class TalvanFoesTest : public TalvanTest
{
protected:
    TalvanFoesTest()
    {
        m_otherModels = {&scripts::Actor_Manager::kModel, &fighter_models::kTestFighter, &scripts::Crow::kModel,
                         &kEnemy269, &scripts::Universe::kModel};
    }
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenPlayerScene({scripts::Actor_Manager::kObjectKey});
        OBJ_GameObject* manager = Actor(scripts::Actor_Manager::kModel, false);
        m_manager = scripts::RefOf(manager);
        MapObject(scripts::Actor_Manager::kObjectKey, manager);
        scripts::Set(AI_InstanceOfObject(manager), scripts::Actor_Manager::mf_Query_MaxAngleUp, 0.523599f);
        scripts::Set(AI_InstanceOfObject(manager), scripts::Actor_Manager::mf_Query_MaxAngleDown, 0.523599f);
        // One unlisted actor of each foe model, so that the models are loaded when the player's searches and
        // the dispatch first resolve their keys, as a world's load has them.
        for (const scripts::ModelDescription* model :
             {&fighter_models::kTestFighter, &kEnemy269, &scripts::Crow::kModel})
        {
            AI_Obj_SetPosition(Actor(*model, false), {0.0f, 0.0f, -100.0f});
        }
        m_universe = AI_InstanceOfObject(QuietActor(scripts::Universe::kModel));
        ENG_UniverseInstance = m_universe;
        Refused().clear();
    }
    void TearDown() override
    {
        Refused().clear();
        TalvanTest::TearDown();
    }

    // A foe of the model at the point, listed as an active enemy.
    scripts::ObjRef Foe(const MATH_Vector& at, const scripts::ModelDescription& model = fighter_models::kTestFighter)
    {
        OBJ_GameObject* foe = Actor(model, false);
        AI_Obj_SetPosition(foe, at);
        AI_Obj_ChangeControlFlags(foe, 0x40000, 0); // active, as the queries want
        scripts::Actor_Manager::fn_AddActor(m_manager, 1, scripts::RefOf(foe));
        return scripts::RefOf(foe);
    }
    // The query ids every foe refuses.
    static std::set<std::int32_t>& Refused()
    {
        static std::set<std::int32_t> refused;
        return refused;
    }
    static void Answer(scripts::ObjRef, AI_Message* answer, AI_Message* request)
    {
        answer->id = Refused().count(request->id) ? 0 : 1;
    }
    static constexpr scripts::DispatchRow<scripts::Combat_Manager::CommFn> kAnswerRows[] = {
        {fighter_models::kTestFighter.key, Answer}, {kEnemy269.key, Answer}};

    scripts::TestRows<scripts::DispatchTable<scripts::Combat_Manager::CommFn>> m_answers{
        scripts::Combat_Manager::CommunicationTable(), kAnswerRows};
    RestoreOnExit<AI_Instance*> m_keepUniverse{ENG_UniverseInstance};
    scripts::ObjRef m_manager = 0;
    AI_Instance* m_universe = nullptr;
};
