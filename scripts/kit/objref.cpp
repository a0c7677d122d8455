#include "scripts/kit/objref.h"

#include "engine/ai/airesolve.h"
#include "engine/ai/aiscript.h"
#include "engine/ai/aitypes.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/loading/bigread.h"
#include "engine/loading/loadermaps.h"
#include "engine/loading/sortedpairs.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "engine/world/liveobjects.h"
#include "platform/addr32.h"
#include "scripts/kit/description.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/vars.h"

#include <algorithm>
#include <vector>

namespace scripts
{

OBJ_GameObject* ObjectOf(ObjRef reference)
{
    if (reference == kNoObject || reference == kNotLoaded ||
        (ENG_UniverseInstance && reference == ADDR32_FromPtr(ENG_UniverseInstance)))
    {
        return nullptr;
    }
    // A described reference row holds whatever word was stored there last (another type's value, a freed
    // object's address): it designates an object only when one exists at that address.
    OBJ_GameObject* object = AI_Ref_Resolve(reference);
    return OBJ_IsLive(object) ? object : nullptr;
}

MATH_Vector PositionOf(ObjRef reference)
{
    MATH_Vector at{};
    AI_Obj_GetPosition(ObjectOf(reference), &at);
    return at;
}

ObjRef RefOf(const OBJ_GameObject* object)
{
    return object ? ADDR32_FromPtr(object) : kNoObject;
}

AI_Instance* InstanceOf(ObjRef reference)
{
    if (ENG_UniverseInstance && reference == ADDR32_FromPtr(ENG_UniverseInstance))
    {
        return ENG_UniverseInstance;
    }
    const OBJ_GameObject* object = ObjectOf(reference);
    return object && object->extended ? object->extended->ai : nullptr;
}

bool Designates(ObjRef entry, ObjRef actor)
{
    if (entry == kNoObject)
    {
        return false;
    }
    const OBJ_GameObject* wanted = ObjectOf(actor);
    return entry == actor || (wanted && ObjectOf(entry) == wanted);
}

AI_Instance* GameStateOf(ObjRef resolved)
{
    AI_Instance* instance = InstanceOf(resolved);
    return instance ? instance : ENG_UniverseInstance;
}

namespace
{
// The loaded variables file of each model checked so far, looked up again once the world generation
// moves: the check runs on every call of a model's procedures, some of them every frame.
struct ModelVariables
{
    const ModelDescription* model;
    std::uint32_t stamp;
    std::uint32_t address;
    // The last variables record bound to the description, whether it agreed, and whether to bind it again
    // (a record freed and another made at its address moves the generation).
    const AI_Variables* bound;
    bool agrees;
    bool stale;
};

std::vector<ModelVariables> g_modelVariables;

struct ModelByKey
{
    std::uint32_t key;
    std::uint32_t stamp;
    std::uint32_t address;
};

std::vector<ModelByKey> g_modelsByKey;

bool VariablesCameFrom(const void* variables, const ModelDescription& model)
{
    const std::uint32_t position = LOA_GetPositionOfAddress(variables);
    return position != LOA_kNone && position == BIG_GetFilePos(model.variablesKey);
}

bool IsReferenceType(std::uint16_t typeId)
{
    return typeId == type::Function || typeId == type::Object || typeId == type::Message || typeId == type::Model;
}

// Whether the file gives every reference row of the description (a function, object, message or model) a
// descriptor of the same offset, type and shape: the compiled code runs and follows those words, so a file
// with another type there (an int where a function belongs) is not the model's.
bool FileAgrees(const AI_Variables& file, const ModelDescription& model)
{
    for (const VarRow& row : model.vars)
    {
        if (row.alias || !IsReferenceType(row.type))
        {
            continue;
        }
        const std::uint32_t shape = Dimensions(row) << 30 | row.count;
        const bool found = std::any_of(file.descs, file.descs + file.descCount,
                                       [&](const AI_VarDesc& d)
                                       {
                                           return d.offset == row.offset && FileTypeId(file, d) == row.type &&
                                                  (d.shape == shape || (shape == 1 && d.shape == 0));
                                       });
        if (!found)
        {
            return false;
        }
    }
    return true;
}
} // namespace

bool IsOfModel(const AI_Instance* instance, const ModelDescription& model)
{
    if (!instance || !instance->model || !instance->model->variables)
    {
        return false;
    }
    auto entry = std::find_if(g_modelVariables.begin(), g_modelVariables.end(),
                              [&](const ModelVariables& e) { return e.model == &model; });
    if (entry == g_modelVariables.end())
    {
        entry = g_modelVariables.insert(entry, {&model, 0xFFFFFFFFu, LOA_kNone, nullptr, false, true});
    }
    if (AI_NeedsResolve(&entry->stamp))
    {
        entry->address = LOA_GetLoadedAddress(BIG_GetFilePos(model.variablesKey));
        entry->stale = true;
    }
    const AI_Variables* file = instance->model->variables;
    // A file loaded since the lookup is not in the cached word: the exact test decides a mismatch.
    if (!(entry->address != LOA_kNone && entry->address == ADDR32_FromPtr(file)) && !VariablesCameFrom(file, model))
    {
        return false;
    }
    // Bound once per loaded file, reported once while the same file disagrees.
    if (entry->bound != file || entry->stale)
    {
        const bool agrees = FileAgrees(*file, model);
        if (!agrees && (entry->bound != file || entry->agrees))
        {
            Diag_Hook("the variables file gives a reference row of the model another type");
        }
        entry->bound = file;
        entry->agrees = agrees;
        entry->stale = false;
    }
    return entry->agrees;
}

AI_Instance* InstanceOf(ObjRef reference, const ModelDescription& model)
{
    AI_Instance* instance = InstanceOf(reference);
    if (!instance || IsOfModel(instance, model))
    {
        return instance;
    }
    Diag_Hook("the object does not run the model whose block is reached");
    return nullptr;
}

bool IsOfModelKey(const AI_Instance* instance, std::uint32_t modelKey)
{
    if (!instance || !instance->model)
    {
        return false;
    }
    auto entry = std::find_if(g_modelsByKey.begin(), g_modelsByKey.end(),
                              [&](const ModelByKey& e) { return e.key == modelKey; });
    if (entry == g_modelsByKey.end())
    {
        entry = g_modelsByKey.insert(entry, {modelKey, 0xFFFFFFFFu, 0});
    }
    const std::uint32_t model = ADDR32_FromPtr(instance->model);
    if (AI_NeedsResolve(&entry->stamp) || (entry->address != model && entry->address == 0))
    {
        // A model loaded since the lookup is not in the cached word yet.
        entry->address = ResolveChecked({42, modelKey});
    }
    return entry->address != 0 && entry->address == model;
}

} // namespace scripts
