// The renderer's EAX listener: the dummy 3-D buffer whose property set reaches the listener, the support
// check when DirectSound starts, the reverb effect selection and the exported switch.
#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/rdsound3d.h"

#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/project/sndprojecttables.h"
#include "Extern/Kelm/private/engine/common/src/threads/sndthread.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/dscheck.h"

namespace
{
// Clears the caller's pointer as well, so releasing twice does nothing and later null checks see
// that the object is gone.
template <class Interface> void Release(Interface*& object)
{
    if (object != nullptr)
    {
        object->Release();
        object = nullptr;
    }
}

// Both the get and the set bit must be present, hence the comparison with the full mask; a
// property that can only be read does not count.
bool Supports(IKsPropertySet* set, REFGUID properties, ULONG id)
{
    ULONG support = 0;
    return SUCCEEDED(set->QuerySupport(properties, id, &support)) &&
           (support & (KSPROPERTY_SUPPORT_GET | KSPROPERTY_SUPPORT_SET)) ==
               (KSPROPERTY_SUPPORT_GET | KSPROPERTY_SUPPORT_SET);
}
} // namespace

// The callback that RDEaxEnvironment calls; its context must be the renderer. Without a property
// set it answers false and reports nothing.
bool RDSound3D::ApplyEaxListener(void* context, const EAXLISTENERPROPERTIES& properties)
{
    auto* renderer = static_cast<RDSound3D*>(context);
    if (renderer->eaxListener == nullptr)
    {
        return false;
    }
    // Set takes a pointer to non-const data, so it is given a copy rather than the caller's
    // constant block.
    EAXLISTENERPROPERTIES copy = properties;
    return SND_CheckDS(renderer->eaxListener->Set(DSPROPSETID_EAX_ListenerProperties,
                                                  DSPROPERTY_EAXLISTENER_ALLPARAMETERS |
                                                      DSPROPERTY_EAXLISTENER_IMMEDIATE,
                                                  nullptr, 0, &copy, sizeof copy),
                       "m_lpEAXListener->Set(DSPROPSETID_EAX_ListenerProperties, "
                       "DSPROPERTY_EAXLISTENER_ALLPARAMETERS|DSPROPERTY_EAXLISTENER_IMMEDIATE, NULL,0,"
                       "&m_lTransitingEAXReverb,sizeof(EAXLISTENERPROPERTIES))") != 0;
}

// Creates a small 3-D buffer only for the interfaces it offers; nothing here plays it. If a query
// fails after the buffer was created, the buffer stays held until ReleaseEax.
bool RDSound3D::CreateDummyListener(IDirectSound8* object)
{
    // 16-bit mono PCM at 11025 Hz. The derived fields must agree: 2 bytes a frame, and 11025 * 2 =
    // 22050 bytes a second.
    WAVEFORMATEX wave{1, 1, 11025, 22050, 2, 16, 0};
    DSBUFFERDESC description{sizeof(DSBUFFERDESC), DSBCAPS_CTRL3D, 1024, 0, &wave, {}};
    if (FAILED(object->CreateSoundBuffer(&description, &dummyListener, nullptr)))
    {
        dummyListener = nullptr;
        return false;
    }
    // Asked for only to prove that the buffer has 3-D support, so it is released straight away.
    IDirectSound3DBuffer* buffer3D = nullptr;
    if (FAILED(dummyListener->QueryInterface(IID_IDirectSound3DBuffer, reinterpret_cast<void**>(&buffer3D))))
    {
        return false;
    }
    buffer3D->Release();
    if (FAILED(dummyListener->QueryInterface(IID_IKsPropertySet, reinterpret_cast<void**>(&eaxListener))))
    {
        eaxListener = nullptr;
        return false;
    }
    return true;
}

// The listener's whole block, and each buffer property the renderer sets.
bool RDSound3D::CheckEAXSupport()
{
    return eaxListener != nullptr &&
           Supports(eaxListener, DSPROPSETID_EAX_ListenerProperties, DSPROPERTY_EAXLISTENER_ALLPARAMETERS) &&
           Supports(eaxListener, DSPROPSETID_EAX_BufferProperties, DSPROPERTY_EAXBUFFER_OBSTRUCTIONPARAMETERS) &&
           Supports(eaxListener, DSPROPSETID_EAX_BufferProperties, DSPROPERTY_EAXBUFFER_OCCLUSIONPARAMETERS) &&
           Supports(eaxListener, DSPROPSETID_EAX_BufferProperties, DSPROPERTY_EAXBUFFER_ROOM);
}

// The property set was obtained from the dummy buffer and is released before it. Marking EAX
// unusable then makes SetEnvironment refuse and TransitionStep return early.
void RDSound3D::ReleaseEax()
{
    Release(eaxListener);
    Release(dummyListener);
    eax.SetUsable(false);
}

// A null id selects the disabled preset. The id is looked up first, so an unknown one is reported
// even when EAX is not usable; a false answer can mean either.
bool RDSound3D::SetReverbEffect(const std::int32_t* effectId)
{
    const SndReverbEffect* effect = nullptr;
    if (effectId != nullptr)
    {
        effect = SND_fn_pstGetReverbEffect(*effectId);
        if (effect == nullptr)
        {
            SND_fn_vDisplayError(8, "Invalid reverb effect Id.");
            return false;
        }
    }
    return eax.SetEnvironment(effect);
}

std::int32_t SND_IsEAXUsable()
{
    // The lock is taken before the renderer is fetched and held until the return, so the pointer
    // is checked and used under the same lock.
    SND_M_LOCK_TOOL();
    RDSound3D* renderer = SND_GetRenderer();
    if (RDSound3D::GetDSObject() == nullptr || renderer == nullptr)
    {
        SND_fn_vDisplayError(8, "Cannot check if EAX is compatible, DirectSound object is not created yet");
        return 0;
    }
    return renderer->eax.IsUsable() ? 1 : 0;
}

std::int32_t SND_EnableEAX(std::int32_t on)
{
    SND_M_LOCK_TOOL();
    RDSound3D* renderer = SND_GetRenderer();
    if (RDSound3D::GetDSObject() == nullptr || renderer == nullptr)
    {
        SND_fn_vDisplayError(0, "Cannot enable EAX, DirectSound object is not created yet");
        return 0;
    }
    // Any nonzero argument means on. The answer is that of Enable, so 0 is also the normal result
    // of switching off an EAX that was on.
    return renderer->eax.Enable(on != 0);
}
