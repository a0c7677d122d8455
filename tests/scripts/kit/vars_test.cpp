/*
 * Tests the layout rules for variable rows at compile time and the accessors that read and write
 * an instance's block at run time. A model's row table is the source of both its typed handles and
 * its variables file; the file is loaded into an instance, whose words are then reached through
 * the handles. Missing the block is expected to be silent, while a bad element index or a plain
 * write to a protected word adds to m_diagnostics, which tests clear before counting. The last
 * test loads nothing and looks at the values built for a variables file.
 */
#include "engine/ai/aiinterp.h"
#include "engine/ai/airegistry.h"
#include "platform/addr32.h"
#include "scripts/kit/objref.h"
#include "scripts/kit/vars.h"
#include "tests/support/script_fixture.h"
#include "tools/ai/aimodeldesc.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <span>
#include <stdexcept>
#include <vector>

using namespace scripts;

namespace vars_test
{
// Offsets are in bytes. mi_First fills 0 to 3; mai_List has its dimension word at 4 and its
// elements at 8, 12 and 16; maf_Run has no dimension word and its elements lie at 20 and 24. That
// ends at 28, the size of the block.
constexpr VarRow kVars[] = {
    {"mi_First", type::Int, 0},
    {"mai_List", type::Int, 4, Storage::AiArray, 3},
    {"maf_Run", type::Float, 20, Storage::PlainRun, 2},
};
constexpr std::uint32_t kBlock = 28;
static_assert(LayoutIsSound(kVars, kBlock));
constexpr KeyRow kNoKeys[] = {{0x5C00F101, "none"}};
constexpr ModelDescription kModel = {
    "AccessorModel", kOwnKeyFirst + 0xF1, kOwnVariablesFirst + 0xF1, kBlock, kVars, kNoKeys, {}};
constexpr auto mi_First = VarOf<std::int32_t>(kVars, "mi_First");
constexpr auto mai_List = ArrayOf<std::int32_t>(kVars, "mai_List");
constexpr auto maf_Run = RunOf<float>(kVars, "maf_Run");

// Rows that break the layout rule.
constexpr VarRow kOverlap[] = {{"a", type::Int, 0}, {"b", type::Vector, 8}, {"c", type::Int, 16}};
// The trailing true marks the second row as an alias, which may share words with another row;
// without it the pair would count as an overlap.
constexpr VarRow kAliased[] = {{"a", type::Int, 0}, {"b", type::Float, 0, Storage::Scalar, 1, 0, 0, true}};
constexpr VarRow kMisaligned[] = {{"a", type::Int, 2}};
constexpr VarRow kPastBlock[] = {{"a", type::Int, 0, Storage::AiArray, 4}};
// A row inside a long run listed before it, with a row between them that overlaps neither.
constexpr VarRow kInsideRun[] = {
    {"run", type::Int, 0, Storage::PlainRun, 4}, {"x", type::Int, 20}, {"in", type::Int, 8}};
// An alias row across two rows that do not overlap each other.
constexpr VarRow kAliasAcross[] = {
    {"a", type::Int, 0}, {"b", type::Int, 4}, {"v", type::Vector, 0, Storage::Scalar, 1, 0, 0, true}};
// The vector b covers bytes 8 to 19 and so takes in c's word at 16.
static_assert(!LayoutIsSound(kOverlap, 64));
// The run covers 0 to 15 and contains the row at 8, but the row at 20 is listed between them, so
// comparing neighbours in the list would not find the clash.
static_assert(!LayoutIsSound(kInsideRun, 64));
// The vector covers 0 to 11, so 12 bytes hold it and 8 cut off its last word.
static_assert(LayoutIsSound(kAliasAcross, 12));
static_assert(!LayoutIsSound(kAliasAcross, 8), "an alias row stays inside the block");
static_assert(LayoutIsSound(kAliased, 4));
// The int would fit easily in 64 bytes; it is refused for its offset of 2 alone.
static_assert(!LayoutIsSound(kMisaligned, 64));
static_assert(!LayoutIsSound(kPastBlock, 16), "the dimension word counts");
// One dimension word and four ints take 4 + 16 = 20 bytes.
static_assert(LayoutIsSound(kPastBlock, 20));

class AccessorTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        instance = Instance(tvm_tools::AiVariablesFromDescription(kModel));
        // A fatal failure in SetUp keeps the test body from running, so the bodies use the
        // instance without checking it again.
        ASSERT_NE(instance, nullptr);
        ASSERT_EQ(BlockSize(instance), kBlock);
    }
    AI_Instance* instance = nullptr;
};

TEST_F(AccessorTest, ScalarsOutsideTheBlockOrWithoutInstanceReadZeroAndWriteNowhere)
{
    Set(instance, mi_First, 41);
    EXPECT_EQ(Get(instance, mi_First), 41);
    // kBlock is the first offset outside the block. Writing before reading makes the zero below
    // mean that the value was dropped, not just that none was set.
    Set(instance, Var<std::int32_t>{kBlock}, 7);
    EXPECT_EQ(Get(instance, Var<std::int32_t>{kBlock}), 0);
    // Offset 26 lies inside the block, but its four bytes would reach to 30, past the end at 28.
    EXPECT_EQ(Get(instance, Var<std::int32_t>{kBlock - 2}), 0) << "a value that straddles the end";
    // 0xFFFFFFFE + 4 wraps round to 2 in 32 bits, so a check that compared only that sum with the
    // block size would let it through.
    EXPECT_EQ(Get(instance, Var<std::int32_t>{0xFFFFFFFEu}), 0) << "offset + size past 4 GB";
    Set<std::int32_t>(nullptr, mi_First, 5);
    EXPECT_EQ(Get<std::int32_t>(nullptr, mi_First), 0);
    EXPECT_TRUE(m_diagnostics.empty()) << "a miss is ignored";
}

TEST_F(AccessorTest, ElementsAreBoundedByTheirArrayOrRun)
{
    struct Case
    {
        const char* name;
        std::uint32_t dimension; // the array's dimension word as the data gives it
        std::int64_t index;
        bool reaches;
        bool reported;
    };
    // An index has to be below both the dimension word and the layout's count. With a word of
    // 1000, index 3 is still refused because the layout has three elements; with a word of 0 even
    // index 0 is refused.
    const Case cases[] = {
        {"first element", 3, 0, true, false},
        {"last element", 3, 2, true, false},
        {"one past", 3, 3, false, true},
        {"negative", 3, -1, false, true},
        {"dimension word larger than the layout", 1000, 3, false, true},
        {"dimension 0", 0, 0, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_diagnostics.clear();
        // An array's offset is that of its dimension word, so a scalar handle there can give one
        // instance the data of each case in turn.
        Set(instance, Var<std::uint32_t>{mai_List.offset}, c.dimension);
        SetAt(instance, mai_List, c.index, 99);
        EXPECT_EQ(GetAt(instance, mai_List, c.index), c.reaches ? 99 : 0);
        EXPECT_EQ(m_diagnostics.size(), c.reported ? 2u : 0u) << "one report per access";
        // Element 3 would lie at 8 + 3 * 4 = 20, exactly where maf_Run starts, so a stray write of
        // 99 would show here.
        EXPECT_EQ(GetAt(instance, maf_Run, 0), 0.0f) << "the array's neighbour is untouched";
    }
    SetAt(instance, maf_Run, 1, 2.5f);
    EXPECT_EQ(GetAt(instance, maf_Run, 1), 2.5f);
    m_diagnostics.clear();
    // Element 2 would lie at 20 + 8 = 28, the end of the block. A run has no dimension word, so
    // the handle's count of 2 is the limit, and passing it is reported, unlike a scalar's miss.
    SetAt(instance, maf_Run, 2, 9.0f);
    EXPECT_EQ(GetAt(instance, maf_Run, 2), 0.0f);
    EXPECT_EQ(m_diagnostics.size(), 2u);
}

// Arrays of two and three dimensions, fastest first, with a neighbour after each.
constexpr VarRow kGridVars[] = {
    {.name = "mai_Grid", .type = type::Int, .offset = 0, .storage = Storage::AiArray, .count = 6, .dims = {3, 2}},
    {.name = "mi_AfterGrid", .type = type::Int, .offset = 32},
    {.name = "maf_Cube",
     .type = type::Float,
     .offset = 36,
     .storage = Storage::AiArray,
     .count = 12,
     .dims = {2, 3, 2}},
    {.name = "mi_AfterCube", .type = type::Int, .offset = 96},
};
// The grid takes two words and six elements, ending at 32. The cube starts at 36 and takes 12 + 48
// bytes, ending at 96. With one int after each, the block ends at 100.
constexpr std::uint32_t kGridBlock = 100;
static_assert(LayoutIsSound(kGridVars, kGridBlock));
static_assert(VarExtent(kGridVars[0]) == 8 + 6 * 4, "a word per dimension");
static_assert(VarExtent(kGridVars[2]) == 12 + 12 * 4);
constexpr ModelDescription kGridModel = {
    "GridModel", kOwnKeyFirst + 0xF4, kOwnVariablesFirst + 0xF4, kGridBlock, kGridVars, kNoKeys, {}};
// Layout dimensions and indices are given fastest first, but the words in the block are outermost
// first: dims {3, 2} are stored as 2, 3. Index {2, 1} is element 1 * 3 + 2 = 5, the last of six.
constexpr auto mai_Grid = Array2Of<std::int32_t>(kGridVars, "mai_Grid");
constexpr auto maf_Cube = Array3Of<float>(kGridVars, "maf_Cube");
constexpr auto mi_AfterGrid = VarOf<std::int32_t>(kGridVars, "mi_AfterGrid");
constexpr auto mi_AfterCube = VarOf<std::int32_t>(kGridVars, "mi_AfterCube");

// Dimensions that do not multiply to the count, have a gap or stand on a scalar.
constexpr VarRow kBadProduct[] = {
    {.name = "a", .type = type::Int, .offset = 0, .storage = Storage::AiArray, .count = 5, .dims = {3, 2}}};
// The dimensions in use multiply to the count of 6; the row is refused for the zero that stands
// before a used dimension.
constexpr VarRow kGap[] = {
    {.name = "a", .type = type::Int, .offset = 0, .storage = Storage::AiArray, .count = 6, .dims = {6, 0, 1}}};
constexpr VarRow kScalarDims[] = {{.name = "a", .type = type::Int, .offset = 0, .count = 6, .dims = {3, 2}}};
// 3 * 2 is 6, not the count of 5.
static_assert(!LayoutIsSound(kBadProduct, 64));
static_assert(!LayoutIsSound(kGap, 64));
static_assert(!LayoutIsSound(kScalarDims, 64));
constexpr VarRow kGridPastBlock[] = {
    {.name = "a", .type = type::Int, .offset = 0, .storage = Storage::AiArray, .count = 6, .dims = {3, 2}}};
// Two dimension words and six elements take 8 + 24 = 32 bytes; 28 would be enough if only one word
// were counted.
static_assert(!LayoutIsSound(kGridPastBlock, 28), "both dimension words count");
static_assert(LayoutIsSound(kGridPastBlock, 32));

class GridAccessorTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        instance = Instance(tvm_tools::AiVariablesFromDescription(kGridModel));
        ASSERT_NE(instance, nullptr);
        ASSERT_EQ(BlockSize(instance), kGridBlock);
    }
    // The header's words, outermost first, as the data would give them.
    void Words(std::uint32_t offset, const std::vector<std::uint32_t>& words)
    {
        for (std::size_t w = 0; w < words.size(); ++w)
        {
            // The words are written as plain scalars, so a test can store sizes that disagree with
            // the layout.
            Set(instance, Var<std::uint32_t>{offset + 4 * static_cast<std::uint32_t>(w)}, words[w]);
        }
    }
    AI_Instance* instance = nullptr;
};

TEST_F(GridAccessorTest, TheLoaderGivesTheDimensionWordsOutermostFirst)
{
    EXPECT_EQ(Get(instance, Var<std::uint32_t>{0}), 2u);
    EXPECT_EQ(Get(instance, Var<std::uint32_t>{4}), 3u);
    // The cube's dimensions {2, 3, 2} read the same both ways, so it is the grid above that proves
    // the order.
    EXPECT_EQ(Get(instance, Var<std::uint32_t>{36}), 2u);
    EXPECT_EQ(Get(instance, Var<std::uint32_t>{40}), 3u);
    EXPECT_EQ(Get(instance, Var<std::uint32_t>{44}), 2u);
}

TEST_F(GridAccessorTest, EachIndexIsBoundedByItsWordAndItsLayoutAndTheAddressIsTheEngines)
{
    const int intType = AI_TypeIndexOf(type::Int);
    const int floatType = AI_TypeIndexOf(type::Float);
    struct Case
    {
        const char* name;
        std::vector<std::uint32_t> words;  // the header, outermost first
        std::array<std::int64_t, 3> index; // fastest first; the grid reads the first two
        bool reaches;
    };
    // An element's number is the slowest index times the fastest word, plus the fastest index.
    // With that word at 2, {1, 1} is element 3. With it at 1000, {0, 1} would be element 1000 of
    // six and is refused, though each index is within its bounds. {3, 0} is refused under large
    // words because the layout's fastest dimension is 3.
    const Case grid[] = {
        {"first element", {2, 3}, {0, 0}, true},
        {"last element", {2, 3}, {2, 1}, true},
        {"fastest one past", {2, 3}, {3, 0}, false},
        {"slowest one past", {2, 3}, {0, 2}, false},
        {"fastest negative", {2, 3}, {-1, 0}, false},
        {"slowest negative", {2, 3}, {0, -1}, false},
        {"fastest word shorter than the layout", {2, 2}, {1, 1}, true},
        {"fastest index past the shorter word", {2, 2}, {2, 0}, false},
        {"slowest word shorter than the layout", {1, 3}, {0, 1}, false},
        {"words larger than the layout", {1000, 1000}, {3, 0}, false},
        {"fastest word larger reaches past the elements", {2, 1000}, {0, 1}, false},
        {"a zero word", {0, 3}, {0, 0}, false},
    };
    for (const Case& c : grid)
    {
        SCOPED_TRACE(c.name);
        Words(mai_Grid.offset, c.words);
        m_diagnostics.clear();
        SetAt(instance, mai_Grid, {c.index[0], c.index[1]}, 77);
        EXPECT_EQ(GetAt(instance, mai_Grid, {c.index[0], c.index[1]}), c.reaches ? 77 : 0);
        EXPECT_EQ(m_diagnostics.size(), c.reaches ? 0u : 2u) << "one report per access";
        EXPECT_EQ(Get(instance, mi_AfterGrid), 0) << "the neighbour is untouched";
        // Reaches the same element by a second path: RowOf takes the outer index and the row takes
        // the fastest. It stands after the diagnostic count because a refused row may add reports
        // of its own.
        EXPECT_EQ(GetAt(instance, RowOf(instance, mai_Grid, {c.index[1]}), c.index[0]), c.reaches ? 77 : 0)
            << "the row read once, then its element";
        if (c.reaches)
        {
            const void* engine =
                AI_Array_GetElement2(intType, instance->live + mai_Grid.offset, static_cast<std::int32_t>(c.index[0]),
                                     static_cast<std::int32_t>(c.index[1]));
            std::int32_t there = 0;
            // The engine returns an untyped pointer into the block, so the value is copied out as
            // bytes.
            std::memcpy(&there, engine, 4);
            EXPECT_EQ(there, 77) << "the element the engine addresses";
            // Cleared for the next case: a leftover 77 would make a write that was dropped look as
            // if it had landed.
            std::memset(const_cast<void*>(engine), 0, 4);
        }
    }
    // Here the number is (slowest * middle word + middle) * fastest word + fastest. {1, 1, 1}
    // gives (1 * 3 + 1) * 2 + 1 = 9. With a middle word of 1, {1, 0, 1} gives 3. With one of 100,
    // {0, 2, 1} would give (100 + 2) * 2 = 204, far past the twelve elements.
    const Case cube[] = {
        {"first element", {2, 3, 2}, {0, 0, 0}, true},
        {"last element", {2, 3, 2}, {1, 2, 1}, true},
        {"middle element", {2, 3, 2}, {1, 1, 1}, true},
        {"fastest one past", {2, 3, 2}, {2, 0, 0}, false},
        {"middle one past", {2, 3, 2}, {0, 3, 0}, false},
        {"slowest one past", {2, 3, 2}, {0, 0, 2}, false},
        {"middle negative", {2, 3, 2}, {0, -1, 0}, false},
        {"slowest negative", {2, 3, 2}, {0, 0, -1}, false},
        {"middle word shorter than the layout", {2, 1, 2}, {1, 0, 1}, true},
        {"middle index past the shorter word", {2, 1, 2}, {0, 1, 0}, false},
        {"middle word larger reaches past the elements", {2, 100, 2}, {0, 2, 1}, false},
    };
    for (const Case& c : cube)
    {
        SCOPED_TRACE(c.name);
        Words(maf_Cube.offset, c.words);
        m_diagnostics.clear();
        SetAt(instance, maf_Cube, c.index, 1.5f);
        EXPECT_EQ(GetAt(instance, maf_Cube, c.index), c.reaches ? 1.5f : 0.0f);
        EXPECT_EQ(m_diagnostics.size(), c.reaches ? 0u : 2u) << "one report per access";
        EXPECT_EQ(Get(instance, mi_AfterCube), 0) << "the neighbour is untouched";
        // With three dimensions RowOf takes the middle index first and then the slowest.
        EXPECT_EQ(GetAt(instance, RowOf(instance, maf_Cube, {c.index[1], c.index[2]}), c.index[0]),
                  c.reaches ? 1.5f : 0.0f)
            << "the row read once, then its element";
        if (c.reaches)
        {
            const void* engine =
                AI_Array_GetElement3(floatType, instance->live + maf_Cube.offset, static_cast<std::int32_t>(c.index[0]),
                                     static_cast<std::int32_t>(c.index[1]), static_cast<std::int32_t>(c.index[2]));
            float there = 0.0f;
            std::memcpy(&there, engine, 4);
            EXPECT_EQ(there, 1.5f) << "the element the engine addresses";
            std::memset(const_cast<void*>(engine), 0, 4);
        }
    }
}

// Every type the descriptions hold, on a block that has it and through the same handles on another
// model's block that ends before it.
constexpr VarRow kTypedVars[] = {
    {"mi_Int", type::Int, 0},        {"mf_Float", type::Float, 4},        {"mo_Object", type::Object, 8},
    {"mv_Vector", type::Vector, 12}, {"mp_Function", type::Function, 24},
};
static_assert(LayoutIsSound(kTypedVars, 28));
constexpr ModelDescription kTyped = {
    "TypedModel", kOwnKeyFirst + 0xF2, kOwnVariablesFirst + 0xF2, 28, kTypedVars, kNoKeys, {}};
// Its single row matches the first row of the longer model, so one handle of that model is valid
// on both blocks.
constexpr VarRow kShortVars[] = {{"mi_Only", type::Int, 0}};
constexpr ModelDescription kShort = {
    "ShortModel", kOwnKeyFirst + 0xF3, kOwnVariablesFirst + 0xF3, 4, kShortVars, kNoKeys, {}};

TEST_F(AccessorTest, EveryTypeReadsBackOnItsBlockAndNothingPastAShorterOne)
{
    AI_Instance* typed = Instance(tvm_tools::AiVariablesFromDescription(kTyped));
    AI_Instance* shorter = Instance(tvm_tools::AiVariablesFromDescription(kShort));
    ASSERT_TRUE(typed && shorter);
    ASSERT_EQ(BlockSize(shorter), 4u);
    constexpr auto mi_Int = VarOf<std::int32_t>(kTypedVars, "mi_Int");
    constexpr auto mf_Float = VarOf<float>(kTypedVars, "mf_Float");
    constexpr auto mo_Object = VarOf<ObjRef>(kTypedVars, "mo_Object");
    constexpr auto mv_Vector = VarOf<MATH_Vector>(kTypedVars, "mv_Vector");
    constexpr auto mp_Function = VarOf<std::uint32_t>(kTypedVars, "mp_Function");
    // A function variable holds a 32-bit word, so the pointer is converted before it is stored.
    const std::uint32_t function = ADDR32_FromPtr(Compiled([] { return 1000; }));
    const MATH_Vector v{1.5f, -2.0f, 3.25f};
    // Both instances get the same five writes through the longer model's handles; on the shorter
    // one those after the first start at or past the end of its 4 bytes.
    for (AI_Instance* on : {typed, shorter})
    {
        Set(on, mi_Int, -7);
        Set(on, mf_Float, 0.5f);
        Set(on, mo_Object, kMainActor);
        Set(on, mv_Vector, v);
        Set(on, mp_Function, function);
    }
    EXPECT_EQ(Get(typed, mi_Int), -7);
    EXPECT_EQ(Get(typed, mf_Float), 0.5f);
    EXPECT_EQ(Get(typed, mo_Object), kMainActor);
    EXPECT_EQ(Get(typed, mp_Function), function);
    // Compared as bytes, so the components must come back bit for bit.
    const MATH_Vector back = Get(typed, mv_Vector);
    EXPECT_EQ(std::memcmp(&back, &v, sizeof v), 0);

    EXPECT_EQ(Get(shorter, mi_Int), -7) << "the first word lies inside both blocks";
    EXPECT_EQ(Get(shorter, mf_Float), 0.0f);
    EXPECT_EQ(Get(shorter, mo_Object), 0u);
    EXPECT_EQ(Get(shorter, mp_Function), 0u);
    const MATH_Vector none = Get(shorter, mv_Vector);
    EXPECT_EQ(none.x, 0.0f);
    EXPECT_EQ(none.y, 0.0f);
    EXPECT_EQ(none.z, 0.0f);
    EXPECT_TRUE(m_diagnostics.empty()) << "a miss is ignored";
}

// A write into a block of an unknown model lands on its plain words only: never over a word its file types
// as a reference, nor over an array's dimension word; each write left out is reported once.
TEST_F(AccessorTest, APlainWriteLeavesTheReferencesOfTheBlocksOwnFileAlone)
{
    AI_Instance* typed = Instance(tvm_tools::AiVariablesFromDescription(kTyped));
    ASSERT_NE(typed, nullptr);
    // The two reference words are filled first, so that a write left out can be told from one that
    // cleared the word.
    Set(typed, Var<std::uint32_t>{8}, kMainActor);
    Set(typed, Var<std::uint32_t>{24}, ADDR32_FromPtr(Compiled([] { return 1000; })));
    struct Case
    {
        const char* name;
        AI_Instance* on;
        std::uint32_t offset;
        bool written;
    };
    // Offset 16 is the second word of the vector that starts at 12. On the fixture's instance, 4
    // is the dimension word of mai_List, 12 its second element and 24 the second element of
    // maf_Run.
    const Case cases[] = {
        {"an int", typed, 0, true},
        {"a float", typed, 4, true},
        {"an object", typed, 8, false},
        {"a vector's word", typed, 16, true},
        {"a function", typed, 24, false},
        {"an array's dimension word", instance, 4, false},
        {"an array's element", instance, 12, true},
        {"a run's element", instance, 24, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_diagnostics.clear();
        const std::uint32_t before = Get(c.on, Var<std::uint32_t>{c.offset});
        SetPlain(c.on, Var<std::uint32_t>{c.offset}, 0x3ECCCCCDu);
        EXPECT_EQ(Get(c.on, Var<std::uint32_t>{c.offset}), c.written ? 0x3ECCCCCDu : before);
        EXPECT_EQ(m_diagnostics.size(), c.written ? 0u : 1u);
    }
    m_diagnostics.clear();
    // 28 is the end of the typed block. A write there, or without an instance, is dropped
    // silently, while a write onto a reference is reported.
    SetPlain(typed, Var<std::uint32_t>{28}, 1u);
    SetPlain<std::uint32_t>(nullptr, Var<std::uint32_t>{0}, 1u);
    EXPECT_TRUE(m_diagnostics.empty()) << "a miss is ignored";
}

// A run copied out with one check: as many elements as the run and the room hold, none past the block's
// end, none without an instance.
TEST_F(AccessorTest, ARunIsCopiedOutWithinItsBlock)
{
    SetAt(instance, maf_Run, 0, 1.5f);
    SetAt(instance, maf_Run, 1, -2.0f);
    std::array<float, 4> out{};
    // The count returned is the smallest of the run's length, the room in the span and what the
    // block still holds: 2 here, although the span has room for 4.
    ASSERT_EQ(CopyRun(instance, maf_Run, std::span<float>(out)), 2u);
    EXPECT_EQ(out[0], 1.5f);
    EXPECT_EQ(out[1], -2.0f);
    std::array<float, 1> one{};
    EXPECT_EQ(CopyRun(instance, maf_Run, std::span<float>(one)), 1u);
    EXPECT_EQ(one[0], 1.5f);
    // Three floats from 24 would reach to 36, but the block ends at 28, so one fits; a run that
    // starts at kBlock gives none.
    EXPECT_EQ(CopyRun(instance, scripts::Run<float>{24, 3}, std::span<float>(out)), 1u) << "the block ends first";
    EXPECT_EQ(CopyRun(instance, scripts::Run<float>{kBlock, 2}, std::span<float>(out)), 0u);
    EXPECT_EQ(CopyRun(nullptr, maf_Run, std::span<float>(out)), 0u);
}

// A block view checks each read against the size it was taken with, as the instance's own reads do, and
// sees what the instance's block holds at the time of the read.
TEST_F(AccessorTest, ABlockViewReadsTheLiveBlockWithinItsSize)
{
    const BlockView view = ViewOf(instance);
    ASSERT_EQ(view.size, kBlock);
    Set(instance, mi_First, 41);
    EXPECT_EQ(Get(view, mi_First), 41);
    Set(instance, mi_First, -3);
    EXPECT_EQ(Get(view, mi_First), -3) << "a view keeps no copy of the words";
    SetAt(instance, maf_Run, 1, 2.5f);
    // The run's second element lies at 20 + 4 = 24 and is read here as a scalar.
    EXPECT_EQ(Get(view, Var<float>{maf_Run.offset + 4}), 2.5f);
    const struct
    {
        const char* name;
        std::uint32_t offset;
    } outside[] = {{"at the end", kBlock}, {"straddling the end", kBlock - 2}, {"past 4 GB", 0xFFFFFFFEu}};
    for (const auto& c : outside)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Get(view, Var<std::int32_t>{c.offset}), 0);
    }
    // No instance still gives a view that can be read: its pointer is null and reads through it
    // give zero.
    const BlockView none = ViewOf(nullptr);
    EXPECT_EQ(none.live, nullptr);
    EXPECT_EQ(Get(none, mi_First), 0);
    EXPECT_TRUE(m_diagnostics.empty()) << "a miss is ignored";
}

// An instance's own value of a vector is given word by word; a value that does not fill the vector is
// refused rather than written short.
TEST(OwnValues, AVectorIsGivenEveryWord)
{
    const std::vector<std::uint32_t> words = {0x3F800000u, 0x40000000u, 0xC0400000u};
    // A scalar's value goes in the second field; a vector leaves that at 0 and brings its words in
    // the third.
    const tvm_tools::AiVariablesFile own =
        tvm_tools::AiOwnVariablesFromDescription(kTyped, {{"mi_Int", 7}, {"mv_Vector", 0, words}});
    // The result holds just the two variables named, not the five of the model.
    ASSERT_EQ(own.variables.size(), 2u);
    EXPECT_EQ(own.variables[0].values, std::vector<std::uint32_t>{7});
    EXPECT_EQ(own.variables[1].values, words);
    // The number of words must match the type exactly: two are too few for a vector, and below,
    // three are too many for an int.
    EXPECT_THROW(tvm_tools::AiOwnVariablesFromDescription(kTyped, {{"mv_Vector", 0, {1, 2}}}), std::invalid_argument);
    EXPECT_THROW(tvm_tools::AiOwnVariablesFromDescription(kTyped, {{"mi_Int", 0, words}}), std::invalid_argument);
}

} // namespace vars_test
