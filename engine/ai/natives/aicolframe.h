// What the collision natives share beyond the object frame: vector results, handlers that act on no object
// and leave the call context alone, and the script arrays of objects, vectors and integers they fill.
#pragma once

#include "engine/ai/natives/aiarrayref.h"
#include "engine/ai/natives/aiobjframe.h"

#include <cstdint>
#include <iterator>

struct WOR_World;

// A script array argument, bounded by its dimension (and by the area that holds it); empty when the
// argument is not an array of the script.
struct AI_ColObjects
{
    std::uint32_t* words;
    std::int32_t capacity;
};
struct AI_ColVectors
{
    MATH_Vector* items;
    std::int32_t capacity;
};
struct AI_ColInts
{
    std::int32_t* items;
    std::int32_t capacity;
};

template <> inline AI_ColObjects AI_Frame_Take<AI_ColObjects>()
{
    const AI_ArrayRef ref = AI_Stack_TakeArrayOf(1);
    return {ref.words, ref.words ? ref.capacity : 0};
}
template <> inline AI_ColVectors AI_Frame_Take<AI_ColVectors>()
{
    const AI_ArrayRef ref = AI_Stack_TakeArrayOf(3);
    return {reinterpret_cast<MATH_Vector*>(ref.words), ref.words ? ref.capacity : 0};
}
template <> inline AI_ColInts AI_Frame_Take<AI_ColInts>()
{
    const AI_ArrayRef ref = AI_Stack_TakeArrayOf(1);
    return {reinterpret_cast<std::int32_t*>(ref.words), ref.words ? ref.capacity : 0};
}

// A variable passed by reference: the address the native writes (never more than the variable's type
// holds).
struct AI_ColVar
{
    void* address;
    std::uint32_t size;
};
template <> inline AI_ColVar AI_Frame_Take<AI_ColVar>()
{
    std::uint8_t buffer[AI_kLargestValue];
    const AI_Tag tag = AI_Stack_Take(buffer);
    return {tag.address, tag.address ? AI_TypeSize(tag.type) : 0};
}
void AI_Col_WriteInt(AI_ColVar var, std::int32_t value);
void AI_Col_WriteVector(AI_ColVar var, const MATH_Vector& value);

// Writes object i of a script array; the caller keeps i below the capacity.
void AI_Col_PutObject(AI_ColObjects array, std::int32_t i, OBJ_GameObject* object);

template <typename R> void AI_Col_Push(const R& value)
{
    if constexpr (std::is_same_v<R, MATH_Vector>)
    {
        AI_Stack_PushVector(value);
    }
    else
    {
        AI_Frame_Push(value);
    }
}

template <typename F> struct AI_ColFreeTraits;
template <typename R, typename... A> struct AI_ColFreeTraits<R (*)(A...)>
{
    using Result = R;
    using Args = std::tuple<std::remove_cvref_t<A>...>;
};

template <typename Traits, typename Call> void AI_Col_CallAndPush(const Call& call)
{
    typename Traits::Args args;
    AI_Frame_TakeAll(args, std::make_index_sequence<std::tuple_size_v<typename Traits::Args>>{});
    if constexpr (std::is_void_v<typename Traits::Result>)
    {
        std::apply(call, args);
    }
    else
    {
        AI_Col_Push(std::apply(call, args));
    }
}

// The object frame: the call object read and the context reset, the arguments taken in script order, the
// implementation called with the object first, its result (a vector too) pushed.
template <auto Implementation> AI_Word AI_Col_Native(AI_Node* node)
{
    OBJ_GameObject* object = AI_TakeTarget();
    AI_Col_CallAndPush<AI_FrameTraits<decltype(Implementation)>>([object](auto&... a)
                                                                 { return Implementation(object, a...); });
    return AI_Next(node);
}

// A native that acts on no object: the call context stays as it is, so that a prefix reaches the next one.
template <auto Implementation> AI_Word AI_Col_FreeNative(AI_Node* node)
{
    AI_Col_CallAndPush<AI_ColFreeTraits<decltype(Implementation)>>([](auto&... a) { return Implementation(a...); });
    return AI_Next(node);
}

template <typename F> struct AI_ColOutTraits;
template <typename R, typename... A> struct AI_ColOutTraits<R (*)(A...)>
{
    using All = std::tuple<std::remove_cvref_t<A>...>;
    static constexpr std::size_t kTaken = sizeof...(A) - 1;
};
template <typename All, std::size_t... I>
auto AI_Col_Leading(std::index_sequence<I...>) -> std::tuple<std::tuple_element_t<I, All>...>;

// A native that acts on no object and whose implementation gives its vector through an out vector given
// last (its own result, if any, is not pushed): the other arguments taken, the vector pushed.
template <auto Implementation> AI_Word AI_Col_FreeVectorNative(AI_Node* node)
{
    using Traits = AI_ColOutTraits<decltype(Implementation)>;
    using Taken = std::make_index_sequence<Traits::kTaken>;
    decltype(AI_Col_Leading<typename Traits::All>(Taken{})) args;
    AI_Frame_TakeAll(args, Taken{});
    MATH_Vector out{};
    std::apply([&out](auto&... a) { Implementation(a..., &out); }, args);
    AI_Stack_PushVector(out);
    return AI_Next(node);
}
