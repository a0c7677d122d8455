// What compiled script functions use to stay plain code: the context scope of a procedure, the
// once-per-world-generation resolution of their keys, and typed access to an instance's variable
// block by byte position (through memcpy: scripts address the block by byte, so no casts).
#pragma once

#include "engine/ai/aiinterp.h"
#include "engine/ai/airesolve.h"
#include "engine/ai/aistack.h"
#include "engine/base/mathtypes.h"
#include "engine/world/engglobals.h"
#include "platform/addr32.h"

#include <cstdint>
#include <cstring>

// Sets both context pairs to the actor and its instance, and puts all four back on every exit.
class AI_ProcedureScope
{
public:
    AI_ProcedureScope(OBJ_GameObject* actor, AI_Instance* instance)
        : m_curInstance(AI_CurInstance), m_callInstance(AI_CallInstance), m_curObject(AI_CurObject),
          m_callObject(AI_CallObject)
    {
        AI_CurInstance = AI_CallInstance = instance;
        AI_CurObject = AI_CallObject = actor;
    }
    ~AI_ProcedureScope()
    {
        AI_CurInstance = m_curInstance;
        AI_CallInstance = m_callInstance;
        AI_CurObject = m_curObject;
        AI_CallObject = m_callObject;
    }
    AI_ProcedureScope(const AI_ProcedureScope&) = delete;
    AI_ProcedureScope& operator=(const AI_ProcedureScope&) = delete;

private:
    AI_Instance* m_curInstance;
    AI_Instance* m_callInstance;
    OBJ_GameObject* m_curObject;
    OBJ_GameObject* m_callObject;
};

// True (and the stamp moved on) when the world generation changed since the stamp: the caller then
// resolves its keys again.
inline bool AI_NeedsResolve(std::uint32_t* stamp)
{
    if (*stamp == ENG_WorldGeneration)
    {
        return false;
    }
    *stamp = ENG_WorldGeneration;
    return true;
}

// The stamp of the running registered function.
inline bool AI_FunctionNeedsResolve()
{
    return AI_CurFunction && AI_NeedsResolve(&AI_CurFunction->stamp);
}

// Fills a key cache: cache[i] = AI_ResolveKey(types[i], keys[i]).
inline void AI_ResolveKeys(const std::uint32_t* types, const std::uint32_t* keys, std::uint32_t* cache, std::uint32_t n)
{
    for (std::uint32_t i = 0; i < n; ++i)
    {
        cache[i] = AI_ResolveKey(types[i], keys[i]);
    }
}

template <class T> T AI_Var_Get(const AI_Instance* instance, std::uint32_t offset)
{
    T value;
    std::memcpy(&value, instance->live + offset, sizeof value);
    return value;
}

template <class T> void AI_Var_Set(AI_Instance* instance, std::uint32_t offset, const T& value)
{
    std::memcpy(instance->live + offset, &value, sizeof value);
}

inline std::int32_t AI_Var_Int(const AI_Instance* instance, std::uint32_t offset)
{
    return AI_Var_Get<std::int32_t>(instance, offset);
}

inline float AI_Var_Float(const AI_Instance* instance, std::uint32_t offset)
{
    return AI_Var_Get<float>(instance, offset);
}

inline MATH_Vector AI_Var_Vector(const AI_Instance* instance, std::uint32_t offset)
{
    return AI_Var_Get<MATH_Vector>(instance, offset);
}

// The object or function word of a variable as a pointer (references 1 and 2 stay as they are).
template <class T> T* AI_Var_Pointer(const AI_Instance* instance, std::uint32_t offset)
{
    return ADDR32_ToPtrAs<T>(AI_Var_Get<std::uint32_t>(instance, offset));
}

// The element of an array variable of the instance.
inline void* AI_Var_Element1(AI_Instance* instance, int typeIndex, std::uint32_t offset, std::int32_t i)
{
    return AI_Array_GetElement1(typeIndex, instance->live + offset, i);
}
