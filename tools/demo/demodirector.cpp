/*
 * Puts three objects into the world: two cubes that share a graphic object and a material, and a
 * script object that acts on them. Spinner's own motion is data, an event track whose AI nodes
 * Move assembles, while the Director gets a function that TimelineFunction makes from the
 * description's timeline with the help of WriteStep. The nodes are written operands first and
 * operation last. Steps that concern the duplicate share it through the variable "copy".
 */
#include "tools/demo/demodirector.h"

#include "tools/ai/aiassembler.h"
#include "tools/ai/aimodeldesc.h"
#include "tools/ai/aiwriter.h"
#include "tools/demo/demoscripted.h"
#include "tools/demo/demovisual.h"

#include <string>

namespace tvm_tools
{
namespace
{
namespace director = scripts::DemoDirector;

constexpr uint32_t kSpinnerTracks = 0x0E000B04;

// The recorder keeps Spinner's (and its copies') position and rotation.
constexpr uint16_t kRecordPlacement = 0x0100 | 0x0200;
constexpr uint16_t kSecond = 60;
constexpr uint16_t kAiCall = 0x0040;
// Run after a reset, loop, and resolve the AI nodes at load.
constexpr uint16_t kTrackFlags = 0x0001 | 0x0002 | 0x0010;

constexpr uint16_t kObjectType = 40;
constexpr uint16_t kCallOnObject = 2054;
constexpr uint16_t kDebugWorld = 8005;
constexpr uint16_t kTranslate = 8100, kTurnGlobalZ = 8111, kDuplicate = 8103, kDestroy = 8113;
constexpr uint16_t kChangeUserFlags = 8131, kAttach = 8156, kWasDestroyed = 8179;
constexpr uint16_t kRewindFraction = 15757, kStartRecording = 15786;
constexpr uint16_t kMakeUnique = 8189, kSetColour = 15002, kGetColour = 15003, kGetMaterialFlags = 15012;
constexpr uint16_t kPauseTracks = 15202, kResumeTracks = 15203;

// The track's two calls differ only in the sign of up: over one loop the height returns to where
// it began, while the turns add up to 2 * 1.5707964, half a turn.
EveEventDesc Move(float up)
{
    AiAssembler a;
    PushDemoVector(a, 0, 0, up).Native(kTranslate);
    a.Float(kDemoSpinnerTurn).Native(kTurnGlobalZ);
    EveEventDesc event;
    event.duration = kSecond;
    event.flags = kAiCall;
    event.payload = EvePayload::AI;
    event.nodes = AiNodeBytes(a.Finish().nodes);
    return event;
}

// Makes the key's object the one that the next native is called on; that native's arguments go in
// between. Returns the assembler so that they can be chained.
AiAssembler& On(AiAssembler& a, uint32_t key)
{
    return a.Ref(kObjectType, key).Op(kCallOnObject);
}

// Prints the int native's answer for the object.
void PrintOf(AiAssembler& a, uint32_t key, uint16_t native)
{
    // The world index goes in before the inner call, so that the debug native finds it ahead of
    // the answer it prints.
    a.Int(director::kWorldIndex);
    On(a, key).Int(0).Native(native).Native(kDebugWorld);
}

void WriteStep(AiAssembler& a, director::StepOp op)
{
    switch (op)
    {
    case director::StepOp::AttachMoon:
        // The variable is pushed first and "=" comes last, so what the native returns is stored in
        // it.
        a.Var("father");
        On(a, director::kMoonKey).Ref(kObjectType, director::kSpinnerKey).Native(kAttach).Op("=");
        break;
    case director::StepOp::Duplicate:
        a.Native(kStartRecording).Var("copy");
        On(a, director::kSpinnerKey);
        PushDemoVector(a, director::kCopyAt[0], director::kCopyAt[1], director::kCopyAt[2]);
        a.Ref(kObjectType, director::kSpinnerKey).Native(kDuplicate).Op("=");
        break;
    case director::StepOp::FlagCopy:
        // Uses the reference that Duplicate stored, so the timeline has to run that step first.
        a.Var("copy").Op(kCallOnObject).Int(director::kCopyFlag).Int(0).Native(kChangeUserFlags);
        a.Int(director::kWorldIndex).Native(kRewindFraction).Native(kDebugWorld);
        break;
    case director::StepOp::DestroyCopy:
        a.Var("copy").Op(kCallOnObject).Native(kDestroy);
        a.Int(director::kWorldIndex).Var("copy").Native(kWasDestroyed).Native(kDebugWorld);
        break;
    case director::StepOp::Recolour:
        // Spinner starts with the material that Moon shows too. Once it has its own, it can be
        // coloured without changing the shared one; the cube's colour is printed below to compare.
        On(a, director::kSpinnerKey).Native(kMakeUnique);
        On(a, director::kSpinnerKey).Int(static_cast<int32_t>(director::kRecolour)).Int(0).Native(kSetColour);
        PrintOf(a, director::kSpinnerKey, kGetColour);
        PrintOf(a, director::kCubeKey, kGetColour);
        PrintOf(a, director::kSpinnerKey, kGetMaterialFlags);
        break;
    case director::StepOp::PauseTracks:
        On(a, director::kSpinnerKey).Native(kPauseTracks);
        break;
    case director::StepOp::ResumeTracks:
        On(a, director::kSpinnerKey).Native(kResumeTracks);
        break;
    }
}

GaoDesc Cube(const char* name, const Vec3& at, uint32_t graphicKey, uint32_t materialKey)
{
    GaoDesc d;
    d.identity = 0x1000 | 0x4000;
    d.name = name;
    d.matrix = Translation(at.x, at.y, at.z);
    d.volume = {Vec3{-0.5f, -0.5f, -0.5f}, Vec3{0.5f, 0.5f, 0.5f}};
    d.visual.graphicKey = graphicKey;
    d.visual.materialKey = materialKey;
    d.visual.flags = kDemoVisualFlags;
    return d;
}
} // namespace

EveListDesc DemoSpinnerTracks()
{
    EveTrackDesc track;
    track.flags = kTrackFlags | kEveNoTarget;
    track.events = {Move(1.0f), Move(-1.0f)};
    EveListDesc list;
    list.tracks = {track};
    return list;
}

std::vector<uint32_t> AddDemoDirector(WorldArchive& archive, uint32_t graphicKey, uint32_t materialKey)
{
    GaoDesc spinner = Cube("Spinner", {6, -6, 1}, graphicKey, materialKey);
    spinner.identity |= 0x2000 | 0x2000000;
    spinner.extended.eventTrackKey = kSpinnerTracks;
    spinner.extended.flags = kRecordPlacement;
    archive.Add(kDemoSpinner, WriteGao(spinner, Form::Direct), WriteGao(spinner, Form::Streamed));
    // The key must be the one put in eventTrackKey above, through which Spinner names its tracks.
    archive.Add(kSpinnerTracks, WriteEventTrackList(DemoSpinnerTracks(), Form::Direct),
                WriteEventTrackList(DemoSpinnerTracks(), Form::Streamed));
    const GaoDesc moon = Cube("Moon", {7, -6, 1}, graphicKey, materialKey);
    archive.Add(kDemoMoon, WriteGao(moon, Form::Direct), WriteGao(moon, Form::Streamed));

    const AiVariablesFile variables = AiVariablesFromDescription(director::kModel);
    GaoDesc object;
    object.name = "Director";
    object.matrix = Translation(6, -8, 0);
    AddDemoTrackObject(
        archive, kDemoDirector, object,
        {director::kInstanceKey, director::kModel.key, director::kModel.variablesKey, director::kTimelineKey},
        variables, TimelineFunction(variables, director::kTimeline, WriteStep));
    // The track list is left out: it is an item that Spinner refers to, not an object of the
    // world.
    return {kDemoSpinner, kDemoMoon, kDemoDirector};
}

} // namespace tvm_tools
