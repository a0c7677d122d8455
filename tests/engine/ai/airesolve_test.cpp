/*
 * Checks how script keys become usable values, and how the tables behind them are filled. Keys go
 * through the general resolver first, then through the stricter rule for constants linked into a
 * function, whose results are followed by running small assembled functions. Other tests cover
 * flag matching on objects, the once-per-generation resolve of compiled functions, the scope that
 * restores the current object, the script and native registries, and typed access to an instance's
 * variables. Many of these steps write engine globals, so the tests put them back before they end.
 */
#include "Extern/Base/common/src/base/memory/allocator.h"
#include "Extern/Kelm/private/engine/common/src/project/sndbinary.h"
#include "engine/ai/aicustomdata.h"
#include "engine/ai/aiglobals.h"
#include "engine/ai/aiload.h"
#include "engine/ai/airesolve.h"
#include "engine/ai/aiscript.h"
#include "engine/loading/bigfile.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "platform/addr32.h"
#include "tests/support/ai_fixture.h"
#include "tests/support/sound_glue_double/sound_glue_double.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace tvm_tools;

namespace airesolve_test
{
class ResolveTest : public AiTest
{
};

TEST_F(ResolveTest, ResolverTable)
{
    BigArchive archive;
    // One item, entered in the archive's table under 0x4C000001 and never loaded by the test. That
    // gives a key that is listed but has no object behind it, next to 0x4C000099, which is not
    // listed at all.
    archive.items = {{{1, 2, 3, 4}, false}};
    archive.fatBlocks = {{{0x4C000001, ItemTarget(0)}}};
    ASSERT_TRUE(Open(archive));
    struct Case
    {
        const char* name;
        std::uint32_t type;
        std::uint32_t key;
        bool soundOn;
        int editorMode;
        std::uint32_t expected;
    };
    // A listed key that is not loaded gives 0xFFFFFFFF, while an unlisted one comes back
    // unchanged. For sounds in editor-id mode 0xF0000012 gives 18, which is 0x12, the key without
    // its top digit.
    const Case cases[] = {
        {"key 0", 43, 0, false, 0, 0},
        {"object 2", 40, 2, false, 0, 2},
        {"listed, not loaded", 40, 0x4C000001, false, 0, 0xFFFFFFFF},
        {"unlisted", 43, 0x4C000099, false, 0, 0x4C000099},
        {"sound while inactive", 47, 0xF0000012, false, 0, 0xF0000012},
        // Without a loaded event the key stays (the resolution to an event is the sound glue tests').
        {"sound without handle", 47, 0xF0000013, true, 0, 0xF0000013},
        {"sound in editor-id mode", 47, 0xF0000012, true, 1, 18},
        {"sound none", 47, 0xFFFFFFFF, true, 0, 0},
        {"sound with top bit clear", 47, 0x70000012, true, 0, 0x70000012},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SNDG_SoundOn = c.soundOn;
        SNDG_EditorIdMode = c.editorMode;
        EXPECT_EQ(AI_ResolveKey(c.type, c.key), c.expected);
    }
    // Both settings are globals that the rows changed, so they go back to zero for the later
    // tests.
    SNDG_SoundOn = 0;
    SNDG_EditorIdMode = 0;
    EXPECT_EQ(AI_Res_GetByKey(0x4C000001), nullptr);
    EXPECT_TRUE(AI_IsKindOnlyNode(27));
    EXPECT_FALSE(AI_IsKindOnlyNode(1));
}

// The universe's own key as an object reference gives the universe's instance (the game-state object);
// as another kind of reference, or while no universe is loaded, it resolves as any listed key.
TEST_F(ResolveTest, TheUniversesKeyAsAnObjectGivesTheUniversesInstance)
{
    BigArchive archive;
    archive.items = {{{1, 2, 3, 4}, false}};
    archive.fatBlocks = {{{0x4C000001, ItemTarget(0)}}};
    archive.universeKey = 0x4C000001;
    ASSERT_TRUE(Open(archive));
    EXPECT_EQ(AI_ResolveKey(40, 0x4C000001), 0xFFFFFFFFu) << "no universe";
    // Only the address matters to this test: it is what the resolver must return as a 32-bit
    // value.
    auto* universe = reinterpret_cast<AI_Instance*>(AI_Alloc(8));
    ENG_UniverseInstance = universe;
    // The same key now gives the instance for type 40, but still 0xFFFFFFFF for type 43, and a
    // neighbouring unlisted key is returned as it is.
    EXPECT_EQ(AI_ResolveKey(40, 0x4C000001), ADDR32_FromPtr(universe));
    EXPECT_EQ(AI_ResolveKey(43, 0x4C000001), 0xFFFFFFFFu);
    EXPECT_EQ(AI_ResolveKey(40, 0x4C000002), 0x4C000002u);
    // Cleared before the block is freed, so that the global does not point at released memory.
    ENG_UniverseInstance = nullptr;
    MEM_Free(universe);
}

// A linked reference constant is read as an address, so it follows the variables' rule: a key that names
// nothing loaded becomes 0 instead of a word that member access or a function native would follow; the
// actor slots and sound events keep the resolver's answer.
TEST_F(ResolveTest, ReferenceConstantsNamingNothingAreZero)
{
    constexpr std::uint32_t kListed = 0x4C000001;
    constexpr std::uint32_t kUnlisted = 0x0E00BEEF;
    BigArchive archive;
    archive.items = {{{1, 2, 3, 4}, false}};
    archive.fatBlocks = {{{kListed, ItemTarget(0)}}};
    ASSERT_TRUE(Open(archive));
    struct Case
    {
        const char* name;
        std::uint16_t type;
        std::uint32_t key;
        std::uint32_t expected;
    };
    // Where the plain resolver answers with the unlisted key itself or with 0xFFFFFFFF, these rows
    // expect 0. The slots 1 and 2 and the sound event come through unchanged.
    const Case cases[] = {
        {"function unlisted", 39, kUnlisted, 0},
        {"object unlisted", 40, kUnlisted, 0},
        {"model unlisted", 42, kUnlisted, 0},
        {"item unlisted", 43, kUnlisted, 0},
        {"object listed, not loaded", 40, kListed, 0},
        {"function listed, not loaded", 39, kListed, 0},
        {"actor slot 1", 40, 1, 1},
        {"actor slot 2", 40, 2, 2},
        {"sound event", 47, 0xF0000012, 0xF0000012},
    };
    AiAssembler a;
    for (const Case& c : cases)
    {
        // Each case adds one node, so node i of the finished function belongs to case i in the
        // loop below.
        a.Ref(c.type, c.key);
    }
    AI_Function* f = Function(a.Finish());
    ASSERT_NE(f, nullptr);
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(cases[i].name);
        // The rule is checked twice: in the operand stored when the function was linked, and by
        // calling the resolver for linked references directly.
        EXPECT_EQ(f->nodes[i].operand, cases[i].expected);
        EXPECT_EQ(AI_ResolveLinkedRef(cases[i].type, cases[i].key), cases[i].expected);
    }
    // Member access on the unlisted object targets nothing; calling the unlisted function runs nothing.
    AI_Function* access = Function(AiAssembler().Ref(40, kUnlisted).Op(2054).Finish());
    AI_Function* call = Function(AiAssembler().Ref(39, kUnlisted).Native(6020).Finish());
    AI_Instance* instance = Instance(AiVariablesFile{}, {access, call});
    EXPECT_GE(Run(access, instance), AI_kCodeLimit);
    EXPECT_EQ(AI_CallObject, nullptr);
    EXPECT_EQ(AI_CallInstance, nullptr);
    EXPECT_GE(Run(call, instance), AI_kCodeLimit);
    // The current function is still the caller, so the run never switched to another one.
    EXPECT_EQ(AI_CurFunction, call);
}

TEST_F(ResolveTest, MatchFlagsTable)
{
    // The bit 0x40 given here is the one that the excluded mask in the selector 0 row trips over.
    // The second object is created without the custom and extended data that selectors 2 and 3
    // need.
    OBJ_GameObject* object = OBJ_GameObject_Create(0x2000 | 0x40);
    ASSERT_NE(object->extended, nullptr);
    OBJ_GameObject* bare = OBJ_GameObject_Create(0x1);
    object->stateBits = 0;
    object->secondFlags = 0x5;
    struct Case
    {
        const char* name;
        const OBJ_GameObject* object;
        std::uint32_t required;
        std::uint32_t excluded;
        int selector;
        bool expected;
    };
    // A required mask of 0xFFFFFFFF stands for no requirement, since the object passes without
    // having every bit set. Selector 15 wants all the bits: with 0x5 stored, 0x5 passes and 0x7
    // fails because 0x2 is missing.
    const Case cases[] = {
        {"selector 1, -1 and a zero byte", object, 0xFFFFFFFF, 0, 1, true},
        {"selector 0, -1", object, 0xFFFFFFFF, 0, 0, true},
        {"selector 0, excluded bit", object, 0xFFFFFFFF, 0x40, 0, false},
        {"selector 5, one bit", object, 0x4, 0, 5, true},
        {"selector 15, every bit", object, 0x5, 0, 15, true},
        {"selector 15, a bit missing", object, 0x7, 0, 15, false},
        {"custom data missing", bare, 1, 0, 2, false},
        {"extended data missing", bare, 1, 0, 3, false},
        {"null object", nullptr, 1, 0, 0, false},
        {"unknown selector", object, 1, 0, 7, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AI_Obj_MatchFlags(c.object, c.required, c.excluded, c.selector), c.expected);
    }
    OBJ_GameObject_Remove(object, 0);
    OBJ_GameObject_Remove(bare, 0);
}

int g_resolutions = 0;

int CountingScript()
{
    // The count goes up only in a run that is told to resolve, so it tells resolving runs apart
    // from plain ones.
    if (AI_FunctionNeedsResolve())
    {
        ++g_resolutions;
    }
    return AI_kCompiledResult;
}

TEST_F(ResolveTest, CompiledFunctionResolvesOncePerGeneration)
{
    // The script is installed before the function is built, so that the function can be linked to
    // it; the assertion on the compiled pointer confirms that it was.
    AiScriptGuard guard({{12, 0x44000001, CountingScript}});
    AI_Function* f = Function(AiAssembler().Int(1).Finish());
    ASSERT_NE(f->compiled, nullptr);
    AI_Word cursor = AI_kCompiledStart;
    ENG_WorldGeneration = 5;
    AI_RunFunction(f, &cursor, 0, 0, false);
    AI_RunFunction(f, &cursor, 0, 0, false);
    EXPECT_EQ(g_resolutions, 1);
    // A new world generation makes the earlier resolve stale, so the third run counts again and
    // the total goes from 1 to 2.
    ++ENG_WorldGeneration;
    AI_RunFunction(f, &cursor, 0, 0, false);
    EXPECT_EQ(g_resolutions, 2);
}

TEST_F(ResolveTest, ProcedureScopeRestoresTheContext)
{
    auto* actor = reinterpret_cast<OBJ_GameObject*>(AI_Alloc(8));
    AI_CurObject = AI_CallObject = nullptr;
    // Leaves the scope either by an ordinary return or by an exception. The scope's destructor
    // runs both ways, so the context has to be restored both ways.
    auto procedure = [&](bool early)
    {
        AI_ProcedureScope scope(actor, nullptr);
        EXPECT_EQ(AI_CurObject, actor);
        if (early)
        {
            return;
        }
        throw std::runtime_error("leave");
    };
    procedure(true);
    EXPECT_EQ(AI_CurObject, nullptr);
    EXPECT_THROW(procedure(false), std::runtime_error);
    EXPECT_EQ(AI_CallObject, nullptr);
    MEM_Free(actor);
}

TEST_F(ResolveTest, RegistryCountAndFirstMatch)
{
    // With no scripts installed the sentinel is still counted, hence 1 here and 4 with three rows.
    EXPECT_EQ(AI_GetRegistryCount(), 1);
    {
        // Key 0x10 is given twice, first for position 5 and then for position 2. The search goes
        // by position and not by the order of the rows, so it finds the function returning 2.
        AiScriptGuard guard({{5, 0x10, [] { return 1; }}, {2, 0x10, [] { return 2; }}, {1036, 0x11, [] { return 3; }}});
        EXPECT_EQ(AI_GetRegistryCount(), 4);
        EXPECT_EQ(AI_FindScript(0x10)(), 2); // the first filled position
        EXPECT_EQ(AI_FindScript(0x12), nullptr);
    }
    // The guard went out of scope with the block above and took its rows with it, leaving the
    // sentinel, whose key no row may use.
    EXPECT_EQ(AI_GetRegistryCount(), 1);
    EXPECT_EQ(AI_FindScript(0x10), nullptr);
    EXPECT_EQ(AI_Registry[AI_kSentinelPosition].key, 0xFFFFFFFFu);
    EXPECT_EQ(AI_Registry[AI_kSentinelPosition].fn.script(), 0);
}

using RegistryDeathTest = ResolveTest;

// The suite name ends in DeathTest, which makes GoogleTest run it before the ordinary suites. Each
// expected death happens in a child process, so what the dying call changed does not reach the
// steps after it.
TEST_F(RegistryDeathTest, RefusalsEndTheProcess)
{
    const AI_ScriptFn f = [] { return 1000; };
    const AI_ScriptRow past[] = {{1037, 1, f}};
    EXPECT_DEATH(AI_InstallScripts(past, 1), "outside 0-1036");
    const AI_ScriptRow twice[] = {{3, 1, f}, {3, 2, f}};
    EXPECT_DEATH(AI_InstallScripts(twice, 2), "filled twice");
    const AI_ScriptRow noKey[] = {{3, 0, f}};
    EXPECT_DEATH(AI_InstallScripts(noKey, 1), "no key");
    const AI_ScriptRow noneKey[] = {{3, 0xFFFFFFFF, f}};
    EXPECT_DEATH(AI_InstallScripts(noneKey, 1), "no key");
    const AI_NativeRow late[] = {{5000, AI_Node_Skip}};
    EXPECT_DEATH(AI_InstallNatives(AI_NativeKind::Function, late, 1), "after the id map");
    // Natives can be installed only while the id map is not built, so the map is taken down before
    // each further install.
    AI_UnregisterNatives();
    const AI_NativeRow again[] = {{6000, AI_Node_Skip}};
    // Installing a second handler for 6000 is accepted; the clash is found when the map is built.
    // The id 600 below is refused at the same point.
    AI_InstallNatives(AI_NativeKind::Function, again, 1);
    EXPECT_DEATH(AI_RegisterNatives(), "registered twice");
    AI_UnregisterNatives();
    const AI_NativeRow outside[] = {{600, AI_Node_Skip}};
    AI_InstallNatives(AI_NativeKind::Function, outside, 1);
    EXPECT_DEATH(AI_RegisterNatives(), "outside its table");
    AI_UnregisterNatives();
    // Builds the regular map again, which the other tests run their natives through.
    AI_RegisterNatives();
}

TEST_F(ResolveTest, TypedAccessorsReadTheLiveBlock)
{
    AiVariablesFile v;
    // The accessors take byte offsets into the variable block: the int is at 0, the float at 4,
    // the vector at 8, and after its 12 bytes the array is at 20. Index 1 of the array is its
    // second value, 9.
    v.variables = {AiScalar("i", 33, {5}), AiScalar("f", 34, {FloatWord(1.5f)}),
                   AiScalar("v", 37, {FloatWord(1), FloatWord(2), FloatWord(3)}), AiArray("a", 33, {2}, {8, 9})};
    AI_Instance* instance = Instance(v);
    EXPECT_EQ(AI_Var_Int(instance, 0), 5);
    EXPECT_EQ(AI_Var_Float(instance, 4), 1.5f);
    EXPECT_EQ(AI_Var_Vector(instance, 8).z, 3.0f);
    std::int32_t element;
    std::memcpy(&element, AI_Var_Element1(instance, AI_kTypeInt, 20, 1), 4);
    EXPECT_EQ(element, 9);
    AI_Var_Set<std::int32_t>(instance, 0, 6);
    EXPECT_EQ(AI_Var_Int(instance, 0), 6);
    AI_GlobalObjects[1] = reinterpret_cast<OBJ_GameObject*>(instance);
    // The reference counts slots from 1, so 2 means the entry at index 1. Any pointer will do for
    // the comparison, which is why the instance is cast to an object.
    EXPECT_EQ(AI_Ref_Resolve(2), AI_GlobalObjects[1]);
    AI_GlobalObjects[1] = nullptr;
}

} // namespace airesolve_test
