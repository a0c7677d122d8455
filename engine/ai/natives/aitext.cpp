/*
 * Turns text references into C strings and serves the natives that read, compare and parse them. A
 * reference goes through AI_Txt_GetString, which finds the loaded block, checks index and offset
 * and returns a pointer into the block's own string data. Length, body and prefix parsing build on
 * that pointer and accept null for a missing text. The native handlers take their arguments from
 * the value stack, call these functions and push one result or none. Strings cross the stack as
 * 32-bit addresses, so a pointer is good only while its block stays loaded.
 */
#include "engine/ai/natives/aitext.h"

#include "engine/ai/aiinterp.h"
#include "engine/ai/aimessages.h"
#include "engine/ai/airesolve.h"
#include "engine/ai/aishellhooks.h"
#include "engine/ai/aistack.h"
#include "engine/world/shellhooks.h"
#include "engine/world/textblocks.h"
#include "platform/addr32.h"

#include <climits>
#include <cstring>

namespace
{
// The block's string data and text count when it is loaded with both.
const TXT_Block* LoadedBlock(std::uint32_t key)
{
    // The cast does not check the resource's kind, so the key has to name a text block.
    const auto* block = static_cast<const TXT_Block*>(AI_Res_GetByKey(key));
    if (!block || !block->strings || !block->strings->bytes || !block->table || !block->table->ids)
    {
        return nullptr;
    }
    return block;
}

// The smaller of the two counts, so an index below it is within both: a block count of 10 with a
// table count of 8 gives 8. Needs a block that passed LoadedBlock.
std::uint32_t TextCount(const TXT_Block* block)
{
    return block->count < block->table->count ? block->count : block->table->count;
}

// Space and the codes 9 to 13, from tab to carriage return. The terminating 0 is not among them,
// so skipping spaces stops at the end of the text.
bool IsSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The digit's value, or -1 when the character is no digit in this base: '8' gives -1 in base 8,
// and 'f' gives 15 in base 16 but -1 in base 10.
int DigitOf(char c, int base)
{
    // Starting at base makes other characters fail the final comparison.
    int digit = base;
    if (c >= '0' && c <= '9')
    {
        digit = c - '0';
    }
    else if (c >= 'a' && c <= 'f')
    {
        digit = c - 'a' + 10;
    }
    else if (c >= 'A' && c <= 'F')
    {
        digit = c - 'A' + 10;
    }
    return digit < base ? digit : -1;
}

// One "%i" number at *text; false when none is read or it does not fit an int.
bool ReadInt(const char** text, std::int32_t* out)
{
    const char* p = *text;
    while (IsSpace(*p))
    {
        ++p;
    }
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
    {
        ++p;
    }
    int base = 10;
    // "0x" counts as a prefix only with a hexadecimal digit behind it; "0xg" reads as octal 0 and
    // stops at the x.
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && DigitOf(p[2], 16) >= 0)
    {
        base = 16;
        p += 2;
    }
    else if (p[0] == '0')
    {
        // The leading 0 is left in place as the first octal digit, so a lone "0" still reads as 0,
        // "010" gives 8 and "09" gives 0, stopping at the 9.
        base = 8;
    }
    if (DigitOf(*p, base) < 0)
    {
        // Neither *text nor *out has been changed at this point.
        return false;
    }
    // The magnitude limit is 2147483648 for a negative number and 2147483647 otherwise, so INT_MIN
    // itself still fits. Negating in 64 bits avoids overflow.
    const std::int64_t limit = negative ? -std::int64_t{INT_MIN} : INT_MAX;
    std::int64_t value = 0;
    bool fits = true;
    for (int digit; (digit = DigitOf(*p, base)) >= 0; ++p)
    {
        value = value * base + digit;
        // Clamping keeps the 64-bit value small however many digits follow. The loop goes on so
        // that *text ends behind the whole number even when it does not fit.
        if (value > limit)
        {
            fits = false;
            value = limit;
        }
    }
    *text = p;
    if (!fits)
    {
        return false;
    }
    *out = static_cast<std::int32_t>(negative ? -value : value);
    return true;
}

// Reads the top value as a reference without looking at its tag, so the script must have pushed
// one; AI_Txt_TakeString is the taker that accepts both kinds.
AI_TextRef TakeRef()
{
    std::uint8_t value[AI_kLargestValue];
    AI_Stack_Take(value);
    AI_TextRef ref;
    std::memcpy(&ref, value, sizeof ref);
    return ref;
}

AI_Word PushInt(AI_Node* node, std::int32_t value)
{
    AI_Stack_PushInt(value);
    return AI_Next(node);
}

// Pushes the address only; the characters stay where they are and must outlive the script's use of
// them.
AI_Word PushString(AI_Node* node, const char* text)
{
    const std::uint32_t word = ADDR32_FromPtr(text);
    AI_Stack_PushTyped(&word, AI_kTypeString);
    return AI_Next(node);
}

int Length(const char* text)
{
    return text ? static_cast<int>(std::strlen(text)) : 0;
}

AI_Word GetString(AI_Node* node)
{
    return PushString(node, AI_Txt_GetString(TakeRef()));
}

// The number of texts from the reference's index to the block's end, its own included: index 7 of
// 10 gives 3. The comparison keeps the unsigned subtraction from wrapping for an index past the
// end.
AI_Word GetRemainingCount(AI_Node* node)
{
    const AI_TextRef ref = TakeRef();
    const TXT_Block* block = LoadedBlock(ref.key);
    const std::uint32_t count = block ? TextCount(block) : 0;
    return PushInt(node, ref.index < count ? static_cast<std::int32_t>(count - ref.index) : 0);
}

// Looks at the key alone: a reference into a block that is not loaded is not "none" and answers 0.
AI_Word IsNone(AI_Node* node)
{
    const AI_TextRef ref = TakeRef();
    return PushInt(node, ref.key == 0 || ref.key == 0xFFFFFFFFu ? 1 : 0);
}

AI_Word ChangeLanguage(AI_Node* node)
{
    TXT_ChangeLanguage(AI_Stack_TakeInt());
    return AI_Next(node);
}

// The index lies on top of the key. When the key resolves to nothing the script still gets a
// reference, {0xFFFFFFFF, 0}, which IsNone answers with 1.
AI_Word MakeRef(AI_Node* node)
{
    const auto index = static_cast<std::uint32_t>(AI_Stack_TakeInt());
    AI_TextRef ref;
    AI_Txt_MakeRef(static_cast<std::uint32_t>(AI_Stack_TakeInt()), index, &ref);
    AI_Stack_PushTyped(&ref, AI_kTypeTextRef);
    return AI_Next(node);
}

AI_Word GetLanguage(AI_Node* node)
{
    return PushInt(node, AI_Txt_GetEditionLanguage());
}

AI_Word GetLanguageCount(AI_Node* node)
{
    return PushInt(node, AI_Txt_GetLanguageCount());
}

AI_Word StringEquals(AI_Node* node)
{
    const char* second = AI_Txt_TakeString();
    const char* first = AI_Txt_TakeString();
    // strcmp runs only with two strings. Otherwise the pointers are compared, so two missing texts
    // are equal, while a missing text differs from an empty one.
    const bool equal = first && second ? std::strcmp(first, second) == 0 : first == second;
    return PushInt(node, equal ? 1 : 0);
}

AI_Word StringLength(AI_Node* node)
{
    return PushInt(node, Length(AI_Txt_TakeString()));
}

// A position outside the string reads 0.
AI_Word GetChar(AI_Node* node)
{
    const std::int32_t position = AI_Stack_TakeInt();
    const char* text = AI_Txt_TakeString();
    // Length gives 0 for a null text, so no position passes and text is not indexed then.
    const bool inside = position >= 0 && position < Length(text);
    // The cast through signed char makes bytes above 127 negative on every platform: 0xE9 gives
    // -23.
    return PushInt(node, inside ? static_cast<std::int32_t>(static_cast<signed char>(text[position])) : 0);
}

AI_Word GetLength(AI_Node* node)
{
    return PushInt(node, AI_Txt_GetLength(TakeRef()));
}

AI_Word GetBody(AI_Node* node)
{
    return PushString(node, AI_Txt_GetBody(TakeRef()));
}

AI_Word ParseFirstInt(AI_Node* node)
{
    return PushInt(node, AI_Txt_ParseFirstInt(TakeRef()));
}

AI_Word ParseSecondInt(AI_Node* node)
{
    return PushInt(node, AI_Txt_ParseSecondInt(TakeRef()));
}

AI_Word SendToTextObject(AI_Node* node)
{
    AI_Txt_SendToTextObject(AI_Stack_TakeInt());
    return AI_Next(node);
}
} // namespace

const char* AI_Txt_GetString(AI_TextRef ref)
{
    // Answered before the lookup, since this key names no block.
    if (ref.key == 0xFFFFFFFFu)
    {
        return AI_EmptyText;
    }
    const TXT_Block* block = LoadedBlock(ref.key);
    if (!block || ref.index >= TextCount(block))
    {
        return nullptr;
    }
    const std::uint32_t offset = block->table->ids[ref.index];
    const TXT_StringData* strings = block->strings;
    // The offset test comes first so that size - offset cannot wrap. Finding a terminator inside
    // the data lets callers use strlen and strchr on the result.
    if (offset >= strings->size || !std::memchr(strings->bytes + offset, 0, strings->size - offset))
    {
        return nullptr;
    }
    return strings->bytes + offset;
}

// Checks only that the key resolves, not that the index is in range; AI_Txt_GetString answers null
// later for an index too high.
int AI_Txt_MakeRef(std::uint32_t key, std::uint32_t index, AI_TextRef* out)
{
    *out = {0xFFFFFFFFu, 0};
    if (!AI_Res_GetByKey(key))
    {
        return -1;
    }
    *out = {key, index};
    return static_cast<int>(index);
}

int AI_Txt_GetLength(AI_TextRef ref)
{
    return Length(AI_Txt_GetString(ref));
}

int AI_Txt_GetEditionLanguage()
{
    return ENG_CallShell(AI_GetShellHooks().editionLanguage);
}

int AI_Txt_GetLanguageCount()
{
    return ENG_CallShell(AI_GetShellHooks().languageCount);
}

const char* AI_Txt_GetBody(AI_TextRef ref)
{
    const char* text = AI_Txt_GetString(ref);
    if (!text)
    {
        return nullptr;
    }
    const char* close = std::strchr(text, ')');
    // "(3,7)Hello" gives "Hello"; a ')' at the very end gives the empty text.
    return close && close[1] ? close + 1 : AI_EmptyText;
}

// "(12,0x1F)" gives 12 and 31, and "(5)" gives 5 and 0. The closing parenthesis is not checked.
void AI_Txt_ParsePrefix(const char* text, std::int32_t* first, std::int32_t* second)
{
    *first = 0;
    *second = 0;
    if (!text || *text != '(')
    {
        return;
    }
    ++text;
    // The second number is tried only after a first one that fits and a comma directly behind it:
    // "(a,7)" gives 0 and 0, "(1 ,2)" gives 1 and 0.
    if (ReadInt(&text, first) && *text == ',')
    {
        ++text;
        ReadInt(&text, second);
    }
}

int AI_Txt_ParseFirstInt(AI_TextRef ref)
{
    std::int32_t first, second;
    AI_Txt_ParsePrefix(AI_Txt_GetString(ref), &first, &second);
    return first;
}

int AI_Txt_ParseSecondInt(AI_TextRef ref)
{
    std::int32_t first, second;
    AI_Txt_ParsePrefix(AI_Txt_GetString(ref), &first, &second);
    return second;
}

const char* AI_Txt_TakeString()
{
    std::uint8_t value[AI_kLargestValue];
    const AI_Tag tag = AI_Stack_Take(value);
    // The tag decides how the bytes are read: a string is one 32-bit address, a reference is eight
    // bytes of key and index.
    if (tag.type == AI_kTypeString)
    {
        std::uint32_t word;
        std::memcpy(&word, value, 4);
        return ADDR32_ToPtrAs<const char>(word);
    }
    AI_TextRef ref;
    std::memcpy(&ref, value, sizeof ref);
    return AI_Txt_GetString(ref);
}

void AI_Txt_SendToTextObject(std::int32_t value)
{
    auto* object = static_cast<OBJ_GameObject*>(AI_Res_GetByKey(AI_kTextObjectKey));
    if (!object)
    {
        return;
    }
    // Empty braces zero the fields that are not set below.
    AI_Message message{};
    message.object = ADDR32_FromPtr(object);
    message.i1 = value;
    message.id = 1;
    AI_Msg_Send(object, &message);
}

const AI_NativeRow AI_TextRows[] = {
    {13501, GetString},     {13502, GetRemainingCount}, {13503, IsNone},           {13504, ChangeLanguage},
    {13505, MakeRef},       {13506, GetLanguage},       {13507, GetLanguageCount}, {13600, StringEquals},
    {13601, StringLength},  {13602, GetChar},           {13603, GetLength},        {13650, GetBody},
    {13651, ParseFirstInt}, {13652, ParseSecondInt},    {13653, SendToTextObject},
};
const std::size_t AI_TextRowCount = sizeof AI_TextRows / sizeof AI_TextRows[0];
