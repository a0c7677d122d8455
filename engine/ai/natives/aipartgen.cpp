/*
 * Lets scripts control the particle generator that an object shows as its graphic object. Most
 * handlers look the generator up with DISP_ObjGetParticleGenerator and do nothing, or give 0, when
 * there is none. Settings such as flags, parameters and the reference matrix are on the generator,
 * while the entries with their live particles are on the instance reached through
 * DISP_PartGen_InstanceOf. Handlers are bound to native numbers in the table at the end; two of
 * them work on the script stack directly.
 */
#include "engine/ai/natives/aipartgen.h"

#include "engine/ai/natives/aiobjframe.h"
#include "engine/base/matrix.h"
#include "engine/display/displaycontext.h"
#include "engine/display/gobjtypes.h"
#include "engine/display/partgen.h"
#include "engine/display/partgenentries.h"
#include "engine/display/partgensim.h"
#include "engine/display/visual.h"
#include "engine/world/gameobject.h"

#include <cstring>

namespace
{
// A bit of the object's thirdFlags that ChangeWord and AI_PartGen_Command clear.
constexpr std::uint8_t kIdleBit = 0x08;
constexpr std::uint32_t kGraphicObjectFlag = 0x2000000;

// Keeps the bit pattern of a script integer for flag work: -1 becomes 0xFFFFFFFF.
std::uint32_t U(std::int32_t value)
{
    return static_cast<std::uint32_t>(value);
}

// Shared by the handlers for both flag words; the member pointer selects which of the two is
// changed.
void ChangeWord(OBJ_GameObject* object, std::uint32_t DISP_ParticleGenerator::*word, std::int32_t set,
                std::int32_t clear)
{
    if (!object)
    {
        return;
    }
    // Done before the generator lookup, so the bit is cleared even for an object without a
    // generator.
    object->thirdFlags &= static_cast<std::uint8_t>(~kIdleBit);
    if (DISP_ParticleGenerator* generator = DISP_ObjGetParticleGenerator(object))
    {
        // Sets first and clears second, so a bit named in both ends up clear: word 0x1 with set
        // 0x6 and clear 0x3 becomes 0x7, then 0x4.
        generator->*word = (generator->*word | U(set)) & ~U(clear);
    }
}

// Acts on no object: the call context stays as it is.
AI_Word GetNextKey(AI_Node* node)
{
    AI_Stack_PushInt(DISP_PartGen_GetNextKey());
    return AI_Next(node);
}

// The value's 32 bits, whatever its type.
AI_Word SetField(AI_Node* node)
{
    OBJ_GameObject* object = AI_TakeTarget();
    // Large enough for any script value, because the type is not known here; only the first 4
    // bytes are used.
    std::uint8_t value[AI_kLargestValue];
    // The value lies on top of the selector on the stack, so the two must be taken in this order.
    AI_Stack_Take(value);
    const std::int32_t selector = AI_Stack_TakeInt();
    std::uint32_t bits;
    // Copies the bits without converting them: a float 1.0 arrives as 0x3F800000, an integer 1 as
    // 0x00000001.
    std::memcpy(&bits, value, 4);
    AI_PartGen_SetField(object, selector, bits);
    return AI_Next(node);
}

std::int32_t GetParticleCount(OBJ_GameObject* object)
{
    const DISP_PartGenInstance* instance =
        DISP_ObjGetParticleGenerator(object) ? DISP_PartGen_InstanceOf(object) : nullptr;
    std::int32_t count = 0;
    // A missing instance or entry array ends the loop before its first step and leaves the count
    // at 0.
    for (std::int32_t i = 0; instance && instance->entries && i < instance->entryCount; ++i)
    {
        count += instance->entries[i].liveCount;
    }
    return count;
}

void SetSourceObject(OBJ_GameObject* object, OBJ_GameObject* source)
{
    DISP_ParticleGenerator* generator = DISP_ObjGetParticleGenerator(object);
    if (!generator)
    {
        return;
    }
    // A null source clears the pointer but leaves the reference matrix at its last value. With a
    // source, the matrix is a copy of its placement at the time of the call.
    generator->referenceObject = source;
    if (source && source->matrices)
    {
        generator->referenceMatrix = source->matrices[0];
    }
}
} // namespace

std::int32_t AI_PartGen_AddEntry(OBJ_GameObject* object, const MATH_Vector& position, const MATH_Vector& axisX,
                                 const MATH_Vector& axisY, const MATH_Vector& axisZ, OBJ_GameObject* attached)
{
    DISP_ParticleGenerator* generator = DISP_ObjGetParticleGenerator(object);
    if (!generator)
    {
        return 0;
    }
    return DISP_PartGen_AddEntry(generator, object, &position, &axisX, &axisY, &axisZ, attached, 0.0f);
}

void AI_PartGen_RemoveEntry(OBJ_GameObject* object, std::int32_t key)
{
    if (DISP_PartGenInstance* instance = DISP_PartGen_InstanceOf(object))
    {
        DISP_PartGen_RemoveEntryByKey(instance, key);
    }
}

// Emits a particle through DISP_PartGen_SpawnParticle rather than adding an entry, and gives the
// script no key back.
void AI_PartGen_AddEntryEx(OBJ_GameObject* object, const MATH_Vector& position, const MATH_Vector& axisX,
                           const MATH_Vector& axisY, const MATH_Vector& axisZ, std::int32_t flags)
{
    if (DISP_ParticleGenerator* generator = DISP_ObjGetParticleGenerator(object))
    {
        DISP_PartGen_SpawnParticle(generator, object, nullptr, &position, &axisX, &axisY, &axisZ, U(flags));
    }
}

void AI_PartGen_Command(OBJ_GameObject* object, std::int32_t command)
{
    DISP_ParticleGenerator* generator = DISP_ObjGetParticleGenerator(object);
    if (!generator)
    {
        return;
    }
    object->thirdFlags &= static_cast<std::uint8_t>(~kIdleBit);
    DISP_DisplayContext* context = DISP_CurrentContext;
    // The object is made current only for the duration of the reset. Afterwards the field is null,
    // not its earlier value, so nothing may count on a current object surviving this call.
    if (context)
    {
        context->currentObject = object;
    }
    DISP_PartGen_Reset(generator, command);
    if (context)
    {
        context->currentObject = nullptr;
    }
}

void AI_PartGen_RadialImpulse(OBJ_GameObject* object, MATH_Vector centre, float strength, float restRadius,
                              float jitter)
{
    DISP_ParticleGenerator* generator = DISP_ObjGetParticleGenerator(object);
    if (DISP_PartGenInstance* instance = generator ? DISP_PartGen_InstanceOf(object) : nullptr)
    {
        // A negative or NaN jitter is passed on as 0.
        DISP_PartGen_PushParticles(generator, instance, &centre, strength, restRadius, jitter > 0.0f ? jitter : 0.0f);
    }
}

void AI_PartGen_SetField(OBJ_GameObject* object, std::int32_t selector, std::uint32_t bits)
{
    DISP_ParticleGenerator* generator = DISP_ObjGetParticleGenerator(object);
    // Selectors 0, 1 and 2 choose x, y and z; anything else is ignored, which keeps the index
    // below within the array.
    if (!generator || selector < 0 || selector > 2)
    {
        return;
    }
    float* fields[3] = {&generator->extraVector.x, &generator->extraVector.y, &generator->extraVector.z};
    std::memcpy(fields[selector], &bits, 4);
}

void AI_PartGen_ChangeFlags(OBJ_GameObject* object, std::int32_t set, std::int32_t clear)
{
    ChangeWord(object, &DISP_ParticleGenerator::flags, set, clear);
}

void AI_PartGen_ChangeFlags2(OBJ_GameObject* object, std::int32_t set, std::int32_t clear)
{
    ChangeWord(object, &DISP_ParticleGenerator::flags2, set, clear);
}

std::int32_t AI_PartGen_GetFlags(OBJ_GameObject* object)
{
    const DISP_ParticleGenerator* generator = DISP_ObjGetParticleGenerator(object);
    // A word with its top bit set comes out negative, and 0 can also mean that there is no
    // generator.
    return generator ? static_cast<std::int32_t>(generator->flags) : 0;
}

void AI_PartGen_SetParam(OBJ_GameObject* object, std::int32_t number, float value)
{
    if (DISP_ParticleGenerator* generator = DISP_ObjGetParticleGenerator(object))
    {
        DISP_PartGen_SetParam(generator, number, value);
    }
}

float AI_PartGen_GetParam(OBJ_GameObject* object, std::int32_t number)
{
    const DISP_ParticleGenerator* generator = DISP_ObjGetParticleGenerator(object);
    // Stays the result when there is no generator or the number lies outside 0 to 30.
    float value = 0.0f;
    if (generator && number >= 0 && number <= 30)
    {
        DISP_PartGen_GetParam(generator, number, &value);
    }
    return value;
}

// Only raises the bit and, unlike AI_PartGen_ChangeFlags, leaves the object's idle bit alone.
void AI_Obj_SetGraphicObjectFlag(OBJ_GameObject* object)
{
    if (DISP_ParticleGenerator* generator = DISP_ObjGetParticleGenerator(object))
    {
        generator->flags |= kGraphicObjectFlag;
    }
}

void AI_Obj_DuplicateGraphicObject(OBJ_GameObject* object)
{
    DISP_ParticleGenerator* generator = DISP_ObjGetParticleGenerator(object);
    if (!generator)
    {
        return;
    }
    DISP_GraphicObject* copy = DISP_PartGen_Clone(&generator->header);
    // The object's visual will hold the copy, so it takes a reference on it. The old generator is
    // released last, because the clone is made from it and the release may free it; it must not be
    // used after that.
    DISP_RetainGraphicObject(copy);
    object->base->visual->graphicObject = copy;
    DISP_ReleaseGraphicObject(&generator->header);
}

void AI_Obj_SetVisualMatrix(OBJ_GameObject* object, const MATH_Vector& position, const MATH_Vector& axisX,
                            const MATH_Vector& axisY, const MATH_Vector& axisZ)
{
    DISP_ParticleGenerator* generator = DISP_ObjGetParticleGenerator(object);
    if (!generator)
    {
        return;
    }
    // The same matrix that SetSourceObject fills, so the later of the two calls wins. The Y axis
    // is stored as given, without the negation used for a sight.
    MATH_Matrix& m = generator->referenceMatrix;
    const MATH_Vector* rows[4] = {&axisX, &axisY, &axisZ, &position};
    for (int r = 0; r < 4; ++r)
    {
        m.m[r][0] = rows[r]->x;
        m.m[r][1] = rows[r]->y;
        m.m[r][2] = rows[r]->z;
        // Completes the fourth column as 0, 0, 0, 1, which overwrites the matrix in full.
        m.m[r][3] = r == 3 ? 1.0f : 0.0f;
    }
    // Old flags are dropped first, so that what remains describes the new rows only.
    m.flags = 0;
    MATH_MatrixUpdateFlags(&m);
}

// GetNextKey and SetField are entered without the AI_Obj_Native wrapper, since they handle the
// stack and the step to the next node themselves.
const AI_NativeRow AI_PartGenRows[] = {
    {8400, AI_Obj_Native<AI_PartGen_AddEntry>},
    {8401, AI_Obj_Native<AI_PartGen_RemoveEntry>},
    {8402, AI_Obj_Native<AI_PartGen_AddEntryEx>},
    {8403, AI_Obj_Native<AI_PartGen_Command>},
    {8404, GetNextKey},
    {8406, AI_Obj_Native<AI_PartGen_ChangeFlags>},
    {8407, AI_Obj_Native<AI_PartGen_GetFlags>},
    {8408, AI_Obj_Native<AI_PartGen_SetParam>},
    {8409, AI_Obj_Native<AI_PartGen_GetParam>},
    {8453, AI_Obj_Native<SetSourceObject>},
    {8454, AI_Obj_Native<AI_Obj_DuplicateGraphicObject>},
    {8456, AI_Obj_Native<AI_Obj_SetGraphicObjectFlag>},
    {8457, AI_Obj_Native<AI_Obj_SetVisualMatrix>},
    {8458, AI_Obj_Native<AI_PartGen_RadialImpulse>},
    {8459, SetField},
    {8460, AI_Obj_Native<AI_PartGen_ChangeFlags2>},
    {8461, AI_Obj_Native<GetParticleCount>},
};
const std::size_t AI_PartGenRowCount = sizeof AI_PartGenRows / sizeof AI_PartGenRows[0];
