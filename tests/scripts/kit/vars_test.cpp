#include "platform/addr32.h"
#include "scripts/kit/objref.h"
#include "scripts/kit/vars.h"
#include "tests/support/script_fixture.h"
#include "tools/ai/aimodeldesc.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace scripts;

namespace
{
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
constexpr VarRow kAliased[] = {{"a", type::Int, 0}, {"b", type::Float, 0, Storage::Scalar, 1, 0, 0, true}};
constexpr VarRow kMisaligned[] = {{"a", type::Int, 2}};
constexpr VarRow kPastBlock[] = {{"a", type::Int, 0, Storage::AiArray, 4}};
static_assert(!LayoutIsSound(kOverlap, 64));
static_assert(LayoutIsSound(kAliased, 4));
static_assert(!LayoutIsSound(kMisaligned, 64));
static_assert(!LayoutIsSound(kPastBlock, 16), "the dimension word counts");
static_assert(LayoutIsSound(kPastBlock, 20));

class AccessorTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        instance = Instance(tvm_tools::AiVariablesFromDescription(kModel));
        ASSERT_NE(instance, nullptr);
        ASSERT_EQ(BlockSize(instance), kBlock);
    }
    AI_Instance* instance = nullptr;
};

TEST_F(AccessorTest, ScalarsOutsideTheBlockOrWithoutInstanceReadZeroAndWriteNowhere)
{
    Set(instance, mi_First, 41);
    EXPECT_EQ(Get(instance, mi_First), 41);
    Set(instance, Var<std::int32_t>{kBlock}, 7);
    EXPECT_EQ(Get(instance, Var<std::int32_t>{kBlock}), 0);
    EXPECT_EQ(Get(instance, Var<std::int32_t>{kBlock - 2}), 0) << "a value that straddles the end";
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
        Set(instance, Var<std::uint32_t>{mai_List.offset}, c.dimension);
        SetAt(instance, mai_List, c.index, 99);
        EXPECT_EQ(GetAt(instance, mai_List, c.index), c.reaches ? 99 : 0);
        EXPECT_EQ(m_diagnostics.size(), c.reported ? 2u : 0u) << "one report per access";
        EXPECT_EQ(GetAt(instance, maf_Run, 0), 0.0f) << "the array's neighbour is untouched";
    }
    SetAt(instance, maf_Run, 1, 2.5f);
    EXPECT_EQ(GetAt(instance, maf_Run, 1), 2.5f);
    m_diagnostics.clear();
    SetAt(instance, maf_Run, 2, 9.0f);
    EXPECT_EQ(GetAt(instance, maf_Run, 2), 0.0f);
    EXPECT_EQ(m_diagnostics.size(), 2u);
}

// Every type the descriptions hold, on a block that has it and through the same handles on another
// model's block that ends before it.
constexpr VarRow kTypedVars[] = {
    {"mi_Int", type::Int, 0},
    {"mf_Float", type::Float, 4},
    {"mo_Object", type::Object, 8},
    {"mv_Vector", type::Vector, 12},
    {"mp_Function", type::Function, 24},
};
static_assert(LayoutIsSound(kTypedVars, 28));
constexpr ModelDescription kTyped = {
    "TypedModel", kOwnKeyFirst + 0xF2, kOwnVariablesFirst + 0xF2, 28, kTypedVars, kNoKeys, {}};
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
    const std::uint32_t function = ADDR32_FromPtr(Compiled([] { return 1000; }));
    const MATH_Vector v{1.5f, -2.0f, 3.25f};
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

} // namespace
