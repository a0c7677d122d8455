#include "engine/world/soundobjects.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/world/gameobject.h"
#include "engine/world/objparts.h"

#include <vector>

namespace
{
// stand-in: see soundobjects.h.
std::vector<std::uint32_t>& WorldIds()
{
    static std::vector<std::uint32_t> ids;
    return ids;
}
} // namespace

OBJ_SoundData* OBJ_GetSoundData(const OBJ_GameObject* object)
{
    return object != nullptr && object->extended != nullptr ? object->extended->soundData : nullptr;
}

void OBJ_SetSoundData(OBJ_GameObject* object, const OBJ_SoundData* data)
{
    OBJ_ExtendedData* extended = object->extended;
    if (extended == nullptr)
    {
        return;
    }
    if (data == nullptr)
    {
        MEM_Free(extended->soundData);
        extended->soundData = nullptr;
        return;
    }
    if (extended->soundData == nullptr)
    {
        extended->soundData = static_cast<OBJ_SoundData*>(OBJ_AllocZeroed(sizeof(OBJ_SoundData)));
    }
    *extended->soundData = *data;
}

// stand-in: see soundobjects.h.
const std::uint32_t* ENG_MainActorWorldIds(int* count)
{
    *count = static_cast<int>(WorldIds().size());
    return WorldIds().data();
}

void ENG_SetMainActorWorldIds(const std::uint32_t* ids, int count)
{
    WorldIds().assign(ids, ids + count);
}

// stand-in: see soundobjects.h.
float VCR_GetLevelWord()
{
    return 0.0f;
}
