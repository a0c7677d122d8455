/*
 * Runs registered script functions on actors whose variables and messages hold extreme values, and
 * checks how the calls behave. Run resets and fills the model's actor, puts the function on track
 * 0, swaps its compiled callback for ObservedCall and lets frames pass; the notes gathered in
 * g_observed become expectations afterwards. Actors are cached per model and reused, so each run
 * must undo what the one before left in them. Their variable blocks carry a marked tail that shows
 * writes past the end.
 */
#include "tests/support/run_sweep.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/ai/aiinstance.h"
#include "engine/ai/aiload.h"
#include "engine/ai/airesolve.h"
#include "engine/ai/airun.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "platform/addr32.h"
#include "scripts/all/models.h"
#include "scripts/kit/objref.h"
#include "scripts/kit/surface.h"
#include "scripts/kit/vars.h"
#include "tests/support/script_test_models.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <vector>

using namespace scripts;

namespace
{
constexpr std::int32_t kMessageIds[] = {0, 1, 2, 5, 7, 8, 103, 104, 110, 111, 213, INT_MAX, -1};
// Enough messages per run for the fillings to queue every id.
constexpr int kMessagesPerRun =
    (static_cast<int>(std::size(kMessageIds)) + RunSweepScene::kFillings - 1) / RunSweepScene::kFillings;

constexpr std::uint32_t kGuardBytes = 16;
constexpr std::uint8_t kGuardByte = 0xA5;

// What the calls of the function under the sweep did: the function is reached through a stand-in
// callback for the length of a run.
struct Observed
{
    AI_ScriptFn function = nullptr;
    int calls = 0;
    int contextsLost = 0;
    std::vector<int> badResults;
};
Observed g_observed;

// A registered function: the model's first, or for a model that registers none, the first of any model.
std::uint32_t AnyFunction(const ModelDescription& model)
{
    // The keys are resolved through the loaded scene, so this needs the swept models' files open.
    // Zero comes back only when no swept model registers a function.
    if (!model.keys.empty())
    {
        return AI_ResolveKey(type::Function, model.keys[0].key);
    }
    for (const ModelDescription* m : scene_models::kSweptModels)
    {
        if (!m->keys.empty())
        {
            return AI_ResolveKey(type::Function, m->keys[0].key);
        }
    }
    return 0;
}

int ObservedCall()
{
    // The four context globals are noted before the call and compared after it, since the function
    // may run other objects' scripts in between and has to put them back.
    OBJ_GameObject* const curObject = AI_CurObject;
    OBJ_GameObject* const callObject = AI_CallObject;
    AI_Instance* const curInstance = AI_CurInstance;
    AI_Instance* const callInstance = AI_CallInstance;
    const int result = g_observed.function();
    ++g_observed.calls;
    if (AI_CurObject != curObject || AI_CallObject != callObject || AI_CurInstance != curInstance ||
        AI_CallInstance != callInstance)
    {
        ++g_observed.contextsLost;
    }
    // Accepted are 1000 and the control codes 0 to 6. The result is passed on unchanged either
    // way, so the engine acts on it as it would without the observer.
    if (result != 1000 && (result < 0 || result > 6))
    {
        g_observed.badResults.push_back(result);
    }
    return result;
}
} // namespace

void RunSweepScene::SetUp()
{
    ScriptTest::SetUp();
    // The archive has to be open before the first actor is made, because actors load their
    // instances from it by key.
    OpenScene(scene_models::kSweptModels);
    Puppet();
    m_universe = Tracks({});
    ENG_UniverseInstance = m_universe;
    m_noAi = Plain();
}

void RunSweepScene::TearDown()
{
    // The global and the cached actors point at things made for this test, so both are dropped
    // before the base class tears down.
    ENG_UniverseInstance = nullptr;
    m_actors.clear();
    ScriptTest::TearDown();
}

AI_Function* RunSweepScene::FunctionOf(std::uint32_t key)
{
    const std::uint32_t word = AI_ResolveKey(type::Function, key);
    // A key that comes back unchanged, or as the not-loaded mark, was not resolved to a function;
    // treating that word as an address would give a wild pointer.
    return word == key || word == kNotLoaded ? nullptr : ADDR32_ToPtrAs<AI_Function>(word);
}

OBJ_GameObject* RunSweepScene::SweepActor(const ModelDescription& model)
{
    // A reference into the map: a model seen for the first time gets a null entry here, and the
    // assignment below fills it in place.
    OBJ_GameObject*& actor = m_actors[&model];
    // A function that destroys its own object (a teardown given itself in a filling) leaves a new one.
    if (!actor || (actor->secondFlags & OBJ_SF_REMOVED) != 0)
    {
        actor = Actor(model);
        GuardTail(actor);
    }
    return actor;
}

void RunSweepScene::GuardTail(OBJ_GameObject* actor)
{
    AI_Instance* instance = AI_InstanceOfObject(actor);
    const std::uint32_t size = BlockSize(instance);
    // The block is replaced by a larger copy: a 40-byte block becomes 56 bytes, with bytes 40 to
    // 55 holding the guard value. Pointers into the old block are dead after the free, so this
    // runs right after the actor is made.
    std::uint8_t* guarded = static_cast<std::uint8_t*>(AI_Alloc(size + kGuardBytes));
    std::memcpy(guarded, instance->live, size);
    std::memset(guarded + size, kGuardByte, kGuardBytes);
    MEM_Free(instance->live);
    instance->live = guarded;
}

void RunSweepScene::CheckGuardTails() const
{
    // Looks at all cached actors and not just the one that ran, since a script can write through a
    // reference into another model's block.
    for (const auto& [model, actor] : m_actors)
    {
        const AI_Instance* instance = AI_InstanceOfObject(actor);
        std::uint8_t* tail = instance->live + BlockSize(instance);
        // Checked without an assertion object per actor: the surface sweep checks after every call.
        if (!std::all_of(tail, tail + kGuardBytes, [](std::uint8_t b) { return b == kGuardByte; }))
        {
            ADD_FAILURE() << "a write past the block of " << model->name;
        }
        // Written again, so that a later run reports only its own writes.
        std::memset(tail, kGuardByte, kGuardBytes);
    }
}

OBJ_GameObject* RunSweepScene::OtherOf(const ModelDescription& model)
{
    // The first model of the list takes the second as its other, and the rest take the first, so
    // the two models always differ.
    return SweepActor(&model == kAllModels[0] ? *kAllModels[1] : *kAllModels[0]);
}

std::uint32_t RunSweepScene::Hostile(const ModelDescription& model, const VarRow& v, int k, std::uint32_t i,
                                     OBJ_GameObject* self, OBJ_GameObject* other) const
{
    // Filling and word index add up to one running index into the value lists, so neighbouring
    // words get neighbouring values and the next filling shifts them by one. With k = 2 and i = 3
    // an object word takes entry 5, the object without AI.
    const std::uint32_t pick = static_cast<std::uint32_t>(k) + i;
    // As a damaged variables file or a write of another model leaves them: ints and floats where an object
    // or a function belongs.
    const std::uint32_t strayWords[] = {
        0x41414140u, std::bit_cast<std::uint32_t>(1e30f), std::bit_cast<std::uint32_t>(0.4f), 7, 1000, 0x80000000u,
        0x7FFFFFFFu, std::bit_cast<std::uint32_t>(NAN)};
    if (k == kFillings - 1 && (v.type == type::Object || v.type == type::Function || v.type == type::Model))
    {
        return strayWords[pick % std::size(strayWords)];
    }
    switch (v.type)
    {
    case type::Float:
        return std::bit_cast<std::uint32_t>(HostileFloat(static_cast<int>(pick)));
    case type::Object:
    {
        const std::uint32_t objects[] = {
            0,         kMainActor, kSecondSlot, RefOf(self), RefOf(other), RefOf(m_noAi), ADDR32_FromPtr(m_universe),
            kNotLoaded};
        return objects[pick % std::size(objects)];
    }
    case type::Function:
        // Odd picks give a real function, even ones none, so consecutive words of a function array
        // alternate.
        return pick % 2 ? AnyFunction(model) : 0;
    default:
        return static_cast<std::uint32_t>(HostileInt(static_cast<int>(pick)));
    }
}

void RunSweepScene::Fill(const ModelDescription& model, OBJ_GameObject* actor, int k, OBJ_GameObject* other)
{
    AI_Instance* instance = AI_InstanceOfObject(actor);
    for (const VarRow& v : model.vars)
    {
        // An array's block starts with one word per dimension. These are skipped and keep their
        // values; only the elements are overwritten, word by word, so a row of 2 elements of 12
        // bytes takes 6 words.
        const std::uint32_t first = v.offset + 4 * Dimensions(v);
        const std::uint32_t words = v.count * TypeSize(v.type) / 4;
        for (std::uint32_t i = 0; i < words; ++i)
        {
            Set(instance, Var<std::uint32_t>{first + 4 * i}, Hostile(model, v, k, i, actor, other));
        }
    }
    for (int m = 0; m < kMessagesPerRun; ++m)
    {
        // Numbers the messages across all fillings, so that runs continue through the id list: k =
        // 3 and m = 1 give pick 7, which is id 104.
        const int pick = k * kMessagesPerRun + m;
        AI_Message message{};
        // A nameless object row makes Hostile choose among references. The word indices 0 and 1
        // give the sender and the object neighbouring entries of its list.
        message.sender = Hostile(model, VarRow{"", type::Object, 0}, pick, 0, actor, other);
        message.object = Hostile(model, VarRow{"", type::Object, 0}, pick, 1, actor, other);
        message.f1 = HostileFloat(pick);
        message.i1 = HostileInt(pick);
        message.id = kMessageIds[static_cast<std::size_t>(pick) % std::size(kMessageIds)];
        AI_Msg_Send(actor, &message);
    }
}

void RunSweepScene::Refill(const ModelDescription& model, int filling)
{
    OBJ_GameObject* other = OtherOf(model);
    OBJ_GameObject* actor = SweepActor(model);
    AI_Instance* instance = AI_InstanceOfObject(actor);
    AI_ResetInstance(instance, true);
    // A function run before may have left the actor waiting for a message, which would hold the next one.
    AI_Obj_ChangeExtendedBits(actor, 0, AI_kWaitForMessage);
    for (AI_Track& track : instance->tracks)
    {
        track.function = nullptr;
    }
    // Emptied before the filling, whose own messages would be lost if the order were turned round.
    AI_Msg_Clear(actor);
    if (filling > 0)
    {
        // Filling 0 is the plain reset, so filling 1 is k = 0 and filling 9 is k = 8, the one with
        // stray words in the reference rows.
        Fill(model, actor, filling - 1, other);
    }
}

void RunSweepScene::Run(const ModelDescription& model, std::uint32_t key, int filling, int frames)
{
    OBJ_GameObject* actor = SweepActor(model);
    ASSERT_NE(actor, nullptr);
    AI_Function* function = FunctionOf(key);
    ASSERT_NE(function, nullptr);
    AI_Instance* instance = AI_InstanceOfObject(actor);
    Refill(model, filling);
    instance->tracks[0].function = function;
    instance->tracks[0].cursor = AI_Flow_StartCursor(function);
    g_observed = {};
    g_observed.function = function->compiled;
    // The callback belongs to the function and not to the instance, so calls by any other actor
    // that runs this function during the frames are observed too. It is put back straight after
    // the frames, before any expectation is checked.
    function->compiled = ObservedCall;
    Frames(frames);
    function->compiled = g_observed.function;
    // Leaves the actor idle, so it does not run along in the frames of later runs on other models.
    for (AI_Track& track : instance->tracks)
    {
        track.function = nullptr;
    }
    AI_Msg_Clear(actor);
    EXPECT_GT(g_observed.calls, 0) << "the function never ran";
    EXPECT_EQ(g_observed.contextsLost, 0) << "calls that left the caller another context";
    // The message, and with it front(), is evaluated only when the expectation fails, which means
    // the list is not empty.
    EXPECT_TRUE(g_observed.badResults.empty())
        << g_observed.badResults.size() << " results neither 1000 nor a control code, the first "
        << g_observed.badResults.front();
    CheckGuardTails();
}
