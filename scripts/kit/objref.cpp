#include "scripts/kit/objref.h"

#include "engine/ai/airesolve.h"
#include "engine/ai/aitypes.h"
#include "engine/loading/bigread.h"
#include "engine/loading/loadermaps.h"
#include "engine/loading/sortedpairs.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "platform/addr32.h"
#include "scripts/kit/description.h"

namespace scripts
{

OBJ_GameObject* ObjectOf(ObjRef reference)
{
    if (reference == kNoObject || reference == kNotLoaded ||
        (ENG_UniverseInstance && reference == ADDR32_FromPtr(ENG_UniverseInstance)))
    {
        return nullptr;
    }
    return AI_Ref_Resolve(reference);
}

ObjRef RefOf(const OBJ_GameObject* object)
{
    return object ? ADDR32_FromPtr(object) : kNoObject;
}

AI_Instance* InstanceOf(ObjRef reference)
{
    const OBJ_GameObject* object = ObjectOf(reference);
    return object && object->extended ? object->extended->ai : nullptr;
}

bool IsOfModel(const AI_Instance* instance, const ModelDescription& model)
{
    if (!instance || !instance->model || !instance->model->variables)
    {
        return false;
    }
    const std::uint32_t position = LOA_GetPositionOfAddress(instance->model->variables);
    return position != LOA_kNone && position == BIG_GetFilePos(model.variablesKey);
}

} // namespace scripts
