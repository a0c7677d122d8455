// The description of a compiled script model: its key, its variable layout, its registered keys and the
// functions its data starts with. Plain constant tables that include nothing of the engine, so that the
// data builders and the tests read them without linking it. The compiled code takes its variable handles
// from the same table at compile time: an offset has one source.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace scripts
{

// Type ids of the AI variables.
namespace type
{
inline constexpr std::uint16_t Bool = 32;
inline constexpr std::uint16_t Int = 33;
inline constexpr std::uint16_t Float = 34;
inline constexpr std::uint16_t Vector = 37;
inline constexpr std::uint16_t String = 38;
inline constexpr std::uint16_t Function = 39;
inline constexpr std::uint16_t Object = 40;
inline constexpr std::uint16_t Message = 41;
inline constexpr std::uint16_t Model = 42;
inline constexpr std::uint16_t TextRef = 44;
inline constexpr std::uint16_t SoundEvent = 47;
} // namespace type

// Bytes of one value of the type id, as the AI machine's type table gives them (a test holds the two
// together); the AI writer lays its files out with it.
constexpr std::uint32_t TypeSize(std::uint16_t typeId)
{
    switch (typeId)
    {
    case 37:
        return 12;
    case 41:
        return 52;
    case 44:
    case 51:
        return 8;
    default:
        return (typeId >= 124 && typeId <= 131) || typeId == 133 ? 12 : 4;
    }
}

enum class Storage : std::uint8_t
{
    Scalar,
    AiArray,  // one 4-byte dimension word per dimension, then the elements
    PlainRun, // a fixed run of elements at a fixed offset, no header
};

inline constexpr std::uint16_t kVarSaved = 0x10;
inline constexpr std::uint16_t kVarReinit = 0x20;

struct VarRow
{
    const char* name;
    std::uint16_t type;
    std::uint32_t offset;
    Storage storage = Storage::Scalar;
    std::uint32_t count = 1; // elements of an array or a run
    std::uint16_t flags = 0;
    std::uint32_t init = 0; // the first word's initial value (the others start at 0)
    bool alias = false;     // shares its bytes with another row on purpose
    // An AI array of two or three dimensions: their sizes, fastest first, whose product is `count`.
    // None given is one dimension of `count` elements.
    std::array<std::uint32_t, 3> dims = {};
    // Every element word's initial value, for an array or a vector that starts with more than its first
    // word set (then init stays 0); the words past it start at 0.
    std::span<const std::uint32_t> words = {};
};

// The word a row starts with: its first element word.
constexpr std::uint32_t FirstWord(const VarRow& v)
{
    return v.words.empty() ? v.init : v.words[0];
}

// Dimension words of the row's header: 0 for a scalar or a run.
constexpr std::uint32_t Dimensions(const VarRow& v)
{
    if (v.storage != Storage::AiArray)
    {
        return 0;
    }
    return v.dims[2] != 0 ? 3 : v.dims[1] != 0 ? 2 : 1;
}

// Bytes the row covers in the block, header included.
constexpr std::uint32_t VarExtent(const VarRow& v)
{
    return 4 * Dimensions(v) + v.count * TypeSize(v.type);
}

// Given dimensions only on an AI array, without a gap, at least two of them, multiplying to `count`.
constexpr bool DimensionsAreSound(const VarRow& v)
{
    const bool none = v.dims[0] == 0 && v.dims[1] == 0 && v.dims[2] == 0;
    if (none)
    {
        return true;
    }
    if (v.storage != Storage::AiArray || v.dims[0] == 0 || v.dims[1] == 0)
    {
        return false;
    }
    const std::uint64_t product = std::uint64_t{v.dims[0]} * v.dims[1] * (v.dims[2] != 0 ? v.dims[2] : 1);
    return product == v.count;
}

// A registered key of the model and what it does there.
struct KeyRow
{
    std::uint32_t key;
    const char* role;
};

// Events the engine raises on an instance: 5 (initialise) then 4 (start) when the object comes in, 6
// when it is removed, 7 after a rewind has restored it, 8 (save) when its world is released, 9 when a
// message arrives.
inline constexpr int kEventStart = 4;
inline constexpr int kEventInit = 5;
inline constexpr int kEventRemoval = 6;
inline constexpr int kEventRewind = 7;
inline constexpr int kEventSave = 8;
inline constexpr int kEventMessage = 9;
inline constexpr int kEventSlots = 10;

// The functions the model's data gives: one per track at start and one per event (0: none). A shorter
// list of events leaves the later ones empty.
struct ModelData
{
    std::uint32_t tracks[5] = {};
    std::uint32_t events[kEventSlots] = {};
};

// A variable of another model's block at an offset that the rules of the model using it state (a write,
// or a read where the other model is not described yet).
struct CrossRow
{
    const char* name; // the handle's name in the writer's code
    const char* targetModel;
    std::uint32_t offset;
    std::uint16_t type;
    const char* writer; // the procedure that reaches it
};

struct ModelDescription
{
    const char* name;
    std::uint32_t key;
    std::uint32_t variablesKey; // of its ".ova" file
    std::uint32_t blockSize;
    std::span<const VarRow> vars;
    std::span<const KeyRow> keys;
    ModelData data;
    std::span<const CrossRow> writes = {};
};

// Keys of our own (models and variables files whose rules give no key, scene instances) come from this
// block, which no archive key of the game uses: models from kOwnKeyFirst, their variables files 0x100
// further, scene items from 0x5C001000.
inline constexpr std::uint32_t kOwnKeyFirst = 0x5C000000;
inline constexpr std::uint32_t kOwnKeyLast = 0x5C00FFFF;
inline constexpr std::uint32_t kOwnVariablesFirst = 0x5C000100;

// The layout rule every description keeps: rows 4-byte aligned, inside the block, and no two rows
// sharing bytes unless one is declared an alias. Every including file evaluates it, so it marks the
// words each row covers in one pass instead of comparing every pair of rows (rows and their extents are
// whole words).
constexpr bool LayoutIsSound(std::span<const VarRow> vars, std::uint32_t blockSize)
{
    for (const VarRow& a : vars)
    {
        if (a.offset % 4 != 0 || a.count == 0 || !DimensionsAreSound(a) ||
            std::uint64_t{a.offset} + VarExtent(a) > blockSize || a.words.size() * 4 > a.count * TypeSize(a.type))
        {
            return false;
        }
    }
    const std::uint32_t words = (blockSize + 3) / 4;
    bool* taken = new bool[words]();
    bool sound = true;
    for (const VarRow& a : vars)
    {
        if (a.alias)
        {
            continue;
        }
        const std::uint32_t end = (a.offset + VarExtent(a) + 3) / 4;
        for (std::uint32_t w = a.offset / 4; w < end && sound; ++w)
        {
            sound = !taken[w];
            taken[w] = true;
        }
    }
    delete[] taken;
    return sound;
}

// A named variable of a model, typed; made only from the description (VarOf).
template <class T> struct Var
{
    std::uint32_t offset;
};

// A fixed run of elements or an AI array, typed.
template <class T> struct Run
{
    std::uint32_t offset;
    std::uint32_t count;
};
template <class T> struct Array
{
    std::uint32_t offset; // of the dimension word
    std::uint32_t count;  // elements the layout gives it
};
// An AI array of N dimensions: its header holds N dimension words, the outermost first, as the engine's
// element addressing reads them.
template <class T, std::size_t N> struct ArrayN
{
    std::uint32_t offset;              // of the first dimension word
    std::array<std::uint32_t, N> dims; // the layout's dimensions, fastest first
};
template <class T> using Array2 = ArrayN<T, 2>;
template <class T> using Array3 = ArrayN<T, 3>;

// Every including file makes its handles by name, so a handle also names its row's index: the search starts
// there and goes round the table once, and a row inserted before it later costs a step, not a wrong handle.
// The comparison is written out and stops at the first character that differs, since a call per row, or
// measuring each row's whole name first, costs more than the search. Not consteval itself: the handle makers
// that call it are, so it still runs only at compile time, and a name not in the table still stops the build
// (clang 14 rejects a consteval call on a consteval function's parameters inside a template).
constexpr const VarRow& FindVar(std::span<const VarRow> vars, std::string_view name, std::size_t row = 0)
{
    const char* const asked = name.data();
    const std::size_t size = name.size();
    const std::size_t rows = vars.size();
    for (std::size_t k = 0; k < rows; ++k)
    {
        const VarRow& v = vars[(row + k) % rows];
        std::size_t i = 0;
        while (i < size && v.name[i] == asked[i])
        {
            ++i;
        }
        if (i == size && v.name[i] == '\0')
        {
            return v;
        }
    }
    throw "the description has no variable of that name";
}

template <class T> consteval Var<T> VarOf(std::span<const VarRow> vars, std::string_view name, std::size_t row = 0)
{
    const VarRow& v = FindVar(vars, name, row);
    if (v.storage != Storage::Scalar || sizeof(T) != TypeSize(v.type))
    {
        throw "the variable is not a scalar of that size";
    }
    return {v.offset};
}

template <class T> consteval Run<T> RunOf(std::span<const VarRow> vars, std::string_view name, std::size_t row = 0)
{
    const VarRow& v = FindVar(vars, name, row);
    if (v.storage != Storage::PlainRun || sizeof(T) != TypeSize(v.type))
    {
        throw "the variable is not a run of that element size";
    }
    return {v.offset, v.count};
}

template <class T> consteval Array<T> ArrayOf(std::span<const VarRow> vars, std::string_view name, std::size_t row = 0)
{
    const VarRow& v = FindVar(vars, name, row);
    if (v.storage != Storage::AiArray || Dimensions(v) != 1 || sizeof(T) != TypeSize(v.type))
    {
        throw "the variable is not a one-dimensional AI array of that element size";
    }
    return {v.offset, v.count};
}

template <class T, std::size_t N>
consteval ArrayN<T, N> ArrayNOf(std::span<const VarRow> vars, std::string_view name, std::size_t row = 0)
{
    const VarRow& v = FindVar(vars, name, row);
    if (Dimensions(v) != N || sizeof(T) != TypeSize(v.type))
    {
        throw "the variable is not an AI array of those dimensions and that element size";
    }
    ArrayN<T, N> array{v.offset, {}};
    for (std::size_t d = 0; d < N; ++d)
    {
        array.dims[d] = v.dims[d];
    }
    return array;
}
template <class T>
consteval Array2<T> Array2Of(std::span<const VarRow> vars, std::string_view name, std::size_t row = 0)
{
    return ArrayNOf<T, 2>(vars, name, row);
}
template <class T>
consteval Array3<T> Array3Of(std::span<const VarRow> vars, std::string_view name, std::size_t row = 0)
{
    return ArrayNOf<T, 3>(vars, name, row);
}

// The handle of a cross-model row, named in the writer's description.
template <class T> consteval Var<T> CrossOf(std::span<const CrossRow> writes, std::string_view name)
{
    for (const CrossRow& w : writes)
    {
        if (name == w.name)
        {
            if (sizeof(T) != TypeSize(w.type))
            {
                throw "the cross-model row has another size";
            }
            return {w.offset};
        }
    }
    throw "the description has no cross-model row of that name";
}

} // namespace scripts
