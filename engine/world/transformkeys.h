// Transform keys: the payload of key events. A key holds positions (with up to two Bezier control
// points), a matrix or a rotation, perhaps a time-warp table; it places the track's target or a bone
// and interpolates toward the next key. Rotations are stored in several compressed encodings.
#pragma once

#include "engine/base/mathtypes.h"
#include "engine/loading/readers.h"

#include <cstdint>

struct EVE_Event;
struct EVE_Track;

// Key format word.
inline constexpr std::uint16_t EVE_KF_VECTORS = 0x0003;
inline constexpr std::uint16_t EVE_KF_MATRIX = 0x0004;
inline constexpr std::uint16_t EVE_KF_WARP = 0x0008;
inline constexpr std::uint16_t EVE_KF_ROTATION = 0x0010;
inline constexpr std::uint16_t EVE_KF_CHAIN_END = 0x0020;
inline constexpr std::uint16_t EVE_KF_OUT_VALUE = 0x0040;
inline constexpr std::uint16_t EVE_KF_FILE_PACKED_ROTATION = 0x0780;
inline constexpr std::uint16_t EVE_KF_BYTES = 0x0800;
inline constexpr std::uint16_t EVE_KF_SHORTS = 0x1000;
inline constexpr std::uint16_t EVE_KF_24BIT = 0x2000;
inline constexpr std::uint16_t EVE_KF_PACKED = 0x4000;
inline constexpr std::uint16_t EVE_KF_FILE_PACKED_POSITION = 0xF800;
inline constexpr std::uint16_t EVE_KF_NONE = 0xFFFF;

// Track layout bits of the file (the high bits of the stored track flags).
inline constexpr std::uint16_t EVE_LAYOUT_FIRST_COMPACT = 0x0100;
inline constexpr std::uint16_t EVE_LAYOUT_BYTE_DURATIONS = 0x0200;
inline constexpr std::uint16_t EVE_LAYOUT_SHARED_FLAGS = 0x0800;
inline constexpr std::uint16_t EVE_LAYOUT_SHARED_FORMAT = 0x1000;
inline constexpr std::uint16_t EVE_LAYOUT_COMPACT = 0x2000;
inline constexpr std::uint16_t EVE_LAYOUT_NO_TARGET = 0x8000;

// True for a rotation-only format: (format AND 0x14) = 0x10.
inline bool EVE_IsRotationOnly(std::uint16_t format)
{
    return (format & (EVE_KF_MATRIX | EVE_KF_ROTATION)) == EVE_KF_ROTATION;
}

// Where each part of a key's data lies, and how many data bytes the format needs; offsets past the data
// mean the part is absent from the key.
struct EVE_KeyLayout
{
    std::uint32_t vectors;
    std::uint32_t matrix;   // offset, or UINT32_MAX
    std::uint32_t rotation; // offset, or UINT32_MAX
    std::uint32_t rotationSize;
    std::uint32_t outValue; // offset, or UINT32_MAX
    std::uint32_t outValueSize;
    std::uint32_t warp; // offset, or UINT32_MAX
};
EVE_KeyLayout EVE_GetKeyLayout(std::uint16_t format);

// What the reader carries from one key of a track to the next.
struct EVE_KeyReadState
{
    std::uint16_t size; // in-memory key size including the header
    std::uint16_t format;
    std::int16_t rotation16[3]; // the previous rotation in the three-value packing
    std::uint32_t keyBufferEnd; // bytes of the track's key buffer
    std::uint32_t keyBufferUsed;
};

// Reads one key at the cursor into the destination (null: only measures). The layout bits are
// EVE_LAYOUT_FIRST_COMPACT for a compact track's first key, else the track's bits 0x3F00. Writes the
// event's data word (an address for headed keys; the compact or inline value otherwise). Returns the
// bytes consumed, or 0 when the key is malformed or does not fit the key buffer.
std::uint32_t EVE_ReadKey(LOA_Cursor* cursor, EVE_KeyReadState* state, std::uint8_t* keyBuffer,
                          std::uint16_t layoutBits, std::uint16_t keyFormat, std::uint32_t* data);

// Run-time key storage: one zeroed block for the track's events of kind 0x0080, each key sized by the
// format.
void EVE_CreateKeyStorage(EVE_Track* track, EVE_Event* events, std::uint16_t kind, std::uint16_t format);
// The in-memory size of a key of the format, header included.
std::uint32_t EVE_KeySizeOfFormat(std::uint16_t format);

// The key's format (override, compact or header); 0xFFFF when the event has no key.
std::uint16_t EVE_GetKeyFormat(const EVE_Event* event);
std::uint16_t EVE_GetEventDataType(const EVE_Event* event);
// Part addresses; null when the format lacks the part or the part would end past the key.
void* EVE_GetKeyData(const EVE_Event* event);
MATH_Vector* EVE_GetKeyPosition(const EVE_Event* event);
MATH_Matrix* EVE_GetKeyMatrix(const EVE_Event* event);
void* EVE_GetKeyRotation(const EVE_Event* event);
void* EVE_GetKeyOutValue(const EVE_Event* event);
void* EVE_GetKeyWarpTable(const EVE_Event* event);

void EVE_GetKeyQuaternion(MATH_Quaternion* out, const EVE_Event* event);
void EVE_SetKeyRotation(EVE_Event* event, const MATH_Quaternion* q);

void EVE_PackQuaternion(std::uint32_t* out, const MATH_Quaternion* q);
void EVE_UnpackQuaternion(std::uint32_t word, MATH_Quaternion* out);
void EVE_PackQuaternion16(std::int16_t* out, const MATH_Quaternion* q);
void EVE_UnpackQuaternion16(const std::int16_t* values, MATH_Quaternion* out);
float EVE_UnpackPackedComponent(std::uint32_t code);
void EVE_DecodeQuaternion8(const std::uint8_t* bytes, MATH_Quaternion* out);
void EVE_DecodeQuaternion16(const std::uint8_t* bytes, MATH_Quaternion* out);
void EVE_DecodeQuaternion24(const std::uint8_t* bytes, MATH_Quaternion* out);

float EVE_WarpTime(const EVE_Event* event, float t);

void EVE_ApplyKeyRotation(MATH_Matrix* matrix, const EVE_Event* event, int useOutValue);
void EVE_InterpolateKeyRotation(MATH_Matrix* matrix, const EVE_Event* event, const EVE_Event* next, float t);
void EVE_ApplyTransformKey(EVE_Event* event);
// On except while the rewind recorder replays an object's father, position, rotation and time factor:
// keys then place attached objects by their own matrix rather than their father-relative one.
extern bool EVE_HierarchySwitch;
