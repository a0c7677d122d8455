/*
 * Gives scripts access to single fields of vectors, messages and custom data records by leaving a
 * type and an address on the stack. Select rewrites the entry already on top, so it serves values
 * that the script has just produced. Custom instead takes an object off the stack and pushes the
 * address of a field in its record. Field and CustomField bind the offset and type at compile
 * time, which lets one table row describe one field.
 */
#include "engine/ai/natives/aifields.h"

#include "engine/ai/aicustomdata.h"
#include "engine/ai/aiinterp.h"
#include "engine/ai/aimessages.h"
#include "engine/ai/aistack.h"
#include "engine/world/gameobject.h"

#include <cstddef>
#include <cstring>

namespace
{
// Re-points the top entry at the field of the value it holds; the field's value goes into the slot.
AI_Word Select(AI_Node* node, std::size_t offset, int type)
{
    AI_Tag* top = AI_Stack_Top();
    auto* slot = static_cast<std::uint8_t*>(AI_Stack_TopSlot());
    if (!top || !slot)
    {
        AI_Diagnostic("field %d of an empty stack", node->field);
        return AI_Next(node);
    }
    // Read before the tag changes, since the old address is the only link to the whole value.
    auto* value = static_cast<std::uint8_t*>(top->address);
    // The value may lie in the slot itself, so source and destination can overlap, which memmove
    // allows. For a vector held in the slot, offset 4 moves y to the start of the slot.
    std::memmove(slot, value + offset, AI_TypeSize(type));
    top->type = static_cast<std::uint16_t>(type);
    // A value held in the slot has just been moved to its start, so the address is the slot.
    // Otherwise the address points into the original value, so that an assignment reaches it and
    // not the copy.
    top->address = value == slot ? slot : value + offset;
    return AI_Next(node);
}

template <std::size_t Offset, int Type> AI_Word Field(AI_Node* node)
{
    return Select(node, Offset, Type);
}

// The object's custom data field, pushed by address; a zeroed scratch value without custom data.
AI_Word Custom(AI_Node* node, std::size_t offset, int type)
{
    const OBJ_GameObject* object = AI_Stack_TakeObject();
    OBJ_CustomData* data = object && object->extended ? object->extended->customData : nullptr;
    // Without a record the script still gets a usable address, and an assignment through it ends
    // in the scratch value.
    void* address = data ? reinterpret_cast<std::uint8_t*>(data) + offset : AI_Scratch();
    AI_Stack_PushValue({static_cast<std::uint16_t>(type), address});
    return AI_Next(node);
}

template <std::size_t Offset, int Type> AI_Word CustomField(AI_Node* node)
{
    return Custom(node, Offset, Type);
}

// The type index is looked up when the handler runs, not given as a template argument, hence a
// separate function for each of the two items.
AI_Word CustomItem0(AI_Node* node)
{
    return Custom(node, offsetof(OBJ_CustomData, items), AI_TypeIndexOf(43));
}

AI_Word CustomItem1(AI_Node* node)
{
    return Custom(node, offsetof(OBJ_CustomData, items) + 4, AI_TypeIndexOf(43));
}

constexpr int kInt = AI_kTypeInt;
constexpr int kFloat = AI_kTypeFloat;
constexpr int kVector = AI_kTypeVector;
constexpr int kObject = AI_kTypeObject;
constexpr int kText = AI_kTypeTextRef;
} // namespace

// Also requires the custom-data identity flag, which Custom does not look at.
OBJ_CustomData* AI_Obj_GetCustomData(const OBJ_GameObject* object)
{
    if (!object || (object->identityFlags & OBJ_ID_CUSTOM_DATA) == 0 || !object->extended)
    {
        return nullptr;
    }
    return object->extended->customData;
}

// The steps inside an array are written as byte counts: 4 for integers, floats and objects, 12 for
// vectors, 8 for texts. They have to follow the layout of OBJ_CustomData if it changes.
const AI_NativeRow AI_FieldRows[] = {
    {512, Field<0, kFloat>},
    {513, Field<4, kFloat>},
    {514, Field<8, kFloat>},
    {515, Field<offsetof(AI_Message, sender), kObject>},
    {516, Field<offsetof(AI_Message, id), kInt>},
    {517, Field<offsetof(AI_Message, vec1), kVector>},
    {518, Field<offsetof(AI_Message, vec2), kVector>},
    {519, Field<offsetof(AI_Message, f1), kFloat>},
    {520, Field<offsetof(AI_Message, f2), kFloat>},
    {521, Field<offsetof(AI_Message, object), kObject>},
    {522, Field<offsetof(AI_Message, i1), kInt>},
    {523, Field<offsetof(AI_Message, i2), kInt>},
    {550, CustomField<offsetof(OBJ_CustomData, integers), kInt>},
    {551, CustomField<offsetof(OBJ_CustomData, integers) + 4, kInt>},
    {552, CustomField<offsetof(OBJ_CustomData, integers) + 8, kInt>},
    {553, CustomField<offsetof(OBJ_CustomData, floats), kFloat>},
    {554, CustomField<offsetof(OBJ_CustomData, floats) + 4, kFloat>},
    {555, CustomField<offsetof(OBJ_CustomData, vectors), kVector>},
    {556, CustomField<offsetof(OBJ_CustomData, vectors) + 12, kVector>},
    {557, CustomField<offsetof(OBJ_CustomData, objects), kObject>},
    {558, CustomField<offsetof(OBJ_CustomData, objects) + 4, kObject>},
    {559, CustomItem0},
    {560, CustomItem1},
    {561, CustomField<offsetof(OBJ_CustomData, texts), kText>},
    {562, CustomField<offsetof(OBJ_CustomData, texts) + 8, kText>},
    {563, CustomField<offsetof(OBJ_CustomData, integer3), kInt>},
    {564, CustomField<offsetof(OBJ_CustomData, flags), kInt>},
};
// Has to stand after the full table, where the number of rows is known.
const std::size_t AI_FieldRowCount = sizeof AI_FieldRows / sizeof AI_FieldRows[0];
