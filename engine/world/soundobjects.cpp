// stand-in: see soundobjects.h.
#include "engine/world/soundobjects.h"

#include <map>
#include <vector>

namespace
{
std::map<const OBJ_GameObject*, OBJ_SoundData*>& SoundData()
{
    static std::map<const OBJ_GameObject*, OBJ_SoundData*> data;
    return data;
}

std::vector<std::uint32_t>& WorldIds()
{
    static std::vector<std::uint32_t> ids;
    return ids;
}
} // namespace

OBJ_SoundData* OBJ_GetSoundData(const OBJ_GameObject* object)
{
    const auto found = SoundData().find(object);
    return found == SoundData().end() ? nullptr : found->second;
}

void OBJ_SetSoundData(const OBJ_GameObject* object, OBJ_SoundData* data)
{
    if (data)
    {
        SoundData()[object] = data;
    }
    else
    {
        SoundData().erase(object);
    }
}

const std::uint32_t* ENG_MainActorWorldIds(int* count)
{
    *count = static_cast<int>(WorldIds().size());
    return WorldIds().data();
}

void ENG_SetMainActorWorldIds(const std::uint32_t* ids, int count)
{
    WorldIds().assign(ids, ids + count);
}

float VCR_GetLevelWord()
{
    return 0.0f;
}
