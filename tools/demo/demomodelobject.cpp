/*
 * Turns a script model's description into archive items: an object pointing at an AI instance, the
 * instance pointing at its model, and the model pointing at its variables and functions. Each item
 * that refers to others also carries their keys as requests, in reference order.
 */
#include "tools/demo/demomodelobject.h"

#include <utility>

namespace tvm_tools
{
namespace
{
constexpr uint32_t kBase = 0x1000;
constexpr uint32_t kExtended = 0x2000;
constexpr uint32_t kAi = 0x20;

// Both layouts of a variables file.
void AddVariables(WorldArchive& archive, uint32_t key, const AiVariablesFile& variables)
{
    archive.Add(key, WrittenItem{LayOutAiVariables(variables, AiLayout::Full).bytes, {}, {}},
                WrittenItem{LayOutAiVariables(variables, AiLayout::Streamed).bytes, {}, {}});
}
} // namespace

void AddDemoModelInstanceObject(WorldArchive& archive, uint32_t objectKey, GaoDesc object,
                                const scripts::ModelDescription& model, uint32_t instanceKey,
                                const std::vector<AiOverride>& overrides)
{
    // The flags are OR-ed in, so identity bits the caller set, such as a message queue, survive.
    object.identity |= kBase | kExtended | kAi;
    object.extended.aiKey = instanceKey;
    archive.Add(objectKey, WriteGao(object, Form::Direct), WriteGao(object, Form::Streamed));
    // Key 0 means the instance has no variables of its own. With overrides the key after the
    // instance is taken, so instance 0x0E004812 uses 0x0E004813, which the caller must keep free.
    const uint32_t ownKey = overrides.empty() ? 0 : instanceKey + 1;
    std::vector<uint32_t> instanceRequests = {model.key};
    if (ownKey)
    {
        instanceRequests.push_back(ownKey);
        AddVariables(archive, ownKey, AiOwnVariablesFromDescription(model, overrides));
    }
    archive.Add(instanceKey, WrittenItem{WriteAiInstanceFile(model.key, ownKey), {}, instanceRequests});
}

void AddDemoModelObject(WorldArchive& archive, uint32_t objectKey, GaoDesc object,
                        const scripts::ModelDescription& model, uint32_t instanceKey,
                        const std::vector<AiOverride>& overrides)
{
    AddDemoModelInstanceObject(archive, objectKey, std::move(object), model, instanceKey, overrides);
    // The entries and the requested parts are filled in step, variables first and then one
    // function per key row.
    std::vector<AiModelEntry> entries = {{model.variablesKey, ".ova"}};
    std::vector<uint32_t> parts = {model.variablesKey};
    for (const scripts::KeyRow& row : model.keys)
    {
        entries.push_back({row.key, ".ofc"});
        parts.push_back(row.key);
        archive.Add(row.key, WrittenItem{LayOutAiFunction(AiFunctionFile{}, AiLayout::Full).bytes, {}, {}},
                    WrittenItem{LayOutAiFunction(AiFunctionFile{}, AiLayout::Streamed).bytes, {}, {}});
    }
    archive.Add(model.key, WrittenItem{WriteAiModelFile(entries), {}, parts});
    AddVariables(archive, model.variablesKey, AiVariablesFromDescription(model));
}

} // namespace tvm_tools
