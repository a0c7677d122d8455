// The level scripts' tests: the two managers as the level holds them (under their object keys), a
// universe, and sectors with a box volume of their own, switched on or not before their events run.
#pragma once

#include "engine/ai/airun.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "scripts/camera/global.h"
#include "scripts/kit/vars.h"
#include "scripts/levels/caption_display.h"
#include "scripts/levels/sector.h"
#include "scripts/levels/sector_manager.h"
#include "scripts/objects/io_manager.h"
#include "scripts/player/talvan_calllog.h"
#include "tests/support/script_fixture.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <list>
#include <string>
#include <vector>

class LevelTest : public ScriptTest
{
protected:
    // The scene's models beside the managers and the sector; one more object key the test maps.
    void OpenLevel(std::initializer_list<const scripts::ModelDescription*> more = {},
                   std::uint32_t key = kSpareKey)
    {
        std::vector<const scripts::ModelDescription*> models = {
            &scripts::Sector_Manager::kModel, &scripts::Sector::kModel, &scripts::IO_Manager::kModel};
        models.insert(models.end(), more.begin(), more.end());
        m_models = models;
        OpenScene(std::span<const scripts::ModelDescription* const>(m_models),
                  {scripts::Sector_Manager::kObjectKey, scripts::IO_Manager::kObjectKey,
                   scripts::Caption_Display::kObjectKey, scripts::Global::kObjectKey, key});
        universe = Instance(tvm_tools::AiVariablesFile{.variables = {tvm_tools::AiArray("state", scripts::type::Int, {64})}});
        ENG_UniverseInstance = universe;
        caption = Plain();
        MapObject(scripts::Caption_Display::kObjectKey, caption);
        global = Plain();
        MapObject(scripts::Global::kObjectKey, global);
        manager = Started(scripts::Sector_Manager::kModel, scripts::Sector_Manager::kObjectKey);
        ioManager = Started(scripts::IO_Manager::kModel, scripts::IO_Manager::kObjectKey);
        scripts::Talvan::RecordStandIns(true);
    }
    void TearDown() override
    {
        // The volumes are the test's: the engine must not free them with the objects.
        for (OBJ_GameObject* sector : m_sectors)
        {
            sector->volume = nullptr;
        }
        scripts::Talvan::RecordStandIns(false);
        ENG_UniverseInstance = nullptr;
        ScriptTest::TearDown();
    }
    // An actor of the model mapped under the key before its events run.
    OBJ_GameObject* Started(const scripts::ModelDescription& model, std::uint32_t key)
    {
        OBJ_GameObject* object = Actor(model, false);
        MapObject(key, object);
        AI_RaiseEvent(object, scripts::kEventInit);
        AI_RaiseEvent(object, scripts::kEventStart);
        return object;
    }
    // A sector whose box reaches one unit around its position; the set-up gives it its variables first.
    OBJ_GameObject* NewSector(const std::function<void(OBJ_GameObject*)>& setUp, MATH_Vector at = {})
    {
        OBJ_GameObject* sector = Actor(scripts::Sector::kModel, false);
        m_volumes.push_back({{-1, -1, -1}, {1, 1, 1}, {-1, -1, -1}, {1, 1, 1}, {}});
        sector->volume = &m_volumes.back();
        sector->secondFlags |= OBJ_SF_ACTIVE;
        m_sectors.push_back(sector);
        AI_Obj_SetPosition(sector, at);
        setUp(sector);
        AI_RaiseEvent(sector, scripts::kEventInit);
        AI_RaiseEvent(sector, scripts::kEventStart);
        return sector;
    }
    // An actor the volume tests see: active, as the objects of a world's active table are.
    OBJ_GameObject* Walker(OBJ_GameObject* object)
    {
        object->secondFlags |= OBJ_SF_ACTIVE;
        return object;
    }
    std::int32_t Universe(std::uint32_t offset) const { return scripts::Get(universe, scripts::Var<std::int32_t>{offset}); }
    std::vector<ReceivedMessage> ReceivedBy(OBJ_GameObject* receiver) const
    {
        std::vector<ReceivedMessage> got;
        for (const ReceivedMessage& r : Received())
        {
            if (r.receiver == receiver)
            {
                got.push_back(r);
            }
        }
        return got;
    }
    std::vector<scripts::ObjRef> Sectors()
    {
        std::vector<scripts::ObjRef> listed;
        const std::int32_t count = var<std::int32_t>(manager, "mi_SectorCount");
        for (std::int32_t i = 0; i < count && i < 85; ++i)
        {
            listed.push_back(scripts::Get(AI_InstanceOfObject(manager),
                                          scripts::Var<std::uint32_t>{Offset(manager, "mao_Sectors") + 4u * i}));
        }
        return listed;
    }
    bool Listed(OBJ_GameObject* sector)
    {
        const auto listed = Sectors();
        return std::count(listed.begin(), listed.end(), scripts::RefOf(sector)) == 1;
    }
    bool Diagnosed(const std::string& text) const
    {
        return std::find(m_diagnostics.begin(), m_diagnostics.end(), text) != m_diagnostics.end();
    }
    std::vector<std::string> StandInNames() const
    {
        std::vector<std::string> names;
        for (const auto& call : scripts::Talvan::StandInLog())
        {
            names.push_back(call.name);
        }
        return names;
    }

    AI_Instance* universe = nullptr;
    OBJ_GameObject* caption = nullptr;
    OBJ_GameObject* global = nullptr;
    OBJ_GameObject* manager = nullptr;
    OBJ_GameObject* ioManager = nullptr;

private:
    static constexpr std::uint32_t kSpareKey = 0x5C00E0F0;
    std::vector<const scripts::ModelDescription*> m_models;
    std::list<OBJ_BoundingVolume> m_volumes;
    std::vector<OBJ_GameObject*> m_sectors;
};
