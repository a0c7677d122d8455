// The navigation copies' fixture: the combat, fight and actor managers, the universe with every manager in
// use, a 32 x 32 floor grid round the origin and the main actor (the puppet); actors of the four models
// whose copies run on their stated rows, each naming itself as its own object.
#pragma once

#include "tests/scripts/enemies/coordination/combat_manager_fixture.h"

#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/camera/universe_model.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/enemies/coordination/enemies_fightmanager_model.h"
#include "tests/support/stated_models.h"

#include <algorithm>
#include <string>

namespace navigation_fixture
{
using namespace combat_manager_fixture;

// A copy's handle by the name its stated rows give.
template <class T> Var<T> StatedVar(const ModelDescription& model, const char* name)
{
    for (const VarRow& v : model.vars)
    {
        if (std::string(v.name) == name)
        {
            return {v.offset};
        }
    }
    ADD_FAILURE() << model.name << " has no row " << name;
    return {0xFFFFFFFFu};
}
template <class T> Run<T> StatedRun(const ModelDescription& model, const char* name)
{
    for (const VarRow& v : model.vars)
    {
        if (std::string(v.name) == name)
        {
            return {v.offset, v.count};
        }
    }
    ADD_FAILURE() << model.name << " has no row " << name;
    return {0xFFFFFFFFu, 0};
}
inline Array<MATH_Vector> PathOf(const ModelDescription& model)
{
    return {StatedVar<MATH_Vector>(model, "mav_Nav_Path").offset, 30};
}

class NavigationTest : public CombatManagerTest
{
protected:
    void SetUp() override
    {
        for (const ModelDescription* model :
             {&stated_models::kSivrena, &stated_models::kSilhouette, &stated_models::kCrowMaster,
              &stated_models::kMorvek, &stated_models::kTentacule})
        {
            extraModels.push_back(model);
        }
        CombatManagerTest::SetUp();
        AI_Obj_ChangeControlFlags(Puppet(), kControlActive, 0);
        AI_Obj_SetPosition(Puppet(), {0.5f, 0.5f, 0.0f});
        WOR_CurrentWorld = World();
        fightObject = StartFightManager();
        Set(universe, scripts::VarOf<std::int32_t>(Universe::kVars, "Univ_ActorManagerPresent", 29), 1);
        Set(universe, scripts::VarOf<std::int32_t>(Universe::kVars, "Univ_CombatManagerPresent", 31), 1);
        Set(universe, scripts::VarOf<std::int32_t>(Universe::kVars, "Univ_FightManagerReady", 6), 1);
        Floor();
    }
    void TearDown() override { CombatManagerTest::TearDown(); }
    // An actor of the model at the point, its own object in mo_Now_Me.
    OBJ_GameObject* Make(const ModelDescription& model, const MATH_Vector& at)
    {
        OBJ_GameObject* object = Actor(model, false, OBJ_ID_AI | OBJ_ID_DYNAMIC);
        AI_Obj_SetPosition(object, at);
        Set(AI_InstanceOfObject(object), StatedVar<ObjRef>(model, "mo_Now_Me"), RefOf(object));
        return object;
    }
    // An animated actor of the model (for an action kit), its own object in mo_Now_Me where it has one.
    OBJ_GameObject* Animated(const ModelDescription& model)
    {
        OBJ_GameObject* object = Actor(model, false, OBJ_ID_AI | OBJ_ID_DYNAMIC | OBJ_ID_ANIMATED);
        for (const VarRow& v : model.vars)
        {
            if (std::string(v.name) == "mo_Now_Me")
            {
                Set(AI_InstanceOfObject(object), Var<ObjRef>{v.offset}, RefOf(object));
            }
        }
        return object;
    }
    // The grid cells of the picture's '#' (row 0 at y = -16) become value 0x20, the others stay free.
    void Walls(const std::vector<std::string>& rows)
    {
        for (std::size_t y = 0; y < rows.size(); ++y)
        {
            for (std::size_t x = 0; x < rows[y].size(); ++x)
            {
                if (rows[y][x] == '#')
                {
                    SetCell({static_cast<float>(x) - 15.5f, static_cast<float>(y) - 15.5f, 0.0f}, 0x20);
                }
            }
        }
    }
    static void SetCell(const MATH_Vector& at, std::int32_t value) { AI_Grid_SetCellAtPoint(&at, value); }
    static std::int32_t Cell(const MATH_Vector& at) { return AI_Grid_GetCellAtPoint(&at); }
    // The fight manager's actor rows whose target is the object.
    std::int32_t RowsTargeting(ObjRef target)
    {
        AI_Instance* fm = AI_InstanceOfObject(fightObject);
        const auto rows = scripts::ArrayOf<ObjRef>(Enemies_FightManager::kVars, "mao_ActorTarget", 2);
        std::int32_t n = 0;
        for (std::int64_t i = 0; i < rows.count; ++i)
        {
            n += GetAt(fm, rows, i) == target ? 1 : 0;
        }
        return n;
    }
    void ClearRowsTargeting(ObjRef target)
    {
        AI_Instance* fm = AI_InstanceOfObject(fightObject);
        const auto rows = scripts::ArrayOf<ObjRef>(Enemies_FightManager::kVars, "mao_ActorTarget", 2);
        for (std::int64_t i = 0; i < rows.count; ++i)
        {
            if (GetAt(fm, rows, i) == target)
            {
                SetAt(fm, rows, i, kNoObject);
            }
        }
    }

    OBJ_GameObject* fightObject = nullptr;
};

} // namespace navigation_fixture
