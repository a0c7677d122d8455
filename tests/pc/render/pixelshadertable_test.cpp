/*
 * Checks which pixel shader ids the table fills, which it reports as available, and what selecting
 * one sends to the device. The outcome depends on two inputs that must be in place before Attach:
 * the device profile, which says what the device can do, and the capability word, which says what
 * the renderer believes it can do. Tests set the two to agree or to differ, attach, then question
 * the table and read the state back from the device. An id can thus have no object, an object that
 * is unavailable, or an available object without a device handle.
 */
#include "pc/render/pixelshadertable.h"

#include "pc/render/pcrender.h"
#include "platform/d3dx.h"
#include "tests/pc/render/renderer_fixture.h"

#include <cstring>
#include <string>

namespace pixelshadertable_test
{
class PixelShaderTableTest : public RendererTest
{
protected:
    // Sets profile and capabilities before attaching, because the table is filled and validated
    // during Attach. capsOff is removed first and capsOn added last, so a bit given in both ends
    // up set.
    void AttachWith(PLAT_D3DProfileId profile, std::uint32_t capsOn, std::uint32_t capsOff)
    {
        PLAT_D3D_SetProfile(PLAT_D3D_Profile(profile));
        PC_Settings().capabilities = (kDefaultProfileCaps & ~capsOff) | capsOn;
        ASSERT_EQ(Attach(), 0);
    }

    DWORD Stage(DWORD stage, D3DTEXTURESTAGESTATETYPE type)
    {
        DWORD value = 0;
        device_->GetTextureStageState(stage, type, &value);
        return value;
    }

    DWORD State(D3DRENDERSTATETYPE type)
    {
        DWORD value = 0;
        device_->GetRenderState(type, &value);
        return value;
    }
};

TEST_F(PixelShaderTableTest, DepthMapShadowsGetThePs20Texts)
{
    AttachWith(PLAT_D3DProfileId::Default, 0, 0);
    ASSERT_EQ(PC_ShadowTechnique(), 1);
    for (int id = 1; id <= 40; ++id)
    {
        SCOPED_TRACE(id);
        EXPECT_NE(FixedShaderHandle(id), nullptr);
        EXPECT_EQ(g_PixelShaderTable.IsAvailable(id), 1);
    }
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // text begins with this version line.
    EXPECT_EQ(std::string(PCPixelShaderText(13, true)).rfind("ps.2.0\n", 0), 0u);
    // Id 41 has an object only in the setup without pixel shaders further down; id 42 has none in
    // either.
    EXPECT_EQ(g_PixelShaderTable.Shader(41), nullptr);
    EXPECT_EQ(g_PixelShaderTable.Shader(42), nullptr);
    EXPECT_TRUE(TakeDebug().empty());
}

TEST_F(PixelShaderTableTest, OtherTechniquesLeaveId13EmptyAndUseThePs11Texts)
{
    AttachWith(PLAT_D3DProfileId::NoR16F, 0, 0);
    ASSERT_EQ(PC_ShadowTechnique(), 2);
    // Unlike a failed validation, an empty id has no object at all, and it is reported as
    // unavailable too.
    EXPECT_EQ(g_PixelShaderTable.Shader(13), nullptr);
    EXPECT_EQ(g_PixelShaderTable.IsAvailable(13), 0);
    for (int id = 28; id <= 37; ++id)
    {
        EXPECT_EQ(std::string(PCPixelShaderText(id, false)).rfind("ps.1.1\n", 0), 0u) << id;
        EXPECT_NE(FixedShaderHandle(id), nullptr) << id;
    }
}

TEST_F(PixelShaderTableTest, FixedProgramsWithoutTheTemporaryRegisterAreLeftOut)
{
    AttachWith(PLAT_D3DProfileId::NoPixelShaders, 0, PC_CAPS_PIXEL_SHADERS_11 | PC_CAPS_FFP_HAS_TEMP_REG);
    const int fixed[] = {0, 1, 2, 3, 4, 5, 11, 25, 26, 39, 40};
    for (int id : fixed)
    {
        EXPECT_NE(g_PixelShaderTable.Shader(id), nullptr) << id;
        EXPECT_EQ(g_PixelShaderTable.IsAvailable(id), 1) << id;
    }
    // Ids 6 to 9 and 24 are missing for want of the temporary register: the next test clears just
    // the pixel shader bit, keeps the register bit, and gets objects for them.
    for (int id : {6, 7, 8, 9, 24, 10, 13, 28, 42})
    {
        EXPECT_EQ(g_PixelShaderTable.Shader(id), nullptr) << id;
        EXPECT_EQ(g_PixelShaderTable.IsAvailable(id), 0) << id;
    }
    EXPECT_NE(g_PixelShaderTable.Shader(41), nullptr);
    // Ids that were left out are not validated, so they produce no failure lines.
    EXPECT_TRUE(TakeDebug().empty());
}

TEST_F(PixelShaderTableTest, AFailedValidationClearsTheIdWithADebugLine)
{
    // The capability word claims a temporary register that the device profile lacks. The programs
    // are therefore built, fail validation on the device, and keep their objects while their
    // availability is cleared.
    AttachWith(PLAT_D3DProfileId::NoPixelShaders, PC_CAPS_FFP_HAS_TEMP_REG, PC_CAPS_PIXEL_SHADERS_11);
    for (int id : {6, 7, 8, 9, 24})
    {
        EXPECT_NE(g_PixelShaderTable.Shader(id), nullptr) << id;
        EXPECT_EQ(g_PixelShaderTable.IsAvailable(id), 0) << id;
    }
    EXPECT_EQ(TakeDebug(), (std::vector<std::string>{"ValidatePixelShaders failed for shader 6\n",
                                                     "ValidatePixelShaders failed for shader 7\n",
                                                     "ValidatePixelShaders failed for shader 8\n",
                                                     "ValidatePixelShaders failed for shader 9\n",
                                                     "ValidatePixelShaders failed for shader 24\n"}));
}

TEST_F(PixelShaderTableTest, Id25NeedsPerStageConstantsWithoutPixelShaders)
{
    PLAT_D3DProfile profile = PLAT_D3D_Profile(PLAT_D3DProfileId::NoPixelShadersWithTempReg);
    // Id 25 reads D3DTA_CONSTANT in stage 0, which needs this device capability. Id 6 uses the
    // texture factor instead, so it stays available and shows that the temporary register still
    // works.
    profile.caps.PrimitiveMiscCaps &= ~D3DPMISCCAPS_PERSTAGECONSTANT;
    PLAT_D3D_SetProfile(profile);
    PC_Settings().capabilities = kDefaultProfileCaps & ~PC_CAPS_PIXEL_SHADERS_11;
    ASSERT_EQ(Attach(), 0);
    EXPECT_EQ(g_PixelShaderTable.IsAvailable(25), 0);
    EXPECT_EQ(g_PixelShaderTable.IsAvailable(6), 1);
    TakeDebug();
}

TEST_F(PixelShaderTableTest, AnAssemblyFailureKeepsTheIdWithANullHandle)
{
    // Has to come before the attach, since that is when the shader texts are assembled.
    PLAT_D3DX_FailAssemblyOf(PCPixelShaderText(12, true));
    AttachWith(PLAT_D3DProfileId::Default, 0, 0);
    PLAT_D3DX_FailAssemblyOf("");
    ASSERT_NE(g_PixelShaderTable.Shader(12), nullptr);
    // Availability stays 1 although there is no device shader, so IsAvailable alone does not prove
    // that a handle exists.
    EXPECT_EQ(FixedShaderHandle(12), nullptr);
    EXPECT_EQ(g_PixelShaderTable.IsAvailable(12), 1);
    // Other lines may be logged as well, and the text after the bracket is left open, so one line
    // with the right beginning is enough.
    bool reported = false;
    for (const std::string& line : TakeLog())
    {
        reported = reported || line.rfind("[D3DError] PCProgrammablePixelShader::PCProgrammablePixelShader() - "
                                          "Call to D3DXAssembleShader() failed [",
                                          0) == 0;
    }
    EXPECT_TRUE(reported);
}

TEST_F(PixelShaderTableTest, TheConstantColourGoesToC7OrTheClampedTextureFactor)
{
    for (const bool shaders : {false, true})
    {
        SCOPED_TRACE(shaders);
        AttachWith(shaders ? PLAT_D3DProfileId::Default : PLAT_D3DProfileId::NoPixelShaders, 0,
                   shaders ? 0 : PC_CAPS_PIXEL_SHADERS_11);
        // A known value, so that the shader case can show the texture factor was left alone.
        device_->SetRenderState(D3DRS_TEXTUREFACTOR, 0x12345678);
        g_PixelShaderTable.SetConstantColour(1.2f, 0.5f, -1.0f, 1.0f);
        float c7[4] = {};
        device_->GetPixelShaderConstantF(7, c7, 1);
        if (shaders)
        {
            // A shader constant is a float register and keeps values outside 0 to 1.
            EXPECT_EQ(c7[0], 1.2f);
            EXPECT_EQ(c7[2], -1.0f);
            EXPECT_EQ(State(D3DRS_TEXTUREFACTOR), 0x12345678u);
        }
        else
        {
            // Each channel is clamped to 0 to 1 and packed as alpha, red, green, blue: 1.0 gives
            // FF, 1.2 gives FF, 0.5 gives 80 and -1.0 gives 00.
            EXPECT_EQ(State(D3DRS_TEXTUREFACTOR), 0xFFFF8000u);
        }
        // Needed inside the loop, because the next round attaches again with another profile.
        Detach();
    }
}

TEST_F(PixelShaderTableTest, FixedProgramsProgramTheirStages)
{
    AttachWith(PLAT_D3DProfileId::NoPixelShadersWithTempReg, 0, PC_CAPS_PIXEL_SHADERS_11);
    struct Row
    {
        int id;
        DWORD stage;
        D3DTEXTURESTAGESTATETYPE type;
        DWORD value;
    };
    const Row rows[] = {
        {0, 0, D3DTSS_COLOROP, D3DTOP_MODULATE2X},
        {0, 1, D3DTSS_COLOROP, D3DTOP_DISABLE},
        {3, 0, D3DTSS_COLORARG1, D3DTA_DIFFUSE},
        {5, 0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE},
        {6, 0, D3DTSS_RESULTARG, D3DTA_TEMP},
        {6, 1, D3DTSS_COLORARG2, D3DTA_TFACTOR},
        {6, 1, D3DTSS_ALPHAARG1, D3DTA_TEMP},
        {6, 2, D3DTSS_COLOROP, D3DTOP_LERP},
        {6, 2, D3DTSS_COLORARG0, D3DTA_CURRENT | D3DTA_ALPHAREPLICATE},
        {6, 2, D3DTSS_COLORARG1, D3DTA_CURRENT},
        {6, 2, D3DTSS_COLORARG2, D3DTA_TEMP},
        {6, 3, D3DTSS_COLOROP, D3DTOP_DISABLE},
        {7, 1, D3DTSS_COLORARG2, D3DTA_DIFFUSE},
        {7, 2, D3DTSS_COLORARG1, D3DTA_TEMP},
        {9, 2, D3DTSS_COLORARG1, D3DTA_CURRENT},
        {11, 0, D3DTSS_COLORARG1, D3DTA_TFACTOR},
        {24, 1, D3DTSS_COLOROP, D3DTOP_SUBTRACT},
        {24, 2, D3DTSS_COLORARG1, D3DTA_TEMP},
        {25, 0, D3DTSS_COLOROP, D3DTOP_MULTIPLYADD},
        {25, 0, D3DTSS_COLORARG0, D3DTA_CONSTANT},
        {26, 0, D3DTSS_COLOROP, D3DTOP_BLENDTEXTUREALPHA},
        {39, 1, D3DTSS_ALPHAOP, D3DTOP_ADD},
        {41, 3, D3DTSS_COLORARG2, D3DTA_DIFFUSE},
        {41, 0, D3DTSS_COLOROP, D3DTOP_DISABLE},
    };
    for (const Row& row : rows)
    {
        g_PixelShaderTable.Select(row.id);
        EXPECT_EQ(Stage(row.stage, row.type), row.value) << row.id << " stage " << row.stage << " state " << row.type;
    }
    g_PixelShaderTable.Select(2);
    EXPECT_EQ(State(D3DRS_TEXTUREFACTOR), 0x3F3F3F3Fu);
    const float grey[3] = {0.5f, 0.5f, 0.5f};
    const float red[3] = {1.0f, 0.0f, 0.0f};
    const float blue[3] = {0.0f, 0.0f, 1.0f};
    PCSetFixedShaderColours(grey, red, blue);
    g_PixelShaderTable.Select(24);
    // The grey of 0.5 arrives as BF, which is 191 of 255 or about 0.75, and not as 80.
    EXPECT_EQ(State(D3DRS_TEXTUREFACTOR), 0xFFBFBFBFu);
    g_PixelShaderTable.Select(25);
    // Id 25 splits its colours: red travels in the texture factor and blue in the constant of
    // stage 0.
    EXPECT_EQ(State(D3DRS_TEXTUREFACTOR), 0xFFFF0000u);
    EXPECT_EQ(Stage(0, D3DTSS_CONSTANT), 0xFF0000FFu);
    // An id without an object, or outside the table, leaves the device as it was.
    g_PixelShaderTable.Select(42);
    g_PixelShaderTable.Select(43);
    g_PixelShaderTable.Select(-1);
    // Still the operation of id 25, the last id selected that has an object.
    EXPECT_EQ(Stage(0, D3DTSS_COLOROP), D3DTOP_MULTIPLYADD);
}

// Validation applies every id in turn; the draws that follow, before any special pass, must not run with the
// last one validated (id 40 reads a texture and takes its alpha from c7).
TEST_F(PixelShaderTableTest, ValidationEndsOnTheDefaultPixelStage)
{
    for (const auto& [profile, capsOff] :
         {std::pair{PLAT_D3DProfileId::Default, 0u},
          std::pair{PLAT_D3DProfileId::NoPixelShaders, PC_CAPS_PIXEL_SHADERS_11 | PC_CAPS_FFP_HAS_TEMP_REG}})
    {
        SCOPED_TRACE(static_cast<int>(profile));
        AttachWith(profile, 0, capsOff);
        IDirect3DPixelShader9* shader = nullptr;
        // The call must succeed before the null means anything: it then says that no pixel shader
        // is bound and the fixed stages apply.
        ASSERT_EQ(device_->GetPixelShader(&shader), D3D_OK);
        EXPECT_EQ(shader, nullptr);
        EXPECT_EQ(Stage(0, D3DTSS_COLOROP), DWORD{D3DTOP_MODULATE2X});
        EXPECT_EQ(Stage(0, D3DTSS_ALPHAOP), DWORD{D3DTOP_MODULATE});
        EXPECT_EQ(Stage(0, D3DTSS_ALPHAARG2), DWORD{D3DTA_DIFFUSE});
        // Disabling stage 1 also ends the cascade for the stages after it, so leftovers there have
        // no effect.
        EXPECT_EQ(Stage(1, D3DTSS_COLOROP), DWORD{D3DTOP_DISABLE});
        Detach();
    }
}

} // namespace pixelshadertable_test
