/*
 * Builds a text object whose AI instance rewrites its string from the game time on every frame.
 * AddDemoClock writes the text and its material first, then the object that names both, together
 * with its instance, variables and frame function.
 */
#include "tools/demo/democlock.h"

#include "tools/ai/aiassembler.h"
#include "tools/ai/aimodeldesc.h"
#include "tools/ai/aiwriter.h"
#include "tools/demo/demoscripted.h"
#include "tools/demo/demotextures.h"
#include "tools/display/gobjwriter.h"

namespace tvm_tools
{
namespace
{
namespace clock = scripts::DemoClock;

constexpr uint32_t kTextKey = 0x0E0010E5;
constexpr uint32_t kMaterialKey = 0x0E0010E6;
constexpr uint32_t kTextType = 10;
constexpr uint16_t kGameTime = 7101, kSetStringFloat = 8374;

AiFunctionFile FrameFunction()
{
    AiAssembler a;
    // The arguments go in the order the last native takes them: the string's index, the time that
    // the first native leaves, then the number of decimals.
    a.Int(clock::kString).Native(kGameTime).Int(clock::kDecimals).Native(kSetStringFloat);
    AiFunctionFile function;
    function.nodes = a.Finish();
    return function;
}
} // namespace

void AddDemoClock(WorldArchive& archive, uint32_t fontKey)
{
    const std::vector<uint8_t> text = DemoGraphicObject(kTextType, 0, TextBody(kDemoClockLetters, {}));
    // The text's bytes are the same in both forms, and it names no other items.
    archive.Add(kTextKey, WrittenItem{text, {}, {}}, WrittenItem{text, {}, {}});
    AddDemoOneLevelMaterial(archive, kMaterialKey, fontKey);
    GaoDesc object;
    object.name = "Clock";
    object.matrix = Translation(-6, -6, 0);
    object.visual.graphicKey = kTextKey;
    object.visual.materialKey = kMaterialKey;
    AddDemoTrackObject(archive, kDemoClock, object,
                       {clock::kInstanceKey, clock::kModel.key, clock::kModel.variablesKey, clock::kFrameKey},
                       AiVariablesFromDescription(clock::kModel), FrameFunction());
}

} // namespace tvm_tools
