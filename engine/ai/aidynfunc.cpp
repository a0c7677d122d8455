/*
 * Keeps a table of dynamic functions and runs the calls to them. The two parsers fill the table by
 * id, while recorded call and body nodes wait in two lists until AI_FixDynFunctions joins them to
 * entries: an entry gets its body node, a call node gets the entry's index. A call then finds its
 * function by index, runs its arguments in the caller's frame and the body in a new one. Table and
 * lists hold plain pointers into node arrays, so AI_ForgetNodes has to run before such an array is
 * freed.
 */
#include "engine/ai/aidynfunc.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/ai/aiinterp.h"
#include "engine/ai/airefpatch.h"
#include "engine/ai/aistack.h"
#include "engine/loading/loaderflags.h"

#include <cstring>

const char* const AI_kTranslationCorrupt =
    "The Translation table is corupt. Remove all engine AI reference from AI menu";
const char* const AI_kTranslationFull = "AI Engine Error: DynAIFunction:The maximum number of AI function is "
                                        "obtained. Please make the buffer bigger";

AI_DynFunction* AI_DynCallStack[AI_kMaxDynFunctions];

namespace
{
AI_DynFunction* g_table[AI_kMaxDynFunctions];
std::uint32_t g_count = 0;
AI_Node* g_callFixups[AI_kMaxFixups];
std::uint32_t g_callFixupCount = 0;
AI_Node* g_bodyFixups[AI_kMaxFixups];
std::uint32_t g_bodyFixupCount = 0;

// Appends a zeroed entry with index = position; null when the table is full.
AI_DynFunction* Append(std::uint32_t id)
{
    if (g_count >= AI_kMaxDynFunctions)
    {
        return nullptr;
    }
    auto* entry = static_cast<AI_DynFunction*>(MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(AI_DynFunction)));
    // The zero fill leaves body null, and a call to an entry without a body is skipped.
    std::memset(entry, 0, sizeof *entry);
    entry->index = g_count;
    entry->id = id;
    g_table[g_count++] = entry;
    return entry;
}

// A cursor over the text that never reads past its size or a terminator.
struct Text
{
    const char* at;
    const char* end;

    bool AtEnd() const { return at >= end || *at == 0; }

    // The next line without its line feed; false at the end.
    bool Line(const char** start, const char** stop)
    {
        if (AtEnd())
        {
            return false;
        }
        *start = at;
        // An empty line gives an empty range and still returns true. A carriage return before the
        // line feed stays in the range.
        while (!AtEnd() && *at != '\n')
        {
            ++at;
        }
        *stop = at;
        if (!AtEnd())
        {
            ++at;
        }
        return true;
    }

    void SkipBlank()
    {
        while (!AtEnd() && (*at == ' ' || *at == '\t' || *at == '\r' || *at == '\n'))
        {
            ++at;
        }
    }
};

// "<prefix><number>" with the number in base 10 (signed) or 16; false for a missing prefix, no digit or
// a number that does not fit 32 bits.
bool ParseField(Text& text, const char* prefix, int base, std::uint32_t* value)
{
    const char* start;
    const char* stop;
    // The line is consumed even if its prefix then fails to match, so the same line cannot be
    // tried again with another prefix.
    if (!text.Line(&start, &stop))
    {
        return false;
    }
    const std::size_t n = std::strlen(prefix);
    if (static_cast<std::size_t>(stop - start) < n || std::memcmp(start, prefix, n) != 0)
    {
        return false;
    }
    const char* p = start + n;
    while (p < stop && (*p == ' ' || *p == '\t'))
    {
        ++p;
    }
    bool negative = false;
    if (base == 10 && p < stop && (*p == '-' || *p == '+'))
    {
        negative = *p == '-';
        ++p;
    }
    std::uint64_t number = 0;
    int digits = 0;
    for (; p < stop; ++p, ++digits)
    {
        int digit;
        if (*p >= '0' && *p <= '9')
        {
            digit = *p - '0';
        }
        else if (base == 16 && *p >= 'a' && *p <= 'f')
        {
            digit = *p - 'a' + 10;
        }
        else if (base == 16 && *p >= 'A' && *p <= 'F')
        {
            digit = *p - 'A' + 10;
        }
        else
        {
            // Text after the digits is ignored, which also lets a carriage return end the number:
            // "ID=12" with one still gives 12.
            break;
        }
        number = number * base + digit;
        // Testing after each digit keeps the 64-bit number from overflowing. Base 10 lets
        // 2147483648 through here because it is valid with a minus sign; the test after the loop
        // refuses it without one.
        if (number > (base == 10 ? 0x80000000ull : 0xFFFFFFFFull))
        {
            return false;
        }
    }
    if (digits == 0 || (base == 10 && !negative && number > 0x7FFFFFFFull))
    {
        return false;
    }
    *value = static_cast<std::uint32_t>(negative ? 0 - number : number);
    return true;
}

// Compacts the list in place and in order, dropping pointers from first up to but not including
// last. The nodes themselves are not read.
void RemoveIn(AI_Node** list, std::uint32_t* count, const AI_Node* first, const AI_Node* last)
{
    std::uint32_t kept = 0;
    for (std::uint32_t i = 0; i < *count; ++i)
    {
        if (list[i] < first || list[i] >= last)
        {
            list[kept++] = list[i];
        }
    }
    *count = kept;
}
} // namespace

AI_Node* AI_ArgumentsEnd(AI_Node* call)
{
    int depth = 0;
    // The scan has no length to stop at, so the array must contain an AI_kPosEnd node after the
    // call.
    for (AI_Node* node = call + 1;; ++node)
    {
        if (node->kind == AI_kPosEnd)
        {
            return node - 1;
        }
        if (node->kind == AI_kPosCall)
        {
            ++depth;
        }
        else if (node->kind == AI_kPosArgsEnd && depth-- == 0)
        {
            // Depth drops only on an argument end. For a call whose argument is another call,
            // depth is 1 at the inner end, which lowers it to 0, and the outer end then matches.
            return node;
        }
    }
}

std::uint32_t AI_DynFunctionCount()
{
    return g_count;
}

AI_DynFunction* AI_DynFunctionAt(std::uint32_t index)
{
    return index < g_count ? g_table[index] : nullptr;
}

AI_DynFunction* AI_FindDynFunction(std::uint32_t id)
{
    // The search is linear; running a call avoids it by using the index that the fix-up stored in
    // the node.
    for (std::uint32_t i = 0; i < g_count; ++i)
    {
        if (g_table[i]->id == id)
        {
            return g_table[i];
        }
    }
    return nullptr;
}

void AI_FreeDynFunctions()
{
    for (std::uint32_t i = 0; i < g_count; ++i)
    {
        MEM_Free(g_table[i]);
        g_table[i] = nullptr;
    }
    g_count = 0;
    // The call stack points at the entries just freed, so it is emptied with them.
    std::memset(AI_DynCallStack, 0, sizeof AI_DynCallStack);
    AI_DynDepth = 0;
}

const char* AI_ParseTranslationTable(const char* bytes, std::uint32_t size)
{
    Text text{bytes, bytes + size};
    std::uint32_t version;
    if (!ParseField(text, "Version #", 10, &version))
    {
        return AI_kTranslationCorrupt;
    }
    // Another version is not an error: the table is left as it was and the result is the same null
    // as for success.
    if (version != 1)
    {
        return nullptr;
    }
    {
        // Looks ahead on a copy, so text does not move. Fewer than two further lines count as an
        // empty table, not a corrupt one.
        Text probe = text;
        const char* a;
        const char* b;
        if (!probe.Line(&a, &b) || !probe.Line(&a, &b))
        {
            return nullptr;
        }
    }
    for (;;)
    {
        text.SkipBlank();
        if (text.AtEnd())
        {
            return nullptr;
        }
        std::uint32_t id;
        const char* a;
        const char* b;
        // The line after the id must be there, but its content is dropped.
        if (!ParseField(text, "ID=", 10, &id) || !text.Line(&a, &b))
        {
            return AI_kTranslationCorrupt;
        }
        // The record is read into a local first, so one that fails halfway leaves an existing
        // entry with the same id unchanged.
        AI_DynFunction fields{};
        // A negative NBParam wraps to a huge unsigned count (-1 becomes 4294967295), so the upper
        // limit refuses it too.
        if (!ParseField(text, "MODEL=", 16, &fields.modelKey) || !ParseField(text, "File=", 16, &fields.fileKey) ||
            !ParseField(text, "NBParam=", 10, &fields.paramCount) ||
            !ParseField(text, "ReturnType=", 10, &fields.returnType) || fields.paramCount > AI_kMaxDynParams)
        {
            return AI_kTranslationCorrupt;
        }
        for (std::uint32_t i = 0; i < fields.paramCount; ++i)
        {
            if (!ParseField(text, "ParamType=", 10, &fields.paramTypes[i]))
            {
                return AI_kTranslationCorrupt;
            }
        }
        // A known id is overwritten but keeps its index and body, so call nodes already fixed up
        // stay right. Only a new id can find the table full.
        AI_DynFunction* entry = AI_FindDynFunction(id);
        if (!entry && !(entry = Append(id)))
        {
            return AI_kTranslationFull;
        }
        entry->modelKey = fields.modelKey;
        entry->fileKey = fields.fileKey;
        entry->paramCount = fields.paramCount;
        entry->returnType = fields.returnType;
        std::memcpy(entry->paramTypes, fields.paramTypes, sizeof fields.paramTypes);
    }
}

const char* AI_ParseBinaryTranslationTable(const std::uint8_t* bytes, std::uint32_t size)
{
    constexpr std::uint32_t kRecord = 88;
    // No bytes at all mean an empty table; one to three bytes cannot hold the count and are
    // corrupt.
    if (size < 4)
    {
        return size ? AI_kTranslationCorrupt : nullptr;
    }
    const std::uint32_t count = LOA_Field32(bytes);
    // The product needs 64 bits: 48806447 records take 4294967336 bytes, which would wrap to 40 in
    // 32 bits and pass. Bytes after the last record are accepted.
    if (std::uint64_t{count} * kRecord > size - 4)
    {
        return AI_kTranslationCorrupt;
    }
    for (std::uint32_t r = 0; r < count; ++r)
    {
        std::uint32_t words[22];
        for (int w = 0; w < 22; ++w)
        {
            // Records start after the 4-byte count, so word 2 of record 1 is at 4 + 88 + 8 = 100.
            words[w] = LOA_Field32(bytes + 4 + r * kRecord + 4 * w);
        }
        if (words[4] > AI_kMaxDynParams)
        {
            return AI_kTranslationCorrupt;
        }
        // Here the first entry with an id stays, whereas in the text form a later record replaces
        // its fields.
        if (AI_FindDynFunction(words[1]))
        {
            continue;
        }
        AI_DynFunction* entry = Append(words[1]);
        if (!entry)
        {
            return AI_kTranslationFull;
        }
        entry->modelKey = words[2];
        entry->fileKey = words[3];
        entry->paramCount = words[4];
        entry->returnType = words[5];
        std::memcpy(entry->paramTypes, words + 6, sizeof entry->paramTypes);
    }
    return nullptr;
}

bool AI_AddCallFixup(AI_Node* node)
{
    if (g_callFixupCount >= AI_kMaxFixups)
    {
        AI_Diagnostic("dynamic call fix-up list full");
        return false;
    }
    g_callFixups[g_callFixupCount++] = node;
    return true;
}

bool AI_AddBodyFixup(AI_Node* node)
{
    if (g_bodyFixupCount >= AI_kMaxFixups)
    {
        AI_Diagnostic("dynamic body fix-up list full");
        return false;
    }
    g_bodyFixups[g_bodyFixupCount++] = node;
    return true;
}

namespace
{
// The field holds either a table index or an id. With 10 entries, 3 means the entry at index 3 and
// 500 means id 500. The unsigned cast keeps values above 32767 positive.
AI_DynFunction* EntryOfField(const AI_Node* node)
{
    const std::uint32_t value = static_cast<std::uint16_t>(node->field);
    const std::uint32_t id = value < g_count ? g_table[value]->id : value;
    return AI_FindDynFunction(id);
}
} // namespace

void AI_FixDynFunctions()
{
    for (std::uint32_t i = 0; i < g_bodyFixupCount; ++i)
    {
        if (AI_DynFunction* entry = EntryOfField(g_bodyFixups[i]))
        {
            // If several recorded bodies name the same entry, the last one stays.
            entry->body = g_bodyFixups[i];
        }
    }
    for (std::uint32_t i = 0; i < g_callFixupCount; ++i)
    {
        if (AI_DynFunction* entry = EntryOfField(g_callFixups[i]))
        {
            // The index is below AI_kMaxDynFunctions (8172), so it fits the signed 16-bit field.
            g_callFixups[i]->field = static_cast<std::int16_t>(entry->index);
        }
    }
    // Clearing the slots in use is enough, since AI_DynLeaveFrame nulls each slot it gives up.
    std::memset(AI_DynCallStack, 0, sizeof(AI_DynFunction*) * (AI_DynDepth < AI_kMaxDynFunctions ? AI_DynDepth : 0));
    AI_DynDepth = 0;
    AI_ClearDynFixups();
    AI_RefPatch_Apply();
}

void AI_ClearDynFixups()
{
    g_callFixupCount = 0;
    g_bodyFixupCount = 0;
}

void AI_ForgetNodes(const AI_Node* nodes, std::uint32_t count)
{
    const AI_Node* last = nodes + count;
    for (std::uint32_t i = 0; i < g_count; ++i)
    {
        if (g_table[i]->body >= nodes && g_table[i]->body < last)
        {
            // Calls to this function are skipped from now on, until a new body node is recorded
            // and fixed up.
            g_table[i]->body = nullptr;
        }
    }
    RemoveIn(g_callFixups, &g_callFixupCount, nodes, last);
    RemoveIn(g_bodyFixups, &g_bodyFixupCount, nodes, last);
    AI_RefPatch_ForgetNodes(nodes, last);
}

AI_Word AI_Node_CallDynFunction(AI_Node* node)
{
    AI_Node* argsEnd = AI_ArgumentsEnd(node);
    const std::uint32_t index = static_cast<std::uint16_t>(node->field);
    AI_DynFunction* function = index < g_count ? g_table[index] : nullptr;
    if (!function || !function->body)
    {
        // Without a body the whole call is passed over, and its arguments are not run either.
        return AI_Next(argsEnd);
    }
    // The first limit also keeps AI_DynEnterFrame from writing past the end of AI_DynCallStack.
    if (AI_DynDepth >= AI_kMaxDynFunctions || AI_RunDepth >= AI_kMaxRunDepth)
    {
        AI_Diagnostic("dynamic calls nested too deep");
        AI_Fault = true;
        return 1;
    }
    // Each call pushes two context entries and runs one level deeper, and nothing else pushes them: the
    // run-depth cap keeps the pushes inside the context stack, so they cannot fail here.
    static_assert(2 * AI_kMaxRunDepth < AI_kContextEntries);
    ++AI_RunDepth;
    AI_Ctx_Push();
    AI_ResetTarget();
    AI_Ctx_Push();
    // Taken before the caller's entries are held and put back after their release, so the stack
    // position ends where it began, whatever the arguments and the body push.
    const std::uint32_t savedOffset = AI_StackOffset;
    const std::uint32_t savedCount = AI_StackCount;
    const AI_CallerEntries held = AI_Stack_HoldCaller();
    AI_Word result = AI_RunUntilKind(node + 1, AI_kPosArgsEnd);
    // Read before AI_DynEnterFrame overwrites both. A dynamic call among the arguments has already
    // put its own changes back.
    const std::uint32_t savedExtent = AI_FrameExtent;
    const std::uint32_t savedBase = AI_FrameBase;
    // A result below AI_kCodeLimit is a code and not a place to go on from; the body is then
    // skipped, but the cleanup below still runs.
    if (result >= AI_kCodeLimit)
    {
        // Must follow the arguments, which belong to the caller's frame. Inside another dynamic
        // call with base 7168 and extent 40, the new frame starts at 7168 + 40 + 128 = 7336.
        AI_DynEnterFrame(function);
        AI_Ctx_Load();
        AI_Ctx_SwapTop();
        AI_Ctx_Load();
        // The body runs with the call's target as its current instance and object.
        if (AI_CallInstance != AI_CurInstance || AI_CallObject != AI_CurObject)
        {
            AI_CurInstance = AI_CallInstance;
            AI_CurObject = AI_CallObject;
        }
        result = AI_RunUntilKind(function->body + 1, AI_kPosBodyEnd);
        AI_DynLeaveFrame();
    }
    // Two takes match the two pushes, on the path that skipped the body as well.
    AI_Ctx_Take();
    AI_Ctx_Take();
    AI_Stack_ReleaseCaller(held);
    AI_StackOffset = savedOffset;
    AI_StackCount = savedCount;
    AI_FrameExtent = savedExtent;
    AI_FrameBase = savedBase;
    --AI_RunDepth;
    // A code goes on to the caller; otherwise the place where the body stopped is dropped and the
    // run goes on after the call's arguments.
    return result < AI_kCodeLimit ? result : AI_Next(argsEnd);
}
