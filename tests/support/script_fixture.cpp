#include "tests/support/script_fixture.h"

#include "engine/base/engclock.h"
#include "engine/loading/bigfile.h"
#include "engine/loading/loadermaps.h"
#include "engine/world/engglobals.h"
#include "engine/world/objload.h"
#include "scripts/all/tables.h"
#include "scripts/enemies/coordination/enemies.h"
#include "scripts/enemies/horde/horde.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/messages.h"
#include "tools/ai/aimodeldesc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace
{
std::vector<ReceivedMessage> g_received;
int* g_frame = nullptr;

void KeepDiagnostic(void* context, const char* text, const float*, int)
{
    static_cast<std::vector<std::string>*>(context)->push_back(text);
}

int RecordingTrack()
{
    OBJ_GameObject* self = AI_CurObject;
    scripts::ForEachMessage(self,
                            [&](const AI_Message& message) {
                                g_received.push_back({g_frame ? *g_frame : 0, self, message});
                            });
    return 1000;
}
} // namespace

void ScriptTest::SetUp()
{
    AiRunTest::SetUp();
    // Key caches of compiled functions outlive a test: a new generation makes them fill again.
    ++ENG_WorldGeneration;
    scripts::Horde::DispatchLog().clear();
    scripts::Enemies::SetHolderLog().clear();
    g_received.clear();
    g_frame = &m_frame;
    scripts::Diag_SetObserver(KeepDiagnostic, &m_diagnostics);
    m_guard = std::make_unique<AiScriptGuard>(scripts::PlaceRows(scripts::AllTables()));
}

void ScriptTest::TearDown()
{
    scripts::Diag_SetObserver(nullptr, nullptr);
    g_frame = nullptr;
    AiRunTest::TearDown();
    m_guard.reset();
}

std::uint32_t ScriptTest::InstanceKeyOf(const scripts::ModelDescription& model)
{
    return model.key + 0x1000;
}

void ScriptTest::OpenScene(std::span<const scripts::ModelDescription* const> models,
                           std::initializer_list<std::uint32_t> objectKeys, const std::vector<SceneInstance>& instances)
{
    tvm_tools::BigArchive archive;
    for (const scripts::ModelDescription* model : models)
    {
        tvm_tools::PlaceAiFilesAsItems(archive,
                                       tvm_tools::AiFilesFromDescription(*model, InstanceKeyOf(*model)));
    }
    for (const SceneInstance& instance : instances)
    {
        tvm_tools::PlaceAiFilesAsItems(archive, tvm_tools::AiInstanceFilesFromDescription(
                                                    *instance.model, instance.key, instance.key + 0x1000,
                                                    instance.overrides));
    }
    if (archive.fatBlocks.empty())
    {
        archive.fatBlocks.emplace_back();
    }
    for (std::uint32_t key : objectKeys)
    {
        archive.fatBlocks.back().push_back(
            {key, tvm_tools::ItemTarget(static_cast<std::uint32_t>(archive.items.size()))});
        archive.items.push_back({std::vector<std::uint8_t>(4, 0), false});
    }
    ASSERT_TRUE(Open(archive));
}

void ScriptTest::MapObject(std::uint32_t key, OBJ_GameObject* object)
{
    const std::uint32_t position = BIG_GetFilePos(key);
    ASSERT_NE(position, 0xFFFFFFFFu) << "the scene lists no such key";
    LOA_AddLoadedAddress(position, object, OBJ_LoadGameObject);
}

OBJ_GameObject* ScriptTest::Actor(const scripts::ModelDescription& model, bool events)
{
    return ActorOf(model, InstanceKeyOf(model), events);
}

OBJ_GameObject* ScriptTest::Actor(const SceneInstance& instance, bool events)
{
    return ActorOf(*instance.model, instance.key, events);
}

OBJ_GameObject* ScriptTest::ActorOf(const scripts::ModelDescription& model, std::uint32_t instanceKey, bool events)
{
    // The loader gives one instance per instance key: later actors of it run copies.
    AI_Instance*& loaded = m_loaded[instanceKey];
    if (!loaded)
    {
        loaded = AI_LoadInstanceByKey(instanceKey);
        EXPECT_NE(loaded, nullptr) << model.name;
        if (!loaded)
        {
            return nullptr;
        }
        m_instances.push_back(loaded);
    }
    AI_Instance* instance = loaded;
    if (std::find(m_firstActors.begin(), m_firstActors.end(), instanceKey) != m_firstActors.end())
    {
        instance = AI_CopyInstance(loaded);
        m_instances.push_back(instance);
    }
    m_firstActors.push_back(instanceKey);
    OBJ_GameObject* object = Object(instance);
    AI_Msg_EnableReceive(object);
    List(object);
    m_models[object] = &model;
    if (events)
    {
        AI_RaiseEvent(object, scripts::kEventInit);
        AI_RaiseEvent(object, scripts::kEventStart);
    }
    return object;
}

void ScriptTest::List(OBJ_GameObject* object)
{
    // Not yet run in the coming pass, whatever the parity of the pass counter.
    constexpr std::uint8_t kProcessedBit = 0x20;
    const bool odd = (World()->passCounters[WOR_PASS_AI] & 1) != 0;
    object->stateBits = odd ? object->stateBits | kProcessedBit : object->stateBits & ~kProcessedBit;
    WOR_Table_Push(&World()->ai, object);
}

OBJ_GameObject* ScriptTest::Plain()
{
    OBJ_GameObject* object = OBJ_GameObject_Create(OBJ_ID_EXTENDED_DATA);
    object->secondFlags |= OBJ_SF_PRESENT;
    m_objects.push_back(object);
    return object;
}

OBJ_GameObject* ScriptTest::Receiver()
{
    OBJ_GameObject* object = Object(Tracks({Compiled(RecordingTrack)}));
    AI_Msg_EnableReceive(object);
    List(object);
    return object;
}

void ScriptTest::Frame(float seconds)
{
    ++m_frame;
    TIM_Clock.frameTime = seconds;
    TIM_Clock.gameTimeSeconds += seconds;
    AI_RunWorldAI(World());
}

void ScriptTest::Frames(int count, float seconds)
{
    for (int i = 0; i < count; ++i)
    {
        Frame(seconds);
    }
}

void ScriptTest::Send(OBJ_GameObject* to, OBJ_GameObject* from, std::int32_t id, float f1)
{
    AI_Message message{};
    message.sender = scripts::RefOf(from);
    message.id = id;
    message.f1 = f1;
    AI_Msg_Send(to, &message);
}

std::uint32_t ScriptTest::Offset(OBJ_GameObject* object, const char* name)
{
    const auto found = m_models.find(object);
    if (found == m_models.end())
    {
        ADD_FAILURE() << "not an actor of a described model";
        return 0xFFFFFFFFu;
    }
    for (const scripts::VarRow& row : found->second->vars)
    {
        if (std::strcmp(row.name, name) == 0)
        {
            return row.offset;
        }
    }
    ADD_FAILURE() << found->second->name << " has no variable " << name;
    return 0xFFFFFFFFu;
}

const std::vector<ReceivedMessage>& ScriptTest::Received() const
{
    return g_received;
}
