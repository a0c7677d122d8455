// stand-in: see watermdf.h.
#include "engine/modifiers/watermdf.h"

#include <map>

namespace
{
std::map<const OBJ_GameObject*, MDF_WaterData*>& Records()
{
    static std::map<const OBJ_GameObject*, MDF_WaterData*> records;
    return records;
}
} // namespace

void MDF_SetWaterData(const OBJ_GameObject* object, MDF_WaterData* water)
{
    if (water)
    {
        Records()[object] = water;
    }
    else
    {
        Records().erase(object);
    }
}

MDF_WaterData* MDF_GetWaterData(const OBJ_GameObject* object)
{
    const auto found = Records().find(object);
    return found == Records().end() ? nullptr : found->second;
}

void MDF_WaterPrepare(OBJ_GameObject*) {}

void MDF_WaterDraw(OBJ_GameObject* object)
{
    MDF_WaterData* water = MDF_GetWaterData(object);
    if (water && water->drawer)
    {
        water->drawer(object, water);
        water->drawnThisFrame = 1;
    }
}
