#include "tools/demo/demozones.h"

namespace tvm_tools
{
namespace
{
constexpr uint32_t kBaseData = 0x1000;
constexpr uint32_t kVisual = 0x4000;
constexpr uint32_t kExtended = 0x2000;
constexpr uint32_t kEventTracks = 0x2000000;
constexpr uint32_t kZoneType = 39;
constexpr uint32_t kGateType = 40;
constexpr uint32_t kTintFlag = 0x001;
constexpr uint32_t kOption21Flag = 0x004;
constexpr uint16_t kSecond = 60;
constexpr uint16_t kRunAndLoop = 0x0003;
constexpr uint16_t kKey = 0x0080;

// An object without a visual to draw, shown whatever the world's fade threshold so that the display pass
// runs its modifiers, with the box about its place.
GaoDesc Unseen(const std::string& name, const Vec3& at, const Vec3& min, const Vec3& max)
{
    GaoDesc d;
    d.identity = kBaseData | kVisual | kExtended;
    d.name = name;
    d.secondMask = kSecondShownToFirstView;
    d.matrix = Translation(at.x, at.y, at.z);
    d.volume = {min, max};
    return d;
}

ModifierDesc Record(uint32_t type, std::vector<uint8_t> block)
{
    return {type, 0, 0, [block](const ModifierForm&) { return block; }, {}};
}

// A fade of option 21 for a side of the gate: in, held and out over 0.7 s.
GateSideDesc Fade(uint32_t mode)
{
    GateSideDesc side;
    side.flags = kOption21Flag;
    side.fadeIn = 0.2f;
    side.hold = 0.3f;
    side.fadeOut = 0.2f;
    side.option21[0] = mode;
    side.option21[1] = 0x40;
    side.option21[2] = 0x80;
    side.option21[3] = 0xC0;
    side.option21[4] = 0xFF;
    side.option21[5] = 0x20;
    return side;
}
} // namespace

ZoneBlock DemoTintZone()
{
    ZoneBlock zone;
    zone.flags = kTintFlag;
    // Levels 192, 160 and 224 for red, green and blue.
    zone.values.tint = 0x00E0A0C0;
    return zone;
}

GateBlock DemoGate()
{
    GateBlock gate;
    gate.axis = 0;
    // Crossed when the camera passes the gate's middle.
    gate.a = Fade(1);
    gate.b = Fade(2);
    return gate;
}

EveListDesc DemoGateTracks()
{
    EveTrackDesc moves;
    moves.flags = kRunAndLoop | kEveNoTarget;
    for (const float x : {kDemoGateReach, -kDemoGateReach})
    {
        EveEventDesc move;
        move.duration = 2 * kSecond;
        move.flags = kKey;
        move.payload = EvePayload::Key;
        move.key.format = 0x0001;
        move.key.vectors = {Vec3{x, 0.0f, 0.0f}};
        moves.events.push_back(move);
    }
    EveListDesc list;
    list.tracks = {moves};
    return list;
}

std::vector<uint32_t> AddDemoZones(WorldArchive& archive)
{
    GaoDesc zone = Unseen("TintZone", {}, kDemoTintZoneMin, kDemoTintZoneMax);
    zone.extended.modifiers = {Record(kZoneType, WriteZoneBlock(DemoTintZone()))};
    archive.Add(kDemoTintZone, WriteGao(zone, Form::Direct), WriteGao(zone, Form::Streamed));
    GaoDesc gate = Unseen("Gate", {kDemoGateReach, 0.0f, 0.0f}, kDemoGateMin, kDemoGateMax);
    gate.identity |= kEventTracks;
    gate.extended.eventTrackKey = kDemoGateTracks;
    gate.extended.modifiers = {Record(kGateType, WriteGateBlock(DemoGate()))};
    archive.Add(kDemoGate, WriteGao(gate, Form::Direct), WriteGao(gate, Form::Streamed));
    archive.Add(kDemoGateTracks, WriteEventTrackList(DemoGateTracks(), Form::Direct),
                WriteEventTrackList(DemoGateTracks(), Form::Streamed));
    return {kDemoTintZone, kDemoGate};
}

} // namespace tvm_tools
