// Text lists and text blocks, one block per language, loaded with the worlds: the world's list and the
// common list, their reference-counted blocks, and the language switch.
#pragma once

#include <cstdint>

// The fixed key of the common text list.
inline constexpr std::uint32_t TXT_COMMON_LIST_KEY = 0x3E000001;
inline constexpr std::uint32_t TXT_TEXT_ENTRY_SIZE = 68;
inline constexpr std::uint32_t TXT_DESCRIPTOR_ENTRY_SIZE = 16;
inline constexpr std::uint32_t TXT_LIST_ENTRY_SIZE = 8;
// Languages stay below this, so that the bin key's language field keeps to bits 20 to 23.
inline constexpr int TXT_MAX_LANGUAGES = 15;

// Tables and string data may be shared by several blocks: each counts the blocks that use it.
struct TXT_TextTable
{
    std::uint32_t count;
    std::uint32_t* ids; // the offsets of the texts in the string data
    std::int32_t users;
};

struct TXT_StringData
{
    std::uint32_t size;
    char* bytes;
    std::int32_t users;
};

// A text block: the loaded address of its descriptor's key.
struct TXT_Block
{
    std::uint32_t listKey;
    std::uint32_t count; // texts, the table's direct size / 68
    TXT_TextTable* table;
    TXT_StringData* strings;
    std::int32_t references;
};

struct TXT_List
{
    std::uint32_t count;
    TXT_Block** blocks; // null slots for entries that name no block
};

// The text-list key of the current world; 0xFFFFFFFF when none.
extern std::uint32_t TXT_CurrentWorldListKey;

// Loader callbacks: a text list, a block from its descriptor, a text table and string data.
void* TXT_LoadTextList(std::uint32_t position);
void* TXT_LoadDescriptor(std::uint32_t position);
void* TXT_LoadTextTable(std::uint32_t position);
void* TXT_LoadStringData(std::uint32_t position);

// The world's list, and the common list the first time or while streaming; the blocks of the lists loaded
// count one more reference.
void TXT_LoadTextLists(std::uint32_t listKey);
// Frees the world's list and loads the one of the key (0xFFFFFFFF: none); while streaming inside a pass
// over the key's text bin.
void TXT_LoadWorldTexts(std::uint32_t listKey);
// The world's list, and the common list too with both set; a block goes with its last reference.
void TXT_FreeTextLists(int both);
void TXT_ChangeLanguage(int language);
// 0xFD000000 | ((language + 1) << 20) | the bin bits of the list key.
std::uint32_t TXT_TextBinKey(std::uint32_t listKey, int language);

const TXT_List* TXT_WorldList();
const TXT_List* TXT_CommonList();
int TXT_LanguageChanged();
// Clears the text state (no lists, no change) when the start language is chosen.
void TXT_ClearTextBlockState();
