#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/ai/aiinstance.h"
#include "engine/ai/aiload.h"
#include "engine/ai/airegistry.h"
#include "engine/loading/bigfile.h"
#include "engine/loading/loadermaps.h"
#include "engine/loading/loadrequest.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "platform/addr32.h"
#include "tests/support/ai_fixture.h"
#include "tests/support/alloc_balance.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

using namespace tvm_tools;

namespace aiinstance_test
{
constexpr std::uint32_t kInstanceA = 0x49000001;
constexpr std::uint32_t kInstanceB = 0x49000002;
constexpr std::uint32_t kModelA = 0x49000003;
constexpr std::uint32_t kModelB = 0x49000004;
constexpr std::uint32_t kOvaA = 0x49000005;
constexpr std::uint32_t kOvaB = 0x49000006;
constexpr std::uint32_t kShared = 0x49000007;
constexpr std::uint32_t kOwn = 0x49000008;
constexpr std::uint32_t kTrack = 0x49000009;

AiVariablesFile Vars(std::uint32_t track = kShared)
{
    AiVariablesFile v;
    v.variables = {AiScalar("keep", 33, {1}), AiScalar("reinit", 33, {2}, 0x20), AiArray("list", 33, {3}, {4, 5, 6}),
                   AiScalar("pos", 37, {FloatWord(1), FloatWord(2), FloatWord(3)})};
    v.tracks = {track, 0, 0, 0, 0};
    return v;
}

std::vector<std::uint8_t> SharedFunction()
{
    AiAssembler a;
    a.String("shared text").Op(2102);
    AiFunctionFile f;
    f.nodes = a.Finish();
    return LayOutAiFunction(f, AiLayout::Full).bytes;
}

void FreeInitCopy(AI_Instance* instance)
{
    MEM_Free(instance->initCopy);
    instance->initCopy = nullptr;
}

class InstanceTest : public AiTest
{
protected:
    // Two models that both list the shared function; instance A may have own variables, or name as its own
    // another file of the archive; model B may name model A's variables file.
    void OpenTwoModels(const std::vector<std::uint8_t>& own = {}, std::uint32_t ownKeyOfA = 0,
                       std::uint32_t ovaOfB = kOvaB)
    {
        BigArchive archive;
        AiFileSet a;
        a.instanceKey = kInstanceA;
        a.instance = WriteAiInstanceFile(kModelA, own.empty() ? ownKeyOfA : kOwn);
        a.modelKey = kModelA;
        a.model = WriteAiModelFile({{kOvaA, ".ova"}, {kShared, ".ofc"}});
        a.ownVariablesKey = own.empty() ? 0 : kOwn;
        a.ownVariables = own;
        a.parts = {{kOvaA, LayOutAiVariables(Vars(), AiLayout::Full).bytes}, {kShared, SharedFunction()}};
        PlaceAiFilesAsItems(archive, a);
        AiFileSet b;
        b.instanceKey = kInstanceB;
        b.instance = WriteAiInstanceFile(kModelB, 0);
        b.modelKey = kModelB;
        b.model = WriteAiModelFile({{kShared, ".ofc"}, {ovaOfB, ".ova"}});
        if (ovaOfB != kOvaA)
        {
            b.parts = {{ovaOfB, LayOutAiVariables(Vars(), AiLayout::Full).bytes}};
        }
        PlaceAiFilesAsItems(archive, b);
        ASSERT_TRUE(Open(archive));
    }

    // Instances A and B: queued in one resolve and then prepared and reset (as an object's set-up does), or
    // each loaded by key in turn.
    static std::pair<AI_Instance*, AI_Instance*> LoadBoth(bool sameResolve)
    {
        if (!sameResolve)
        {
            AI_Instance* a = AI_LoadInstanceByKey(kInstanceA);
            return {a, AI_LoadInstanceByKey(kInstanceB)};
        }
        void* loadedA = nullptr;
        void* loadedB = nullptr;
        LOA_AddLoadRequest(kInstanceA, &loadedA, AI_LoadInstance, 17);
        LOA_AddLoadRequest(kInstanceB, &loadedB, AI_LoadInstance, 17);
        LOA_Resolve();
        auto* a = static_cast<AI_Instance*>(loadedA);
        auto* b = static_cast<AI_Instance*>(loadedB);
        for (AI_Instance* instance : {a, b})
        {
            AI_PrepareInstance(instance);
            AI_ResetInstance(instance, false);
        }
        return {a, b};
    }

    std::int32_t Word(const AI_Instance* instance, std::uint32_t offset) const
    {
        std::int32_t w;
        std::memcpy(&w, instance->live + offset, 4);
        return w;
    }
};

TEST_F(InstanceTest, SharedFunctionIsCountedPerModelAndLinkedOnce)
{
    for (bool sameResolve : {true, false})
    {
        SCOPED_TRACE(sameResolve ? "same resolve" : "later resolve");
        OpenTwoModels();
        const auto [a, b] = LoadBoth(sameResolve);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        AI_Function* shared = a->model->functions[0];
        ASSERT_EQ(shared, b->model->functions[0]);
        EXPECT_EQ(shared->refCount, 2);
        // Linked once, with its own data block.
        EXPECT_EQ(ADDR32_ToPtr(shared->nodes[0].operand), shared->data);
        // Without scripts a model starts at count 1 and outlives its last instance.
        AI_Model* modelA = a->model;
        AI_FreeInstance(a);
        EXPECT_EQ(modelA->refCount, 1);
        AI_FreeModel(modelA);
        EXPECT_EQ(shared->refCount, 1);
        AI_Word cursor = AI_NodeWord(shared->nodes);
        AI_CurInstance = AI_CallInstance = b;
        EXPECT_GE(AI_RunFunction(shared, &cursor, 0, 0, false), AI_kCodeLimit);
        AI_Model* modelB = b->model;
        AI_FreeInstance(b);
        AI_FreeModel(modelB);
        BIG_Close();
        LOA_ResetMaps();
    }
}

TEST_F(InstanceTest, AllocationsReturnToTheirBaseline)
{
    for (std::uint32_t compiled : {1u, 0u})
    {
        SCOPED_TRACE(compiled);
        // An installed script makes models start at count 0, so the last instance frees its model.
        AiScriptGuard guard({{0, 0x4A000001, [] { return 1000; }}}, compiled);
        OpenTwoModels();
        for (int round = 0; round < 2; ++round)
        {
            // The first round grows the loader's maps and read buffer to their size.
            const AllocBalance balance;
            AI_Instance* a = AI_LoadInstanceByKey(kInstanceA);
            AI_Instance* b = AI_LoadInstanceByKey(kInstanceB);
            ASSERT_NE(a, nullptr);
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(a->model->refCount, compiled ? 1 : 2);
            AI_Model* modelA = a->model;
            AI_Model* modelB = b->model;
            AI_FreeInstance(a);
            AI_FreeInstance(b);
            if (!compiled)
            {
                AI_FreeModel(modelA);
                AI_FreeModel(modelB);
            }
            if (round == 1)
            {
                EXPECT_TRUE(balance.AtStart());
            }
        }
        BIG_Close();
        LOA_ResetMaps();
    }
}

TEST_F(InstanceTest, SecondInstanceOfALinkedModelAddsAReference)
{
    OpenTwoModels();
    AI_Instance* first = AI_LoadInstanceByKey(kInstanceA);
    ASSERT_NE(first, nullptr);
    m_instances.push_back(first);
    const AI_Node linked = first->model->functions[0]->nodes[0];
    void* loaded = nullptr;
    LOA_AddLoadRequest(kInstanceA, &loaded, AI_LoadInstance, 17);
    LOA_Resolve();
    // The loader hands the recorded instance back: a second instance needs a second instance file.
    EXPECT_EQ(loaded, first);
    auto* second = static_cast<AI_Instance*>(AI_Alloc(sizeof(AI_Instance)));
    second->model = first->model;
    AI_PrepareInstance(second);
    m_instances.push_back(second);
    EXPECT_EQ(first->model->refCount, 3);
    EXPECT_EQ(std::memcmp(&linked, first->model->functions[0]->nodes, sizeof linked), 0);
}

// One variables file named by two holders (an instance's own key equal to its model's variables key, two
// models naming one file): the loader hands both the same record. Its types are converted once, the
// instances start from its values, and it is freed once, by the last model that holds it.
TEST_F(InstanceTest, AVariablesFileNamedByTwoHoldersIsConvertedAndFreedOnce)
{
    struct Row
    {
        const char* name;
        std::uint32_t ownOfA;
        std::uint32_t ovaOfB;
    };
    for (const Row row :
         {Row{"own key of an instance is its model's", kOvaA, kOvaB}, Row{"two models name one file", 0, kOvaA}})
    {
        for (bool sameResolve : {true, false})
        {
            SCOPED_TRACE(std::string(row.name) + (sameResolve ? ", same resolve" : ", later resolve"));
            OpenTwoModels({}, row.ownOfA, row.ovaOfB);
            const auto [first, second] = LoadBoth(sameResolve);
            ASSERT_NE(first, nullptr);
            ASSERT_NE(second, nullptr);
            const auto map = AiVariableMap(Vars());
            for (const AI_Instance* instance : {first, second})
            {
                const AI_Variables* v = instance->model->variables;
                ASSERT_NE(v, nullptr);
                EXPECT_EQ(instance->own, nullptr);
                EXPECT_EQ(v->descs[0].type, AI_TypeIndexOf(33));
                EXPECT_EQ(v->descs[3].type, AI_TypeIndexOf(37));
                EXPECT_EQ(Word(instance, map.at("keep").offset), 1);
                EXPECT_EQ(Word(instance, map.at("list").offset + 8), 5);
            }
            AI_Model* modelA = first->model;
            AI_Model* modelB = second->model;
            AI_FreeInstance(first);
            AI_FreeInstance(second);
            AI_FreeModel(modelA);
            AI_FreeModel(modelB);
            BIG_Close();
            LOA_ResetMaps();
        }
    }
}

TEST_F(InstanceTest, OwnVariablesMergeByName)
{
    AiVariablesFile own;
    own.variables = {AiScalar("absent", 33, {99}), AiArray("list", 33, {5}, {7, 8, 9, 10, 11}),
                     AiScalar("keep", 33, {42})};
    OpenTwoModels(LayOutAiVariables(own, AiLayout::Full).bytes);
    AI_Instance* a = AI_LoadInstanceByKey(kInstanceA);
    ASSERT_NE(a, nullptr);
    m_instances.push_back(a);
    EXPECT_EQ(a->own, nullptr);
    const auto map = AiVariableMap(Vars());
    EXPECT_EQ(Word(a, map.at("keep").offset), 42);
    EXPECT_EQ(Word(a, map.at("reinit").offset), 2);
    // The longer own array is clipped to the model's three elements; the dimension word stays the model's.
    const std::uint32_t list = map.at("list").offset;
    EXPECT_EQ(Word(a, list), 3);
    EXPECT_EQ(Word(a, list + 4), 7);
    EXPECT_EQ(Word(a, list + 12), 9);
    EXPECT_EQ(Word(a, list + 16), 0x3F800000); // "pos" follows untouched
}

TEST_F(InstanceTest, NameCountZeroMatchesNothing)
{
    AiVariablesFile own;
    own.variables = {AiScalar("keep", 33, {42})};
    own.names = false;
    OpenTwoModels(LayOutAiVariables(own, AiLayout::Full).bytes);
    AI_Instance* a = AI_LoadInstanceByKey(kInstanceA);
    ASSERT_NE(a, nullptr);
    m_instances.push_back(a);
    EXPECT_EQ(Word(a, 0), 1);
}

TEST_F(InstanceTest, InitialCopyFormsAndReset)
{
    struct FormCase
    {
        std::uint32_t words;
        bool compressed;
    };
    for (const FormCase c : {FormCase{8, false}, {9, true}, {6000, false}})
    {
        SCOPED_TRACE(c.words);
        AiVariablesFile vars;
        std::vector<std::uint32_t> values(c.words);
        for (std::uint32_t i = 0; i < c.words; ++i)
        {
            values[i] = i * 7 + 1;
        }
        vars.variables = {
            AiArray("data", 33, {c.words - 1}, std::vector<std::uint32_t>(values.begin() + 1, values.end()))};
        AiVariablesFile own;
        own.variables = {AiArray("data", 33, {c.words - 1}, std::vector<std::uint32_t>(c.words - 1, 5))};
        const auto ownLayout = LayOutAiVariables(own, AiLayout::Full);
        AI_Instance* instance = Instance(vars);
        // Give it own variables and merge them again, as a fresh preparation would.
        FreeInitCopy(instance);
        instance->own =
            AI_ReadVariables(ownLayout.bytes.data(), static_cast<std::uint32_t>(ownLayout.bytes.size()), 1, nullptr);
        instance->initCopy = static_cast<std::uint8_t*>(AI_Alloc(4 * c.words));
        instance->initCopySize = 4 * c.words;
        AI_MergeInstanceVars(instance);
        AI_FreeVariables(instance->own);
        instance->own = nullptr;
        EXPECT_EQ(instance->initCompressed != 0, c.compressed);
        std::memset(instance->live + 4, 0xEE, 4 * (c.words - 1));
        AI_ResetInstance(instance, false);
        EXPECT_EQ(Word(instance, 0), static_cast<std::int32_t>(c.words - 1));
        EXPECT_EQ(Word(instance, 4), 5);
        EXPECT_EQ(Word(instance, 4 * (c.words - 1)), 5);
    }
}

// A damaged model or variables file whose variables item comes with no bytes leaves the model a variables
// record without a block: an instance's own variables merge into it without a copy from a null block.
TEST_F(InstanceTest, OwnVariablesMergeIntoAModelWhoseVariablesHaveNoBlock)
{
    AiVariablesFile vars;
    vars.variables = {AiScalar("value", 33, {3})};
    AI_Instance* instance = Instance(vars);
    AI_Variables* const kept = instance->model->variables;
    instance->model->variables = AI_ReadVariables(nullptr, 0, 1, nullptr);
    ASSERT_NE(instance->model->variables, nullptr);
    ASSERT_EQ(instance->model->variables->block, nullptr);
    AiVariablesFile own;
    own.variables = {AiScalar("value", 33, {5})};
    const auto ownLayout = LayOutAiVariables(own, AiLayout::Full);
    FreeInitCopy(instance);
    instance->own =
        AI_ReadVariables(ownLayout.bytes.data(), static_cast<std::uint32_t>(ownLayout.bytes.size()), 1, nullptr);
    instance->initCopy = static_cast<std::uint8_t*>(AI_Alloc(0));
    instance->initCopySize = 0;
    AI_MergeInstanceVars(instance);
    EXPECT_EQ(instance->initCompressed, 0);
    AI_FreeVariables(instance->own);
    instance->own = nullptr;
    AI_FreeVariables(instance->model->variables);
    instance->model->variables = kept;
}

TEST_F(InstanceTest, UniverseKeepsItsTracksAndOnlyReinitVariablesOnAPlainReset)
{
    OpenTwoModels();
    AI_Instance* universe = AI_LoadInstanceByKey(kInstanceA);
    ASSERT_NE(universe, nullptr);
    // The universe is assigned after the load, so the load's reset gave it its tracks.
    EXPECT_NE(universe->tracks[0].cursor, 0u);
    ENG_UniverseInstance = universe;
    universe->tracks[0].cursor = 0;
    universe->tracks[0].wait = 3.0f;
    const auto map = AiVariableMap(Vars());
    std::memset(universe->live + map.at("keep").offset, 0x11, 4);
    std::memset(universe->live + map.at("reinit").offset, 0x11, 4);
    AI_ResetInstance(universe, false);
    EXPECT_EQ(universe->tracks[0].cursor, 0u);
    EXPECT_EQ(universe->tracks[0].wait, 3.0f);
    EXPECT_EQ(Word(universe, map.at("keep").offset), 0x11111111);
    EXPECT_EQ(Word(universe, map.at("reinit").offset), 2);
    AI_ResetInstance(universe, true);
    EXPECT_EQ(Word(universe, map.at("keep").offset), 1);
    ENG_UniverseInstance = nullptr;
    m_instances.push_back(universe);
}

TEST_F(InstanceTest, CloneHasItsOwnBlocksAndNoListenersOrRecord)
{
    OpenTwoModels();
    OBJ_GameObject* source = OBJ_GameObject_Create(0x2000);
    OBJ_GameObject* target = OBJ_GameObject_Create(0x2000);
    ASSERT_NE(source->extended, nullptr);
    AI_Instance* original = AI_LoadInstanceByKey(kInstanceA);
    ASSERT_NE(original, nullptr);
    source->extended->ai = original;
    original->listeners = AI_Alloc(16);
    original->listenerCount = 1;
    std::memset(original->live, 0x22, 4);
    AI_CloneInstance(source, target);
    AI_Instance* copy = target->extended->ai;
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->live, original->live);
    EXPECT_NE(copy->initCopy, original->initCopy);
    EXPECT_EQ(copy->listeners, nullptr);
    EXPECT_EQ(copy->listenerCount, 0u);
    EXPECT_EQ(copy->record, nullptr);
    EXPECT_EQ(copy->model, original->model);
    EXPECT_EQ(original->model->refCount, 3);
    EXPECT_EQ(Word(copy, 0), 1); // reset from the initial values
    target->extended->ai = nullptr;
    source->extended->ai = nullptr;
    m_instances.push_back(copy);
    m_instances.push_back(original);
    OBJ_GameObject_Remove(source, 0);
    OBJ_GameObject_Remove(target, 0);
}

// A caller that keeps an object's resolved instance learns of every way the instance can stop being the
// object's: a copy given to the object, the instance freed (alone or with its object). Loading one does not
// move it.
TEST_F(InstanceTest, TheEpochMovesWhenAnInstanceIsCopiedOntoAnObjectOrFreed)
{
    OpenTwoModels();
    OBJ_GameObject* source = OBJ_GameObject_Create(0x2000);
    OBJ_GameObject* target = OBJ_GameObject_Create(0x2000);
    std::uint32_t epoch = AI_InstanceEpoch();
    AI_Instance* original = AI_LoadInstanceByKey(kInstanceA);
    ASSERT_NE(original, nullptr);
    EXPECT_EQ(AI_InstanceEpoch(), epoch) << "loaded";
    source->extended->ai = original;
    AI_CloneInstance(source, target);
    EXPECT_NE(AI_InstanceEpoch(), epoch) << "copied";
    epoch = AI_InstanceEpoch();
    OBJ_GameObject* bare = OBJ_GameObject_Create(0);
    ASSERT_EQ(bare->extended, nullptr);
    AI_CloneInstance(target, bare);
    EXPECT_EQ(AI_InstanceEpoch(), epoch) << "an object without extended data gets no copy";
    OBJ_GameObject_Remove(bare, 0);
    OBJ_GameObject_Remove(target, 0);
    EXPECT_NE(AI_InstanceEpoch(), epoch) << "freed with its object";
    epoch = AI_InstanceEpoch();
    source->extended->ai = nullptr;
    AI_FreeInstance(original);
    EXPECT_NE(AI_InstanceEpoch(), epoch) << "freed alone";
    OBJ_GameObject_Remove(source, 0);
}

TEST_F(InstanceTest, ModelWithoutVariablesNeverRuns)
{
    AiFileSet set;
    set.instanceKey = kInstanceA;
    set.instance = WriteAiInstanceFile(kModelA, 0);
    set.modelKey = kModelA;
    set.model = WriteAiModelFile({{kShared, ".ofc"}});
    set.parts = {{kShared, SharedFunction()}};
    BigArchive archive;
    PlaceAiFilesAsItems(archive, set);
    ASSERT_TRUE(Open(archive));
    AI_Instance* instance = AI_LoadInstanceByKey(kInstanceA);
    ASSERT_NE(instance, nullptr);
    m_instances.push_back(instance);
    EXPECT_EQ(AI_ResetInstance(instance, true), nullptr);
    for (const AI_Track& track : instance->tracks)
    {
        EXPECT_EQ(track.function, nullptr);
        EXPECT_EQ(track.cursor, 0u);
    }
}

TEST_F(InstanceTest, ResetWithoutLiveBlockDoesNothing)
{
    auto* instance = static_cast<AI_Instance*>(AI_Alloc(sizeof(AI_Instance)));
    EXPECT_EQ(AI_ResetInstance(instance, true), nullptr);
    m_instances.push_back(instance);
}
TEST_F(InstanceTest, ReferenceVariablesNamingNothingHoldZero)
{
    constexpr std::uint32_t kListedNotLoaded = 0x4C000001;
    constexpr std::uint32_t kUnlisted = 0x4C000099;
    AiVariablesFile model;
    model.variables = {AiScalar("actor", 40, {1}),
                       AiScalar("absent", 40, {kUnlisted}),
                       AiScalar("unloaded", 40, {kListedNotLoaded}),
                       AiScalar("none", 42, {0xFFFFFFFF}),
                       AiScalar("count", 33, {kUnlisted}),
                       AiScalar("mine", 40, {1})};
    AiVariablesFile own;
    own.variables = {AiScalar("mine", 40, {kUnlisted})};
    AiFileSet set;
    set.instanceKey = kInstanceA;
    set.instance = WriteAiInstanceFile(kModelA, kOwn);
    set.modelKey = kModelA;
    set.model = WriteAiModelFile({{kOvaA, ".ova"}, {kShared, ".ofc"}});
    set.ownVariablesKey = kOwn;
    set.ownVariables = LayOutAiVariables(own, AiLayout::Full).bytes;
    set.parts = {{kOvaA, LayOutAiVariables(model, AiLayout::Full).bytes}, {kShared, SharedFunction()}};
    BigArchive archive;
    archive.items = {{{1, 2, 3, 4}, false}};
    archive.fatBlocks = {{{kListedNotLoaded, ItemTarget(0)}}};
    PlaceAiFilesAsItems(archive, set);
    ASSERT_TRUE(Open(archive));
    AI_Instance* instance = AI_LoadInstanceByKey(kInstanceA);
    ASSERT_NE(instance, nullptr);
    m_instances.push_back(instance);
    const auto map = AiVariableMap(model);
    const struct
    {
        const char* name;
        std::int32_t expected;
    } cases[] = {
        {"actor", 1}, {"absent", 0}, {"unloaded", 0}, {"none", 0}, {"count", static_cast<std::int32_t>(kUnlisted)},
        {"mine", 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Word(instance, map.at(c.name).offset), c.expected);
    }
}

} // namespace aiinstance_test
