// The interface object's services to the level, object and player models: the key table, the two
// countdowns that reset the stored instance records, the control lock, the work-in-progress text, areas
// and their titles, the checkpoint commit, reloading the map, the world alternative and the kept world
// variants.
#include "engine/ai/aiinstrec.h"
#include "engine/ai/aimessages.h"
#include "engine/ai/natives/airecord.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aiworld.h"
#include "engine/display/textlayout.h"
#include "scripts/camera/camera_keys.h"
#include "scripts/camera/cinematic.h"
#include "scripts/camera/global.h"
#include "scripts/camera/global_vars.h"
#include "scripts/camera/universe_model.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_entries.h"
#include "scripts/player/talvan_outercalls.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace scripts::Global
{
namespace
{
// Entry 0 is -1, the 51 keys follow.
constexpr std::uint32_t kKeyTable[kKeyTableSize] = {
    0xFFFFFFFF, 0x33010FBB, 0x0813F21F, 0x920165F5, 0xA6002189, 0x44001A7B, 0x3C01CF28, 0x3C01E52E, 0x3C01CB27,
    0x3C029653, 0x3C01D451, 0x29007964, 0x2900791E, 0x290079FD, 0x29007A54, 0x29007B35, 0x29007B54, 0x29008488,
    0x0813FCA4, 0x0813FCFB, 0x44001B3A, 0x3C020C82, 0x3C020CB8, 0x3C01E517, 0x3B012C81, 0x3B0132AF, 0x1100853E,
    0x1100854E, 0x11008564, 0x11008585, 0x11008596, 0x110085A6, 0x110085D6, 0x110085B6, 0x110085C6, 0x110093C9,
    0x110093D9, 0x110093E9, 0x110093FA, 0x11008600, 0x110085F0, 0x11008575, 0x110093AA, 0x110093B9, 0x3C02965C,
    0xA6010E41, 0x3C02B013, 0x3C02B020, 0x081431A0, 0x08147D78, 0xA6004772, 0x0813F2C5,
};

// The world-variant ids whose choices the universe keeps, in the order of Univ_WorldVariants.
constexpr std::int32_t kVariantIds[] = {1360, 1632, 1633, 2160, 8576, 28928, 28929};
// Found by name in the universe's own table, so its offset isn't repeated here. Entry i belongs to
// kVariantIds[i], and reordering the ids would attach kept choices to the wrong variants.
constexpr auto kWorldVariants = ArrayOf<std::int32_t>(Universe::kVars, "Univ_WorldVariants");
// Marks a variant without a kept choice; fn_RestoreWorldVariants passes over it.
constexpr std::int32_t kUnset = -1;

// The world lists that are no playable level: the title scenes and the main menu.
constexpr std::int32_t kNonPlayableLists[] = {0x04000162, 0x04000F64, 0x4D07964A, 0x4D07964B,
                                              Universe::kMainMenuWorldList};

constexpr std::int32_t kMsgTitle = 2;
constexpr std::int32_t kTitleParameter = 126;
constexpr const char* kWorkInProgress = "Work in progress";

// The values serve as indices into the key cache of ObjectFor, so their order must match the order
// of the keys there.
enum class ServicesObject
{
    AreaTitle,
    WorkText,
};

OBJ_GameObject* ObjectFor(ServicesObject o)
{
    static KeyCache keys({KeySpec{type::Object, 0x0B004619}, KeySpec{type::Object, 0x0B0044F7}});
    keys.Refresh();
    return keys.Object(static_cast<std::size_t>(o));
}

// A countdown above 0 goes down by one; reaching 0 it runs the reset and comes to rest at -1.
void CountDown(AI_Instance* self, Var<std::int32_t> countdown, void (*reset)())
{
    // Both 0 and -1 count as idle, so a countdown that was never started runs no reset.
    if (Get(self, countdown) <= 0)
    {
        return;
    }
    // Started at 3, it goes to 2, then 1, and the third call reaches 0 and runs the reset.
    Set(self, countdown, Get(self, countdown) - 1);
    if (Get(self, countdown) == 0)
    {
        reset();
        Set(self, countdown, -1);
    }
}

// Gives the reset the plain signature without arguments that CountDown expects.
void ResetKeepingCounters()
{
    AI_InstRec_Reset(false);
}
} // namespace

// Must have run before fni_FindKey can find anything, as the search goes through the copy in the
// instance and not the constant table.
void fn_InitKeyTable(ObjRef global)
{
    Procedure frame(global, kModel);
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kKeyTableSize); ++i)
    {
        // Keys above 0x7FFFFFFF, such as 0x920165F5, turn negative here; fni_FindKey compares
        // signed values too, so the bits still match.
        SetAt(frame.instance(), mai_KeyTable, i, static_cast<std::int32_t>(kKeyTable[i]));
    }
}

// Searches from the front and gives the lowest matching index, or -1 when the key is absent. Key
// 0x33010FBB gives 1, while key -1 gives 0 because it matches the leading entry.
void fni_FindKey(ObjRef global, std::int32_t* out, std::int32_t key)
{
    Procedure frame(global, kModel);
    *out = -1;
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kKeyTableSize); ++i)
    {
        if (GetAt(frame.instance(), mai_KeyTable, i) == key)
        {
            *out = i;
            return;
        }
    }
}

// Replaces whatever count was left, so a second call starts the wait afresh and a value of 0 or
// less cancels it. The count is in calls of fn_UpdateRecordResetCountdownB, not in seconds.
void fn_StartRecordResetCountdown(ObjRef global, std::int32_t frames)
{
    Procedure frame(global, kModel);
    Set(frame.instance(), mi_RecordClearCountdownB, frames);
}

void fn_UpdateRecordClearCountdownA(ObjRef global)
{
    Procedure frame(global, kModel);
    CountDown(frame.instance(), mi_RecordClearCountdownA, AI_InstRec_ClearAll);
}

void fn_UpdateRecordResetCountdownB(ObjRef global)
{
    Procedure frame(global, kModel);
    CountDown(frame.instance(), mi_RecordClearCountdownB, ResetKeepingCounters);
}

void fn_RequestControlLock(ObjRef global, float seconds)
{
    Procedure frame(global, kModel);
    AI_Instance* self = frame.instance();
    // A request can lengthen a lock but not shorten it: with 2 seconds left, asking for 1 does
    // nothing and asking for 3 sets 3. With no lock running, a request of 0 or less is ignored
    // too.
    if (self && Get(self, mf_ControlLockTime) < seconds)
    {
        Talvan::fn_SetInputOn(RefOf(ObjectOf(kMainActor)), 0);
        Set(self, mf_ControlLockTime, seconds);
    }
}

// Takes the frame's time off the lock and gives control back on the call that reaches 0. After
// that it returns at once, so it doesn't keep switching the input on against other code.
void fn_UpdateControlLock(ObjRef global)
{
    Procedure frame(global, kModel);
    AI_Instance* self = frame.instance();
    if (Get(self, mf_ControlLockTime) <= 0.0f)
    {
        return;
    }
    std::int32_t cinematic = 0;
    Cinematic::fni_IsCinematicRunning(frame.self(), &cinematic);
    if (cinematic != 0 || AI_Disp_GetPostFxBlock() != 0.0f)
    {
        // Cut short: the control flag stays as the lock left it.
        Set(self, mf_ControlLockTime, 0.0f);
        return;
    }
    // Clamping makes the comparison with 0 below exact: 0.02 seconds left and a frame of 0.03 give
    // 0, not -0.01.
    const float left = std::max(Get(self, mf_ControlLockTime) - AI_Time_GetFrameTime(), 0.0f);
    Set(self, mf_ControlLockTime, left);
    // Input is switched off again on each call while time remains, so control turned on elsewhere
    // in the meantime doesn't last.
    Talvan::fn_SetInputOn(RefOf(ObjectOf(kMainActor)), left == 0.0f ? 1 : 0);
}

void fn_SetWorkInProgress(ObjRef global, std::int32_t on)
{
    Procedure frame(global, kModel);
    Diag_Hook(on != 0 ? "WorkInProgress On" : "WorkInProgress Off");
    OBJ_GameObject* text = ObjectFor(ServicesObject::WorkText);
    // The text object has two strings; both are set, and an empty one takes the text away.
    for (std::int32_t n = 0; n < 2; ++n)
    {
        DISP_Text_SetString(text, n, on != 0 ? kWorkInProgress : "");
    }
}

void fn_ShowAreaTitle(ObjRef global, std::int32_t number)
{
    Procedure frame(global, kModel);
    AI_Message message;
    AI_Msg_Reset(&message);
    // The sender is the object whose script is running, which need not be the interface object.
    message.sender = RefOf(AI_CurObject);
    message.id = kMsgTitle;
    message.i1 = kTitleParameter;
    message.i2 = number;
    AI_Msg_Send(ObjectFor(ServicesObject::AreaTitle), &message);
}

void fn_EnterArea(ObjRef global, std::int32_t code)
{
    Procedure frame(global, kModel);
    // Read before and after the area code is set, because the title depends on whether the
    // location really changed. Going from 3 to 5 shows title 5; staying at 3, or going from 3 to
    // 1, shows none.
    const std::int32_t before = AI_Game_GetMapLocation();
    fn_SetAreaCode(frame.self(), code);
    const std::int32_t after = AI_Game_GetMapLocation();
    if (after != before && after > 1)
    {
        fn_ShowAreaTitle(frame.self(), after);
    }
}

void fn_SaveCheckpointRecord(ObjRef global)
{
    Procedure frame(global, kModel);
    // The checkpoint's values are saved first, so that the commit which follows comes after them.
    fn_SaveCheckpoint(frame.self());
    AI_InstRec_Commit(frame.object());
}

// Repeats the last request with its entry world. If that list is still the loaded one,
// fn_ApplyMapChange re-initialises it and requests no load.
void fn_ReloadMap(ObjRef global)
{
    Procedure frame(global, kModel);
    AI_Instance* universe = camera::GameState();
    fn_GotoMapAt(frame.self(), Get(universe, Universe::kChangeMapWorld), Get(universe, Universe::kEntryWorld));
}

void fn_SetWorldAlternative(ObjRef global, std::int32_t alternative)
{
    Procedure frame(global, kModel);
    AI_Game_SetVariantItem(alternative);
    // The player is told only if there is a main actor; the game's own setting changes either way.
    if (ObjectOf(kMainActor))
    {
        Talvan::fn_SetWorldAlternative(kMainActor, alternative);
    }
}

// Works by exclusion: a loaded list that isn't named in kNonPlayableLists counts as playable, so a
// new menu or title list has to be added there.
void fnb_IsPlayableWorld(ObjRef global, std::int32_t* out)
{
    Procedure frame(global, kModel);
    const std::int32_t loaded = Get(camera::GameState(), Universe::kLoadedWorld);
    *out = std::find(std::begin(kNonPlayableLists), std::end(kNonPlayableLists), loaded) == std::end(kNonPlayableLists)
               ? 1
               : 0;
}

// Copies the game's current choices into the universe, overwriting those kept before;
// fn_RestoreWorldVariants is the way back.
void fn_StoreWorldVariants(ObjRef global)
{
    Procedure frame(global, kModel);
    AI_Instance* universe = camera::GameState();
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(std::size(kVariantIds)); ++i)
    {
        SetAt(universe, kWorldVariants, i, AI_Game_GetVariant(kVariantIds[i]));
    }
}

void fn_RestoreWorldVariants(ObjRef global)
{
    Procedure frame(global, kModel);
    AI_Instance* universe = camera::GameState();
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(std::size(kVariantIds)); ++i)
    {
        const std::int32_t value = GetAt(universe, kWorldVariants, i);
        // Writing -1 back would replace the game's present choice with a value that stands for no
        // choice.
        if (value != kUnset)
        {
            AI_Game_SetVariant(kVariantIds[i], value);
        }
    }
}

} // namespace scripts::Global
