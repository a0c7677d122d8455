// The player's merged block: the slots that other models and both halves of the player's scripts rely
// on lie where and as they are described, the reinterpretations are declared aliases over the bytes of
// another row, and the effect-ramp group has bytes of its own.
#include "scripts/player/talvan_model.h"
#include "tests/scripts/player/talvan_fixture.h"
#include "tools/ai/aimodeldesc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

using namespace scripts;

namespace talvan_layout_test
{
const VarRow* Row(const char* name)
{
    for (const VarRow& v : Talvan::kVars)
    {
        if (std::strcmp(v.name, name) == 0)
        {
            return &v;
        }
    }
    return nullptr;
}

// The non-alias row that starts at the offset.
const VarRow* At(std::uint32_t offset)
{
    for (const VarRow& v : Talvan::kVars)
    {
        if (v.offset == offset && !v.alias)
        {
            return &v;
        }
    }
    return nullptr;
}

TEST(TalvanLayout, SlotsOtherModelsUseHaveTheirTypes)
{
    for (const TalvanSlot& c : kSlotsOtherModelsUse)
    {
        const VarRow* row = At(c.offset);
        ASSERT_NE(row, nullptr) << c.offset;
        EXPECT_EQ(row->type, c.type) << row->name;
        EXPECT_EQ(row->storage, Storage::Scalar) << row->name;
    }
}

TEST(TalvanLayout, ReinterpretationsAreAliasesOverAnotherRow)
{
    const struct
    {
        const char* alias;
        const char* over;
        std::uint16_t type;
    } cases[] = {
        {"mo_StrandObject", "mb_ColumnHoldFlag", type::Object},
        {"mf_JumpHeight", "mi_TargetJumpValue", type::Float},
        {"mi_DriveSlot", "mf_PushPullDistance", type::Int},
        {"mf_GroundSpeed", "mi_MoveEntryClear2", type::Float},
        {"mf_PushBlendCap", "mi_PushBlockMode", type::Float},
        {"mi_Int1900", "mo_CarryObject", type::Int},
        {"mf_BeamSway", "mi_State15Clear", type::Float},
        {"mf_PushLimit", "mi_PushBlockEnd", type::Float},
        {"mf_StickX", "mv_Stick", type::Float},
        {"mai_UTurnAction", "mi_InitCountA", type::Int},
    };
    for (const auto& c : cases)
    {
        const VarRow* alias = Row(c.alias);
        const VarRow* over = Row(c.over);
        ASSERT_NE(alias, nullptr) << c.alias;
        ASSERT_NE(over, nullptr) << c.over;
        EXPECT_TRUE(alias->alias) << c.alias;
        EXPECT_FALSE(over->alias) << c.over;
        EXPECT_EQ(alias->offset, over->offset) << c.alias;
        EXPECT_EQ(alias->type, c.type) << c.alias;
    }
    EXPECT_EQ(Row("mf_StickY")->offset, Row("mv_Stick")->offset + 4);
    // The run of three turnaround actions covers the three counters it shares bytes with.
    EXPECT_EQ(VarExtent(*Row("mai_UTurnAction")), 12u);
    EXPECT_EQ(Row("mi_InitCountC")->offset, Row("mi_InitCountA")->offset + 8);
}

TEST(TalvanLayout, AnInstanceValueIsGivenUnderTheRowTheModelsFileHolds)
{
    // The model's file leaves alias rows out, so a value under an alias's name would be dropped.
    for (const char* alias : {"mf_JumpHeight", "mo_StrandObject", "mf_StickX"})
    {
        try
        {
            tvm_tools::AiOwnVariablesFromDescription(Talvan::kModel, {{alias, 7}});
            ADD_FAILURE() << alias << " accepted";
        }
        catch (const std::invalid_argument& e)
        {
            EXPECT_NE(std::string(e.what()).find("alias"), std::string::npos) << e.what();
        }
    }
    const tvm_tools::AiVariablesFile own =
        tvm_tools::AiOwnVariablesFromDescription(Talvan::kModel, {{"mi_TargetJumpValue", 7}});
    ASSERT_EQ(own.variables.size(), 1u);
    EXPECT_EQ(own.variables[0].name, "mi_TargetJumpValue");
}

// The move tables come with the instance's data: an AI array takes its elements' words under its
// dimensions, a run its first elements' words; a scalar given words that do not fill it and more words
// than the array or the run holds are refused.
TEST(TalvanLayout, AnInstanceGivesAnAiArrayItsElements)
{
    const tvm_tools::AiVariablesFile own = tvm_tools::AiOwnVariablesFromDescription(
        Talvan::kModel, {{"mai_MoveActions", 0, {10, 11, 12, 20}}, {"mai_SpecialMoveActions", 0, {1, 2}}});
    ASSERT_EQ(own.variables.size(), 2u);
    EXPECT_EQ(own.variables[0].dims, (std::vector<std::uint32_t>{3, 3}));
    EXPECT_EQ(own.variables[0].count, 9u);
    EXPECT_EQ(own.variables[0].values, (std::vector<std::uint32_t>{10, 11, 12, 20}));
    EXPECT_TRUE(own.variables[1].dims.empty());
    EXPECT_EQ(own.variables[1].count, 2u) << "the elements not given keep the model's values";
    EXPECT_EQ(own.variables[1].values, (std::vector<std::uint32_t>{1, 2}));
    const std::vector<tvm_tools::AiOverride> refused[] = {
        {{"mai_SpecialMoveActions", 0, {1, 2, 3, 4, 5}}},
        {{"mai_SpecialMoveActions", 7}},
        {{"mi_TargetJumpValue", 0, {1, 2}}},
        {{"mai_MoveActions", 0, std::vector<std::uint32_t>(10, 1)}},
        {{"mai_MoveActions", 7}},
    };
    for (const std::vector<tvm_tools::AiOverride>& overrides : refused)
    {
        SCOPED_TRACE(overrides[0].name);
        EXPECT_THROW(tvm_tools::AiOwnVariablesFromDescription(Talvan::kModel, overrides), std::invalid_argument);
    }
}

TEST(TalvanLayout, EffectRampGroupLiesAfterTheLastSharedSlot)
{
    const VarRow* last = Row("maai_FigureIdle");
    ASSERT_NE(last, nullptr);
    const std::uint32_t end = last->offset + VarExtent(*last);
    EXPECT_EQ(end, 5856u);
    std::uint32_t next = end;
    for (const char* name : {"mf_FxRampTime", "mf_FxRampFade", "mf_FxRampHold", "mb_FxRampShort"})
    {
        const VarRow* row = Row(name);
        ASSERT_NE(row, nullptr) << name;
        EXPECT_EQ(row->offset, next) << name;
        EXPECT_FALSE(row->alias) << name;
        next += 4;
    }
    EXPECT_EQ(next, Talvan::kModel.blockSize);
    // The ramp's level keeps the slot the ground probe stamps.
    EXPECT_EQ(Row("mf_GroundProbeTime")->offset, 492u);
    EXPECT_EQ(Row("mi_GroundMaterial")->offset, 1500u);
    EXPECT_EQ(Row("mi_ProbeMaterial")->offset, 36u);
}

TEST(TalvanLayout, EveryListedSlotHasOneRow)
{
    std::size_t rows = 0;
    std::size_t aliases = 0;
    for (const VarRow& v : Talvan::kVars)
    {
        ++(v.alias ? aliases : rows);
    }
    // The 565 offsets the two halves list, less the stick's y axis (an alias), plus the three ramp slots
    // whose first offsets start another half's row, the combo actions' two far sections, the push
    // vector that the frame update reads at byte 284, the fall start's three words after it and the world
    // alternative that the interface hands him.
    EXPECT_EQ(rows, 565u - 1 + 3 + 2 + 1 + 3 + 1);
    // The aliases: the stick's y axis and the slots each half reads as another type, the leap's climb
    // among them.
    EXPECT_EQ(aliases, 12u);
}

} // namespace talvan_layout_test
