/*
 * Moves progress between live state and AI_SaveBlock, while shell hooks do the actual storing and
 * loading. Saving fills the block's header and flag words and then passes the block to the shell.
 * Loading takes two steps: AI_Save_ReadGame only fills the block, and AI_Save_ApplyBuffer then
 * copies it into the live state. The flag words can also be mirrored into the profile, which
 * happens separately from saved games.
 */
#include "engine/ai/natives/aisave.h"

#include "engine/ai/aiinstrec.h"
#include "engine/ai/aiinterp.h"
#include "engine/ai/aisaveblock.h"
#include "engine/ai/aishellhooks.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aitime.h"
#include "engine/base/engclock.h"
#include "engine/world/shellhooks.h"
#include "engine/world/worldinfo.h"
#include "platform/addr32.h"

namespace
{
// Four words, 128 flags, all zero at program start. This is the live set; the save block and the
// profile hold copies.
std::uint32_t g_flags[AI_kFlagWords];

void SetStatus(int index, bool success)
{
    // The shell owns the word. If it supplies none for this index, the outcome is dropped.
    if (std::uint32_t* word = ENG_CallShell(AI_GetShellHooks().statusWord, index))
    {
        *word = success ? 1 : 2;
    }
}

bool ValidWord(int word)
{
    return word >= 0 && word < AI_kFlagWords;
}

// Bits 32-63 live in the next word; false when the pair leaves the set.
bool FlagBit(int* word, int* bit)
{
    // Tested before either value is changed, so a refused bit leaves the caller's pair as it was.
    if (*bit < 0 || *bit > 63)
    {
        return false;
    }
    if (*bit >= 32)
    {
        // Word 1 with bit 40 becomes word 2 with bit 8. Word 3 with bit 32 becomes word 4, which
        // the check below refuses.
        ++*word;
        *bit -= 32;
    }
    return ValidWord(*word);
}

// The profile's copy of one word of the set.
void MirrorWord(int word)
{
    // A shell without a profile word for this index is skipped, and the live set stays as it is.
    if (std::uint32_t* mirror = ENG_CallShell(AI_GetShellHooks().profileFlagWord, word))
    {
        *mirror = g_flags[word];
    }
}

AI_Word PushInt(AI_Node* node, std::int32_t value)
{
    AI_Stack_PushInt(value);
    return AI_Next(node);
}

// Discards operands of any type: the buffer fits the largest stack value, so the type need not be
// known. It keeps the stack balanced for handlers that ignore their arguments.
void TakeAny(int n)
{
    std::uint8_t value[AI_kLargestValue];
    for (int i = 0; i < n; ++i)
    {
        AI_Stack_Take(value);
    }
}

AI_Word SaveUniverseVariables(AI_Node* node)
{
    AI_SaveUniverseVariables();
    return AI_Next(node);
}

// Arguments are taken last-pushed first.
AI_Word WriteGame(AI_Node* node)
{
    // A script pushes slot, kind, value. The locals fix the pop order.
    const int value = AI_Stack_TakeInt();
    const int kind = AI_Stack_TakeInt();
    AI_Save_WriteGame(AI_Stack_TakeInt(), kind, value);
    return AI_Next(node);
}

AI_Word ReadGame(AI_Node* node)
{
    AI_Save_ReadGame(AI_Stack_TakeInt());
    return AI_Next(node);
}

AI_Word ApplyBuffer(AI_Node* node)
{
    AI_Save_ApplyBuffer();
    return AI_Next(node);
}

// Answers 1 for kinds 6 and 8 only. The operand beneath the kind is removed but has no influence.
AI_Word TestKind(AI_Node* node)
{
    const int kind = AI_Stack_TakeInt();
    TakeAny(1);
    return PushInt(node, kind == 6 || kind == 8 ? 1 : 0);
}

AI_Word EmptyText(AI_Node* node)
{
    TakeAny(2);
    // Strings travel on the AI stack as 32-bit addresses, so the pointer is converted before it is
    // pushed.
    const std::uint32_t text = ADDR32_FromPtr(AI_EmptyText);
    AI_Stack_PushTyped(&text, AI_kTypeString);
    return AI_Next(node);
}

AI_Word AlwaysTrue(AI_Node* node)
{
    TakeAny(1);
    return PushInt(node, 1);
}

AI_Word GetStatus(AI_Node* node)
{
    return PushInt(node, static_cast<std::int32_t>(AI_Save_GetStatus(AI_Stack_TakeInt())));
}

AI_Word OrFlagWord(AI_Node* node)
{
    const auto bits = static_cast<std::uint32_t>(AI_Stack_TakeInt());
    AI_Save_OrFlagWord(AI_Stack_TakeInt(), bits);
    return AI_Next(node);
}

AI_Word GetFlagWord(AI_Node* node)
{
    return PushInt(node, static_cast<std::int32_t>(AI_Save_GetFlagWord(AI_Stack_TakeInt())));
}

AI_Word SetProfileFlag(AI_Node* node)
{
    const int bit = AI_Stack_TakeInt();
    AI_Save_SetProfileFlag(AI_Stack_TakeInt(), bit);
    return AI_Next(node);
}

AI_Word GetProfileFlag(AI_Node* node)
{
    const int bit = AI_Stack_TakeInt();
    return PushInt(node, static_cast<std::int32_t>(AI_Save_GetProfileFlag(AI_Stack_TakeInt(), bit)));
}
} // namespace

void AI_Save_WriteGame(int slot, int kind, int value)
{
    const int stage = WOR_GetProgressStage();
    // The kind takes the low six bits and the stage starts at bit 6: kind 6 with stage 3 gives 6 +
    // 192 = 198. The kind must stay below 64 or it would run into the stage.
    AI_Save_WriteWord(0, static_cast<std::uint32_t>(kind) | static_cast<std::uint32_t>(stage) << 6);
    AI_Save_WriteWord(4, TIM_GetPlayTimeSeconds());
    AI_Save_WriteWord(8, static_cast<std::uint32_t>(value));
    AI_Save_WriteWord(12, AI_kSaveMarker);
    // The words land at byte offsets 16, 20, 24 and 28, straight after the four header words.
    for (int i = 0; i < AI_kFlagWords; ++i)
    {
        AI_Save_WriteWord(AI_kSaveFlags + 4 * i, g_flags[i]);
    }
    // The shell receives the kind's type code, while the block keeps the raw kind. The block has
    // to be filled before this call, which hands over its contents.
    const int shellKind = AI_GetTypeCode(static_cast<std::uint32_t>(kind));
    SetStatus(AI_kSaveStatus, ENG_CallShell(AI_GetShellHooks().saveGame, slot, shellKind, stage,
                                            static_cast<const void*>(AI_SaveBlock), AI_kSaveBlockSize) != 0);
}

// No game state changes here beyond the block and the status word; the loaded values take effect
// in AI_Save_ApplyBuffer.
void AI_Save_ReadGame(int slot)
{
    SetStatus(AI_kLoadStatus, ENG_CallShell(AI_GetShellHooks().loadGame, slot, static_cast<void*>(AI_SaveBlock),
                                            AI_kSaveBlockSize) != 0);
}

void AI_Save_ApplyBuffer()
{
    // The shift is done before the mask, so 198 gives 3, the stage packed in the example of the
    // writer.
    WOR_SetProgressStage(static_cast<int>(AI_Save_ReadWord(0) >> 6 & 63));
    WOR_SetMapLocation(0);
    // Comes before the play time is set, so ending the pause cannot disturb the loaded figure.
    AI_Time_EndPause();
    TIM_SetPlayTimeSeconds(AI_Save_ReadWord(4));
    for (int i = 0; i < AI_kFlagWords; ++i)
    {
        // Flags are merged: live 0101 and saved 0011 give 0111. To end up with exactly the saved
        // flags, a caller must clear the words first.
        g_flags[i] |= AI_Save_ReadWord(AI_kSaveFlags + 4 * i);
    }
    AI_LoadUniverseVariables();
    AI_InstRec_ResetFromSave();
}

std::uint32_t AI_Save_GetStatus(int index)
{
    const std::uint32_t* word = ENG_CallShell(AI_GetShellHooks().statusWord, index);
    return word ? *word : 0;
}

void AI_Save_ClearFlagWord(int word)
{
    if (ValidWord(word))
    {
        g_flags[word] = 0;
    }
}

// Changes the live set only. The profile's copy stays behind until the words are mirrored.
void AI_Save_OrFlagWord(int word, std::uint32_t bits)
{
    if (ValidWord(word))
    {
        g_flags[word] |= bits;
    }
}

std::uint32_t AI_Save_GetFlagWord(int word)
{
    return ValidWord(word) ? g_flags[word] : 0;
}

void AI_Save_SetProfileFlag(int word, int bit)
{
    if (!FlagBit(&word, &bit))
    {
        return;
    }
    g_flags[word] |= 1u << bit;
    MirrorWord(word);
    const AI_ShellHooks& hooks = AI_GetShellHooks();
    // The profile is saved on every accepted call, even if the bit was already set. The mirror
    // must be written first, or the save would miss the new flag.
    ENG_CallShell(hooks.saveProfile, ENG_CallShell(hooks.profileName), 0);
}

void AI_Save_MirrorFlagWords()
{
    for (int word = 0; word < AI_kFlagWords; ++word)
    {
        MirrorWord(word);
    }
}

std::uint32_t AI_Save_GetProfileFlag(int word, int bit)
{
    // Yields the bit in its place, not 1: bit 5 gives 32. Bit 31 turns negative once the native
    // pushes it as a signed integer, so callers should test for nonzero.
    return FlagBit(&word, &bit) ? g_flags[word] & 1u << bit : 0;
}

// The numbers have gaps, so a row's position cannot be worked out from its number.
const AI_NativeRow AI_SaveRows[] = {
    {6500, SaveUniverseVariables},
    {6501, WriteGame},
    {6502, ReadGame},
    {6503, ApplyBuffer},
    {6504, TestKind},
    {6505, EmptyText},
    {6508, AlwaysTrue},
    {6509, GetStatus},
    {6511, OrFlagWord},
    {6512, GetFlagWord},
    {6513, SetProfileFlag},
    {6514, GetProfileFlag},
};
const std::size_t AI_SaveRowCount = sizeof AI_SaveRows / sizeof AI_SaveRows[0];
