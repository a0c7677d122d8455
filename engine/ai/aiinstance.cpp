/*
 * Builds AI instances on shared models, and resets, copies and frees them. AI_PrepareInstance
 * counts and links the model once, then gives the instance a live block and a copy of its initial
 * values. AI_ResetInstance fills the live block from that copy, so it has to come after
 * preparation. Models can share functions and variables records, so refCount and modelOwners
 * decide when those are freed. A non-null live block also marks an instance as prepared.
 */
#include "engine/ai/aiinstance.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/ai/aicode.h"
#include "engine/ai/aidynfunc.h"
#include "engine/ai/aiinterp.h"
#include "engine/ai/aiload.h"
#include "engine/ai/airefpatch.h"
#include "engine/ai/airegistry.h"
#include "engine/ai/airesolve.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aibits.h"
#include "engine/loading/bigcomp.h"
#include "engine/loading/loaderhooks.h"
#include "engine/loading/loadermaps.h"
#include "engine/loading/loadrequest.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "platform/addr32.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// Merged initial values of up to 32 bytes stay raw; from 33 bytes on, AI_MergeInstanceVars tries
// to compress them.
constexpr std::uint32_t kRawLimit = 32;

// Each function a model holds a reference to: its function slots, then the track and event functions of
// its variables (a function may come more than once); stops when each answers true.
template <typename F> bool AnyModelFunction(const AI_Model* model, F&& each)
{
    for (std::uint32_t i = 0; i < model->functionCount; ++i)
    {
        if (each(model->functions[i]))
        {
            return true;
        }
    }
    if (const AI_Variables* v = model->variables)
    {
        for (AI_Function* f : v->tracks)
        {
            if (each(f))
            {
                return true;
            }
        }
        for (std::uint32_t i = 0; v->events && i < v->eventCount; ++i)
        {
            if (each(v->events[i]))
            {
                return true;
            }
        }
    }
    return false;
}

// The distinct functions a model holds a reference to.
std::vector<AI_Function*> OwnedFunctions(const AI_Model* model)
{
    std::vector<AI_Function*> functions;
    // The callback always answers false, so the walk reaches every slot. Listing a function once
    // makes a model count as one reference to it, however many slots name it.
    AnyModelFunction(model,
                     [&](AI_Function* f)
                     {
                         if (f && std::find(functions.begin(), functions.end(), f) == functions.end())
                         {
                             functions.push_back(f);
                         }
                         return false;
                     });
    return functions;
}

void Report(bool report, const char* name, std::uint32_t step)
{
    if (report)
    {
        LOA_Yield(name, step);
    }
}

// Bytes one variable takes in a block: a 4-byte word per dimension, then the elements. A 3 by 4
// array of a 4-byte type takes 2 * 4 + 12 * 4 = 56 bytes.
std::uint32_t DescBytes(const AI_VarDesc& desc)
{
    return 4 * AI_ShapeDims(desc.shape) + AI_ShapeCount(desc.shape) * AI_TypeSize(desc.type);
}

std::uint8_t* Duplicate(const void* block, std::uint32_t size)
{
    if (!block)
    {
        return nullptr;
    }
    auto* copy = static_cast<std::uint8_t*>(AI_Alloc(size));
    std::memcpy(copy, block, size);
    return copy;
}
} // namespace

bool AI_ModelOwnsFunction(const AI_Model* model, const AI_Function* function)
{
    // Empty slots reach the comparison as null, so without the first test a null function would
    // count as owned.
    return function && AnyModelFunction(model, [function](const AI_Function* f) { return f == function; });
}

// The struct copy is followed by a new block for each array, so the records share none. The
// functions named by tracks and events stay shared and gain no reference.
AI_Variables* AI_CopyVariables(const AI_Variables* source)
{
    auto* copy = static_cast<AI_Variables*>(AI_Alloc(sizeof(AI_Variables)));
    *copy = *source;
    // A count carried over from the source would make HeldByAModel take the copy for a shared
    // record and keep it from being freed with its instance.
    copy->modelOwners = 0;
    copy->block = Duplicate(source->block, source->blockSize);
    copy->descs = reinterpret_cast<AI_VarDesc*>(Duplicate(source->descs, source->descCount * sizeof(AI_VarDesc)));
    copy->nameIds = reinterpret_cast<std::uint32_t*>(Duplicate(source->nameIds, source->nameCount * 4));
    copy->events =
        reinterpret_cast<AI_Function**>(Duplicate(source->events, source->eventCount * sizeof(AI_Function*)));
    return copy;
}

namespace
{
void FreeIf(void* block)
{
    if (block)
    {
        MEM_Free(block);
    }
}

// Turns type ids into table positions and resolves references, both in place. A record can be
// reached through several models or instances, and a second pass would read positions as ids.
void ConvertOnce(AI_Variables* v)
{
    if (!v->converted)
    {
        AI_ResolveVarRefs(v->block, v->descs, v->descCount, true);
        v->converted = 1;
    }
}

// An instance's own record is its alone unless a model holds it too (one file named by both).
bool HeldByAModel(const AI_Instance* instance, const AI_Variables* own)
{
    // The count covers models already prepared; the comparison also catches the instance's own
    // model before it is counted.
    return own->modelOwners > 0 || (instance->model && instance->model->variables == own);
}
} // namespace

AI_Instance* AI_LoadInstanceByKey(std::uint32_t key)
{
    void* loaded = nullptr;
    LOA_AddLoadRequest(key, &loaded, AI_LoadInstance, 17);
    LOA_Resolve();
    auto* instance = static_cast<AI_Instance*>(loaded);
    if (instance)
    {
        AI_PrepareInstance(instance);
        AI_ResetInstance(instance, false);
    }
    return instance;
}

// Overwrites ids with positions, so a node may pass through only once. The unsigned cast keeps ids
// above 32767 from becoming negative indices into AI_IdMap.
void AI_LinkNodeIds(AI_Node* node)
{
    const std::uint32_t kind = node->kind;
    if (!AI_IsKindOnlyNode(kind))
    {
        node->field = static_cast<std::int16_t>(AI_IdMap[static_cast<std::uint16_t>(node->field)]);
    }
    node->kind = static_cast<std::uint8_t>(AI_ControlPositionOf(kind));
}

// The tests on kind and field work on ids, so they come before AI_LinkNodeIds overwrites both. The
// end marker is rewritten after the loop, which needs its original kind to stop.
void AI_LinkFunctionNodes(AI_Node* nodes, AI_Function* function)
{
    AI_Node* node = nodes;
    for (; node->kind != AI_kKindEnd; ++node)
    {
        const std::uint32_t kind = node->kind;
        const auto field = static_cast<std::uint16_t>(node->field);
        if (kind == AI_kKindConstant && field == 38 && function && function->data)
        {
            node->operand = ADDR32_FromPtr(function->data + node->operand);
        }
        else if (kind == AI_kKindConstant && AI_IsRefType(field))
        {
            // Registered while the operand still holds the unresolved reference; the next
            // statement overwrites it.
            AI_RefPatch_AddNode(node->operand, node);
            node->operand = AI_ResolveLinkedRef(field, node->operand);
        }
        if (kind == AI_kKindCall)
        {
            AI_AddCallFixup(node);
        }
        else if (kind == AI_kKindBodyStart)
        {
            AI_AddBodyFixup(node);
        }
        AI_LinkNodeIds(node);
    }
    node->kind = AI_kPosEnd;
    // Decoding works on linked nodes, so it waits until the end marker is a table position too.
    if (function && function->nodes == nodes && !function->code)
    {
        function->code = AI_Code_Build(nodes);
    }
}

void AI_LinkModel(AI_Model* model)
{
    for (AI_Function* function : OwnedFunctions(model))
    {
        // The flag sits on the function's first node because two models can share the function;
        // whichever is linked first does the work for both.
        if (function->nodes && !(function->nodes[0].flags & AI_kNodeLinked))
        {
            function->nodes[0].flags |= AI_kNodeLinked;
            AI_LinkFunctionNodes(function->nodes, function);
        }
    }
}

// With convert set, the descriptors hold type ids and leave as table positions. Without it they
// already hold positions, which are mapped back to ids for the reference test.
void AI_ResolveVarRefs(std::uint8_t* block, AI_VarDesc* descs, std::uint32_t count, bool convert)
{
    if (!block || count == 0)
    {
        return;
    }
    for (std::uint32_t i = 0; i < count; ++i)
    {
        AI_VarDesc& desc = descs[i];
        const std::uint32_t typeId = convert ? desc.type : AI_TypeId(desc.type);
        if (AI_IsRefType(typeId))
        {
            // Skips the dimension words, which are not references: a two-dimensional array at
            // offset 16 has its first element at 16 + 8 = 24.
            std::uint8_t* element = block + desc.offset + 4 * AI_ShapeDims(desc.shape);
            for (std::uint32_t e = 0; e < AI_ShapeCount(desc.shape); ++e, element += 4)
            {
                std::uint32_t word;
                std::memcpy(&word, element, 4);
                word = AI_ResolveLinkedRef(typeId, word);
                std::memcpy(element, &word, 4);
            }
        }
        if (convert)
        {
            desc.type = static_cast<std::uint16_t>(AI_TypeIndexOf(desc.type));
        }
    }
}

void AI_PrepareInstance(AI_Instance* instance)
{
    AI_Model* model = instance ? instance->model : nullptr;
    if (!model)
    {
        return;
    }
    // The loader hands an address that is already recorded to later requests without calling the
    // callback, so a function shared by two models is counted here, once per model.
    if (!model->counted)
    {
        for (AI_Function* function : OwnedFunctions(model))
        {
            ++function->refCount;
        }
        if (model->variables)
        {
            ++model->variables->modelOwners;
        }
        model->counted = 1;
    }
    if (!model->linked)
    {
        // Linking comes before AI_AllocInstanceVars, which copies the model's block and would
        // otherwise give the instance unresolved references.
        AI_LinkModel(model);
        if (model->variables)
        {
            ConvertOnce(model->variables);
        }
        model->linked = 1;
    }
    AI_AllocInstanceVars(instance);
}

void AI_AllocInstanceVars(AI_Instance* instance)
{
    // Leaving here on a repeated call keeps one instance from taking two references to its model.
    if (instance->live)
    {
        return;
    }
    AI_Model* model = instance->model;
    ++model->refCount;
    const AI_Variables* v = model->variables;
    const std::uint32_t size = v ? v->blockSize : 0;
    instance->live = static_cast<std::uint8_t*>(AI_Alloc(size));
    instance->initCopy = static_cast<std::uint8_t*>(AI_Alloc(size));
    instance->initCopySize = size;
    instance->initCompressed = 0;
    AI_Variables* own = instance->own;
    if (own && own != v)
    {
        AI_MergeInstanceVars(instance);
    }
    else if (v && size)
    {
        std::memcpy(instance->initCopy, v->block, size);
    }
    // Its values are in the initial copy now: the record goes, unless a model holds it too.
    if (own && !HeldByAModel(instance, own))
    {
        AI_FreeVariables(own);
    }
    instance->own = nullptr;
}

// Lays the instance's values over the model's defaults in the model's layout. Variables are
// matched by name id, so the records may differ in order, count and array size.
void AI_MergeInstanceVars(AI_Instance* instance)
{
    const AI_Variables* model = instance->model->variables;
    AI_Variables* own = instance->own;
    if (!model)
    {
        return;
    }
    // A damaged model or variables file can leave either block empty, and then without an address.
    if (model->blockSize != 0)
    {
        std::memcpy(instance->initCopy, model->block, model->blockSize);
    }
    // Resolves the references in the instance's block before its values are copied; the merged
    // copy gets no such pass of its own.
    ConvertOnce(own);
    std::uint32_t matched = 0;
    for (std::uint32_t i = 0; i < model->descCount && model->nameCount && own->nameCount; ++i)
    {
        const AI_VarDesc& to = model->descs[i];
        std::uint32_t j = 0;
        while (j < own->descCount && own->nameIds[j] != model->nameIds[i])
        {
            ++j;
        }
        if (j == own->descCount)
        {
            continue;
        }
        const AI_VarDesc& from = own->descs[j];
        const std::uint32_t size = AI_TypeSize(to.type);
        // Differing shapes use the smaller element count: with 5 elements in the model and 3 in
        // the instance, 3 are copied and the last 2 keep the model's values.
        std::uint64_t count = to.shape == from.shape ? AI_ShapeCount(to.shape)
                                                     : std::min(AI_ShapeCount(to.shape), AI_ShapeCount(from.shape));
        const std::uint64_t fromOffset =
            (from.offset > own->blockSize ? 0 : from.offset) + 4 * AI_ShapeDims(from.shape);
        // Every copy stays inside both blocks.
        const std::uint64_t available = fromOffset < own->blockSize ? (own->blockSize - fromOffset) / size : 0;
        // Limits the copy to what the instance's block still holds: with 20 bytes, a start at 8
        // and 4-byte elements, that is (20 - 8) / 4 = 3.
        count = std::min(count, available);
        if (count != 0)
        {
            std::memcpy(instance->initCopy + to.offset + 4 * AI_ShapeDims(to.shape), own->block + fromOffset,
                        count * size);
        }
        if (++matched == own->descCount)
        {
            break;
        }
    }
    if (model->blockSize > kRawLimit)
    {
        void* compressed = nullptr;
        std::uint32_t compressedSize = 0;
        if (BIGcomp_CompressBuffer(instance->initCopy, model->blockSize, &compressed, &compressedSize))
        {
            MEM_Free(instance->initCopy);
            instance->initCopy = static_cast<std::uint8_t*>(compressed);
            // Counts the 4-byte length word that AI_ResetInstance reads from the front, so 90
            // compressed bytes give 94. If compression fails, the raw copy stays in use.
            instance->initCopySize = compressedSize + 4;
            instance->initCompressed = 1;
        }
    }
}

AI_Variables* AI_ResetInstance(AI_Instance* instance, bool full)
{
    if (!instance)
    {
        return nullptr;
    }
    AI_InstRec_Detach(instance);
    AI_Variables* v = instance->model ? instance->model->variables : nullptr;
    if (!v || !instance->live)
    {
        return v;
    }
    const bool universe = instance == ENG_UniverseInstance;
    if (!universe)
    {
        for (int t = 0; t < AI_kTrackCount; ++t)
        {
            AI_Track& track = instance->tracks[t];
            track.function = v->tracks[t];
            track.cursor = 0;
            // A track starts at its first node, at the compiled marker if it has no nodes and
            // compiled mode is on, or else at 0.
            if (track.function && track.function->nodes)
            {
                track.cursor = AI_NodeWord(track.function->nodes);
            }
            else if (track.function && track.function->compiled && AI_CompiledMode)
            {
                track.cursor = AI_kCompiledStart;
            }
            track.wait = 0.0f;
        }
        instance->track2Changed = 0;
        FreeIf(instance->listeners);
        instance->listeners = nullptr;
        instance->listenerCount = 0;
    }
    const std::uint8_t* source = instance->initCopy ? instance->initCopy : v->block;
    if (instance->initCompressed)
    {
        std::uint32_t stored;
        std::memcpy(&stored, instance->initCopy, 4);
        void* decoded = nullptr;
        std::uint32_t decodedSize = 0;
        // The stored length must fit behind its own word, at most 90 in a 94-byte copy, and the
        // result must match the model's block size exactly. Otherwise the reset uses the model's
        // defaults.
        const bool whole = stored <= instance->initCopySize - 4 &&
                           BIGcomp_DecompressBuffer(instance->initCopy + 4, stored, &decoded, &decodedSize) &&
                           decodedSize == v->blockSize;
        source = whole ? static_cast<const std::uint8_t*>(decoded) : v->block;
    }
    for (std::uint32_t i = 0; i < v->descCount; ++i)
    {
        const AI_VarDesc& desc = v->descs[i];
        if (universe && !full && !(desc.flags & AI_kVarReinit))
        {
            continue;
        }
        std::memcpy(instance->live + desc.offset, source + desc.offset, DescBytes(desc));
    }
    return v;
}

AI_Instance* AI_CopyInstance(const AI_Instance* source)
{
    auto* copy = static_cast<AI_Instance*>(AI_Alloc(sizeof(AI_Instance)));
    *copy = *source;
    // Cleared before the reset below, which would otherwise free the listeners that still belong
    // to the source.
    copy->listeners = nullptr;
    copy->listenerCount = 0;
    // The source's record does not list the copy as a holder, so AI_InstRec_Reset could not clear
    // this pointer when it frees the record.
    copy->record = nullptr;
    const AI_Variables* v = source->model && source->model->variables ? source->model->variables : nullptr;
    copy->live = static_cast<std::uint8_t*>(AI_Alloc(v ? v->blockSize : 0));
    // Copied as stored: compressed bytes stay compressed, and the struct copy already brought
    // their size and flag.
    copy->initCopy = Duplicate(source->initCopy, source->initCopySize);
    copy->own = source->own ? AI_CopyVariables(source->own) : nullptr;
    if (copy->model && source->live)
    {
        // The copy shares the model and takes a reference of its own, which AI_FreeInstance gives
        // back.
        ++copy->model->refCount;
    }
    AI_ResetInstance(copy, false);
    return copy;
}

void AI_FreeModel(AI_Model* model, bool report)
{
    if (!model)
    {
        return;
    }
    // Collected first, because the variables that name the track and event functions may be freed
    // before the functions are released below.
    const std::vector<AI_Function*> functions = OwnedFunctions(model);
    for (std::uint32_t i = 0; i < functions.size(); ++i)
    {
        LOA_ForgetAddress(functions[i]);
        Report(report, "AI_FreeModel", 0);
    }
    LOA_ForgetAddress(model);
    AI_Variables* v = model->variables;
    // A model that was never counted took no references, so it gives none back, here or for its
    // functions.
    if (v && model->counted)
    {
        --v->modelOwners;
    }
    if (v && v->modelOwners <= 0)
    {
        AI_FreeVariables(v);
    }
    Report(report, "AI_FreeModel", 1);
    if (model->counted)
    {
        for (AI_Function* function : functions)
        {
            if (--function->refCount <= 0)
            {
                AI_FreeFunction(function);
            }
        }
    }
    FreeIf(model->functions);
    MEM_Free(model);
}

std::atomic<std::uint32_t> AI_InstanceEpochCounter{0};

void AI_FreeInstance(AI_Instance* instance, bool report)
{
    if (!instance)
    {
        return;
    }
    AI_InstanceEpochCounter.fetch_add(1, std::memory_order_relaxed);
    Report(report, "AI_FreeInstance", 0);
    AI_Bits_ForgetInstance(instance);
    // Only a prepared instance holds a model reference.
    if (instance->model && instance->live && --instance->model->refCount == 0)
    {
        AI_FreeModel(instance->model, report);
    }
    Report(report, "AI_FreeInstance", 1);
    LOA_ForgetAddress(instance);
    // The registration is by the address of a field inside this instance, so it has to end before
    // the memory is freed.
    AI_RefPatch_Unregister(reinterpret_cast<void**>(&instance->model));
    // Otherwise the record's holder list would keep a pointer to the freed instance.
    AI_InstRec_Detach(instance);
    FreeIf(instance->listeners);
    if (instance->own && !HeldByAModel(instance, instance->own))
    {
        AI_FreeVariables(instance->own);
    }
    Report(report, "AI_FreeInstance", 2);
    FreeIf(instance->initCopy);
    FreeIf(instance->live);
    // The script context can name this instance in both pointers, and neither may outlive it.
    for (AI_Instance** context : {&AI_CurInstance, &AI_CallInstance})
    {
        if (*context == instance)
        {
            *context = nullptr;
        }
    }
    MEM_Free(instance);
}

void AI_SetCurrentInstance(AI_Instance* instance)
{
    AI_CurInstance = instance;
    AI_CallInstance = instance;
}

void AI_CloneInstance(OBJ_GameObject* source, OBJ_GameObject* target)
{
    AI_Instance* instance = AI_InstanceOfObject(source);
    if (instance && target->extended)
    {
        // Callers may have kept the instance they resolved for the target earlier, so the number
        // moves here too.
        AI_InstanceEpochCounter.fetch_add(1, std::memory_order_relaxed);
        target->extended->ai = AI_CopyInstance(instance);
    }
}

AI_Instance* AI_InstanceOfObject(const OBJ_GameObject* object)
{
    return object && object->extended ? object->extended->ai : nullptr;
}
