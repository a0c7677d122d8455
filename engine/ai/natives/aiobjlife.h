// stand-in: the unique-visual native is not built yet. It does nothing but append its call to a log
// that tests read.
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
