// Surface saving: 24-bit BMP written here, RGB PNG through the shared writer.
#include "platform/d3dx.h"

#include "platform/pathmodel.h"
#include "platform/png_write.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
// The rectangle's pixels as rows of red, green, blue.
struct RgbImage
{
    UINT width;
    UINT height;
    // Three bytes a pixel, top row first and without padding; WriteBmp and the PNG writer both
    // rely on this layout.
    std::vector<BYTE> rgb;
};

// Appends the lowest `bytes` bytes of the value, least significant first, whatever the byte order
// of the host. PutLe(out, 54, 4) appends 0x36, 0, 0, 0.
void PutLe(std::vector<BYTE>& out, DWORD value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
    {
        out.push_back(static_cast<BYTE>(value >> (8 * i)));
    }
}

bool WriteBmp(std::FILE* file, const RgbImage& image)
{
    // BMP rows are padded to a multiple of four bytes. A width of 5 needs 15 bytes, and (15 + 3) &
    // ~3 makes that 16.
    const DWORD rowBytes = (image.width * 3 + 3) & ~3u;
    const DWORD dataBytes = rowBytes * image.height;
    std::vector<BYTE> out;
    out.reserve(54 + dataBytes);
    out.push_back('B');
    out.push_back('M');
    // The pixels start at byte 54, after a file header of 14 bytes and an info header of 40. The
    // fields follow one another without gaps, so their order and sizes are the file format itself.
    PutLe(out, 54 + dataBytes, 4);
    PutLe(out, 0, 4);
    PutLe(out, 54, 4);
    PutLe(out, 40, 4);
    PutLe(out, image.width, 4);
    PutLe(out, image.height, 4); // positive: rows bottom-up
    PutLe(out, 1, 2);
    PutLe(out, 24, 2);
    PutLe(out, 0, 4);
    PutLe(out, dataBytes, 4);
    PutLe(out, 2835, 4);
    PutLe(out, 2835, 4);
    PutLe(out, 0, 4);
    PutLe(out, 0, 4);
    // Testing before the decrement visits height - 1 down to 0 and ends cleanly, although the
    // counter is unsigned.
    for (UINT row = image.height; row-- > 0;)
    {
        const BYTE* rgb = image.rgb.data() + std::size_t(row) * image.width * 3;
        for (UINT x = 0; x < image.width; ++x)
        {
            // BMP stores blue first, so the red, green, blue triple is written backwards.
            out.push_back(rgb[x * 3 + 2]);
            out.push_back(rgb[x * 3 + 1]);
            out.push_back(rgb[x * 3]);
        }
        for (DWORD pad = image.width * 3; pad < rowBytes; ++pad)
        {
            out.push_back(0);
        }
    }
    return std::fwrite(out.data(), 1, out.size(), file) == out.size();
}

} // namespace

// Copies the chosen pixels out of the surface, then writes them in the chosen format. Arguments,
// path and rectangle are all checked before the file is opened, so a refused call neither creates
// nor empties a file.
HRESULT D3DXSaveSurfaceToFileA(LPCSTR fileName, D3DXIMAGE_FILEFORMAT format, IDirect3DSurface9* surface,
                               const PALETTEENTRY* palette, const RECT* rect)
{
    D3DSURFACE_DESC desc{};
    std::string path;
    if (!fileName || !surface || (format != D3DXIFF_BMP && format != D3DXIFF_PNG) || FAILED(surface->GetDesc(&desc)) ||
        (desc.Format != D3DFMT_A8R8G8B8 && desc.Format != D3DFMT_X8R8G8B8) || !PLAT_ToNativePath(fileName, path))
    {
        return D3DERR_INVALIDCALL;
    }
    const RECT area = rect ? *rect : RECT{0, 0, LONG(desc.Width), LONG(desc.Height)};
    // Right and bottom are exclusive, and an empty or inverted rectangle is refused. The sign and
    // order tests come first, so right and bottom are known to be positive when they are cast to
    // UINT.
    if (area.left < 0 || area.top < 0 || area.left >= area.right || area.top >= area.bottom ||
        UINT(area.right) > desc.Width || UINT(area.bottom) > desc.Height)
    {
        return D3DERR_INVALIDCALL;
    }
    D3DLOCKED_RECT locked{};
    if (FAILED(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY)))
    {
        return D3DERR_INVALIDCALL;
    }
    RgbImage image{UINT(area.right - area.left), UINT(area.bottom - area.top), {}};
    image.rgb.reserve(std::size_t(image.width) * image.height * 3);
    for (LONG y = area.top; y < area.bottom; ++y)
    {
        // Rows are found by the locked pitch, which may be larger than width * 4.
        const BYTE* row = static_cast<const BYTE*>(locked.pBits) + std::size_t(y) * locked.Pitch;
        for (LONG x = area.left; x < area.right; ++x)
        {
            const BYTE* bgra = row + std::size_t(x) * 4;
            // Both accepted formats lie in memory as blue, green, red and a fourth byte, which is
            // dropped.
            image.rgb.insert(image.rgb.end(), {bgra[2], bgra[1], bgra[0]});
        }
    }
    // All pixels are copied by now, so the lock is not held during file work and the exits below
    // need no unlock.
    surface->UnlockRect();

    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
    {
        return E_FAIL;
    }
    const bool written = format == D3DXIFF_BMP ? WriteBmp(file, image)
                                               : PLAT_WritePngRgb(file, image.width, image.height, image.rgb.data());
    // Buffered data may reach the disk only on closing, so a failed close counts as a failed save.
    // The file is closed even when writing failed.
    const bool closed = std::fclose(file) == 0;
    return written && closed ? D3D_OK : E_FAIL;
}
