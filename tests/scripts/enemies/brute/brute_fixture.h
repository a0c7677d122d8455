// The Brute's fixture: an animated Brute with dynamics, an action kit and the channel objects of its
// skeleton, beside the combat, fight and actor managers (each under its key), on a floor with a navigation
// grid, the main actor at the origin; its templates are a foot and a knee of the foot model and two plain
// objects. Difficulty 2 unless a test sets another before the start.
#pragma once

#include "tests/scripts/enemies/coordination/combat_manager_fixture.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/display/material.h"
#include "engine/display/visual.h"
#include "engine/world/animation.h"
#include "scripts/camera/universe_model.h"
#include "scripts/enemies/brute/actor_manager.h"
#include "scripts/enemies/brute/brute.h"
#include "scripts/enemies/brute/brute_vars.h"
#include "scripts/enemies/coordination/enemies_spawner_model.h"
#include "scripts/kit/procedure.h"
#include "tests/scripts/player/talvan_actionkit.h"
#include "tests/support/channel_objects.h"
#include "tests/support/hand_materials.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace brute_fixture
{
using namespace combat_manager_fixture;
namespace B = scripts::Brute;
namespace BF = scripts::Brute_Foot;

// The channels of the Brute's skeleton that its Parts read.
inline constexpr int kChannels[] = {2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 15, 16, 30, 80, 81};

class BruteTest : public CombatManagerTest
{
protected:
    void SetUp() override
    {
        extraModels.push_back(&B::kModel);
        extraModels.push_back(&BF::kModel);
        extraModels.push_back(&Enemies_Spawner::kModel);
        CombatManagerTest::SetUp();
        fightObject = StartFightScene();
        actorManager = StartManager(Actor_Manager::kModel, Actor_Manager::kObjectKey);
        Set(universe, Universe::kDifficulty, 2);
        Set(universe, scripts::VarOf<std::int32_t>(Universe::kVars, "Univ_ActorManagerPresent"), 1);
        Floor();
        bruteObject = Actor(B::kModel, false, OBJ_ID_AI | OBJ_ID_DYNAMIC | OBJ_ID_ANIMATED);
        brute = RefOf(bruteObject);
        AI_Obj_SetPosition(bruteObject, {6.0f, 0.5f, 0.0f});
        kit = std::make_unique<TestActionKit>(bruteObject);
        kit->Play({{0, 0}}, 0);
        Skeleton(std::begin(kChannels), std::end(kChannels));
        AI_Instance* b = Block();
        Set(b, B::mo_Foot_Template, RefOf(Actor(BF::kModel, false, OBJ_ID_AI)));
        Set(b, B::mo_Knee_Template, RefOf(Actor(BF::kModel, false, OBJ_ID_AI)));
        Set(b, B::mo_Body_Template, RefOf(Plain()));
        Set(b, B::mo_ForeArm_Template, RefOf(Plain()));
    }
    void TearDown() override
    {
        if (pelvis)
        {
            pelvis->base->visual->material = nullptr;
            TEST_FreeMaterial(&pelvisMaterial->header);
        }
        channelObjects.reset();
        kit.reset();
        CombatManagerTest::TearDown();
    }
    // The skeleton's channel objects: plain objects on the ids given.
    template <class It> void Skeleton(It first, It last)
    {
        channelObjects.reset();
        std::vector<std::pair<int, OBJ_GameObject*>> channels;
        for (It it = first; it != last; ++it)
        {
            channels.emplace_back(*it, Plain());
        }
        channelObjects = std::make_unique<ChannelObjects>(bruteObject, channels);
    }
    // The set-up and start as the engine raises them on a new Brute.
    void Start()
    {
        AI_RaiseEvent(bruteObject, kEventInit);
        AI_RaiseEvent(bruteObject, kEventStart);
    }
    AI_Instance* Block() { return AI_InstanceOfObject(bruteObject); }
    const AI_Function* TrackFunction(int track) { return Block()->tracks[track].function; }
    bool Runs(int track, int (*function)())
    {
        const AI_Function* f = TrackFunction(track);
        return f && f->compiled == function;
    }
    AI_Function* Behaviour(scripts::Var<std::uint32_t> variable)
    {
        return ADDR32_ToPtrAs<AI_Function>(Get(Block(), variable));
    }
    // Track 2 runs the behaviour, switched to inside the Brute's frame.
    void RunOnTrack2(scripts::Var<std::uint32_t> variable)
    {
        scripts::Procedure frame(brute);
        AI_Flow_SwitchTrack(2, Behaviour(variable));
    }
    bool Reported(const char* text) const
    {
        return std::count(m_diagnostics.begin(), m_diagnostics.end(), std::string(text)) > 0;
    }
    std::int32_t ReportCount(const char* text) const
    {
        return static_cast<std::int32_t>(std::count(m_diagnostics.begin(), m_diagnostics.end(), std::string(text)));
    }
    // Actors in the actor manager's list 1.
    std::int32_t Listed()
    {
        std::int32_t count = 0;
        scripts::Actor_Manager::fn_GetActiveCount(RefOf(actorManager), &count, 1);
        return count;
    }
    void Message(std::int32_t id, std::int32_t sub = 0, std::int32_t parameter = 0)
    {
        AI_Message m{};
        m.id = id;
        m.i1 = sub;
        m.i2 = parameter;
        AI_Msg_Send(bruteObject, &m);
    }
    // The Brute plays the action, ended or not, at a progress of its frames (a track of 100 frames).
    void Playing(std::int32_t action, bool ended, float progress = 0.0f)
    {
        AI_Act_SetAction(bruteObject, action);
        if (ended)
        {
            kit->EndAction();
        }
        else
        {
            kit->Play({{0, 0}}, 0);
        }
        kit->PlayTrack(100, progress * 100.0f);
    }
    std::int32_t Action() { return AI_Act_GetAction(bruteObject); }
    // The Brute's pelvis: an object with the 32 visual elements of its graphic object 0, all shown.
    void ScarredPelvis()
    {
        pelvis = Plain(OBJ_ID_BASE_DATA | OBJ_ID_VISUAL);
        pelvisMaterial = TEST_NewMaterial(pelvisLevels, 32);
        pelvis->base->visual->material = &pelvisMaterial->header;
        Set(AI_InstanceOfObject(bruteObject), B::mo_Bone_Pelvis, RefOf(pelvis));
    }
    // The elements of first..last the pelvis shows.
    std::vector<int> Shown(int first, int last) const
    {
        std::vector<int> shown;
        for (int e = first; e <= last; ++e)
        {
            if ((pelvisLevels[e].flags & MAT_LEVEL_DISABLED) == 0)
            {
                shown.push_back(e);
            }
        }
        return shown;
    }
    // One frame with the demo's kit: an action that goes forward (the walk, the straight steps, the
    // charge's start and run) carries the Brute 2 units along its sight in its second, any other stands a
    // quarter of a second, and the turns turn it as their animations do (87 and 88 a quarter left, 89 and
    // 90 a quarter right, 91 and 92 half round); an ended action plays again when the Brute sets it again.
    void KitFrame()
    {
        constexpr std::int32_t kForward[] = {79, 80, 97, 124, 164};
        constexpr float dt = 1.0f / 60.0f;
        const std::int32_t a = Action();
        // Setting the ended action again marks a restart.
        ANI_AnimData* animation = ANI_Get(bruteObject);
        if (a != kitAction || (kitEnded && animation->restartMark))
        {
            animation->restartMark = 0;
            kitAction = a;
            kitPlayed = 0.0f;
            kitEnded = false;
            kit->Play({{0, 0}}, 0);
        }
        const bool forward = std::find(std::begin(kForward), std::end(kForward), a) != std::end(kForward);
        const float duration = forward ? 1.0f : 0.25f;
        if (forward)
        {
            MATH_Vector sight{};
            AI_Obj_GetSight(bruteObject, &sight);
            const MATH_Vector at = PositionOf(brute);
            const float step = 2.0f / duration * dt;
            AI_Obj_SetPosition(bruteObject, {at.x + sight.x * step, at.y + sight.y * step, at.z});
        }
        const float turn = a == 87 || a == 88   ? 1.5707963f
                           : a == 89 || a == 90 ? -1.5707963f
                           : a == 91 || a == 92 ? 3.1415927f
                                                : 0.0f;
        if (turn != 0.0f)
        {
            MATH_Vector sight{};
            AI_Obj_GetSight(bruteObject, &sight);
            const float step = turn / duration * dt;
            const MATH_Vector turned{sight.x * std::cos(step) - sight.y * std::sin(step),
                                     sight.x * std::sin(step) + sight.y * std::cos(step), 0.0f};
            AI_Obj_SetSightAndUp(bruteObject, turned, {0.0f, 0.0f, 1.0f});
        }
        kitPlayed += dt;
        kit->PlayTrack(static_cast<std::uint16_t>(duration * 60.0f), kitPlayed * 60.0f);
        if (kitPlayed >= duration)
        {
            kit->EndAction();
            kitEnded = true;
        }
        Frame();
    }

    OBJ_GameObject* fightObject = nullptr;
    OBJ_GameObject* actorManager = nullptr;
    OBJ_GameObject* bruteObject = nullptr;
    ObjRef brute = kNoObject;
    std::unique_ptr<TestActionKit> kit;
    std::unique_ptr<ChannelObjects> channelObjects;
    std::int32_t kitAction = -1;
    float kitPlayed = 0.0f;
    bool kitEnded = false;
    OBJ_GameObject* pelvis = nullptr;
    MAT_Material* pelvisMaterial = nullptr;
    MAT_Level pelvisLevels[32]{};
};

} // namespace brute_fixture
