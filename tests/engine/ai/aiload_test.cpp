/*
 * Builds a small but complete set of AI files in memory, puts it into an archive and checks the
 * records that loading makes of it. The set exists in two layouts, a full one stored as separate
 * items and a streamed one stored in a bin and read in speed mode, and both must give equal
 * records. AiLoadTest::Load places the files, opens the archive and loads the instance. A test
 * that loads again has to close the archive and reset the loader maps in between.
 */
#include "engine/ai/aidynfunc.h"
#include "engine/ai/aiinstance.h"
#include "engine/ai/aiload.h"
#include "engine/loading/bigfile.h"
#include "engine/loading/loadermaps.h"
#include "engine/loading/loadrequest.h"
#include "engine/loading/speedmode.h"
#include "platform/addr32.h"
#include "tests/support/ai_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

using namespace tvm_tools;

namespace aiload_test
{
constexpr std::uint32_t kInstance = 0x46000001;
constexpr std::uint32_t kModel = 0x46000002;
constexpr std::uint32_t kOva = 0x46000003;
constexpr std::uint32_t kOfc1 = 0x46000004;
constexpr std::uint32_t kOfc2 = 0x46000005;
constexpr std::uint32_t kTtt = 0x46000006;
// Not listed in the model file; the variables' track table is the only way to this function.
constexpr std::uint32_t kTrackOnly = 0x46000007;

AiVariablesFile SampleVariables()
{
    AiVariablesFile v;
    v.header = 0x1234;
    // "count" comes first, so the tests find its value at the start of the live block.
    v.variables = {AiScalar("count", 33, {5}, 0x10),
                   AiScalar("speed", 34, {FloatWord(2.5f)}, 0x20),
                   AiArray("grid", 33, {2, 3}, {1, 2, 3, 4, 5, 6}),
                   AiScalar("where", 37, {FloatWord(1), 0, 0}),
                   AiScalar("big", 51, {0x11111111, 0x22222222}),
                   AiScalar("hidden", 124)};
    v.debug = {{std::string("debug a"), std::nullopt}, {std::nullopt, std::string("b")}};
    // Track 0 shares a function with the model, track 2 names one the model lacks, and 0 marks an
    // empty track.
    v.tracks = {kOfc1, 0, kTrackOnly, 0, 0};
    v.events = std::vector<std::uint32_t>{0, kOfc2};
    return v;
}

AiFunctionFile FunctionFile(const AiNodes& nodes)
{
    AiFunctionFile f;
    f.frameSize = 16;
    f.nodes = nodes;
    f.spareNodes = {{1, 2, 3, 4}};
    f.records = std::vector<std::uint8_t>(40, 7);
    f.writeRecords = true;
    return f;
}

std::vector<AiDynEntry> SampleDyn()
{
    // The entries give id, model key, file key, result type and parameter types. The second one
    // has no result and no parameters.
    return {{101, kModel, kOfc1, 33, {33, 34}, {}}, {102, kModel, kOfc2, 0, {}, {}}};
}

AiFileSet SampleSet(AiLayout layout)
{
    const AiVariablesFile vars = SampleVariables();
    AiAssembler a(AiVariableMap(vars));
    a.Var("count").Op("++").String("hello").Op(2102);
    AiAssembler b;
    b.Int(1).Int(2).Op("+");
    AiAssembler c;
    c.Int(3);
    AiFileSet set;
    set.instanceKey = kInstance;
    set.instance = WriteAiInstanceFile(kModel, 0);
    set.modelKey = kModel;
    // ".OFC" has to match in upper case too, and ".xyz" has to be skipped: no part is stored under
    // key 0x99.
    set.model = WriteAiModelFile({{kOva, ".ova"}, {kOfc1, ".ofc"}, {kOfc2, ".OFC"}, {kTtt, ".ttt"}, {0x99, ".xyz"}});
    // The translation table changes its format with the layout: text in the full one, binary
    // otherwise.
    set.parts = {
        {kOva, LayOutAiVariables(vars, layout).bytes},
        {kOfc1, LayOutAiFunction(FunctionFile(a.Finish()), layout).bytes},
        {kOfc2, LayOutAiFunction(FunctionFile(b.Finish()), layout).bytes},
        {kTtt, layout == AiLayout::Full ? WriteAiTranslationText(SampleDyn()) : WriteAiTranslationBinary(SampleDyn())}};
    set.variableFunctions = {{kTrackOnly, LayOutAiFunction(FunctionFile(c.Finish()), layout).bytes}};
    return set;
}

class AiLoadTest : public AiTest
{
protected:
    // The caller has to pass the layout the set was built with, since it decides both where the
    // files are stored and how they are read.
    AI_Instance* Load(const AiFileSet& set, AiLayout layout)
    {
        BigArchive archive;
        if (layout == AiLayout::Full)
        {
            PlaceAiFilesAsItems(archive, set);
        }
        else
        {
            PlaceAiFilesInBin(archive, set);
        }
        EXPECT_TRUE(Open(archive));
        // Speed mode surrounds the load and is left again even when the load returns null.
        if (layout == AiLayout::Streamed)
        {
            LOA_BeginSpeedMode(set.instanceKey);
        }
        AI_Instance* instance = AI_LoadInstanceByKey(set.instanceKey);
        if (layout == AiLayout::Streamed)
        {
            LOA_EndSpeedMode();
        }
        // Teardown frees what is listed here, so a test that frees an instance itself must clear
        // the list.
        if (instance)
        {
            m_instances.push_back(instance);
        }
        return instance;
    }
};

// Gives an empty list for a null function as well as for one whose nodes were dropped.
std::vector<AI_Node> NodesOf(const AI_Function* f)
{
    return f && f->nodes ? std::vector<AI_Node>(f->nodes, f->nodes + f->nodeCount) : std::vector<AI_Node>{};
}

// Holds copies and no pointers, so it can still be compared after its instance is freed.
struct Snapshot
{
    std::vector<std::uint8_t> descs;
    std::vector<std::uint8_t> block;
    std::vector<std::uint32_t> names;
    std::vector<std::vector<std::uint8_t>> functions;
    std::vector<std::uint32_t> dyn;
    std::uint32_t header;
    std::uint32_t eventCount;
};

std::vector<std::uint8_t> Raw(const void* p, std::size_t n)
{
    const auto* b = static_cast<const std::uint8_t*>(p);
    return {b, b + n};
}

Snapshot Take(const AI_Instance* instance)
{
    const AI_Variables* v = instance->model->variables;
    Snapshot s{Raw(v->descs, v->descCount * 12),
               Raw(v->block, v->blockSize),
               std::vector<std::uint32_t>(v->nameIds, v->nameIds + v->nameCount),
               {},
               {},
               v->header,
               v->eventCount};
    auto add = [&](const AI_Function* f)
    {
        // Node arrays hold addresses once linked: compare kinds, fields and the non-address operands.
        std::vector<std::uint8_t> bytes;
        for (const AI_Node& n : NodesOf(f))
        {
            bytes.push_back(n.kind);
            bytes.push_back(static_cast<std::uint8_t>(n.field));
        }
        // A null function still adds an empty entry, so the later ones keep their places in the
        // comparison.
        if (f)
        {
            bytes.push_back(static_cast<std::uint8_t>(f->frameSize));
            bytes.insert(bytes.end(), f->data, f->data + f->dataSize);
        }
        s.functions.push_back(bytes);
    };
    for (const AI_Function* f : v->tracks)
    {
        add(f);
    }
    for (std::uint32_t i = 0; i < v->eventCount; ++i)
    {
        add(v->events[i]);
    }
    for (std::uint32_t i = 0; i < AI_DynFunctionCount(); ++i)
    {
        const AI_DynFunction* d = AI_DynFunctionAt(i);
        // Six words for each table entry, so the sample's two entries give 12.
        s.dyn.insert(s.dyn.end(), {d->id, d->modelKey, d->fileKey, d->paramCount, d->returnType, d->paramTypes[1]});
    }
    return s;
}

TEST_F(AiLoadTest, BothLayoutsGiveEqualRecords)
{
    AI_Instance* full = Load(SampleSet(AiLayout::Full), AiLayout::Full);
    ASSERT_NE(full, nullptr);
    const Snapshot a = Take(full);
    // Everything the first load made goes before the second one starts: the instance, the dynamic
    // functions, the archive and the loader maps. Records left over could otherwise pass for
    // results of the streamed load.
    AI_FreeInstance(full);
    m_instances.clear();
    AI_FreeDynFunctions();
    BIG_Close();
    LOA_ResetMaps();
    AI_Instance* streamed = Load(SampleSet(AiLayout::Streamed), AiLayout::Streamed);
    ASSERT_NE(streamed, nullptr);
    const Snapshot b = Take(streamed);
    EXPECT_EQ(a.descs, b.descs);
    EXPECT_EQ(a.block, b.block);
    EXPECT_EQ(a.names, b.names);
    EXPECT_EQ(a.functions, b.functions);
    EXPECT_EQ(a.dyn, b.dyn);
    EXPECT_EQ(a.header, 0x1234u);
    EXPECT_EQ(a.eventCount, 2u);
    EXPECT_EQ(a.names[0], AiNameId("count"));
    ASSERT_EQ(a.dyn.size(), 12u);
    EXPECT_EQ(a.dyn[0], 101u);
}

TEST_F(AiLoadTest, LoadedInstanceIsPreparedAndReset)
{
    AI_Instance* instance = Load(SampleSet(AiLayout::Full), AiLayout::Full);
    ASSERT_NE(instance, nullptr);
    const AI_Model* model = instance->model;
    EXPECT_EQ(model->functionCount, 2u);
    EXPECT_TRUE(model->linked);
    EXPECT_EQ(model->refCount, 2); // 1 at creation without scripts, +1 for the instance
    // The track uses the model's own function and stands ready on its first node, while the empty
    // track has cursor 0.
    EXPECT_EQ(instance->tracks[0].cursor, AI_NodeWord(model->functions[0]->nodes));
    EXPECT_EQ(instance->tracks[1].cursor, 0u);
    // This function was found through the track table alone.
    EXPECT_NE(instance->tracks[2].function, nullptr);
    std::int32_t count;
    std::memcpy(&count, instance->live, 4);
    EXPECT_EQ(count, 5);
    // Track 0 adds one to "count" and moves a string to the parameter stack.
    AI_CurInstance = AI_CallInstance = instance;
    AI_RunFunction(instance->tracks[0].function, &instance->tracks[0].cursor, 0, 0, false);
    std::memcpy(&count, instance->live, 4);
    EXPECT_EQ(count, 6);
    // The take writes a value of whatever type is on the stack, so the buffer has room for the
    // largest.
    std::uint8_t value[AI_kLargestValue];
    const AI_Tag tag = AI_Param_Take(value);
    EXPECT_EQ(tag.type, AI_kTypeString);
    std::uint32_t word;
    // A string value is a 32-bit address word and must be turned back into a pointer before it is
    // read.
    std::memcpy(&word, value, 4);
    EXPECT_STREQ(static_cast<const char*>(ADDR32_ToPtr(word)), "hello");
}

TEST_F(AiLoadTest, StreamedWithScriptsDropsNodesAndTakesTheCallback)
{
    static int calls = 0;
    // Installed before the load, because loading is when functions get their callbacks and drop
    // their nodes. Two entries share one key to show that the first is taken.
    AiScriptGuard guard({{3, kOfc2, [] { return ++calls, 1000; }}, {4, kOfc2, [] { return 0; }}});
    AI_Instance* instance = Load(SampleSet(AiLayout::Streamed), AiLayout::Streamed);
    ASSERT_NE(instance, nullptr);
    const AI_Model* model = instance->model;
    EXPECT_EQ(model->functions[0]->nodes, nullptr);
    EXPECT_EQ(model->functions[1]->nodes, nullptr);
    ASSERT_NE(model->functions[1]->compiled, nullptr);
    EXPECT_EQ(model->functions[1]->compiled(), 1000); // the first match
    EXPECT_EQ(AI_DynFunctionCount(), 0u);             // the binary table is ignored
    EXPECT_EQ(model->refCount, 1);                    // 0 at creation with scripts installed
    // The function has no nodes to point at, and its callback runs with cursor 0 all the same. It
    // is the second call after the direct one above.
    AI_Word cursor = 0;
    EXPECT_EQ(AI_RunFunction(model->functions[1], &cursor, 0, 0, false), 1000u);
    EXPECT_EQ(calls, 2);
}

TEST_F(AiLoadTest, StreamedWithoutScriptsKeepsNodes)
{
    AI_Instance* instance = Load(SampleSet(AiLayout::Streamed), AiLayout::Streamed);
    ASSERT_NE(instance, nullptr);
    EXPECT_NE(instance->model->functions[0]->nodes, nullptr);
    EXPECT_EQ(AI_DynFunctionCount(), 2u);
}

TEST_F(AiLoadTest, ModelFileEntries)
{
    struct ModelCase
    {
        const char* name;
        std::vector<AiModelEntry> entries;
        std::uint32_t functions;
        bool variables;
        std::vector<bool> filled;
    };
    const ModelCase cases[] = {
        {"key 0 counted, slot null", {{kOfc1, ".ofc"}, {0, ".ofc"}}, 2, false, {true, false}},
        {"unknown ignored, upper case matched", {{kOfc1, ".OFC"}, {kOfc2, ".abc"}}, 1, false, {true}},
        {"two .ova: the later wins", {{kOva, ".ova"}, {0x46000010, ".ova"}}, 0, true, {}},
    };
    // The second variables file is stored in each round, but only the last case names it in its
    // model file.
    for (const ModelCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        AiFileSet set = SampleSet(AiLayout::Full);
        set.model = WriteAiModelFile(c.entries);
        AiVariablesFile later = SampleVariables();
        later.header = 0x5678;
        set.parts.push_back({0x46000010, LayOutAiVariables(later, AiLayout::Full).bytes});
        AI_Instance* instance = Load(set, AiLayout::Full);
        ASSERT_NE(instance, nullptr);
        // An entry with key 0 still takes a slot, so the first case counts two functions and
        // leaves the second slot null.
        EXPECT_EQ(instance->model->functionCount, c.functions);
        EXPECT_EQ(instance->model->variables != nullptr, c.variables);
        if (c.variables)
        {
            EXPECT_EQ(instance->model->variables->header, 0x5678u);
        }
        for (std::size_t i = 0; i < c.filled.size(); ++i)
        {
            EXPECT_EQ(instance->model->functions[i] != nullptr, c.filled[i]) << i;
        }
        // The next round opens an archive of its own under the same keys, so this one and its maps
        // must go first.
        BIG_Close();
        LOA_ResetMaps();
    }
}

TEST_F(AiLoadTest, SevenByteModelFileIsEmpty)
{
    AiFileSet set = SampleSet(AiLayout::Full);
    // Seven bytes hold no complete entry, and the model still loads, with no functions or
    // variables.
    set.model = {1, 2, 3, 4, 5, 6, 7};
    AI_Instance* instance = Load(set, AiLayout::Full);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->model->functionCount, 0u);
    EXPECT_EQ(instance->model->variables, nullptr);
    // Without variables there is nothing to reset: the call returns null and the tracks stay
    // empty.
    EXPECT_EQ(AI_ResetInstance(instance, false), nullptr);
    EXPECT_EQ(instance->tracks[0].function, nullptr);
}

TEST_F(AiLoadTest, InstanceKeysForNone)
{
    // Both 0 and 0xFFFFFFFF mean no key. The instance loads either way and just lacks the part.
    for (std::uint32_t none : {0u, 0xFFFFFFFFu})
    {
        AiFileSet set = SampleSet(AiLayout::Full);
        set.instance = WriteAiInstanceFile(none, none);
        AI_Instance* instance = Load(set, AiLayout::Full);
        ASSERT_NE(instance, nullptr);
        EXPECT_EQ(instance->model, nullptr);
        EXPECT_EQ(instance->own, nullptr);
        BIG_Close();
        LOA_ResetMaps();
    }
}
TEST_F(AiLoadTest, ShortInstanceFileIsRefused)
{
    AiFileSet set = SampleSet(AiLayout::Full);
    // One byte too few for the file's two 32-bit keys.
    set.instance.resize(7);
    EXPECT_EQ(Load(set, AiLayout::Full), nullptr);
    EXPECT_TRUE(Logged("AI instance 46000001 refused: "));
}

TEST_F(AiLoadTest, FreeingReportsItsStepsToTheYieldPoint)
{
    AI_Instance* instance = Load(SampleSet(AiLayout::Full), AiLayout::Full);
    ASSERT_NE(instance, nullptr);
    m_instances.clear();
    AI_Model* model = instance->model;
    // The count was 2, one of them from creation, and freeing the instance would have left the
    // model alive.
    model->refCount = 1; // the last instance frees its model
    // Forgets the yields of the load, so the first name below belongs to the freeing.
    Hooks().yields.clear();
    AI_FreeInstance(instance, true);
    std::vector<std::string> names;
    for (const YieldCall& call : Hooks().yields)
    {
        names.push_back(call.name + std::to_string(call.number));
    }
    // The model is freed between the instance's first and last step, so its steps lie inside those
    // of the instance.
    EXPECT_EQ(names.front(), "AI_FreeInstance0");
    EXPECT_NE(std::find(names.begin(), names.end(), "AI_FreeModel1"), names.end());
    EXPECT_EQ(names.back(), "AI_FreeInstance2");
}

} // namespace aiload_test
