// stand-in: the unique-visual and type-47 natives are not built yet. Each does nothing
// but append its call to a log that tests read.
#pragma once

#include <cstdint>
#include <vector>

struct OBJ_GameObject;

struct AI_ObjCall
{
    const char* native;
    OBJ_GameObject* object;
    OBJ_GameObject* other;
    std::int32_t value;
};
std::vector<AI_ObjCall>& AI_Obj_StandInLog();

void AI_Vis_MakeUnique(OBJ_GameObject* object);
void AI_Mdf_TriggerType47Entry(OBJ_GameObject* object, std::uint32_t entryKey);
