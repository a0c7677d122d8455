// The object model of the multimedia interfaces (sound, display device, input): 16-byte interface ids,
// reference-counted interfaces with QueryInterface, and the generic result codes. Every such interface of
// the layer derives from IUnknown.
#pragma once

#include "platform/wintypes.h"

#include <algorithm>

struct GUID
{
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};
// The fields add up to 4 + 2 + 2 + 8 bytes; the check fails the build if a type's width or padding
// changes that.
static_assert(sizeof(GUID) == 16);

using IID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using LPGUID = GUID*;
using LPCGUID = const GUID*;

inline bool operator==(const GUID& a, const GUID& b)
{
    return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 && std::equal(a.Data4, a.Data4 + 8, b.Data4);
}

inline bool IsEqualGUID(REFGUID a, REFGUID b)
{
    return a == b;
}

inline constexpr GUID GUID_NULL{0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

inline constexpr HRESULT S_OK = 0;
// Also a success code, so SUCCEEDED is true for it; compare with S_OK to tell the two apart.
inline constexpr HRESULT S_FALSE = 1;
// Failure codes have the top bit set, which the cast turns into a negative value; SUCCEEDED and
// FAILED test only that sign.
inline constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
inline constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110u);

inline constexpr bool SUCCEEDED(HRESULT hr)
{
    return hr >= 0;
}
inline constexpr bool FAILED(HRESULT hr)
{
    return hr < 0;
}

extern const IID IID_IUnknown;

class IUnknown
{
public:
    // By the COM rules, a successful call hands out a counted reference, which the caller ends
    // with Release.
    virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    // Protected and not virtual, so code outside cannot delete through an IUnknown pointer;
    // lifetime is left to Release.
    ~IUnknown() = default;
};
using LPUNKNOWN = IUnknown*;
