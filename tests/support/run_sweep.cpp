#include "tests/support/run_sweep.h"

#include "engine/ai/aiinstance.h"
#include "engine/ai/airesolve.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/world/engglobals.h"
#include "platform/addr32.h"
#include "scripts/all/models.h"
#include "scripts/kit/objref.h"
#include "scripts/kit/surface.h"
#include "tests/support/script_test_models.h"

#include <gtest/gtest.h>

#include <bit>

using namespace scripts;

namespace
{
constexpr std::int32_t kMessageIds[] = {0, 1, 2, 5, 7, 103, 104, 110, -1};
} // namespace

void RunSweepScene::SetUp()
{
    ScriptTest::SetUp();
    OpenScene(scene_models::kSweptModels);
    Puppet();
    m_universe = Tracks({});
    ENG_UniverseInstance = m_universe;
    m_noAi = Plain();
}

void RunSweepScene::TearDown()
{
    ENG_UniverseInstance = nullptr;
    m_actors.clear();
    ScriptTest::TearDown();
}

AI_Function* RunSweepScene::FunctionOf(std::uint32_t key)
{
    const std::uint32_t word = AI_ResolveKey(type::Function, key);
    return word == key || word == kNotLoaded ? nullptr : ADDR32_ToPtrAs<AI_Function>(word);
}

OBJ_GameObject* RunSweepScene::SweepActor(const ModelDescription& model)
{
    OBJ_GameObject*& actor = m_actors[&model];
    if (!actor)
    {
        actor = Actor(model);
    }
    return actor;
}

OBJ_GameObject* RunSweepScene::OtherOf(const ModelDescription& model)
{
    return SweepActor(&model == kAllModels[0] ? *kAllModels[1] : *kAllModels[0]);
}

std::uint32_t RunSweepScene::Hostile(const ModelDescription& model, const VarRow& v, int k, std::uint32_t i,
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
                                         RefOf(m_noAi),
                                         ADDR32_FromPtr(m_universe),
                                         kNotLoaded};
        return objects[pick % std::size(objects)];
    }
    case type::Function:
        return pick % 2 ? AI_ResolveKey(type::Function, model.keys[0].key) : 0;
    default:
        return static_cast<std::uint32_t>(HostileInt(static_cast<int>(pick)));
    }
}

void RunSweepScene::Fill(const ModelDescription& model, OBJ_GameObject* actor, int k, OBJ_GameObject* other)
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

void RunSweepScene::Run(const ModelDescription& model, std::uint32_t key, int filling, int frames)
{
    OBJ_GameObject* other = OtherOf(model);
    OBJ_GameObject* actor = SweepActor(model);
    ASSERT_NE(actor, nullptr);
    AI_Function* function = FunctionOf(key);
    ASSERT_NE(function, nullptr);
    AI_Instance* instance = AI_InstanceOfObject(actor);
    AI_ResetInstance(instance, true);
    for (AI_Track& track : instance->tracks)
    {
        track.function = nullptr;
    }
    if (filling > 0)
    {
        Fill(model, actor, filling - 1, other);
    }
    instance->tracks[0].function = function;
    instance->tracks[0].cursor = AI_Flow_StartCursor(function);
    Frames(frames);
    for (AI_Track& track : instance->tracks)
    {
        track.function = nullptr;
    }
    AI_Msg_Clear(actor);
}
