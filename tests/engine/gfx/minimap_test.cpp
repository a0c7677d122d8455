#include "engine/gfx/effectparams.h"
#include "engine/gfx/effectrecords.h"
#include "engine/gfx/minimap.h"
#include "engine/world/gameobject.h"
#include "tests/support/effects_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr std::int32_t kId = 12;

class MinimapObjects : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(GFX_CreateEffectWithId(fx.fixed(), 16, kId, nullptr), kId);
        for (OBJ_GameObject*& object : objects)
        {
            object = OBJ_GameObject_Create(OBJ_ID_BASE_DATA);
        }
    }
    void TearDown() override
    {
        GFX_DestroyAllEffects(fx.fixed(), 0);
        for (OBJ_GameObject* object : objects)
        {
            OBJ_GameObject_Remove(object, 0);
        }
    }

    GFX_MinimapPanel* Set(int object, std::int32_t mode, std::int32_t value = 0)
    {
        return GFX_SetMinimapObject(fx.fixed(), kId, object < 0 ? nullptr : objects[object], mode, value);
    }
    // The tracked objects by number, -1 for null.
    std::vector<int> Tracked() const
    {
        const auto* panel = static_cast<const GFX_MinimapPanel*>(GFX_FindEffect(fx.fixed(), kId)->data);
        std::vector<int> out;
        for (std::int32_t i = 0; i < panel->trackedCount; ++i)
        {
            int n = -1;
            for (int k = 0; k < 20; ++k)
            {
                n = panel->tracked[i] == objects[k] ? k : n;
            }
            out.push_back(n);
        }
        return out;
    }

    EffectsFixture fx;
    OBJ_GameObject* objects[20] = {};
};

TEST_F(MinimapObjects, ModesSetAppendAndRemove)
{
    ASSERT_NE(Set(0, 0, 3), nullptr);
    EXPECT_EQ(Tracked(), (std::vector<int>{0}));
    Set(1, 0, 4);
    EXPECT_EQ(Tracked(), (std::vector<int>{1})) << "mode 0 replaces the main object";
    for (int k = 2; k < 20; ++k)
    {
        Set(k, 1, k);
    }
    EXPECT_EQ(Tracked().size(), 16u) << "registrations past 16 are ignored";
    EXPECT_EQ(Tracked()[15], 16);
    Set(19, -1);
    EXPECT_EQ(Tracked().size(), 16u) << "removing an absent object does nothing";
    Set(3, -1);
    std::vector<int> expected = {1, 2, 16, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    EXPECT_EQ(Tracked(), expected) << "the last entry takes the removed one's place";
    const auto* panel = static_cast<const GFX_MinimapPanel*>(GFX_FindEffect(fx.fixed(), kId)->data);
    EXPECT_EQ(panel->trackedIcons[2], 16);
    EXPECT_EQ(panel->trackedIcons[0], 4);
}

TEST_F(MinimapObjects, OnlyAMinimapTakesObjects)
{
    ASSERT_EQ(GFX_CreateEffectWithId(fx.fixed(), 25, 13, nullptr), 13);
    EXPECT_EQ(GFX_SetMinimapObject(fx.fixed(), 13, objects[0], 1, 0), nullptr);
    EXPECT_EQ(GFX_SetMinimapObject(fx.fixed(), 14, objects[0], 1, 0), nullptr);
    EXPECT_EQ(GFX_SetMinimapObject(nullptr, kId, objects[0], 1, 0), nullptr);
    EXPECT_NE(Set(0, 5), nullptr) << "an unknown mode answers the panel and changes nothing";
    EXPECT_TRUE(Tracked().empty());
}

TEST_F(MinimapObjects, RemovedObjectsAreForgotten)
{
    Set(0, 0);
    Set(1, 1);
    Set(2, 1);
    Set(1, 1);
    Set(3, 1);
    GFX_ForgetObject(objects[1]);
    EXPECT_EQ(Tracked(), (std::vector<int>{0, 3, 2}));
    GFX_ForgetObject(objects[0]);
    EXPECT_EQ(Tracked(), (std::vector<int>{-1, 3, 2})) << "the main entry stays, null";
}

TEST_F(MinimapObjects, DefaultsOpeningClosingAndModes)
{
    auto* panel = static_cast<GFX_MinimapPanel*>(GFX_FindEffect(fx.fixed(), kId)->data);
    EXPECT_EQ(GFX_GetEffectFloatParam(fx.fixed(), kId, 16002), 0.2f);
    EXPECT_EQ(GFX_GetEffectIntParam(fx.fixed(), kId, 16103), -1);
    EXPECT_EQ(panel->flashingBlock, 255) << "no block flashes";
    EXPECT_EQ(panel->appliedMask, -1);
    EXPECT_EQ(panel->flashTimer, 2.0f);
    EXPECT_EQ(panel->panelFlags, 0x24u);
    struct Row
    {
        std::int32_t number, value;
        std::uint32_t flagsBefore;
        float leftBefore;
        std::uint32_t flagsAfter;
        float leftAfter;
    };
    const Row rows[] = {
        {16100, 1, 0x24, 0, 0x28, 0.2f},      // closed: opens over the whole time
        {16100, 0, 0x28, 0.05f, 0x30, 0.15f}, // opening: closes over the time it had opened
        {16100, 1, 0x30, 0.05f, 0x28, 0.15f}, // closing: opens over the time it had closed
        {16100, 0, 0x20, 0.0f, 0x30, 0.2f},   // open: closes over the whole time
        {16100, 0, 0x24, 0.0f, 0x24, 0.0f},   // closed stays closed
        {16100, 0, 0x30, 0.1f, 0x30, 0.1f},   // closing goes on
        {16100, 1, 0x20, 0.0f, 0x20, 0.0f},   // open stays open
        {16100, 2, 0x24, 0.0f, 0x24, 0.0f},   // other values do nothing
        {16102, 0, 0x24, 0.0f, 0x68, 0.2f},   // fixed mode, then opening
        {16102, 1, 0x60, 0.0f, 0x24, 0.0f},   // leaving fixed mode closes
        {16102, 1, 0x20, 0.0f, 0x20, 0.0f},   // not in fixed mode: nothing
        {16101, 1, 0x24, 0.0f, 0x04, 0.0f},   // the variant bit
        {16101, 0, 0x04, 0.0f, 0x24, 0.0f},
    };
    for (const Row& row : rows)
    {
        panel->panelFlags = row.flagsBefore;
        panel->openTimeLeft = row.leftBefore;
        panel->appliedMask = 5;
        GFX_SetEffectIntParam(fx.fixed(), kId, row.number, row.value);
        EXPECT_EQ(panel->panelFlags, row.flagsAfter)
            << row.number << " " << row.value << " " << row.flagsBefore;
        EXPECT_FLOAT_EQ(panel->openTimeLeft, row.leftAfter) << row.number << " " << row.value;
        EXPECT_EQ(panel->appliedMask, row.number == 16101 ? -1 : 5) << "only a variant switch reapplies";
    }
}
} // namespace
