// What the modifier natives that act on one record of an object share.
#pragma once

struct OBJ_GameObject;

// Operation on the record that Find gives for the object, with the script arguments; without a record
// nothing changes and the result is its type's zero (0, 0.0, null or the zero vector).
template <auto Find, auto Operation, typename... A> auto AI_Mdf_OnRecord(OBJ_GameObject* object, A... args)
{
    auto* record = Find(object);
    using R = decltype(Operation(record, args...));
    if (!record)
    {
        return R();
    }
    return Operation(record, args...);
}
