/*
 * Writes two objects and the AI items behind one of them into the archive. The items hang together
 * by key: the second object names its instance, the instance names the model and the object's own
 * variables, and the model names its shared variables and its functions. The model's keys and
 * description come from echo::kModel, so a function added there gets its entry, request and file
 * here without an edit.
 */
#include "tools/demo/demoecho.h"

#include "scripts/enemies/brute/enemies_fxcopy_model.h"
#include "tools/ai/aimodeldesc.h"
#include "tools/demo/demoscripted.h"
#include "tools/demo/demovisual.h"

#include <bit>

namespace tvm_tools
{
namespace
{
namespace echo = scripts::Enemies_FXCopy;

constexpr uint32_t kInstance = 0x0E000512;
constexpr uint32_t kOwnVariables = 0x0E000513;

void AddVariables(WorldArchive& archive, uint32_t key, const AiVariablesFile& variables,
                  const std::vector<uint32_t>& requests)
{
    AddDemoAiItem(archive, key, LayOutAiVariables(variables, AiLayout::Full).bytes,
                  LayOutAiVariables(variables, AiLayout::Streamed).bytes, requests);
}

GaoDesc Placed(const char* name, float x, float y, float turn)
{
    GaoDesc d;
    d.identity = 0x1000 | 0x4000;
    d.name = name;
    d.matrix = TurnedAboutZ(x, y, 0, turn);
    d.volume = {Vec3{-0.5f, -0.5f, -0.5f}, Vec3{0.5f, 0.5f, 0.5f}};
    return d;
}
} // namespace

void AddDemoEcho(WorldArchive& archive, uint32_t graphicKey, uint32_t materialKey)
{
    GaoDesc templateObject = Placed("echo template", -4, -6, 0.0f);
    templateObject.visual.graphicKey = graphicKey;
    templateObject.visual.materialKey = materialKey;
    templateObject.visual.flags = kDemoVisualFlags;
    archive.Add(kDemoEchoTemplate, WriteGao(templateObject, Form::Direct), WriteGao(templateObject, Form::Streamed));

    GaoDesc object = Placed("Echo", 4, -6, kDemoEchoTurn);
    // The 0x2000 bit goes with the extended part, which holds the AI key. The visual bit set by
    // Placed stays, though no graphic object is given here.
    object.identity |= 0x2000 | 0x20;
    object.extended.aiKey = kInstance;
    archive.Add(kDemoEcho, WriteGao(object, Form::Direct), WriteGao(object, Form::Streamed));

    const std::vector<uint8_t> instance = WriteAiInstanceFile(echo::kModel.key, kOwnVariables);
    AddDemoAiItem(archive, kInstance, instance, instance, {echo::kModel.key, kOwnVariables});
    std::vector<AiModelEntry> entries = {{echo::kModel.variablesKey, ".ova"}};
    // Gathered once and used twice more below: in the model's requests, after the variables' key
    // as in the entries, and as the keys of the function files.
    std::vector<uint32_t> functions;
    for (const scripts::KeyRow& key : echo::kModel.keys)
    {
        entries.push_back({key.key, ".ofc"});
        functions.push_back(key.key);
    }
    const std::vector<uint8_t> model = WriteAiModelFile(entries);
    std::vector<uint32_t> modelRequests = {echo::kModel.variablesKey};
    modelRequests.insert(modelRequests.end(), functions.begin(), functions.end());
    AddDemoAiItem(archive, echo::kModel.key, model, model, modelRequests);
    // Overrides are raw 32-bit words: the duration goes in as its bit pattern, so 1.0f is stored
    // as 0x3F800000, where a plain conversion would store 1.
    AddVariables(archive, kOwnVariables,
                 AiOwnVariablesFromDescription(echo::kModel,
                                               {{"mo_CopyTemplate", kDemoEchoTemplate},
                                                {"mf_CopyDuration", std::bit_cast<uint32_t>(kDemoEchoCopyDuration)}}),
                 {});
    AddVariables(archive, echo::kModel.variablesKey, AiVariablesFromDescription(echo::kModel),
                 {echo::kStartKey, echo::kInitKey});
    // Compiled functions: their files carry no nodes.
    for (const uint32_t key : functions)
    {
        AddDemoAiItem(archive, key, LayOutAiFunction(AiFunctionFile{}, AiLayout::Full).bytes,
                      LayOutAiFunction(AiFunctionFile{}, AiLayout::Streamed).bytes, {});
    }
}

} // namespace tvm_tools
