// Text references {block key, index} into the loaded text blocks, the "(%i,%i)" number prefix some texts
// carry, string comparison and the text natives 13501-13507, 13600-13603 and 13650-13653.
#pragma once

#include "engine/ai/airegistry.h"
#include "engine/ai/aitypes.h"

#include <cstddef>
#include <cstdint>

struct AI_TextRef
{
    std::uint32_t key; // 0xFFFFFFFF: the empty text
    std::uint32_t index;
};
static_assert(sizeof(AI_TextRef) == 8);

inline constexpr std::uint32_t AI_kTextObjectKey = 0x2F00872C;

// The empty text for key -1; null when the block is not loaded, has no string data, the index is not
// below its count or the text's offset or terminator lies outside its string data.
const char* AI_Txt_GetString(AI_TextRef ref);
// {key, index} and the index when the key's block is loaded; {-1, 0} and -1 otherwise.
int AI_Txt_MakeRef(std::uint32_t key, std::uint32_t index, AI_TextRef* out);
int AI_Txt_GetLength(AI_TextRef ref);
// The shell's edition language and the edition's number of languages; 0 without a shell.
int AI_Txt_GetEditionLanguage();
int AI_Txt_GetLanguageCount();
// The text after the first ')'; the empty text when there is none; null only for a missing string.
const char* AI_Txt_GetBody(AI_TextRef ref);
// The numbers of a "(%i,%i)" prefix: decimal, 0x hexadecimal or 0 octal, with a sign; a number that is
// not read, or does not fit an int, is 0.
int AI_Txt_ParseFirstInt(AI_TextRef ref);
int AI_Txt_ParseSecondInt(AI_TextRef ref);
void AI_Txt_ParsePrefix(const char* text, std::int32_t* first, std::int32_t* second);
// Takes the top value: a string value gives its pointer, any other value is read as a text reference.
const char* AI_Txt_TakeString();
// Sends {object, int1 = value, id 1} to the object of key 0x2F00872C when it is loaded.
void AI_Txt_SendToTextObject(std::int32_t value);

extern const AI_NativeRow AI_TextRows[];
extern const std::size_t AI_TextRowCount;
