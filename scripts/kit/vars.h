// Checked typed access to a live variable block. Values in a block come from archive data and from
// other scripts, so every access checks offset and size against the block it lands in: a null instance
// reads zero and writes nowhere, a miss is ignored, an element outside its array or run reads zero,
// writes nowhere and is reported once to the diagnostic hook. Another model's block is reached through
// that model's handles, never through raw numbers.
#pragma once

#include "engine/ai/aitypes.h"
#include "scripts/kit/description.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>

namespace scripts
{

// Bytes of the instance's live block; 0 without one.
inline std::uint32_t BlockSize(const AI_Instance* instance)
{
    return instance && instance->live && instance->model && instance->model->variables
               ? instance->model->variables->blockSize
               : 0;
}

inline bool Fits(const AI_Instance* instance, std::uint32_t offset, std::uint32_t size)
{
    const std::uint64_t end = std::uint64_t{offset} + size;
    return end <= BlockSize(instance);
}

// Reports an element index outside its array or run.
void ReportIndexOutOfRange(std::int64_t index, std::uint32_t count);

template <class T> T Get(const AI_Instance* instance, Var<T> var)
{
    T value{};
    if (Fits(instance, var.offset, sizeof(T)))
    {
        std::memcpy(&value, instance->live + var.offset, sizeof(T));
    }
    return value;
}

// An instance's live block with its size taken once, for a caller that keeps it while the instance lives
// and reads it often: each read checks offset and size against that size alone. Empty without a block.
struct BlockView
{
    const std::uint8_t* live = nullptr;
    std::uint32_t size = 0;
};

inline BlockView ViewOf(const AI_Instance* instance)
{
    const std::uint32_t size = BlockSize(instance);
    return size != 0 ? BlockView{instance->live, size} : BlockView{};
}

template <class T> T Get(const BlockView& block, Var<T> var)
{
    T value{};
    if (std::uint64_t{var.offset} + sizeof(T) <= block.size)
    {
        std::memcpy(&value, block.live + var.offset, sizeof(T));
    }
    return value;
}

// Copies the bytes at the offset of the instance's initial values (the engine keeps them whole or
// compressed; without a copy, the model's own block) into out; false, out untouched, when they are not
// there.
bool ReadInitial(const AI_Instance* instance, std::uint32_t offset, void* out, std::uint32_t size);

// The variable's value as the data gave it to the instance, before any script changed it.
template <class T> T GetInitial(const AI_Instance* instance, Var<T> var)
{
    T value{};
    ReadInitial(instance, var.offset, &value, sizeof(T));
    return value;
}

template <class T> void Set(AI_Instance* instance, Var<T> var, const T& value)
{
    if (Fits(instance, var.offset, sizeof(T)))
    {
        std::memcpy(instance->live + var.offset, &value, sizeof(T));
    }
}

// The type id of a descriptor of the variables file (the machine turns them into type indices once).
std::uint16_t FileTypeId(const AI_Variables& file, const AI_VarDesc& desc);

// Whether the instance's variables file leaves the bytes to plain values: no descriptor of a reference (a
// function, object, message, model or sound) and no array's dimension words among them. Bytes no
// descriptor names hold no reference either.
bool HoldsPlainValue(const AI_Instance* instance, std::uint32_t offset, std::uint32_t size);

// A write into the block of an object whose model the writer does not know (a model of the level's data):
// never over a reference the block's own file describes, which its model would follow; such a write is
// left out, with one diagnostic.
template <class T> void SetPlain(AI_Instance* instance, Var<T> var, const T& value)
{
    if (HoldsPlainValue(instance, var.offset, sizeof(T)))
    {
        Set(instance, var, value);
    }
}

// The element's byte offset, or false when the index is outside the run or the block.
template <class T> bool ElementOffset(const AI_Instance* instance, Run<T> run, std::int64_t i, std::uint32_t* at)
{
    if (i < 0 || i >= run.count)
    {
        ReportIndexOutOfRange(i, run.count);
        return false;
    }
    *at = run.offset + static_cast<std::uint32_t>(i) * sizeof(T);
    return Fits(instance, *at, sizeof(T));
}

// An AI array's elements are bounded by its dimension word as the data filled it, and never reach past
// the elements its layout gives it.
template <class T> bool ElementOffset(const AI_Instance* instance, Array<T> array, std::int64_t i, std::uint32_t* at)
{
    const std::uint32_t word = Get(instance, Var<std::uint32_t>{array.offset});
    const std::uint32_t count = word < array.count ? word : array.count;
    if (i < 0 || i >= count)
    {
        ReportIndexOutOfRange(i, count);
        return false;
    }
    const std::uint64_t offset = array.offset + 4 + static_cast<std::uint64_t>(i) * sizeof(T);
    if (offset > 0xFFFFFFFFu)
    {
        return false;
    }
    *at = static_cast<std::uint32_t>(offset);
    return Fits(instance, *at, sizeof(T));
}

// The run of elements an AI array of several dimensions holds along its fastest index, the other indices
// fixed (outermost last, as in GetAt). Each index is bounded by its dimension word as the data filled it and
// by the layout's dimension; the address follows the engine's rule (the fastest index plus the dimension
// words' strides, the words outermost first), and never reaches past the layout's elements. False, reported,
// when an outer index lies outside its dimension.
template <class T, std::size_t N>
bool RowRun(const AI_Instance* instance, ArrayN<T, N> array, const std::array<std::int64_t, N - 1>& outer, Run<T>* row)
{
    const auto word = [&](std::size_t d)
    { return Get(instance, Var<std::uint32_t>{array.offset + 4 * static_cast<std::uint32_t>(N - 1 - d)}); };
    *row = {};
    std::uint64_t linear = 0;
    std::uint64_t elements = 1;
    for (std::size_t d = N; d-- > 1;)
    {
        const std::uint32_t count = std::min(word(d), array.dims[d]);
        const std::int64_t index = outer[d - 1];
        if (index < 0 || index >= count)
        {
            ReportIndexOutOfRange(index, count);
            return false;
        }
        linear = linear * word(d) + static_cast<std::uint64_t>(index);
        elements *= array.dims[d];
    }
    linear *= word(0);
    elements *= array.dims[0];
    const std::uint64_t offset = array.offset + 4 * std::uint64_t{N} + linear * sizeof(T);
    if (linear < elements && offset <= 0xFFFFFFFFu)
    {
        const std::uint64_t count = std::min<std::uint64_t>(std::min(word(0), array.dims[0]), elements - linear);
        *row = {static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(count)};
    }
    return true;
}

// A row checked once, so that a loop over it checks only the fastest index: GetAt(instance, row, i).
// An outer index outside its dimension gives an empty row.
template <class T, std::size_t N>
Run<T> RowOf(const AI_Instance* instance, ArrayN<T, N> array, const std::array<std::int64_t, N - 1>& outer)
{
    Run<T> row;
    RowRun(instance, array, outer, &row);
    return row;
}

// An element of an AI array of several dimensions, indices fastest first.
template <class T, std::size_t N>
bool ElementOffset(const AI_Instance* instance, ArrayN<T, N> array, const std::array<std::int64_t, N>& index,
                   std::uint32_t* at)
{
    std::array<std::int64_t, N - 1> outer{};
    std::copy(index.begin() + 1, index.end(), outer.begin());
    Run<T> row;
    return RowRun(instance, array, outer, &row) && ElementOffset(instance, row, index[0], at);
}

// The run's elements copied out with one check, as many as both the run and out hold; fewer when the
// block ends first (none without an instance). Gives how many were copied.
template <class T> std::size_t CopyRun(const AI_Instance* instance, Run<T> run, std::span<T> out)
{
    std::size_t n = std::min<std::size_t>(run.count, out.size());
    const std::uint32_t size = BlockSize(instance);
    if (run.offset >= size)
    {
        return 0;
    }
    n = std::min<std::size_t>(n, (size - run.offset) / sizeof(T));
    std::memcpy(out.data(), instance->live + run.offset, n * sizeof(T));
    return n;
}

template <class T, template <class> class Seq> T GetAt(const AI_Instance* instance, Seq<T> seq, std::int64_t i)
{
    std::uint32_t at = 0;
    return ElementOffset(instance, seq, i, &at) ? Get(instance, Var<T>{at}) : T{};
}

template <class T, template <class> class Seq>
void SetAt(AI_Instance* instance, Seq<T> seq, std::int64_t i, const T& value)
{
    std::uint32_t at = 0;
    if (ElementOffset(instance, seq, i, &at))
    {
        Set(instance, Var<T>{at}, value);
    }
}

// Indices fastest first: GetAt(instance, array, {i, j}).
template <class T, std::size_t N>
T GetAt(const AI_Instance* instance, ArrayN<T, N> array, const std::array<std::int64_t, N>& index)
{
    std::uint32_t at = 0;
    return ElementOffset(instance, array, index, &at) ? Get(instance, Var<T>{at}) : T{};
}

template <class T, std::size_t N>
void SetAt(AI_Instance* instance, ArrayN<T, N> array, const std::array<std::int64_t, N>& index,
           const std::type_identity_t<T>& value)
{
    std::uint32_t at = 0;
    if (ElementOffset(instance, array, index, &at))
    {
        Set(instance, Var<T>{at}, value);
    }
}

} // namespace scripts
