#include "tools/demo/demomodifiers.h"

namespace tvm_tools
{
namespace
{
constexpr uint32_t kExtended = 0x2000;
constexpr uint32_t kNoEditorId = 0xFFFFFFFF;

ModifierDesc Record(uint32_t type, ModifierBlockWriter block)
{
    return {type, 0, 0, std::move(block), {}};
}

// A music zone (a box around Gust, entered and left through rows 1 and 2) and an inert record.
std::vector<ModifierDesc> GustZoneModifiers()
{
    MusicZoneBlock zone;
    zone.enter = {{kNoEditorId, 1}};
    zone.leave = {{kNoEditorId, 2}};
    zone.zone = {1, {2.0f, 2.0f, 2.0f}, {-2.0f, -2.0f, -2.0f}, 0.0f};
    zone.exit = {2, {0.0f, 0.0f, 0.0f}, {}, 3.0f};
    return {Record(15, TypedBlock(zone, WriteMusicZoneBlock)), Record(16, TypedBlock(InertBlock{}, WriteInertBlock))};
}
} // namespace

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
    return b;
}

std::vector<ModifierDesc> DemoLastBoneModifiers()
{
    IkBlock ik;
    ik.reach = kDemoIkReach;
    return {Record(25, TypedBlock(ik, WriteIkBlock))};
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
    return {Record(37, TypedBlock(scroll, WriteLevelAnimBlock)),
            Record(6, TypedBlock(RenderRecordBlock{}, WriteRenderRecordBlock))};
}

void AddDemoGust(WorldArchive& archive, uint32_t graphicKey, uint32_t materialKey)
{
    GaoDesc d;
    d.identity = 0x1000 | 0x4000 | kExtended;
    d.matrix = Translation(0.0f, 1.5f, 0.0f);
    d.volume = {Vec3{-0.5f, -0.5f, -0.5f}, Vec3{0.5f, 0.5f, 0.5f}};
    // Drawn, so that the display pass reaches its force source while it is in view.
    d.visual.graphicKey = graphicKey;
    d.visual.materialKey = materialKey;
    d.extended.modifiers = {Record(27, TypedBlock(DemoGustSource(), WriteForceSourceBlock))};
    const std::vector<ModifierDesc> zone = GustZoneModifiers();
    d.extended.modifiers.insert(d.extended.modifiers.end(), zone.begin(), zone.end());
    archive.Add(kDemoGust, WriteGao(d, Form::Direct), WriteGao(d, Form::Streamed));
}

} // namespace tvm_tools
