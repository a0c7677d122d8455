// Instances on placed objects for runner, event and flow tests: functions with compiled callbacks that
// tests write, tracks and event functions set by hand, objects with an AI, and one world whose AI table
// lists them. Everything is removed when the test ends.
#pragma once

#include "engine/ai/aiinstance.h"
#include "engine/ai/aiload.h"
#include "engine/ai/airun.h"
#include "engine/world/gameobject.h"
#include "engine/world/world.h"
#include "tests/support/ai_fixture.h"

#include <algorithm>
#include <vector>

// Builds AI instances whose tracks and event functions a test sets by hand, puts them on objects,
// and takes everything apart again. A test makes functions with Compiled or Interpreted, hands
// them to Tracks or InstanceOwning, may add Events to the resulting model, and wraps the instance
// with Object. World creates one world on first use; Object lists nothing in it, so a test files
// its objects there itself. Teardown runs from objects to world to the base fixture.
class AiRunTest : public AiTest
{
protected:
    void TearDown() override
    {
        for (OBJ_GameObject* object : m_objects)
        {
            if (m_world)
            {
                WOR_Table_Remove(&m_world->ai, object);
            }
            // The base fixture built the instance, so it is unhooked first and removing the object
            // cannot take it along.
            object->extended->ai = nullptr;
            OBJ_GameObject_Remove(object, 0);
        }
        if (m_world)
        {
            WOR_World_Destroy(m_world);
        }
        AiTest::TearDown();
    }

    AI_Function* Compiled(AI_ScriptFn fn)
    {
        AI_Function* f = Function(tvm_tools::AiAssembler().Int(0).Finish());
        f->compiled = fn;
        return f;
    }

    AI_Function* Interpreted(const tvm_tools::AiNodes& nodes) { return Function(nodes); }

    // An instance whose tracks run the functions (null: an empty track).
    AI_Instance* Tracks(std::initializer_list<AI_Function*> tracks)
    {
        std::vector<AI_Function*> owned;
        for (AI_Function* f : tracks)
        {
            if (f)
            {
                owned.push_back(f);
            }
        }
        AI_Instance* instance = InstanceOwning(owned);
        int t = 0;
        // Null entries keep their place: for {f, null, g} tracks 0 and 2 get f and g, track 1 gets
        // no function and cursor 0, and just f and g are handed to the model.
        for (AI_Function* f : tracks)
        {
            instance->tracks[t].function = f;
            instance->tracks[t].cursor = f ? AI_NodeWord(f->nodes) : 0;
            ++t;
        }
        return instance;
    }

    AI_Instance* InstanceOwning(const std::vector<AI_Function*>& functions)
    {
        tvm_tools::AiVariablesFile vars;
        vars.variables = {tvm_tools::AiScalar("n", 33, {0})};
        AI_Instance* instance = nullptr;
        // Instance takes an initializer_list, which cannot be made from a vector at run time, so
        // the sizes are spelled out; at most three functions are passed on.
        switch (functions.size())
        {
        case 0:
            instance = Instance(vars);
            break;
        case 1:
            instance = Instance(vars, {functions[0]});
            break;
        case 2:
            instance = Instance(vars, {functions[0], functions[1]});
            break;
        default:
            instance = Instance(vars, {functions[0], functions[1], functions[2]});
            break;
        }
        return instance;
    }

    // The model's event functions: index = event number.
    void Events(AI_Instance* instance, std::initializer_list<AI_Function*> events)
    {
        AI_Variables* v = instance->model->variables;
        v->eventCount = static_cast<std::uint32_t>(events.size());
        v->events = static_cast<AI_Function**>(AI_Alloc(sizeof(AI_Function*) * events.size()));
        int i = 0;
        std::vector<AI_Function*> adopted;
        for (AI_Function* f : events)
        {
            v->events[i++] = f;
            const AI_Model* model = instance->model;
            const bool owned = std::find(model->functions, model->functions + model->functionCount, f) !=
                               model->functions + model->functionCount;
            // A function the model does not hold yet gains one reference and leaves m_loose, so
            // the fixture does not free it too. The adopted list makes this happen once: for {f,
            // g, f} with g already owned, f fills slots 0 and 2 but is counted one time.
            if (f && !owned && std::find(adopted.begin(), adopted.end(), f) == adopted.end())
            {
                // The model now releases it.
                ++f->refCount;
                std::erase(m_loose, f);
                adopted.push_back(f);
            }
        }
    }

    // A placed object with an AI running the instance.
    OBJ_GameObject* Object(AI_Instance* instance, std::uint32_t extraFlags = 0)
    {
        OBJ_GameObject* object = OBJ_GameObject_Create(OBJ_ID_EXTENDED_DATA | extraFlags);
        object->extended->ai = instance;
        object->secondFlags |= OBJ_SF_PRESENT;
        object->thirdFlags |= AI_kObjPlaced;
        m_objects.push_back(object);
        return object;
    }

    WOR_World* World()
    {
        if (!m_world)
        {
            m_world = WOR_World_New();
            WOR_World_Init(m_world, 8, true);
        }
        return m_world;
    }

    std::vector<OBJ_GameObject*> m_objects;
    WOR_World* m_world = nullptr;
};
