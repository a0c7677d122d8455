// The extension library's device helpers: the shader assembler, mip generation and surface saving. The
// maths helpers live with the engine's maths (engine/base/d3dxmath.h).
#pragma once

#include "platform/d3d9.h"

#include <string>

// A block of bytes handed to the caller: a token stream or an error text.
class ID3DXBuffer : public IDirect3DUnknown9
{
public:
    virtual void* GetBufferPointer() = 0;
    virtual DWORD GetBufferSize() = 0;
};

// Preprocessor macros and include handlers are not used; the parameters keep their place.
struct D3DXMACRO;
class ID3DXInclude;

// Assembles a vs_1_1, ps.1.1 or ps.2.0 text (at most `length` bytes; a zero byte ends it earlier) into
// a token stream (platform/shadertokens.h). On failure: D3DXERR_INVALIDDATA, no shader buffer, and an
// error text naming the line.
HRESULT D3DXAssembleShader(LPCSTR text, UINT length, const D3DXMACRO* defines, ID3DXInclude* include, DWORD flags,
                           ID3DXBuffer** shader, ID3DXBuffer** errors);
// The same for a text read from a file (paths as the file layer takes them).
HRESULT D3DXAssembleShaderFromFile(LPCSTR fileName, const D3DXMACRO* defines, ID3DXInclude* include, DWORD flags,
                                   ID3DXBuffer** shader, ID3DXBuffer** errors);

enum D3DXIMAGE_FILEFORMAT : DWORD
{
    D3DXIFF_BMP = 0,
    D3DXIFF_PNG = 3,
};

struct PALETTEENTRY;

// Writes the rectangle (null: all) of an A8R8G8B8 or X8R8G8B8 surface as a 24-bit BMP or an 8-bit RGB
// PNG. The surface must be lockable.
HRESULT D3DXSaveSurfaceToFileA(LPCSTR fileName, D3DXIMAGE_FILEFORMAT format, IDirect3DSurface9* surface,
                               const PALETTEENTRY* palette, const RECT* rect);

inline constexpr DWORD D3DX_DEFAULT = 0xFFFFFFFFu;
inline constexpr DWORD D3DX_FILTER_BOX = 5;

// Fills every level below `sourceLevel` from the one above it with a 2 x 2 box filter. Formats:
// A8R8G8B8, X8R8G8B8, A8L8, V8U8 (signed), R5G6B5, X1R5G5B5, A1R5G5B5, A4R4G4B4.
HRESULT D3DXFilterTexture(IDirect3DBaseTexture9* texture, const PALETTEENTRY* palette, UINT sourceLevel, DWORD filter);

// Test control: the assembler fails for exactly this text (an empty text: for none).
void PLAT_D3DX_FailAssemblyOf(const std::string& text);
