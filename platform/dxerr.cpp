/*
 * Finds a result code by linear search through a fixed table, comparing the whole value, so the
 * success codes S_OK and S_FALSE get names as well as the failures.
 */
#include "platform/dxerr.h"

#include "platform/d3d9types.h"

namespace
{
struct ResultName
{
    HRESULT result;
    const char* name;
};

// The names are string literals, so the pointer handed out stays valid for the whole run and the
// caller must not free it.
constexpr ResultName kNames[] = {
    {D3D_OK, "S_OK"},
    {S_FALSE, "S_FALSE"},
    {E_FAIL, "E_FAIL"},
    {E_OUTOFMEMORY, "E_OUTOFMEMORY"},
    {D3DERR_INVALIDCALL, "D3DERR_INVALIDCALL"},
    {D3DERR_NOTAVAILABLE, "D3DERR_NOTAVAILABLE"},
    {D3DERR_OUTOFVIDEOMEMORY, "D3DERR_OUTOFVIDEOMEMORY"},
    {D3DERR_DEVICELOST, "D3DERR_DEVICELOST"},
    {D3DERR_DEVICENOTRESET, "D3DERR_DEVICENOTRESET"},
    {D3DERR_DRIVERINTERNALERROR, "D3DERR_DRIVERINTERNALERROR"},
    {D3DERR_UNSUPPORTEDCOLOROPERATION, "D3DERR_UNSUPPORTEDCOLOROPERATION"},
    {D3DERR_UNSUPPORTEDCOLORARG, "D3DERR_UNSUPPORTEDCOLORARG"},
    {D3DERR_UNSUPPORTEDALPHAARG, "D3DERR_UNSUPPORTEDALPHAARG"},
    {D3DXERR_INVALIDDATA, "D3DXERR_INVALIDDATA"},
};
} // namespace

const char* DXGetErrorString9A(HRESULT result)
{
    for (const ResultName& entry : kNames)
    {
        if (entry.result == result)
        {
            return entry.name;
        }
    }
    return "Unknown";
}
