/*
 * Implements the resources and queries behind the device's interfaces, with pixels and buffer
 * contents held in host memory. Lifetime rests on two counts, public references and internal
 * bindings, and an object deletes itself once both are zero; a texture's levels forward theirs to
 * the texture. Surface locks first fetch a newer rasterised copy and report writes at unlock,
 * while buffers publish the changed range and a new version for readers to compare. Shared state,
 * including the recursive lock and the optional rasteriser, is held by shared pointer and so can
 * outlast the device.
 */
#include "platform/d3d9_resources.h"

#include "platform/d3d9_device.h"
#include "platform/d3d9_format.h"
#include "platform/d3d9_injection.h"

#include <algorithm>
#include <cstring>

namespace
{
// What a discard lock hands out instead of the old contents: the caller must write before it reads.
constexpr BYTE kDiscardedByte = 0xDD;
} // namespace

// The counter is atomic and shared by the whole process, so objects made on different threads get
// different numbers. Counting starts at 1.
std::uint64_t HeadlessObject::NextSerial()
{
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

ULONG HeadlessObject::PublicAddRef()
{
    // An owned object keeps no count of its own: a reference to a texture's level is a reference
    // to the texture, so holding the level keeps the whole texture alive.
    if (owner_ != this)
    {
        return owner_->PublicAddRef();
    }
    return ++refs_;
}

ULONG HeadlessObject::PublicRelease()
{
    if (owner_ != this)
    {
        return owner_->PublicRelease();
    }
    // The new count is kept in a local because DeleteIfUnused may destroy this object, after which
    // `refs_` can no longer be read.
    const ULONG left = --refs_;
    if (left == 0)
    {
        DeleteIfUnused();
    }
    return left;
}

ULONG HeadlessObject::PublicRefs() const
{
    return owner_ != this ? owner_->PublicRefs() : refs_.load();
}

// Bindings are a second count that callers of AddRef and Release do not see. An object whose last
// public reference goes while it is bound lives on until Unbind.
void HeadlessObject::Bind()
{
    if (owner_ != this)
    {
        owner_->Bind();
        return;
    }
    ++bindings_;
}

void HeadlessObject::Unbind()
{
    if (owner_ != this)
    {
        owner_->Unbind();
        return;
    }
    // The object may be gone after this, so nothing may touch its members afterwards.
    if (--bindings_ == 0)
    {
        DeleteIfUnused();
    }
}

void HeadlessObject::DeleteIfUnused()
{
    // Both counts must be zero: with no references but one binding, the release leaves the object
    // alone and the final Unbind deletes it.
    if (refs_.load() == 0 && bindings_.load() == 0)
    {
        delete this;
    }
}

HeadlessResource::HeadlessResource(std::shared_ptr<PLAT_D3DShared> shared, D3DPOOL pool)
    : shared_(std::move(shared)), pool_(pool)
{
    // Only default-pool resources are tracked by the device. The device pointer is tested because
    // the shared state can exist without a device.
    if (pool_ == D3DPOOL_DEFAULT && shared_->device)
    {
        shared_->device->Track(this);
    }
}

HeadlessResource::~HeadlessResource()
{
    // By now the derived part is already destroyed, so the device and the rasteriser can use the
    // pointer they get only as an identity. The lock is released at the end of this body, before
    // the `shared_` member that keeps the mutex alive is destroyed.
    std::lock_guard<std::recursive_mutex> hold(shared_->lock);
    if (pool_ == D3DPOOL_DEFAULT && shared_->device)
    {
        shared_->device->Forget(this);
    }
    if (shared_->rasteriser)
    {
        shared_->rasteriser->Forget(this);
    }
}

// A texture's level goes to the base class as a scratch resource, which keeps it from being
// tracked separately from its texture. The real pool stays in `desc_`, and that is the one
// LockRect checks.
HeadlessSurface::HeadlessSurface(std::shared_ptr<PLAT_D3DShared> shared, const D3DSURFACE_DESC& desc,
                                 HeadlessTexture* container)
    : HeadlessResource(std::move(shared), container ? D3DPOOL_SCRATCH : desc.Pool), desc_(desc), container_(container)
{
    if (container)
    {
        owner_ = container;
    }
    // The widening to size_t comes before the multiplication, so a large surface does not overflow
    // UINT. A 5 x 5 DXT1 surface takes 16 bytes a row times 2 block rows, 32 bytes, all zero at
    // first.
    bits_.resize(std::size_t(PLAT_D3DFormatRowBytes(desc.Format, desc.Width)) *
                 PLAT_D3DFormatRows(desc.Format, desc.Height));
}

// Must run before host bytes are read or handed out. Clearing the mark afterwards records that the
// copies agree and saves a second download; a mark that the host copy is newer is left alone.
void HeadlessSurface::HostAccess()
{
    if (newer_ == Newer::Rasterised && shared_->rasteriser)
    {
        shared_->rasteriser->Download(this);
    }
    if (newer_ == Newer::Rasterised)
    {
        newer_ = Newer::Neither;
    }
}

HRESULT HeadlessSurface::GetDesc(D3DSURFACE_DESC* desc)
{
    if (!desc)
    {
        return PLAT_D3D_Refuse("IDirect3DSurface9::GetDesc");
    }
    *desc = desc_;
    return D3D_OK;
}

UINT HeadlessSurface::Pitch() const
{
    return PLAT_D3DFormatRowBytes(desc_.Format, desc_.Width);
}

// Remembers a solid colour instead of writing every pixel. On false nothing has changed and the
// caller has to write the pixels itself. A locked surface is turned down because the lock's holder
// already has a pointer to the real bytes, and block formats because they have no single-pixel
// unit.
bool HeadlessSurface::SetFill(DWORD pixel, UINT size)
{
    if (locked_ || shared_->rasteriser || PLAT_D3DFormatIsBlock(desc_.Format) || size == 0 || size > sizeof pixel ||
        size != PLAT_D3DFormatRowBytes(desc_.Format, 1))
    {
        return false;
    }
    filled_ = true;
    fill_ = pixel;
    return true;
}

void HeadlessSurface::WriteFill()
{
    filled_ = false;
    const UINT size = PLAT_D3DFormatRowBytes(desc_.Format, 1);
    if (bits_.size() < size)
    {
        return;
    }
    BYTE* at = bits_.data();
    BYTE* const end = at + bits_.size();
    // The first pixel, then doubling copies of what is written.
    std::memcpy(at, &fill_, size);
    // Each copy is no longer than what is already written, so source and destination never
    // overlap, as memcpy requires. With 4-byte pixels and 40 bytes in all, the copies after the
    // first pixel are 4, 8, 16 and finally the remaining 8.
    for (std::size_t done = size; at + done < end; done *= 2)
    {
        std::memcpy(at + done, at, std::min<std::size_t>(done, std::size_t(end - at) - done));
    }
}

void HeadlessSurface::CopyPixels(HeadlessSurface& from)
{
    // A source that is still a pending fill passes on just its colour, when this surface can take
    // one. Otherwise the bytes are copied with the source's length, so both surfaces must have the
    // same format and size.
    if (from.Filled() && SetFill(from.FillPixel(), PLAT_D3DFormatRowBytes(desc_.Format, 1)))
    {
        return;
    }
    std::memcpy(Bits(), from.Bits(), from.Size());
}

HRESULT HeadlessSurface::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    static constexpr const char* kCall = "IDirect3DSurface9::LockRect";
    std::lock_guard<std::recursive_mutex> hold(shared_->lock);
    // Default-pool surfaces can be locked only when dynamic. A second lock before the unlock is
    // refused as well.
    const bool lockable = desc_.Pool != D3DPOOL_DEFAULT || (desc_.Usage & D3DUSAGE_DYNAMIC);
    if (!locked || locked_ || !lockable)
    {
        return PLAT_D3D_Refuse(kCall);
    }
    UINT x = 0;
    UINT y = 0;
    if (rect)
    {
        // An empty or reversed rectangle is refused too. The signed tests on left and top come
        // first, so the casts of right and bottom only see positive values.
        const bool inside = rect->left >= 0 && rect->top >= 0 && rect->left < rect->right && rect->top < rect->bottom &&
                            UINT(rect->right) <= desc_.Width && UINT(rect->bottom) <= desc_.Height;
        // Only the left and top edges must fall on a block boundary; right and bottom may end
        // inside a block.
        const bool aligned = !PLAT_D3DFormatIsBlock(desc_.Format) || (rect->left % 4 == 0 && rect->top % 4 == 0);
        if (!inside || !aligned)
        {
            return PLAT_D3D_Refuse(kCall);
        }
        x = UINT(rect->left);
        y = UINT(rect->top);
    }
    // Zero needs its own case because the row size of a block format is never less than one block,
    // which would shift the pointer. For DXT1 at x = 8, y = 4 the offset is 16 bytes into block
    // row 1.
    const UINT rowOffset = x == 0 ? 0 : PLAT_D3DFormatRowBytes(desc_.Format, x);
    const UINT row = PLAT_D3DFormatIsBlock(desc_.Format) ? y / 4 : y;
    // This has to come before the pointer is handed out, or the caller would see pixels older than
    // the rasterised ones.
    HostAccess();
    // Kept for UnlockRect, which receives no flags of its own.
    lockWrites_ = !(flags & D3DLOCK_READONLY);
    locked->Pitch = static_cast<int>(Pitch());
    locked->pBits = Bits() + std::size_t(row) * Pitch() + rowOffset;
    locked_ = true;
    // The texture is marked dirty already when a writing lock is taken, not when it is released.
    if (container_ && !(flags & D3DLOCK_READONLY))
    {
        container_->SetDirty(true);
    }
    return D3D_OK;
}

HRESULT HeadlessSurface::UnlockRect()
{
    std::lock_guard<std::recursive_mutex> hold(shared_->lock);
    if (!locked_)
    {
        return PLAT_D3D_Refuse("IDirect3DSurface9::UnlockRect");
    }
    // The host copy is reported as written only here, after the caller has finished writing; a
    // read-only lock reports nothing.
    if (lockWrites_)
    {
        HostWritten();
    }
    locked_ = false;
    return D3D_OK;
}

HeadlessTexture::HeadlessTexture(std::shared_ptr<PLAT_D3DShared> shared, UINT width, UINT height, UINT levels,
                                 DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : HeadlessResource(shared, pool), usage_(usage), format_(format)
{
    // Each side halves on its own and stops at 1: 16 x 4 gives 8 x 2, 4 x 1, 2 x 1 and 1 x 1.
    // `shared` is copied to the base class rather than moved, since every level needs it here.
    for (UINT level = 0; level < levels; ++level)
    {
        D3DSURFACE_DESC desc{format,
                             D3DRTYPE_SURFACE,
                             usage,
                             pool,
                             D3DMULTISAMPLE_NONE,
                             0,
                             std::max(1u, width >> level),
                             std::max(1u, height >> level)};
        levels_.push_back(std::make_unique<HeadlessSurface>(shared, desc, this));
    }
}

DWORD HeadlessTexture::GetLevelCount()
{
    return Levels();
}

HRESULT HeadlessTexture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc)
{
    if (level >= Levels() || !desc)
    {
        return PLAT_D3D_Refuse("IDirect3DTexture9::GetLevelDesc");
    }
    *desc = levels_[level]->Desc();
    return D3D_OK;
}

HRESULT HeadlessTexture::GetSurfaceLevel(UINT level, IDirect3DSurface9** surface)
{
    if (level >= Levels() || !surface)
    {
        return PLAT_D3D_Refuse("IDirect3DTexture9::GetSurfaceLevel");
    }
    // The reference is taken on the texture because the level forwards its counts there; the
    // caller's Release on the surface gives it back.
    PublicAddRef();
    *surface = levels_[level].get();
    return D3D_OK;
}

HRESULT HeadlessTexture::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    if (level >= Levels())
    {
        return PLAT_D3D_Refuse("IDirect3DTexture9::LockRect");
    }
    // The surface does the remaining checks and takes the device lock, so its refusals are counted
    // under the surface's name.
    return levels_[level]->LockRect(locked, rect, flags);
}

HRESULT HeadlessTexture::UnlockRect(UINT level)
{
    if (level >= Levels())
    {
        return PLAT_D3D_Refuse("IDirect3DTexture9::UnlockRect");
    }
    return levels_[level]->UnlockRect();
}

HRESULT HeadlessTexture::AddDirtyRect(const RECT* rect)
{
    std::lock_guard<std::recursive_mutex> hold(shared_->lock);
    // The rectangle is not looked at: the whole texture becomes dirty.
    dirty_ = true;
    return D3D_OK;
}

HeadlessBufferMemory::HeadlessBufferMemory(UINT length, DWORD usage, const char* name)
    : bytes_(length), usage_(usage), lockCall_(std::string(name) + "::Lock"),
      unlockCall_(std::string(name) + "::Unlock")
{
}

HRESULT HeadlessBufferMemory::Lock(UINT offset, UINT size, void** data, DWORD flags)
{
    const bool dynamicOnly = flags & (D3DLOCK_DISCARD | D3DLOCK_NOOVERWRITE);
    // Discard and no-overwrite are accepted only on dynamic buffers.
    if (!data || (dynamicOnly && !(usage_ & D3DUSAGE_DYNAMIC)))
    {
        return PLAT_D3D_Refuse(lockCall_.c_str());
    }
    const UINT length = Length();
    // Size 0 means up to the end: offset 40 in a buffer of 100 bytes gives 60. The min keeps the
    // subtraction from wrapping when the offset is past the end.
    const UINT span = size == 0 ? length - std::min(offset, length) : size;
    // Comparing the span with what is left, after the offset test, avoids the overflow that offset
    // + span could have. Size 0 at the very end is refused, except at offset 0 of an empty buffer.
    if (offset > length || span > length - offset || (size == 0 && offset != 0 && offset >= length))
    {
        return PLAT_D3D_Refuse(lockCall_.c_str());
    }
    const bool whole = (flags & D3DLOCK_DISCARD) != 0;
    if (whole)
    {
        std::fill(bytes_.begin(), bytes_.end(), kDiscardedByte);
    }
    // A discard invalidates every byte, so the recorded range is the whole buffer even though the
    // caller's pointer still starts at `offset`.
    const UINT first = whole ? 0 : offset;
    const UINT end = whole ? length : offset + span;
    // Overlapping locks are recorded as one covering range: 0 to 16 and then 32 to 48 become 0 to
    // 48, including the gap.
    lockedOffset_ = locks_ == 0 ? first : std::min(lockedOffset_, first);
    lockedEnd_ = locks_ == 0 ? end : std::max(lockedEnd_, end);
    const Promise promise = whole                           ? Promise::Discard
                            : (flags & D3DLOCK_NOOVERWRITE) ? Promise::NoOverwrite
                                                            : Promise::None;
    // Nested locks: a discard gives everything up; otherwise the promise holds only when each lock made it.
    if (locks_ == 0 || promise == Promise::Discard || lockedPromise_ == Promise::Discard)
    {
        lockedPromise_ = locks_ == 0 ? promise : Promise::Discard;
    }
    else
    {
        // Taking the minimum relies on None being ordered below NoOverwrite in Promise, so one
        // lock without the promise cancels it for the group.
        lockedPromise_ = std::min(promise, lockedPromise_);
    }
    ++locks_;
    *data = bytes_.data() + offset;
    return D3D_OK;
}

HRESULT HeadlessBufferMemory::Unlock()
{
    if (locks_ == 0)
    {
        return PLAT_D3D_Refuse(unlockCall_.c_str());
    }
    --locks_;
    // Every successful unlock raises the version and publishes the range, including the inner ones
    // of nested locks and those of read-only locks.
    ++version_;
    changedOffset_ = lockedOffset_;
    changedEnd_ = lockedEnd_;
    changedPromise_ = lockedPromise_;
    return D3D_OK;
}

HeadlessVertexBuffer::HeadlessVertexBuffer(std::shared_ptr<PLAT_D3DShared> shared, UINT length, DWORD usage, DWORD fvf,
                                           D3DPOOL pool)
    : HeadlessBuffer(std::move(shared), length, usage, pool, "IDirect3DVertexBuffer9"), fvf_(fvf)
{
}

HRESULT HeadlessVertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* desc)
{
    if (!desc)
    {
        return PLAT_D3D_Refuse("IDirect3DVertexBuffer9::GetDesc");
    }
    *desc = {D3DFMT_UNKNOWN, D3DRTYPE_VERTEXBUFFER, memory_.Usage(), Pool(), memory_.Length(), fvf_};
    return D3D_OK;
}

HeadlessIndexBuffer::HeadlessIndexBuffer(std::shared_ptr<PLAT_D3DShared> shared, UINT length, DWORD usage,
                                         D3DFORMAT format, D3DPOOL pool)
    : HeadlessBuffer(std::move(shared), length, usage, pool, "IDirect3DIndexBuffer9"), format_(format)
{
}

HRESULT HeadlessIndexBuffer::GetDesc(D3DINDEXBUFFER_DESC* desc)
{
    if (!desc)
    {
        return PLAT_D3D_Refuse("IDirect3DIndexBuffer9::GetDesc");
    }
    *desc = {format_, D3DRTYPE_INDEXBUFFER, memory_.Usage(), Pool(), memory_.Length()};
    return D3D_OK;
}

UINT HeadlessIndexBuffer::Count() const
{
    // Trailing bytes too few for a whole index are not counted.
    return memory_.Length() / (format_ == D3DFMT_INDEX32 ? 4 : 2);
}

// The caller must keep `i` below Count(), as no range is checked here. Copying with memcpy reads
// the value without depending on alignment.
DWORD HeadlessIndexBuffer::Index(UINT i) const
{
    if (format_ == D3DFMT_INDEX32)
    {
        DWORD value;
        std::memcpy(&value, memory_.Bytes() + std::size_t(i) * 4, 4);
        return value;
    }
    WORD value;
    std::memcpy(&value, memory_.Bytes() + std::size_t(i) * 2, 2);
    return value;
}

HRESULT HeadlessDeclaration::GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count)
{
    if (!count)
    {
        return PLAT_D3D_Refuse("IDirect3DVertexDeclaration9::GetDeclaration");
    }
    *count = static_cast<UINT>(elements_.size() + 1);
    if (elements)
    {
        std::copy(elements_.begin(), elements_.end(), elements);
        elements[elements_.size()] = D3DDECL_END;
    }
    return D3D_OK;
}

HRESULT HeadlessQuery::Issue(DWORD flags)
{
    std::lock_guard<std::recursive_mutex> hold(shared_->lock);
    if (flags != D3DISSUE_BEGIN && flags != D3DISSUE_END)
    {
        return PLAT_D3D_Refuse("IDirect3DQuery9::Issue");
    }
    // The last Issue decides: a new begin makes GetData refuse again until the matching end.
    ended_ = flags == D3DISSUE_END;
    if (shared_->rasteriser)
    {
        if (ended_)
        {
            shared_->rasteriser->EndQuery(this);
        }
        else
        {
            shared_->rasteriser->BeginQuery(this);
        }
    }
    return D3D_OK;
}

HRESULT HeadlessQuery::GetData(void* data, DWORD size, DWORD flags)
{
    std::lock_guard<std::recursive_mutex> hold(shared_->lock);
    // Null data is allowed and merely polls for readiness.
    if (!ended_ || (data && size < sizeof(DWORD)))
    {
        return PLAT_D3D_Refuse("IDirect3DQuery9::GetData");
    }
    // Tested after the arguments, so a refused call does not use up an injected delay.
    if (PLAT_D3D_TakeQueryNotReady())
    {
        return S_FALSE;
    }
    DWORD counted = 0;
    if (shared_->rasteriser && !shared_->rasteriser->QueryResult(this, &counted))
    {
        return S_FALSE;
    }
    if (data)
    {
        // With a rasteriser the counted samples are returned; without one the answer is the number
        // set through the test control.
        const DWORD samples = shared_->rasteriser ? counted : PLAT_D3D_OcclusionSamples();
        std::memcpy(data, &samples, sizeof samples);
    }
    return S_OK;
}

HeadlessQuery::~HeadlessQuery()
{
    std::lock_guard<std::recursive_mutex> hold(shared_->lock);
    // The rasteriser identifies queries by address, so it is told to drop this one before the
    // memory can be reused.
    if (shared_->rasteriser)
    {
        shared_->rasteriser->ForgetQuery(this);
    }
}

UINT PLAT_D3D_VerticesOf(D3DPRIMITIVETYPE type, UINT count)
{
    // Four triangles read 12 vertices as a list but 6 as a strip or fan. A type outside the
    // enumeration gives 0.
    switch (type)
    {
    case D3DPT_POINTLIST:
        return count;
    case D3DPT_LINELIST:
        return count * 2;
    case D3DPT_LINESTRIP:
        return count + 1;
    case D3DPT_TRIANGLELIST:
        return count * 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN:
        return count + 2;
    }
    return 0;
}

UINT PLAT_D3D_DeclTypeSize(BYTE type)
{
    // Types not listed give 0. Each type the flexible vertex format code adds is listed, so its
    // offsets always advance.
    switch (type)
    {
    case D3DDECLTYPE_FLOAT1:
    case D3DDECLTYPE_D3DCOLOR:
        return 4;
    case D3DDECLTYPE_FLOAT2:
    case D3DDECLTYPE_SHORT4:
        return 8;
    case D3DDECLTYPE_FLOAT3:
        return 12;
    case D3DDECLTYPE_FLOAT4:
        return 16;
    default:
        return 0;
    }
}
