/*
 * Gives scripts control over the strand modifiers of an object. Calls go one of three ways:
 * restart and target reach all strands through EveryStrand, the track and descent calls work on
 * one strand's record through OnStrand, and wind, collided object and mean displacement are passed
 * on with the object itself. No state is kept here, so what a getter returns is read from the
 * strand at the time of the call.
 */
#include "engine/ai/natives/aimdfstrand.h"

#include "engine/ai/natives/aicolframe.h"
#include "engine/ai/natives/aimdfframe.h"
#include "engine/ai/natives/aiobjframe.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/strand.h"
#include "engine/modifiers/stranddescent.h"

namespace
{
// Counts up through the strands by index until the search finds none, so an object without strands
// gets no visit. A visit must leave its strand in the list: removing it would move the later ones
// down by one, and the loop would miss the next.
template <typename Visit> void EveryStrand(OBJ_GameObject* object, Visit visit)
{
    for (int i = 0;; ++i)
    {
        MDF_Modifier* m = MDF_FindModifier(object, MDF_TYPE_STRAND, 1, i);
        if (!m)
        {
            return;
        }
        visit(m);
    }
}

// MDF_Strand_FindData picks the record and Operation runs on it. The return type follows from the
// operation, so one template serves the void calls and those that give a number or a vector.
template <auto Operation, typename... A> auto OnStrand(OBJ_GameObject* object, A... args)
{
    return AI_Mdf_OnRecord<MDF_Strand_FindData, Operation, A...>(object, args...);
}

// The operation wants pointers, so it gets the addresses of these by-value copies; nothing it
// writes to them reaches the caller.
MATH_Vector ProjectOnTrack(MDF_StrandData* strand, MATH_Vector point, MATH_Vector direction)
{
    return MDF_Strand_ProjectOnTrack(strand, &point, &direction);
}

void SetWind(OBJ_GameObject* object, MATH_Vector low, MATH_Vector high)
{
    MDF_Strand_SetWind(object, &low, &high);
}

OBJ_GameObject* GetCollidedObject(OBJ_GameObject* object)
{
    return MDF_Strand_GetCollidedObject(object);
}

float GetMeanDisplacement(OBJ_GameObject* object)
{
    return MDF_Strands_GetMeanDisplacement(object);
}
} // namespace

void AI_Mdf_Type18ComputePoint(OBJ_GameObject* object, MATH_Vector point, MATH_Vector direction, MATH_Vector* out)
{
    *out = OnStrand<ProjectOnTrack>(object, point, direction);
}

void AI_Mdf_SetStrandDescentMode(OBJ_GameObject* object, std::int32_t kind)
{
    OnStrand<MDF_Strand_SetDescentMode>(object, kind);
}

void AI_Mdf_StartStrandDescent(OBJ_GameObject* object)
{
    OnStrand<MDF_Strand_StartDescent>(object);
}

void AI_Mdf_StopStrandDescent(OBJ_GameObject* object)
{
    OnStrand<MDF_Strand_StopDescent>(object);
}

void AI_Mdf_GetStrandDescentPoint(OBJ_GameObject* object, MATH_Vector* out)
{
    *out = OnStrand<MDF_Strand_GetDescentPointWorld>(object);
}

float AI_Mdf_GetStrandPhaseProgress(OBJ_GameObject* object)
{
    return OnStrand<MDF_Strand_GetPhaseProgress>(object);
}

std::int32_t AI_Mdf_GetStrandDescentPhase(OBJ_GameObject* object)
{
    return OnStrand<MDF_Strand_GetDescentPhase>(object);
}

std::int32_t AI_Mdf_IsStrandDescentActive(OBJ_GameObject* object)
{
    return OnStrand<MDF_Strand_IsDescentActive>(object);
}

float AI_Mdf_GetStrandDescentSpeed(OBJ_GameObject* object)
{
    return OnStrand<MDF_Strand_GetDescentSpeed>(object);
}

void AI_Mdf_SetStrandDescentSpeed(OBJ_GameObject* object, float speed)
{
    OnStrand<MDF_Strand_SetDescentSpeed>(object, speed);
}

void AI_Mdf_ResetStrands(OBJ_GameObject* object)
{
    EveryStrand(object, [](MDF_Modifier* m) { MDF_Strand_Reinit(m); });
}

// Unlike the descent calls, this reaches each strand of the object. A null target is passed on as
// it is.
void AI_Mdf_SetType18Target(OBJ_GameObject* object, OBJ_GameObject* target)
{
    EveryStrand(object, [target](MDF_Modifier* m) { MDF_Strand_SetTarget(m, target); });
}

// A function that writes its result to an out vector as its last parameter takes
// AI_Col_FreeVectorNative. The rows are not in numeric order: 15868 stands before 15765.
const AI_NativeRow AI_MdfStrandRows[] = {
    {15707, AI_Obj_Native<GetCollidedObject>},
    {15739, AI_Obj_Native<GetMeanDisplacement>},
    {15763, AI_Obj_Native<SetWind>},
    {15764, AI_Obj_Native<AI_Mdf_ResetStrands>},
    {15868, AI_Obj_Native<AI_Mdf_SetType18Target>},
    {15765, AI_Col_FreeVectorNative<AI_Mdf_Type18ComputePoint>},
    {15781, AI_Col_FreeNative<AI_Mdf_SetStrandDescentMode>},
    {15767, AI_Col_FreeNative<AI_Mdf_StartStrandDescent>},
    {15768, AI_Col_FreeNative<AI_Mdf_StopStrandDescent>},
    {15766, AI_Col_FreeVectorNative<AI_Mdf_GetStrandDescentPoint>},
    {15769, AI_Col_FreeNative<AI_Mdf_GetStrandPhaseProgress>},
    {15770, AI_Col_FreeNative<AI_Mdf_GetStrandDescentPhase>},
    {15771, AI_Col_FreeNative<OnStrand<MDF_Strand_GetDescentProgress>>},
    {15772, AI_Col_FreeNative<AI_Mdf_IsStrandDescentActive>},
    {15773, AI_Col_FreeNative<AI_Mdf_GetStrandDescentSpeed>},
    {15774, AI_Col_FreeNative<AI_Mdf_SetStrandDescentSpeed>},
};
const std::size_t AI_MdfStrandRowCount = sizeof AI_MdfStrandRows / sizeof AI_MdfStrandRows[0];
