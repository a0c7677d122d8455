// The objects of the headless device: counted objects, surfaces, textures, buffers, declarations, shaders
// and queries, with their memory. Only the device's own modules include this.
#pragma once

#include "platform/d3d9.h"
#include "platform/d3d9_rasteriser.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

class HeadlessDevice;

// The headless object behind an interface pointer, or null for null or an object of another kind. The
// headless classes are final, so the exact type decides: no walk of the class hierarchy on every call.
template <class Headless, class Interface> Headless* PLAT_HeadlessCast(Interface* object)
{
    static_assert(std::is_final_v<Headless>);
    return object && typeid(*object) == typeid(Headless) ? static_cast<Headless*>(object) : nullptr;
}

// Shared by a device and its resources: the device's lock, and the device while it exists.
struct PLAT_D3DShared
{
    std::recursive_mutex lock;
    HeadlessDevice* device = nullptr;
    PLAT_D3DRasteriser* rasteriser = nullptr; // the device's, when its backend rasterises
};

// Two counts keep an object: the references the program holds (AddRef / Release) and the device's
// bindings (a texture set on a stage, a bound stream...). Only the first makes a default-pool object
// "alive" for Reset; the object goes when both are 0.
class HeadlessObject
{
public:
    virtual ~HeadlessObject() = default;
    ULONG PublicAddRef();
    ULONG PublicRelease();
    ULONG PublicRefs() const;
    void Bind();
    void Unbind();
    // Unique in the process: what a cache may key on, where addresses are reused.
    std::uint64_t Serial() const { return serial_; }

protected:
    // The object whose counts this one uses (a texture's levels count on the texture).
    HeadlessObject* owner_ = this;

private:
    void DeleteIfUnused();
    static std::uint64_t NextSerial();
    const std::uint64_t serial_ = NextSerial();
    std::atomic<ULONG> refs_{1};
    std::atomic<ULONG> bindings_{0};
};

// A resource of a pool; default-pool resources are known to their device until they go.
class HeadlessResource : public HeadlessObject
{
public:
    HeadlessResource(std::shared_ptr<PLAT_D3DShared> shared, D3DPOOL pool);
    ~HeadlessResource() override;
    D3DPOOL Pool() const { return pool_; }
    PLAT_D3DShared& Shared() const { return *shared_; }

protected:
    std::shared_ptr<PLAT_D3DShared> shared_;

private:
    D3DPOOL pool_;
};

class HeadlessTexture;

class HeadlessSurface final : public IDirect3DSurface9, public HeadlessResource
{
public:
    // A texture level (container set) counts on its texture and is not a resource of its own.
    HeadlessSurface(std::shared_ptr<PLAT_D3DShared> shared, const D3DSURFACE_DESC& desc, HeadlessTexture* container);
    ULONG AddRef() override { return PublicAddRef(); }
    ULONG Release() override { return PublicRelease(); }
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect() override;

    const D3DSURFACE_DESC& Desc() const { return desc_; }
    UINT Pitch() const;
    // The bytes, with a pending fill written first.
    BYTE* Bits()
    {
        if (filled_)
        {
            WriteFill();
        }
        return bits_.data();
    }
    std::size_t Size() const { return bits_.size(); }
    // A surface that one pixel value covers whole (a clear of all of it, or a copy of such a surface) keeps
    // the value and writes its bytes only once they are asked for: most such surfaces are cleared again or
    // copied on before anyone reads them. Only where the device keeps the pixels itself (no rasteriser), for
    // a pixel of the format's whole size, and never while locked; false when it cannot be kept so.
    bool SetFill(DWORD pixel, UINT size);
    bool Filled() const { return filled_; }
    DWORD FillPixel() const { return fill_; }
    // The other surface's pixels (of the same format and size): its pending fill, or its bytes.
    void CopyPixels(HeadlessSurface& from);
    HeadlessTexture* Container() const { return container_; }
    bool Locked() const { return locked_; }

    // Which copy of the pixels is newer: the host's bytes or the rasteriser's.
    enum class Newer
    {
        Neither,
        Host,
        Rasterised,
    };
    Newer Copy() const { return newer_; }
    void SetCopy(Newer newer) { newer_ = newer; }
    // Before the host bytes are read or partly written: fetches the rasterised copy when it is newer.
    void HostAccess();
    void HostWritten() { newer_ = Newer::Host; }

private:
    void WriteFill();

    D3DSURFACE_DESC desc_;
    std::vector<BYTE> bits_;
    HeadlessTexture* container_;
    bool locked_ = false;
    bool lockWrites_ = false;
    Newer newer_ = Newer::Host;
    bool filled_ = false;
    DWORD fill_ = 0;
};

class HeadlessTexture final : public IDirect3DTexture9, public HeadlessResource
{
public:
    HeadlessTexture(std::shared_ptr<PLAT_D3DShared> shared, UINT width, UINT height, UINT levels, DWORD usage,
                    D3DFORMAT format, D3DPOOL pool);
    ULONG AddRef() override { return PublicAddRef(); }
    ULONG Release() override { return PublicRelease(); }
    DWORD GetLevelCount() override;
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override;
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect(UINT level) override;
    HRESULT AddDirtyRect(const RECT* rect) override;

    HeadlessSurface* Level(UINT level) { return levels_[level].get(); }
    UINT Levels() const { return static_cast<UINT>(levels_.size()); }
    DWORD Usage() const { return usage_; }
    D3DFORMAT Format() const { return format_; }
    bool Dirty() const { return dirty_; }
    void SetDirty(bool dirty) { dirty_ = dirty; }

private:
    std::vector<std::unique_ptr<HeadlessSurface>> levels_;
    DWORD usage_;
    D3DFORMAT format_;
    bool dirty_ = true; // a new texture is wholly dirty
};

// The memory and lock rules shared by vertex and index buffers. `name` is the interface's name for the
// refusal counts ("IDirect3DVertexBuffer9").
class HeadlessBufferMemory
{
public:
    HeadlessBufferMemory(UINT length, DWORD usage, const char* name);
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags);
    HRESULT Unlock();
    UINT Length() const { return static_cast<UINT>(bytes_.size()); }
    DWORD Usage() const { return usage_; }
    const BYTE* Bytes() const { return bytes_.data(); }
    // Changes with every unlock: what a rasteriser compares with the copy it uploaded.
    unsigned Version() const { return version_; }
    // The bytes the last unlock made new (all of them after a discard): a copy one version behind needs
    // only these.
    UINT ChangedOffset() const { return changedOffset_; }
    UINT ChangedLength() const { return changedEnd_ - changedOffset_; }
    // What the last unlock's locks said of the bytes outside their span, which draws made before may still
    // read: a discard gave the whole buffer up, a no-overwrite lock (each of them, when nested) promised
    // to leave those bytes alone, any other lock promised nothing.
    enum class Promise
    {
        None,
        NoOverwrite,
        Discard,
    };
    Promise ChangedPromise() const { return changedPromise_; }

private:
    std::vector<BYTE> bytes_;
    unsigned version_ = 0;
    // The span locked since the last unlock, and the span that unlock closed.
    UINT lockedOffset_ = 0;
    UINT lockedEnd_ = 0;
    UINT changedOffset_ = 0;
    UINT changedEnd_ = 0;
    Promise lockedPromise_ = Promise::None;
    Promise changedPromise_ = Promise::None;
    DWORD usage_;
    std::string lockCall_;
    std::string unlockCall_;
    unsigned locks_ = 0;
};

template <class Interface> class HeadlessBuffer : public Interface, public HeadlessResource
{
public:
    HeadlessBuffer(std::shared_ptr<PLAT_D3DShared> shared, UINT length, DWORD usage, D3DPOOL pool, const char* name)
        : HeadlessResource(std::move(shared), pool), memory_(length, usage, name)
    {
    }
    ULONG AddRef() override { return PublicAddRef(); }
    ULONG Release() override { return PublicRelease(); }
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override
    {
        std::lock_guard<std::recursive_mutex> hold(shared_->lock);
        return memory_.Lock(offset, size, data, flags);
    }
    HRESULT Unlock() override
    {
        std::lock_guard<std::recursive_mutex> hold(shared_->lock);
        return memory_.Unlock();
    }
    const HeadlessBufferMemory& Memory() const { return memory_; }

protected:
    HeadlessBufferMemory memory_;
};

class HeadlessVertexBuffer final : public HeadlessBuffer<IDirect3DVertexBuffer9>
{
public:
    HeadlessVertexBuffer(std::shared_ptr<PLAT_D3DShared> shared, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) override;

private:
    DWORD fvf_;
};

class HeadlessIndexBuffer final : public HeadlessBuffer<IDirect3DIndexBuffer9>
{
public:
    HeadlessIndexBuffer(std::shared_ptr<PLAT_D3DShared> shared, UINT length, DWORD usage, D3DFORMAT format,
                        D3DPOOL pool);
    HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) override;
    D3DFORMAT Format() const { return format_; }
    // Index i of the buffer.
    DWORD Index(UINT i) const;
    UINT Count() const;

private:
    D3DFORMAT format_;
};

class HeadlessDeclaration final : public IDirect3DVertexDeclaration9, public HeadlessObject
{
public:
    explicit HeadlessDeclaration(std::vector<D3DVERTEXELEMENT9> elements) : elements_(std::move(elements)) {}
    ULONG AddRef() override { return PublicAddRef(); }
    ULONG Release() override { return PublicRelease(); }
    HRESULT GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count) override;
    // Without the end marker.
    const std::vector<D3DVERTEXELEMENT9>& Elements() const { return elements_; }

private:
    std::vector<D3DVERTEXELEMENT9> elements_;
};

// A vertex or pixel shader: its token stream.
template <class Interface> class HeadlessShader final : public Interface, public HeadlessObject
{
public:
    explicit HeadlessShader(std::vector<DWORD> tokens) : tokens_(std::move(tokens)) {}
    ULONG AddRef() override { return PublicAddRef(); }
    ULONG Release() override { return PublicRelease(); }
    const std::vector<DWORD>& Tokens() const { return tokens_; }

private:
    std::vector<DWORD> tokens_;
};
using HeadlessVertexShader = HeadlessShader<IDirect3DVertexShader9>;
using HeadlessPixelShader = HeadlessShader<IDirect3DPixelShader9>;

class HeadlessQuery final : public IDirect3DQuery9, public HeadlessObject
{
public:
    explicit HeadlessQuery(std::shared_ptr<PLAT_D3DShared> shared) : shared_(std::move(shared)) {}
    ULONG AddRef() override { return PublicAddRef(); }
    ULONG Release() override { return PublicRelease(); }
    HRESULT Issue(DWORD flags) override;
    HRESULT GetData(void* data, DWORD size, DWORD flags) override;
    ~HeadlessQuery() override;

private:
    std::shared_ptr<PLAT_D3DShared> shared_;
    bool ended_ = false;
};

// The vertex count that a draw of `count` primitives of a type reads.
UINT PLAT_D3D_VerticesOf(D3DPRIMITIVETYPE type, UINT count);
// Bytes of one element of a declaration type, 0 for an unknown type.
UINT PLAT_D3D_DeclTypeSize(BYTE type);
