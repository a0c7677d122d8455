/*
 * Checks the PC display driver from outside: its answers to requests, its colour and matrix
 * conversions, and the function table it installs in a display context. Requests and the object
 * matrix leave their results in the global g_RenderState and g_RenderStateCache, so the tests read
 * them back from there. Tests that look at debug text call InstallHooks first, which resets the
 * settings and routes the text into g_debug.
 */
#include "pc/render/pcdriver.h"

#include "engine/base/mathtypes.h"
#include "engine/display/display.h"
#include "engine/display/displayhooks.h"
#include "pc/render/pcsettings.h"
#include "pc/render/renderstate.h"
#include "pc/render/renderstatecache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pcdriver_test
{
std::vector<std::string> g_debug;

void InstallHooks()
{
    PC_Settings() = PCRenderSettings{};
    DISP_ShellHooks hooks{};
    // The lambda captures nothing and reaches the log as a namespace variable, so the hook stays
    // usable after this function returns.
    hooks.debugPrint = [](const char* text) { g_debug.emplace_back(text); };
    DISP_SetShellHooks(hooks);
    g_debug.clear();
}

TEST(PCDriverRequest, UnsupportedIdsWarnWithEightHexDigitsAndAllReturn0)
{
    InstallHooks();
    for (std::uint32_t id : {0u, 2u, 0x22u})
    {
        EXPECT_EQ(Xbox_l_Request(id, 0), 0);
    }
    EXPECT_EQ(g_debug,
              (std::vector<std::string>{"\nWARNING: Xbox_l_Request(): Unsupported request id (0x00000000)\n",
                                        "\nWARNING: Xbox_l_Request(): Unsupported request id (0x00000002)\n",
                                        "\nWARNING: Xbox_l_Request(): Unsupported request id (0x00000022)\n"}));
    g_debug.clear();
    // These ids also return 0 but print nothing, so the return value alone does not tell a silent
    // id from an unsupported one.
    for (std::uint32_t id : {31u, 32u, 35u})
    {
        EXPECT_EQ(Xbox_l_Request(id, 0), 0);
    }
    EXPECT_TRUE(g_debug.empty());
}

TEST(PCDriverRequest, FogIsOnOnlyWithTheRecordBitPixelFogAndTheSwitch)
{
    InstallHooks();
    DISP_FogRecord record{};
    record.start = 10.0f;
    record.end = 50.0f;
    record.density = 0.25f;
    record.colour = 0x80112233;
    // Bit 0 of the counter sets the record's flag, bit 1 the capability and bit 2 the switch. The
    // one case with fog on, 7, comes last, so it cannot leave the dirty bit set for the cases that
    // expect it clear.
    for (int bits = 0; bits < 8; ++bits)
    {
        SCOPED_TRACE(bits);
        record.flags = bits & 1;
        PC_Settings().capabilities = (bits & 2) ? PC_CAPS_PIXEL_FOG : 0;
        PC_Settings().switches[8] = (bits & 4) ? 1 : 0;
        EXPECT_EQ(Xbox_l_Request(DISP_REQUEST_FOG, reinterpret_cast<std::intptr_t>(&record)), 0);
        const bool on = bits == 7;
        EXPECT_EQ(g_RenderState.IsFogOn(), on);
        EXPECT_EQ(g_RenderStateCache.fogOn, on ? 1 : 0);
        EXPECT_EQ((g_RenderStateCache.dirty & RSC_FOG) != 0, on);
        if (on)
        {
            const float* c24 = g_RenderStateCache.constants[24];
            EXPECT_EQ(g_RenderState.GetFogColour(), 0x80332211u);
            EXPECT_EQ(c24[0], 10.0f);
            EXPECT_EQ(c24[1], 50.0f);
            EXPECT_EQ(c24[2], 0.25f);
            // The fourth float is 1 / (end - start), here 1 / (50 - 10).
            EXPECT_FLOAT_EQ(c24[3], 1.0f / 40.0f);
        }
    }
    EXPECT_TRUE(g_debug.empty());
}

TEST(PCDriverConversion, ColourSwapExchangesRedAndBlue)
{
    EXPECT_EQ(PCSwapRedBlue(0xAABBCCDD), 0xAADDCCBBu);
    EXPECT_EQ(PCSwapRedBlue(PCSwapRedBlue(0x12345678)), 0x12345678u);
}

TEST(PCDriverConversion, TheScaleBitScalesRowsByTheirFourthFloat)
{
    MATH_Matrix m{};
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            m.m[row][column] = static_cast<float>(row * 4 + column + 1);
        }
    }
    float out[16];
    m.flags = MATH_MF_ROTATION;
    PCConvertEngineMatrix(out, &m);
    for (int i = 0; i < 15; ++i)
    {
        EXPECT_EQ(out[i], static_cast<float>(i + 1));
    }
    EXPECT_EQ(out[15], 1.0f);
    m.flags = MATH_MF_ROTATION | MATH_MF_SCALE;
    PCConvertEngineMatrix(out, &m);
    // The input holds 1 to 16, so rows 0 to 2 carry the scales 4, 8 and 12: row 1 is 5, 6, 7 times
    // 8 = 40, 48, 56. Row 3 is the translation and stays unscaled; the fourth column becomes 0, 0,
    // 0, 1.
    const float expected[16] = {4, 8, 12, 0, 40, 48, 56, 0, 108, 120, 132, 0, 13, 14, 15, 1};
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(out[i], expected[i]) << i;
    }
}

TEST(PCDriver, InstallingWritesEverySlotAndReturns1)
{
    DISP_DisplayContext* context = DISP_CreateDisplayContext();
    EXPECT_EQ(DISP_InstallPCDriver(context), 1);
    // Reads the driver as a plain array of pointers, so a slot added to the structure needs the
    // count of 26 raised with it.
    const auto* slots = reinterpret_cast<void* const*>(&context->driver);
    for (int slot = 0; slot < 26; ++slot)
    {
        EXPECT_NE(slots[slot], nullptr) << slot;
    }
    EXPECT_EQ(context->driver.p_CreateDriverData(context), nullptr);
    EXPECT_EQ(context->driver.p_ReattachWindow(nullptr, context), nullptr);
    EXPECT_EQ(context->driver.l_InitTextureTables(context, 700, 150), 0);
    EXPECT_EQ(context->driver.l_PreloadTexture(context, nullptr, nullptr, 0), 0);
    EXPECT_EQ(context->driver.l_Request, Xbox_l_Request);
    EXPECT_EQ(context->driver.v_SetObjectMatrix, context->driver.v_SetObjectMatrix2);
    MATH_Matrix m = MATH_IdentityMatrix;
    m.m[3][0] = 9.0f;
    context->driver.v_SetObjectMatrix(&m);
    EXPECT_EQ(g_RenderStateCache.world.m[3][0], 9.0f);
    // The x translation sits in row 3 of the world matrix but in the fourth float of constant 4:
    // the constants hold the matrix transposed.
    EXPECT_EQ(g_RenderStateCache.constants[4][3], 9.0f);
    DISP_DestroyDisplayContext(context);
}

} // namespace pcdriver_test
