/*
 * Turns AI files from the game's archives into functions, variable records, models and instances
 * in memory. Each loader entry point takes a file position, reads the bytes, parses them and
 * queues load requests for the items its keys name, so an instance leads to its model and own
 * variables, a model to functions, variables and translation tables, and variables to their track
 * and event functions. The parsers check every count against the bytes left, and on damage they
 * log a reason, free what was built and return null. Files come in a plain or a streamed layout,
 * chosen by LOA_IsSpeedMode, and both sides must be parsed with the layout they were written in. A
 * locked set remembers which functions are alive, from their allocation until AI_FreeFunction.
 */
#include "engine/ai/aiload.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/ai/aicode.h"
#include "engine/ai/aidynfunc.h"
#include "engine/ai/aiinterp.h"
#include "engine/ai/ainodecheck.h"
#include "engine/ai/airefpatch.h"
#include "engine/ai/airegistry.h"
#include "engine/base/crc32.h"
#include "engine/loading/bigread.h"
#include "engine/loading/loaderflags.h"
#include "engine/loading/loadermaps.h"
#include "engine/loading/loadrequest.h"
#include "engine/loading/speedmode.h"
#include "platform/dialog.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <unordered_set>
#include <vector>

namespace
{
// The streaming loader reads functions on its own thread.
std::mutex g_loadedLock;

// The set is built on first use. It has no lock of its own, so a caller must hold g_loadedLock for
// as long as it uses the reference.
std::unordered_set<const AI_Function*>& Loaded()
{
    static std::unordered_set<const AI_Function*> loaded;
    return loaded;
}

constexpr std::uint8_t kFlagReport = 1;
// Flags for LOA_AddLoadRequest. 17 is 16 + 1, so a variables request carries the report bit too.
constexpr std::uint8_t kFlagVariables = 17;

// The line buffer is fixed, and snprintf cuts a longer message short instead of passing its end.
void Refuse(const char* reader, std::uint32_t key, const char* reason)
{
    char line[200];
    std::snprintf(line, sizeof line, "AI %s %08x refused: %s\n", reader, key, reason);
    OutputDebugStringA(line);
}

// Reads little fields from a file's bytes; every read is checked against the bytes left and a failed
// one clears ok for good.
struct Bytes
{
    const std::uint8_t* at;
    const std::uint8_t* end;
    bool ok = true;

    // Yields 0 once a read has failed, so later reads fail too even if bytes remain.
    std::uint64_t Left() const { return ok ? static_cast<std::uint64_t>(end - at) : 0; }

    // Takes 64 bits so that a product such as a count times 34 can be tested without wrapping. It
    // compares with the bytes left instead of forming at + n, which could pass the end of the
    // buffer.
    bool Has(std::uint64_t n)
    {
        if (n > Left())
        {
            ok = false;
        }
        return ok;
    }

    // A failed read gives 0, which is also a valid value, so callers must test ok before they
    // trust a count. Several reads can share one test because ok never returns to true.
    std::uint32_t U32()
    {
        if (!Has(4))
        {
            return 0;
        }
        const std::uint32_t v = LOA_Field32(at);
        at += 4;
        return v;
    }

    std::uint16_t U16()
    {
        if (!Has(2))
        {
            return 0;
        }
        // Copied by memcpy because the position in the file need not be aligned for a 16-bit load.
        std::uint16_t v;
        std::memcpy(&v, at, 2);
        at += 2;
        return LOA_Order16(v);
    }

    std::uint8_t U8()
    {
        if (!Has(1))
        {
            return 0;
        }
        return *at++;
    }

    // Returns the start of the n bytes passed over, or null when too few are left. The pointer
    // lies in the caller's buffer and nothing is copied.
    const std::uint8_t* Take(std::uint64_t n)
    {
        if (!Has(n))
        {
            return nullptr;
        }
        const std::uint8_t* start = at;
        at += n;
        return start;
    }
};

// Compares exactly four bytes, with no terminator needed. Only the file's side is folded to lower
// case, so ".OFC" matches ".ofc" but the extension argument must itself be lower case.
bool IsExtension(const std::uint8_t* bytes, const char* extension)
{
    for (int i = 0; i < 4; ++i)
    {
        char c = static_cast<char>(bytes[i]);
        if (c >= 'A' && c <= 'Z')
        {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != extension[i])
        {
            return false;
        }
    }
    return true;
}

// The bytes an element of the type takes in the packed initial values: 0 for the 12-byte types other
// than vectors, which store nothing.
std::uint32_t PackedSize(std::uint16_t typeId)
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
    {
        // An unknown type counts as 4 bytes here; AI_ReadVariables refuses such a variable before
        // it copies any of its values.
        const int index = AI_TypeIndexOf(typeId);
        return index >= 0 && AI_TypeSize(index) == 12 ? 0 : 4;
    }
    }
}

// On failure the size is forced to 0 along with the null result, so the parsers take an unreadable
// file for an empty one and never touch the pointer.
const std::uint8_t* ReadItem(std::uint32_t position, std::uint32_t* size)
{
    *size = 0;
    const std::uint8_t* bytes = BIG_ReadFile(position, size, 1);
    if (!bytes)
    {
        *size = 0;
    }
    return bytes;
}
} // namespace

// Returns zeroed memory, which the free functions rely on: a pointer not yet filled in is null and
// is skipped. A size of 0 still gets a one-byte block, so the result can always be passed to
// MEM_Free.
void* AI_Alloc(std::size_t size)
{
    void* block = MEM_GetDefaultAllocator()->MallocOrThrow(size ? size : 1);
    std::memset(block, 0, size ? size : 1);
    return block;
}

void AI_NoteFunctionLoaded(const AI_Function* function)
{
    const std::lock_guard lock(g_loadedLock);
    Loaded().insert(function);
}

void AI_ForgetFunction(const AI_Function* function)
{
    const std::lock_guard lock(g_loadedLock);
    Loaded().erase(function);
}

// Only the address is looked up and the function is not read, so the question may be asked about a
// pointer whose function has been freed.
bool AI_IsLoadedFunction(const AI_Function* function)
{
    const std::lock_guard lock(g_loadedLock);
    return function && Loaded().count(function) != 0;
}

void AI_FreeFunction(AI_Function* function)
{
    if (!function)
    {
        return;
    }
    // Leaves the set first, so that AI_IsLoadedFunction stops answering yes before any of the
    // memory goes.
    AI_ForgetFunction(function);
    AI_Code_Free(function->code);
    if (function->nodes)
    {
        // Must come before the free, while the array's address and count still describe live
        // nodes.
        AI_ForgetNodes(function->nodes, function->nodeCount);
        MEM_Free(function->nodes);
    }
    if (function->data)
    {
        MEM_Free(function->data);
    }
    MEM_Free(function);
}

// Also used on a half-built record, whose unset blocks are null. The events array is freed, but
// not the functions that the event and track slots point at.
void AI_FreeVariables(AI_Variables* variables)
{
    if (!variables)
    {
        return;
    }
    // A later load of the same key must read the file again, not find this record.
    LOA_ForgetAddress(variables);
    for (void* block : {static_cast<void*>(variables->block), static_cast<void*>(variables->descs),
                        static_cast<void*>(variables->nameIds), static_cast<void*>(variables->events)})
    {
        if (block)
        {
            MEM_Free(block);
        }
    }
    MEM_Free(variables);
}

// Builds a function from the layout: frame size, node bytes, spare node bytes (plain layout only),
// data bytes, then an optional record. An empty file gives an empty function, not null; null means
// the file was refused.
AI_Function* AI_ReadFunction(const std::uint8_t* bytes, std::uint32_t size, std::uint32_t key)
{
    auto* function = static_cast<AI_Function*>(AI_Alloc(sizeof(AI_Function)));
    // Noted straight away because every refusal below goes through AI_FreeFunction, which takes it
    // out again.
    AI_NoteFunctionLoaded(function);
    if (AI_CompiledMode)
    {
        // Looked up before the size test, so a function with an empty file still gets its compiled
        // entry.
        function->compiled = AI_FindScript(key);
    }
    if (size == 0)
    {
        return function;
    }
    const bool streamed = LOA_IsSpeedMode();
    Bytes in{bytes, bytes + size};
    const char* reason = nullptr;
    function->frameSize = static_cast<std::int32_t>(in.U32());
    const std::uint32_t n = in.U32();
    // A node takes 8 bytes in the file: 4 operand, 2 field, 1 flags, 1 kind. So 24 bytes make 3
    // nodes, and 20 are refused.
    if (!in.ok || n % 8 != 0 || !in.Has(n) || n / 8 > AI_kMaxNodes)
    {
        reason = "bad node bytes";
    }
    else if (streamed && AI_CompiledMode && AI_GetRegistryCount() > 1)
    {
        // Nodes are stepped over, not stored, when compiled scripts stand in for them. The bytes
        // must still be consumed, since the data length follows them; nodes stays null and the
        // node check below is skipped.
        in.Take(n);
    }
    else if (n > 0)
    {
        function->nodeCount = n / 8;
        function->nodes = static_cast<AI_Node*>(AI_Alloc(n));
        for (std::uint32_t i = 0; i < function->nodeCount; ++i)
        {
            AI_Node& node = function->nodes[i];
            node.operand = in.U32();
            node.field = static_cast<std::int16_t>(in.U16());
            node.flags = in.U8();
            node.kind = in.U8();
        }
        // Only the engine marks an array linked: a marked file would run its kinds and ids unmapped.
        function->nodes[0].flags &= static_cast<std::uint8_t>(~AI_kNodeLinked);
    }
    if (!reason && !streamed)
    {
        // The spare nodes are not kept; taking them only moves the reader to the data length.
        const std::uint32_t m = in.U32();
        if (!in.ok || m % 8 != 0 || !in.Take(m))
        {
            reason = "bad spare node bytes";
        }
    }
    if (!reason)
    {
        const std::uint32_t l = in.U32();
        const std::uint8_t* data = in.ok ? in.Take(l) : nullptr;
        // Tests ok and not the pointer, because a length of 0 is valid and leaves the function
        // without data.
        if (!in.ok)
        {
            reason = "bad data bytes";
        }
        else if (l > 0)
        {
            function->data = static_cast<std::uint8_t*>(AI_Alloc(l));
            std::memcpy(function->data, data, l);
            function->dataSize = l;
        }
    }
    // This tests LOA_SpeedModeEnabled, not the streamed flag used above. The record's length is
    // checked against the file, but its contents are not used.
    if (!reason && !LOA_SpeedModeEnabled && in.Left() > 0)
    {
        const std::uint32_t k = in.U32();
        if (!in.ok || !in.Has(k))
        {
            reason = "bad record bytes";
        }
    }
    if (!reason && function->nodes)
    {
        // Runs last because the check needs the data block as well as the complete node array.
        reason = AI_CheckNodes(function->nodes, function->nodeCount, function->data, function->dataSize);
    }
    if (reason)
    {
        Refuse("function", key, reason);
        AI_FreeFunction(function);
        return nullptr;
    }
    return function;
}

// Builds a variables record in file order: header, descriptors, names, debug records (plain layout
// only), initial values, track keys, events. The functions are not loaded here; their keys go out
// through keys, whose events array the caller must free. After a refusal keys stays zeroed, and
// with null keys the event keys are dropped.
AI_Variables* AI_ReadVariables(const std::uint8_t* bytes, std::uint32_t size, std::uint32_t key, AI_FunctionKeys* keys)
{
    if (keys)
    {
        *keys = {};
    }
    auto* v = static_cast<AI_Variables*>(AI_Alloc(sizeof(AI_Variables)));
    if (size == 0)
    {
        return v;
    }
    const bool streamed = LOA_IsSpeedMode();
    Bytes in{bytes, bytes + size};
    const char* reason = nullptr;
    std::uint32_t trackKeys[AI_kTrackCount] = {};
    std::uint32_t* eventKeys = nullptr;
    v->header = in.U32();
    const std::uint32_t d = in.U32();
    // A descriptor takes 12 bytes in the file (4 + 4 + 2 + 2), so 36 bytes describe 3 variables.
    if (!in.ok || d % 12 != 0 || !in.Has(d))
    {
        reason = "bad descriptor bytes";
    }
    else
    {
        v->descCount = d / 12;
        v->descs = static_cast<AI_VarDesc*>(AI_Alloc(d));
        for (std::uint32_t i = 0; i < v->descCount; ++i)
        {
            AI_VarDesc& desc = v->descs[i];
            desc.offset = in.U32();
            desc.shape = in.U32();
            desc.type = in.U16();
            desc.flags = in.U16();
        }
        const std::uint32_t c = in.U32();
        // Names are either absent or one per descriptor. Each takes 4 bytes as a ready id when
        // streamed, else 34: 30 of name and 4 that are skipped.
        if (!in.ok || (c != 0 && c != v->descCount) || !in.Has(std::uint64_t{c} * (streamed ? 4 : 34)))
        {
            reason = "bad name count";
        }
        else if (c > 0)
        {
            v->nameCount = c;
            v->nameIds = static_cast<std::uint32_t*>(AI_Alloc(4 * c));
            for (std::uint32_t i = 0; i < c; ++i)
            {
                if (streamed)
                {
                    v->nameIds[i] = in.U32();
                    continue;
                }
                std::uint8_t name[30];
                std::memcpy(name, in.Take(30), 30);
                // The last byte is forced to zero, and the checksum then runs over all 30 bytes,
                // so whatever follows a shorter name's terminator affects the id too.
                name[29] = 0;
                in.Take(4);
                v->nameIds[i] = g_Crc32Table.Update(name, sizeof name);
            }
        }
    }
    if (!reason && !streamed)
    {
        const std::uint32_t r = in.U32();
        in.Take(4);
        // Holds two words from each 36-byte record (4 skipped, 4 + 4 kept, 24 skipped). Each
        // non-zero word means that one zero-terminated string follows the records, so words 7, 0,
        // 9 stand for two strings to step over.
        std::vector<std::uint32_t> strings;
        if (!in.ok || !in.Has(std::uint64_t{r} * 36))
        {
            reason = "bad debug records";
        }
        for (std::uint32_t i = 0; !reason && i < r; ++i)
        {
            in.Take(4);
            strings.push_back(in.U32());
            strings.push_back(in.U32());
            in.Take(24);
        }
        for (std::size_t i = 0; !reason && i < strings.size(); ++i)
        {
            if (strings[i] == 0)
            {
                continue;
            }
            const auto* stop = static_cast<const std::uint8_t*>(std::memchr(in.at, 0, in.Left()));
            if (!stop)
            {
                reason = "a debug string has no end";
                break;
            }
            in.at = stop + 1;
        }
    }
    if (!reason)
    {
        const std::uint32_t b = in.U32();
        // Block bytes with no counterpart in the file. Ten elements of a 12-byte type that stores
        // nothing add 120, so the block may exceed the bytes left by that much.
        std::uint64_t unstored = 0;
        for (std::uint32_t i = 0; i < v->descCount; ++i)
        {
            if (PackedSize(v->descs[i].type) == 0)
            {
                unstored += std::uint64_t{AI_ShapeCount(v->descs[i].shape)} * 12;
            }
        }
        // The block is what the packed values fill, plus the types that store nothing (whose counts alone
        // would let a damaged file ask for any size).
        if (!in.ok || b > AI_kMaxBlockSize || b > in.Left() + unstored)
        {
            reason = "bad block size";
        }
        else
        {
            v->blockSize = b;
            v->block = static_cast<std::uint8_t*>(AI_Alloc(b));
        }
    }
    // Counts the bytes written to the block so far. Each variable's values go right after the
    // previous one's, whatever its offset says.
    std::uint64_t packed = 0;
    for (std::uint32_t i = 0; !reason && i < v->descCount; ++i)
    {
        const AI_VarDesc& desc = v->descs[i];
        const std::uint32_t dims = AI_ShapeDims(desc.shape);
        const std::uint32_t count = AI_ShapeCount(desc.shape);
        const int type = AI_TypeIndexOf(desc.type);
        if (type < 0 || count == 0)
        {
            reason = "a variable has no type or no element";
            break;
        }
        // The variable's whole extent must fit: at offset 16, one dimension word and five 4-byte
        // elements end at 16 + 4 + 20 = 40, so a block of 39 is refused. The sum is made in 64
        // bits so that a large count cannot wrap.
        if (std::uint64_t{desc.offset} + 4u * dims + std::uint64_t{count} * AI_TypeSize(type) > v->blockSize)
        {
            reason = "a variable passes the block";
            break;
        }
        // A shape of exactly 1 has no dimension words in the file; other shapes store theirs ahead
        // of the elements. One dimension and five 4-byte elements store 4 + 20 = 24 bytes.
        const std::uint64_t words = desc.shape != 1 ? dims : 0;
        const std::uint64_t stored = words * 4 + std::uint64_t{count} * PackedSize(desc.type);
        const std::uint8_t* source = in.Take(stored);
        if (!source || packed + stored > v->blockSize)
        {
            reason = "the initial values pass the file or the block";
            break;
        }
        // Values are packed from the block's start, one 4-byte field at a time ('3' swaps as one u64).
        if (desc.type == 51 && LOA_ByteSwap)
        {
            for (std::uint64_t k = 0; k < stored; k += 8)
            {
                std::uint64_t q;
                std::memcpy(&q, source + k, 8);
                q = __builtin_bswap64(q);
                std::memcpy(v->block + packed + k, &q, 8);
            }
        }
        else
        {
            for (std::uint64_t k = 0; k < stored; k += 4)
            {
                const std::uint32_t w = LOA_Field32(source + k);
                std::memcpy(v->block + packed + k, &w, 4);
            }
        }
        packed += stored;
    }
    // A second pass, because the dimension words are read at each variable's offset and the whole
    // block must be filled first. The offsets are known to lie in the block, since the pass above
    // refused the others.
    for (std::uint32_t i = 0; !reason && i < v->descCount; ++i)
    {
        const AI_VarDesc& desc = v->descs[i];
        const std::uint32_t dims = AI_ShapeDims(desc.shape);
        std::uint64_t product = 1;
        for (std::uint32_t w = 0; w < dims; ++w)
        {
            std::uint32_t extent;
            std::memcpy(&extent, v->block + desc.offset + 4 * w, 4);
            product *= extent;
            // Tested after each factor, so the product never starts a step above 32 bits and
            // cannot overflow 64. With 12 elements, extents 3 and 5 give 3, then 15, and the file
            // is refused.
            if (product > AI_ShapeCount(desc.shape))
            {
                reason = "an array's dimensions pass its element count";
                break;
            }
        }
    }
    if (!reason)
    {
        for (std::uint32_t& k : trackKeys)
        {
            k = in.U32();
        }
        if (!in.ok)
        {
            reason = "the track keys are missing";
        }
        else if (in.Left() > 0)
        {
            // The event list is optional: a file that ends after the track keys simply has no
            // events.
            const std::uint32_t e = in.U32();
            if (!in.ok || e > AI_kMaxEvents || !in.Has(std::uint64_t{e} * 4))
            {
                reason = "bad event count";
            }
            else if (e > 0)
            {
                v->eventCount = e;
                v->events = static_cast<AI_Function**>(AI_Alloc(e * sizeof(AI_Function*)));
                eventKeys = static_cast<std::uint32_t*>(AI_Alloc(4 * e));
                for (std::uint32_t i = 0; i < e; ++i)
                {
                    eventKeys[i] = in.U32();
                }
            }
        }
    }
    if (reason)
    {
        Refuse("variables", key, reason);
        AI_FreeVariables(v);
        if (eventKeys)
        {
            MEM_Free(eventKeys);
        }
        return nullptr;
    }
    if (keys)
    {
        std::memcpy(keys->tracks, trackKeys, sizeof trackKeys);
        // Ownership of the array passes to the caller here.
        keys->events = eventKeys;
    }
    else if (eventKeys)
    {
        MEM_Free(eventKeys);
    }
    return v;
}

// An unreadable file yields an empty function that is still registered as loaded, and keeps its
// compiled entry if it has one.
void* AI_LoadFunctions(std::uint32_t position)
{
    std::uint32_t size;
    const std::uint8_t* bytes = ReadItem(position, &size);
    return AI_ReadFunction(bytes, size, LOA_GetResolvingKey());
}

// The loader is given the addresses of slots inside the record and its events array, so neither
// may move or be freed while those requests are open.
void* AI_LoadVariables(std::uint32_t position)
{
    std::uint32_t size;
    const std::uint8_t* bytes = ReadItem(position, &size);
    AI_FunctionKeys keys;
    AI_Variables* v = AI_ReadVariables(bytes, size, LOA_GetResolvingKey(), &keys);
    if (!v)
    {
        return nullptr;
    }
    for (int t = 0; t < AI_kTrackCount; ++t)
    {
        LOA_AddLoadRequest(keys.tracks[t], reinterpret_cast<void**>(&v->tracks[t]), AI_LoadFunctions, kFlagReport);
    }
    // eventCount is above zero only when the keys array was allocated, so keys.events is not read
    // when it is null.
    for (std::uint32_t i = 0; i < v->eventCount; ++i)
    {
        LOA_AddLoadRequest(keys.events[i], reinterpret_cast<void**>(&v->events[i]), AI_LoadFunctions, kFlagReport);
    }
    if (keys.events)
    {
        MEM_Free(keys.events);
    }
    return v;
}

// The result goes into the parser's own state, so null is returned on success as well as on error.
// The streamed layout is binary and the plain one is text; a streamed table is not parsed when
// compiled scripts stand in for the nodes.
void* AI_LoadTranslationTable(std::uint32_t position)
{
    std::uint32_t size;
    const std::uint8_t* bytes = ReadItem(position, &size);
    const std::uint32_t key = LOA_GetResolvingKey();
    const char* error = nullptr;
    if (!LOA_IsSpeedMode())
    {
        error = AI_ParseTranslationTable(reinterpret_cast<const char*>(bytes), size);
    }
    else if (!(AI_CompiledMode && AI_GetRegistryCount() > 1))
    {
        error = AI_ParseBinaryTranslationTable(bytes, size);
    }
    if (error)
    {
        Refuse("translation table", key, error);
    }
    LOA_FreeReadBuffers();
    return nullptr;
}

// A model file is a list of 8-byte entries, a 4-byte key and a 4-character extension. Bytes after
// the last whole entry are ignored, so 20 bytes give 2 entries, and an unreadable file gives a
// model with no functions.
void* AI_LoadModel(std::uint32_t position)
{
    std::uint32_t size;
    const std::uint8_t* bytes = ReadItem(position, &size);
    const std::uint32_t entries = size / 8;
    auto* model = static_cast<AI_Model*>(AI_Alloc(sizeof(AI_Model)));
    model->refCount = AI_CompiledMode && AI_GetRegistryCount() > 1 ? 0 : 1;
    // Functions are counted first so that the array is allocated once at full size; the next pass
    // hands out addresses of its slots, which would break if it grew.
    for (std::uint32_t i = 0; i < entries; ++i)
    {
        if (IsExtension(bytes + 8 * i + 4, ".ofc"))
        {
            ++model->functionCount;
        }
    }
    if (model->functionCount)
    {
        model->functions = static_cast<AI_Function**>(AI_Alloc(model->functionCount * sizeof(AI_Function*)));
    }
    std::uint32_t slot = 0;
    for (std::uint32_t i = 0; i < entries; ++i)
    {
        const std::uint8_t* entry = bytes + 8 * i;
        const std::uint32_t key = LOA_Field32(entry);
        if (IsExtension(entry + 4, ".ofc"))
        {
            // The slot is used up even for a zero key, which leaves it null. Keys 5, 0, 8 fill
            // slots 0 and 2, so later functions keep their index.
            AI_Function** out = &model->functions[slot++];
            if (key != 0)
            {
                LOA_AddLoadRequest(key, reinterpret_cast<void**>(out), AI_LoadFunctions, kFlagReport);
            }
        }
        else if (key == 0)
        {
            continue;
        }
        else if (IsExtension(entry + 4, ".ova"))
        {
            LOA_AddLoadRequest(key, reinterpret_cast<void**>(&model->variables), AI_LoadVariables, kFlagVariables);
        }
        else if (IsExtension(entry + 4, ".ttt"))
        {
            // No output slot is given, since the table loader has no object to hand back.
            LOA_AddLoadRequest(key, nullptr, AI_LoadTranslationTable, LOA_kDoNotRecord);
        }
    }
    return model;
}

// The file starts with two keys, the model's and then the instance's own variables'. A shorter
// file is refused before anything is allocated or requested.
void* AI_LoadInstance(std::uint32_t position)
{
    std::uint32_t size;
    const std::uint8_t* bytes = ReadItem(position, &size);
    if (size < 8)
    {
        Refuse("instance", LOA_GetResolvingKey(), "shorter than its two keys");
        return nullptr;
    }
    const std::uint32_t modelKey = LOA_Field32(bytes);
    const std::uint32_t variablesKey = LOA_Field32(bytes + 4);
    auto* instance = static_cast<AI_Instance*>(AI_Alloc(sizeof(AI_Instance)));
    LOA_AddLoadRequest(modelKey, reinterpret_cast<void**>(&instance->model), AI_LoadModel, kFlagReport);
    // Only a real model key is registered for reference patching; 0 and all ones are left out,
    // though the load request above is made for them too.
    if (modelKey != 0 && modelKey != 0xFFFFFFFFu)
    {
        AI_RefPatch_Register(modelKey, reinterpret_cast<void**>(&instance->model));
    }
    LOA_AddLoadRequest(variablesKey, reinterpret_cast<void**>(&instance->own), AI_LoadVariables, kFlagVariables);
    return instance;
}
