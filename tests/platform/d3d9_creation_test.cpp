// Adapter profiles, format checks and device creation of the headless device.
#include "platform/d3d9_control.h"

#include "tests/support/d3d_device.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>

namespace d3d9_creation_test
{
using D3DCreation = D3DDeviceTest;

// What one adapter profile should make visible. The adapter count, the identifier and the R16F
// check are asked of IDirect3D9, pixelShader and tempRegister of the caps of a created device.
struct ProfileCase
{
    PLAT_D3DProfileId id;
    UINT adapters;
    DWORD pixelShader;
    DWORD vendor;
    DWORD device;
    bool tempRegister;
    bool r16f;
    bool identifierReadable;
};

TEST_F(D3DCreation, EachProfileReportsExactlyItsFields)
{
    // Each row differs from the default row in what its profile is for. The other fields are
    // spelled out too, so a profile that changes more than that fails.
    const ProfileCase cases[] = {
        {PLAT_D3DProfileId::Default, 1, D3DPS_VERSION(2, 0), 0, 0, true, true, true},
        {PLAT_D3DProfileId::NoPixelShaders, 1, D3DPS_VERSION(0, 0), 0, 0, false, true, true},
        {PLAT_D3DProfileId::NoPixelShadersWithTempReg, 1, D3DPS_VERSION(0, 0), 0, 0, true, true, true},
        {PLAT_D3DProfileId::PixelShaders11, 1, D3DPS_VERSION(1, 1), 0, 0, true, true, true},
        {PLAT_D3DProfileId::NoR16F, 1, D3DPS_VERSION(2, 0), 0, 0, true, false, true},
        {PLAT_D3DProfileId::Vendor10DE201, 1, D3DPS_VERSION(2, 0), 0x10DE, 0x201, true, true, true},
        {PLAT_D3DProfileId::Vendor1002Listed, 1, D3DPS_VERSION(2, 0), 0x1002, 0x5960, true, true, true},
        {PLAT_D3DProfileId::Vendor1002Unlisted, 1, D3DPS_VERSION(2, 0), 0x1002, 0x7100, true, true, true},
        {PLAT_D3DProfileId::UnreadableIdentifier, 1, D3DPS_VERSION(2, 0), 0, 0, true, true, false},
        {PLAT_D3DProfileId::NoAdapters, 0, D3DPS_VERSION(2, 0), 0, 0, true, true, true},
    };
    for (const ProfileCase& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.id));
        // The profile is set before the interface is created, so each pass starts from a fresh
        // IDirect3D9 with that profile.
        PLAT_D3D_SetProfile(PLAT_D3D_Profile(c.id));
        IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(d3d, nullptr);
        EXPECT_EQ(d3d->GetAdapterCount(), c.adapters);
        // With no adapter there is nothing to identify or to create a device on, so that row ends
        // after the count.
        if (c.adapters > 0)
        {
            D3DADAPTER_IDENTIFIER9 id{};
            // The profile with the unreadable identifier must fail this call, while its device
            // below still has to work.
            EXPECT_EQ(SUCCEEDED(d3d->GetAdapterIdentifier(0, 0, &id)), c.identifierReadable);
            if (c.identifierReadable)
            {
                EXPECT_EQ(id.VendorId, c.vendor);
                EXPECT_EQ(id.DeviceId, c.device);
                EXPECT_STRNE(id.Description, "");
                EXPECT_STRNE(id.Driver, "");
            }
            const bool r16f = d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_RENDERTARGET,
                                                     D3DRTYPE_SURFACE, D3DFMT_R16F) == D3D_OK;
            EXPECT_EQ(r16f, c.r16f);
            IDirect3DDevice9* device = nullptr;
            D3DPRESENT_PARAMETERS parameters = TestPresentParameters(window_);
            ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, window_, 0x46, &parameters, &device), D3D_OK);
            D3DCAPS9 caps{};
            ASSERT_EQ(device->GetDeviceCaps(&caps), D3D_OK);
            EXPECT_EQ(caps.PixelShaderVersion, c.pixelShader);
            EXPECT_EQ(caps.VertexShaderVersion, D3DVS_VERSION(1, 1));
            EXPECT_EQ(caps.MaxVertexShaderConst, 256u);
            EXPECT_EQ(caps.MaxSimultaneousTextures, 8u);
            EXPECT_EQ(caps.MaxStreams, 4u);
            EXPECT_EQ(caps.MaxPointSize, 64.0f);
            EXPECT_EQ(caps.MaxTextureWidth, 4096u);
            EXPECT_EQ(caps.MaxTextureHeight, 4096u);
            EXPECT_TRUE(caps.TextureCaps & D3DPTEXTURECAPS_NONPOW2CONDITIONAL);
            EXPECT_TRUE(caps.DevCaps2 & D3DDEVCAPS2_CAN_STRETCHRECT_FROM_TEXTURES);
            EXPECT_TRUE(caps.RasterCaps & D3DPRASTERCAPS_FOGTABLE);
            EXPECT_TRUE(caps.PrimitiveMiscCaps & D3DPMISCCAPS_PERSTAGECONSTANT);
            // The mask gives the bit's own value, so it is turned into a bool before it is
            // compared with the row.
            EXPECT_EQ(bool(caps.PrimitiveMiscCaps & D3DPMISCCAPS_TSSARGTEMP), c.tempRegister);
            EXPECT_TRUE(caps.SrcBlendCaps & D3DPBLENDCAPS_DESTALPHA);
            EXPECT_TRUE(caps.DestBlendCaps & D3DPBLENDCAPS_INVDESTALPHA);
            // A null result pointer makes CreateQuery only say whether the type is supported, so
            // there is no query to release.
            EXPECT_EQ(device->CreateQuery(D3DQUERYTYPE_OCCLUSION, nullptr), D3D_OK);
            device->Release();
        }
        d3d->Release();
    }
    // The identifier read that fails by design must not count as a refusal either.
    EXPECT_EQ(PLAT_D3D_RefusalCount(), 0u);
}

TEST_F(D3DCreation, FormatChecksFollowTheDefaultProfile)
{
    struct FormatCase
    {
        DWORD usage;
        D3DRESOURCETYPE type;
        D3DFORMAT format;
        bool supported;
    };
    // The unsupported rows matter as much as the others: DXT1 is a texture format but not a render
    // target, and A8R8G8B8 is a render target but not a depth format.
    const FormatCase cases[] = {
        {0, D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8, true},
        {0, D3DRTYPE_TEXTURE, D3DFMT_X8R8G8B8, true},
        {0, D3DRTYPE_TEXTURE, D3DFMT_R5G6B5, true},
        {0, D3DRTYPE_TEXTURE, D3DFMT_A1R5G5B5, true},
        {0, D3DRTYPE_TEXTURE, D3DFMT_X1R5G5B5, true},
        {0, D3DRTYPE_TEXTURE, D3DFMT_A4R4G4B4, true},
        {0, D3DRTYPE_TEXTURE, D3DFMT_A8L8, true},
        {0, D3DRTYPE_TEXTURE, D3DFMT_V8U8, true},
        {0, D3DRTYPE_TEXTURE, D3DFMT_DXT1, true},
        {0, D3DRTYPE_TEXTURE, D3DFMT_DXT3, true},
        {0, D3DRTYPE_TEXTURE, D3DFMT_DXT5, true},
        {0, D3DRTYPE_TEXTURE, D3DFMT_P8, false},
        {D3DUSAGE_RENDERTARGET, D3DRTYPE_SURFACE, D3DFMT_A8R8G8B8, true},
        {D3DUSAGE_RENDERTARGET, D3DRTYPE_SURFACE, D3DFMT_X8R8G8B8, true},
        {D3DUSAGE_RENDERTARGET, D3DRTYPE_SURFACE, D3DFMT_R5G6B5, true},
        {D3DUSAGE_RENDERTARGET, D3DRTYPE_SURFACE, D3DFMT_R16F, true},
        {D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DFMT_DXT1, false},
        {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D16, true},
        {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D24X8, true},
        {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D24S8, true},
        {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D32, true},
        {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_A8R8G8B8, false},
    };
    for (const FormatCase& c : cases)
    {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(d3d_->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, c.usage, c.type, c.format) == D3D_OK,
                  c.supported);
    }
    EXPECT_EQ(d3d_->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_D16), D3D_OK);
    EXPECT_EQ(d3d_->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_D24S8), D3D_OK);
    // R16F passes the render target check above but not this one, so the two answers cannot come
    // from one list of formats.
    EXPECT_EQ(d3d_->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_R16F, D3DFMT_D16),
              D3DERR_NOTAVAILABLE);
    // Saying that a format is not available is an answer, not a refusal.
    EXPECT_EQ(PLAT_D3D_RefusalCount(), 0u);
}

TEST_F(D3DCreation, InjectedCreationFailures)
{
    PLAT_D3D_FailDirect3DCreate(true);
    EXPECT_EQ(Direct3DCreate9(D3D_SDK_VERSION), nullptr);
    // With the injected failure off, the null below has to come from the version number 32.
    PLAT_D3D_FailDirect3DCreate(false);
    EXPECT_EQ(Direct3DCreate9(32), nullptr);

    PLAT_D3DProfile twoAdapters = PLAT_D3D_Profile(PLAT_D3DProfileId::Default);
    // The default profile has one adapter; a second is needed to show that the failure stays with
    // adapter 0.
    twoAdapters.adapterCount = 2;
    PLAT_D3D_SetProfile(twoAdapters);
    PLAT_D3D_FailCreateDeviceOnAdapter(0);
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    D3DPRESENT_PARAMETERS parameters = TestPresentParameters(window_);
    IDirect3DDevice9* device = nullptr;
    EXPECT_TRUE(FAILED(d3d->CreateDevice(0, D3DDEVTYPE_HAL, window_, 0x46, &parameters, &device)));
    // A failed creation must leave the pointer null; the same variable then takes the device of
    // adapter 1.
    EXPECT_EQ(device, nullptr);
    ASSERT_EQ(d3d->CreateDevice(1, D3DDEVTYPE_HAL, window_, 0x46, &parameters, &device), D3D_OK);
    device->Release();
    d3d->Release();
    EXPECT_EQ(PLAT_D3D_RefusalCount(), 0u);
}

TEST_F(D3DCreation, BehaviourFlagsAreKept)
{
    // 0x46 and 0x56 carry the bit 0x40, and 0x26 carries 0x20. The 0x66 below carries both, and is
    // the one of these four values that is refused.
    for (DWORD behaviour : {0x46u, 0x56u, 0x26u})
    {
        D3DPRESENT_PARAMETERS parameters = TestPresentParameters(window_);
        IDirect3DDevice9* device = nullptr;
        ASSERT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, window_, behaviour, &parameters, &device), D3D_OK);
        EXPECT_EQ(PLAT_D3D_BehaviourFlags(device), behaviour);
        device->Release();
    }
    D3DPRESENT_PARAMETERS parameters = TestPresentParameters(window_);
    IDirect3DDevice9* device = nullptr;
    EXPECT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, window_, 0x66, &parameters, &device), D3DERR_INVALIDCALL);
    // Refusals are counted under the name of the interface and method. The three creations that
    // succeeded must not have added to this entry.
    EXPECT_EQ(PLAT_D3D_Refusals()["IDirect3D9::CreateDevice"], 1u);
}

// The value starts at 0 and the result code is dropped, so a failed read that writes nothing looks
// like a state of 0. The two readers below work alike.
DWORD State(IDirect3DDevice9* device, D3DRENDERSTATETYPE state)
{
    DWORD value = 0;
    device->GetRenderState(state, &value);
    return value;
}

DWORD StageState(IDirect3DDevice9* device, DWORD stage, D3DTEXTURESTAGESTATETYPE type)
{
    DWORD value = 0;
    device->GetTextureStageState(stage, type, &value);
    return value;
}

DWORD SamplerState(IDirect3DDevice9* device, DWORD sampler, D3DSAMPLERSTATETYPE type)
{
    DWORD value = 0;
    device->GetSamplerState(sampler, type, &value);
    return value;
}

// Called after creation and again after Reset, because both must leave the same states.
void ExpectDefaultStates(IDirect3DDevice9* device)
{
    EXPECT_EQ(State(device, D3DRS_ZENABLE), 1u);
    EXPECT_EQ(State(device, D3DRS_ZWRITEENABLE), 1u);
    EXPECT_EQ(State(device, D3DRS_ZFUNC), D3DCMP_LESSEQUAL);
    EXPECT_EQ(State(device, D3DRS_CULLMODE), D3DCULL_CCW);
    EXPECT_EQ(State(device, D3DRS_LIGHTING), 1u);
    EXPECT_EQ(State(device, D3DRS_ALPHABLENDENABLE), 0u);
    EXPECT_EQ(State(device, D3DRS_SRCBLEND), D3DBLEND_ONE);
    EXPECT_EQ(State(device, D3DRS_DESTBLEND), D3DBLEND_ZERO);
    EXPECT_EQ(State(device, D3DRS_ALPHAFUNC), D3DCMP_ALWAYS);
    EXPECT_EQ(State(device, D3DRS_FOGTABLEMODE), D3DFOG_NONE);
    // Render states are DWORDs, so a float state holds the bits of the float: 1.0 is 0x3F800000.
    EXPECT_EQ(State(device, D3DRS_FOGEND), std::bit_cast<DWORD>(1.0f));
    EXPECT_EQ(State(device, D3DRS_COLORWRITEENABLE), 0xFu);
    EXPECT_EQ(State(device, D3DRS_SHADEMODE), D3DSHADE_GOURAUD);
    EXPECT_EQ(State(device, D3DRS_FILLMODE), D3DFILL_SOLID);
    EXPECT_EQ(State(device, D3DRS_TEXTUREFACTOR), 0xFFFFFFFFu);
    EXPECT_EQ(State(device, D3DRS_BLENDOP), D3DBLENDOP_ADD);
    // Only the first stage works at the start; the disabled stage 1 ends the chain of stages.
    EXPECT_EQ(StageState(device, 0, D3DTSS_COLOROP), D3DTOP_MODULATE);
    EXPECT_EQ(StageState(device, 0, D3DTSS_ALPHAOP), D3DTOP_SELECTARG1);
    EXPECT_EQ(StageState(device, 1, D3DTSS_COLOROP), D3DTOP_DISABLE);
    EXPECT_EQ(StageState(device, 1, D3DTSS_ALPHAOP), D3DTOP_DISABLE);
    EXPECT_EQ(StageState(device, 0, D3DTSS_COLORARG1), D3DTA_TEXTURE);
    EXPECT_EQ(StageState(device, 0, D3DTSS_COLORARG2), D3DTA_CURRENT);
    // The default is the stage's own number, so stage 3 is asked: at stage 0 a plain zero would
    // pass too.
    EXPECT_EQ(StageState(device, 3, D3DTSS_TEXCOORDINDEX), 3u);
    EXPECT_EQ(StageState(device, 0, D3DTSS_RESULTARG), D3DTA_CURRENT);
    EXPECT_EQ(SamplerState(device, 0, D3DSAMP_ADDRESSU), D3DTADDRESS_WRAP);
    EXPECT_EQ(SamplerState(device, 0, D3DSAMP_MAGFILTER), D3DTEXF_POINT);
    EXPECT_EQ(SamplerState(device, 0, D3DSAMP_MIPFILTER), D3DTEXF_NONE);
    D3DVIEWPORT9 viewport{};
    // The viewport starts as the whole render target, which is 64 by 64 in these tests.
    device->GetViewport(&viewport);
    EXPECT_EQ(viewport.Width, 64u);
    EXPECT_EQ(viewport.Height, 64u);
}

TEST_F(D3DCreation, StatesStartAtTheDefaultsAndReadBack)
{
    ASSERT_TRUE(CreateDevice());
    ExpectDefaultStates(device_);

    // Lighting, the depth function, the blend factors and the write mask get values other than the
    // defaults checked above. A setter that drops its value is caught here, and the Reset below
    // has something to undo.
    const std::pair<D3DRENDERSTATETYPE, DWORD> renderStates[] = {
        {D3DRS_LIGHTING, 0},
        {D3DRS_DITHERENABLE, 1},
        {D3DRS_ZFUNC, D3DCMP_GREATER},
        {D3DRS_SRCBLEND, D3DBLEND_DESTCOLOR},
        {D3DRS_DESTBLEND, D3DBLEND_INVSRCCOLOR},
        {D3DRS_ALPHATESTENABLE, 1},
        {D3DRS_ALPHAREF, 0x80},
        {D3DRS_COLORWRITEENABLE, 8},
        {D3DRS_FOGCOLOR, 0x00FF8040},
        {D3DRS_DEPTHBIAS, std::bit_cast<DWORD>(-0.0005f)},
        {D3DRS_POINTSPRITEENABLE, 1},
        {D3DRS_SEPARATEALPHABLENDENABLE, 0},
    };
    for (const auto& [state, value] : renderStates)
    {
        EXPECT_EQ(device_->SetRenderState(state, value), D3D_OK);
        EXPECT_EQ(State(device_, state), value);
    }
    // Stage states are DWORDs as well; 0.25 travels as its bits and must come back unchanged.
    EXPECT_EQ(device_->SetTextureStageState(2, D3DTSS_BUMPENVMAT01, std::bit_cast<DWORD>(0.25f)), D3D_OK);
    EXPECT_EQ(StageState(device_, 2, D3DTSS_BUMPENVMAT01), std::bit_cast<DWORD>(0.25f));
    EXPECT_EQ(device_->SetSamplerState(1, D3DSAMP_BORDERCOLOR, 0xFF00FF00), D3D_OK);
    EXPECT_EQ(SamplerState(device_, 1, D3DSAMP_BORDERCOLOR), 0xFF00FF00u);

    D3DPRESENT_PARAMETERS parameters = TestPresentParameters(window_);
    // Reset puts the device back to its starting states: the write mask, set to 8 above, must be
    // 0xF again.
    ASSERT_EQ(device_->Reset(&parameters), D3D_OK);
    ExpectDefaultStates(device_);
    EXPECT_EQ(PLAT_D3D_RefusalCount(), 0u);
}

TEST_F(D3DCreation, ConstantsRoundTrip)
{
    ASSERT_TRUE(CreateDevice());
    // 256 registers of four floats. Each float is half its index, so no two are equal and a shift
    // by even one float shows up.
    std::vector<float> values(256 * 4);
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        values[i] = static_cast<float>(i) * 0.5f;
    }
    ASSERT_EQ(device_->SetVertexShaderConstantF(0, values.data(), 256), D3D_OK);
    std::vector<float> back(4 * 3);
    // Registers 253 to 255, the last three, which start at float 1012 with the value 506.
    ASSERT_EQ(device_->GetVertexShaderConstantF(253, back.data(), 3), D3D_OK);
    EXPECT_TRUE(std::equal(back.begin(), back.end(), values.begin() + 253 * 4));
    // Registers 28 to 31 are the last four of the pixel shader's 32. The buffer still holds vertex
    // values from 506 up, so a read that wrote nothing would fail the comparison.
    ASSERT_EQ(device_->SetPixelShaderConstantF(28, values.data(), 4), D3D_OK);
    ASSERT_EQ(device_->GetPixelShaderConstantF(28, back.data(), 3), D3D_OK);
    EXPECT_TRUE(std::equal(back.begin(), back.end(), values.begin()));

    // Both ranges start inside and end one register too far: 255 + 2 is 257 of 256, and 31 + 2 is
    // 33 of 32. Each is refused and counted once.
    EXPECT_EQ(device_->SetVertexShaderConstantF(255, values.data(), 2), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->SetPixelShaderConstantF(31, values.data(), 2), D3DERR_INVALIDCALL);
    EXPECT_EQ(PLAT_D3D_RefusalCount(), 2u);
}

} // namespace d3d9_creation_test
