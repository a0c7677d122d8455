/*
 * Turns a DirectSound result code into a 1 or 0 answer and reports failures. A success returns at
 * once. For other codes the text comes from a constant table, or is built from the number when the
 * table lacks it; the caller's description of the call is then appended and the whole goes to
 * SND_fn_vDisplayError. No state is kept between calls.
 */
#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/dscheck.h"

#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"

#include <cstdio>
#include <string>

namespace
{
struct ErrorText
{
    HRESULT result;
    const char* text;
};

constexpr ErrorText kTexts[] = {
    {DSERR_UNSUPPORTED, "Direct Sound : Unsupported function called"},
    {DSERR_NOINTERFACE, "Direct Sound : The requested COM interface is not available. "},
    {DSERR_GENERIC, "Direct Sound : Undetermined error"},
    {DSERR_NOAGGREGATION, "Direct Sound : Object does not support aggregation"},
    {DSERR_OUTOFMEMORY, "Direct Sound : Out of memory"},
    {DSERR_INVALIDPARAM, "Direct Sound : Invalid parameters passed to object"},
    {DSERR_ALLOCATED, "Direct Sound : Requested resources already in use"},
    {DSERR_CONTROLUNAVAIL, "Direct Sound : Control requested not available"},
    {DSERR_INVALIDCALL, "Direct Sound : Invalid call for object's current state"},
    {DSERR_PRIOLEVELNEEDED, "Direct Sound : Caller does not have required priority level"},
    {DSERR_BADFORMAT, "Direct Sound : Wave format not supported"},
    {DSERR_NODRIVER, "Direct Sound : No sound driver available"},
    {DSERR_ALREADYINITIALIZED, "Direct Sound : Object already initialized"},
    {DSERR_BUFFERLOST, "Direct Sound : Buffer lost and must be restored"},
    {DSERR_OTHERAPPHASPRIO, "Direct Sound : Another application has a higher priority level, preventing this "
                            "call from succeeding."},
    {DSERR_UNINITIALIZED, "Direct Sound : The IDirectSound::Initialize method has not been called or has not "
                          "been called successfully before other methods were called."},
};
}

std::int32_t SND_CheckDS(HRESULT result, const char* call)
{
    // DS_NO_VIRTUALIZATION is a success code with a nonzero value, so a comparison with DS_OK
    // alone would report it. Other nonzero success codes, such as S_FALSE, do count as failures
    // here.
    if (result == DS_OK || result == DS_NO_VIRTUALIZATION)
    {
        return 1;
    }
    std::string text;
    for (const ErrorText& entry : kTexts)
    {
        if (entry.result == result)
        {
            text = entry.text;
        }
    }
    // Still empty means the table has no such code. The number is then printed as a signed
    // decimal: 0x80070005 gives (-2147024891). The longest text of this form takes 48 bytes with
    // its terminator, so it fits the 64.
    if (text.empty())
    {
        char undetermined[64];
        std::snprintf(undetermined, sizeof undetermined, "Direct Sound : Undetermined error (%d)",
                      static_cast<int>(result));
        text = undetermined;
    }
    text += "\non calling\n";
    text += call ? call : "";
    SND_fn_vDisplayError(8, text.c_str());
    return 0;
}
