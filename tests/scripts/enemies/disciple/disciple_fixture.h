// The Disciple's fixture: an animated Disciple with dynamics and the channel objects 2, 3, 10 to 16, 29
// and 30, beside the combat, fight and actor managers (each under its key), on a floor with a navigation
// grid, the main actor at the origin, the normal difficulty; its action kit records the actions set, and
// the stand-ins' calls are recorded.
#pragma once

#include "tests/scripts/enemies/coordination/combat_manager_fixture.h"

#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/camera/universe_model.h"
#include "scripts/enemies/brute/actor_manager.h"
#include "scripts/enemies/coordination/combat_manager_vars.h"
#include "scripts/enemies/coordination/dialogmanager_model.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/enemies/coordination/enemies_fightmanager_model.h"
#include "scripts/enemies/disciple/disciple.h"
#include "scripts/enemies/disciple/disciple_vars.h"
#include "scripts/kit/procedure.h"
#include "tests/scripts/player/talvan_actionkit.h"
#include "tests/support/channel_objects.h"

#include <algorithm>
#include <memory>
#include <string>

namespace disciple_fixture
{
using namespace combat_manager_fixture;
namespace D = scripts::Disciple;

class DiscipleTest : public CombatManagerTest
{
protected:
    void SetUp() override
    {
        extraModels.push_back(&D::kModel);
        extraModels.push_back(&DialogManager::kModel);
        extraKeys.push_back(DialogManager::kObjectKey);
        CombatManagerTest::SetUp();
        fightObject = StartFightScene();
        actorManager = StartManager(Actor_Manager::kModel, Actor_Manager::kObjectKey);
        Set(universe, Universe::kDifficulty, 1);
        UseDialogManager();
        Floor();
        discipleObject = Actor(D::kModel, false, OBJ_ID_AI | OBJ_ID_DYNAMIC | OBJ_ID_ANIMATED);
        disciple = RefOf(discipleObject);
        AI_Obj_SetPosition(discipleObject, {2.0f, 0.5f, 0.0f});
        kit = std::make_unique<TestActionKit>(discipleObject);
        kit->Play({{0, 0}}, 0);
        std::vector<std::pair<int, OBJ_GameObject*>> channels;
        for (int id : {2, 3, 10, 11, 12, 13, 14, 15, 16, 29, 30})
        {
            channels.emplace_back(id, Plain());
        }
        channelObjects = std::make_unique<ChannelObjects>(discipleObject, channels);
    }
    void TearDown() override
    {
        channelObjects.reset();
        kit.reset();
        CombatManagerTest::TearDown();
    }
    // The set-up as the engine raises it on a new Disciple.
    void Init() { AI_RaiseEvent(discipleObject, kEventInit); }
    AI_Instance* Block() { return AI_InstanceOfObject(discipleObject); }
    bool Runs(int track, int (*function)())
    {
        const AI_Function* f = Block()->tracks[track].function;
        return f && f->compiled == function;
    }
    bool Empty(int track) { return Block()->tracks[track].function == nullptr; }
    // The function a behaviour variable holds.
    AI_Function* Behaviour(scripts::Var<std::uint32_t> variable)
    {
        return ADDR32_ToPtrAs<AI_Function>(Get(Block(), variable));
    }
    // Track 2 runs the behaviour, switched to inside the Disciple's frame.
    void RunOnTrack2(scripts::Var<std::uint32_t> variable)
    {
        scripts::Procedure frame(disciple);
        AI_Flow_SwitchTrack(2, Behaviour(variable));
    }
    // The Disciple in the fight manager's lists, as its activation registers it.
    std::int32_t Register()
    {
        Enemies_FightManager::fn_RegisterActor(RefOf(fightObject), disciple);
        AI_Instance* fight = AI_InstanceOfObject(fightObject);
        for (std::int32_t i = 0; i < 14; ++i)
        {
            if (ObjectOf(GetAt(fight, Enemies_FightManager::mao_Actors, i)) == discipleObject)
            {
                return i;
            }
        }
        return -1;
    }
    // The game's three manager switches.
    void UseManagers(std::int32_t on)
    {
        using scripts::VarOf;
        Set(universe, VarOf<std::int32_t>(Universe::kVars, "Univ_ActorManagerPresent", 29), on);
        Set(universe, VarOf<std::int32_t>(Universe::kVars, "Univ_CombatManagerPresent", 31), on);
        Set(universe, VarOf<std::int32_t>(Universe::kVars, "Univ_FightManagerReady", 6), on);
    }
    // Which managers name the Disciple: 1 the actor manager's active list 1, 2 the combat manager's
    // enemies, 4 its actor array, 8 the fight manager.
    std::int32_t Membership()
    {
        std::int32_t bits = 0;
        std::int32_t count = 0;
        scripts::Actor_Manager::fn_GetActiveCount(RefOf(actorManager), &count, 1);
        bits |= count > 0 ? 1 : 0;
        AI_Instance* combat = AI_InstanceOfObject(managerObject);
        for (std::int32_t i = 0; i < static_cast<std::int32_t>(Combat_Manager::kEnemies); ++i)
        {
            bits |= ObjectOf(GetAt(combat, Combat_Manager::mao_Enemies, i)) == discipleObject ? 2 : 0;
        }
        std::int32_t index = -1;
        Combat_Manager::fni_ActorArray_Find(manager, &index, disciple);
        bits |= index >= 0 ? 4 : 0;
        AI_Instance* fight = AI_InstanceOfObject(fightObject);
        for (std::int32_t i = 0; i < 14; ++i)
        {
            bits |= ObjectOf(GetAt(fight, Enemies_FightManager::mao_Actors, i)) == discipleObject ? 8 : 0;
        }
        return bits;
    }
    std::int32_t ModeBits(std::int32_t slot)
    {
        return GetAt(AI_InstanceOfObject(fightObject), Enemies_FightManager::mai_ActorFlags, slot) &
               Enemies_FightManager::kModeMask;
    }
    bool Reported(const char* text) const
    {
        return std::find(m_diagnostics.begin(), m_diagnostics.end(), std::string(text)) != m_diagnostics.end();
    }
    // A dialog manager under its key that is never started (it says no line), every cursor at a mark: a
    // line asked of it moves the cursor of the speaker class and category.
    void UseDialogManager()
    {
        dialogManager = Actor(DialogManager::kModel, false);
        MapObject(DialogManager::kObjectKey, dialogManager);
        AI_Instance* dialogs = AI_InstanceOfObject(dialogManager);
        for (std::int64_t a = 0; a < DialogManager::kActors; ++a)
        {
            for (std::int64_t t = 0; t < DialogManager::kTypes; ++t)
            {
                SetAt(dialogs, DialogManager::mai_DialogCount, {a, t}, 2);
                SetAt(dialogs, DialogManager::mai_Cursor, {a, t}, kNotAsked);
            }
        }
    }
    // Whether a line of the category was asked for, of any speaker class; the mark is set again.
    bool DialogAsked(std::int32_t category)
    {
        AI_Instance* dialogs = AI_InstanceOfObject(dialogManager);
        bool asked = false;
        for (std::int64_t a = 0; a < DialogManager::kActors; ++a)
        {
            asked |= GetAt(dialogs, DialogManager::mai_Cursor, {a, category}) != kNotAsked;
            SetAt(dialogs, DialogManager::mai_Cursor, {a, category}, kNotAsked);
        }
        return asked;
    }
    std::int32_t Cell(const MATH_Vector& p) { return AI_Grid_GetCellAtPoint(&p); }

    static constexpr std::int32_t kNotAsked = -7;
    OBJ_GameObject* fightObject = nullptr;
    OBJ_GameObject* actorManager = nullptr;
    OBJ_GameObject* dialogManager = nullptr;
    OBJ_GameObject* discipleObject = nullptr;
    ObjRef disciple = kNoObject;
    std::unique_ptr<TestActionKit> kit;
    std::unique_ptr<ChannelObjects> channelObjects;
};

} // namespace disciple_fixture
