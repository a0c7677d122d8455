// stand-in: see aiobjlife.h.
#include "engine/ai/natives/aiobjlife.h"

#include "engine/ai/aistack.h"
#include "engine/world/gameobject.h"
#include "engine/world/hierarchy.h"

namespace
{
void Log(const char* native, OBJ_GameObject* object, OBJ_GameObject* other = nullptr, std::int32_t value = 0)
{
    // The entry keeps the pointers as given, so the name must outlive the log, as a string literal
    // does.
    AI_Obj_StandInLog().push_back({native, object, other, value});
}
} // namespace

std::vector<AI_ObjCall>& AI_Obj_StandInLog()
{
    // Constructed on the first call, so it is ready even during static initialization.
    static std::vector<AI_ObjCall> log;
    return log;
}

void AI_Vis_MakeUnique(OBJ_GameObject* object)
{
    Log("AI_Vis_MakeUnique", object);
}
