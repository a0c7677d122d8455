// A scene with the player model, one player actor and the feedback manager in it, for the player
// procedures' tests. A test that needs more sets, before SetUp, the models the scene holds besides the
// player's and the identity flags of the player's further parts.
#pragma once

#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/base/engclock.h"
#include "scripts/camera/fx_manager.h"
#include "scripts/camera/fx_manager_model.h"
#include "scripts/enemies/coordination/enemies_fightmanager_model.h"
#include "scripts/kit/objref.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_model.h"
#include "tests/support/script_fixture.h"

#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

// A model of one int beside the player's in a test's scene: the model of an actor the player meets, or
// the holder of function files under the player's keys.
inline constexpr scripts::VarRow kOneWordVars[] = {{"unused", scripts::type::Int, 0}};
constexpr scripts::ModelDescription OneWordModel(const char* name, std::uint32_t key, std::uint32_t variablesKey,
                                                 std::span<const scripts::KeyRow> keys = {})
{
    return {.name = name,
            .key = key,
            .variablesKey = variablesKey,
            .blockSize = 4,
            .vars = kOneWordVars,
            .keys = keys,
            .data = {}};
}

// The player's slots that other models read or write, with the type they use there.
struct TalvanSlot
{
    std::uint32_t offset;
    std::uint16_t type;
};
inline constexpr TalvanSlot kSlotsOtherModelsUse[] = {
    {24, scripts::type::Int},     {136, scripts::type::Int},    {232, scripts::type::Int},
    {500, scripts::type::Int},    {1604, scripts::type::Int},   {1056, scripts::type::Object},
    {1304, scripts::type::Float}, {2392, scripts::type::Float}, {3084, scripts::type::Float},
    {4488, scripts::type::Float}, {4972, scripts::type::Float}, {4492, scripts::type::Float},
    {2708, scripts::type::Int},   {4976, scripts::type::Int},
};

class TalvanTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenPlayerScene({});
    }

    // The scene, with a placeholder for each object key that the test maps (MapObject), its player, and
    // the fight manager whose free zones the player's moves reserve (its tracks stopped).
    void OpenPlayerScene(std::initializer_list<std::uint32_t> objectKeys)
    {
        std::vector<const scripts::ModelDescription*> models = {&scripts::Talvan::kModel, &scripts::FX_Manager::kModel,
                                                                &scripts::Enemies_FightManager::kModel};
        models.insert(models.end(), m_otherModels.begin(), m_otherModels.end());
        std::vector<std::uint32_t> keys(objectKeys);
        keys.push_back(scripts::FX_Manager::kObjectKey);
        keys.push_back(scripts::Enemies_FightManager::kObjectKey);
        OpenScene(models, keys);
        m_feedbackManager = FeedbackManager();
        m_freeZones = scripts::RefOf(QuietActor(scripts::Enemies_FightManager::kModel));
        MapObject(scripts::Enemies_FightManager::kObjectKey, scripts::ObjectOf(m_freeZones));
        m_player = Actor(scripts::Talvan::kModel, m_playerEvents, m_playerFlags);
        m_ref = scripts::RefOf(m_player);
        m_instance = AI_InstanceOfObject(m_player);
        // A scene runs only the tracks its test installs, unless it asks for the model's start tracks.
        if (m_instance && !m_startTracks)
        {
            for (AI_Track& track : m_instance->tracks)
            {
                track = {};
            }
        }
    }

    // A camera proxy in the world's axes, as the stick angle last saw it (no camera change to hold the
    // stick's direction over): the stick's world direction is the stick itself.
    void CameraAlongWorld()
    {
        OBJ_GameObject* proxy = Plain();
        scripts::Set(m_instance, scripts::Talvan::mo_CameraFollower, scripts::RefOf(proxy));
        MATH_Vector x{};
        MATH_Vector sight{};
        AI_Obj_GetWorldAxisX(proxy, &x);
        AI_Obj_GetSight(proxy, &sight);
        setVar<MATH_Vector>(m_player, "mv_CameraAxisX", x);
        setVar<MATH_Vector>(m_player, "mv_CameraSight", sight);
    }
    // The unit stick direction at the stick angle from the player's flat sight (the angle runs from the
    // stick to the sight about +Z).
    MATH_Vector StickAtAngle(float angle)
    {
        MATH_Vector h{};
        AI_Obj_GetSight(m_player, &h);
        const float length = std::hypot(h.x, h.y);
        h = {h.x / length, h.y / length, 0.0f};
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        return {h.x * c + h.y * s, -h.x * s + h.y * c, 0.0f};
    }
    // The player turned so that the stick pointing along the world direction lies at the stick angle.
    void FaceAtStickAngle(const MATH_Vector& stick, float angle)
    {
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        AI_Obj_SetSightAndUp(m_player, {stick.x * c - stick.y * s, stick.x * s + stick.y * c, 0.0f},
                             {0.0f, 0.0f, 1.0f});
    }

    // One frame of the given real seconds: the unscaled clock moves on by them and the game clock by them
    // times the time scale, as the engine's clock moves both.
    void RealFrame(float seconds = 1.0f / 60.0f)
    {
        TIM_Clock.realTimeSeconds += seconds;
        TIM_Clock.unscaledFrameTime = seconds;
        Frame(seconds * AI_Time_GetTimeScale());
    }

    MATH_Vector Position() const
    {
        MATH_Vector p{};
        AI_Obj_GetPosition(m_player, &p);
        return p;
    }
    MATH_Vector Sight() const
    {
        MATH_Vector s{};
        AI_Obj_GetSight(m_player, &s);
        return s;
    }

    std::vector<const scripts::ModelDescription*> m_otherModels;
    std::uint32_t m_playerFlags = 0;
    bool m_startTracks = false;
    // Whether the player's events 5 and 4 are raised as it is made (a scene may raise them once its
    // neighbours exist).
    bool m_playerEvents = true;
    OBJ_GameObject* m_player = nullptr;
    scripts::ObjRef m_ref = 0;
    AI_Instance* m_instance = nullptr;
    AI_Instance* m_feedbackManager = nullptr;
    scripts::ObjRef m_freeZones = scripts::kNoObject;
};
