/*
 * Checks the buffer registry and its vertex, index and ring buffers against a test Direct3D device
 * that counts refused calls and can be told to fail a creation. The fixture routes the shell's log
 * and error hooks into two globals, and a test calls Start before it asks the registry for
 * buffers. Most tests then write to a host copy or a locked range, upload, and read the device
 * buffer back to compare bytes. The registry is one global object, so it is shut down after each
 * fixture test to keep buffers from leaking into the next. The last test needs no device and
 * checks format names alone.
 */
#include "pc/render/pcbuffers.h"

#include "engine/display/displayhooks.h"
#include "pc/render/pcd3derror.h"
#include "pc/render/pcrender.h"
#include "tests/support/alloc_balance.h"
#include "tests/support/d3d_device.h"

#include <cstring>
#include <string>
#include <vector>

namespace pcbuffers_test
{
// The hook lambdas capture nothing, so what they record has to live at namespace scope; SetUp
// clears both for each test.
std::vector<std::string> g_log;
std::uint32_t g_errorCode = 0;

class PCBuffersTest : public D3DDeviceTest
{
protected:
    void SetUp() override
    {
        D3DDeviceTest::SetUp();
        g_log.clear();
        g_errorCode = 0;
        DISP_ShellHooks hooks{};
        hooks.logPrint = [](const char* text) { g_log.emplace_back(text); };
        hooks.setErrorCode = [](std::uint32_t code) { g_errorCode = code; };
        DISP_SetShellHooks(hooks);
    }

    // The registry lets go of its buffers before the base fixture is torn down, and while the
    // hooks are still set, so anything logged on the way still lands in g_log.
    void TearDown() override
    {
        g_PCBufferRegistry.Shutdown();
        g_PCRender.SetVertexProcessingMode(0);
        DISP_SetShellHooks({});
        D3DDeviceTest::TearDown();
    }

    // The mask keeps the vertex processing bits of the creation flags: the default 0x46 gives
    // 0x40, and the 0x26 of the software processing test gives 0x20. The mode is set before the
    // registry gets the device.
    void Start(DWORD behaviour = 0x46)
    {
        ASSERT_TRUE(CreateDevice(behaviour));
        g_PCRender.SetVertexProcessingMode(behaviour & 0xE0);
        g_PCBufferRegistry.SetDevice(device_);
    }
};

// Copies the whole device buffer, since a lock of offset 0 and size 0 covers all of it. The bytes
// are copied out before Unlock because the pointer is only valid while the lock is held.
std::vector<std::uint8_t> DeviceBytes(IDirect3DVertexBuffer9* buffer)
{
    D3DVERTEXBUFFER_DESC desc{};
    buffer->GetDesc(&desc);
    void* data = nullptr;
    buffer->Lock(0, 0, &data, D3DLOCK_READONLY);
    std::vector<std::uint8_t> bytes(static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + desc.Size);
    buffer->Unlock();
    return bytes;
}

// The FVF alone is the key. The second request asks for 500 vertices of 32 bytes, yet gets the
// ring of 100 by 20 and only adds a reference, so a caller cannot rely on the size it asked for.
TEST_F(PCBuffersTest, ASecondRequestForAnFVFSharesTheFirstBuffer)
{
    Start();
    PCDynVertexBuffer* first = g_PCBufferRegistry.GetDynVertexBuffer(100, 20, 0x44);
    PCDynVertexBuffer* second = g_PCBufferRegistry.GetDynVertexBuffer(500, 32, 0x44);
    EXPECT_EQ(first, second);
    EXPECT_EQ(second->capacity, 100u);
    EXPECT_EQ(second->stride, 20u);
    EXPECT_EQ(second->references, 2);
    EXPECT_NE(g_PCBufferRegistry.GetDynVertexBuffer(10, 20, 0x42), first);
}

// With room for 10 vertices, 6 go to the start and 4 more end exactly at 10, which still fits and
// so must not overwrite. One more would reach 11, so the ring starts again at 0 and discards.
TEST_F(PCBuffersTest, TheRingWrapsOnlyPastTheCapacityAndThenDiscards)
{
    Start();
    PCDynVertexBuffer* ring = g_PCBufferRegistry.GetDynVertexBuffer(10, 4, 0x2);
    EXPECT_EQ(ring->LockVertices(6), ring->host);
    EXPECT_EQ(ring->UploadLockFlags(), D3DLOCK_NOSYSLOCK | D3DLOCK_DISCARD);
    ring->Upload();
    EXPECT_EQ(ring->LockVertices(4), ring->host + 6 * 4);
    EXPECT_EQ(ring->UploadLockFlags(), D3DLOCK_NOSYSLOCK | D3DLOCK_NOOVERWRITE);
    ring->Upload();
    EXPECT_EQ(ring->cursor, 10u);
    EXPECT_EQ(ring->LockVertices(1), ring->host);
    EXPECT_EQ(ring->UploadLockFlags(), D3DLOCK_NOSYSLOCK | D3DLOCK_DISCARD);
    ring->Upload();
    EXPECT_EQ(PLAT_D3D_RefusalCount(), 0u);
    // Two locks without an upload hand out the same range.
    EXPECT_EQ(ring->LockVertices(2), ring->LockVertices(2));
    // The last upload left the cursor at 1, and locks alone do not move it; a new frame starts the
    // ring over.
    g_PCBufferRegistry.BeginFrame();
    EXPECT_EQ(ring->cursor, 0u);
}

TEST_F(PCBuffersTest, ADeviceRangeIsWrittenInPlaceAndTheUploadOnlyUnlocks)
{
    Start();
    PCDynVertexBuffer* ring = g_PCBufferRegistry.GetDynVertexBuffer(10, 4, 0x2);
    // Marks the host copy so that a stray write to it shows in the comparison after the loop.
    std::memset(ring->host, 0x11, 40);
    struct Row
    {
        std::uint32_t count;
        std::uint32_t first;
        std::uint8_t fill;
        std::uint8_t beforeRange; // the device byte just before the range after the upload
    };
    // The discarding lock leaves the discarded pattern outside its range; the next keeps what came before.
    const Row rows[] = {{6, 0, 0xA1, 0}, {4, 6, 0xB2, 0xA1}, {3, 0, 0xC3, 0}, {2, 3, 0xD4, 0xC3}};
    for (const Row& row : rows)
    {
        std::uint8_t* range = ring->LockDeviceVertices(row.count);
        ASSERT_NE(range, nullptr);
        EXPECT_NE(range, ring->host + row.first * 4) << row.count;
        EXPECT_EQ(ring->firstVertex, row.first);
        std::memset(range, row.fill, row.count * 4);
        ring->Upload();
        EXPECT_EQ(ring->deviceLocked, 0);
        EXPECT_EQ(ring->cursor, row.first + row.count);
        // Reading back takes a lock of its own, so it has to come after the upload has released
        // the range.
        const std::vector<std::uint8_t> device = DeviceBytes(ring->device);
        EXPECT_EQ(
            std::vector<std::uint8_t>(device.begin() + row.first * 4, device.begin() + (row.first + row.count) * 4),
            std::vector<std::uint8_t>(row.count * 4, row.fill))
            << row.count;
        if (row.first > 0)
        {
            EXPECT_EQ(device[row.first * 4 - 1], row.beforeRange) << row.count;
        }
        // Byte 39 is the last of the 10 vertices of 4 bytes. Only the second row, 6 + 4, reaches
        // it; after the others it still holds the 0xDD left by the latest discard.
        EXPECT_EQ(device[39], row.first + row.count == 10 ? row.fill : 0xDD) << row.count;
    }
    EXPECT_EQ(std::vector<std::uint8_t>(ring->host, ring->host + 40), std::vector<std::uint8_t>(40, 0x11))
        << "the host copy is not written";
    EXPECT_EQ(PLAT_D3D_RefusalCount(), 0u);
}

TEST_F(PCBuffersTest, ADeviceRangeNeverUploadedIsGivenUpByTheNextLock)
{
    Start();
    struct Row
    {
        const char* next;
        bool device; // the next lock is of the device range too
        DWORD fvf;   // a buffer of its own
    };
    const Row rows[] = {{"device range", true, 0x2}, {"host range", false, 0x42}};
    for (const Row& row : rows)
    {
        // Requests with one FVF share a ring, so each row uses a different FVF to begin with an
        // untouched cursor.
        PCDynVertexBuffer* ring = g_PCBufferRegistry.GetDynVertexBuffer(10, 4, row.fvf);
        ring->LockDeviceVertices(2);
        std::uint8_t* range = row.device ? ring->LockDeviceVertices(3) : ring->LockVertices(3);
        std::memset(range, 0x5A, 12);
        ring->Upload();
        // Byte 8 opens the third vertex, which lies outside the abandoned range of two, so finding
        // 0x5A there shows that the later range of three was uploaded.
        EXPECT_EQ(DeviceBytes(ring->device)[8], 0x5A) << row.next;
        const std::uint32_t refusals = PLAT_D3D_RefusalCount();
        // No lock is left: one more unlock is refused.
        ring->device->Unlock();
        EXPECT_EQ(PLAT_D3D_RefusalCount(), refusals + 1) << row.next;
    }
}

// The caller gets a writable range even when the device buffer is gone. deviceLocked stays 0, so
// the upload has no device lock to release, and the cursor does not advance.
TEST_F(PCBuffersTest, WithoutADeviceBufferTheHostRangeStandsIn)
{
    Start();
    PCDynVertexBuffer* ring = g_PCBufferRegistry.GetDynVertexBuffer(10, 4, 0x2);
    ring->ReleaseDeviceBuffer();
    EXPECT_EQ(ring->LockDeviceVertices(3), ring->host);
    EXPECT_EQ(ring->deviceLocked, 0);
    ring->Upload();
    EXPECT_EQ(ring->LockDeviceVertices(2), ring->host) << "nothing uploaded, so the cursor stayed";
    EXPECT_EQ(PLAT_D3D_RefusalCount(), 0u);
}

// The new size is not rounded up or doubled: 25 vertices of 4 bytes make a device buffer of 100
// bytes.
TEST_F(PCBuffersTest, ALockAboveTheCapacityRecreatesWithExactlyThatMany)
{
    Start();
    PCDynVertexBuffer* ring = g_PCBufferRegistry.GetDynVertexBuffer(10, 4, 0x2);
    ring->LockVertices(25);
    EXPECT_EQ(ring->capacity, 25u);
    D3DVERTEXBUFFER_DESC desc{};
    ring->device->GetDesc(&desc);
    EXPECT_EQ(desc.Size, 100u);
    EXPECT_EQ(desc.Usage, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY);
    EXPECT_EQ(desc.Pool, D3DPOOL_DEFAULT);
}

// Direct3D 9 does not allow dynamic usage in the managed pool, and the discard and no-overwrite
// flags are meant for dynamic buffers. Both uploads therefore use the plain flag, at the start of
// the ring and again at vertex 3.
TEST_F(PCBuffersTest, SoftwareVertexProcessingUsesTheManagedPoolAndNoSysLockOnly)
{
    Start(0x26);
    PCDynVertexBuffer* ring = g_PCBufferRegistry.GetDynVertexBuffer(10, 4, 0x2);
    PCVertexBuffer* fixed = g_PCBufferRegistry.CreateVertexBuffer(10, 4, 0);
    for (IDirect3DVertexBuffer9* buffer : {ring->device, fixed->device})
    {
        D3DVERTEXBUFFER_DESC desc{};
        buffer->GetDesc(&desc);
        EXPECT_EQ(desc.Usage, 0x18u);
        EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
    }
    ring->LockVertices(3);
    EXPECT_EQ(ring->UploadLockFlags(), D3DLOCK_NOSYSLOCK);
    ring->Upload();
    ring->LockVertices(3);
    EXPECT_EQ(ring->UploadLockFlags(), D3DLOCK_NOSYSLOCK);
    ring->Upload();
    EXPECT_EQ(PLAT_D3D_RefusalCount(), 0u);
}

// Quad n uses vertices 4n to 4n + 3 as two triangles, so the second quad gives 4, 5, 6 and 4, 6,
// 7. A later request for fewer quads gets the same larger buffer, and unlike the rings it adds no
// reference.
TEST_F(PCBuffersTest, TheQuadIndexBufferIsFilledOnceAndShared)
{
    Start();
    PCIndexBuffer* quads = g_PCBufferRegistry.GetQuadIndexBuffer(2);
    const std::vector<std::uint16_t> expected{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    EXPECT_EQ(std::vector<std::uint16_t>(quads->host, quads->host + quads->count), expected);
    EXPECT_EQ(quads->references, 2);
    EXPECT_EQ(g_PCBufferRegistry.GetQuadIndexBuffer(1), quads);
    EXPECT_EQ(quads->count, 12u);
    EXPECT_EQ(quads->references, 2);
    EXPECT_EQ(std::vector<std::uint16_t>(quads->host, quads->host + quads->count), expected);
    // 16384 quads is the most that 16-bit indices reach.
    PCIndexBuffer* most = g_PCBufferRegistry.GetQuadIndexBuffer(20000);
    EXPECT_EQ(most->count, 6u * 16384);
    EXPECT_EQ(most->host[most->count - 1], 65535);
    EXPECT_EQ(g_log.size(), 1u);
}

// Each index takes the next counter value when first seen and keeps it on repeats: 7 becomes 10, 3
// becomes 11, 9 becomes 12 and 2 becomes 13. The order list receives the old indices in that
// sequence, which tells how the vertices must be gathered, and the counter ends at 14 for the next
// element.
TEST_F(PCBuffersTest, RenumberingGivesEachElementItsOwnRange)
{
    Start();
    const std::uint16_t indices[6] = {7, 3, 7, 3, 9, 2};
    std::uint16_t counter = 10;
    std::vector<std::uint16_t> order;
    PCIndexList list(2, indices, &counter, &order);
    EXPECT_EQ(std::vector<std::uint16_t>(list.indices->host, list.indices->host + 6),
              (std::vector<std::uint16_t>{10, 11, 10, 11, 12, 13}));
    EXPECT_EQ(order, (std::vector<std::uint16_t>{7, 3, 9, 2}));
    EXPECT_EQ(list.firstVertex, 10u);
    EXPECT_EQ(list.vertexCount, 4);
    EXPECT_EQ(counter, 14);
    EXPECT_EQ(list.indices->dirty, 0);

    // Without a counter the indices are copied unchanged, and a vertexCount of -1 marks that no
    // range was worked out.
    PCIndexList plain(2, indices, nullptr, nullptr);
    EXPECT_EQ(plain.vertexCount, -1);
    EXPECT_EQ(plain.firstVertex, 0u);
    EXPECT_EQ(plain.indices->host[4], 9);

    // No triangles means no index buffer, so users of a list must expect a null one.
    PCIndexList empty(0, indices, &counter, &order);
    EXPECT_EQ(empty.indices, nullptr);
    EXPECT_EQ(empty.vertexCount, 0);
}

// Starting at 65534, three new vertices would need the number 65536, one past what 16 bits hold. A
// refusal leaves both the counter and the order list as they were, so the caller's running state
// stays usable.
TEST_F(PCBuffersTest, RenumberingPast65535VerticesIsRefused)
{
    Start();
    const std::uint16_t indices[3] = {1, 2, 3};
    std::uint16_t counter = 0xFFFE;
    std::vector<std::uint16_t> order{5};
    PCIndexList list(1, indices, &counter, &order);
    EXPECT_EQ(list.indices, nullptr);
    EXPECT_EQ(counter, 0xFFFE);
    EXPECT_EQ(order, std::vector<std::uint16_t>{5});
    EXPECT_EQ(g_log.size(), 1u);
}

// Vertices are 2 bytes, so vertex 3 is the bytes 6, 7 and vertex 0 is 0, 1. The order may repeat a
// vertex, and its length becomes the new capacity.
TEST_F(PCBuffersTest, GatherAndExpandCopyVerticesInIndexOrder)
{
    Start();
    PCVertexBuffer* buffer = g_PCBufferRegistry.CreateVertexBuffer(4, 2, 0);
    for (int i = 0; i < 8; ++i)
    {
        buffer->host[i] = static_cast<std::uint8_t>(i);
    }
    const std::uint16_t order[3] = {3, 0, 3};
    EXPECT_TRUE(buffer->ExpandByIndices(order, order + 3));
    EXPECT_EQ(buffer->capacity, 3u);
    EXPECT_EQ(std::vector<std::uint8_t>(buffer->host, buffer->host + 6), (std::vector<std::uint8_t>{6, 7, 0, 1, 6, 7}));
    EXPECT_EQ(DeviceBytes(buffer->device), (std::vector<std::uint8_t>{6, 7, 0, 1, 6, 7}));
    // Index 3 was valid among the four original vertices, but only 0 to 2 exist after the
    // expansion; the refusal changes nothing.
    const std::uint16_t beyond[1] = {3};
    EXPECT_FALSE(buffer->ExpandByIndices(beyond, beyond + 1));
    EXPECT_EQ(buffer->capacity, 3u);
}

TEST_F(PCBuffersTest, ConversionHappensOnceAndOnlyWhenItSucceeds)
{
    Start();
    PCVertexBuffer* buffer = g_PCBufferRegistry.CreateVertexBuffer(3, 2, 0);
    for (std::uint8_t i = 0; i < 6; ++i)
    {
        buffer->host[i] = i;
    }
    // Only vertices 0 to 2 exist, so this order cannot be carried out.
    buffer->ConvertOnce({5});
    EXPECT_EQ(buffer->converted, 0) << "a refused order leaves the buffer to convert";
    g_log.clear();
    const std::vector<std::uint16_t> order = {1, 0, 2};
    buffer->ConvertOnce(order);
    buffer->ConvertOnce(order); // a second time would swap the first two vertices back
    EXPECT_EQ(buffer->converted, 1);
    EXPECT_EQ(DeviceBytes(buffer->device), (std::vector<std::uint8_t>{2, 3, 0, 1, 4, 5}));
}

TEST_F(PCBuffersTest, AResetKeepsTheHostCopiesAndRestoresTheDeviceBytes)
{
    Start();
    PCVertexBuffer* vertices = g_PCBufferRegistry.CreateVertexBuffer(4, 4, 0x2);
    PCIndexBuffer* indices = g_PCBufferRegistry.CreateIndexBuffer(3);
    PCDynVertexBuffer* ring = g_PCBufferRegistry.GetDynVertexBuffer(8, 4, 0x42);
    for (int i = 0; i < 16; ++i)
    {
        vertices->host[i] = static_cast<std::uint8_t>(100 + i);
    }
    // A write through the host pointer sets no flag by itself, so the test marks the buffer before
    // uploading.
    vertices->dirty = 1;
    vertices->Upload();
    // Direct3D requires default pool resources to be released before a device reset. The host copy
    // survives, and the restore refills the new device buffer from it with no Upload call here.
    g_PCBufferRegistry.ReleaseForReset();
    EXPECT_EQ(vertices->device, nullptr);
    EXPECT_EQ(indices->device, nullptr);
    EXPECT_EQ(ring->device, nullptr);
    EXPECT_EQ(vertices->host[15], 115);
    g_PCBufferRegistry.RestoreAfterReset();
    ASSERT_NE(vertices->device, nullptr);
    EXPECT_NE(indices->device, nullptr);
    EXPECT_NE(ring->device, nullptr);
    EXPECT_EQ(DeviceBytes(vertices->device), std::vector<std::uint8_t>(vertices->host, vertices->host + 16));
}

// A buffer made by the registry has its device buffer at once; the vertices written into its host copy
// afterwards reach the device with Init (true), as the video layer writes its quad.
TEST_F(PCBuffersTest, InitWithUploadOfABufferThatHasItsDeviceBufferUploadsTheHostCopy)
{
    Start();
    PCVertexBuffer* vertices = g_PCBufferRegistry.CreateVertexBuffer(4, 4, 0x2);
    ASSERT_NE(vertices->device, nullptr);
    IDirect3DVertexBuffer9* const made = vertices->device;
    for (int i = 0; i < 16; ++i)
    {
        vertices->host[i] = static_cast<std::uint8_t>(40 + i);
    }
    // Here dirty is not set by hand, unlike in the reset test; passing true is enough to send the
    // host copy.
    vertices->Init(true);
    EXPECT_EQ(vertices->device, made) << "a second device buffer";
    EXPECT_EQ(DeviceBytes(vertices->device), std::vector<std::uint8_t>(vertices->host, vertices->host + 16));
}

// Release returns the references left, 2 to 1 to 0. At zero the buffer leaves the live count at
// once, while its memory and device buffer remain for draws still using them in the frame.
TEST_F(PCBuffersTest, AReleasedBufferLivesUntilTheFrameEnds)
{
    Start();
    PCVertexBuffer* buffer = g_PCBufferRegistry.CreateVertexBuffer(4, 4, 0);
    buffer->references = 2;
    EXPECT_EQ(buffer->Release(), 1);
    EXPECT_EQ(g_PCBufferRegistry.LiveVertexBuffers(), 1u);
    EXPECT_EQ(buffer->Release(), 0);
    EXPECT_EQ(g_PCBufferRegistry.LiveVertexBuffers(), 0u);
    // Still readable: destruction waits for the end of the frame.
    buffer->host[0] = 1;
    EXPECT_NE(buffer->device, nullptr);
    // The pointer must not be used after this call.
    g_PCBufferRegistry.BeginFrame();
}

TEST_F(PCBuffersTest, AFailedCreationSets1002AndLogsTheD3DErrorLine)
{
    Start();
    // The next vertex buffer creation fails. The registry still returns an object, so callers have
    // to look at its device pointer and not at the returned one.
    PLAT_D3D_FailNthCreate(PLAT_D3DCreateCall::VertexBuffer, 1);
    PCVertexBuffer* buffer = g_PCBufferRegistry.CreateVertexBuffer(4, 4, 0);
    EXPECT_EQ(buffer->device, nullptr);
    EXPECT_EQ(g_errorCode, 1002u);
    EXPECT_EQ(g_log, std::vector<std::string>{"[D3DError] PCVertexBuffer::Init() - Call to "
                                              "IDirect3DDevice9::CreateVertexBuffer() failed "
                                              "[D3DERR_OUTOFVIDEOMEMORY]\n"});
    // Uploading without a device buffer has to be survivable, as callers may not have noticed the
    // failure.
    buffer->Upload();
    PLAT_D3D_FailNthCreate(PLAT_D3DCreateCall::IndexBuffer, 1);
    EXPECT_EQ(g_PCBufferRegistry.CreateIndexBuffer(3)->device, nullptr);
    EXPECT_EQ(g_log.back(), "[D3DError] PCIndexBuffer::Init() - Call to IDirect3DDevice9::CreateIndexBuffer() "
                            "failed [D3DERR_OUTOFVIDEOMEMORY]\n");
}

TEST_F(PCBuffersTest, ShutdownReturnsTheAllocatorToItsBaseline)
{
    Start();
    // Taken after Start, so that what the device itself allocated does not count.
    const AllocBalance balance;
    const std::uint16_t indices[3] = {0, 1, 2};
    // Released and still referenced buffers are mixed on purpose: Shutdown has to free those
    // waiting for the frame's end as well as those nobody released.
    g_PCBufferRegistry.CreateVertexBuffer(4, 4, 0)->Release();
    g_PCBufferRegistry.CreateVertexBuffer(8, 4, 0);
    g_PCBufferRegistry.GetDynVertexBuffer(8, 4, 0x2)->Release();
    g_PCBufferRegistry.GetDynVertexBuffer(8, 4, 0x42);
    g_PCBufferRegistry.GetQuadIndexBuffer(4);
    delete new PCIndexList(1, indices, nullptr, nullptr);
    // TearDown calls Shutdown again, so a second call with nothing left must work.
    g_PCBufferRegistry.Shutdown();
    EXPECT_TRUE(balance.AtStart());
    EXPECT_EQ(g_PCBufferRegistry.GetDevice(), nullptr);
}

TEST(PCFormatName, NamesEveryFormatOfTheEnumerationAndNothingElse)
{
    EXPECT_STREQ(PCFormatName(D3DFMT_INDEX16), "D3DFMT_INDEX16");
    EXPECT_STREQ(PCFormatName(static_cast<D3DFORMAT>(37)), "<Unknown>");
    EXPECT_STREQ(PCFormatName(D3DFMT_UNKNOWN), "<Unknown>");
    EXPECT_STREQ(PCFormatName(D3DFMT_DXT5), "D3DFMT_DXT5");
    int named = 0;
    // Walks 20 to 117, gaps included. Pinning the count at 49 catches a name dropped or added in
    // that range, and the rfind at position 0 checks that each name starts with the prefix.
    for (int value = 20; value <= 117; ++value)
    {
        const std::string name = PCFormatName(static_cast<D3DFORMAT>(value));
        named += name != "<Unknown>";
        EXPECT_TRUE(name == "<Unknown>" || name.rfind("D3DFMT_", 0) == 0) << value;
    }
    EXPECT_EQ(named, 49);
    for (auto [value, name] : {std::pair{20, "D3DFMT_R8G8B8"},
                               {21, "D3DFMT_A8R8G8B8"},
                               {41, "D3DFMT_P8"},
                               {75, "D3DFMT_D24S8"},
                               {80, "D3DFMT_D16"},
                               {111, "D3DFMT_R16F"},
                               {117, "D3DFMT_CxV8U8"}})
    {
        EXPECT_STREQ(PCFormatName(static_cast<D3DFORMAT>(value)), name);
    }
}

} // namespace pcbuffers_test
