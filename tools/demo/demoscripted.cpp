#include "tools/demo/demoscripted.h"

namespace tvm_tools
{
namespace
{
constexpr uint16_t kIntType = 33;
constexpr uint32_t kInitialisationEvent = 4;

struct ScriptKeys
{
    uint32_t instance, model, variables, track0, initialisation;
};

ScriptKeys KeysFrom(uint32_t base)
{
    return {base, base + 1, base + 2, base + 3, base + 4};
}

AiVariablesFile Variables(const ScriptKeys& keys)
{
    AiVariablesFile file;
    file.variables = {AiScalar("frames", kIntType, {0}), AiScalar("inits", kIntType, {0})};
    file.tracks = {keys.track0, 0, 0, 0, 0};
    std::vector<uint32_t> events(kInitialisationEvent + 1, 0);
    events[kInitialisationEvent] = keys.initialisation;
    file.events = events;
    return file;
}

AiFunctionFile Increment(const AiVariablesFile& variables, const char* name)
{
    AiFunctionFile function;
    function.nodes = AiAssembler(AiVariableMap(variables)).Var(name).Op("++").Finish();
    return function;
}
} // namespace

void AddDemoAiItem(WorldArchive& archive, uint32_t key, const std::vector<uint8_t>& full,
                   const std::vector<uint8_t>& streamed, const std::vector<uint32_t>& requests)
{
    archive.Add(key, WrittenItem{full, {}, requests}, WrittenItem{streamed, {}, requests});
}

AiVariablesFile DemoScriptedVariables()
{
    return Variables(KeysFrom(0));
}

void AddDemoScripted(WorldArchive& archive, uint32_t base)
{
    const ScriptKeys keys = KeysFrom(base);
    GaoDesc prop;
    prop.identity = 0x1000 | 0x4000 | 0x2000 | 0x20;
    prop.name = "scripted prop";
    prop.matrix = Translation(-8, 0, 0);
    prop.volume = {Vec3{-0.5f, -0.5f, -0.5f}, Vec3{0.5f, 0.5f, 0.5f}};
    prop.extended.aiKey = keys.instance;
    archive.Add(kDemoScripted, WriteGao(prop, Form::Direct), WriteGao(prop, Form::Streamed));

    const std::vector<uint8_t> instance = WriteAiInstanceFile(keys.model, 0);
    AddDemoAiItem(archive, keys.instance, instance, instance, {keys.model});
    const std::vector<uint8_t> model =
        WriteAiModelFile({{keys.variables, ".ova"}, {keys.track0, ".ofc"}, {keys.initialisation, ".ofc"}});
    AddDemoAiItem(archive, keys.model, model, model, {keys.variables, keys.track0, keys.initialisation});
    const AiVariablesFile variables = Variables(keys);
    AddDemoAiItem(archive, keys.variables, LayOutAiVariables(variables, AiLayout::Full).bytes,
              LayOutAiVariables(variables, AiLayout::Streamed).bytes, {keys.track0, keys.initialisation});
    const AiFunctionFile track0 = Increment(variables, "frames");
    AddDemoAiItem(archive, keys.track0, LayOutAiFunction(track0, AiLayout::Full).bytes,
              LayOutAiFunction(track0, AiLayout::Streamed).bytes, {});
    const AiFunctionFile initialisation = Increment(variables, "inits");
    AddDemoAiItem(archive, keys.initialisation, LayOutAiFunction(initialisation, AiLayout::Full).bytes,
              LayOutAiFunction(initialisation, AiLayout::Streamed).bytes, {});
}

} // namespace tvm_tools
