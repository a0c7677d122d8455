/*
 * Implements the device's state, presentation and loss handling. Setters check their arguments as
 * a strict device would, then store them in arrays and bindings; a bad argument goes to
 * PLAT_D3D_Refuse and changes nothing. State methods hold the recursive mutex in shared_, which
 * resources share, so code called under it may call the device again. Construction and Reset
 * follow one order: settle the parameters, create the implicit surfaces, then set the default
 * states that bind them. Present moves the frame to the front surface or lets the rasteriser show
 * it, then turns the current draw journal into the last one.
 */
#include "platform/d3d9_device.h"

#include "platform/d3d9_format.h"
#include "platform/d3d9_injection.h"
#include "platform/draw_journal.h"
#include "platform/frame_capture.h"
#include "platform/native_window.h"
#include "platform/shadertokens.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace
{
using Lock = std::lock_guard<std::recursive_mutex>;

// Some render states are floats passed through a DWORD. The bits are kept, not the value: 1.0f is
// stored as 0x3F800000.
DWORD FloatBits(float value)
{
    return std::bit_cast<DWORD>(value);
}

// Adds the caller's reference before passing the pointer out. With nothing bound the caller gets
// null and no count changes.
template <class Interface, class Object> void HandOut(Object* object, Interface** out)
{
    if (object)
    {
        object->PublicAddRef();
    }
    *out = object;
}

// The two 32-bit formats that Reset accepts for the back buffer.
bool IsBackBufferFormat(D3DFORMAT format)
{
    return format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8;
}
} // namespace

// Registers last, so that PLAT_D3D_LoseDevice can only find a device that is fully built.
HeadlessDevice::HeadlessDevice(const PLAT_D3DProfile& profile, DWORD behaviour, const D3DPRESENT_PARAMETERS& parameters,
                               HWND window)
    : shared_(std::make_shared<PLAT_D3DShared>()), profile_(profile), behaviour_(behaviour), window_(window)
{
    // Resources hold shared_ too and may outlive the device. They reach it through this pointer,
    // which the destructor clears.
    shared_->device = this;
    // Without a factory rasteriser_ stays null, and the device only checks and records.
    if (PLAT_D3DRasteriserFactory factory = PLAT_D3D_RasteriserFactory())
    {
        rasteriser_ = factory();
        shared_->rasteriser = rasteriser_.get();
    }
    ApplyParameters(parameters);
    // Must come before the default states, which bind these surfaces as render target and depth
    // buffer and size the viewport from the back buffer.
    CreateImplicitSurfaces();
    SetDefaultStates();
    PLAT_D3D_RegisterDevice(this);
}

HeadlessDevice::~HeadlessDevice()
{
    // Done first, so that no new loss request can pick up a device that is being taken apart.
    PLAT_D3D_UnregisterDevice(this);
    Lock hold(shared_->lock);
    // Bindings are dropped while the rasteriser still exists, since releasing a surface or texture
    // may be the end of it.
    UnbindAll();
    backBuffer_.Set(nullptr);
    autoDepth_.Set(nullptr);
    front_.Set(nullptr);
    shared_->device = nullptr;
    // Resources that outlive the device keep only their host copies.
    shared_->rasteriser = nullptr;
    // Destroyed only after the shared pointer to it is cleared, so a surviving resource cannot
    // reach a dead rasteriser.
    rasteriser_.reset();
}

// Fills in what the caller left at zero, so later code can rely on a window, a size of at least
// 1x1 and a buffer count of at least 1.
void HeadlessDevice::ApplyParameters(const D3DPRESENT_PARAMETERS& parameters)
{
    parameters_ = parameters;
    if (!parameters_.hDeviceWindow)
    {
        parameters_.hDeviceWindow = window_;
    }
    // Stays empty in full-screen mode, where a zero size therefore becomes 1.
    RECT client{0, 0, 0, 0};
    if (parameters_.Windowed && (parameters_.BackBufferWidth == 0 || parameters_.BackBufferHeight == 0))
    {
        GetClientRect(parameters_.hDeviceWindow, &client);
    }
    // Each side is filled in separately: a request of 1024x0 over an 800x600 client area gives
    // 1024x600. The minimum of 1 covers a window with no client area.
    if (parameters_.BackBufferWidth == 0)
    {
        parameters_.BackBufferWidth = std::max<LONG>(1, client.right - client.left);
    }
    if (parameters_.BackBufferHeight == 0)
    {
        parameters_.BackBufferHeight = std::max<LONG>(1, client.bottom - client.top);
    }
    parameters_.BackBufferCount = std::max(1u, parameters_.BackBufferCount);
}

void HeadlessDevice::CreateImplicitSurfaces()
{
    const UINT width = parameters_.BackBufferWidth;
    const UINT height = parameters_.BackBufferHeight;
    // Replaces whatever the slot held, so the same code serves the first creation and each Reset.
    auto makeImplicit = [&](HeadlessBinding<HeadlessSurface>& slot, D3DFORMAT format, DWORD usage)
    {
        // Multisampling is fixed to none, whatever the parameters ask for.
        D3DSURFACE_DESC desc{format, D3DRTYPE_SURFACE, usage, D3DPOOL_DEFAULT, D3DMULTISAMPLE_NONE, 0, width, height};
        auto* surface = new HeadlessSurface(shared_, desc, nullptr);
        // The binding has to come before the release below: the new surface has only its creator's
        // reference, and giving that up first would leave nothing to keep it. Afterwards its
        // public count is zero, which is what Reset demands of default-pool resources.
        slot.Set(surface);
        surface->PublicRelease(); // the device's binding is what keeps it
    };
    makeImplicit(backBuffer_, parameters_.BackBufferFormat, D3DUSAGE_RENDERTARGET);
    if (parameters_.EnableAutoDepthStencil)
    {
        makeImplicit(autoDepth_, parameters_.AutoDepthStencilFormat, D3DUSAGE_DEPTHSTENCIL);
    }
    else
    {
        // After a Reset that no longer asks for automatic depth, the earlier surface must not stay
        // behind.
        autoDepth_.Set(nullptr);
    }
}

// Run at creation and after each successful Reset. Arrays are zeroed first, so the lines below
// name mostly the states whose default is not zero.
void HeadlessDevice::SetDefaultStates()
{
    std::fill(std::begin(renderStates_), std::end(renderStates_), 0u);
    DWORD* rs = renderStates_;
    // Depth testing starts on only when the device made its own depth surface.
    rs[D3DRS_ZENABLE] = parameters_.EnableAutoDepthStencil ? 1 : 0;
    rs[D3DRS_FILLMODE] = D3DFILL_SOLID;
    rs[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    rs[D3DRS_ZWRITEENABLE] = TRUE;
    rs[D3DRS_LASTPIXEL] = TRUE;
    rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    rs[D3DRS_CULLMODE] = D3DCULL_CCW;
    rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_FOGTABLEMODE] = D3DFOG_NONE;
    rs[D3DRS_FOGSTART] = FloatBits(0.0f);
    rs[D3DRS_FOGEND] = FloatBits(1.0f);
    rs[D3DRS_FOGDENSITY] = FloatBits(1.0f);
    rs[D3DRS_STENCILFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_STENCILMASK] = 0xFFFFFFFFu;
    rs[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFFu;
    rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFFu;
    rs[D3DRS_CLIPPING] = TRUE;
    rs[D3DRS_LIGHTING] = TRUE;
    rs[D3DRS_COLORVERTEX] = TRUE;
    rs[D3DRS_LOCALVIEWER] = TRUE;
    rs[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
    rs[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
    rs[D3DRS_POINTSIZE] = FloatBits(1.0f);
    rs[D3DRS_POINTSIZE_MIN] = FloatBits(1.0f);
    rs[D3DRS_POINTSCALE_A] = FloatBits(1.0f);
    rs[D3DRS_MULTISAMPLEANTIALIAS] = TRUE;
    rs[D3DRS_MULTISAMPLEMASK] = 0xFFFFFFFFu;
    // The upper limit for point size follows the adapter's capabilities, 64 in the default
    // profile.
    rs[D3DRS_POINTSIZE_MAX] = FloatBits(caps_.MaxPointSize);
    rs[D3DRS_COLORWRITEENABLE] = 0xF;
    rs[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
    rs[D3DRS_BLENDFACTOR] = 0xFFFFFFFFu;
    rs[D3DRS_SRCBLENDALPHA] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLENDALPHA] = D3DBLEND_ZERO;
    rs[D3DRS_BLENDOPALPHA] = D3DBLENDOP_ADD;

    for (DWORD stage = 0; stage < PLAT_D3D_STAGE_COUNT; ++stage)
    {
        DWORD* ts = stageStates_[stage];
        std::fill(ts, ts + PLAT_D3D_STAGESTATE_COUNT, 0u);
        // Only stage 0 starts active. A disabled colour operation ends the chain, so later stages
        // have no effect until they are set.
        ts[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        ts[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        ts[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        ts[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        ts[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        ts[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        // Stage n reads texture coordinate set n by default.
        ts[D3DTSS_TEXCOORDINDEX] = stage;
        ts[D3DTSS_COLORARG0] = D3DTA_CURRENT;
        ts[D3DTSS_ALPHAARG0] = D3DTA_CURRENT;
        ts[D3DTSS_RESULTARG] = D3DTA_CURRENT;
    }
    for (DWORD sampler = 0; sampler < PLAT_D3D_SAMPLER_COUNT; ++sampler)
    {
        DWORD* ss = samplerStates_[sampler];
        std::fill(ss, ss + PLAT_D3D_SAMPLERSTATE_COUNT, 0u);
        ss[D3DSAMP_ADDRESSU] = D3DTADDRESS_WRAP;
        ss[D3DSAMP_ADDRESSV] = D3DTADDRESS_WRAP;
        ss[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
        ss[D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
        ss[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        // With no mip filter, sampling stays on the top level until the renderer chooses
        // otherwise.
        ss[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
        ss[D3DSAMP_MAXANISOTROPY] = 1;
    }
    // An empty map stands for identity everywhere, as GetTransform answers for a state that was
    // never set.
    transforms_.clear();
    std::memset(vertexConstants_, 0, sizeof vertexConstants_);
    std::memset(pixelConstants_, 0, sizeof pixelConstants_);
    fvf_ = 0;
    // Takes the surfaces just created, so after a Reset the device draws to the new back buffer,
    // not to a target set earlier.
    renderTarget_.Set(backBuffer_.Get());
    depthStencil_.Set(autoDepth_.Get());
    viewport_ = {0, 0, parameters_.BackBufferWidth, parameters_.BackBufferHeight, 0.0f, 1.0f};
}

// Drops each reference the pipeline state holds. The implicit surfaces stay in their own slots,
// and the FVF is cleared by SetDefaultStates instead.
void HeadlessDevice::UnbindAll()
{
    renderTarget_.Set(nullptr);
    depthStencil_.Set(nullptr);
    for (auto& texture : textures_)
    {
        texture.Set(nullptr);
    }
    for (Stream& stream : streams_)
    {
        stream.buffer.Set(nullptr);
        stream.offset = 0;
        stream.stride = 0;
    }
    indices_.Set(nullptr);
    declaration_.Set(nullptr);
    vertexShader_.Set(nullptr);
    pixelShader_.Set(nullptr);
}

// Present counts the frames down and checks for zero after subtracting, so a count of 0 has to
// skip the lost state and go straight to waiting for a reset.
void HeadlessDevice::Lose(unsigned frames)
{
    Lock hold(shared_->lock);
    lostFrames_ = frames;
    cooperation_ = frames == 0 ? Cooperation::NotReset : Cooperation::Lost;
}

// Returns a copy made under the lock, so the caller can walk it while another thread goes on
// drawing.
std::vector<PLAT_D3DDrawRecord> HeadlessDevice::CurrentFrame()
{
    Lock hold(shared_->lock);
    return currentFrame_;
}

std::vector<PLAT_D3DDrawRecord> HeadlessDevice::LastFrame()
{
    Lock hold(shared_->lock);
    return lastFrame_;
}

unsigned HeadlessDevice::PresentCount()
{
    Lock hold(shared_->lock);
    return presents_;
}

HRESULT HeadlessDevice::TestCooperativeLevel()
{
    Lock hold(shared_->lock);
    switch (cooperation_)
    {
    case Cooperation::Lost:
        return D3DERR_DEVICELOST;
    case Cooperation::NotReset:
        return D3DERR_DEVICENOTRESET;
    default:
        return D3D_OK;
    }
}

HRESULT HeadlessDevice::GetDeviceCaps(D3DCAPS9* caps)
{
    if (!caps)
    {
        return PLAT_D3D_Refuse("IDirect3DDevice9::GetDeviceCaps");
    }
    *caps = caps_;
    return D3D_OK;
}

// All checks come before the first change, so a refused Reset leaves the device as it was, with
// its bindings and states intact.
HRESULT HeadlessDevice::Reset(D3DPRESENT_PARAMETERS* parameters)
{
    static constexpr const char* kCall = "IDirect3DDevice9::Reset";
    Lock hold(shared_->lock);
    // Too early rather than wrong: the caller is told to wait and no refusal is counted.
    if (cooperation_ == Cooperation::Lost)
    {
        return D3DERR_DEVICELOST;
    }
    if (!parameters || !IsBackBufferFormat(parameters->BackBufferFormat))
    {
        return PLAT_D3D_Refuse(kCall);
    }
    // Only references held by the caller count here. Resources that are merely bound to the device
    // do not block the Reset, as UnbindAll lets go of them.
    for (HeadlessResource* resource : defaultPool_)
    {
        if (resource->PublicRefs() > 0)
        {
            return PLAT_D3D_Refuse(kCall);
        }
    }
    // Asked only after the other checks, so a refused call does not use up the injected failure.
    if (PLAT_D3D_TakeResetFailure())
    {
        cooperation_ = Cooperation::NotReset;
        return D3DERR_DEVICELOST;
    }
    // Old bindings go first, or the new state would keep surfaces of the former size alive.
    UnbindAll();
    ApplyParameters(*parameters);
    *parameters = parameters_;
    CreateImplicitSurfaces();
    SetDefaultStates();
    cooperation_ = Cooperation::Ready;
    // A scene left open before the Reset is forgotten, so the next call must be BeginScene, not
    // EndScene.
    inScene_ = false;
    return D3D_OK;
}

// Runs in two parts: the frame is finished under the lock, then the wait for the display interval
// happens without it.
HRESULT HeadlessDevice::Present(const RECT* source, const RECT* destination, HWND window, const void* dirtyRegion)
{
    UINT interval;
    {
        Lock hold(shared_->lock);
        if (cooperation_ == Cooperation::Lost)
        {
            // With two frames to lose, the first call leaves 1 and the second reaches 0 and moves
            // on to waiting for a reset. Both still fail.
            if (--lostFrames_ == 0)
            {
                cooperation_ = Cooperation::NotReset;
            }
            return D3DERR_DEVICELOST;
        }
        if (cooperation_ == Cooperation::NotReset)
        {
            // Presenting never heals the device; from here only a successful Reset does.
            return D3DERR_DEVICELOST;
        }
        // Partial presents are not supported, and the scene must be closed. The window argument is
        // not checked, since the parameters decide where the frame goes.
        if (source || destination || dirtyRegion || inScene_)
        {
            return PLAT_D3D_Refuse("IDirect3DDevice9::Present");
        }
        HeadlessSurface* back = backBuffer_.Get();
        HeadlessSurface* front = Front(*back);
        // A rasteriser that shows the frame itself spares reading it back; the front copy is then read only
        // when asked for.
        const bool shown = rasteriser_ && rasteriser_->Present(back, front, parameters_.hDeviceWindow, gamma_);
        if (!shown)
        {
            // The copy works on host memory, so access to the back buffer is requested before it
            // and the front surface is marked as written after it.
            back->HostAccess();
            front->CopyPixels(*back);
            front->HostWritten();
        }
        if (rasteriser_)
        {
            rasteriser_->EndFrame();
        }
        // The counter rises only further down, so 1 is added to give the capture the same number
        // as the draw journal: after 4 presents both call this frame 5.
        PLAT_FrameCapture_Take(this, presents_ + 1);
        // Skipped when the rasteriser has shown the frame itself, since the front surface was not
        // filled here.
        if (!shown && PLAT_NativePresentWanted())
        {
            PLAT_NativePresent(parameters_.hDeviceWindow, front->Bits(), front->Desc().Width, front->Desc().Height,
                               gamma_);
        }
        // Swapped, not moved: the journal keeps its memory from frame to frame.
        lastFrame_.swap(currentFrame_);
        // What was swapped in is the journal from two frames ago; clearing it drops the records
        // but keeps the allocation.
        currentFrame_.clear();
        ++presents_;
        PLAT_DrawJournal_WriteFrame(presents_, lastFrame_);
        // Copied to a local, because the parameters may change once the lock is released.
        interval = parameters_.PresentationInterval;
    }
    // The wait is outside the lock: another thread may draw meanwhile.
    if (interval != D3DPRESENT_INTERVAL_IMMEDIATE)
    {
        pace_.Wait();
    }
    return D3D_OK;
}

// Creates the front surface on first use and again when size or format no longer match the back
// buffer, as after a Reset to another resolution. Otherwise the same one is reused.
HeadlessSurface* HeadlessDevice::Front(const HeadlessSurface& back)
{
    HeadlessSurface* front = front_.Get();
    const D3DSURFACE_DESC& desc = back.Desc();
    if (!front || front->Desc().Width != desc.Width || front->Desc().Height != desc.Height ||
        front->Desc().Format != desc.Format)
    {
        // In system memory: the device's own, never counted with the caller's default-pool resources.
        D3DSURFACE_DESC frontDesc = desc;
        frontDesc.Usage = 0;
        frontDesc.Pool = D3DPOOL_SYSTEMMEM;
        front = new HeadlessSurface(shared_, frontDesc, nullptr);
        front_.Set(front);
        front->PublicRelease(); // the device's binding is what keeps it
    }
    return front;
}

// Only buffer 0 of swap chain 0 can be fetched, even when the parameters asked for more back
// buffers.
HRESULT HeadlessDevice::GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface)
{
    Lock hold(shared_->lock);
    if (swapChain != 0 || index != 0 || type != D3DBACKBUFFER_TYPE_MONO || !surface)
    {
        return PLAT_D3D_Refuse("IDirect3DDevice9::GetBackBuffer");
    }
    HandOut(backBuffer_.Get(), surface);
    return D3D_OK;
}

void HeadlessDevice::SetGammaRamp(UINT swapChain, DWORD flags, const D3DGAMMARAMP* ramp)
{
    Lock hold(shared_->lock);
    if (swapChain != 0 || !ramp)
    {
        PLAT_D3D_Refuse("IDirect3DDevice9::SetGammaRamp");
        return;
    }
    // Only stored here; it is applied when a frame is shown, so a change becomes visible with the
    // next Present.
    gamma_ = *ramp;
}

void HeadlessDevice::GetGammaRamp(UINT swapChain, D3DGAMMARAMP* ramp)
{
    Lock hold(shared_->lock);
    if (ramp)
    {
        *ramp = gamma_;
    }
}

HRESULT HeadlessDevice::SetRenderTarget(DWORD index, IDirect3DSurface9* surface)
{
    static constexpr const char* kCall = "IDirect3DDevice9::SetRenderTarget";
    Lock hold(shared_->lock);
    auto* target = PLAT_HeadlessCast<HeadlessSurface>(surface);
    // A null surface is refused too: unlike the depth surface, the render target can be replaced
    // but not removed.
    if (index != 0 || !target || !(target->Desc().Usage & D3DUSAGE_RENDERTARGET))
    {
        return PLAT_D3D_Refuse(kCall);
    }
    renderTarget_.Set(target);
    // A viewport left from a larger target could reach outside the new one, so it is set back to
    // full size.
    viewport_ = {0, 0, target->Desc().Width, target->Desc().Height, 0.0f, 1.0f};
    return D3D_OK;
}

HRESULT HeadlessDevice::GetRenderTarget(DWORD index, IDirect3DSurface9** surface)
{
    Lock hold(shared_->lock);
    if (index != 0 || !surface)
    {
        return PLAT_D3D_Refuse("IDirect3DDevice9::GetRenderTarget");
    }
    HandOut(renderTarget_.Get(), surface);
    return D3D_OK;
}

HRESULT HeadlessDevice::SetDepthStencilSurface(IDirect3DSurface9* surface)
{
    Lock hold(shared_->lock);
    auto* depth = PLAT_HeadlessCast<HeadlessSurface>(surface);
    // Null passes and unbinds. The surface is compared apart from the cast result, so an object
    // that is not a headless surface is refused instead of being taken for null.
    if (surface && (!depth || !(depth->Desc().Usage & D3DUSAGE_DEPTHSTENCIL)))
    {
        return PLAT_D3D_Refuse("IDirect3DDevice9::SetDepthStencilSurface");
    }
    depthStencil_.Set(depth);
    return D3D_OK;
}

HRESULT HeadlessDevice::GetDepthStencilSurface(IDirect3DSurface9** surface)
{
    Lock hold(shared_->lock);
    if (!surface)
    {
        return PLAT_D3D_Refuse("IDirect3DDevice9::GetDepthStencilSurface");
    }
    // Having no depth surface is a normal state, so the answer is an error code without a counted
    // refusal.
    if (!depthStencil_.Get())
    {
        *surface = nullptr;
        return D3DERR_NOTAVAILABLE;
    }
    HandOut(depthStencil_.Get(), surface);
    return D3D_OK;
}

HRESULT HeadlessDevice::BeginScene()
{
    Lock hold(shared_->lock);
    if (inScene_)
    {
        return PLAT_D3D_Refuse("IDirect3DDevice9::BeginScene");
    }
    inScene_ = true;
    return D3D_OK;
}

HRESULT HeadlessDevice::EndScene()
{
    Lock hold(shared_->lock);
    if (!inScene_)
    {
        return PLAT_D3D_Refuse("IDirect3DDevice9::EndScene");
    }
    inScene_ = false;
    return D3D_OK;
}

HRESULT HeadlessDevice::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix)
{
    Lock hold(shared_->lock);
    if (!matrix)
    {
        return PLAT_D3D_Refuse("IDirect3DDevice9::SetTransform");
    }
    // Stored by state in a map, so only the transforms that were really set take up space.
    transforms_[state] = *matrix;
    return D3D_OK;
}

HRESULT HeadlessDevice::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix)
{
    Lock hold(shared_->lock);
    if (!matrix)
    {
        return PLAT_D3D_Refuse("IDirect3DDevice9::GetTransform");
    }
    const auto found = transforms_.find(state);
    if (found != transforms_.end())
    {
        *matrix = found->second;
        return D3D_OK;
    }
    *matrix = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    return D3D_OK;
}

HRESULT HeadlessDevice::SetViewport(const D3DVIEWPORT9* viewport)
{
    Lock hold(shared_->lock);
    HeadlessSurface* target = renderTarget_.Get();
    // The edges may touch but not pass the target's: on a target 800 wide, X 400 with Width 400 is
    // accepted and Width 401 refused.
    if (!viewport || !target || viewport->Width == 0 || viewport->Height == 0 ||
        viewport->X + viewport->Width > target->Desc().Width ||
        viewport->Y + viewport->Height > target->Desc().Height || viewport->MinZ < 0.0f || viewport->MaxZ > 1.0f)
    {
        return PLAT_D3D_Refuse("IDirect3DDevice9::SetViewport");
    }
    viewport_ = *viewport;
    return D3D_OK;
}

HRESULT HeadlessDevice::GetViewport(D3DVIEWPORT9* viewport)
{
    Lock hold(shared_->lock);
    if (!viewport)
    {
        return PLAT_D3D_Refuse("IDirect3DDevice9::GetViewport");
    }
    *viewport = viewport_;
    return D3D_OK;
}

HRESULT HeadlessDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    Lock hold(shared_->lock);
    // Only the state number is checked, because it indexes the array; the value is stored as
    // given.
    if (state >= PLAT_D3D_RENDERSTATE_COUNT)
    {
        return PLAT_D3D_Refuse("IDirect3DDevice9::SetRenderState");
    }
    renderStates_[state] = value;
    return D3D_OK;
}

HRESULT HeadlessDevice::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value)
{
    Lock hold(shared_->lock);
    if (state >= PLAT_D3D_RENDERSTATE_COUNT || !value)
    {
        return PLAT_D3D_Refuse("IDirect3DDevice9::GetRenderState");
    }
    *value = renderStates_[state];
    return D3D_OK;
}

HRESULT HeadlessDevice::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture)
{
    Lock hold(shared_->lock);
    auto* headless = PLAT_HeadlessCast<HeadlessTexture>(texture);
    // Refuses a stage beyond the adapter's limit, an object that is not a headless texture, and a
    // system-memory texture, which cannot be drawn from. Null passes and empties the stage.
    if (stage >= caps_.MaxSimultaneousTextures || (texture && !headless) ||
        (headless && headless->Pool() == D3DPOOL_SYSTEMMEM))
    {
        return PLAT_D3D_Refuse("IDirect3DDevice9::SetTexture");
    }
    textures_[stage].Set(headless);
    return D3D_OK;
}

HRESULT HeadlessDevice::GetTexture(DWORD stage, IDirect3DBaseTexture9** texture)
{
    Lock hold(shared_->lock);
    if (stage >= PLAT_D3D_SAMPLER_COUNT || !texture)
    {
        return PLAT_D3D_Refuse("IDirect3DDevice9::GetTexture");
    }
    HandOut(textures_[stage].Get(), texture);
    return D3D_OK;
}

HRESULT HeadlessDevice::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    Lock hold(shared_->lock);
    // Both indices are checked against the array sizes, not the adapter's capabilities.
    if (stage >= PLAT_D3D_STAGE_COUNT || type >= PLAT_D3D_STAGESTATE_COUNT)
    {
        return PLAT_D3D_Refuse("IDirect3DDevice9::SetTextureStageState");
    }
    stageStates_[stage][type] = value;
    return D3D_OK;
}

HRESULT HeadlessDevice::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value)
{
    Lock hold(shared_->lock);
    if (stage >= PLAT_D3D_STAGE_COUNT || type >= PLAT_D3D_STAGESTATE_COUNT || !value)
    {
        return PLAT_D3D_Refuse("IDirect3DDevice9::GetTextureStageState");
    }
    *value = stageStates_[stage][type];
    return D3D_OK;
}

HRESULT HeadlessDevice::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value)
{
    Lock hold(shared_->lock);
    if (sampler >= PLAT_D3D_SAMPLER_COUNT || type >= PLAT_D3D_SAMPLERSTATE_COUNT)
    {
        return PLAT_D3D_Refuse("IDirect3DDevice9::SetSamplerState");
    }
    samplerStates_[sampler][type] = value;
    return D3D_OK;
}

HRESULT HeadlessDevice::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value)
{
    Lock hold(shared_->lock);
    if (sampler >= PLAT_D3D_SAMPLER_COUNT || type >= PLAT_D3D_SAMPLERSTATE_COUNT || !value)
    {
        return PLAT_D3D_Refuse("IDirect3DDevice9::GetSamplerState");
    }
    *value = samplerStates_[sampler][type];
    return D3D_OK;
}

HRESULT HeadlessDevice::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride)
{
    Lock hold(shared_->lock);
    auto* headless = PLAT_HeadlessCast<HeadlessVertexBuffer>(buffer);
    // An offset equal to the buffer's length is still accepted. A null buffer unbinds the stream,
    // and then the offset is not checked.
    if (stream >= caps_.MaxStreams || (buffer && !headless) || stride > caps_.MaxStreamStride ||
        (headless && (headless->Pool() == D3DPOOL_SYSTEMMEM || offset > headless->Memory().Length())))
    {
        return PLAT_D3D_Refuse("IDirect3DDevice9::SetStreamSource");
    }
    streams_[stream].buffer.Set(headless);
    streams_[stream].offset = offset;
    streams_[stream].stride = stride;
    return D3D_OK;
}

HRESULT HeadlessDevice::GetStreamSource(UINT stream, IDirect3DVertexBuffer9** buffer, UINT* offset, UINT* stride)
{
    Lock hold(shared_->lock);
    if (stream >= caps_.MaxStreams || !buffer || !offset || !stride)
    {
        return PLAT_D3D_Refuse("IDirect3DDevice9::GetStreamSource");
    }
    HandOut(streams_[stream].buffer.Get(), buffer);
    *offset = streams_[stream].offset;
    *stride = streams_[stream].stride;
    return D3D_OK;
}

HRESULT HeadlessDevice::SetIndices(IDirect3DIndexBuffer9* buffer)
{
    Lock hold(shared_->lock);
    auto* headless = PLAT_HeadlessCast<HeadlessIndexBuffer>(buffer);
    if ((buffer && !headless) || (headless && headless->Pool() == D3DPOOL_SYSTEMMEM))
    {
        return PLAT_D3D_Refuse("IDirect3DDevice9::SetIndices");
    }
    indices_.Set(headless);
    return D3D_OK;
}

HRESULT HeadlessDevice::GetIndices(IDirect3DIndexBuffer9** buffer)
{
    Lock hold(shared_->lock);
    if (!buffer)
    {
        return PLAT_D3D_Refuse("IDirect3DDevice9::GetIndices");
    }
    HandOut(indices_.Get(), buffer);
    return D3D_OK;
}

HRESULT HeadlessDevice::SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration)
{
    Lock hold(shared_->lock);
    auto* headless = PLAT_HeadlessCast<HeadlessDeclaration>(declaration);
    if (declaration && !headless)
    {
        return PLAT_D3D_Refuse("IDirect3DDevice9::SetVertexDeclaration");
    }
    declaration_.Set(headless);
    // The FVF is cleared even for a null declaration, so that call leaves no vertex layout at all.
    fvf_ = 0;
    return D3D_OK;
}

HRESULT HeadlessDevice::GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration)
{
    Lock hold(shared_->lock);
    if (!declaration)
    {
        return PLAT_D3D_Refuse("IDirect3DDevice9::GetVertexDeclaration");
    }
    HandOut(declaration_.Get(), declaration);
    return D3D_OK;
}

HRESULT HeadlessDevice::SetFVF(DWORD fvf)
{
    Lock hold(shared_->lock);
    // An FVF that yields no elements could describe no vertex, so it is refused here instead of at
    // the draw.
    if (fvf != 0 && PLAT_D3D_FvfElements(fvf).empty())
    {
        return PLAT_D3D_Refuse("IDirect3DDevice9::SetFVF");
    }
    fvf_ = fvf;
    // A zero FVF leaves the declaration in place; only a real one replaces it. So at most one of
    // the two is in force.
    if (fvf != 0)
    {
        declaration_.Set(nullptr);
    }
    return D3D_OK;
}

HRESULT HeadlessDevice::GetFVF(DWORD* fvf)
{
    Lock hold(shared_->lock);
    if (!fvf)
    {
        return PLAT_D3D_Refuse("IDirect3DDevice9::GetFVF");
    }
    *fvf = fvf_;
    return D3D_OK;
}

// Copies the caller's elements up to the end marker while checking each one. Nothing is created
// unless all pass, so a refused call leaves the caller's pointer untouched.
HRESULT HeadlessDevice::CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                                IDirect3DVertexDeclaration9** declaration)
{
    static constexpr const char* kCall = "IDirect3DDevice9::CreateVertexDeclaration";
    static constexpr std::size_t kMaxElements = 64;
    Lock hold(shared_->lock);
    if (!elements || !declaration)
    {
        return PLAT_D3D_Refuse(kCall);
    }
    std::vector<D3DVERTEXELEMENT9> list;
    for (std::size_t i = 0; elements[i].Stream != 0xFF; ++i)
    {
        const D3DVERTEXELEMENT9& element = elements[i];
        // The range up to TEXCOORD covers position, blend weight, blend indices, normal, point
        // size and texture coordinate. Tangent and binormal come after it and are refused.
        const bool knownUsage = element.Usage <= D3DDECLUSAGE_TEXCOORD || element.Usage == D3DDECLUSAGE_POSITIONT ||
                                element.Usage == D3DDECLUSAGE_COLOR;
        // The count test stops an array without an end marker: 64 elements pass and a 65th is
        // refused.
        if (i == kMaxElements || element.Stream >= caps_.MaxStreams || PLAT_D3D_DeclTypeSize(element.Type) == 0 ||
            !knownUsage || element.Method != D3DDECLMETHOD_DEFAULT)
        {
            return PLAT_D3D_Refuse(kCall);
        }
        // A usage and index pair may appear once, even across streams, since a shader input must
        // have one source. TEXCOORD 0 and TEXCOORD 1 can stand together.
        for (const D3DVERTEXELEMENT9& earlier : list)
        {
            if (earlier.Usage == element.Usage && earlier.UsageIndex == element.UsageIndex)
            {
                return PLAT_D3D_Refuse(kCall);
            }
        }
        list.push_back(element);
    }
    *declaration = new HeadlessDeclaration(std::move(list));
    return D3D_OK;
}

HRESULT HeadlessDevice::CreateVertexShader(const DWORD* tokens, IDirect3DVertexShader9** shader)
{
    Lock hold(shared_->lock);
    // A stream longer than this is not something the assembler makes.
    static constexpr std::size_t kMaxTokens = 1u << 16;
    const std::size_t count = tokens ? PLAT_ShaderTokenCount(tokens, kMaxTokens) : 0;
    // The count is tested before the first token is read, which keeps null tokens from being
    // followed. That token carries the version and compares as a number: under a limit of vs_1_1,
    // 0xFFFE0101, a vs_2_0 stream starting with 0xFFFE0200 is refused.
    if (!shader || count == 0 || !PLAT_ShaderIsVertex(tokens[0]) || tokens[0] > caps_.VertexShaderVersion)
    {
        return PLAT_D3D_Refuse("IDirect3DDevice9::CreateVertexShader");
    }
    *shader = new HeadlessVertexShader(std::vector<DWORD>(tokens, tokens + count));
    return D3D_OK;
}

HRESULT HeadlessDevice::CreatePixelShader(const DWORD* tokens, IDirect3DPixelShader9** shader)
{
    Lock hold(shared_->lock);
    static constexpr std::size_t kMaxTokens = 1u << 16;
    const std::size_t count = tokens ? PLAT_ShaderTokenCount(tokens, kMaxTokens) : 0;
    // A profile without pixel shaders has the limit 0xFFFF0000, so any real pixel shader version
    // lies above it and is refused.
    if (!shader || count == 0 || !PLAT_ShaderIsPixel(tokens[0]) || tokens[0] > caps_.PixelShaderVersion)
    {
        return PLAT_D3D_Refuse("IDirect3DDevice9::CreatePixelShader");
    }
    *shader = new HeadlessPixelShader(std::vector<DWORD>(tokens, tokens + count));
    return D3D_OK;
}

HRESULT HeadlessDevice::SetVertexShader(IDirect3DVertexShader9* shader)
{
    Lock hold(shared_->lock);
    auto* headless = PLAT_HeadlessCast<HeadlessVertexShader>(shader);
    if (shader && !headless)
    {
        return PLAT_D3D_Refuse("IDirect3DDevice9::SetVertexShader");
    }
    // Null unbinds the shader and returns vertex work to the fixed pipeline.
    vertexShader_.Set(headless);
    return D3D_OK;
}

HRESULT HeadlessDevice::GetVertexShader(IDirect3DVertexShader9** shader)
{
    Lock hold(shared_->lock);
    if (!shader)
    {
        return PLAT_D3D_Refuse("IDirect3DDevice9::GetVertexShader");
    }
    HandOut(vertexShader_.Get(), shader);
    return D3D_OK;
}

HRESULT HeadlessDevice::SetPixelShader(IDirect3DPixelShader9* shader)
{
    Lock hold(shared_->lock);
    auto* headless = PLAT_HeadlessCast<HeadlessPixelShader>(shader);
    if (shader && !headless)
    {
        return PLAT_D3D_Refuse("IDirect3DDevice9::SetPixelShader");
    }
    pixelShader_.Set(headless);
    return D3D_OK;
}

HRESULT HeadlessDevice::GetPixelShader(IDirect3DPixelShader9** shader)
{
    Lock hold(shared_->lock);
    if (!shader)
    {
        return PLAT_D3D_Refuse("IDirect3DDevice9::GetPixelShader");
    }
    HandOut(pixelShader_.Get(), shader);
    return D3D_OK;
}

HRESULT HeadlessDevice::SetVertexShaderConstantF(UINT start, const float* data, UINT count)
{
    Lock hold(shared_->lock);
    // Written as a subtraction so that a huge count cannot wrap past the limit: with 256 registers
    // and start 250, a count of 6 fits and 7 is refused.
    if (!data || start > caps_.MaxVertexShaderConst || count > caps_.MaxVertexShaderConst - start)
    {
        return PLAT_D3D_Refuse("IDirect3DDevice9::SetVertexShaderConstantF");
    }
    // Four floats to a register: a count of 2 copies 32 bytes.
    std::memcpy(vertexConstants_[start], data, std::size_t(count) * 4 * sizeof(float));
    return D3D_OK;
}

HRESULT HeadlessDevice::GetVertexShaderConstantF(UINT start, float* data, UINT count)
{
    Lock hold(shared_->lock);
    if (!data || start > caps_.MaxVertexShaderConst || count > caps_.MaxVertexShaderConst - start)
    {
        return PLAT_D3D_Refuse("IDirect3DDevice9::GetVertexShaderConstantF");
    }
    std::memcpy(data, vertexConstants_[start], std::size_t(count) * 4 * sizeof(float));
    return D3D_OK;
}

HRESULT HeadlessDevice::SetPixelShaderConstantF(UINT start, const float* data, UINT count)
{
    Lock hold(shared_->lock);
    // ps.1.x reaches c0-c7, ps.2.0 c0-c31.
    const UINT registers = caps_.PixelShaderVersion >= D3DPS_VERSION(2, 0) ? 32 : 8;
    if (!data || start > registers || count > registers - start)
    {
        return PLAT_D3D_Refuse("IDirect3DDevice9::SetPixelShaderConstantF");
    }
    std::memcpy(pixelConstants_[start], data, std::size_t(count) * 4 * sizeof(float));
    return D3D_OK;
}

HRESULT HeadlessDevice::GetPixelShaderConstantF(UINT start, float* data, UINT count)
{
    Lock hold(shared_->lock);
    // Reads may span all 32 registers under any shader version. With a ps.1.x limit, c8 to c31
    // cannot be set and read as zero.
    if (!data || start > 32 || count > 32 - start)
    {
        return PLAT_D3D_Refuse("IDirect3DDevice9::GetPixelShaderConstantF");
    }
    std::memcpy(data, pixelConstants_[start], std::size_t(count) * 4 * sizeof(float));
    return D3D_OK;
}

HRESULT HeadlessDevice::CreateQuery(D3DQUERYTYPE type, IDirect3DQuery9** query)
{
    Lock hold(shared_->lock);
    // An unsupported query is an expected answer, not a misuse, so it is not counted as a refusal.
    if (type != D3DQUERYTYPE_OCCLUSION || !profile_.occlusionQueries)
    {
        return D3DERR_NOTAVAILABLE;
    }
    if (query)
    {
        *query = new HeadlessQuery(shared_);
    }
    return D3D_OK;
}

bool HeadlessDevice::ReadDepth(std::vector<float>* depths, UINT* width, UINT* height)
{
    HeadlessSurface* depth = depthStencil_.Get();
    // Without a rasteriser nothing was drawn into the surface: its host copy holds no scene.
    if (!rasteriser_ || !depth)
    {
        return false;
    }
    *width = depth->Desc().Width;
    *height = depth->Desc().Height;
    // The size is already written at this point, so it may be filled in although the read fails.
    // PLAT_D3D_ReadDepth clears it in that case.
    return rasteriser_->ReadDepth(depth, depths);
}
