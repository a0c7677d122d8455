#include "tools/demo/demomodifiers.h"

#include "tools/demo/demosound.h"
#include "tools/demo/demostrands.h"

namespace tvm_tools
{
namespace
{
constexpr uint32_t kExtended = 0x2000;
constexpr uint32_t kNoEditorId = 0xFFFFFFFF;
// Gust stands this far from the rope's root, against its blowing direction (its x axis), and reaches
// the root and the chimes between them (demomotion.cpp).
constexpr float kGustToRope = 2.0f;

ModifierDesc Record(uint32_t type, ModifierBlockWriter block)
{
    return {type, 0, 0, std::move(block), {}};
}
} // namespace

MusicZoneBlock DemoPropZone()
{
    MusicZoneBlock zone;
    // Stop rows of cues the demo never plays: the music manager answers 1 and nothing is heard.
    zone.enter = {{kDemoNoiseEvent, kDemoZoneEnterRow}};
    zone.leave = {{kDemoNoiseEvent, kDemoZoneLeaveRow}};
    // In the prop's axes: the listener at the origin lies inside while the prop passes the first corner
    // of its square turned by less than about 30 degrees, and leaves the exit box a little later.
    zone.zone = {1, {-6.0f, 6.0f, 2.0f}, {-14.0f, -6.0f, -2.0f}, 0.0f};
    zone.exit = {1, {-5.0f, 7.0f, 3.0f}, {-15.0f, -7.0f, -3.0f}, 0.0f};
    return zone;
}

std::vector<ModifierDesc> DemoPropModifiers()
{
    return {Record(15, TypedBlock(DemoPropZone(), WriteMusicZoneBlock))};
}

ForceSourceBlock DemoGustSource()
{
    ForceSourceBlock b;
    b.minStrength = 1.0f;
    b.maxStrength = 3.0f;
    b.noise[0] = 0.2f;
    b.noise[1] = 0.5f;
    b.noise[2] = 0.3f;
    b.strengthFrequency = 0.7f;
    b.halfWidth = 2.0f;
    b.halfHeight = 2.0f;
    b.angleAmplitude = 0.5f;
    b.angleFrequency = 0.3f;
    b.innerRadius = kGustToRope + 0.5f;
    b.outerRadius = kGustToRope + 1.0f;
    return b;
}

std::vector<ModifierDesc> DemoIkModifiers(float reach)
{
    IkBlock ik;
    ik.reach = reach;
    return {Record(25, TypedBlock(ik, WriteIkBlock))};
}

std::vector<ModifierDesc> DemoLastBoneModifiers()
{
    return DemoIkModifiers(kDemoIkReach);
}

std::vector<ModifierDesc> DemoActorModifiers()
{
    VoiceBlock voice;
    voice.id = 1;
    voice.editorIds = {kNoEditorId};
    return {Record(35, TypedBlock(voice, WriteVoiceBlock))};
}

std::vector<ModifierDesc> DemoRootPropModifiers()
{
    // Kind 1: noise offsets on both axes (amplitude, phase, speed; the remap bytes 0).
    LevelAnimBlock scroll;
    scroll.kind = 1;
    scroll.values[0] = 0.5f;
    scroll.values[2] = 0.4f;
    scroll.values[4] = 0.5f;
    scroll.values[5] = 10.0f;
    scroll.values[6] = 0.3f;
    RenderRecordBlock record;
    record.textureKey = kDemoRenderRecordTexture;
    return {Record(37, TypedBlock(scroll, WriteLevelAnimBlock)), Record(6, TypedBlock(record, WriteRenderRecordBlock))};
}

DemoTexture DemoRenderRecordTexture()
{
    return SolidTexture(kDemoRenderRecordTexture, 4, 4, 0xFF40C040u);
}

void AddDemoRenderRecordTexture(WorldArchive& archive, uint32_t worldKey)
{
    AddDemoTexture(archive, worldKey, DemoRenderRecordTexture());
}

void AddDemoGust(WorldArchive& archive)
{
    GaoDesc d;
    d.identity = 0x1000 | 0x4000 | kExtended;
    // Shown whatever the fade threshold, so that the display pass reaches its force source; nothing is
    // drawn.
    d.secondMask = kSecondShownToFirstView;
    d.matrix = Translation(kDemoRopeTop.x - kGustToRope, kDemoRopeTop.y, kDemoRopeTop.z);
    d.volume = {Vec3{-0.5f, -0.5f, -0.5f}, Vec3{0.5f, 0.5f, 0.5f}};
    d.extended.modifiers = {Record(27, TypedBlock(DemoGustSource(), WriteForceSourceBlock)),
                            Record(16, TypedBlock(InertBlock{}, WriteInertBlock))};
    archive.Add(kDemoGust, WriteGao(d, Form::Direct), WriteGao(d, Form::Streamed));
}

} // namespace tvm_tools
