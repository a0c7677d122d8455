// The harness of the compiled scripts. Every script table is installed through the registry guard; a
// scene of model descriptions becomes an archive through the AI writer (model file, ".ova", one ".ofc"
// per registered key) and its instances are loaded by the real loader, so that description, variables
// file and compiled offsets meet there. Actors run by the instance runner for frames of the test's
// clock; named variables are read through the description; a recording receiver keeps every message it
// is sent with its frame; the diagnostic hook's texts and the stand-ins' logs are there to read. Scenes may
// hold interpreted driver models that send or move on a schedule, a puppet main actor in slot 0 whose
// translation follows a path frame by frame, and pad 0's input arrays, which the input natives read.
#pragma once

#include "engine/ai/aimessages.h"
#include "scripts/kit/description.h"
#include "scripts/kit/vars.h"
#include "tests/support/ai_run_fixture.h"
#include "tests/support/script_driver.h"
#include "tools/ai/aimodeldesc.h"

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <span>
#include <string>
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

    // Opens an archive with one instance file per model, and a placeholder item for each object key
    // that the test maps to an object of its own (MapObject).
    // One more instance of a scene's model under a key of its own, with variables that start otherwise.
    struct SceneInstance
    {
        const scripts::ModelDescription* model;
        std::uint32_t key;
        std::vector<tvm_tools::AiOverride> overrides;
    };
    // An interpreted driver of the scene under its instance key (the three keys after it are its own).
    struct SceneDriver
    {
        std::uint32_t key;
        std::vector<DriverStep> steps;
    };
    // One scene per test (the loader keeps what it loaded by archive position): an archive with one
    // instance file per model, the extra instances, the drivers, and a placeholder item for each object
    // key that the test maps to an object of its own (MapObject, before the instances that name it load).
    void OpenScene(std::span<const scripts::ModelDescription* const> models,
                   std::initializer_list<std::uint32_t> objectKeys = {},
                   const std::vector<SceneInstance>& instances = {}, const std::vector<SceneDriver>& drivers = {});
    void OpenScene(std::initializer_list<const scripts::ModelDescription*> models,
                   std::initializer_list<std::uint32_t> objectKeys = {},
                   const std::vector<SceneInstance>& instances = {}, const std::vector<SceneDriver>& drivers = {})
    {
        OpenScene(std::span<const scripts::ModelDescription* const>(models.begin(), models.size()), objectKeys,
                  instances, drivers);
    }
    // Makes the key resolve, as an object, to the object.
    void MapObject(std::uint32_t key, OBJ_GameObject* object);
    // A placed object running a freshly loaded instance of the model (events 5 then 4 raised when
    // events is set), able to receive messages, listed in the test world's AI table.
    OBJ_GameObject* Actor(const scripts::ModelDescription& model, bool events = true);
    // The same for an extra instance of the scene.
    OBJ_GameObject* Actor(const SceneInstance& instance, bool events = true);
    // A placed object running the driver's loaded instance, listed to run from the next frame on (its
    // first run counts frame 1).
    OBJ_GameObject* Driver(const SceneDriver& driver);
    // The main actor: a placed object without AI in global slot 0, made on first use.
    OBJ_GameObject* Puppet();
    // The puppet's translation in the frames to come, one entry a frame from the next; it stays where
    // the last entry put it.
    void PuppetPath(std::vector<MATH_Vector> path);
    // Pad 0's input in the frames to come, one entry a frame from the next; idle after the last entry.
    // Other pads are always idle.
    void PlayInput(std::vector<InputFrame> frames);
    // Lists the object in the test world's AI table, to run from the next frame on.
    void List(OBJ_GameObject* object);
    // An object with extended data and no AI.
    OBJ_GameObject* Plain();
    // An object that only keeps the messages it is sent (Received()).
    OBJ_GameObject* Receiver();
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
    std::vector<std::string> m_diagnostics;
    int m_frame = 0;

private:
    std::unique_ptr<AiScriptGuard> m_guard;
    std::map<OBJ_GameObject*, const scripts::ModelDescription*> m_models;
    OBJ_GameObject* ActorOf(const scripts::ModelDescription& model, std::uint32_t instanceKey, bool events);
    AI_Instance* LoadedInstance(std::uint32_t instanceKey, const char* what);
    std::map<std::uint32_t, AI_Instance*> m_loaded;
    std::vector<std::uint32_t> m_firstActors;
    OBJ_GameObject* m_puppet = nullptr;
    std::vector<MATH_Vector> m_path;
    int m_pathStart = 0;
    int m_inputStart = 0;
};
