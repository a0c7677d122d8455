// The renderer's vertex and index buffers. Each keeps its contents in a host copy, which is authoritative,
// and a device buffer filled from it, so that every device buffer can be thrown away before a device
// reset and rebuilt afterwards. Writers fill the host copy and set the dirty flag; Upload moves it to the
// device. A dynamic buffer's contents last one frame and are never restored, so its writers may fill the
// locked device range instead. Users hold counted references and give them back with Release; the registry
// destroys buffers.
#pragma once

#include "Extern/Base/common/src/base/defaultallocated.h"
#include "platform/d3d9.h"
#include "platform/d3d9_lock.h"

#include <cstdint>
#include <map>
#include <vector>

// The application error code of a renderer resource that could not be created.
inline constexpr std::uint32_t PC_ERROR_BUFFER_CREATION = 1002;

class PCBaseVertexBuffer : public cvn::DefaultAllocated
{
public:
    PCBaseVertexBuffer(const PCBaseVertexBuffer&) = delete;
    PCBaseVertexBuffer& operator=(const PCBaseVertexBuffer&) = delete;
    // Frees the host copy and releases the device buffer.
    virtual ~PCBaseVertexBuffer();
    // Creates the device buffer when there is none, marks the buffer dirty and, with upload, uploads.
    virtual void Init(bool upload) = 0;
    // Releases the device buffer only; the host copy stays.
    virtual void ReleaseDeviceBuffer();
    virtual void Upload() = 0;
    // Drops one reference; the last hands the buffer back to the registry. The references left.
    virtual std::int32_t Release() = 0;

    IDirect3DVertexBuffer9* device = nullptr;
    std::uint8_t* host;
    std::uint32_t capacity;
    std::uint32_t stride;
    std::uint32_t fvf;
    std::uint8_t dirty = 1;
    std::int32_t references = 1;

protected:
    PCBaseVertexBuffer(std::uint32_t capacity, std::uint32_t stride, std::uint32_t fvf);
    // Creates the device buffer with the usage of hardware vertex processing; false (reported) on failure.
    bool CreateDeviceBuffer(DWORD hardwareUsage, const char* operation);
    // Locks the bytes from offset, copies them from the host copy, unlocks.
    void CopyToDevice(std::uint32_t offset, std::uint32_t size, DWORD flags);
};

class PCVertexBuffer : public PCBaseVertexBuffer
{
public:
    PCVertexBuffer(std::uint32_t capacity, std::uint32_t stride, std::uint32_t fvf);
    void Init(bool upload) override;
    void Upload() override;
    std::int32_t Release() override;
    // Replaces the vertices by one vertex per index of the list, in list order. A list of more than 65535
    // indices, or one naming a vertex beyond the capacity, is refused (logged): false, nothing changed.
    bool ExpandByIndices(const std::uint16_t* begin, const std::uint16_t* end);
    // Puts a visual's prebuilt buffer in its geometry's renumbered vertex order, once: visuals copied from
    // one another share the buffer, and each carries its own pending flag.
    void ConvertOnce(const std::vector<std::uint16_t>& order);

    // The buffer is in the renumbered order already.
    std::uint8_t converted = 0;
};

class PCDynVertexBuffer : public PCBaseVertexBuffer
{
public:
    PCDynVertexBuffer(std::uint32_t capacity, std::uint32_t stride, std::uint32_t fvf);
    void Init(bool upload) override;
    // Copies the range last handed out to the device and moves the cursor past it.
    void Upload() override;
    std::int32_t Release() override;
    // Where the caller writes n vertices: at the cursor, or at 0 when they would pass the capacity; the
    // buffer grows to n first when it is smaller. The cursor moves at Upload.
    std::uint8_t* LockVertices(std::uint32_t n);
    // The same range, but in the device buffer, locked with the upload's flags, so that Upload only unlocks:
    // for writers that fill every byte of the range and upload before any other device call. The host copy
    // stands in when there is no device buffer or it cannot be locked.
    std::uint8_t* LockDeviceVertices(std::uint32_t n);
    // At least n vertices; the contents are lost.
    void Grow(std::uint32_t n);
    // The lock flags of the next Upload.
    DWORD UploadLockFlags() const;
    void ResetRange();

    std::uint32_t firstVertex = 0;
    std::uint32_t cursor = 0;
    std::uint32_t rangeCount = 0;
    // The range handed out is the device buffer's, still locked.
    std::uint8_t deviceLocked = 0;

private:
    void UnlockDevice();
};

class PCIndexBuffer : public cvn::DefaultAllocated
{
public:
    explicit PCIndexBuffer(std::uint32_t count);
    ~PCIndexBuffer();
    PCIndexBuffer(const PCIndexBuffer&) = delete;
    PCIndexBuffer& operator=(const PCIndexBuffer&) = delete;
    void Init(bool upload);
    void ReleaseDeviceBuffer();
    void Upload();
    std::int32_t Release();
    // True when the buffer was re-created for at least n indices (the contents are then undefined).
    bool Grow(std::uint32_t n);

    IDirect3DIndexBuffer9* device = nullptr;
    std::uint16_t* host;
    std::uint32_t count;
    std::uint8_t dirty = 1;
    std::int32_t references = 1;
};

// A bone map of a split element: the skin's bone numbers by register, filled by the geometry code.
struct PCBoneMap : public cvn::DefaultAllocated
{
    std::map<std::uint16_t, std::uint16_t> map;
};

// The index data of one geometry element.
class PCIndexList : public cvn::DefaultAllocated
{
public:
    // With both a counter and an order list the indices are renumbered: each new source index gets the
    // counter's value (appended to the order list), so the element uses its own contiguous range.
    PCIndexList(std::uint32_t triangles, const std::uint16_t* indices, std::uint16_t* counter,
                std::vector<std::uint16_t>* order);
    ~PCIndexList();
    PCIndexList(const PCIndexList&) = delete;
    PCIndexList& operator=(const PCIndexList&) = delete;

    // 1 on success or with nothing to draw, 0 when the draw call fails.
    std::int32_t Draw(IDirect3DDevice9* device);
    // Applies the render state and the constants first; a split list draws each child after its bones.
    std::int32_t Render(IDirect3DDevice9* device);
    // Gives the index buffer back and forgets it.
    void ReleaseBuffer();

    // -1 when not renumbered.
    std::int32_t vertexCount;
    std::uint32_t triangleCount;
    std::uint32_t firstVertex = 0;
    // Null for no triangles, or when the renumbering would pass 65535 vertices.
    PCIndexBuffer* indices = nullptr;
    std::uint8_t flags = 0;
    std::vector<PCIndexList*> children;
    std::vector<PCBoneMap*> boneMaps;
};

// The usage and pool of a new buffer: managed with write-only and software processing (0x18) under
// software or mixed vertex processing, else the default pool with the usage given.
void PCBufferCreationParameters(DWORD hardwareUsage, DWORD* usage, D3DPOOL* pool);
// Under software or mixed vertex processing.
bool PCSoftwareVertexProcessing();

// Destination vertex i = source vertex order[i], for i below count.
void PCGatherVertices(const std::uint8_t* source, std::uint8_t* destination, std::uint32_t count, std::uint32_t stride,
                      const std::uint16_t* order);

// The lists are kept under the device's lock: the loading screen's thread makes and releases its quad
// while the main thread loads geometry.
class PCBufferRegistry
{
public:
    PCBufferRegistry() = default;
    ~PCBufferRegistry();
    PCBufferRegistry(const PCBufferRegistry&) = delete;
    PCBufferRegistry& operator=(const PCBufferRegistry&) = delete;

    // Only when not yet initialised.
    void SetDevice(IDirect3DDevice9* device);
    IDirect3DDevice9* GetDevice() const { return m_device; }
    PCVertexBuffer* CreateVertexBuffer(std::uint32_t capacity, std::uint32_t stride, std::uint32_t fvf);
    PCIndexBuffer* CreateIndexBuffer(std::uint32_t count);
    // The one dynamic buffer of the FVF; a later request adds a reference and keeps its capacity and stride.
    PCDynVertexBuffer* GetDynVertexBuffer(std::uint32_t capacity, std::uint32_t stride, std::uint32_t fvf);
    // The shared quad index buffer for at least that many quads (at most 16384: 16-bit indices).
    PCIndexBuffer* GetQuadIndexBuffer(std::uint32_t quads);
    // Once per presented frame: the dynamic ranges start again and released static buffers are destroyed.
    void BeginFrame();
    // Destroys the released static buffers and, with all, the released dynamic ones.
    void Flush(bool all);
    void ReleaseForReset();
    void RestoreAfterReset();
    void Shutdown();

    // From the buffers' last Release.
    void Retire(PCVertexBuffer* buffer);
    void Retire(PCDynVertexBuffer* buffer);
    void Retire(PCIndexBuffer* buffer);

    // Test control: live buffers of each kind.
    std::size_t LiveIndexBuffers() const { return m_liveIndex.size(); }
    std::size_t LiveVertexBuffers() const { return m_liveVertex.size(); }
    std::size_t DynamicBuffers() const { return m_dynamic.size(); }

private:
    IDirect3DDevice9* m_device = nullptr;
    PLAT_D3DLockRef m_lock;
    bool m_initialised = false;
    std::vector<PCIndexBuffer*> m_liveIndex;
    std::vector<PCIndexBuffer*> m_releasedIndex;
    PCIndexBuffer* m_quad = nullptr;
    std::vector<PCVertexBuffer*> m_liveVertex;
    std::vector<PCVertexBuffer*> m_releasedVertex;
    std::map<std::uint32_t, PCDynVertexBuffer*> m_dynamic;
    std::vector<PCDynVertexBuffer*> m_releasedDynamic;
};

extern PCBufferRegistry g_PCBufferRegistry;
