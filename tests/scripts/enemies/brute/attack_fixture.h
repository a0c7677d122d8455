// The scene of the enemies' attack and effect objects: the test world current (zone collections and
// copies work in it), hittable receivers with queryable zones, a main actor that keeps its messages and
// has a bounding volume, and the readers of scales, particle entries and hurts.
#pragma once

#include "engine/ai/aiglobals.h"
#include "engine/ai/aiinstance.h"
#include "engine/ai/airun.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/display/partgen.h"
#include "engine/display/partgenentries.h"
#include "engine/world/gameobject.h"
#include "engine/world/objflags.h"
#include "engine/world/world.h"
#include "engine/world/worldtables.h"
#include "tests/engine/collision/collision_world.h"
#include "tests/support/collision_fixture.h"
#include "tests/support/script_fixture.h"
#include "tests/support/script_test_models.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

class AttackObjectTest : public ScriptTest
{
protected:
    AttackObjectTest() { puppetModel = &scene_models::kReceiver; }
    void Open(std::initializer_list<const scripts::ModelDescription*> models)
    {
        std::vector<const scripts::ModelDescription*> all(models);
        all.push_back(&scene_models::kReceiver);
        OpenScene(std::span<const scripts::ModelDescription* const>(all.data(), all.size()));
        UseTestWorld();
    }
    void TearDown() override
    {
        AI_Obj_ClearDestroyedList();
        ScriptTest::TearDown();
    }
    // Zones 0 to 3 that the zone collections find, zone 2 with the user byte, the object at the point.
    void Zoned(OBJ_GameObject* object, const MATH_Vector& at, std::int32_t user, float radius = 0.3f)
    {
        AddQueryableZones(object, World(), radius, 4, 0);
        object->secondFlags &= ~0x80u; // no collision map: the zone table is walked
        AI_Obj_SetPosition(object, at);
        AI_Col_SetZoneUserByte(object, 2, user);
    }
    // A receiver an attack can hurt, at the point.
    OBJ_GameObject* Hittable(const MATH_Vector& at, std::int32_t user = 0x01)
    {
        OBJ_GameObject* object = Receiver();
        Zoned(object, at, user);
        return object;
    }
    // The main actor at the point: hittable, and with a box volume of a unit around him and 2 high.
    OBJ_GameObject* MainActorAt(const MATH_Vector& at)
    {
        OBJ_GameObject* main = Puppet();
        if (m_mainZoned)
        {
            AI_Obj_SetPosition(main, at);
            return main;
        }
        m_mainZoned = true;
        Zoned(main, at, 0x43);
        main->volume->min = main->volume->loadedMin = {-0.5f, -0.5f, 0.0f};
        main->volume->max = main->volume->loadedMax = {0.5f, 0.5f, 2.0f};
        return main;
    }
    // A floor box the rays meet.
    void Ground(const MATH_Vector& min, const MATH_Vector& max)
    {
        AddCollisionObject(World(), {MakeBoxElement(min, max)}, Placement({0.0f, 0.0f, 0.0f}), 50.0f);
    }
    std::uint32_t ObjectCount() { return WOR_Table_Count(&World()->allObjects); }
    std::vector<AI_Message> HurtsOf(const OBJ_GameObject* target) const
    {
        std::vector<AI_Message> hurts;
        for (const ReceivedMessage& m : Received())
        {
            if (m.receiver == target && m.message.id == 1)
            {
                hurts.push_back(m.message);
            }
        }
        return hurts;
    }
    bool Reported(const char* text) const { return ReportCount(text) > 0; }
    std::int32_t ReportCount(const char* text) const
    {
        return static_cast<std::int32_t>(std::count(m_diagnostics.begin(), m_diagnostics.end(), std::string(text)));
    }
    // The scale an object's matrix holds (1 on every axis when it holds none).
    static MATH_Vector ScaleOf(const OBJ_GameObject* object)
    {
        const MATH_Matrix& m = object->matrices[0];
        return (m.flags & MATH_MF_SCALE) ? MATH_Vector{m.m[0][3], m.m[1][3], m.m[2][3]} : MATH_Vector{1, 1, 1};
    }
    // Entries added to a generator (its own entry is key 1).
    static int Entries(OBJ_GameObject* generator)
    {
        const DISP_PartGenInstance* instance = DISP_PartGen_InstanceOf(generator);
        int count = 0;
        for (std::int32_t e = 0; instance && e < instance->entryCount; ++e)
        {
            count += instance->entries[e].key != 1 ? 1 : 0;
        }
        return count;
    }
    bool m_mainZoned = false;
    static bool Runs(OBJ_GameObject* object, int track)
    {
        return AI_InstanceOfObject(object)->tracks[track].function != nullptr;
    }
    static MATH_Vector PositionOfObject(OBJ_GameObject* object)
    {
        MATH_Vector at{};
        AI_Obj_GetPosition(object, &at);
        return at;
    }
};
