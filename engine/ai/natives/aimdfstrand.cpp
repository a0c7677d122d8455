#include "engine/ai/natives/aimdfstrand.h"

#include "engine/ai/natives/aicolframe.h"
#include "engine/ai/natives/aimdfframe.h"
#include "engine/ai/natives/aiobjframe.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/strand.h"
#include "engine/modifiers/stranddescent.h"

namespace
{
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

template <auto Operation, typename... A> auto OnStrand(OBJ_GameObject* object, A... args)
{
    return AI_Mdf_OnRecord<MDF_Strand_FindData, Operation, A...>(object, args...);
}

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

void AI_Mdf_ResetStrands(OBJ_GameObject* object)
{
    EveryStrand(object, [](MDF_Modifier* m) { MDF_Strand_Reinit(m); });
}

void AI_Mdf_SetType18Target(OBJ_GameObject* object, OBJ_GameObject* target)
{
    EveryStrand(object, [target](MDF_Modifier* m) { MDF_Strand_SetTarget(m, target); });
}

const AI_NativeRow AI_MdfStrandRows[] = {
    {15707, AI_Obj_Native<GetCollidedObject>},
    {15739, AI_Obj_Native<GetMeanDisplacement>},
    {15763, AI_Obj_Native<SetWind>},
    {15764, AI_Obj_Native<AI_Mdf_ResetStrands>},
    {15868, AI_Obj_Native<AI_Mdf_SetType18Target>},
    {15765, AI_Col_FreeNative<OnStrand<ProjectOnTrack, MATH_Vector, MATH_Vector>>},
    {15781, AI_Col_FreeNative<OnStrand<MDF_Strand_SetDescentMode, std::int32_t>>},
    {15767, AI_Col_FreeNative<OnStrand<MDF_Strand_StartDescent>>},
    {15768, AI_Col_FreeNative<OnStrand<MDF_Strand_StopDescent>>},
    {15766, AI_Col_FreeNative<OnStrand<MDF_Strand_GetDescentPointWorld>>},
    {15769, AI_Col_FreeNative<OnStrand<MDF_Strand_GetPhaseProgress>>},
    {15770, AI_Col_FreeNative<OnStrand<MDF_Strand_GetDescentPhase>>},
    {15771, AI_Col_FreeNative<OnStrand<MDF_Strand_GetDescentProgress>>},
    {15772, AI_Col_FreeNative<OnStrand<MDF_Strand_IsDescentActive>>},
    {15773, AI_Col_FreeNative<OnStrand<MDF_Strand_GetDescentSpeed>>},
    {15774, AI_Col_FreeNative<OnStrand<MDF_Strand_SetDescentSpeed, float>>},
};
const std::size_t AI_MdfStrandRowCount = sizeof AI_MdfStrandRows / sizeof AI_MdfStrandRows[0];
