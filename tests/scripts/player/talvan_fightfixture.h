// A fight scene for the player's fight moves: the combat manager and the enemies are actors of a test
// model whose communication row (installed by the test) records every request and answers it by a table of
// request ids (1 unless the test set another answer), so that an enemy accepts or refuses; the actor
// manager finds the enemies added to it; the player's tables are filled and his input is on.
#pragma once

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/base/engclock.h"
#include "engine/world/engglobals.h"
#include "engine/world/objparts.h"
#include "engine/world/world.h"
#include "scripts/enemies/brute/actor_manager.h"
#include "scripts/enemies/brute/actor_manager_lists.h"
#include "scripts/enemies/brute/actor_manager_model.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/coordination/combat_manager_model.h"
#include "scripts/enemies/coordination/enemies_fightmanager_model.h"
#include "scripts/enemies/coordination/weapon_model.h"
#include "scripts/kit/dispatch.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_manager_model.h"
#include "scripts/player/talvan_attackvars.h"
#include "scripts/player/talvan_fight.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_vars.h"
#include "tests/engine/collision/collision_world.h"
#include "tests/scripts/player/talvan_actionkit.h"
#include "tests/scripts/player/talvan_fixture.h"
#include "tests/support/collision_fixture.h"
#include "tests/support/fighter_models.h"
#include "tests/support/ray_ground.h"

#include <map>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

namespace talvan_fight
{

struct Heard
{
    scripts::ObjRef receiver;
    AI_Message message;
};
// What the test fighters heard, and their answer ids (and parameters, 0 unless set) by request id.
inline std::vector<Heard> g_heard;
inline std::map<std::int32_t, std::int32_t> g_answers;
inline std::map<std::int32_t, std::int32_t> g_answerParameters;

inline void Answer(scripts::ObjRef receiver, AI_Message* answer, AI_Message* request)
{
    g_heard.push_back({receiver, *request});
    const auto found = g_answers.find(request->id);
    answer->id = found != g_answers.end() ? found->second : 1;
    const auto parameter = g_answerParameters.find(request->id);
    answer->i1 = parameter != g_answerParameters.end() ? parameter->second : 0;
}
inline constexpr scripts::DispatchRow<scripts::Combat_Manager::CommFn> kAnswerRows[] = {
    {fighter_models::kTestFighter.key, Answer}};

// What a fight procedure's result message says: its id, parameter (1: an attack) and second value (1: a
// combo start).
struct Result
{
    std::int32_t id, parameter, second;
    bool operator==(const Result&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const Result& r)
{
    return os << "{" << r.id << ", " << r.parameter << ", " << r.second << "}";
}
inline Result Of(const AI_Message& m)
{
    return {m.id, m.i1, m.i2};
}
inline constexpr Result kNothing{0, 0, 0};
inline constexpr Result kMoveDone{1, 0, 0};
inline constexpr Result kSingle{1, 1, 0};
inline constexpr Result kCombo{1, 1, 1};

inline constexpr std::int32_t kAttackStart = 0x0010012D;
inline constexpr std::int32_t kAttackEnd = 0x0010012C;

class TalvanFightTest : public TalvanTest
{
protected:
    TalvanFightTest()
    {
        m_otherModels = {&fighter_models::kTestFighter, &scripts::Actor_Manager::kModel, &scripts::Weapon::kModel};
        m_playerFlags = OBJ_ID_BASE_DATA | OBJ_ID_DYNAMIC | OBJ_ID_ANIMATED;
    }
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenPlayerScene({scripts::Combat_Manager::kObjectKey, scripts::Actor_Manager::kObjectKey,
                         scripts::IO_Manager::kObjectKey, kRayObjectKey});
        m_previousWorld = WOR_CurrentWorld;
        AI_Time_Reset();
        // The stopped-timer mark is the stop's time, so the clock starts past 0.
        TIM_Clock.realTimeSeconds = 10.0f;
        m_manager = Actor(fighter_models::kTestFighter, false);
        MapObject(scripts::Combat_Manager::kObjectKey, m_manager);
        m_actors = Actor(scripts::Actor_Manager::kModel, false);
        MapObject(scripts::Actor_Manager::kObjectKey, m_actors);
        m_kit = std::make_unique<TestActionKit>(m_player);
        g_heard.clear();
        g_answers.clear();
        g_answerParameters.clear();
        scripts::Talvan::fn_InitComboTables(m_ref);
        scripts::Talvan::fn_InitFightMoveTables(m_ref);
    }
    void TearDown() override
    {
        m_kit.reset();
        g_heard.clear();
        g_answers.clear();
        g_answerParameters.clear();
        AI_Time_Reset();
        m_ground.reset();
        WOR_CurrentWorld = m_previousWorld;
        TalvanTest::TearDown();
    }

    // Ground under the scene for the time power's dash to stand on, and walls (RayGround).
    void Ground(const std::vector<std::pair<MATH_Vector, MATH_Vector>>& walls = {})
    {
        m_ground = std::make_unique<CollisionWorld>();
        MapObject(kRayObjectKey, AddRayGround(m_ground->world, m_player, walls));
        ++ENG_WorldGeneration;
    }

    // An enemy the actor manager's searches find, at the given distance and angle from the player's sight
    // (counter-clockwise seen from above).
    OBJ_GameObject* Enemy(float distance, float angle = 0.0f, std::uint32_t extraFlags = 0)
    {
        OBJ_GameObject* enemy = Actor(fighter_models::kTestFighter, false, extraFlags);
        AI_Obj_ChangeControlFlags(enemy, scripts::Actor_Manager::kControlActive, 0);
        scripts::Actor_Manager::fn_AddActor(scripts::RefOf(m_actors), 1, scripts::RefOf(enemy));
        Place(enemy, distance, angle);
        return enemy;
    }
    void Place(OBJ_GameObject* object, float distance, float angle)
    {
        const MATH_Vector s = Sight();
        const float c = std::cos(angle);
        const float n = std::sin(angle);
        const MATH_Vector at = Position();
        AI_Obj_SetPosition(object,
                           {at.x + distance * (s.x * c - s.y * n), at.y + distance * (s.x * n + s.y * c), at.z});
    }
    // A second weapon of the kind held (0: none).
    void HoldSecondWeaponOfKind(std::int32_t kind)
    {
        OBJ_GameObject* weapon = nullptr;
        if (kind != 0)
        {
            weapon = Actor(scripts::Weapon::kModel, false);
            setVar<std::int32_t>(weapon, "mi_WeaponType", kind);
        }
        scripts::Set(m_instance, scripts::Talvan::mb_HasSecondWeapon, kind != 0 ? 1 : 0);
        scripts::Set(m_instance, scripts::Talvan::mo_SecondWeapon,
                     weapon ? scripts::RefOf(weapon) : scripts::kNoObject);
    }
    // A press of the button now, as the input reading stamps it.
    void Press(int button)
    {
        scripts::SetAt(m_instance, scripts::Talvan::maf_ButtonPressTime, button, TIM_Clock.realTimeSeconds);
    }
    // The ids the receiver heard, in order.
    std::vector<std::int32_t> IdsHeardBy(OBJ_GameObject* receiver) const
    {
        std::vector<std::int32_t> ids;
        for (const Heard& h : g_heard)
        {
            if (h.receiver == scripts::RefOf(receiver))
            {
                ids.push_back(h.message.id);
            }
        }
        return ids;
    }
    // The attack starts the combat manager heard.
    std::vector<AI_Message> Starts() const
    {
        std::vector<AI_Message> starts;
        for (const Heard& h : g_heard)
        {
            if (h.receiver == scripts::RefOf(m_manager) && h.message.id == kAttackStart)
            {
                starts.push_back(h.message);
            }
        }
        return starts;
    }
    std::int32_t Recorded() const { return scripts::Get(m_instance, scripts::Talvan::mi_AttackAction); }

    scripts::TestRows<scripts::DispatchTable<scripts::Combat_Manager::CommFn>> m_rows{
        scripts::Combat_Manager::CommunicationTable(), kAnswerRows};

    std::unique_ptr<TestActionKit> m_kit;
    OBJ_GameObject* m_manager = nullptr;
    OBJ_GameObject* m_actors = nullptr;
    std::unique_ptr<CollisionWorld> m_ground;
    WOR_World* m_previousWorld = nullptr;
};

} // namespace talvan_fight
