/*
 * Writes two objects for the room: a standing box whose zone modifier tints the picture, and a
 * gate that an event track carries along x. The modifier blocks are built as plain values, turned
 * to bytes and wrapped by Record, and each object is then written in the direct and the streamed
 * form.
 */
#include "tools/demo/demozones.h"

#include "tools/demo/demotracks.h"
#include "tools/demo/demovisual.h"

namespace tvm_tools
{
namespace
{
constexpr uint32_t kEventTracks = 0x2000000;
constexpr uint32_t kZoneType = 39;
constexpr uint32_t kGateType = 40;
constexpr uint32_t kTintFlag = 0x001;
constexpr uint32_t kOption21Flag = 0x004;

// The same bytes are given for either form; the lambda holds its own copy, since it is called
// after this function has returned.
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

// Red sits in the tint's lowest byte: 0xC0 is 192, 0xA0 is 160 and 0xE0 is 224.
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
    // Axis 0 is x, the direction in which the track moves the gate.
    gate.axis = 0;
    // Crossed when the camera passes the gate's middle.
    gate.a = Fade(1);
    gate.b = Fade(2);
    return gate;
}

EveListDesc DemoGateTracks()
{
    return DemoShuttleTracks({{kDemoGateReach, 0.0f, 0.0f}, {-kDemoGateReach, 0.0f, 0.0f}}, 2);
}

std::vector<uint32_t> AddDemoZones(WorldArchive& archive)
{
    GaoDesc zone = DemoShownObject("TintZone", {}, kDemoTintZoneMin, kDemoTintZoneMax);
    zone.extended.modifiers = {Record(kZoneType, WriteZoneBlock(DemoTintZone()))};
    archive.Add(kDemoTintZone, WriteGao(zone, Form::Direct), WriteGao(zone, Form::Streamed));
    // The gate is placed at the first point of its track, so both take kDemoGateReach.
    GaoDesc gate = DemoShownObject("Gate", {kDemoGateReach, 0.0f, 0.0f}, kDemoGateMin, kDemoGateMax);
    gate.identity |= kEventTracks;
    gate.extended.eventTrackKey = kDemoGateTracks;
    gate.extended.modifiers = {Record(kGateType, WriteGateBlock(DemoGate()))};
    archive.Add(kDemoGate, WriteGao(gate, Form::Direct), WriteGao(gate, Form::Streamed));
    archive.Add(kDemoGateTracks, WriteEventTrackList(DemoGateTracks(), Form::Direct),
                WriteEventTrackList(DemoGateTracks(), Form::Streamed));
    return {kDemoTintZone, kDemoGate};
}

} // namespace tvm_tools
