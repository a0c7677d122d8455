// The headless device: every state mirrored, every resource in memory, every call checked, every draw
// journaled, nothing rasterised. Clears, copies and presents move real bytes.
#pragma once

#include "platform/d3d9_control.h"
#include "platform/d3d9_resources.h"
#include "platform/draw_journal.h"
#include "platform/present_pace.h"

#include <map>
#include <set>

// A device binding: holds the object through its binding count.
template <class Object> class HeadlessBinding
{
public:
    HeadlessBinding() = default;
    // Copying is barred because two holders of one pointer would share a single Bind, and both
    // destructors would then call Unbind for it.
    HeadlessBinding(const HeadlessBinding&) = delete;
    HeadlessBinding& operator=(const HeadlessBinding&) = delete;
    // Goes through Set so that an object still held gets the Unbind that matches its Bind. An
    // empty binding passes through without touching anything.
    ~HeadlessBinding() { Set(nullptr); }
    // Binds the new object before unbinding the old one. Setting the object already held takes a
    // binding count of 1 to 2 and back to 1. In the reverse order it would touch 0 in between, and
    // the object could be given up while still wanted. Null empties the binding.
    void Set(Object* object)
    {
        if (object)
        {
            object->Bind();
        }
        if (object_)
        {
            object_->Unbind();
        }
        object_ = object;
    }
    // Hands out the bare pointer without adding to a count, so it stays good just as long as
    // something else holds the object.
    Object* Get() const { return object_; }

private:
    Object* object_ = nullptr;
};

class HeadlessDevice final : public IDirect3DDevice9, public HeadlessObject
{
public:
    // The profile and the parameters come in by reference but are kept by value in profile_ and
    // parameters_, so the caller's structures need not outlive the call.
    HeadlessDevice(const PLAT_D3DProfile& profile, DWORD behaviour, const D3DPRESENT_PARAMETERS& parameters,
                   HWND window);
    ~HeadlessDevice() override;

    // Test control.
    void Lose(unsigned frames);
    // Returned by value: the caller gets its own copy of the records, which later draws cannot
    // change. The same holds for LastFrame.
    std::vector<PLAT_D3DDrawRecord> CurrentFrame();
    std::vector<PLAT_D3DDrawRecord> LastFrame();
    unsigned PresentCount();
    DWORD Behaviour() const { return behaviour_; }
    // The lock and device record shared with the resources (PLAT_D3DDeviceLock).
    const std::shared_ptr<PLAT_D3DShared>& SharedState() const { return shared_; }
    // The window depths of the current depth-stencil surface (PLAT_D3D_ReadDepth).
    bool ReadDepth(std::vector<float>* depths, UINT* width, UINT* height);
    // Default-pool resources report here while they live.
    void Track(HeadlessResource* resource) { defaultPool_.insert(resource); }
    // The set holds bare pointers and owns nothing, so a resource must be forgotten before its
    // memory goes. Tracking twice leaves one entry, and forgetting one that is absent does
    // nothing.
    void Forget(HeadlessResource* resource) { defaultPool_.erase(resource); }

    // The interface's reference calls go to the public count in HeadlessObject. Bindings use Bind
    // and Unbind instead.
    ULONG AddRef() override { return PublicAddRef(); }
    ULONG Release() override { return PublicRelease(); }
    HRESULT TestCooperativeLevel() override;
    HRESULT GetDeviceCaps(D3DCAPS9* caps) override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* parameters) override;
    HRESULT Present(const RECT* source, const RECT* destination, HWND window, const void* dirtyRegion) override;
    HRESULT GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface) override;
    void SetGammaRamp(UINT swapChain, DWORD flags, const D3DGAMMARAMP* ramp) override;
    void GetGammaRamp(UINT swapChain, D3DGAMMARAMP* ramp) override;
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** texture, HANDLE* sharedHandle) override;
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer,
                               HANDLE* sharedHandle) override;
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool, IDirect3DIndexBuffer9** buffer,
                              HANDLE* sharedHandle) override;
    HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                      DWORD quality, BOOL discard, IDirect3DSurface9** surface,
                                      HANDLE* sharedHandle) override;
    HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                        IDirect3DSurface9** surface, HANDLE* sharedHandle) override;
    HRESULT UpdateTexture(IDirect3DBaseTexture9* source, IDirect3DBaseTexture9* destination) override;
    HRESULT GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* destination) override;
    HRESULT GetFrontBufferData(UINT swapChain, IDirect3DSurface9* destination) override;
    HRESULT StretchRect(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* destination,
                        const RECT* destinationRect, D3DTEXTUREFILTERTYPE filter) override;
    HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface) override;
    // By COM convention an interface pointer returned through a getter carries a reference that
    // the caller must release, unlike the bare pointer from HeadlessBinding::Get.
    HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** surface) override;
    HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface) override;
    HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z, DWORD stencil) override;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
    HRESULT SetViewport(const D3DVIEWPORT9* viewport) override;
    HRESULT GetViewport(D3DVIEWPORT9* viewport) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override;
    HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override;
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override;
    HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) override;
    HRESULT ValidateDevice(DWORD* passes) override;
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertex, UINT minIndex, UINT vertexCount,
                                 UINT startIndex, UINT primitiveCount) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride) override;
    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                    IDirect3DVertexDeclaration9** declaration) override;
    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) override;
    HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration) override;
    HRESULT SetFVF(DWORD fvf) override;
    HRESULT GetFVF(DWORD* fvf) override;
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) override;
    HRESULT GetStreamSource(UINT stream, IDirect3DVertexBuffer9** buffer, UINT* offset, UINT* stride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer9* buffer) override;
    HRESULT GetIndices(IDirect3DIndexBuffer9** buffer) override;
    HRESULT CreateVertexShader(const DWORD* tokens, IDirect3DVertexShader9** shader) override;
    HRESULT SetVertexShader(IDirect3DVertexShader9* shader) override;
    HRESULT GetVertexShader(IDirect3DVertexShader9** shader) override;
    // Both start and count are in registers of four floats, not in single floats: a count of 3
    // reads 12 floats from data.
    HRESULT SetVertexShaderConstantF(UINT start, const float* data, UINT count) override;
    HRESULT GetVertexShaderConstantF(UINT start, float* data, UINT count) override;
    HRESULT CreatePixelShader(const DWORD* tokens, IDirect3DPixelShader9** shader) override;
    HRESULT SetPixelShader(IDirect3DPixelShader9* shader) override;
    HRESULT GetPixelShader(IDirect3DPixelShader9** shader) override;
    HRESULT SetPixelShaderConstantF(UINT start, const float* data, UINT count) override;
    HRESULT GetPixelShaderConstantF(UINT start, float* data, UINT count) override;
    HRESULT CreateQuery(D3DQUERYTYPE type, IDirect3DQuery9** query) override;

private:
    // Direct3D 9 tells a device that is still lost from one that is ready to be reset, so a single
    // lost flag would not be enough.
    enum class Cooperation
    {
        Ready,
        Lost,
        NotReset,
    };
    // Holds a HeadlessBinding and so cannot be copied. To clear a stream, set its fields one by
    // one.
    struct Stream
    {
        HeadlessBinding<HeadlessVertexBuffer> buffer;
        // Offset and stride are in bytes. With offset 32 and stride 24, vertex 2 starts at byte 32
        // + 2 * 24 = 80.
        UINT offset = 0;
        UINT stride = 0;
    };
    // What a draw reads: its vertex (or index) count, the vertex layout and, per stream, the vertices it
    // may address.
    struct DrawInput
    {
        // Direct3D draw calls count primitives, not vertices: a list of 4 triangles reads 12
        // vertices, a strip of 4 reads 6. This field and the two arrays below have no initialiser,
        // so they must be written before they are read.
        UINT vertices;
        std::vector<D3DVERTEXELEMENT9> elements;
        UINT streamVertices[4];
        bool streamUsed[4];
    };

    PLAT_D3DDrawState StateView(const std::vector<D3DVERTEXELEMENT9>* elements);
    void Rasterise(const PLAT_D3DDraw& draw, const DrawInput& input);
    void ApplyParameters(const D3DPRESENT_PARAMETERS& parameters);
    void CreateImplicitSurfaces();
    // The surface the presented frame is kept in, made again when the back buffer's size or format changed.
    HeadlessSurface* Front(const HeadlessSurface& back);
    void SetDefaultStates();
    void UnbindAll();
    // True for Lost and NotReset alike, so leaving the lost state is not enough: calls guarded by
    // this stay ignored until the state is Ready again.
    bool Ignored() const { return cooperation_ != Cooperation::Ready; }
    // Comes first in a draw, because the DrawInput it is given to fill is what Rasterise, Journal
    // and the vertex helpers then take as const.
    HRESULT CheckDraw(const char* call, D3DPRIMITIVETYPE type, UINT primitiveCount, UINT upStride, DrawInput* input);
    // Takes just what vertex and index buffer requests have in common. It sees neither the FVF nor
    // the index format, so it cannot judge them.
    bool BufferRequestAllowed(UINT length, DWORD usage, D3DPOOL pool, const HANDLE* sharedHandle) const;
    bool FixedVertexStageAllowed(const std::vector<D3DVERTEXELEMENT9>& elements);
    // The defaults for upVertices and upStride suit draws from bound buffers. A DrawPrimitiveUP
    // draw has its vertices in the caller's memory and needs both passed.
    void Journal(const char* call, D3DPRIMITIVETYPE type, UINT count, INT baseVertex, UINT startVertex, UINT minIndex,
                 UINT vertexCount, const DrawInput& input, const void* upVertices = nullptr, UINT upStride = 0);
    // The journal file's copy of a pre-transformed draw's vertices (indices resolved).
    std::vector<PLAT_D3DScreenVertex> ScreenVertices(const DrawInput& input, bool indexed, INT baseVertex, UINT start,
                                                     const void* upVertices, UINT upStride);
    // The journal file's window rectangle of an untransformed draw's vertices; false without one.
    bool WindowBox(const DrawInput& input, bool indexed, INT baseVertex, UINT start, const void* upVertices,
                   UINT upStride, float box[4]);
    PLAT_DrawJournalStreams JournalStreams(const DrawInput& input, const void* upVertices, UINT upStride);
    // Direct3D adds the signed base vertex to an index, so base -10 with index 12 names vertex 2.
    // The sum has to be taken as signed.
    std::vector<UINT> DrawnVertices(const DrawInput& input, bool indexed, INT baseVertex, UINT start);
    void ClearSurface(HeadlessSurface* surface, const RECT& area, DWORD flags, D3DCOLOR colour, float z, DWORD stencil);
    // The viewport is kept as a corner and a size, a RECT as edges: X 10 and Width 100 correspond
    // to left 10 and right 110, the right edge lying outside.
    RECT ViewportRect() const;

    // Held jointly with the resources, so the lock and record last until the final holder lets go,
    // even if a resource outlives the device.
    std::shared_ptr<PLAT_D3DShared> shared_;
    // Empty unless a rasteriser was made, so test it before use.
    std::unique_ptr<PLAT_D3DRasteriser> rasteriser_; // when the backend draws for real
    const PLAT_D3DProfile profile_;                  // what the adapter reported when the device was made
    // An alias into this object's own profile_, not a second copy and not the caller's profile.
    const D3DCAPS9& caps_ = profile_.caps;
    DWORD behaviour_;
    D3DPRESENT_PARAMETERS parameters_{};
    HWND window_;
    Cooperation cooperation_ = Cooperation::Ready;
    unsigned lostFrames_ = 0;
    // Direct3D 9 scenes do not nest, so one flag is enough to pair BeginScene with EndScene.
    bool inScene_ = false;
    // Declared ahead of the bindings and therefore destroyed after them. Their destructors call
    // Unbind, and a resource that goes away at that point can still call Forget on a live set.
    // Keep this order.
    std::set<HeadlessResource*> defaultPool_;

    // Separate from renderTarget_, as autoDepth_ is from depthStencil_: when another surface is
    // set as the target, this binding still holds the back buffer. A surface in both places is
    // bound twice.
    HeadlessBinding<HeadlessSurface> backBuffer_;
    HeadlessBinding<HeadlessSurface> autoDepth_;
    HeadlessBinding<HeadlessSurface> front_; // the last presented back buffer
    D3DGAMMARAMP gamma_{};

    HeadlessBinding<HeadlessSurface> renderTarget_;
    HeadlessBinding<HeadlessSurface> depthStencil_;
    // Sized by samplers, while stageStates_ is sized by stages, so check an index against the
    // bound of the array it is used on.
    HeadlessBinding<HeadlessTexture> textures_[PLAT_D3D_SAMPLER_COUNT];
    // The length must match the per-stream arrays in DrawInput. Valid stream numbers are 0 to 3.
    Stream streams_[4];
    HeadlessBinding<HeadlessIndexBuffer> indices_;
    HeadlessBinding<HeadlessDeclaration> declaration_;
    // In Direct3D 9 SetFVF and SetVertexDeclaration both choose the vertex layout and the later
    // call wins, so this and declaration_ have to be kept in step.
    DWORD fvf_ = 0;
    HeadlessBinding<HeadlessVertexShader> vertexShader_;
    HeadlessBinding<HeadlessPixelShader> pixelShader_;
    // Indexed directly by the state's number, which must be below the count. This array and the
    // two after it have no initialiser and must be filled before a getter or a draw reads them.
    DWORD renderStates_[PLAT_D3D_RENDERSTATE_COUNT];
    DWORD samplerStates_[PLAT_D3D_SAMPLER_COUNT][PLAT_D3D_SAMPLERSTATE_COUNT];
    DWORD stageStates_[PLAT_D3D_STAGE_COUNT][PLAT_D3D_STAGESTATE_COUNT];
    // A map because the transform numbers are sparse: view is 2, projection 3, the first texture
    // matrix 16 and the first world matrix 256. Reading an absent key with operator[] would insert
    // an all-zero matrix, not an identity.
    std::map<DWORD, D3DMATRIX> transforms_;
    // Registers 0 to 255, four floats in each. From start 250 a count of 6 ends exactly at
    // register 255, and 7 would run past the array.
    float vertexConstants_[256][4];
    // Far fewer registers than the vertex array, so the two ranges need separate limits: here
    // start 30 leaves room for a count of 2.
    float pixelConstants_[32][4];
    D3DVIEWPORT9 viewport_{};

    std::vector<PLAT_D3DDrawRecord> currentFrame_;
    std::vector<PLAT_D3DDrawRecord> lastFrame_;
    unsigned presents_ = 0;
    PLAT_PresentPace pace_;
};
