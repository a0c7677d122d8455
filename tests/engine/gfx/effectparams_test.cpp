/*
 * Checks the tables that map parameter numbers to fields of an effect's data record. Make creates
 * an effect at fixed id 1 and fills its record with a known byte; a parameter is then written
 * through the public setters, read back, and the raw bytes are compared to see that nothing beside
 * the field moved. A filled record holds meaningless values, so the table tests zero it with Clear
 * before the next Make destroys the effect. The remaining tests pin down single numbers and the
 * behaviour for numbers or effects that do not exist.
 */
#include "engine/gfx/effect.h"
#include "engine/gfx/effectparams.h"
#include "engine/gfx/effectrecords.h"
#include "engine/world/gameobject.h"
#include "platform/addr32.h"
#include "tests/support/effects_fixture.h"
#include "tests/support/text_rig.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace effectparams_test
{
// Not zero, so that a stray write of zeros is noticed as well; a full word of it reads 0xA5A5A5A5.
constexpr std::uint8_t kPattern = 0xA5;

class EffectParams : public ::testing::Test
{
protected:
    // An effect of the kind at fixed id 1, its record filled with the pattern (left as created when not
    // `filled`: a kind's own setter may free what the record holds).
    GFX_Effect* Make(int kind, bool filled = true, OBJ_GameObject* by = nullptr)
    {
        // Frees id 1 so that a test can call Make repeatedly. An effect pointer from an earlier
        // call is no longer valid after this.
        GFX_DestroyAllEffects(fx.fixed(), 0);
        if (GFX_CreateEffectWithId(fx.fixed(), kind, 1, by ? by : &owner.object) != 1)
        {
            return nullptr;
        }
        GFX_Effect* effect = GFX_FindEffect(fx.fixed(), 1);
        if (filled)
        {
            // The size comes from the kind's own row, so the fill covers the whole record and ends
            // with it.
            std::memset(effect->data, kPattern, GFX_GetKindRow(kind)->dataSize);
        }
        return effect;
    }

    // A zeroed record holds nothing for the kind's free step.
    static void Clear(GFX_Effect* effect) { std::memset(effect->data, 0, GFX_GetKindRow(effect->kind)->dataSize); }

    // A copy of the record, so the comparison does not depend on the effect staying alive.
    static std::vector<std::uint8_t> Bytes(const GFX_Effect* effect)
    {
        const auto* data = static_cast<const std::uint8_t*>(effect->data);
        return {data, data + GFX_GetKindRow(effect->kind)->dataSize};
    }

    EffectsFixture fx;
    EffectOwner owner;
};

// Setters that change their record's fields, tested with their kinds.
// Every byte but the field's keeps the pattern.
::testing::AssertionResult OnlyFieldChanged(const std::vector<std::uint8_t>& bytes, std::uint32_t offset,
                                            std::uint32_t width)
{
    for (std::uint32_t i = 0; i < bytes.size(); ++i)
    {
        // The field is the half-open range from offset to offset + width: offset 4 and width 4
        // exempt bytes 4 to 7. A width of 0 exempts nothing, which is how the tests ask for an
        // untouched record.
        if ((i < offset || i >= offset + width) && bytes[i] != kPattern)
        {
            return ::testing::AssertionFailure() << "byte " << i << " outside the field changed";
        }
    }
    return ::testing::AssertionSuccess();
}

TEST_F(EffectParams, EveryNumberOfEveryKindWritesOnlyItsField)
{
    OBJ_GameObject* object = OBJ_GameObject_Create(OBJ_ID_BASE_DATA);
    // Kind 19 takes only an owner that shows a text.
    TextRig text;
    for (int kind = 1; kind < GFX_KIND_COUNT - 1; ++kind)
    {
        if (kind == 3)
        {
            continue;
        }
        for (const GFX_ValueType type :
             {GFX_ValueType::Float, GFX_ValueType::Int, GFX_ValueType::Vector, GFX_ValueType::Object})
        {
            // A row covers consecutive numbers beginning at row.first, and entry i describes
            // number row.first + i.
            const GFX_ParamRow& row = GFX_GetParamRow(type, kind);
            for (int i = 0; i < row.count; ++i)
            {
                const std::int32_t number = row.first + i;
                SCOPED_TRACE(number);
                const GFX_ParamEntry& entry = row.entries[i];
                // Plain entries are stored directly in the record and must read back. For entries
                // with a setter, or with none at all, the getters answer zero or null whatever was
                // written.
                const bool plain = entry.kind != GFX_EntryKind::Setter && entry.kind != GFX_EntryKind::None;
                // The kinds' setters write their fields in their own ways; their tests check them.
                const bool setter = entry.kind == GFX_EntryKind::Setter;
                GFX_Effect* effect = Make(kind, !setter, kind == 19 ? &text.object : nullptr);
                ASSERT_NE(effect, nullptr) << kind;
                switch (type)
                {
                case GFX_ValueType::Float:
                    GFX_SetEffectFloatParam(fx.fixed(), 1, number, 1.25f);
                    EXPECT_EQ(GFX_GetEffectFloatParam(fx.fixed(), 1, number), plain ? 1.25f : 0.0f);
                    break;
                case GFX_ValueType::Int:
                {
                    // A negative value also checks the sign: from a field narrower than 32 bits,
                    // -3 returns only if the getter extends the sign.
                    GFX_SetEffectIntParam(fx.fixed(), 1, number, -3);
                    EXPECT_EQ(GFX_GetEffectIntParam(fx.fixed(), 1, number), plain ? -3 : 0);
                    break;
                }
                case GFX_ValueType::Vector:
                {
                    const float value[3] = {1, 2, 3};
                    GFX_SetEffectVectorParam(fx.fixed(), 1, number, value);
                    const float* read = GFX_GetEffectVectorParam(fx.fixed(), 1, number);
                    if (plain)
                    {
                        ASSERT_NE(read, nullptr);
                        EXPECT_EQ(std::memcmp(read, value, sizeof value), 0);
                    }
                    else
                    {
                        EXPECT_EQ(read, nullptr);
                    }
                    break;
                }
                case GFX_ValueType::Object:
                {
                    GFX_SetEffectObjectParam(fx.fixed(), 1, number, object);
                    // The record holds objects as 32-bit addresses, so the raw word at the entry's
                    // offset is compared with the converted pointer.
                    std::uint32_t word;
                    std::memcpy(&word, static_cast<std::uint8_t*>(effect->data) + entry.offset, 4);
                    EXPECT_EQ(word, ADDR32_FromPtr(object));
                    break;
                }
                }
                // Records of setter entries were never filled with the pattern, so there is
                // nothing to compare in them.
                if (!setter)
                {
                    EXPECT_TRUE(OnlyFieldChanged(Bytes(effect), plain ? entry.offset : 0,
                                                 plain ? GFX_EntryWidth(entry.kind) : 0));
                    // The next Make destroys this effect, and its free step must not take pattern
                    // bytes for pointers.
                    Clear(effect);
                }
            }
        }
    }
    OBJ_GameObject_Remove(object, 0);
}

TEST_F(EffectParams, NumbersOutsideTheKindsRowsChangeNothing)
{
    // Each number is tried as a float and as an integer. 24999 and 25003 lie just below and just
    // above the numbers that kind 25 answers to.
    struct Row
    {
        int kind;
        std::int32_t number;
    };
    // Kind 4 answers to 4000-4002 only, kind 5 to 4000-4020; 5000 is no glow number; kinds 7 and 19
    // have no floats; 6100 is the setter's. Kind 19 takes only an owner that shows a text.
    const Row rows[] = {{4, 4010}, {4, 5000}, {5, 5000}, {7, 7000}, {19, 19000}, {25, 25003}, {25, 24999}};
    TextRig text;
    for (const Row& row : rows)
    {
        GFX_Effect* effect = Make(row.kind, true, row.kind == 19 ? &text.object : nullptr);
        ASSERT_NE(effect, nullptr) << row.kind;
        GFX_SetEffectFloatParam(fx.fixed(), 1, row.number, 9.0f);
        GFX_SetEffectIntParam(fx.fixed(), 1, row.number, 9);
        EXPECT_EQ(GFX_GetEffectFloatParam(fx.fixed(), 1, row.number), 0.0f) << row.number;
        // Width 0 means that no byte at all may have changed.
        EXPECT_TRUE(OnlyFieldChanged(Bytes(effect), 0, 0)) << row.number;
        Clear(effect);
    }
    Make(6, false);
    EXPECT_EQ(GFX_GetEffectIntParam(fx.fixed(), 1, 6100), 0);
    // A missing effect.
    EXPECT_EQ(GFX_GetEffectFloatParam(fx.fixed(), 2, 25000), 0.0f);
    EXPECT_EQ(GFX_GetEffectVectorParam(fx.fixed(), 2, 4200), nullptr);
}

TEST_F(EffectParams, ThePartsExamples)
{
    GFX_Effect* fade = Make(25);
    GFX_SetEffectFloatParam(fx.fixed(), 1, 25000, 0.75f);
    EXPECT_EQ(static_cast<GFX_ScreenFade*>(fade->data)->fadeIn, 0.75f);

    GFX_Effect* layered = Make(5);
    GFX_SetEffectFloatParam(fx.fixed(), 1, 4010, 2.5f);
    // Number 4010 belongs to kind 5 but not to kind 4, although both use the same glow record.
    EXPECT_EQ(static_cast<GFX_Glow*>(layered->data)->stored[5], 2.5f);
    GFX_SetEffectIntParam(fx.fixed(), 1, 4119, 0x40000000);
    std::int32_t pun;
    // An integer number that shares its place with a float: the bits must be stored as they are,
    // without conversion. Copying the bytes reads them back without going through the float type.
    std::memcpy(&pun, &static_cast<GFX_Glow*>(layered->data)->position.x, 4);
    EXPECT_EQ(pun, 0x40000000);

    GFX_Effect* glow = Make(4);
    GFX_SetEffectIntParam(fx.fixed(), 1, 4100, 0x12345);
    // The entry is 16 bits wide: of 0x12345 only 0x2345 is stored, and the upper half keeps the
    // pattern.
    EXPECT_EQ(static_cast<GFX_Glow*>(glow->data)->glowFlags, 0xA5A52345u);

    GFX_Effect* grid = Make(7);
    // The byte 0xF0 is 240 unsigned, but the getter reads it as signed: 240 - 256 = -16.
    static_cast<GFX_CellGrid*>(grid->data)->rows = 0xF0;
    EXPECT_EQ(GFX_GetEffectIntParam(fx.fixed(), 1, 7101), -16);

    // 26301 aims at the flash flags only: the state and flash A time keep their bytes.
    OBJ_GameObject* object = OBJ_GameObject_Create(OBJ_ID_BASE_DATA);
    GFX_Effect* screen = Make(26);
    GFX_SetEffectObjectParam(fx.fixed(), 1, 26301, object);
    auto* data = static_cast<GFX_ScreenEffect*>(screen->data);
    // The object's address lands in an integer field, and the neighbouring state must still show
    // the pattern.
    EXPECT_EQ(static_cast<std::uint32_t>(data->flashFlags), ADDR32_FromPtr(object));
    EXPECT_EQ(static_cast<std::uint32_t>(data->state), 0xA5A5A5A5u);
    GFX_SetEffectObjectParam(fx.fixed(), 1, 26301, nullptr);
    EXPECT_EQ(data->flashFlags, 0);
    OBJ_GameObject_Remove(object, 0);
}

TEST_F(EffectParams, KindOneQueryAnswersZero)
{
    // The answer is zero for numbers inside the thousand of kind 1, below it and even negative.
    for (const std::int32_t number : {0, 1000, 1999, -5})
    {
        EXPECT_EQ(GFX_Kind1Query(number, 1, 2, 3), 0);
    }
}

} // namespace effectparams_test
