/*
 * Feeds scripted input to the platform layer and writes binary input records byte by byte. The
 * writers share two small helpers that append to a string, so the layout depends neither on struct
 * padding nor on the machine's byte order. Expected bytes are thus built without the engine's own
 * writer.
 */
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
        // The lowest byte goes first: 0x1234 with size 2 gives 34 12. Bits above the given size
        // are dropped.
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

void PutFloat(std::string& bytes, float value)
{
    std::uint32_t bits = 0;
    // Copying the bits keeps the float's exact pattern: 1.0f is 0x3F800000 and is written as 00 00
    // 80 3F.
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
            // Continuing after a device makes DirectInput go on to the next one; stopping here
            // would list a single pad.
            return DIENUM_CONTINUE;
        },
        &pads, DIEDFL_ATTACHEDONLY);
    return pads;
}

std::string InputChunkBytes(std::uint16_t version, const std::vector<InputChunkRecord>& records, float mouseSensitivity,
                            float padSensitivity)
{
    return InputChunkBytes(version, static_cast<std::uint32_t>(records.size()), records, mouseSensitivity,
                           padSensitivity);
}

std::string InputChunkBytes(std::uint16_t version, std::uint32_t count, const std::vector<InputChunkRecord>& records,
                            float mouseSensitivity, float padSensitivity)
{
    std::string bytes;
    Put(bytes, version, 2);
    Put(bytes, count, 4);
    for (const InputChunkRecord& record : records)
    {
        // A record takes 8 bytes without padding, so a chunk of version 257 with 28 records has 6
        // + 224 + 8 = 238 bytes.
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

std::vector<InputChunkRecord> DefaultKeyboardRecords(bool threeButtonMouse)
{
    constexpr std::uint8_t K = 0;
    constexpr std::uint8_t M = 1;
    const InputChunkRecord action3Slot1 =
        threeButtonMouse ? InputChunkRecord{3, 1, M, 0, 0, 2} : InputChunkRecord{3, 1, K, 0, 0, 82};
    // The order is part of the expected result, so the variable entry stands between action 3's
    // slot 0 and action 4.
    return {{0, 0, K, 0, 0, 57},  {0, 1, K, 0, 0, 157},  {1, 0, K, 0, 0, 46},  {1, 1, K, 0, 0, 79},
            {2, 0, M, 0, 0, 0},   {3, 0, K, 0, 0, 18},   action3Slot1,         {4, 0, K, 0, 0, 16},
            {4, 1, K, 0, 0, 207}, {5, 0, K, 0, 0, 33},   {5, 1, K, 0, 0, 211}, {6, 0, K, 0, 0, 19},
            {6, 1, K, 0, 0, 54},  {7, 0, M, 0, 0, 1},    {8, 0, K, 0, 0, 15},  {9, 0, K, 0, 0, 1},
            {10, 0, K, 0, 0, 45}, {11, 0, K, 0, 0, 23},  {37, 0, K, 0, 0, 30}, {37, 1, K, 0, 0, 203},
            {38, 0, K, 0, 0, 32}, {38, 1, K, 0, 0, 205}, {39, 0, K, 0, 0, 17}, {39, 1, K, 0, 0, 200},
            {40, 0, K, 0, 0, 31}, {40, 1, K, 0, 0, 208}, {45, 0, K, 0, 0, 42}, {45, 1, K, 0, 0, 83}};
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
        // Missing codes are filled with 255 and codes past the 24th are ignored, which keeps the
        // size at 2 + 2 + 4 + 24 = 32 bytes.
        Put(bytes, i < codes.size() ? codes[i] : 255, 1);
    }
    return bytes;
}
