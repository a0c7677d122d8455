// The dialog manager's banks of sounds, its cool-downs, its tickets' rows and its music timer.
#include "scripts/enemies/coordination/dialogmanager.h"

#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aisound.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::DialogManager
{
namespace
{
// Calls the visit with every (row, type) of the cool-downs.
template <class Visit> void ForEachCooldown(Visit visit)
{
    // Visits 2 rows of 6 types, 12 timers in all.
    for (std::int32_t row = 0; row < static_cast<std::int32_t>(kRows); ++row)
    {
        for (std::int32_t type = 0; type < static_cast<std::int32_t>(kTypes); ++type)
        {
            visit(row, type);
        }
    }
}

// Calls the visit with every (actor, type) of the banks.
template <class Visit> void ForEachLine(Visit visit)
{
    for (std::int32_t actor = 0; actor < static_cast<std::int32_t>(kActors); ++actor)
    {
        for (std::int32_t type = 0; type < static_cast<std::int32_t>(kTypes); ++type)
        {
            visit(actor, type);
        }
    }
}

// Both banks have the same shape, but playing and counting read bank 1 alone.
Array3<std::uint32_t> Bank(std::int32_t bank)
{
    return bank == 1 ? mas_DialogBank1 : mas_DialogBank2;
}

void SetReady(std::int32_t ready)
{
    // The flag lives in the game state, not in the manager's own block, so the object is looked up
    // by key and the cache refreshed before each use.
    static KeyCache keys({KeySpec{type::Object, kGameStateKey}});
    keys.Refresh();
    Set(GameStateOf(keys[0]), kUniverseReady, ready);
}
} // namespace

// Delays all 12 timers, not just that of the spoken line, so that different lines do not follow
// each other at once. The time is added to what is left: a timer at 3 that draws 4 stands at 7.
void fn_Cooldown_Start(ObjRef manager, std::int32_t actor, std::int32_t type)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    std::int32_t spoken = 0;
    fni_Dialog_Row(manager, &spoken, actor);
    ForEachCooldown(
        [&](std::int32_t row, std::int32_t t)
        {
            // The spoken row and type wait 7 to 20 seconds more, the others 2 to 5.
            const float added = row == spoken && t == type ? AI_Rand_Float(7.0f, 20.0f) : AI_Rand_Float(2.0f, 5.0f);
            SetAt(self, maf_Cooldown, {row, t}, GetAt(self, maf_Cooldown, {row, t}) + added);
        });
}

void fn_Cooldown_Update(ObjRef manager)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    const float frameTime = AI_Time_GetFrameTime();
    ForEachCooldown(
        [&](std::int32_t row, std::int32_t type)
        {
            const float left = GetAt(self, maf_Cooldown, {row, type});
            if (left > 0.0f)
            {
                // Ends at exactly 0 instead of going below, which the test in fn_Dialog_Play
                // relies on: 0.01 left in a frame of 0.016 becomes 0.
                SetAt(self, maf_Cooldown, {row, type}, left > frameTime ? left - frameTime : 0.0f);
            }
        });
}

void fn_MusicTimer_Update(ObjRef manager)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    const float left = Get(self, mf_MusicTimer) - AI_Time_GetFrameTime();
    Set(self, mf_MusicTimer, left);
    if (left <= 0.0f)
    {
        // Draws the next wait of two to four minutes afresh; the time by which the old one was
        // overrun is not carried over.
        Set(self, mf_MusicTimer, AI_Rand_Float(120.0f, 240.0f));
        AI_Snd_MusicRequest(frame.object(), kRowPeriodic, 0);
    }
}

void fn_Music_RequestRow7(ObjRef manager)
{
    Procedure frame(manager, kModel);
    AI_Snd_MusicRequest(frame.object(), kRowSeven, 0);
}

// Gives each timer a random first wait of 3 to 10 seconds and forgets counts and cursors. The
// banks keep their sounds, yet with counts of 0 no line is admitted until fn_Bank_Count runs
// again.
void fn_Reset(ObjRef manager)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    ForEachCooldown(
        [&](std::int32_t row, std::int32_t type) {
            SetAt(self, maf_Cooldown, {row, type}, AI_Rand_Float(3.0f, 10.0f));
        });
    ForEachLine(
        [&](std::int32_t actor, std::int32_t type)
        {
            SetAt(self, mai_DialogCount, {actor, type}, 0);
            SetAt(self, mai_Cursor, {actor, type}, 0);
        });
}

// Clearing either bank lowers mi_HasSounds and, through fn_Reset, zeroes the counts that belong to
// bank 1. Clear both banks before filling any, or the entries already stored in bank 1 stay
// silent.
void fn_Bank_Clear(ObjRef manager, std::int32_t bank)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    Set(self, mi_HasSounds, 0);
    ForEachLine(
        [&](std::int32_t actor, std::int32_t type)
        {
            for (std::int32_t variant = 0; variant < static_cast<std::int32_t>(kVariants); ++variant)
            {
                SetAt(self, Bank(bank), {actor, type, variant}, 0u);
            }
        });
    fn_Reset(manager);
}

// Stores one entry without touching the counts, so fn_Bank_Count has to follow once the bank is
// filled. Storing 0 empties the entry but leaves mi_HasSounds as it was.
void fn_Bank_SetEntry(ObjRef manager, std::int32_t actor, std::int32_t type, std::int32_t variant, std::int32_t bank,
                      std::uint32_t sound)
{
    Procedure frame(manager, kModel);
    SetAt(frame.instance(), Bank(bank), {actor, type, variant}, sound);
    if (sound != 0)
    {
        Set(frame.instance(), mi_HasSounds, 1);
    }
}

void fn_Bank_Count(ObjRef manager)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    ForEachLine(
        [&](std::int32_t actor, std::int32_t type)
        {
            std::int32_t count = 0;
            for (std::int32_t variant = 0; variant < static_cast<std::int32_t>(kVariants); ++variant)
            {
                // Counts filled entries wherever they stand: variants 0, 1 and 4 give 3.
                // fn_DialogGeneric_RandomPlay uses the count as the upper argument of its draw, so
                // a bank should be filled from variant 0 without gaps.
                count += GetAt(self, mas_DialogBank1, {actor, type, variant}) != 0 ? 1 : 0;
            }
            SetAt(self, mai_DialogCount, {actor, type}, count);
        });
}

void fni_HasSounds(ObjRef manager, std::int32_t* out)
{
    Procedure frame(manager, kModel);
    *out = Get(frame.instance(), mi_HasSounds);
}

// The manager argument is ignored because the flag is kept in the game state; it is there to match
// the other procedures.
void fn_ReadyFlag_Set(ObjRef)
{
    SetReady(1);
}

void fn_ReadyFlag_Clear(ObjRef)
{
    SetReady(0);
}

void fni_Dialog_Row(ObjRef, std::int32_t* out, std::int32_t actor)
{
    *out = actor == 0 ? 1 : 0;
}

} // namespace scripts::DialogManager
