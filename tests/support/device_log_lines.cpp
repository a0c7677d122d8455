// Apart from log_lines.cpp, so that programs comparing logs need not link the shell's log.
#include "tests/support/log_lines.h"

// Builds the whole block of text a log holds for the headless device, with mode as its one
// variable part: "640x480" gives the line "  Current mode           : 640x480". The mode is put in
// as it stands and the line break follows it, so it must not bring its own. Everything else is
// fixed, down to the column padding and the blank line at the end, so an exact comparison fails as
// soon as the device reports another capability or format.
std::string DeviceLogLines(const std::string& mode)
{
    return "Device successfully created\n"
           "\n"
           "  Device information\n"
           "  --------------------------------------------------\n"
           "  Device   : Talvan headless display device\n"
           "  Driver   : tvm_headless version 1.00.0000.0001\n"
           "  Vendor ID: 0x0\n"
           "  Device ID: 0x0\n"
           "\n"
           "  Device capabilities\n"
           "  --------------------------------------------------\n"
           "  Current mode           : " +
           mode +
           "\n"
           "  Max texture size       : 4096x4096\n"
           "  MaxSimultaneousTextures: 8\n"
           "  MaxTextureBlendStages  : 8\n"
           "  MaxPrimitiveCount      : 1048575\n"
           "  MaxVertexIndex         : 1048575\n"
           "  MaxStreams             : 4\n"
           "  MaxStreamStride        : 255\n"
           "  VertexShaderVersion    : 1.1\n"
           "  MaxVertexShaderConst   : 256\n"
           "  PixelShaderVersion     : 2.0\n"
           "\n"
           "  Texture formats\n"
           "  --------------------------------------------------\n"
           "  D3DFMT_A8R8G8B8: Yes\n"
           "  D3DFMT_X8R8G8B8: Yes\n"
           "  D3DFMT_R5G6B5  : Yes\n"
           "  D3DFMT_A1R5G5B5: Yes\n"
           "  D3DFMT_X1R5G5B5: Yes\n"
           "  D3DFMT_A4R4G4B4: Yes\n"
           "  D3DFMT_P8      : No\n"
           "  D3DFMT_DXT1    : Yes\n"
           "  D3DFMT_DXT3    : Yes\n"
           "  D3DFMT_DXT5    : Yes\n"
           "\n";
}
