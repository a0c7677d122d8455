// stand-in: see aiobjlife.h.
#include "engine/ai/natives/aiobjlife.h"

#include "engine/ai/aistack.h"
#include "engine/base/mathtypes.h"
#include "engine/world/gameobject.h"
#include "engine/world/hierarchy.h"

namespace
{
constexpr std::uint32_t kUpdateDisabled = 0x200000;

void Log(const char* native, OBJ_GameObject* object, OBJ_GameObject* other = nullptr, std::int32_t value = 0)
{
    AI_Obj_StandInLog().push_back({native, object, other, value});
}

void Row(const OBJ_GameObject* object, int row, MATH_Vector* out)
{
    *out = {};
    if (object && object->matrices)
    {
        const float* m = object->matrices[0].m[row];
        *out = {m[0], m[1], m[2]};
    }
}
} // namespace

std::vector<AI_ObjCall>& AI_Obj_StandInLog()
{
    static std::vector<AI_ObjCall> log;
    return log;
}

OBJ_GameObject* AI_Obj_Duplicate(OBJ_GameObject* objectTemplate, const MATH_Vector& position,
                                 OBJ_GameObject* worldOf)
{
    OBJ_GameObject* copy =
        objectTemplate ? OBJ_GameObject_Duplicate(nullptr, objectTemplate, 0, 0, &position) : nullptr;
    Log("AI_Obj_Duplicate", copy, objectTemplate);
    return copy;
}

std::int32_t AI_Obj_Destroy(OBJ_GameObject* object)
{
    Log("AI_Obj_Destroy", object);
    return object && object == AI_CurObject ? 6 : 1000;
}

void AI_Obj_CopyPlacement(OBJ_GameObject* object, const OBJ_GameObject* source)
{
    if (object && source && object->matrices && source->matrices)
    {
        for (int row = 0; row < 4; ++row)
        {
            for (int column = 0; column < 4; ++column)
            {
                object->matrices[0].m[row][column] = source->matrices[0].m[row][column];
            }
        }
    }
    Log("AI_Obj_CopyPlacement", object, const_cast<OBJ_GameObject*>(source));
}

void AI_Obj_SetWorldToMain(OBJ_GameObject* object)
{
    Log("AI_Obj_SetWorldToMain", object);
}

void AI_Vis_MakeUnique(OBJ_GameObject* object)
{
    Log("AI_Vis_MakeUnique", object);
}

void AI_Mdf_TriggerType47Entry(OBJ_GameObject* object, std::uint32_t entryKey)
{
    Log("AI_Mdf_TriggerType47Entry", object, nullptr, static_cast<std::int32_t>(entryKey));
}

void AI_Obj_SetUpdateDisabled(OBJ_GameObject* object, bool disabled)
{
    if (!object)
    {
        return;
    }
    object->secondFlags =
        disabled ? object->secondFlags | kUpdateDisabled : object->secondFlags & ~kUpdateDisabled;
    Log("AI_Obj_SetUpdateDisabled", object, nullptr, disabled ? 1 : 0);
}

void AI_Obj_ChangeExtendedBits(OBJ_GameObject* object, std::uint32_t set, std::uint32_t clear)
{
    if (object && object->extended)
    {
        std::uint16_t& bits = object->extended->extendedBits;
        bits = static_cast<std::uint16_t>((bits & ~clear) | set);
    }
}

void AI_Obj_GetPosition(const OBJ_GameObject* object, MATH_Vector* out)
{
    Row(object, 3, out);
}

void AI_Obj_GetWorldAxisX(const OBJ_GameObject* object, MATH_Vector* out)
{
    Row(object, 0, out);
}

void AI_Obj_GetWorldAxisZ(const OBJ_GameObject* object, MATH_Vector* out)
{
    Row(object, 2, out);
}

void AI_Obj_GetSight(const OBJ_GameObject* object, MATH_Vector* out)
{
    *out = {};
    if (object && object->matrices)
    {
        OBJ_GetSight(object, out);
    }
}

void AI_PartGen_AddEntry(OBJ_GameObject* generator, const MATH_Vector& position, const MATH_Vector& first,
                         const MATH_Vector& second, const MATH_Vector& third, OBJ_GameObject* owner)
{
    Log("AI_PartGen_AddEntry", generator, owner);
}
