#include "tools/demo/demoprobes.h"

#include "tools/ai/aiassembler.h"
#include "tools/ai/aiwriter.h"
#include "tools/collision/colwriter.h"
#include "tools/demo/demoscripted.h"

namespace tvm_tools
{
namespace
{
// AI items and zone items, under keys of the main world's bin.
constexpr uint32_t kProbeInstance = 0x0E000A10;
constexpr uint32_t kProbeModel = 0x0E000A11;
constexpr uint32_t kProbeVariables = 0x0E000A12;
constexpr uint32_t kProbeFrame = 0x0E000A13;
constexpr uint32_t kTriggerInstance = 0x0E000A20;
constexpr uint32_t kTriggerModel = 0x0E000A21;
constexpr uint32_t kTriggerVariables = 0x0E000A22;
constexpr uint32_t kTriggerFrame = 0x0E000A23;
constexpr uint32_t kTriggerZoneSet = 0x0E000A24;
constexpr uint32_t kTriggerZones = 0x0E000A25;

constexpr uint16_t kObjectType = 40;
constexpr uint16_t kJumpWhenFalse = 2304;
constexpr uint16_t kJumpWhenTrue = 2305;

void AddProbe(WorldArchive& archive)
{
    const AiVariablesFile variables = DemoTrackVariables(kProbeFrame, {});
    AiAssembler a(AiVariableMap(variables));
    PushDemoVector(a, 0, -5, 1);
    PushDemoVector(a, 0, 10, 0);
    a.Int(0x100).Int(0).Int(0).Int(1).Native(11010).Jump(kJumpWhenFalse, "end");
    a.Native(11011).Native(8102).Label("end");
    AiFunctionFile frame;
    frame.nodes = a.Finish();
    GaoDesc object;
    object.name = "Probe";
    object.matrix = Translation(0, -5, 1);
    AddDemoTrackObject(archive, kDemoProbe, object, {kProbeInstance, kProbeModel, kProbeVariables, kProbeFrame},
                       variables, frame);
}

void AddTrigger(WorldArchive& archive, uint32_t crateKey)
{
    ZoneDefinitionDesc definition;
    definition.idMap[0] = 0;
    ZoneDesc box;
    box.flags = 0x1 | 0x4;
    box.kind = 1;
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
    AddDemoAiItem(archive, kTriggerZoneSet, WriteZoneSet(zones, {}).bytes,
                  WriteZoneSet(zones, {Form::Streamed}).bytes, {kTriggerZones});

    const AiVariablesFile variables = DemoTrackVariables(kTriggerFrame, {AiScalar("seen", 33, {0})});
    AiAssembler a(AiVariableMap(variables));
    a.Ref(kObjectType, crateKey).Int(0).Native(11104).Jump(kJumpWhenFalse, "end");
    a.Var("seen").Jump(kJumpWhenTrue, "end");
    a.Var("seen").Int(1).Op("=");
    a.Int(0x0100).Int(0).Native(8131);
    a.Int(0).Int(1).Native(8005).Label("end");
    AiFunctionFile frame;
    frame.nodes = a.Finish();
    GaoDesc object;
    object.name = "Trigger";
    object.identity = 0x400;
    object.matrix = Translation(-5, 5, 0);
    object.zoneSetKey = kTriggerZoneSet;
    AddDemoTrackObject(archive, kDemoTrigger, object,
                       {kTriggerInstance, kTriggerModel, kTriggerVariables, kTriggerFrame}, variables, frame);
}
} // namespace

void AddDemoProbes(WorldArchive& archive, uint32_t crateKey)
{
    AddProbe(archive);
    AddTrigger(archive, crateKey);
}

} // namespace tvm_tools
