/*
 * Runs scripts in a test without the game around them. SetUp resets the shared state that scripts
 * read, installs input hooks and places the script tables; a test then opens an archive of
 * described models or loads a whole scene, makes actors, and steps time with Frame. Frame advances
 * the clock, moves the puppet, takes the next input and runs one AI pass, in that order. Messages
 * to receivers and diagnostics are gathered for the test to read. TearDown takes the pieces down
 * in an order that keeps each alive while others still need it.
 */
#include "tests/support/script_fixture.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/airun.h"
#include "engine/ai/aishellhooks.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/base/engclock.h"
#include "engine/display/gobjtypes.h"
#include "engine/display/partgen.h"
#include "engine/display/partgenentries.h"
#include "engine/display/visual.h"
#include "engine/loading/bigfile.h"
#include "engine/loading/loadermaps.h"
#include "engine/loading/sortedpairs.h"
#include "engine/world/engglobals.h"
#include "engine/world/engine.h"
#include "engine/world/hierarchy.h"
#include "engine/world/objflags.h"
#include "engine/world/objload.h"
#include "engine/world/worldlist.h"
#include "engine/world/worldload.h"
#include "pc/render/pcpostprocess.h"
#include "pc/render/renderoptions.h"
#include "platform/addr32.h"
#include "platform/crtrand.h"
#include "scripts/all/tables.h"
#include "scripts/camera/fx_manager.h"
#include "scripts/camera/fx_manager_vars.h"
#include "scripts/camera/global.h"
#include "scripts/camera/global_model.h"
#include "scripts/camera/global_vars.h"
#include "scripts/enemies/horde/horde.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/messages.h"
#include "scripts/player/talvan_model.h"
#include "tests/support/script_test_models.h"
#include "tools/ai/aimodeldesc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// At namespace scope because script tracks and input hooks take no pointer to the test. The frame
// pointer refers to the running test's counter and is null outside one.
std::vector<ReceivedMessage> g_received;
int* g_frame = nullptr;

// Pad 0's input arrays and the words of the frame, which the input natives read through the shell's hooks.
std::vector<InputFrame> g_input;
InputFrame g_now;
std::uint32_t g_previousButtons = 0;

bool Held(std::uint32_t word, int pad, int bit)
{
    // Pads other than 0 never hold anything. The remainder keeps the shift below the word's width,
    // so bit 33 reads bit 1.
    return pad == 0 && (word >> (static_cast<unsigned>(bit) % 32) & 1) != 0;
}

AI_ShellHooks InputHooks()
{
    AI_ShellHooks hooks{};
    hooks.isButtonDown = [](int pad, int bit) { return Held(g_now.buttons, pad, bit) ? 1 : 0; };
    // A press is an edge between two frames: with 0b01 before and 0b11 now, bit 1 is pressed while
    // bit 0 is merely held. A release is the same edge the other way round.
    hooks.isButtonPressed = [](int pad, int bit)
    { return Held(g_now.buttons, pad, bit) && !Held(g_previousButtons, pad, bit) ? 1 : 0; };
    hooks.isButtonReleased = [](int pad, int bit)
    { return !Held(g_now.buttons, pad, bit) && Held(g_previousButtons, pad, bit) ? 1 : 0; };
    hooks.getStickVector = [](int pad, int stick, float* vector)
    {
        const float* xy = stick == 0 ? g_now.move : g_now.camera;
        // Stick 0 is movement and stick 1 the camera. Another stick or pad yields zeros, so the
        // caller's vector is always written.
        const bool live = pad == 0 && (stick == 0 || stick == 1);
        vector[0] = live ? xy[0] : 0.0f;
        vector[1] = live ? xy[1] : 0.0f;
        vector[2] = 0.0f;
    };
    hooks.clearButtons = []
    {
        // Clearing both words leaves neither a press nor a release for the rest of the frame.
        // Since the next frame takes its previous word from here, a button still down in its input
        // counts as pressed anew.
        g_now.buttons = 0;
        g_previousButtons = 0;
    };
    return hooks;
}

void KeepDiagnostic(void* context, const char* text, const float*, int)
{
    // The context is the test's own list of diagnostics. The text is copied, the numbers that come
    // with it are dropped.
    static_cast<std::vector<std::string>*>(context)->push_back(text);
}

int RecordingTrack()
{
    OBJ_GameObject* self = AI_CurObject;
    scripts::ForEachMessage(self,
                            [&](const AI_Message& message) {
                                // The message is copied together with the frame and the receiver,
                                // so it can still be read after the queue has moved on.
                                g_received.push_back({g_frame ? *g_frame : 0, self, message});
                            });
    return 1000;
}

// The test models' rows, installed beside the game's.
constexpr scripts::Row kTestModelRows[] = {
    {scripts::kAnyPosition, scene_models::kReceiverTrackKey, RecordingTrack},
    {scripts::kAnyPosition, scene_models::kPadTrackKey, scene_models::bhv_ReadPad},
};
} // namespace

void ScriptTest::SetUp()
{
    AiRunTest::SetUp();
    // Key caches of compiled functions outlive a test: a new generation makes them fill again.
    ++ENG_WorldGeneration;
    // Every test draws the scripts' random numbers from the generator's first state, whatever ran before.
    crt_srand(1);
    // The every-eleventh-frame questions follow the 8-bit frame counter, whose wrap breaks their spacing:
    // every test starts it at 0, wherever the tests before it left it.
    AI_FrameCounter = 0;
    scripts::Horde::RecordDispatches(true);
    // Emptied before the hooks are installed, so no script can read input left over from an
    // earlier test.
    g_received.clear();
    g_input.clear();
    g_now = {};
    g_previousButtons = 0;
    AI_SetShellHooks(InputHooks());
    // The grid queries' cell-type list is the engine's, set by whichever script asked last.
    AI_Grid_ClearCellTypes();
    // So are the renderer's screen effects that scripts switch: every test starts with them off.
    for (int id = 0; id < PC_OPTION_COUNT; ++id)
    {
        DISP_SetRenderOption(id, 0);
    }
    g_frame = &m_frame;
    scripts::Diag_SetObserver(KeepDiagnostic, &m_diagnostics);
    // The test's own rows are read at this point, so a test has to supply them before this SetUp
    // runs; rows added later are not placed.
    std::vector<scripts::Table> tables = scripts::AllTables();
    tables.push_back(kTestModelRows);
    tables.push_back(m_testRows);
    m_guard = std::make_unique<AiScriptGuard>(scripts::PlaceRows(tables));
}

void ScriptTest::TearDown()
{
    // Undone only when the test set it through UseTestWorld.
    if (m_currentWorld)
    {
        WOR_CurrentWorld = nullptr;
    }
    // The observer points into this object and must not be called once it is gone.
    scripts::Diag_SetObserver(nullptr, nullptr);
    AI_SetShellHooks({});
    if (m_puppet)
    {
        AI_Glob_ClearObject(0);
    }
    g_frame = nullptr;
    if (g_SuperWorld)
    {
        // The scene may be missing even when the super world exists, if its load failed. When
        // present it leaves the super world before it is destroyed, so the worlds reset afterwards
        // do not meet it.
        if (m_scene)
        {
            WOR_RemoveWorld(g_SuperWorld, m_scene);
            WOR_World_Destroy(m_scene);
        }
        ENG_ResetWorlds();
        WOR_FreeVisitedTable();
    }
    AiRunTest::TearDown();
    // The script tables stay in place until the base class has finished its own teardown.
    m_guard.reset();
    scripts::Horde::RecordDispatches(false);
}

std::uint32_t ScriptTest::InstanceKeyOf(const scripts::ModelDescription& model)
{
    // Keeps the instance apart from its model in the archive: model 0x100 has its instance at
    // 0x1100.
    return model.key + 0x1000;
}

void ScriptTest::OpenScene(std::span<const scripts::ModelDescription* const> models,
                           std::span<const std::uint32_t> objectKeys)
{
    tvm_tools::BigArchive archive;
    for (const scripts::ModelDescription* model : models)
    {
        tvm_tools::PlaceAiFilesAsItems(archive, tvm_tools::AiFilesFromDescription(*model, InstanceKeyOf(*model)));
    }
    // With no models there is no block yet, and back() on an empty list is undefined.
    if (archive.fatBlocks.empty())
    {
        archive.fatBlocks.emplace_back();
    }
    for (std::uint32_t key : objectKeys)
    {
        // The entry names the item by its index, which is the list's size before the item is
        // added: with 5 items the target is 5. Adding the item first would point past it. The four
        // zero bytes only give the key a file position for MapObject to bind.
        archive.fatBlocks.back().push_back(
            {key, tvm_tools::ItemTarget(static_cast<std::uint32_t>(archive.items.size()))});
        archive.items.push_back({std::vector<std::uint8_t>(4, 0), false});
    }
    AddArchiveItems(archive);
    ASSERT_TRUE(Open(archive));
}

// Adds the test's own items on top of what the archive already holds, so both ways of opening a
// scene offer them.
void ScriptTest::AddArchiveItems(tvm_tools::BigArchive& archive) const
{
    if (archive.fatBlocks.empty())
    {
        archive.fatBlocks.emplace_back();
    }
    for (const auto& [key, bytes] : m_archiveItems)
    {
        archive.fatBlocks.back().push_back(
            {key, tvm_tools::ItemTarget(static_cast<std::uint32_t>(archive.items.size()))});
        archive.items.push_back({bytes, false});
    }
}

void ScriptTest::LoadScene(const std::vector<SceneObject>& objects, const scripts::ModelDescription* universe)
{
    // The assertions here return from this function only, so a caller that goes on after a failure
    // finds the scene partly built.
    ASSERT_EQ(m_scene, nullptr) << "one scene per test";
    tvm_tools::BigArchive archive = SceneArchive(objects, universe).Build();
    AddArchiveItems(archive);
    if (universe)
    {
        archive.universeKey = scripts::kGameStateKey;
    }
    ASSERT_TRUE(Open(archive));
    if (universe)
    {
        // The world reset at the end of the test frees it.
        ENG_UniverseInstance = AI_LoadInstanceByKey(scripts::kGameStateKey);
        ASSERT_NE(ENG_UniverseInstance, nullptr) << "the scene's universe";
    }
    // The tables that the world loader works with are set up before the first load.
    WOR_InitVisitedTable();
    MEM_PairArray_Init(&ENG_LoadedWorlds, 4, 0.1f);
    g_SuperWorld = WOR_CreateSuperWorld();
    m_scene = WOR_LoadWorldForMerge(kSceneWorldKey);
    ASSERT_NE(m_scene, nullptr) << "the world loader refused the scene";
    MergeWorld(g_SuperWorld, m_scene);
    // What the end of a list's load does for the scripts: the merged objects set up and their keys
    // resolved, the AI instances prepared and linked.
    WOR_CurrentWorld = g_SuperWorld;
    WOR_PrepareAfterLoad(g_SuperWorld);
    WOR_ResolveAfterLoad(g_SuperWorld);
    for (const SceneObject& object : objects)
    {
        OBJ_GameObject* placed = Placed(object.key);
        ASSERT_NE(placed, nullptr) << std::hex << object.key;
        if (object.model)
        {
            // Recorded before the init events run, so that Offset already knows the placed actors.
            m_models[placed] = object.model;
        }
    }
    // The flag is up just for this call, so the scene's scripts get their init events here and the
    // frames that follow do not repeat them.
    ENG_InitEventsPending = 1;
    ENG_RunInitEvents();
    ENG_InitEventsPending = 0;
}

OBJ_GameObject* ScriptTest::Placed(std::uint32_t key)
{
    // Two steps: the key gives a position in the archive, and the position the address the loader
    // noted for it. Null means nothing was loaded there.
    const std::uint32_t address = LOA_GetLoadedAddress(BIG_GetFilePos(key));
    return address == LOA_kNone ? nullptr : ADDR32_ToPtrAs<OBJ_GameObject>(address);
}

OBJ_GameObject* ScriptTest::QuietActor(const scripts::ModelDescription& model, std::uint32_t extraFlags)
{
    // Neither events nor tracks: the actor keeps its variables and can be read and written by
    // other scripts, but runs nothing itself.
    OBJ_GameObject* object = Actor(model, false, extraFlags);
    if (AI_Instance* instance = AI_InstanceOfObject(object))
    {
        for (AI_Track& track : instance->tracks)
        {
            track = {};
        }
    }
    return object;
}

AI_Instance* ScriptTest::FeedbackManager()
{
    OBJ_GameObject* manager = QuietActor(scripts::FX_Manager::kModel);
    // Scripts find the manager by this key, so the open scene must list it, for example among
    // OpenScene's object keys.
    MapObject(scripts::FX_Manager::kObjectKey, manager);
    m_feedback = AI_InstanceOfObject(manager);
    return m_feedback;
}

// Needs FeedbackManager first. The count is zeroed as it is read, so each call reports the
// requests since the one before.
std::int32_t ScriptTest::TakeRumbleRequests()
{
    const std::int32_t count = scripts::Get(m_feedback, scripts::FX_Manager::mi_Rumble_Count);
    scripts::Set(m_feedback, scripts::FX_Manager::mi_Rumble_Count, 0);
    return count;
}

OBJ_GameObject* ScriptTest::ParticleGlobal(OBJ_GameObject* made)
{
    namespace global = scripts::Global;
    OBJ_GameObject* object = made;
    // A test may pass a Global it already has; otherwise a quiet one is made and bound to the key
    // under which scripts look it up.
    if (!object)
    {
        object = QuietActor(global::kModel);
        MapObject(global::kObjectKey, object);
    }
    AI_Instance* self = AI_InstanceOfObject(object);
    m_particleSlots.clear();
    const auto slot = [&](std::int32_t kind, std::int64_t i)
    {
        OBJ_GameObject* generator = ParticleGenerator();
        const DISP_PartGenInstance* instance = DISP_PartGen_InstanceOf(generator);
        // The kinds are 0 footsteps, 1 weapon hits, 2 steps and 3 step layers, and the index
        // counts from 1. The present entry count is noted as seen, so entries that exist already
        // are not reported later.
        m_particleSlots.push_back({kind, static_cast<std::int32_t>(i) + 1, generator, instance->entryCount});
        return scripts::RefOf(generator);
    };
    // Where the Global's start has generators: footsteps 1, 3-6 on layer 0 and 2 on layer 1, every weapon
    // hit, steps 1-3, the step layers 1-5 on layer 0 and 5 on layer 1.
    for (std::int64_t i = 0; i < 6; ++i)
    {
        scripts::SetAt(self, global::mao_FootStepParticles, {i, i == 1 ? 1 : 0}, slot(0, i));
        scripts::SetAt(self, global::mao_WeaponHitParticles, i, slot(1, i));
    }
    for (std::int64_t i = 0; i < 5; ++i)
    {
        if (i < 3)
        {
            scripts::SetAt(self, global::mao_StepParticles, i, slot(2, i));
        }
        scripts::SetAt(self, global::mao_StepLayerParticles, {i, 0}, slot(3, i));
    }
    // The fifth step layer gets a second generator for layer 1. Both carry kind 3 and index 5, so
    // the entries taken do not tell the layers apart.
    scripts::SetAt(self, global::mao_StepLayerParticles, {4, 1}, slot(3, 4));
    return object;
}

std::vector<ScriptTest::ParticleEntry> ScriptTest::TakeParticleEntries()
{
    std::vector<ParticleEntry> taken;
    for (ParticleSlot& slot : m_particleSlots)
    {
        const DISP_PartGenInstance* instance = DISP_PartGen_InstanceOf(slot.generator);
        // Reads what was added since the last take: with 2 seen and 5 present, entries 2, 3 and 4.
        // The result is grouped by slot in the order they were made, not by the time the entries
        // were added.
        for (std::int32_t i = slot.seen; i < instance->entryCount; ++i)
        {
            const MATH_Matrix& m = instance->entries[i].matrix;
            taken.push_back({slot.kind, slot.index, {m.m[3][0], m.m[3][1], m.m[3][2]}});
        }
        slot.seen = instance->entryCount;
    }
    return taken;
}

void ScriptTest::MapObject(std::uint32_t key, OBJ_GameObject* object)
{
    const std::uint32_t position = BIG_GetFilePos(key);
    ASSERT_NE(position, 0xFFFFFFFFu) << "the scene lists no such key";
    // From here on the loader's lookup by this key finds the object as if it had been loaded from
    // the archive.
    LOA_AddLoadedAddress(position, object, OBJ_LoadGameObject);
}

AI_Instance* ScriptTest::LoadedInstance(std::uint32_t instanceKey, const char* what)
{
    // The loader gives one instance per instance key.
    AI_Instance*& loaded = m_loaded[instanceKey];
    if (!loaded)
    {
        loaded = AI_LoadInstanceByKey(instanceKey);
        EXPECT_NE(loaded, nullptr) << what;
        if (loaded)
        {
            m_instances.push_back(loaded);
        }
    }
    return loaded;
}

OBJ_GameObject* ScriptTest::Puppet()
{
    // Made once, on first use, so the model has to be chosen before anything asks for the puppet.
    if (!m_puppet)
    {
        // The player's model as the main actor moves as the game's player does.
        const std::uint32_t body =
            puppetModel && puppetModel->key == scripts::Talvan::kModel.key ? OBJ_ID_BASE_DATA | OBJ_ID_DYNAMIC : 0;
        m_puppet = puppetModel ? Actor(*puppetModel, true, body) : Plain();
        AI_Glob_SetObject(m_puppet, 0);
    }
    return m_puppet;
}

void ScriptTest::PuppetPath(std::vector<MATH_Vector> path)
{
    // Frame moves the puppet without checking for one, so it has to exist before a path does.
    Puppet();
    m_path = std::move(path);
    // The path counts from the current frame, so its first point applies in the next call of
    // Frame.
    m_pathStart = m_frame;
}

void ScriptTest::PlayInput(std::vector<InputFrame> frames)
{
    g_input = std::move(frames);
    m_inputStart = m_frame;
}

OBJ_GameObject* ScriptTest::Actor(const scripts::ModelDescription& model, bool events, std::uint32_t extraFlags)
{
    const std::uint32_t instanceKey = InstanceKeyOf(model);
    AI_Instance* loaded = LoadedInstance(instanceKey, model.name);
    if (!loaded)
    {
        return nullptr;
    }
    // Later actors of one instance key run copies.
    AI_Instance* instance = loaded;
    // The first actor takes the loaded instance itself and later ones a copy, so that two actors
    // of one model do not share their variables.
    if (std::find(m_firstActors.begin(), m_firstActors.end(), instanceKey) != m_firstActors.end())
    {
        instance = AI_CopyInstance(loaded);
        m_instances.push_back(instance);
    }
    m_firstActors.push_back(instanceKey);
    OBJ_GameObject* object = Object(instance, extraFlags);
    // A moving player falls under the gravity his frame update keeps on him in the game, held in the force
    // record of his body; a scene without that frame update gives both here.
    if (model.key == scripts::Talvan::kModel.key && (extraFlags & OBJ_ID_DYNAMIC) != 0)
    {
        AI_Dyn_SetFlags(object, 0x4, 0);
        const MATH_Vector gravity{0.0f, 0.0f, -25.0f};
        AI_Dyn_SetGravity(object, &gravity);
    }
    AI_Msg_EnableReceive(object);
    List(object);
    m_models[object] = &model;
    // Raised last, when the actor can receive messages, stands in the world's list and is known by
    // its model, as its start scripts may rely on any of these.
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
    // With the pass counter at 3 the bit is set, at 4 it is cleared, and the other pass bits stay
    // as they are.
    object->passBits = odd ? object->passBits | kProcessedBit : object->passBits & ~kProcessedBit;
    WOR_Table_Push(&World()->ai, object);
}

OBJ_GameObject* ScriptTest::Plain(std::uint32_t extraFlags)
{
    // Has no AI instance and is not put in the world's AI list, so the frame's pass does not visit
    // it.
    OBJ_GameObject* object = OBJ_GameObject_Create(OBJ_ID_EXTENDED_DATA | extraFlags);
    object->secondFlags |= OBJ_SF_PRESENT;
    m_objects.push_back(object);
    return object;
}

OBJ_GameObject* ScriptTest::ParticleGenerator()
{
    DISP_RegisterTypes();
    OBJ_GameObject* object = Plain();
    // The visual is reached through the base data, so both flags have to be in place before the
    // lines below use it.
    OBJ_ChangeIdentityFlags(object, object->identityFlags | OBJ_ID_BASE_DATA | OBJ_ID_VISUAL, OBJ_CURRENT_FLAGS);
    auto* generator = reinterpret_cast<DISP_ParticleGenerator*>(DISP_NewGraphicObject(DISP_TYPE_PARTICLE_GENERATOR));
    generator->maxParticles = 4;
    OBJ_Visual* visual = object->base->visual;
    visual->graphicObject = &generator->header;
    // The visual holds a reference of its own to the graphic object. The instance comes last,
    // since it is made from a visual that already has its generator.
    DISP_RetainGraphicObject(visual->graphicObject);
    DISP_PartGen_CreateInstance(visual);
    return object;
}

void ScriptTest::UseTestWorld()
{
    WOR_CurrentWorld = World();
    // Tells TearDown to clear the global again.
    m_currentWorld = true;
}

OBJ_GameObject* ScriptTest::Receiver()
{
    // One compiled track that stores what arrives. The object belongs to no described model, so
    // Offset reports a failure for it.
    OBJ_GameObject* object = Object(Tracks({Compiled(RecordingTrack)}));
    AI_Msg_EnableReceive(object);
    List(object);
    return object;
}

void ScriptTest::Frame(float seconds)
{
    // Counted first, so messages received during this pass carry the number of the frame they
    // arrived in.
    ++m_frame;
    TIM_Clock.frameTime = seconds;
    TIM_Clock.gameTimeSeconds += seconds;
    // The delayed messages fall due on the microsecond clock.
    TIM_Clock.gameTime += static_cast<std::int64_t>(std::llround(static_cast<double>(seconds) * 1e6));
    const auto step = [&](auto& entries, int start) -> decltype(&entries[0])
    {
        // A list started at frame 3 gives entry 0 in frame 4. Past its end the step is null: the
        // puppet then stays where it is, while the input goes back to neutral.
        const std::size_t i = static_cast<std::size_t>(m_frame - start - 1);
        return i < entries.size() ? &entries[i] : nullptr;
    };
    if (const MATH_Vector* at = step(m_path, m_pathStart))
    {
        OBJ_SetMatrixTranslation(m_puppet, at);
    }
    // Saved before the new input replaces it, because presses and releases are told from the two
    // words together.
    g_previousButtons = g_now.buttons;
    const InputFrame* input = step(g_input, m_inputStart);
    g_now = input ? *input : InputFrame{};
    // A loaded scene lives in the super world; without one the pass runs on the test's own world.
    AI_RunWorldAI(g_SuperWorld ? g_SuperWorld : World());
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
    // Fields not set here are zero.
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
        // The failure does not stop the test, so the caller gets an offset that belongs to no
        // variable.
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
    // A reference to the live list: it grows with later frames and is emptied by the next test's
    // SetUp.
    return g_received;
}
