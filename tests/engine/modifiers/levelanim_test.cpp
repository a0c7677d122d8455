// The material level animation: its stream forms, the five kinds' values in the display context's level
// slots, the zero windows and periods, and the slots cleared after the draw.
#include "engine/modifiers/levelanim.h"
#include "engine/modifiers/noise.h"
#include "tests/support/modifier_rig.h"
#include "tools/archive/modifierblocks.h"

#include <cmath>

using namespace mdftest;

namespace levelanim_test
{
// Loads level animations from written blocks, runs them at chosen times and checks what they leave
// in the display context. The letters index a modifier's values, whose meaning changes with the
// kind: the running time sits in H for kinds 0 and 2 but in E for kind 4. Load parses a block,
// then At sets the time, clears the slots and applies the modifier; a test that needs old slot
// contents kept calls Apply directly.
enum
{
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H
};

class LevelAnim : public ModifierRig
{
protected:
    void SetUp() override
    {
        ModifierRig::SetUp();
        m_object = Object(MATH_IdentityMatrix);
        // The clock is global and tests move it, so each one starts from 0. It matters because a
        // modifier whose time value is 0 takes its time from here.
        TIM_Clock.gameTimeSeconds = 0.0f;
    }

    // Expects the load to read exactly the bytes written, without overrun, so a wrong stream size
    // shows up even in tests that are about values.
    MDF_Modifier* Load(const tvm_tools::LevelAnimBlock& block, std::uint32_t* consumed = nullptr)
    {
        const std::vector<std::uint8_t> bytes = tvm_tools::WriteLevelAnimBlock(block, {});
        MDF_Modifier* m = Created(m_object, MDF_TYPE_LEVEL_ANIM);
        LOA_Cursor cursor = LOA_MakeCursor(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        const std::uint32_t bytesRead = m->type->load(m, &cursor);
        EXPECT_FALSE(cursor.overrun);
        EXPECT_EQ(bytesRead, bytes.size());
        if (consumed)
        {
            *consumed = bytesRead;
        }
        return m;
    }

    static MDF_LevelAnimData* Data(MDF_Modifier* m) { return static_cast<MDF_LevelAnimData*>(m->data); }

    // Runs the modifier once with its time field set, as a draw would.
    void At(MDF_Modifier* m, int timeField, float time)
    {
        Data(m)->values[timeField] = time;
        // Clears the offsets, transparencies and flags of earlier runs, those of other modifiers
        // included, so the flags read afterwards come from this run alone.
        m->type->unapply(m, nullptr);
        Apply(m);
    }

    OBJ_GameObject* m_object = nullptr;
};

// The list is copied without a bounds check, so it must not be longer than the block's value
// array. Level 3 is the slot most tests read.
tvm_tools::LevelAnimBlock Kind(std::uint32_t kind, std::initializer_list<float> values, std::uint32_t level = 3)
{
    tvm_tools::LevelAnimBlock b;
    b.kind = kind;
    b.level = level;
    std::copy(values.begin(), values.end(), b.values);
    return b;
}

TEST_F(LevelAnim, StreamFormsByKind)
{
    struct Row
    {
        std::uint32_t version, kind, bytes;
    };
    // A kind without values takes 16 bytes, as kinds 5 and 0xFFFFFFFF show, and each float adds 4:
    // kind 0 has seven, 16 + 28 = 44, and kind 4 has four, 16 + 16 = 32.
    for (const Row& row : {Row{1, 0, 44}, Row{1, 1, 42}, Row{0, 1, 28}, Row{1, 2, 44}, Row{1, 3, 36}, Row{1, 4, 32},
                           Row{1, 5, 16}, Row{1, 0xFFFFFFFF, 16}})
    {
        tvm_tools::LevelAnimBlock b = Kind(row.kind, {1, 2, 3, 4, 5, 6, 7, 8});
        b.version = row.version;
        std::uint32_t consumed = 0;
        MDF_Modifier* m = Load(b, &consumed);
        EXPECT_EQ(consumed, row.bytes) << row.kind << " v" << row.version;
        EXPECT_EQ(m->flags, 0u);
        EXPECT_EQ(Data(m)->level, 3u);
    }
    // The fields land where the kind says, whatever their order in the stream.
    const float* kind0 = Data(Load(Kind(0, {1, 2, 3, 4, 5, 6, 7})))->values;
    EXPECT_EQ(std::vector<float>(kind0, kind0 + 7), (std::vector<float>{1, 2, 3, 4, 5, 6, 7}));
    const float* kind1 = Data(Load(Kind(1, {1, 2, 3, 1, 5, 6, 7, 0})))->values;
    EXPECT_EQ(std::vector<float>(kind1, kind1 + 8), (std::vector<float>{1, 2, 3, 1, 5, 6, 7, 0}));
    const float* kind3 = Data(Load(Kind(3, {1, 2, 3, 4, 5})))->values;
    EXPECT_EQ(std::vector<float>(kind3, kind3 + 5), (std::vector<float>{1, 2, 3, 4, 5}));
}

TEST_F(LevelAnim, KindZeroIsASineCycleInsideTheWindowAndZeroOutside)
{
    // Amplitude 1, phase 0, one cycle, offset 0, window [2, 4], period 5.
    MDF_Modifier* m = Load(Kind(0, {1, 0, 1, 0, 2, 4, 5}));
    struct Row
    {
        float time, offset;
    };
    // The single cycle spans the window, so time 2.5 is (2.5 - 2) / 2 = 0.25 of a cycle, where the
    // sine is 1, and 3.5 is 0.75 of it, giving -1.
    for (const Row& row : {Row{1.0f, 0.0f}, Row{2.0f, 0.0f}, Row{2.5f, 1.0f}, Row{3.0f, 0.0f}, Row{3.5f, -1.0f},
                           Row{4.0f, 0.0f}, Row{4.5f, 0.0f}})
    {
        At(m, H, row.time);
        EXPECT_NEAR(m_context->levelOffsets[3][0], row.offset, 4e-3f) << row.time;
        EXPECT_NEAR(m_context->levelOffsets[3][1], row.offset, 4e-3f) << row.time;
        EXPECT_EQ(Data(m)->values[H], row.time + TIM_Clock.frameTime) << "time steps on";
    }
    // A time of 0 is taken from the game time within the period.
    TIM_Clock.gameTimeSeconds = 12.5f;
    // 12.5 within a period of 5 is 2.5, the sine's peak again.
    At(m, H, 0.0f);
    EXPECT_NEAR(m_context->levelOffsets[3][0], 1.0f, 3e-3f);
    EXPECT_EQ(m_context->levelFlags, DISP_LEVEL_OFFSETS);
}

TEST_F(LevelAnim, KindTwoRampsThroughItsSegments)
{
    struct Row
    {
        std::initializer_list<float> values;
        float time;
        std::uint16_t transparency;
    };
    // A, B and C are the values reached at times D, E and F, starting from 0: time 1 is halfway to
    // 10 and gives 5, time 3 is halfway from 10 to 20 and gives 15. After F the value holds at C.
    // Segments of no length are passed over, and 300 keeps only its low byte, 44.
    const Row rows[] = {
        {{10, 20, 30, 2, 4, 6, 8}, 1.0f, 5},           {{10, 20, 30, 2, 4, 6, 8}, 3.0f, 15},
        {{10, 20, 30, 2, 4, 6, 8}, 5.0f, 25},          {{10, 20, 30, 2, 4, 6, 8}, 7.0f, 30},
        {{10, 20, 30, 0, 2, 4, 8}, 1.0f, 15},          {{10, 20, 30, 0, 0, 0, 8}, 0.5f, 30},
        {{10, 300, 30, 0, 2, 4, 8}, 2.0f, 300 & 0xFF},
    };
    for (const Row& row : rows)
    {
        MDF_Modifier* m = Load(Kind(2, row.values));
        At(m, H, row.time);
        EXPECT_EQ(m_context->levelTransparencies[3], row.transparency) << row.time;
        EXPECT_EQ(m_context->levelFlags, DISP_LEVEL_TRANSPARENCIES);
    }
}

TEST_F(LevelAnim, KindThreeGivesTransparenciesUpToThirtyOne)
{
    MDF_Modifier* m = Load(Kind(3, {0, 255, 0.3f, 1.7f, 3.0f}));
    int lowest = 255;
    int highest = 0;
    for (int i = 0; i < 400; ++i)
    {
        TIM_Clock.gameTimeSeconds = 0.05f * static_cast<float>(i);
        // Clearing puts 0xFFFF in the slot, so a sample the modifier did not write would push the
        // highest value past 31.
        m->type->unapply(m, nullptr);
        Apply(m);
        lowest = std::min<int>(lowest, m_context->levelTransparencies[3]);
        highest = std::max<int>(highest, m_context->levelTransparencies[3]);
    }
    EXPECT_GE(lowest, 0);
    EXPECT_LE(lowest, 4);
    EXPECT_LE(highest, 31);
    EXPECT_GE(highest, 27);
}

TEST_F(LevelAnim, KindOneAndFourWriteOnlyTheirAxes)
{
    tvm_tools::LevelAnimBlock noise = Kind(1, {2, 0.25f, 1, 1, 4, 0.5f, 1, 0});
    noise.axisFlags = 0x1;
    TIM_Clock.gameTimeSeconds = 0.3f;
    Apply(Load(noise));
    // A scales the noise and B shifts its time; adding 1 and halving comes before the scale of 2.
    EXPECT_NEAR(m_context->levelOffsets[3][0], (MATH_GradientNoise1(0.3f + 0.25f) + 1.0f) * 0.5f * 2.0f, 1e-6f);
    EXPECT_EQ(m_context->levelOffsets[3][1], 0.0f);
    // Kind 4: amplitude 2 across the window [1, 3] of a period of 4, on v only.
    tvm_tools::LevelAnimBlock ramp = Kind(4, {2, 1, 3, 4});
    ramp.axisFlags = 0x2;
    MDF_Modifier* m = Load(ramp);
    At(m, E, 2.0f);
    // Time 2 is halfway through [1, 3], so half of the amplitude 2 is 1. Time 3.5 is past the
    // window and gives 0.
    EXPECT_EQ(m_context->levelOffsets[3][1], 1.0f);
    EXPECT_EQ(m_context->levelOffsets[3][0], 0.0f);
    At(m, E, 3.5f);
    EXPECT_EQ(m_context->levelOffsets[3][1], 0.0f);
}

// Zero windows and periods write nothing that divides by zero; levels past 9 are never written.
TEST_F(LevelAnim, ZeroWindowsPeriodsAndOutOfRangeLevels)
{
    // With no time step and a time value of 0, the period 0 rows must go through the game time,
    // where the period would be the divisor.
    TIM_Clock.frameTime = 0.0f;
    TIM_Clock.gameTimeSeconds = 3.0f;
    struct Row
    {
        const char* name;
        tvm_tools::LevelAnimBlock block;
        int timeField;
        float time;
    };
    const Row rows[] = {
        {"kind 0 period 0", Kind(0, {1, 0, 1, 0, 0, 4, 0}), H, 0.0f},
        {"kind 2 period 0", Kind(2, {10, 20, 30, 1, 2, 3, 0}), H, 0.0f},
        {"kind 4 period 0", Kind(4, {1, 0, 2, 0}), E, 0.0f},
        {"kind 0 level 10", Kind(0, {1, 0, 1, 0, 0, 4, 5}, 10), H, 1.0f},
        {"kind 3 level 10", Kind(3, {0, 255, 0, 1, 1}, 10), H, 0.0f},
    };
    for (const Row& row : rows)
    {
        MDF_Modifier* m = Load(row.block);
        At(m, row.timeField, row.time);
        EXPECT_EQ(m_context->levelFlags, 0u) << row.name;
    }
    // Empty windows: kind 0 with F = E and kind 4 with C = B give offsets 0.
    struct Window
    {
        tvm_tools::LevelAnimBlock block;
        int timeField;
    };
    for (const Window& window : {Window{Kind(0, {1, 0, 1, 0, 2, 2, 5}), H}, Window{Kind(4, {1, 2, 2, 5}), E}})
    {
        MDF_Modifier* m = Load(window.block);
        // The 9 shows that a 0 is really written. At is not used here because its unapply comes
        // first and would clear the slot.
        m_context->levelOffsets[3][0] = 9.0f;
        Data(m)->values[window.timeField] = 2.0f;
        Apply(m);
        EXPECT_EQ(m_context->levelOffsets[3][0], 0.0f) << window.block.kind;
        EXPECT_EQ(m_context->levelOffsets[3][1], 0.0f) << window.block.kind;
    }
}

TEST_F(LevelAnim, TheNextObjectDrawnSeesNoOffsetsAndNoTransparency)
{
    MDF_Modifier* wave = Load(Kind(0, {1, 0, 1, 0.5f, 0, 4, 5}));
    MDF_Modifier* ramp = Load(Kind(2, {10, 20, 30, 0, 0, 0, 8}, 7));
    At(wave, H, 1.0f);
    At(ramp, H, 1.0f);
    // The ramp's At began with an unapply that also cleared the wave's offsets, so the wave is
    // applied again to have both flags set.
    wave->type->apply(wave, nullptr);
    ASSERT_EQ(m_context->levelFlags, DISP_LEVEL_OFFSETS | DISP_LEVEL_TRANSPARENCIES);
    ramp->type->unapply(ramp, nullptr);
    EXPECT_EQ(m_context->levelFlags, 0u);
    for (int level = 0; level < DISP_MATERIAL_LEVELS; ++level)
    {
        EXPECT_EQ(m_context->levelOffsets[level][0], 0.0f);
        EXPECT_EQ(m_context->levelOffsets[level][1], 0.0f);
        // The empty mark is 0xFFFF because 0 is itself a transparency an animation can give.
        EXPECT_EQ(m_context->levelTransparencies[level], 0xFFFF);
    }
}

} // namespace levelanim_test
