// What every object native shares: the handler frame, the frame-time factor of the movement natives and
// the checked conversions of floats to integers.
#pragma once

#include "engine/ai/aiinterp.h"
#include "engine/ai/aistack.h"
#include "engine/base/mathtypes.h"

#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>

struct OBJ_GameObject;

// The factor a movement native multiplies its vector or angle by: outside event-track playback 1; while a
// world's tracks play, the time the track advanced within the current event over the event's length, so
// that a value asked for in an event is spread over the whole event. An event without length (or none)
// gives 1: the whole value at once.
float AI_Obj_MovementFactor();

// Truncation toward zero; NaN gives 0 and values outside the range saturate.
std::int32_t AI_TruncToInt32(double value);
std::int64_t AI_TruncToInt64(double value);

// Frame steps 3 and 5 by the implementation's parameter and result types.
template <typename T> T AI_Frame_Take();
template <> inline std::int32_t AI_Frame_Take<std::int32_t>()
{
    return AI_Stack_TakeInt();
}
template <> inline std::uint32_t AI_Frame_Take<std::uint32_t>()
{
    return static_cast<std::uint32_t>(AI_Stack_TakeInt());
}
template <> inline float AI_Frame_Take<float>()
{
    return AI_Stack_TakeFloat();
}
template <> inline MATH_Vector AI_Frame_Take<MATH_Vector>()
{
    return AI_Stack_TakeVector();
}
template <> inline OBJ_GameObject* AI_Frame_Take<OBJ_GameObject*>()
{
    return AI_Stack_TakeObject();
}

inline void AI_Frame_Push(std::int32_t value)
{
    AI_Stack_PushInt(value);
}
inline void AI_Frame_Push(bool value)
{
    AI_Stack_PushInt(value ? 1 : 0);
}
inline void AI_Frame_Push(float value)
{
    AI_Stack_PushFloat(value);
}
inline void AI_Frame_Push(OBJ_GameObject* value)
{
    AI_Stack_PushObject(value);
}

template <typename F> struct AI_FrameTraits;
template <typename R, typename... A> struct AI_FrameTraits<R (*)(OBJ_GameObject*, A...)>
{
    using Result = R;
    using Args = std::tuple<std::remove_cvref_t<A>...>;
};

// The last script argument lies on top: the arguments are taken from the last to the first.
template <typename Tuple, std::size_t... I> void AI_Frame_TakeAll(Tuple& args, std::index_sequence<I...>)
{
    constexpr std::size_t n = sizeof...(I);
    ((std::get<n - 1 - I>(args) = AI_Frame_Take<std::tuple_element_t<n - 1 - I, Tuple>>()), ...);
}

// The handler of an object native whose implementation takes the object, then the script arguments in
// script order, and returns its result (or nothing): the call object read and the context reset, the
// arguments taken, the implementation called, its result pushed, the next node returned.
template <auto Implementation> AI_Word AI_Obj_Native(AI_Node* node)
{
    using Traits = AI_FrameTraits<decltype(Implementation)>;
    OBJ_GameObject* object = AI_TakeTarget();
    typename Traits::Args args;
    AI_Frame_TakeAll(args, std::make_index_sequence<std::tuple_size_v<typename Traits::Args>>{});
    const auto call = [object](auto&... a) { return Implementation(object, a...); };
    if constexpr (std::is_void_v<typename Traits::Result>)
    {
        std::apply(call, args);
    }
    else
    {
        AI_Frame_Push(std::apply(call, args));
    }
    return AI_Next(node);
}

// The same for an implementation that gives a vector through an out-pointer and takes no argument: the
// implementation writes straight into the slot of the pushed entry.
template <void (*Implementation)(OBJ_GameObject*, MATH_Vector*)> AI_Word AI_Obj_VectorNative(AI_Node* node)
{
    OBJ_GameObject* object = AI_TakeTarget();
    MATH_Vector* slot = AI_Stack_PushVectorSlot();
    // On a full stack the implementation still runs, its result going nowhere.
    MATH_Vector lost;
    Implementation(object, slot ? slot : &lost);
    return AI_Next(node);
}

// The row of such a native: the handler above, and the implementation itself, which the run loop calls
// straight for "x = o.Native()".
template <void (*Implementation)(OBJ_GameObject*, MATH_Vector*)>
constexpr AI_NativeRow AI_Obj_VectorRow(std::uint32_t id)
{
    return {id, AI_Obj_VectorNative<Implementation>, Implementation};
}
