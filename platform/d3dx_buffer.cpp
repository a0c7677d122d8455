/*
 * Copies a caller's bytes into a new buffer object that owns them, so the source may be freed once
 * PLAT_D3DX_MakeBuffer returns.
 */
#include "platform/d3dx_buffer.h"

#include "platform/d3d9_resources.h"

#include <cstring>

namespace
{
class Buffer final : public ID3DXBuffer, public HeadlessObject
{
public:
    Buffer(const void* data, std::size_t size) : bytes_(size)
    {
        // With no bytes, either pointer may be null, which memcpy does not allow even for a size
        // of 0.
        if (size != 0)
        {
            std::memcpy(bytes_.data(), data, size);
        }
    }
    ULONG AddRef() override { return PublicAddRef(); }
    ULONG Release() override { return PublicRelease(); }
    void* GetBufferPointer() override { return bytes_.data(); }
    DWORD GetBufferSize() override { return static_cast<DWORD>(bytes_.size()); }

private:
    std::vector<BYTE> bytes_;
};
} // namespace

ID3DXBuffer* PLAT_D3DX_MakeBuffer(const void* data, std::size_t size)
{
    return new Buffer(data, size);
}
