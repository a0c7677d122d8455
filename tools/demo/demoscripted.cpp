/*
 * Writes scripted objects into a world archive as a chain of items linked by key: the object's AI
 * key names an instance, the instance names a model, and the model names a variables item and its
 * functions. Each item goes in as a full and a streamed version, and carries a request list of the
 * keys it leads on to. One path builds a fixed prop that counts its frames and inits; the other
 * takes an object, variables and a frame function from the caller.
 */
#include "tools/demo/demoscripted.h"

#include "scripts/demo/demoprop_model.h"
#include "tools/ai/aiassembler.h"
#include "tools/ai/aimodeldesc.h"

namespace tvm_tools
{
namespace
{
namespace prop = scripts::DemoProp;

// The name is resolved through a map built from these variables, so pass the same table that is
// archived beside the function.
AiFunctionFile Increment(const AiVariablesFile& variables, const char* name)
{
    AiFunctionFile function;
    function.nodes = AiAssembler(AiVariableMap(variables)).Var(name).Op("++").Finish();
    return function;
}

void AddFunction(WorldArchive& archive, uint32_t key, const AiFunctionFile& function)
{
    AddDemoAiItem(archive, key, LayOutAiFunction(function, AiLayout::Full).bytes,
                  LayOutAiFunction(function, AiLayout::Streamed).bytes, {});
}
} // namespace

// Pushes x, y and z in that order before the native call that takes them, and returns the
// assembler so that calls can be chained.
AiAssembler& PushDemoVector(AiAssembler& a, float x, float y, float z)
{
    constexpr uint16_t kVectorOf = 6000;
    return a.Float(x).Float(y).Float(z).Native(kVectorOf);
}

// Both versions share one request list; only their bytes may differ.
void AddDemoAiItem(WorldArchive& archive, uint32_t key, const std::vector<uint8_t>& full,
                   const std::vector<uint8_t>& streamed, const std::vector<uint32_t>& requests)
{
    archive.Add(key, WrittenItem{full, {}, requests}, WrittenItem{streamed, {}, requests});
}

void AddDemoTrackObject(WorldArchive& archive, uint32_t objectKey, GaoDesc object, const DemoTrackKeys& keys,
                        const AiVariablesFile& variables, const AiFunctionFile& frame)
{
    // The bits are OR-ed in, so flags the caller has set survive. Without 0x2 the object gains
    // 0x7020 in all, the same identity as the scripted prop.
    object.identity |= 0x1000 | 0x2000 | 0x20;
    // An animated object shows its channels and keeps its own volume.
    if (!(object.identity & 0x2))
    {
        object.identity |= 0x4000;
        object.volume = {Vec3{-0.5f, -0.5f, -0.5f}, Vec3{0.5f, 0.5f, 0.5f}};
    }
    object.extended.aiKey = keys.instance;
    archive.Add(objectKey, WriteGao(object, Form::Direct), WriteGao(object, Form::Streamed));
    // Instance and model bytes serve for both versions, while variables and functions are laid out
    // once for each.
    const std::vector<uint8_t> instance = WriteAiInstanceFile(keys.model, 0);
    AddDemoAiItem(archive, keys.instance, instance, instance, {keys.model});
    const std::vector<uint8_t> model = WriteAiModelFile({{keys.variables, ".ova"}, {keys.frame, ".ofc"}});
    AddDemoAiItem(archive, keys.model, model, model, {keys.variables, keys.frame});
    AddDemoAiItem(archive, keys.variables, LayOutAiVariables(variables, AiLayout::Full).bytes,
                  LayOutAiVariables(variables, AiLayout::Streamed).bytes, {keys.frame});
    AddFunction(archive, keys.frame, frame);
}

AiVariablesFile DemoScriptedVariables()
{
    return AiVariablesFromDescription(prop::kModel);
}

void AddDemoScripted(WorldArchive& archive)
{
    GaoDesc object;
    object.identity = 0x1000 | 0x4000 | 0x2000 | 0x20;
    object.name = "scripted prop";
    object.matrix = Translation(-8, 0, 0);
    object.volume = {Vec3{-0.5f, -0.5f, -0.5f}, Vec3{0.5f, 0.5f, 0.5f}};
    object.extended.aiKey = prop::kInstanceKey;
    archive.Add(kDemoScripted, WriteGao(object, Form::Direct), WriteGao(object, Form::Streamed));

    const std::vector<uint8_t> instance = WriteAiInstanceFile(prop::kModel.key, 0);
    AddDemoAiItem(archive, prop::kInstanceKey, instance, instance, {prop::kModel.key});
    // Both functions carry the same extension, so only their keys and their order, frame before
    // init, tell them apart here.
    const std::vector<uint8_t> model = WriteAiModelFile(
        {{prop::kModel.variablesKey, ".ova"}, {prop::kCountFrameKey, ".ofc"}, {prop::kCountInitKey, ".ofc"}});
    AddDemoAiItem(archive, prop::kModel.key, model, model,
                  {prop::kModel.variablesKey, prop::kCountFrameKey, prop::kCountInitKey});
    const AiVariablesFile variables = DemoScriptedVariables();
    AddDemoAiItem(archive, prop::kModel.variablesKey, LayOutAiVariables(variables, AiLayout::Full).bytes,
                  LayOutAiVariables(variables, AiLayout::Streamed).bytes, {prop::kCountFrameKey, prop::kCountInitKey});
    AddFunction(archive, prop::kCountFrameKey, Increment(variables, "frames"));
    AddFunction(archive, prop::kCountInitKey, Increment(variables, "inits"));
}

} // namespace tvm_tools
