// The second sweep: every registered function of every described model runs a few frames on an actor
// filled with its initial values and with hostile values, under the sanitizers, with a puppet main
// actor in slot 0 and messages of hostile fields waiting.
#include "engine/ai/aiglobals.h"
#include "engine/ai/aiinstance.h"
#include "engine/ai/airesolve.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/world/engglobals.h"
#include "platform/addr32.h"
#include "scripts/all/models.h"
#include "scripts/kit/objref.h"
#include "scripts/kit/surface.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <bit>

using namespace scripts;

namespace
{
constexpr std::int32_t kMessageIds[] = {0, 1, 2, 5, 7, 103, 104, 110, -1};
constexpr int kFillings = 8;

class RunSweep : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene(kAllModels);
        puppet = Plain();
        AI_Glob_SetObject(puppet, 0);
        universe = Tracks({});
        ENG_UniverseInstance = universe;
        noAi = Plain();
    }
    void TearDown() override
    {
        ENG_UniverseInstance = nullptr;
        AI_Glob_ClearObject(0);
        ScriptTest::TearDown();
    }

    // The k-th hostile value of the variable's type for element i.
    std::uint32_t Hostile(const ModelDescription& model, const VarRow& v, int k, std::uint32_t i,
                          OBJ_GameObject* self, OBJ_GameObject* other) const
    {
        const std::uint32_t pick = static_cast<std::uint32_t>(k) + i;
        switch (v.type)
        {
        case type::Float:
            return std::bit_cast<std::uint32_t>(HostileFloat(static_cast<int>(pick)));
        case type::Object:
        {
            const std::uint32_t objects[] = {0,
                                             kMainActor,
                                             kSecondSlot,
                                             RefOf(self),
                                             RefOf(other),
                                             RefOf(noAi),
                                             ADDR32_FromPtr(universe),
                                             kNotLoaded};
            return objects[pick % std::size(objects)];
        }
        case type::Function:
            return pick % 2 ? AI_ResolveKey(type::Function, model.keys[0].key) : 0;
        default:
            return static_cast<std::uint32_t>(HostileInt(static_cast<int>(pick)));
        }
    }

    void Fill(const ModelDescription& model, OBJ_GameObject* actor, int k, OBJ_GameObject* other)
    {
        AI_Instance* instance = AI_InstanceOfObject(actor);
        for (const VarRow& v : model.vars)
        {
            const std::uint32_t first = v.offset + (v.storage == Storage::AiArray ? 4 : 0);
            const std::uint32_t words = v.count * TypeSize(v.type) / 4;
            for (std::uint32_t i = 0; i < words; ++i)
            {
                Set(instance, Var<std::uint32_t>{first + 4 * i}, Hostile(model, v, k, i, actor, other));
            }
        }
        AI_Message message{};
        message.sender = Hostile(model, VarRow{"", type::Object, 0}, k, 0, actor, other);
        message.object = Hostile(model, VarRow{"", type::Object, 0}, k, 1, actor, other);
        message.f1 = HostileFloat(k);
        message.i1 = HostileInt(k);
        message.id = kMessageIds[k % std::size(kMessageIds)];
        AI_Msg_Send(actor, &message);
    }

    OBJ_GameObject* puppet = nullptr;
    OBJ_GameObject* noAi = nullptr;
    AI_Instance* universe = nullptr;
};

TEST_F(RunSweep, EveryRegisteredFunctionRunsOnInitialAndHostileFillings)
{
    for (const ModelDescription* model : kAllModels)
    {
        const ModelDescription* otherModel = model == kAllModels[0] ? kAllModels[1] : kAllModels[0];
        OBJ_GameObject* other = Actor(*otherModel);
        for (const KeyRow& key : model->keys)
        {
            for (int filling = 0; filling <= kFillings; ++filling)
            {
                SCOPED_TRACE(testing::Message() << model->name << " key 0x" << std::hex << key.key << std::dec
                                                << " filling " << filling);
                OBJ_GameObject* actor = Actor(*model);
                ASSERT_NE(actor, nullptr);
                // Loaded with the model's first actor.
                AI_Function* function = ADDR32_ToPtrAs<AI_Function>(AI_ResolveKey(type::Function, key.key));
                ASSERT_NE(function, nullptr);
                ASSERT_NE(ADDR32_FromPtr(function), kNotLoaded);
                if (filling > 0)
                {
                    Fill(*model, actor, filling - 1, other);
                }
                AI_Instance* instance = AI_InstanceOfObject(actor);
                instance->tracks[0].function = function;
                instance->tracks[0].cursor = AI_Flow_StartCursor(function);
                Frames(3);
                for (AI_Track& track : instance->tracks)
                {
                    track.function = nullptr;
                }
                AI_Msg_Clear(actor);
            }
        }
    }
}

} // namespace
