// The enemies' circle crossing and grid probes: the crossing's three cases, the cell rules and the four
// probe rules on a family's variables reached through the handle table; a family without a row keeps
// nothing.
#include "scripts/camera/gridprobe.h"

#include "engine/ai/natives/aigrid.h"
#include "engine/collision/navtable.h"
#include "scripts/kit/vars.h"
#include "tests/engine/collision/nav_fixture.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace scripts;

namespace gridprobe_test
{
using namespace scripts::camera;
// A family that keeps the five variables after a word of its own.
constexpr VarRow kProberVars[] = {
    {"mi_Own", type::Int, 0},
    {"mv_Grid_LastProbe", type::Vector, 4},
    {"mv_Grid_Target", type::Vector, 16},
    {"mb_Grid_FreeAfterBlock", type::Int, 28},
    {"mi_Grid_ProbeCount", type::Int, 32},
    {"mb_Grid_Blocked", type::Int, 36},
};
// The block is 40 bytes because its last variable is a word at offset 36. A vector takes 12 bytes,
// so the one at 4 ends at 16 and the one at 16 ends at 28; moving a variable means keeping
// blockSize in step.
constexpr ModelDescription kProber = {
    .name = "GridProber",
    .key = kOwnKeyFirst + 0x2DF,
    .variablesKey = kOwnVariablesFirst + 0x2DF,
    .blockSize = 40,
    .vars = kProberVars,
    .keys = {},
    .data = {},
};
// The handles go in by position, so their order must follow the fields of GridVars. Neighbours of
// the same type could be swapped without a compile error, and a rule would then write the wrong
// variable.
constexpr GridVars kProberHandles = {
    VarOf<MATH_Vector>(kProberVars, "mv_Grid_LastProbe"), VarOf<MATH_Vector>(kProberVars, "mv_Grid_Target"),
    VarOf<std::int32_t>(kProberVars, "mb_Grid_FreeAfterBlock"), VarOf<std::int32_t>(kProberVars, "mi_Grid_ProbeCount"),
    VarOf<std::int32_t>(kProberVars, "mb_Grid_Blocked")};
constexpr DispatchRow<GridVarsRef> kProberRow[] = {{kProber.key, &kProberHandles}};

constexpr MATH_Vector kFree{1.25f, 1.25f, 0.0f};
// SetUp raises 0x20 in this point's cell. Its x differs from kFree's, so comparing x alone tells
// which of the two points was stored.
constexpr MATH_Vector kBlocked{3.25f, 3.25f, 0.0f};

TEST(CircleIntersection, TheThreeCasesAndTheirOffsets)
{
    struct Case
    {
        const char* name;
        MATH_Vector b;
        float radiusA;
        float radiusB;
        std::int32_t kind;
        float offset;
    };
    // The crossing row's centres are 3 apart in the plane; the height of 5 must not count. With
    // both radii 2 the root is sqrt(4 * 9 * 4 - 9 * 9) = sqrt(63), and 0.501 * 7.937 / 3 is about
    // 1.3255, slightly more than the exact half chord of 1.3229.
    const Case cases[] = {
        {"crossing", {3.0f, 0.0f, 5.0f}, 2.0f, 2.0f, 2, 0.501f * std::sqrt(63.0f) / 3.0f},
        {"touching counts as apart", {4.0f, 0.0f, 0.0f}, 2.0f, 2.0f, 0, 0.0f},
        {"far apart", {10.0f, 0.0f, 0.0f}, 2.0f, 2.0f, 0, 0.0f},
        {"one inside the other", {0.5f, 0.0f, 0.0f}, 4.0f, 1.0f, 1, 0.0f},
        {"the same centre, the same radius", {0.0f, 0.0f, 3.0f}, 2.0f, 2.0f, 1, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AI_Message out{};
        // A leftover value, so that the later check for 0 proves the call overwrites the whole
        // record and not just the fields it fills.
        out.id = 99;
        fnm_CircleIntersection(kNoObject, &out, {0.0f, 0.0f, 0.0f}, c.radiusA, c.b, c.radiusB);
        EXPECT_EQ(out.i1, c.kind);
        EXPECT_NEAR(std::hypot(out.vec1.x, out.vec1.y), c.offset, 1e-5f);
        EXPECT_FLOAT_EQ(out.vec2.x, -out.vec1.x);
        EXPECT_FLOAT_EQ(out.vec2.y, -out.vec1.y);
        EXPECT_EQ(out.vec1.z, 0.0f);
        EXPECT_EQ(out.id, 0) << "the rest of the record is zero";
        EXPECT_EQ(out.sender, 0u);
        // Circles with one centre have a distance of zero, and dividing zero by it would show up
        // here as NaN.
        EXPECT_FALSE(std::isnan(out.vec1.x));
    }
    AI_Message out{};
    // The centres lie along +x, and (1, 0, 0) crossed with (0, 0, 1) is (0, -1, 0), so the first
    // offset must point to negative y.
    fnm_CircleIntersection(kNoObject, &out, {0.0f, 0.0f, 0.0f}, 2.0f, {3.0f, 0.0f, 0.0f}, 2.0f);
    EXPECT_NEAR(out.vec1.x, 0.0f, 1e-6f) << "across the line of centres";
    EXPECT_LT(out.vec1.y, 0.0f) << "the line's direction crossed with up";
}

TEST(GridCells, WhichCellsAreFree)
{
    struct Case
    {
        std::int32_t flags;
        std::int32_t cell;
        bool free;
    };
    // Without 0x20000 the cell bit 0x20 blocks and bit 2 is ignored. With 0x20000 alone bit 2
    // blocks and 0x20 is ignored, so cell 32 is free. Adding 0x10000 brings 0x20 back: under
    // 0x30000 either bit blocks, while cell 1 stays free.
    const Case cases[] = {
        {0, 0, true},         {0, 32, false},      {0, 34, false},         {0, 2, true},
        {0x20000, 34, false}, {0x20000, 32, true}, {0x20000, 2, false},    {0x10000, 32, false},
        {0x10000, 2, true},   {0x30000, 2, false}, {0x30000, 0x21, false}, {0x30000, 1, true},
    };
    for (const Case& c : cases)
    {
        std::int32_t out = -1;
        fnb_Grid_IsCellFree(kNoObject, &out, c.flags, c.cell);
        EXPECT_EQ(out, c.free ? 1 : 0) << "flags 0x" << std::hex << c.flags << " cell " << std::dec << c.cell;
    }
}

class GridProbeTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&kProber});
        grid = ReadGrid(
            []
            {
                tvm_tools::GridDesc desc =
                    tvm_tools::GridFromPicture(std::vector<std::string>(16, std::string(16, '.')), 16);
                // Moving the origin to -8 puts negative coordinates on the grid too, which the
                // probe at (-2.25, -2.25) needs.
                desc.originX = -8.0f;
                desc.originY = -8.0f;
                return desc;
            }());
        NAV_Active.count = 1;
        // The table gets a plain pointer while the fixture's grid member keeps ownership. The slot
        // must be filled before the next call, which names no grid of its own.
        NAV_Active.slots[0] = grid.get();
        AI_Grid_SetCellAtPoint(&kBlocked, 0x20);
        prober = Actor(kProber, false);
    }
    // The slot is emptied here because the grid member is destroyed after TearDown, and the table
    // would otherwise keep a dangling pointer.
    void TearDown() override
    {
        NAV_Active.count = 0;
        NAV_Active.slots[0] = nullptr;
        ScriptTest::TearDown();
    }
    std::int32_t Probe(const MATH_Vector& at, std::int32_t flags)
    {
        std::int32_t out = -1;
        fn_Grid_ProbePoint(RefOf(prober), &out, at.x, at.y, at.z, flags);
        return out;
    }
    MATH_Vector Last() { return var<MATH_Vector>(prober, "mv_Grid_LastProbe"); }
    MATH_Vector Target()
    {
        MATH_Vector out{};
        fnv_Grid_GetTarget(RefOf(prober), &out);
        return out;
    }
    std::int32_t Flag(std::int32_t flags)
    {
        std::int32_t out = -1;
        fnb_Grid_GetProbeFlag(RefOf(prober), &out, flags);
        return out;
    }

    GridPtr grid;
    OBJ_GameObject* prober = nullptr;
    // Being a member, this is built with the fixture and so before SetUp creates the prober.
    TestRows<DispatchTable<GridVarsRef>> rows{GridProbeTable(), kProberRow};
};

TEST_F(GridProbeTest, TheStoreAndTheFreeOnlyRules)
{
    ASSERT_NE(AI_Grid_GetCellAtPoint(&kBlocked) & 0x20, 0);
    EXPECT_EQ(Probe(kBlocked, kProbeStoreBoth | kProbeFreeOnly), 1) << "0x10 is tested first";
    EXPECT_EQ(Last().x, kBlocked.x);
    EXPECT_EQ(Target().x, kBlocked.x);

    EXPECT_EQ(Probe(kFree, kProbeFreeOnly), 1);
    EXPECT_EQ(Target().x, kFree.x) << "a free cell is accepted";
    EXPECT_EQ(Probe(kBlocked, kProbeFreeOnly), 0);
    EXPECT_EQ(Last().x, kBlocked.x) << "stored";
    EXPECT_EQ(Target().x, kFree.x) << "not accepted";
    EXPECT_EQ(Flag(kReadBlocked), 1);

    fn_Grid_ResetProbeFlags(RefOf(prober));
    EXPECT_EQ(Flag(kReadBlocked), 0);
    EXPECT_EQ(Probe(kBlocked, 0), 1) << "no rule: stored only";
    EXPECT_EQ(Last().x, kBlocked.x);
    EXPECT_EQ(Target().x, kFree.x);
}

// A blocked probe is let through while the count is 0 and raises it to 1; the next one is refused
// and leaves it there. The last probe is still stored on a refusal, but the target is not.
TEST_F(GridProbeTest, TheCountedRule)
{
    EXPECT_EQ(Probe(kBlocked, kProbeCounted), 1);
    EXPECT_EQ(var<std::int32_t>(prober, "mi_Grid_ProbeCount"), 1) << "the first blocked probe counts";
    EXPECT_EQ(Probe(kBlocked, kProbeCounted), 0);
    EXPECT_EQ(var<std::int32_t>(prober, "mi_Grid_ProbeCount"), 1);
    EXPECT_EQ(Probe(kFree, kProbeCounted), 0) << "with the count at 1 a free cell is refused";
    EXPECT_EQ(Last().x, kFree.x);
    EXPECT_EQ(Target().x, 0.0f);
    setVar<std::int32_t>(prober, "mi_Grid_ProbeCount", 0);
    EXPECT_EQ(Probe(kFree, kProbeCounted), 1);
    EXPECT_EQ(Target().x, kFree.x);
}

TEST_F(GridProbeTest, TheAfterBlockRuleOnlyRaisesItsFlagOnceBlocked)
{
    EXPECT_EQ(Probe(kFree, kProbeAfterBlock), 1);
    EXPECT_EQ(Target().x, kFree.x);
    // Same x as kBlocked but another cell, so it needs its own 0x20 to count as blocked.
    const MATH_Vector elsewhere{kBlocked.x, kBlocked.y + 2.0f, 0.0f};
    AI_Grid_SetCellAtPoint(&elsewhere, 0x20);
    EXPECT_EQ(Probe(elsewhere, kProbeAfterBlock), 1);
    EXPECT_EQ(Last().x, kFree.x) << "a blocked cell is not stored";
    EXPECT_EQ(Flag(kReadBlocked), 1);
    EXPECT_EQ(Flag(kReadFreeAfterBlock | kReadBlocked), 0) << "0x200 is read first";

    const MATH_Vector other{-2.25f, -2.25f, 0.0f};
    // This cell is free, yet the answer is 0: once a block has been seen, the rule raises the
    // free-after-block flag and stores nothing.
    EXPECT_EQ(Probe(other, kProbeAfterBlock), 0);
    EXPECT_EQ(Flag(kReadFreeAfterBlock), 1);
    EXPECT_EQ(Last().x, kFree.x) << "the free cell after a block does not move the last probe";
    EXPECT_EQ(Probe(kBlocked, kProbeAfterBlock), 1);
    EXPECT_EQ(Flag(0), 0);
}

TEST_F(GridProbeTest, AFamilyWithoutARowKeepsNothing)
{
    OBJ_GameObject* stranger = Plain();
    std::int32_t out = -1;
    fn_Grid_ProbePoint(RefOf(stranger), &out, kFree.x, kFree.y, kFree.z, kProbeStoreBoth);
    EXPECT_EQ(out, 1);
    // Filled with 9 so that the zero read back must come from the call.
    MATH_Vector target{9.0f, 9.0f, 9.0f};
    fnv_Grid_GetTarget(RefOf(stranger), &target);
    EXPECT_EQ(target.x, 0.0f);
    EXPECT_TRUE(m_diagnostics.empty()) << "no accessor touched a foreign block";
}

} // namespace gridprobe_test
