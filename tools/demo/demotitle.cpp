/*
 * Builds an object that shows a text graphic through a material of the font texture, and assembles
 * the AI function that its track runs. AddDemoTitle adds the text and the material, then passes
 * the object, its keys, the variables and the function on together to AddDemoTrackObject.
 */
#include "tools/demo/demotitle.h"

#include "tools/ai/aiassembler.h"
#include "tools/ai/aimodeldesc.h"
#include "tools/demo/demofxrig.h"
#include "tools/demo/demoscripted.h"
#include "tools/demo/demotextures.h"
#include "tools/display/gobjwriter.h"

namespace tvm_tools
{
namespace
{
namespace title = scripts::DemoTitle;

constexpr uint32_t kTextKey = 0x0E001465;
constexpr uint32_t kMaterialKey = 0x0E001466;
constexpr uint32_t kTextType = 10;
constexpr uint16_t kJumpUnlessSet = 2304;
constexpr uint16_t kSetString = 8350;

// The assembler looks variables up in the map of this file, so the object has to be stored with
// the same variables.
AiFunctionFile FrameFunction(const AiVariablesFile& variables)
{
    AiAssembler a(AiVariableMap(variables));
    a.Var("frames").Op("++");
    // The count goes up before the test, so from 0 it reads 1 in the first run and the string is
    // written; at 2 and later the jump goes to the label, and only the rig steps run.
    a.Var("frames").Int(1).Op("==").Jump(kJumpUnlessSet, "written");
    a.Int(title::kString).String(title::kTitle).Native(kSetString);
    a.Label("written");
    WriteRigSteps(a, title::kRig, scripts::DemoFxRig::kMaterialsObjectKeys);
    AiFunctionFile function;
    function.nodes = a.Finish();
    return function;
}
} // namespace

void AddDemoTitle(WorldArchive& archive, uint32_t fontKey)
{
    const std::vector<uint8_t> text = DemoGraphicObject(kTextType, 0, TextBody(title::kTitleLetters, {}));
    archive.Add(kTextKey, WrittenItem{text, {}, {}}, WrittenItem{text, {}, {}});
    AddDemoOneLevelMaterial(archive, kMaterialKey, fontKey);
    GaoDesc object;
    object.name = "Title";
    // Behind the view: only its snapshot shows.
    object.matrix = Translation(0, 8, 0);
    object.visual.graphicKey = kTextKey;
    object.visual.materialKey = kMaterialKey;
    const AiVariablesFile variables = AiVariablesFromDescription(title::kModel);
    AddDemoTrackObject(archive, kDemoTitle, object,
                       {title::kInstanceKey, title::kModel.key, title::kModel.variablesKey, title::kFrameKey},
                       variables, FrameFunction(variables));
}

} // namespace tvm_tools
