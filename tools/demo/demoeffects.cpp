#include "tools/demo/demoeffects.h"

#include "scripts/demo/demofxcube_model.h"
#include "scripts/demo/demofxprop_model.h"
#include "tools/demo/demoactor.h"
#include "tools/demo/democube.h"
#include "tools/demo/demotextures.h"
#include "tools/demo/demotracks.h"
#include "tools/demo/demovisual.h"
#include "tools/display/partgenwriter.h"

namespace tvm_tools
{
namespace
{
constexpr uint32_t kExtended = 0x2000;
constexpr uint32_t kEventTracks = 0x2000000;
constexpr uint32_t kTrailType = 9;
constexpr uint32_t kEffectType = 28;
constexpr uint32_t kEmitterType = 30;
constexpr uint32_t kHaloType = 32;
constexpr uint32_t kProximityType = 41;
constexpr uint32_t kBurstType = 44;
constexpr uint32_t kRibbonType = 46;
constexpr uint32_t kSequenceType = 47;
constexpr uint32_t kOption8Flag = 0x100;
// Sparks' generator takes entries only from its drivers (the budget flag the burst asks for).
constexpr uint32_t kGeneratorBudget = 0x10000;
// The lamp rides at the height and depth where the view at the origin sees it behind the effects cube, and
// passes in front of the cube's layered glow.
constexpr float kLampY = scripts::DemoFxCube::kLampPassesAt[1];
constexpr float kLampZ = scripts::DemoFxCube::kLampPassesAt[2];
static_assert(kDemoLampFromX <= scripts::DemoFxCube::kLampPassesAt[0] &&
              scripts::DemoFxCube::kLampPassesAt[0] <= kDemoLampToX);
// The cubes' box about their place.
constexpr Vec3 kCubeMin{-0.5f, -0.5f, -0.5f};
constexpr Vec3 kCubeMax{0.5f, 0.5f, 0.5f};

ModifierDesc Record(uint32_t type, std::vector<uint8_t> block, std::vector<uint32_t> keys)
{
    return {type, 0, 0, [block](const ModifierForm&) { return block; }, std::move(keys)};
}

BurstBlock PropBurst()
{
    BurstBlock b;
    b.thresholdMin = b.thresholdMax = 0.5f;
    b.periodMin = b.periodMax = 1.5f;
    b.targetKey = kDemoSparks;
    return b;
}

// Two emitters above and below the prop, the second half a second after the first, and a fade of the
// prop's first level from opaque to a quarter over a second; the prop's track starts it.
EffectSeqBlock PropSequence()
{
    EffectSeqBlock b;
    EffectSeqBlock::Emitter above;
    above.key = 1;
    above.offset[2] = 0.5f;
    above.generatorKey = kDemoSparks;
    EffectSeqBlock::Emitter below = above;
    below.key = 2;
    below.offset[2] = -0.5f;
    b.emitters = {above, below};
    EffectSeqBlock::Fade fade;
    fade.key = 1;
    fade.from = 255;
    fade.to = 64;
    fade.duration = 1.0f;
    b.fades = {fade};
    EffectSeqBlock::Sequence sequence;
    sequence.key = static_cast<uint32_t>(scripts::DemoFxProp::kSequence);
    sequence.emitterLinks = {{1, 0.0f, 1.0f}, {2, 0.5f, 1.0f}};
    sequence.fadeLinks = {{1, 0.0f, 0.0f}};
    b.sequences = {sequence};
    return b;
}

HaloBlock LampHalo(uint32_t materialKey)
{
    HaloBlock b;
    b.haloSize = 0.3f;
    b.size = 1.0f;
    b.minimum = 160;
    b.maximum = 255;
    b.materialKey = materialKey;
    return b;
}

EffectBlock LampGlare()
{
    EffectBlock b;
    b.kind = 2;
    b.sizeA = 0.5f;
    b.sizeB = 1.0f;
    b.value = 1.0f;
    return b;
}

EffectBlock GlowerShade()
{
    EffectBlock b;
    b.kind = 6;
    b.intensity = 200;
    b.shadingFlag = 1;
    return b;
}

ParticleGeneratorBlock SparksGenerator()
{
    ParticleGeneratorBlock block;
    block.flags |= kGeneratorBudget;
    block.maxParticles = 32;
    block.baseRate = 16;
    block.lifeMin = 0.3f;
    block.lifeMax = 0.6f;
    block.widthMin = block.widthMax = block.heightMin = block.heightMax = 0.05f;
    return block;
}

} // namespace

RibbonBlock DemoPropRibbon(uint32_t materialKey)
{
    RibbonBlock b;
    b.capacity = kDemoRibbonCapacity;
    b.startWidth = 0.15f;
    b.middleWidth = 0.1f;
    b.endWidth = 0.02f;
    b.startColour = 0xFFFFC040;
    b.middleIndex = kDemoRibbonCapacity / 2;
    b.middleColour = 0xC0FF6020;
    b.endColour = 0x40802010;
    b.materialKey = materialKey;
    return b;
}

ProximityBlock DemoPropProximity()
{
    ProximityBlock b;
    b.flags = kOption8Flag;
    b.inner = kDemoProximityInner;
    b.outer = kDemoProximityOuter;
    b.targetKey = kDemoActor;
    b.values.option8 = kDemoProximityOption8;
    return b;
}

std::vector<ModifierDesc> DemoPropEffects()
{
    return {Record(kRibbonType, WriteRibbonBlock(DemoPropRibbon(kDemoRibbonMaterial)), {kDemoRibbonMaterial}),
            Record(kBurstType, WriteBurstBlock(PropBurst()), {kDemoSparks}),
            Record(kSequenceType, WriteEffectSeqBlock(PropSequence()), {kDemoSparks}),
            Record(kProximityType, WriteProximityBlock(DemoPropProximity()), {kDemoActor})};
}

std::vector<ModifierDesc> DemoCubeEmitter()
{
    EmitterBlock b;
    // Sparks, not the Fountain: driven, the Fountain gave its script's entries keys that skip one.
    b.targetKey = kDemoSparks;
    return {Record(kEmitterType, WriteEmitterBlock(b), {b.targetKey})};
}

ModifierDesc DemoBoneTrail(uint32_t materialKey)
{
    TrailBlock b;
    b.flags = 0x1; // smooth
    // The channel has no bone table of its own: both entries stand at its origin and reach up its z axis.
    b.bones = {{0, 0.5f * kDemoBoneLength}, {1, kDemoBoneLength}};
    b.materialKey = materialKey;
    return {kTrailType,
            0,
            0,
            [b](const ModifierForm& form)
            {
                TrailBlock written = b;
                written.compact = form.compact;
                return WriteTrailBlock(written);
            },
            {materialKey}};
}

std::vector<uint32_t> AddDemoEffects(WorldArchive& archive, uint32_t worldKey, uint32_t graphicKey,
                                     uint32_t materialKey)
{
    const std::vector<uint8_t> generator = ParticleGeneratorObject(SparksGenerator(), {});
    archive.Add(kDemoSparksGenerator, WrittenItem{generator, {}, {}}, WrittenItem{generator, {}, {}});
    GaoDesc sparks = DemoShownObject("Sparks", {0.0f, -8.0f, 2.0f}, kCubeMin, kCubeMax);
    sparks.identity &= ~kExtended;
    sparks.visual.graphicKey = kDemoSparksGenerator;
    archive.Add(kDemoSparks, WriteGao(sparks, Form::Direct), WriteGao(sparks, Form::Streamed));

    GaoDesc lamp = DemoShownObject("Lamp", {kDemoLampFromX, kLampY, kLampZ}, kCubeMin, kCubeMax);
    lamp.identity |= kEventTracks;
    // The glare runs while its owner's geometry is drawn: the lamp is drawn as the demo cube.
    lamp.visual.graphicKey = graphicKey;
    lamp.visual.materialKey = materialKey;
    lamp.visual.flags = kDemoVisualFlags;
    lamp.extended.eventTrackKey = kDemoLampTracks;
    lamp.extended.modifiers = {Record(kHaloType, WriteHaloBlock(LampHalo(materialKey)), {materialKey}),
                               Record(kEffectType, WriteEffectBlock(LampGlare()), {})};
    archive.Add(kDemoLamp, WriteGao(lamp, Form::Direct), WriteGao(lamp, Form::Streamed));
    const EveListDesc tracks = DemoShuttleTracks({{kDemoLampToX, kLampY, kLampZ}, {kDemoLampFromX, kLampY, kLampZ}}, 2);
    archive.Add(kDemoLampTracks, WriteEventTrackList(tracks, Form::Direct),
                WriteEventTrackList(tracks, Form::Streamed));

    GaoDesc glower = DemoShownObject("Glower", {2.0f, -7.0f, 0.5f}, kCubeMin, kCubeMax);
    glower.visual.graphicKey = graphicKey;
    glower.visual.materialKey = materialKey;
    glower.visual.flags = kDemoVisualFlags;
    glower.extended.modifiers = {Record(kEffectType, WriteEffectBlock(GlowerShade()), {})};
    archive.Add(kDemoGlower, WriteGao(glower, Form::Direct), WriteGao(glower, Form::Streamed));

    archive.Add(kDemoPropMaterial, WriteDemoCubeMaterial(Form::Direct), WriteDemoCubeMaterial(Form::Streamed));
    return {kDemoSparks, kDemoLamp, kDemoGlower};
}

} // namespace tvm_tools
