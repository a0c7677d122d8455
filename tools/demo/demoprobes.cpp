/*
 * Builds two scripted objects and stores them in a world archive. For each, a model description
 * gives the variables file, the assembler turns a short program into the nodes of a frame
 * function, and AddDemoTrackObject files the object with both. The Trigger also needs a zone
 * definition and a zone set naming it, reached through the object's zone set key.
 */
#include "tools/demo/demoprobes.h"

#include "scripts/demo/demoprobes_model.h"
#include "tools/ai/aiassembler.h"
#include "tools/ai/aimodeldesc.h"
#include "tools/ai/aiwriter.h"
#include "tools/collision/colwriter.h"
#include "tools/demo/demoscripted.h"

namespace tvm_tools
{
namespace
{
namespace probes = scripts::DemoProbes;

// The zone items, under keys of the main world's bin.
constexpr uint32_t kTriggerZoneSet = 0x0E000A24;
constexpr uint32_t kTriggerZones = 0x0E000A25;

constexpr uint16_t kObjectType = 40;
constexpr uint16_t kJumpWhenFalse = 2304;
constexpr uint16_t kJumpWhenTrue = 2305;
constexpr uint16_t kRayCast = 11010, kLastHitPoint = 11011, kSetPosition = 8102;
constexpr uint16_t kPosInZone = 11104, kChangeUserFlags = 8131, kDebugWorld = 8005;

AiAssembler& PushDemoVector(AiAssembler& a, const float (&v)[3])
{
    return PushDemoVector(a, v[0], v[1], v[2]);
}

void AddProbe(WorldArchive& archive)
{
    // One variables file feeds both the assembler's name map and the stored object, so the names
    // the program uses match the variables it runs with.
    const AiVariablesFile variables = AiVariablesFromDescription(probes::kProbe);
    AiAssembler a(AiVariableMap(variables));
    PushDemoVector(a, probes::kRayStart);
    PushDemoVector(a, probes::kRay);
    // A miss jumps to "end" and leaves the object where it stands. The ray starts from a constant,
    // not the object's position, so moving the object does not shift the next ray.
    a.Int(probes::kRayInclude).Int(0).Int(0).Int(probes::kRayType).Native(kRayCast).Jump(kJumpWhenFalse, "end");
    a.Native(kLastHitPoint).Native(kSetPosition).Label("end");
    AiFunctionFile frame;
    frame.nodes = a.Finish();
    GaoDesc object;
    object.name = "Probe";
    object.matrix = Translation(probes::kRayStart[0], probes::kRayStart[1], probes::kRayStart[2]);
    AddDemoTrackObject(
        archive, kDemoProbe, object,
        {probes::kProbeInstanceKey, probes::kProbe.key, probes::kProbe.variablesKey, probes::kProbeFrameKey}, variables,
        frame);
}

void AddTrigger(WorldArchive& archive)
{
    ZoneDefinitionDesc definition;
    definition.idMap[0] = 0;
    ZoneDesc box;
    box.flags = 0x1 | 0x4;
    box.kind = 1;
    // The corners are relative to the object: with the Trigger at (-5, 5, 0) the zone spans x -6
    // to -4, y 4 to 6 and z 0 to 2.
    box.first = {1, 1, 2};
    box.second = {-1, -1, 0};
    definition.zones = {box};
    AddDemoAiItem(archive, kTriggerZones, WriteZoneDefinition(definition, {}).bytes,
                  WriteZoneDefinition(definition, {Form::Streamed}).bytes, {});
    ZoneSetDesc zones;
    zones.definitionKey = kTriggerZones;
    zones.definitionSlots = 1;
    zones.slotIndices = {0};
    zones.zoneMask = 0x1;
    AddDemoAiItem(archive, kTriggerZoneSet, WriteZoneSet(zones, {}).bytes, WriteZoneSet(zones, {Form::Streamed}).bytes,
                  {kTriggerZones});

    const AiVariablesFile variables = AiVariablesFromDescription(probes::kTrigger);
    AiAssembler a(AiVariableMap(variables));
    a.Ref(kObjectType, probes::kCrateObjectKey).Int(probes::kTriggerZone).Native(kPosInZone);
    a.Jump(kJumpWhenFalse, "end");
    // While "seen" is 0, a frame with the crate inside falls through, sets it to 1 and runs both
    // natives; later frames jump past them.
    a.Var("seen").Jump(kJumpWhenTrue, "end");
    a.Var("seen").Int(1).Op("=");
    a.Int(probes::kSeenFlag).Int(0).Native(kChangeUserFlags);
    a.Int(probes::kTriggerWorldIndex).Int(1).Native(kDebugWorld).Label("end");
    AiFunctionFile frame;
    frame.nodes = a.Finish();
    GaoDesc object;
    object.name = "Trigger";
    object.identity = 0x400;
    object.matrix = Translation(-5, 5, 0);
    object.zoneSetKey = kTriggerZoneSet;
    AddDemoTrackObject(
        archive, kDemoTrigger, object,
        {probes::kTriggerInstanceKey, probes::kTrigger.key, probes::kTrigger.variablesKey, probes::kTriggerFrameKey},
        variables, frame);
}
} // namespace

void AddDemoProbes(WorldArchive& archive)
{
    AddProbe(archive);
    AddTrigger(archive);
}

} // namespace tvm_tools
