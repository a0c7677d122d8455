/*
 * Implements the DirectInput 8 interfaces over the shared state that PLAT_Input returns.
 * DirectInput8Create starts the input source once and hands out the object that lists pads and
 * creates devices. A device holds little more than its target: acquisition, buffered events and
 * injected failures live in the channel found through that target. The expected order is to create
 * the device, set its data format, acquire it and then read. Poll and the two read calls first let
 * the source deliver, then check that the device is still acquired.
 */
#include "platform/dinput.h"

#include "platform/dinput_keys.h"
#include "platform/dinput_state.h"
#include "platform/sync.h"

#include <cstdio>
#include <cstring>

const GUID IID_IDirectInput8A = {0x7A4D5A01, 0x0800, 0x0001, {'T', 'V', 'M', 'I', 'N', 'P', 'U', 'T'}};
const GUID GUID_SysKeyboard = {0x7A4D5A02, 0x0000, 0x0001, {'T', 'V', 'M', 'I', 'N', 'P', 'U', 'T'}};
const GUID GUID_SysMouse = {0x7A4D5A03, 0x0000, 0x0001, {'T', 'V', 'M', 'I', 'N', 'P', 'U', 'T'}};
// Only the size of a format is used: SetDataFormat and GetDeviceState compare it with the size
// that belongs to the kind of device. The keyboard has one byte for each of 256 keys.
const DIDATAFORMAT c_dfDIKeyboard = {256};
const DIDATAFORMAT c_dfDIMouse2 = {sizeof(DIMOUSESTATE2)};
const DIDATAFORMAT c_dfDIJoystick = {sizeof(DIJOYSTATE)};

namespace
{
// Marks an instance id as a pad's. The pad's index sits in Data2, so EnumDevices can hand out an
// id that CreateDevice turns back into an index.
constexpr DWORD kPadGuidMark = 0x7A4D5A10;

GUID PadGuid(int pad)
{
    return GUID{kPadGuidMark, static_cast<WORD>(pad), 0x0001, {'T', 'V', 'M', 'I', 'N', 'P', 'U', 'T'}};
}

// In the order of the axis indices, which is also the order in which GetDeviceState fills
// DIJOYSTATE.
const char* const kAxisNames[PLAT_PAD_AXES] = {"X Axis",     "Y Axis",     "Z Axis",   "X Rotation",
                                               "Y Rotation", "Z Rotation", "Slider 0", "Slider 1"};

void Deliver()
{
    PLAT_ChooseInputSource().Deliver();
}

// One keyboard, mouse or pad. Its reference count starts at 1 for the creator, and the object
// deletes itself when the count reaches 0, so it must live on the heap.
class InputDevice final : public IDirectInputDevice8A
{
public:
    InputDevice(IDirectInput8A* owner, PLAT_InputTarget target) : m_owner(owner), m_target(target)
    {
        // The device keeps its creator alive, so a program may release the DirectInput object
        // first.
        m_owner->AddRef();
    }

    ULONG AddRef() override { return ++m_references; }

    ULONG Release() override
    {
        const ULONG left = --m_references;
        if (left == 0)
        {
            if (PLAT_DeviceChannel* channel = Channel())
            {
                // Closes the channel but leaves its other settings; CreateDevice resets those when
                // the target is opened again.
                channel->acquired = false;
                channel->created = false;
                channel->events.clear();
            }
            // The owner is copied to a local because members are gone after the delete. It is
            // released last, since this may be its final reference.
            IDirectInput8A* owner = m_owner;
            delete this;
            owner->Release();
        }
        return left;
    }

    HRESULT GetCapabilities(DIDEVCAPS* caps) override
    {
        if (!caps)
        {
            return DIERR_INVALIDPARAM;
        }
        // The caller's structure size is saved across the clearing, so all other fields without a
        // value below read as 0.
        const DWORD size = caps->dwSize;
        *caps = DIDEVCAPS{};
        caps->dwSize = size;
        switch (m_target.kind)
        {
        case PLAT_InputTarget::Keyboard:
            caps->dwDevType = DI8DEVCLASS_KEYBOARD;
            caps->dwButtons = 256;
            break;
        case PLAT_InputTarget::Mouse:
            caps->dwDevType = DI8DEVCLASS_POINTER;
            caps->dwAxes = 3;
            caps->dwButtons = PLAT_Input().mouseButtonCount;
            break;
        default:
        {
            const PLAT_PadInfo& info = Pad()->info;
            caps->dwDevType = DI8DEVCLASS_GAMECTRL;
            caps->dwAxes = info.axes;
            caps->dwButtons = info.buttons;
            caps->dwPOVs = info.povs;
            break;
        }
        }
        return DI_OK;
    }

    HRESULT EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKA callback, LPVOID reference, DWORD flags) override
    {
        if (!callback)
        {
            return DIERR_INVALIDPARAM;
        }
        const DWORD kind = flags & 0xFF;
        // Only pads report objects, and only their absolute axes. Other devices or object kinds
        // succeed without a single callback, so callers see an empty list, not an error.
        if (m_target.kind != PLAT_InputTarget::Pad || (kind != DIDFT_ALL && (kind & DIDFT_ABSAXIS) == 0))
        {
            return DI_OK;
        }
        for (DWORD axis = 0; axis < Pad()->info.axes; ++axis)
        {
            DIDEVICEOBJECTINSTANCEA object{};
            object.dwSize = sizeof object;
            // The offset is the place of the axis in DIJOYSTATE. With four-byte LONGs, axis 2 is
            // reported at offset 8, and Axis divides by the same size to get the index back.
            object.dwOfs = axis * sizeof(LONG);
            object.dwType = DIDFT_ABSAXIS | DIDFT_MAKEINSTANCE(axis);
            std::snprintf(object.tszName, sizeof object.tszName, "%s", kAxisNames[axis]);
            if (callback(&object, reference) == DIENUM_STOP)
            {
                break;
            }
        }
        return DI_OK;
    }

    HRESULT GetProperty(DIPROPID property, DIPROPHEADER* header) override
    {
        // DI_OK is 0, so the condition holds only for a refusal. The same form is used for the
        // other checks in this class.
        if (HRESULT refusal = PropertyRefusal(PLAT_InputCall::GetProperty, header))
        {
            return refusal;
        }
        // Null for keyboard and mouse, which is how the pad-only properties below are recognised
        // as unsupported.
        PLAT_PadState* pad = Pad();
        switch (property)
        {
        case DIPROP_BUFFERSIZE:
            return PutDword(header, Channel()->bufferSize);
        case DIPROP_DEADZONE:
            return pad ? PutDword(header, pad->deadZone) : DIERR_UNSUPPORTED;
        case DIPROP_JOYSTICKID:
            return pad ? PutDword(header, pad->info.joystickId) : DIERR_UNSUPPORTED;
        case DIPROP_VIDPID:
            // Vendor in the low word, product in the high word: 0x1234 and 0x5678 give 0x56781234.
            return pad ? PutDword(header, pad->info.vendor | (DWORD{pad->info.product} << 16)) : DIERR_UNSUPPORTED;
        case DIPROP_RANGE:
        {
            const int axis = Axis(*header);
            // Axis also returns -1 for a device that is no pad, so this test must stay ahead of
            // the use of `pad`. The size is checked before the header is treated as the larger
            // DIPROPRANGE.
            if (axis < 0 || header->dwSize != sizeof(DIPROPRANGE))
            {
                return axis < 0 ? DIERR_OBJECTNOTFOUND : DIERR_INVALIDPARAM;
            }
            auto* range = reinterpret_cast<DIPROPRANGE*>(header);
            range->lMin = pad->rangeMin[axis];
            range->lMax = pad->rangeMax[axis];
            return DI_OK;
        }
        case DIPROP_KEYNAME:
            return KeyName(header);
        default:
            return DIERR_UNSUPPORTED;
        }
    }

    HRESULT SetProperty(DIPROPID property, const DIPROPHEADER* header) override
    {
        if (HRESULT refusal = PropertyRefusal(PLAT_InputCall::SetProperty, header))
        {
            return refusal;
        }
        PLAT_PadState* pad = Pad();
        switch (property)
        {
        case DIPROP_BUFFERSIZE:
            if (header->dwSize != sizeof(DIPROPDWORD) || header->dwHow != DIPH_DEVICE)
            {
                return DIERR_INVALIDPARAM;
            }
            // The buffer size is fixed while the device is acquired; callers set it before Acquire
            // or after Unacquire.
            if (Channel()->acquired)
            {
                return DIERR_ACQUIRED;
            }
            Channel()->bufferSize = reinterpret_cast<const DIPROPDWORD*>(header)->dwData;
            return DI_OK;
        case DIPROP_DEADZONE:
        {
            const DWORD value = reinterpret_cast<const DIPROPDWORD*>(header)->dwData;
            if (!pad || header->dwSize != sizeof(DIPROPDWORD) || value > 10000)
            {
                return pad ? DIERR_INVALIDPARAM : DIERR_UNSUPPORTED;
            }
            pad->deadZone = value;
            return DI_OK;
        }
        case DIPROP_RANGE:
            return SetRange(*header);
        default:
            return DIERR_UNSUPPORTED;
        }
    }

    // Checks run from an injected failure through the missing format and missing focus to a device
    // already held. A foreground device that is already acquired therefore still gets
    // DIERR_OTHERAPPHASPRIO when the window lacks focus.
    HRESULT Acquire() override
    {
        if (HRESULT failure = Failure(PLAT_InputCall::Acquire))
        {
            return failure;
        }
        PLAT_DeviceChannel& channel = *Channel();
        if (!channel.formatSet)
        {
            return DIERR_INVALIDPARAM;
        }
        if (channel.foreground && !PLAT_Input().focused)
        {
            return DIERR_OTHERAPPHASPRIO;
        }
        if (channel.acquired)
        {
            // A success code that is not 0, so it tells the caller nothing changed without
            // counting as a failure.
            return DI_NOEFFECT;
        }
        channel.acquired = true;
        // A fresh start: the loss is forgotten, and events or an overflow from before the
        // acquisition are not reported to the new reader.
        channel.lost = false;
        channel.events.clear();
        channel.overflow = false;
        if (m_target.kind == PLAT_InputTarget::Mouse)
        {
            // Motion gathered while the mouse was not acquired would otherwise show up as a jump
            // in the first read.
            std::memset(PLAT_Input().mouseMotion, 0, sizeof PLAT_Input().mouseMotion);
        }
        return DI_OK;
    }

    // Drops events not yet read. The lost mark is left alone, so a device that lost its input
    // keeps answering DIERR_INPUTLOST until Acquire succeeds.
    HRESULT Unacquire() override
    {
        PLAT_DeviceChannel& channel = *Channel();
        if (!channel.acquired)
        {
            return DI_NOEFFECT;
        }
        channel.acquired = false;
        channel.events.clear();
        channel.overflow = false;
        return DI_OK;
    }

    HRESULT Poll() override
    {
        // Delivery comes before the checks, so whatever it changes in the shared state already
        // counts for this call.
        Deliver();
        PLAT_DeviceChannel& channel = *Channel();
        // A one-time request to lose the device. It is cleared here, but acquired and lost stay
        // changed, so later reads also fail with DIERR_INPUTLOST until the program acquires again.
        if (channel.loseNextPoll)
        {
            channel.loseNextPoll = false;
            channel.acquired = false;
            channel.lost = true;
            channel.events.clear();
            return DIERR_INPUTLOST;
        }
        if (HRESULT failure = ReadFailure())
        {
            return failure;
        }
        // Only pads need polling; for keyboard and mouse the call succeeds and says it had no
        // effect.
        return m_target.kind == PLAT_InputTarget::Pad ? DI_OK : DI_NOEFFECT;
    }

    HRESULT GetDeviceState(DWORD size, LPVOID data) override
    {
        Deliver();
        if (HRESULT failure = ReadFailure())
        {
            return failure;
        }
        // The size must match the kind's format exactly, because the copies below write that many
        // bytes. The check also comes before the mouse motion is cleared, so a refused call loses
        // none of it.
        if (!data || size != FormatSize())
        {
            return DIERR_INVALIDPARAM;
        }
        PLAT_InputState& state = PLAT_Input();
        switch (m_target.kind)
        {
        case PLAT_InputTarget::Keyboard:
            std::memcpy(data, state.keys, sizeof state.keys);
            break;
        case PLAT_InputTarget::Mouse:
        {
            DIMOUSESTATE2 mouse{state.mouseMotion[0], state.mouseMotion[1], state.mouseMotion[2], {}};
            std::memcpy(mouse.rgbButtons, state.mouseButtons, sizeof mouse.rgbButtons);
            // Motion is relative: each read returns what has gathered since the last one and
            // starts again from 0. Buttons are a level, so they are copied and kept.
            std::memset(state.mouseMotion, 0, sizeof state.mouseMotion);
            std::memcpy(data, &mouse, sizeof mouse);
            break;
        }
        default:
        {
            const PLAT_PadState& pad = *Pad();
            // Axes the pad does not have stay 0. The loop is bounded by both the pad's count and
            // the array size.
            LONG axes[PLAT_PAD_AXES] = {};
            for (unsigned int axis = 0; axis < pad.info.axes && axis < PLAT_PAD_AXES; ++axis)
            {
                axes[axis] = PLAT_PadAxisValue(pad, axis);
            }
            // Axes 0 to 5 fill the three positions and three rotations, and axes 6 and 7 the two
            // sliders.
            DIJOYSTATE joy{axes[0], axes[1], axes[2], axes[3], axes[4], axes[5], {axes[6], axes[7]}, {}, {}};
            for (unsigned int pov = 0; pov < PLAT_PAD_POVS; ++pov)
            {
                // A missing hat must read as centred, since 0 is a real direction: straight up.
                joy.rgdwPOV[pov] = pov < pad.info.povs ? pad.pov[pov] : PLAT_POV_CENTRED;
            }
            for (unsigned int button = 0; button < pad.info.buttons && button < PLAT_PAD_BUTTONS; ++button)
            {
                joy.rgbButtons[button] = pad.buttons[button];
            }
            std::memcpy(data, &joy, sizeof joy);
            break;
        }
        }
        return DI_OK;
    }

    HRESULT GetDeviceData(DWORD objectSize, DIDEVICEOBJECTDATA* data, DWORD* count, DWORD flags) override
    {
        Deliver();
        if (HRESULT failure = ReadFailure())
        {
            // A caller that loops over the count without testing the result then finds no events.
            if (count)
            {
                *count = 0;
            }
            return failure;
        }
        PLAT_DeviceChannel& channel = *Channel();
        // On entry the count is the room in `data`, on return the number of events stored. A null
        // array is accepted only together with a count of 0.
        if (objectSize != sizeof(DIDEVICEOBJECTDATA) || !count || (!data && *count != 0))
        {
            return DIERR_INVALIDPARAM;
        }
        if (channel.bufferSize == 0)
        {
            return DIERR_NOTBUFFERED;
        }
        DWORD taken = 0;
        // Oldest event first, each removed as it is copied. With three events waiting and room for
        // two, two are returned and the third stays for the next call.
        while (taken < *count && !channel.events.empty())
        {
            data[taken++] = channel.events.front();
            channel.events.pop_front();
        }
        *count = taken;
        const bool overflow = channel.overflow;
        // An overflow is reported once. DI_BUFFEROVERFLOW is a success code, so the events
        // returned with it are still valid.
        channel.overflow = false;
        return overflow ? DI_BUFFEROVERFLOW : DI_OK;
    }

    HRESULT SetDataFormat(const DIDATAFORMAT* format) override
    {
        if (HRESULT failure = Failure(PLAT_InputCall::SetDataFormat))
        {
            return failure;
        }
        PLAT_DeviceChannel& channel = *Channel();
        // The format cannot change under an acquired device, and Acquire refuses a device that has
        // none yet.
        if (channel.acquired)
        {
            return DIERR_ACQUIRED;
        }
        if (!format || format->dwDataSize != FormatSize())
        {
            return DIERR_INVALIDPARAM;
        }
        channel.formatSet = true;
        return DI_OK;
    }

    HRESULT SetCooperativeLevel(HWND window, DWORD flags) override
    {
        if (HRESULT failure = Failure(PLAT_InputCall::SetCooperativeLevel))
        {
            return failure;
        }
        // Exactly one flag of each pair must be given: neither and both are refused alike. A
        // foreground device also needs a window, while a background one may pass null.
        const DWORD exclusive = flags & (DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE);
        const DWORD ground = flags & (DISCL_FOREGROUND | DISCL_BACKGROUND);
        if (exclusive == 0 || exclusive == (DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE) || ground == 0 ||
            ground == (DISCL_FOREGROUND | DISCL_BACKGROUND) || (!window && (flags & DISCL_FOREGROUND)))
        {
            return DIERR_INVALIDPARAM;
        }
        // Only the foreground choice has an effect later, when Acquire asks for focus.
        Channel()->foreground = (flags & DISCL_FOREGROUND) != 0;
        return DI_OK;
    }

private:
    ~InputDevice() override = default;

    // Looked up on each use and not stored. CreateDevice makes no device for a target without a
    // channel, and the methods that use the result directly build on that.
    PLAT_DeviceChannel* Channel() const { return PLAT_InputChannel(m_target); }

    PLAT_PadState* Pad() const
    {
        std::vector<PLAT_PadState>& pads = PLAT_Input().pads;
        // Points into the vector of pads, so use it within the call and do not keep it: a change
        // in the number of pads may move the elements.
        return m_target.kind == PLAT_InputTarget::Pad ? &pads[m_target.pad] : nullptr;
    }

    DWORD FormatSize() const
    {
        return m_target.kind == PLAT_InputTarget::Keyboard ? c_dfDIKeyboard.dwDataSize
               : m_target.kind == PLAT_InputTarget::Mouse  ? c_dfDIMouse2.dwDataSize
                                                           : c_dfDIJoystick.dwDataSize;
    }

    HRESULT Failure(PLAT_InputCall call) const
    {
        // A failure set for a call is returned each time that call is made, as nothing in this
        // class removes it.
        const auto& failures = Channel()->failures;
        const auto found = failures.find(call);
        return found == failures.end() ? DI_OK : found->second;
    }

    // An injected failure, or a header that is not one.
    HRESULT PropertyRefusal(PLAT_InputCall call, const DIPROPHEADER* header) const
    {
        if (HRESULT failure = Failure(call))
        {
            return failure;
        }
        return !header || header->dwHeaderSize != sizeof(DIPROPHEADER) ? DIERR_INVALIDPARAM : DI_OK;
    }

    HRESULT ReadFailure() const
    {
        const PLAT_DeviceChannel& channel = *Channel();
        if (channel.acquired)
        {
            return DI_OK;
        }
        // Tells a device whose input was taken away from one that was not acquired, so a program
        // knows whether to acquire again.
        return channel.lost ? DIERR_INPUTLOST : DIERR_NOTACQUIRED;
    }

    static HRESULT PutDword(DIPROPHEADER* header, DWORD value)
    {
        // The size proves that the header is the start of a DIPROPDWORD, so it has to be checked
        // before the value behind it is written.
        if (header->dwSize != sizeof(DIPROPDWORD) || header->dwHow != DIPH_DEVICE)
        {
            return DIERR_INVALIDPARAM;
        }
        reinterpret_cast<DIPROPDWORD*>(header)->dwData = value;
        return DI_OK;
    }

    // The pad axis a header names by id or offset; -1 when none.
    int Axis(const DIPROPHEADER& header) const
    {
        const PLAT_PadState* pad = Pad();
        if (!pad)
        {
            return -1;
        }
        // By id the instance number is the axis; by offset it is the place in DIJOYSTATE. Offset 8
        // gives axis 2, while offset 6 falls between two axes and names none. An index beyond the
        // pad's own axes is turned down at the end.
        DWORD axis = 0;
        if (header.dwHow == DIPH_BYID && (header.dwObj & DIDFT_ABSAXIS))
        {
            axis = DIDFT_GETINSTANCE(header.dwObj);
        }
        else if (header.dwHow == DIPH_BYOFFSET && header.dwObj % sizeof(LONG) == 0)
        {
            axis = header.dwObj / sizeof(LONG);
        }
        else
        {
            return -1;
        }
        return axis < pad->info.axes ? static_cast<int>(axis) : -1;
    }

    // Sets the range of one axis, or of all when the header addresses the whole device. The
    // minimum must be strictly below the maximum, so a stored range is never empty.
    HRESULT SetRange(const DIPROPHEADER& header)
    {
        PLAT_PadState* pad = Pad();
        const auto& range = reinterpret_cast<const DIPROPRANGE&>(header);
        if (!pad)
        {
            return DIERR_UNSUPPORTED;
        }
        if (header.dwSize != sizeof(DIPROPRANGE) || range.lMin >= range.lMax)
        {
            return DIERR_INVALIDPARAM;
        }
        if (header.dwHow == DIPH_DEVICE)
        {
            // Covers every slot, also those beyond the pad's own axis count.
            for (int axis = 0; axis < PLAT_PAD_AXES; ++axis)
            {
                pad->rangeMin[axis] = range.lMin;
                pad->rangeMax[axis] = range.lMax;
            }
            return DI_OK;
        }
        const int axis = Axis(header);
        if (axis < 0)
        {
            return DIERR_OBJECTNOTFOUND;
        }
        pad->rangeMin[axis] = range.lMin;
        pad->rangeMax[axis] = range.lMax;
        return DI_OK;
    }

    HRESULT KeyName(DIPROPHEADER* header) const
    {
        if (m_target.kind != PLAT_InputTarget::Keyboard)
        {
            return DIERR_UNSUPPORTED;
        }
        // Keys are named by offset because the keyboard format has one byte per key, which makes
        // the offset of a key its code.
        if (header->dwSize != sizeof(DIPROPSTRING) || header->dwHow != DIPH_BYOFFSET)
        {
            return DIERR_INVALIDPARAM;
        }
        const PLAT_KeyInfo* key = PLAT_KeyByDik(header->dwObj);
        if (!key)
        {
            return DIERR_OBJECTNOTFOUND;
        }
        WCHAR* out = reinterpret_cast<DIPROPSTRING*>(header)->wsz;
        std::size_t length = 0;
        // Widens the name one character at a time and stops one short of MAX_PATH, leaving room
        // for the terminator. The unsigned cast keeps characters above 127 from becoming negative.
        for (const char* c = key->name; *c && length + 1 < MAX_PATH; ++c)
        {
            out[length++] = static_cast<unsigned char>(*c);
        }
        out[length] = 0;
        return DI_OK;
    }

    IDirectInput8A* m_owner;
    // Fixed for the life of the device; it decides the branch in every method that depends on the
    // kind.
    PLAT_InputTarget m_target;
    ULONG m_references = 1;
};

// The root object. It holds nothing but its reference count, and each device it creates adds one
// reference to it.
class DirectInput final : public IDirectInput8A
{
public:
    ULONG AddRef() override { return ++m_references; }

    ULONG Release() override
    {
        const ULONG left = --m_references;
        if (left == 0)
        {
            delete this;
        }
        return left;
    }

    // Turns an instance id into a target, resets the target's channel and wraps both in a device.
    // The output pointer is cleared first, so it is null after any later failure.
    HRESULT CreateDevice(REFGUID instance, IDirectInputDevice8A** device, void* outer) override
    {
        if (!device)
        {
            return DIERR_INVALIDPARAM;
        }
        *device = nullptr;
        PLAT_InputTarget target{PLAT_InputTarget::Keyboard};
        if (instance == GUID_SysMouse)
        {
            target.kind = PLAT_InputTarget::Mouse;
        }
        else if (instance.Data1 == kPadGuidMark && instance == PadGuid(instance.Data2))
        {
            target = PLAT_InputTarget{PLAT_InputTarget::Pad, instance.Data2};
        }
        else if (!(instance == GUID_SysKeyboard))
        {
            return DIERR_DEVICENOTREG;
        }
        PLAT_DeviceChannel* channel = PLAT_InputChannel(target);
        if (!channel)
        {
            return DIERR_DEVICENOTREG;
        }
        if (const auto failure = channel->failures.find(PLAT_InputCall::Create); failure != channel->failures.end())
        {
            return failure->second;
        }
        // The channel starts afresh, without format, events or acquisition from an earlier device.
        // Injected failures are carried over, so those set before creation still reach the new
        // device's calls.
        auto failures = std::move(channel->failures);
        *channel = PLAT_DeviceChannel{};
        channel->failures = std::move(failures);
        channel->created = true;
        *device = new InputDevice(this, target);
        return DI_OK;
    }

    HRESULT EnumDevices(DWORD deviceClass, LPDIENUMDEVICESCALLBACKA callback, LPVOID reference, DWORD flags) override
    {
        if (!callback)
        {
            return DIERR_INVALIDPARAM;
        }
        // Only pads are listed. A request for another class succeeds without callbacks, since
        // keyboard and mouse are opened by their fixed ids.
        if (deviceClass != DI8DEVCLASS_GAMECTRL && deviceClass != DI8DEVCLASS_ALL)
        {
            return DI_OK;
        }
        const std::vector<PLAT_PadState>& pads = PLAT_Input().pads;
        for (std::size_t pad = 0; pad < pads.size(); ++pad)
        {
            DIDEVICEINSTANCEA device{};
            device.dwSize = sizeof device;
            device.guidInstance = PadGuid(static_cast<int>(pad));
            // Built from vendor and product like DIPROP_VIDPID, so two pads of the same model
            // share a product id but differ in guidInstance.
            device.guidProduct = GUID{DWORD{pads[pad].info.vendor} | DWORD{pads[pad].info.product} << 16, 0, 0, {}};
            device.dwDevType = DI8DEVCLASS_GAMECTRL;
            std::snprintf(device.tszInstanceName, sizeof device.tszInstanceName, "%s", pads[pad].info.name.c_str());
            std::snprintf(device.tszProductName, sizeof device.tszProductName, "%s", pads[pad].info.name.c_str());
            if (callback(&device, reference) == DIENUM_STOP)
            {
                break;
            }
        }
        return DI_OK;
    }

private:
    ~DirectInput() override = default;

    ULONG m_references = 1;
};
} // namespace

// The source is started by the first call that passes an object pointer, even if that call is
// refused further down. `started` then keeps later calls from starting it again.
HRESULT DirectInput8Create(HINSTANCE instance, DWORD version, REFIID interfaceId, LPVOID* object, void* outer)
{
    if (!object)
    {
        return DIERR_INVALIDPARAM;
    }
    *object = nullptr;
    PLAT_InputState& state = PLAT_Input();
    if (!state.started)
    {
        state.started = true;
        // The thread making this first call is recorded as the input thread, before the source
        // starts.
        PLAT_SetInputThread(GetCurrentThreadId());
        PLAT_ChooseInputSource().Start();
    }
    // Tested after the start, so a set failure refuses every creation but does not keep the source
    // from running.
    if (state.createFailure != DI_OK)
    {
        return state.createFailure;
    }
    if (version != DIRECTINPUT_VERSION)
    {
        return DIERR_INVALIDPARAM;
    }
    if (!(interfaceId == IID_IDirectInput8A))
    {
        return DIERR_NOINTERFACE;
    }
    *object = new DirectInput;
    return DI_OK;
}
