// Writer of event-track lists: one plain description, two byte forms. The direct form is the item under
// its key; the streamed form (for bins) has no 16-byte name fields and stores rotation-only keys already
// packed (size 8, format | 0x4000, the 32-bit word). Written from the item format alone, with its own
// quaternion packing, so that writer and reader cannot share a mistake.
#pragma once

#include "tools/archive/worldwriter.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tvm_tools
{

struct EveQuat
{
    float x = 0, y = 0, z = 0, w = 1;
};

// A key in its file form. The format's file-only bits choose the encoding: 0x0080 three 16-bit
// rotation values, 0x0100/0x0200/0x0400 a delta on the previous rotation, 0x0800 to 0x8000 a packed
// position; raw then holds the stored values in file order (a 16-bit value and two bytes for the
// 4-byte forms).
struct EveKeyDesc
{
    uint16_t format = 0x0001;
    std::vector<Vec3> vectors; // position and control points
    Matrix68 matrix;
    EveQuat rotation;
    std::array<int16_t, 3> raw{};
    std::vector<std::pair<float, float>> warp; // (t, rate); the first t is 0 and not stored
    int32_t size = -1;                         // the size word; -1 computes it
};

enum class EvePayload : uint8_t
{
    None,
    Key,
    AI,
    Reference,
};

struct EveEventDesc
{
    uint16_t duration = 0;
    uint16_t flags = 0;
    EvePayload payload = EvePayload::None;
    EveKeyDesc key;
    std::vector<uint8_t> nodes; // 8 bytes a node
    uint16_t refTrack = 0;
    uint16_t refEvent = 0;
};

// Layout bits of a track's flags word.
inline constexpr uint16_t kEveByteDurations = 0x0200;
inline constexpr uint16_t kEveSharedFlags = 0x0800;
inline constexpr uint16_t kEveSharedFormat = 0x1000;
inline constexpr uint16_t kEveCompact = 0x2000;
inline constexpr uint16_t kEveNoTarget = 0x8000;

struct EveTrackDesc
{
    uint16_t flags = 0; // stored flags and layout bits
    uint16_t bone = 0xFFFF;
    uint32_t targetKey = kNoKey;
    std::string name = "target";
    uint32_t formatOverride = 0; // written with 0x8000 and none of 0x3F00
    std::vector<EveEventDesc> events;
};

struct EveListDesc
{
    uint16_t flags = 0;
    bool wideFlags = false; // 32-bit event flags, header 0x8000
    std::vector<EveTrackDesc> tracks;
};

// Throws std::invalid_argument for a description the format cannot hold (a key mixing vectors with a
// rotation or matrix, a warp table on a rotation-only key, a compact track with a non-key event...).
WrittenItem WriteEventTrackList(const EveListDesc& desc, Form form, const Overrides& overrides = {});

// The key-buffer bytes the reader needs in memory for the track (the declared size the writer stores).
uint32_t EveKeyBufferSize(const EveTrackDesc& track, Form form);

// Field names: "count", "list_flags", and per track "tN.flags", "tN.bone", "tN.buffer", "tN.target",
// "tN.override", "tN.count", per event "tN.eK.duration", "tN.eK.flags", "tN.eK.size", "tN.eK.format",
// "tN.eK.nodes", "tN.eK.ref", "tN.eK.warp". An override writes the field at its own width.

// The writer's quaternion packing.
uint32_t EvePackQuaternion(const EveQuat& q);
EveQuat EveUnpackQuaternion(uint32_t word);
std::array<int16_t, 3> EvePackQuaternion16(const EveQuat& q);
EveQuat EveUnpackQuaternion16(const std::array<int16_t, 3>& v);

} // namespace tvm_tools
