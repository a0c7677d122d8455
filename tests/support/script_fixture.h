// The harness of the compiled scripts. Every script table is installed through the registry guard, with
// the test models' rows (script_test_models.h). At the track level, model descriptions become an archive
// through the AI writer (model file, ".ova", one ".ofc" per registered key) and their instances are
// loaded by the real loader onto objects the test makes, so that description, variables file and
// compiled offsets meet there. At the scene level, a scene's objects are written as a world with the
// world and object writers and loaded by the world loader as the game loads a level (script_scene.h):
// described models with their own starting values, interpreted drivers that send or move on a schedule,
// plain objects. Actors run by the instance runner for frames of the test's clock; named variables are
// read through the description; a recording receiver keeps every message it is sent with its frame; the
// diagnostic hook's texts and the stand-ins' logs are there to read. A puppet main actor in slot 0
// follows a path frame by frame, and pad 0's input arrays are what the input queries read.
#pragma once

#include "engine/ai/aimessages.h"
#include "scripts/kit/description.h"
#include "scripts/kit/registration.h"
#include "scripts/kit/vars.h"
#include "tests/support/ai_run_fixture.h"
#include "tests/support/script_driver.h"
#include "tests/support/script_scene.h"
#include "tools/ai/aimodeldesc.h"

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

struct ReceivedMessage
{
    int frame;
    OBJ_GameObject* receiver;
    AI_Message message;
};

// Pad 0's input state of one frame: the sixteen button bits and the two sticks (x and y).
struct InputFrame
{
    std::uint32_t buttons = 0;
    float move[2] = {};
    float camera[2] = {};
};

class ScriptTest : public AiRunTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The track level: an archive with one instance file per model and a placeholder item for each
    // object key that the test maps to an object of its own (MapObject, before the instances that name it
    // load); one per test (the loader keeps what it loaded by archive position).
    void OpenScene(std::span<const scripts::ModelDescription* const> models, std::span<const std::uint32_t> objectKeys);
    void OpenScene(std::span<const scripts::ModelDescription* const> models,
                   std::initializer_list<std::uint32_t> objectKeys = {})
    {
        OpenScene(models, std::span<const std::uint32_t>(objectKeys.begin(), objectKeys.size()));
    }
    void OpenScene(std::initializer_list<const scripts::ModelDescription*> models,
                   std::initializer_list<std::uint32_t> objectKeys = {})
    {
        OpenScene(std::span<const scripts::ModelDescription* const>(models.begin(), models.size()), objectKeys);
    }
    // The scene level: the objects written as a world (script_scene.h), the world loaded by the world
    // loader and merged into a super world as the game loads the worlds of a list, then events 5 and 4
    // raised on its AI objects as the engine raises them after a load. From then on frames run the super
    // world's AI, in object-list order. With a universe model, an instance of it is the engine's universe
    // (the game state's key resolves to it) until the test ends.
    void LoadScene(const std::vector<SceneObject>& objects, const scripts::ModelDescription* universe = nullptr);
    // The loaded scene's object under the key.
    OBJ_GameObject* Placed(std::uint32_t key);
    // The loaded scene's world (null before LoadScene).
    WOR_World* SceneWorld() const { return m_scene; }
    // Makes the key resolve, as an object, to the object.
    void MapObject(std::uint32_t key, OBJ_GameObject* object);
    // A placed object running a freshly loaded instance of the model (events 5 then 4 raised when
    // events is set), able to receive messages, listed in the test world's AI table; extraFlags are
    // identity flags of further parts (dynamics, for one).
    OBJ_GameObject* Actor(const scripts::ModelDescription& model, bool events = true, std::uint32_t extraFlags = 0);
    // A placed object running a freshly loaded instance of the model with every track stopped: a block to
    // read and write (the game state, the interface object) without its behaviour.
    OBJ_GameObject* QuietActor(const scripts::ModelDescription& model, std::uint32_t extraFlags = 0);
    // The feedback manager under its key, its tracks stopped, so that a test reads the rumble requests and the
    // hits its code asked for; the scene holds the manager's model (FX_Manager::kModel) and its key.
    AI_Instance* FeedbackManager();
    // The rumble requests made of the feedback manager since the last look (its tracks stopped, they stay
    // queued until then).
    std::int32_t TakeRumbleRequests();
    // The Global under its key, its tracks stopped, its four particle tables filled where its start fills
    // them, each slot with a particle generator of its own (the scene holds Global::kModel and its key):
    // the environment particles a test's code emits are entries on them. A Global the test already made
    // takes the generators instead.
    OBJ_GameObject* ParticleGlobal(OBJ_GameObject* made = nullptr);
    // An entry a generator of the particle Global took: the particle kind of its table (0 footsteps, 1
    // weapon hits, 2 and 3 the steps), its index there (1 up) and its place.
    struct ParticleEntry
    {
        std::int32_t kind;
        std::int32_t index;
        MATH_Vector at;
    };
    // The entries taken since the last look, table by table.
    std::vector<ParticleEntry> TakeParticleEntries();
    // The main actor: a placed object in global slot 0, made on first use; without AI, or an actor of
    // puppetModel when that is set before then.
    OBJ_GameObject* Puppet();
    // The puppet's translation in the frames to come, one entry a frame from the next; it stays where
    // the last entry put it.
    void PuppetPath(std::vector<MATH_Vector> path);
    // Pad 0's input in the frames to come, one entry a frame from the next; idle after the last entry.
    // Other pads are always idle.
    void PlayInput(std::vector<InputFrame> frames);
    // Lists the object in the test world's AI table, to run from the next frame on.
    void List(OBJ_GameObject* object);
    // Makes the test world the current world until the test ends, so that the zone collections and the
    // duplicates of the track level work in it.
    void UseTestWorld();
    // An object with extended data and no AI (and the identity flags given).
    OBJ_GameObject* Plain(std::uint32_t extraFlags = 0);
    // An object that only keeps the messages it is sent (Received()).
    OBJ_GameObject* Receiver();
    // An object showing a particle generator of four particles, whose flags the generator natives change.
    OBJ_GameObject* ParticleGenerator();
    // One frame of the given seconds: the clock moves on, the puppet and the input take the frame's
    // entries, then the world's AI runs.
    void Frame(float seconds = 1.0f / 60.0f);
    void Frames(int count, float seconds = 1.0f / 60.0f);

    template <class T> T var(OBJ_GameObject* object, const char* name)
    {
        return scripts::Get(AI_InstanceOfObject(object), scripts::Var<T>{Offset(object, name)});
    }
    template <class T> void setVar(OBJ_GameObject* object, const char* name, const T& value)
    {
        scripts::Set(AI_InstanceOfObject(object), scripts::Var<T>{Offset(object, name)}, value);
    }
    // Sends a message with the sender, id and first float to the object.
    void Send(OBJ_GameObject* to, OBJ_GameObject* from, std::int32_t id, float f1 = 0.0f);

    static std::uint32_t InstanceKeyOf(const scripts::ModelDescription& model);
    std::uint32_t Offset(OBJ_GameObject* object, const char* name);

    const std::vector<ReceivedMessage>& Received() const;
    // Rows of test functions installed beside the game's, when set before SetUp: a scene that holds a
    // described model with their keys links its instances to them.
    std::vector<scripts::Row> m_testRows;
    // Items of the archive beside the models' or the scene's (a world-list table), by key, when set before
    // OpenScene or LoadScene.
    std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> m_archiveItems;
    std::vector<std::string> m_diagnostics;
    int m_frame = 0;
    // A model of the track level's archive that the puppet runs: scene_models::kReceiver keeps every
    // message the main actor is sent (Received()), and a test's communication rows for its key give the
    // main actor's answers.
    const scripts::ModelDescription* puppetModel = nullptr;

private:
    void AddArchiveItems(tvm_tools::BigArchive& archive) const;
    std::unique_ptr<AiScriptGuard> m_guard;
    std::map<OBJ_GameObject*, const scripts::ModelDescription*> m_models;
    WOR_World* m_scene = nullptr;
    AI_Instance* LoadedInstance(std::uint32_t instanceKey, const char* what);
    AI_Instance* m_feedback = nullptr;
    struct ParticleSlot
    {
        std::int32_t kind;
        std::int32_t index;
        OBJ_GameObject* generator;
        std::int32_t seen;
    };
    std::vector<ParticleSlot> m_particleSlots;
    std::map<std::uint32_t, AI_Instance*> m_loaded;
    std::vector<std::uint32_t> m_firstActors;
    OBJ_GameObject* m_puppet = nullptr;
    bool m_currentWorld = false;
    std::vector<MATH_Vector> m_path;
    int m_pathStart = 0;
    int m_inputStart = 0;
};
