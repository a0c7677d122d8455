// Input fixtures: the scripted input source set from a test, and independent writers of the input chunk
// of the profiles and of "gamepads.dat" records.
#pragma once

#include "platform/dinput.h"

#include <cstdint>
#include <string>
#include <vector>

// Replaces the scripted source's script (statements separated by ";"); a fault fails the test.
void UseInputScript(const std::string& script);

// The attached game controllers as DirectInput lists them.
std::vector<DIDEVICEINSTANCEA> EnumeratePads(IDirectInput8A* input);

struct InputChunkRecord
{
    std::uint8_t action;
    std::uint8_t slot;
    std::uint8_t kind;
    std::uint16_t vendor;
    std::uint16_t product;
    std::uint8_t code;
};

// Version, count, records, mouse sensitivity, then the pad sensitivity for version 257 and above. A count
// given separately from the records lets a test lie about it.
std::string InputChunkBytes(std::uint16_t version, const std::vector<InputChunkRecord>& records, float mouseSensitivity,
                            float padSensitivity);
std::string InputChunkBytes(std::uint16_t version, std::uint32_t count, const std::vector<InputChunkRecord>& records,
                            float mouseSensitivity, float padSensitivity);

// The chunk records of the keyboard and mouse default bindings, in action then slot order (as the chunk
// holds them); action 3's slot 1 is the third mouse button, or Numpad 0 with a two-button mouse.
std::vector<InputChunkRecord> DefaultKeyboardRecords(bool threeButtonMouse);

// One 32-byte "gamepads.dat" record; codes in the file's action order.
std::string GamepadRecordBytes(std::uint16_t vendor, std::uint16_t product, float sensitivity,
                               const std::vector<std::uint8_t>& codes);
