/*
 * Tests the textures whose pixels a generator rewrites: their life in the dynamic list, the
 * requests sent to the driver, and the water and fire arithmetic worked out cell by cell. A
 * texture table of chosen sizes comes first; a texture then gets its generator state, is added to
 * the list and is prepared, which gives it pixels. An update runs the generators and requests an
 * upload only where pixels changed. Water and fire keep two buffers, and their ordinary step swaps
 * them.
 */
#include "engine/display/dyntexture.h"

#include "engine/display/displaycontext.h"
#include "engine/display/texture.h"
#include "engine/display/texwaterfire.h"
#include "pc/render/pcdriver.h"
#include "platform/crtrand.h"
#include "tests/engine/display/display_fixture.h"
#include "tests/support/recording_driver.h"
#include "tests/support/texture_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace dyntexture_test
{
// The context is a member, so it exists before SetUp and outlives TearDown, which needs it to
// close the list. SetUp resets the state shared between tests: generators, drop counter, random
// seed and journal.
class DynTextureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TEX_InitGenerators();
        // The drop counter is shared by water textures and sets the drop height, so exact sums
        // need a known start.
        TEX_ResetWaterDrops();
        crt_srand(3);
        RecordingDriver_Take();
    }
    void TearDown() override
    {
        // Closed while the texture table still holds the entries that the records refer to by
        // index.
        TEX_CloseDynamicTextures(m_context.get());
        TextureTable_Set({});
        TakeDisplayOutput();
    }

    // Textures 0.. of the sizes given.
    static void SetSizes(const std::vector<std::pair<int, int>>& sizes)
    {
        std::vector<TEX_Texture> textures;
        for (const auto& [w, h] : sizes)
        {
            TEX_Texture texture{};
            // Distinct keys in table order: index 1 gets 0x2001.
            texture.key = 0x2000 + static_cast<std::uint32_t>(textures.size());
            texture.wordA = static_cast<std::int16_t>(w);
            texture.wordB = static_cast<std::int16_t>(h);
            textures.push_back(texture);
        }
        TextureTable_Set(textures);
    }

    // Creates the state from the size in the table, lists the texture and prepares it. The index
    // must exist in the table, since the entry is read without a check. The returned record may
    // move when another texture is added.
    TEX_DynamicTexture* Add(std::int16_t index, std::uint32_t id, std::uint16_t flags = 0)
    {
        const TEX_Texture* texture = TEX_GetTexture(index);
        void* state = TEX_InitGenerator(id, nullptr, 0, texture->wordA, texture->wordB);
        TEX_AddDynamicTexture(index, id, flags, state);
        TEX_PrepareDynamicTextures(m_context.get());
        return TEX_FindDynamicTexture(index);
    }

    DisplayContextScope m_context;
};

TEST_F(DynTextureTest, GeneratorZeroNeverChangesItsPixels)
{
    SetSizes({{128, 128}});
    TEX_DynamicTexture* texture = Add(0, 0);
    ASSERT_NE(texture->pixels, nullptr);
    EXPECT_EQ(texture->width, 128);
    // A marker that any rewrite of the pixels would destroy.
    texture->pixels[5] = 0x12345678;
    RecordingDriver_Take();
    TEX_UpdateDynamicTextures(m_context.get());
    EXPECT_TRUE(RecordingDriver_Take().empty()) << "no change, no request";
    EXPECT_EQ(texture->pixels[5], 0x12345678u);
    // Ids above 3 take generator 0.
    EXPECT_EQ(TEX_GetGenerator(7), TEX_GetGenerator(0));
}

TEST_F(DynTextureTest, RequestTwelveEveryUpdateAndThePCDriversWarning)
{
    SetSizes({{16, 16}, {16, 16}});
    Add(0, 1);
    Add(1, 2);
    RecordingDriver_Take();
    TEX_UpdateDynamicTextures(m_context.get());
    TEX_UpdateDynamicTextures(m_context.get());
    const std::vector<std::string> journal = RecordingDriver_Take();
    // Two textures, two updates: four requests. rfind with position 0 matches only at the start of
    // the line.
    EXPECT_EQ(std::count_if(journal.begin(), journal.end(),
                            [](const std::string& line) { return line.rfind("l_Request(12,", 0) == 0; }),
              4);
    // The PC driver does not serve the request: it says so and the pixels never reach the device.
    DISP_InstallPCDriver(m_context.get());
    // Drops whatever installing the driver printed, so that output[0] belongs to the update.
    TakeDisplayOutput();
    TEX_UpdateDynamicTextures(m_context.get());
    const std::vector<std::string> output = TakeDisplayOutput();
    ASSERT_FALSE(output.empty());
    EXPECT_NE(output[0].find("Unsupported request id (0x0000000c)"), std::string::npos) << output[0];
}

TEST_F(DynTextureTest, DirectTexturesTakeTheDevicesPixelsOnlyOnADirectContext)
{
    SetSizes({{16, 16}});
    // Both sides are set here: the flag on the context's settings and the one on the texture.
    m_context->textureSettings.flags |= TEX_SETTINGS_DIRECT_DYNAMIC;
    TEX_DynamicTexture* texture = Add(0, 2, TEX_DYNAMIC_DIRECT);
    std::vector<std::string> journal = RecordingDriver_Take();
    EXPECT_NE(std::find(journal.begin(), journal.end(), "l_Request(34, ptr)"), journal.end());
    // The recording driver has no device pixels: the texture falls back to a buffer of its own.
    EXPECT_NE(texture->pixels, nullptr);
    TEX_UpdateDynamicTextures(m_context.get());
    journal = RecordingDriver_Take();
    // Even with the fallback buffer, a direct texture sends no upload request.
    EXPECT_TRUE(std::none_of(journal.begin(), journal.end(),
                             [](const std::string& line) { return line.rfind("l_Request(12,", 0) == 0; }));
}

TEST_F(DynTextureTest, SizesMustBePositive)
{
    SetSizes({{-16, 16}, {16, 0}});
    // The textures are added directly with a null state, so that preparing alone decides about the
    // pixels.
    TEX_AddDynamicTexture(0, 2, 0, nullptr);
    TEX_AddDynamicTexture(1, 2, 0, nullptr);
    TEX_PrepareDynamicTextures(m_context.get());
    EXPECT_EQ(TEX_FindDynamicTexture(0)->pixels, nullptr);
    EXPECT_EQ(TEX_FindDynamicTexture(1)->pixels, nullptr);
    // Records without pixels stay in the list, and the update has to pass over them.
    TEX_UpdateDynamicTextures(m_context.get());
}

TEST_F(DynTextureTest, ColourTables)
{
    auto* water = static_cast<TEX_WaterState*>(TEX_WaterInit(nullptr, 0, 16, 16));
    auto* fire = static_cast<TEX_FireState*>(TEX_FireInit(nullptr, 0, 16, 16));
    // A full sine at 32 and 160 (single precision may land a hair below 1); colour only above 128.
    EXPECT_GE(water->colours[32] >> 24, 254u);
    EXPECT_EQ(water->colours[32] & 0xFFFFFF, 0u);
    EXPECT_GE(water->colours[160] >> 24, 254u);
    EXPECT_GE(water->colours[160] & 0xFF, 127u);
    EXPECT_EQ(water->colours[160] & 0xFF, (water->colours[160] >> 16) & 0xFF);
    EXPECT_EQ(water->colours[128] >> 24, 0u);
    // Heat 10 shows 4 x 10 = 0x28 in the upper three bytes. At 100 these are full and the lowest
    // byte has started, at 150 the four are full, and at 200 they have fallen to 220.
    EXPECT_EQ(fire->colours[10], 0x28282800u);
    EXPECT_EQ(fire->colours[100], 0xFFFFFF90u);
    EXPECT_EQ(fire->colours[150], 0xFFFFFFFFu);
    EXPECT_EQ(fire->colours[200], 0xDCDCDCDCu);
    EXPECT_EQ(fire->mode, 0u);
    // A bare record, since the free function needs just the state pointer. It serves both kinds
    // and leaves the pointer null.
    TEX_DynamicTexture holder{};
    holder.state = water;
    TEX_FreeTwoBuffers(&holder);
    holder.state = fire;
    TEX_FreeTwoBuffers(&holder);
    EXPECT_EQ(holder.state, nullptr);
}

TEST_F(DynTextureTest, OneWaterStepByHand)
{
    SetSizes({{10, 10}});
    TEX_DynamicTexture* texture = Add(0, 1);
    auto* state = static_cast<TEX_WaterState*>(texture->state);
    // The step reads the second buffer and writes the first, so the disturbance goes into the
    // second.
    state->second[5 * 10 + 5] = 1000;
    EXPECT_EQ(TEX_WaterUpdate(texture), 1);
    // Into the first buffer: the neighbours get (1000 >> 1) - 0 = 500, less 500 >> 8: 499, damped by
    // 499 >> 6: 492; the centre 1000 of the second buffer is damped to 985. Then the buffers swap.
    for (const int cell : {5 * 10 + 4, 5 * 10 + 6, 4 * 10 + 5, 6 * 10 + 5})
    {
        EXPECT_EQ(state->second[cell], 492) << cell;
    }
    // The centre's own height does not feed its new value; its four neighbours were 0.
    EXPECT_EQ(state->second[5 * 10 + 5], 0);
    EXPECT_EQ(state->first[5 * 10 + 5], 1000 - (1000 >> 6));
    // The pixels show the new first buffer's slopes: (0 - 985) >> 6 = -16 and (985 - 0) >> 6 = 15.
    EXPECT_EQ(texture->pixels[5 * 10 + 4], state->colours[128 - 16]);
    // The slope is a cell minus its right neighbour. Shifting a negative number rounds down, hence
    // 16 on one side of the peak and 15 on the other.
    EXPECT_EQ(texture->pixels[5 * 10 + 5], state->colours[128 + 15]);
    // Level water takes entry 128, whose top byte is 0.
    EXPECT_EQ(texture->pixels[0], state->colours[128]);
}

TEST_F(DynTextureTest, WaterTexturesShareTheDropCounter)
{
    SetSizes({{16, 16}, {16, 16}});
    Add(0, 1);
    Add(1, 1);
    // Records move when the list grows: look them up afterwards.
    TEX_DynamicTexture* a = TEX_FindDynamicTexture(0);
    TEX_DynamicTexture* b = TEX_FindDynamicTexture(1);
    TEX_WaterDrops(a);
    TEX_WaterDrops(b);
    const auto sum = [](const TEX_DynamicTexture* t)
    {
        const auto* state = static_cast<const TEX_WaterState*>(t->state);
        int total = 0;
        // Summing the whole buffer makes the check independent of where the random drops land.
        for (int i = 0; i < 16 * 16; ++i)
        {
            total += state->first[i];
        }
        return total;
    };
    // Four drops of four cells: 16 x trunc(sin(0.2 t) x 200) for t = 1, then 2.
    EXPECT_EQ(sum(a), 16 * 39);
    // The second texture continues the count of the first: sin(0.4) x 200 = 77.9, cut to 77. A
    // counter of its own would give 39 again.
    EXPECT_EQ(sum(b), 16 * 77);
}

TEST_F(DynTextureTest, DropsStayInsideTheBuffersWhereverTheWanderersGo)
{
    SetSizes({{12, 12}});
    TEX_DynamicTexture* texture = Add(0, 1);
    auto* state = static_cast<TEX_WaterState*>(texture->state);
    // No water step runs in between, so a non-zero cell can only come from a drop. On this 12 x 12
    // texture they must keep to columns up to 8 and rows 1 to 9.
    for (int step = 0; step < 3000; ++step)
    {
        TEX_WaterDrops(texture);
    }
    for (int y = 0; y < 12; ++y)
    {
        for (int x = 0; x < 12; ++x)
        {
            if (state->first[y * 12 + x] != 0)
            {
                EXPECT_LE(x, 12 - 4) << y;
                EXPECT_LE(y, 12 - 3) << x;
                EXPECT_GE(y, 1) << x;
            }
        }
    }
}

TEST_F(DynTextureTest, SmallWaterHasNoState)
{
    // A width of 8 is too small however tall the texture is. Without a state the update changes
    // nothing and sends no request.
    SetSizes({{8, 64}});
    TEX_DynamicTexture* texture = Add(0, 1);
    EXPECT_EQ(texture->state, nullptr);
    RecordingDriver_Take();
    TEX_UpdateDynamicTextures(m_context.get());
    EXPECT_TRUE(RecordingDriver_Take().empty());
}

TEST_F(DynTextureTest, FireModes)
{
    SetSizes({{5, 6}, {4, 4}});
    TEX_DynamicTexture* spread = Add(0, 2);
    auto* state = static_cast<TEX_FireState*>(spread->state);
    // One hot cell in column 2 of row 2, in the buffer that the step reads.
    state->second[2 * 5 + 2] = 200;
    EXPECT_EQ(TEX_FireUpdate(spread), 1);
    // Written two rows down, then the buffers swapped: (200 >> 2) = 50, less 50 >> 4: 47.
    EXPECT_EQ(state->second[3 * 5 + 2], 47);
    EXPECT_EQ(state->second[4 * 5 + 1], 47);
    EXPECT_EQ(state->second[4 * 5 + 3], 47);
    // A cell's own heat is not part of its sum. The place two rows below the hot cell therefore
    // stays 0, while the places beside it are warmed by their hot neighbour.
    EXPECT_EQ(state->second[4 * 5 + 2], 0);
    // The pixels show the heat the step started from, 200, and not the cooled result.
    EXPECT_EQ(spread->pixels[2 * 5 + 2], state->colours[200]);

    // Adding a texture may move the records, so spread is not used from here on.
    TEX_DynamicTexture* inPlace = Add(1, 2);
    auto* rising = static_cast<TEX_FireState*>(inPlace->state);
    rising->mode = 1;
    // Mode 1 works within the first buffer, so the heat goes there and no swap follows.
    std::fill(rising->first, rising->first + 4, std::uint8_t{100});
    TEX_FireUpdate(inPlace);
    // 25 is 100 >> 2 with nothing taken off; mode 0's cooling would leave 24. The first column's
    // 50 equals a quarter of two hot cells.
    const std::uint8_t expected[16] = {100, 100, 100, 100, 0, 0, 0, 0, 50, 25, 25, 25, 0, 0, 0, 0};
    EXPECT_TRUE(std::equal(expected, expected + 16, rising->first));
    // Here the pixel follows the new heat, unlike in mode 0.
    EXPECT_EQ(inPlace->pixels[8], rising->colours[50]);
    // Other modes leave the heat alone.
    rising->mode = 5;
    TEX_FireUpdate(inPlace);
    EXPECT_TRUE(std::equal(expected, expected + 16, rising->first));
}

TEST_F(DynTextureTest, CloseFreesEverything)
{
    SetSizes({{16, 16}, {16, 16}, {16, 16}});
    // One texture for each of the generators 0, 1 and 2, so closing meets the still, water and
    // fire kinds together.
    Add(0, 0);
    Add(1, 1);
    Add(2, 2);
    EXPECT_EQ(TEX_DynamicTextureCount(), 3);
    // TearDown closes the list a second time, so closing an empty one has to work too.
    TEX_CloseDynamicTextures(m_context.get());
    EXPECT_EQ(TEX_DynamicTextureCount(), 0);
    EXPECT_EQ(TEX_FindDynamicTexture(1), nullptr);
}

} // namespace dyntexture_test
