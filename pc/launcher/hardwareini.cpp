/*
 * Writes a fixed table of rows into an INI file, one profile call per row, and stops at the first
 * row that fails.
 */
#include "pc/launcher/hardwareini.h"

#include "platform/inifile.h"

bool LCH_WriteDefaultHardwareIni(const char* fileName)
{
    // The value of AdapterFormats is also the name of the section that lists that format's
    // textures, targets and depths, so the two must change together.
    static const char* const kEntries[][3] = {
        {"VIDEO", "Resolutions", "800,600,32,1024,768,32"},
        {"VIDEO", "AdapterFormats", "D3DFMT_X8R8G8B8"},
        {"D3DFMT_X8R8G8B8", "TextureFormats", "D3DFMT_A8R8G8B8,D3DFMT_X8R8G8B8,D3DFMT_DXT1,D3DFMT_DXT3,D3DFMT_DXT5"},
        {"D3DFMT_X8R8G8B8", "RenderTargets", "D3DFMT_A8R8G8B8"},
        {"D3DFMT_X8R8G8B8", "BufferDepths", "D3DFMT_D24S8"},
        {"CAPS", "NonPow2Textures", "1"},
        {"CAPS", "CanStretchRect", "1"},
        {"CAPS", "PixelFog", "1"},
        {"CAPS", "ZBias", "1"},
        {"CAPS", "AllowDisableVSync", "1"},
        {"CAPS", "ColorDiffusion", "1"},
        {"CAPS", "StreamsCount", "2"},
        {"SOUND", "Available", "1"},
        {"PERFORMANCE", "Rating", "4"},
    };
    for (const auto& entry : kEntries)
    {
        // Rows written before a failure stay in the file.
        if (!WritePrivateProfileStringA(entry[0], entry[1], entry[2], fileName))
        {
            return false;
        }
    }
    return true;
}
