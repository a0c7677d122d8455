#include "tests/support/input_fixture.h"

#include "platform/dinput_script.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
void Put(std::string& bytes, std::uint64_t value, int size)
{
    for (int i = 0; i < size; ++i)
    {
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

void PutFloat(std::string& bytes, float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    Put(bytes, bits, 4);
}
} // namespace

void UseInputScript(const std::string& script)
{
    std::string error;
    EXPECT_TRUE(PLAT_SetInputScript(script, ';', "test", &error)) << error;
}

std::vector<DIDEVICEINSTANCEA> EnumeratePads(IDirectInput8A* input)
{
    std::vector<DIDEVICEINSTANCEA> pads;
    input->EnumDevices(
        DI8DEVCLASS_GAMECTRL,
        [](const DIDEVICEINSTANCEA* instance, LPVOID list) -> BOOL
        {
            static_cast<std::vector<DIDEVICEINSTANCEA>*>(list)->push_back(*instance);
            return DIENUM_CONTINUE;
        },
        &pads, DIEDFL_ATTACHEDONLY);
    return pads;
}

std::string InputChunkBytes(std::uint16_t version, const std::vector<InputChunkRecord>& records,
                            float mouseSensitivity, float padSensitivity)
{
    return InputChunkBytes(version, static_cast<std::uint32_t>(records.size()), records, mouseSensitivity,
                           padSensitivity);
}

std::string InputChunkBytes(std::uint16_t version, std::uint32_t count,
                            const std::vector<InputChunkRecord>& records, float mouseSensitivity,
                            float padSensitivity)
{
    std::string bytes;
    Put(bytes, version, 2);
    Put(bytes, count, 4);
    for (const InputChunkRecord& record : records)
    {
        Put(bytes, record.action, 1);
        Put(bytes, record.slot, 1);
        Put(bytes, record.kind, 1);
        Put(bytes, record.vendor, 2);
        Put(bytes, record.product, 2);
        Put(bytes, record.code, 1);
    }
    PutFloat(bytes, mouseSensitivity);
    if (version >= 257)
    {
        PutFloat(bytes, padSensitivity);
    }
    return bytes;
}

std::string GamepadRecordBytes(std::uint16_t vendor, std::uint16_t product, float sensitivity,
                               const std::vector<std::uint8_t>& codes)
{
    std::string bytes;
    Put(bytes, vendor, 2);
    Put(bytes, product, 2);
    PutFloat(bytes, sensitivity);
    for (std::size_t i = 0; i < 24; ++i)
    {
        Put(bytes, i < codes.size() ? codes[i] : 255, 1);
    }
    return bytes;
}
