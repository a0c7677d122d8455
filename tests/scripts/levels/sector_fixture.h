// The level scripts' tests: the two managers as the level holds them (under their object keys), a
// universe, an optional world list, and sectors and other objects with a box volume of their own.
#pragma once

#include "engine/ai/airun.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "engine/world/worldinfo.h"
#include "scripts/camera/global.h"
#include "scripts/camera/global_model.h"
#include "scripts/kit/vars.h"
#include "scripts/levels/caption_display.h"
#include "scripts/levels/gate_models.h"
#include "scripts/levels/sector.h"
#include "scripts/levels/sector_manager.h"
#include "scripts/objects/io_manager.h"
#include "tests/support/script_fixture.h"
#include "tools/archive/worldwriter.h"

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
    // The interface object runs its model's block (tracks stopped) when the scene holds the model, else it is
    // a plain object.
    void OpenLevel(std::initializer_list<const scripts::ModelDescription*> more = {}, std::uint32_t key = kSpareKey)
    {
        std::vector<const scripts::ModelDescription*> models = {&scripts::Sector_Manager::kModel,
                                                                &scripts::Sector::kModel, &scripts::IO_Manager::kModel};
        models.insert(models.end(), more.begin(), more.end());
        m_models = models;
        std::vector<std::uint32_t> keys = {scripts::Sector_Manager::kObjectKey, scripts::IO_Manager::kObjectKey,
                                           scripts::Caption_Display::kObjectKey, scripts::Global::kObjectKey, key};
        keys.insert(keys.end(), moreKeys.begin(), moreKeys.end());
        OpenScene(std::span<const scripts::ModelDescription* const>(m_models), keys);
        universe =
            Instance(tvm_tools::AiVariablesFile{.variables = {tvm_tools::AiArray("state", scripts::type::Int, {64})}});
        ENG_UniverseInstance = universe;
        caption = Plain();
        MapObject(scripts::Caption_Display::kObjectKey, caption);
        const bool described = std::find(more.begin(), more.end(), &scripts::Global::kModel) != more.end();
        global = described ? QuietActor(scripts::Global::kModel) : Plain();
        MapObject(scripts::Global::kObjectKey, global);
        if (m_worldList)
        {
            WOR_LoadListKeyTable();
        }
        manager = Started(scripts::Sector_Manager::kModel, scripts::Sector_Manager::kObjectKey);
        ioManager = Started(scripts::IO_Manager::kModel, scripts::IO_Manager::kObjectKey);
    }
    void TearDown() override
    {
        // The volumes are the test's: the engine must not free them with the objects.
        for (OBJ_GameObject* object : m_boxed)
        {
            object->volume = nullptr;
        }
        ENG_UniverseInstance = nullptr;
        if (m_worldList)
        {
            WOR_FreeWorldTables();
        }
        ScriptTest::TearDown();
    }
    // The world list the level's world keys are compared in, one list per key (before OpenLevel).
    void UseWorldList(std::span<const std::int32_t> worlds)
    {
        std::vector<tvm_tools::ListKeyEntry> lists;
        for (std::int32_t world : worlds)
        {
            lists.push_back({static_cast<std::uint32_t>(world), "list"});
        }
        const std::vector<std::uint8_t> table = tvm_tools::WriteListKeyTable(0, lists).bytes;
        m_archiveItems.push_back({tvm_tools::kListKeyTableDirect, table});
        m_archiveItems.push_back({tvm_tools::kListKeyTableStreaming, table});
        m_worldList = true;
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
        OBJ_GameObject* sector = Boxed(Actor(scripts::Sector::kModel, false));
        sector->secondFlags |= OBJ_SF_ACTIVE;
        AI_Obj_SetPosition(sector, at);
        setUp(sector);
        AI_RaiseEvent(sector, scripts::kEventInit);
        AI_RaiseEvent(sector, scripts::kEventStart);
        return sector;
    }
    // The object with a box volume reaching the half size around its position (the test's own).
    OBJ_GameObject* Boxed(OBJ_GameObject* object, float half = 1.0f)
    {
        m_volumes.push_back({{-half, -half, -half}, {half, half, half}, {-half, -half, -half}, {half, half, half}, {}});
        object->volume = &m_volumes.back();
        m_boxed.push_back(object);
        return object;
    }
    // A gate of the member with its world keys, switched on, set up and activated; data writes what else its
    // level data holds (the runs of world keys) before then.
    OBJ_GameObject* Gate(const scripts::gates::Member& member,
                         std::initializer_list<std::pair<const char*, std::int32_t>> keys = {},
                         const std::function<void(AI_Instance*)>& data = {})
    {
        OBJ_GameObject* gate = Actor(*member.model, false);
        AI_Obj_ChangeControlFlags(gate, kSwitchedOn, 0);
        for (const auto& [name, key] : keys)
        {
            setVar<std::int32_t>(gate, name, key);
        }
        if (data)
        {
            data(AI_InstanceOfObject(gate));
        }
        AI_RaiseEvent(gate, scripts::kEventInit);
        AI_RaiseEvent(gate, scripts::kEventStart);
        return gate;
    }
    // An object under the id, switched on for the manager's look-ups.
    OBJ_GameObject* Registered(OBJ_GameObject* object, std::int32_t id)
    {
        AI_Obj_ChangeControlFlags(object, kSwitchedOn, 0);
        scripts::IO_Manager::fn_RegisterIO(scripts::RefOf(ioManager), scripts::RefOf(object), id);
        return object;
    }
    // An actor the volume tests see: active, as the objects of a world's active table are.
    OBJ_GameObject* Walker(OBJ_GameObject* object)
    {
        object->secondFlags |= OBJ_SF_ACTIVE;
        return object;
    }
    std::int32_t Universe(std::uint32_t offset) const
    {
        return scripts::Get(universe, scripts::Var<std::int32_t>{offset});
    }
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

    // Further object keys the test maps (set before OpenLevel).
    std::vector<std::uint32_t> moreKeys;
    AI_Instance* universe = nullptr;
    OBJ_GameObject* caption = nullptr;
    OBJ_GameObject* global = nullptr;
    OBJ_GameObject* manager = nullptr;
    OBJ_GameObject* ioManager = nullptr;

private:
    static constexpr std::uint32_t kSpareKey = 0x5C00E0F0;
    static constexpr std::int32_t kSwitchedOn = 0x40000;
    std::vector<const scripts::ModelDescription*> m_models;
    bool m_worldList = false;
    std::list<OBJ_BoundingVolume> m_volumes;
    std::vector<OBJ_GameObject*> m_boxed;
};
