// The in-game menu's commands from its pages and the level scripts, and the save-point sequence: the white
// flash, the save question, the save page, the location's video, the result box and the return to play.
#include "scripts/camera/menuingame.h"

#include "engine/ai/aiinstrec.h"
#include "engine/ai/natives/aicinema.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aigui.h"
#include "engine/ai/natives/airecord.h"
#include "engine/ai/natives/aisave.h"
#include "engine/ai/natives/aisound.h"
#include "engine/ai/natives/aitext.h"
#include "engine/ai/natives/aiworld.h"
#include "engine/gfx/effectscript.h"
#include "engine/sound/soundglue.h"
#include "engine/world/scriptmenuhooks.h"
#include "engine/world/textblocks.h"
#include "scripts/camera/camera_keys.h"
#include "scripts/camera/global.h"
#include "scripts/camera/global_fade.h"
#include "scripts/camera/menuingame_keys.h"
#include "scripts/camera/menuingame_options.h"
#include "scripts/camera/universe_model.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::MenuInGame
{
namespace
{
constexpr auto Univ_BackToMainMenu = VarOf<std::int32_t>(Universe::kVars, "Univ_BackToMainMenu");
constexpr auto Univ_CheckpointObject = VarOf<std::int32_t>(Universe::kVars, "Univ_CheckpointObject");
constexpr auto Univ_WorldAlternative = VarOf<std::int32_t>(Universe::kVars, "Univ_WorldAlternative");
constexpr auto Univ_ProfileBits = VarOf<std::int32_t>(Universe::kVars, "Univ_ProfileBits");
constexpr auto Univ_OptionsWord = VarOf<std::int32_t>(Universe::kVars, "Univ_OptionsWord");

constexpr std::int32_t kDisable = 111;
constexpr std::int32_t kEnable = 110;
constexpr std::int32_t kCommand = 50;
constexpr std::int32_t kMapLock = 7;

// Save-point states.
constexpr std::int32_t kIdle = 0;
// Negative values are steps; a positive value is the id of the open save question. A sequence goes
// -7, -3, -2, then the question. The answer leads to 0 while the save page is up, to -1, -4 and
// back to -3 for the video, or, without a save, to -5, -6 and 0.
constexpr std::int32_t kVideoFlash = -1;
constexpr std::int32_t kAskWhenClosed = -2;
constexpr std::int32_t kFlashFadesOut = -3;
constexpr std::int32_t kVideoWhenClosed = -4;
constexpr std::int32_t kEndFlash = -5;
constexpr std::int32_t kBackToPlay = -6;
constexpr std::int32_t kReached = -7;

// Values of mi_SaveBoxState: 1 from the start of the sequence until its outcome is known, 0 after
// a refusal, and 2 once a save was tried, whether or not it succeeded.
constexpr std::int32_t kSequenceRuns = 1;
constexpr std::int32_t kDeclined = 0;
constexpr std::int32_t kSaveAttempted = 2;

constexpr std::int32_t kSavePageMessage = 7;
constexpr std::int32_t kSaveQuestion = 40;
constexpr std::int32_t kDeclineQuestion = 41;
constexpr std::int32_t kMapEntryOff = 84;
constexpr std::int32_t kMapEntryOn = 85;
constexpr int kMessagesMenuChannel = 0;
constexpr int kSaveTrack = 3;
constexpr int kSaveStatus = 0;
constexpr int kProfileCheck = 1;
constexpr int kStorageCheck = 2;
constexpr int kSpaceCheck = 5;
constexpr float kFlashSeconds = 0.5f;
// Long enough that the white stays until a later step fades or deletes it.
constexpr float kWhiteHeld = 10000000.0f;
constexpr int kFlashResume = 1;
constexpr std::uint32_t kBitTitleIndex = 1u << 28;
constexpr std::uint32_t kProfileNibble = 0xF000;

enum Sound : std::size_t
{
    kSoundA,
    kSoundB,
    kSoundC,
    kSounds,
};

std::uint32_t SoundOf(Sound sound)
{
    static KeyCache<kSounds> keys({KeySpec{type::SoundEvent, 0xF0190002}, KeySpec{type::SoundEvent, 0xF0190001},
                                   KeySpec{type::SoundEvent, 0xF014002E}});
    keys.Refresh();
    return keys[sound];
}

void WhiteFlash(OBJ_GameObject* menu, float fadeIn, float hold, float fadeOut)
{
    Global::StartScreenFade(menu, Global::kWhiteFadeId, Global::kOpaqueWhite, fadeIn, hold, fadeOut);
}

void DropFlash(OBJ_GameObject* menu)
{
    GFX_DeleteEffectById(menu, Global::kWhiteFadeId);
}

// A flash step: the next state, then track 0 sleeps 0.5 s.
int FlashThen(AI_Instance* self, std::int32_t next)
{
    // Stored before the sleep, so the sequence goes on from next afterwards; bhv_Messages()
    // recognises the wake-up by kFlashResume.
    Set(self, mi_SaveState, next);
    return Wait(kFlashResume, kFlashSeconds);
}

// Accepts indexes from 0 to the count less one: with five languages 4 passes, while 5 and -1 are
// only logged. Choosing the edition's own language changes nothing. The page is closed in each
// case.
void Language(AI_Instance* self, std::int32_t language)
{
    if (language < 0 || language >= AI_Txt_GetLanguageCount())
    {
        Diag_Hook("MenuInGame : no such language", {static_cast<float>(language)});
    }
    else if (language != AI_Txt_GetEditionLanguage())
    {
        TXT_ChangeLanguage(language);
        Diag_Hook("MenuInGame : the language changes", {static_cast<float>(language)});
        if (Get(self, mb_MenuOpen))
        {
            SNDG_PauseChannel(kMessagesMenuChannel);
        }
    }
    ENG_CloseScriptPage(-1, 0);
}

// The pending object and the world alternative must be in place before fn_ReloadMap() is called;
// -1 in either variable means there is none to hand over.
void RestartAtCheckpoint(ObjRef menu)
{
    AI_Instance* state = camera::GameState();
    fn_LeaveForWorldChange(menu);
    if (const std::int32_t checkpoint = Get(state, Univ_CheckpointObject); checkpoint != -1)
    {
        AI_Wor_SetPendingObject(static_cast<std::uint32_t>(checkpoint));
    }
    const ObjRef global = RefFor(Object::Global);
    if (const std::int32_t alternative = Get(state, Univ_WorldAlternative); alternative != -1)
    {
        Global::fn_SetWorldAlternative(global, alternative);
    }
    Global::fn_ReloadMap(global);
}

// The message's i1 picks the command and i2 is its argument. A number without a case goes to
// fn_OptionMessage(), so the empty case 1013 keeps that message from reaching it.
void Command(ObjRef menu, AI_Instance* self, const AI_Message& message)
{
    const std::int32_t argument = message.i2;
    switch (message.i1)
    {
    case 123456:
        AI_Snd_PlayEvent(ObjectOf(menu), 2, SoundOf(kSoundA));
        AI_Snd_PlayEvent(ObjectOf(menu), 2, SoundOf(kSoundB));
        AI_Snd_PlayEvent(ObjectOf(menu), 0, SoundOf(kSoundC));
        fn_OptionMessage(menu, message);
        return;
    case 0:
        Set(camera::GameState(), Univ_BackToMainMenu, 1);
        fn_LeaveForWorldChange(menu);
        Global::fn_GotoMap(RefFor(Object::Global), Universe::kMainMenuWorldList);
        return;
    case 1:
        Language(self, argument);
        return;
    case 6:
        RestartAtCheckpoint(menu);
        return;
    case 7:
        // Only the argument 1000 has an effect: the page is closed, whatever runs on track 3 is
        // stopped, and the save question is asked again.
        if (argument == 1000)
        {
            ENG_CloseScriptPage(-1, 1);
            AI_Flow_StopTrack(kSaveTrack);
            fn_OpenSaveConfirmation(menu);
        }
        return;
    case 20:
        // Has to come first, since it completes the options word that AI_Save_WriteGame() is given
        // below. The outcome is not awaited here: WaitSaveDone polls for it on track 3.
        fn_PrepareSaveData(menu);
        ENG_CloseScriptPage(-1, 0);
        AI_Save_WriteGame(argument, Get(self, mi_SaveLocation), Get(camera::GameState(), Univ_OptionsWord));
        AI_Flow_SwitchTrack(kSaveTrack, FunctionOf(Function::WaitSaveDone));
        return;
    case 1013:
        return;
    case 1031:
        // The message's float is a number the save point passes along unused.
        fn_SaveGameMessageBox(menu, argument);
        return;
    case 3004:
        fn_ToggleNavMap(menu);
        return;
    default:
        fn_OptionMessage(menu, message);
        return;
    }
}

// Disabling and enabling only swap the function on track 2. Messages are read from track 0, so the
// enable message still arrives while the menu is disabled.
void Handle(ObjRef menu, AI_Instance* self, const AI_Message& message)
{
    if (message.id == kDisable)
    {
        AI_Flow_SwitchTrack(2, FunctionOf(Function::UpdateDisabled));
    }
    else if (message.id == kEnable)
    {
        AI_Flow_SwitchTrack(2, FunctionOf(Function::Update));
    }
    else if (message.id == kCommand)
    {
        Command(menu, self, message);
    }
    else if (message.id == kMapLock && (message.i1 == 2 || message.i1 == 3))
    {
        // 2 locks the map and 3 unlocks it. The flag stops the map button in bhv_Update(), and the
        // menu is sent 84 or 85 to match.
        const bool lock = message.i1 == 2;
        Set(self, mb_MapLocked, lock ? 1 : 0);
        AI_Gui_SendMenuMessage(lock ? kMapEntryOff : kMapEntryOn, 0);
    }
}

// One step of the save-point sequence; a flash step answers its wait, every other path 1000.
int AdvanceSavePoint(ObjRef menu, AI_Instance* self)
{
    OBJ_GameObject* object = ObjectOf(menu);
    const std::int32_t state = Get(self, mi_SaveState);
    switch (state)
    {
    case kReached:
        WhiteFlash(object, kFlashSeconds, kWhiteHeld, 0.0f);
        return FlashThen(self, kFlashFadesOut);
    case kFlashFadesOut:
        // Done while the screen is white: the backdrop jumps to full opacity, so the flash fades
        // out over a backdrop already in place.
        Set(self, mb_MenuOpen, 1);
        fn_UpdateBackdrop(menu, 1);
        WhiteFlash(object, 0.0f, 0.0f, kFlashSeconds);
        return FlashThen(self, kAskWhenClosed);
    case kAskWhenClosed:
        DropFlash(object);
        if (!AI_Gui_IsMenuOpen())
        {
            // Replaces the state with the question's id, which ends this step. While a page is
            // still open, the step is tried again on later runs.
            fn_OpenSaveConfirmation(menu);
        }
        return kGoOn;
    case kVideoFlash:
        WhiteFlash(object, kFlashSeconds, kWhiteHeld, 0.0f);
        return FlashThen(self, kVideoWhenClosed);
    case kVideoWhenClosed:
        if (!AI_Gui_IsMenuOpen())
        {
            AI_Video_PlayByType(0, Get(self, mi_SaveLocation), 1, 0);
            Set(self, mi_SaveState, kFlashFadesOut);
        }
        return kGoOn;
    case kEndFlash:
        WhiteFlash(object, kFlashSeconds, kWhiteHeld, 0.0f);
        return FlashThen(self, kBackToPlay);
    case kBackToPlay:
        DropFlash(object);
        GFX_StartScreenFade(Global::kOpaqueWhite, 0.0f, 0.2f, 0.5f);
        Set(self, mi_ButtonDelay, 15);
        // Cleared before fn_UpdateBackdrop(), which takes its target from it, so the backdrop
        // drops to 0 at once. fn_ResumeGame() then answers the pause made by
        // fn_SaveGameMessageBox(), and the state goes idle last.
        Set(self, mb_MenuOpen, 0);
        SNDG_ResumeChannel(kMessagesMenuChannel);
        fn_UpdateBackdrop(menu, 1);
        fn_ResumeGame(menu);
        Set(self, mi_SaveState, kIdle);
        return kGoOn;
    default:
        if (state > 0)
        {
            fn_PollSaveConfirmation(menu);
        }
        return kGoOn;
    }
}

void PollDeclineWhenAsked(ObjRef menu, const AI_Instance* self)
{
    if (Get(self, mi_DeclineBoxLevel) != 0)
    {
        fn_PollDeclineBox(menu);
    }
}

// Back to the game without a save: the page closed, the closing flash.
void EndWithoutSave(AI_Instance* self)
{
    ENG_CloseScriptPage(-1, 1);
    // Keeps the pause button shut through the closing flash: bhv_Update() sees a non-zero state
    // until play is back, although mi_SaveBoxState is already 0.
    Set(self, mi_SaveState, kEndFlash);
    Set(self, mi_SaveBoxState, kDeclined);
}
} // namespace

int bhv_Messages()
{
    const ObjRef menu = RefOf(AI_CurObject);
    AI_Instance* self = AI_CurInstance;
    // The run that wakes from a flash wait handles no messages and does not advance the sequence;
    // the next step is taken on the following run.
    if (ResumePoint() == kFlashResume)
    {
        PollDeclineWhenAsked(menu, self);
        return kGoOn;
    }
    Set(self, mb_StorageReady, static_cast<std::int32_t>(AI_Save_GetStatus(kSpaceCheck)));
    ForEachMessage(AI_CurObject, [&](const AI_Message& message) { Handle(menu, self, message); });
    if (Get(self, mb_OptionsChanged))
    {
        Diag_Hook("MenuInGame : the options changed");
        Set(self, mb_OptionsChanged, 0);
    }
    if (const int result = AdvanceSavePoint(menu, self); result != kGoOn)
    {
        return result;
    }
    PollDeclineWhenAsked(menu, self);
    return kGoOn;
}

void fn_SaveGameMessageBox(ObjRef menu, std::int32_t location)
{
    Procedure frame(menu, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // With a page up the game may already be paused, and a second pause would overwrite the time
    // scale that fn_PauseGame() has saved.
    if (AI_Gui_IsMenuOpen())
    {
        Diag_Hook("SaveGameMessageBox cannot open if menu is already on");
        return;
    }
    fn_PauseGame(frame.self());
    Set(self, mi_SaveLocation, location);
    Set(self, mi_SaveState, kReached);
    Set(self, mi_SaveBoxState, kSequenceRuns);
}

void fn_OpenSaveConfirmation(ObjRef menu)
{
    Procedure frame(menu, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    AI_Cine_SetSaveKind(Get(self, mi_SaveLocation));
    Set(self, mi_SaveState, AI_Gui_SendMenuMessage(kSaveQuestion, 0));
}

void fn_PollSaveConfirmation(ObjRef menu)
{
    Procedure frame(menu, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const std::int32_t answer = AI_Gui_GetMessageBoxAnswer(Get(self, mi_SaveState));
    if (answer == 0)
    {
        return;
    }
    // Ends the polling of this box before the answer is handled; the branches that carry the
    // sequence on set a new state below.
    Set(self, mi_SaveState, kIdle);
    if (answer == 1)
    {
        SNDG_PauseChannel(kMessagesMenuChannel);
        AI_Gui_SendMenuMessage(kSavePageMessage, 0);
        Set(self, mb_MenuOpen, 1);
    }
    else if (answer == 3)
    {
        Set(self, mi_SaveState, kVideoFlash);
    }
    else if (answer == 2)
    {
        const std::int32_t location = Get(self, mi_SaveLocation);
        // At these three locations a refusal must be confirmed in a second box; at location 51,
        // for example, it ends the sequence directly.
        if (location == 50 || location == 52 || location == 53)
        {
            Set(self, mi_DeclineBoxLevel, AI_Gui_SendMenuMessage(kDeclineQuestion, 0));
        }
        else
        {
            EndWithoutSave(self);
        }
    }
}

void fn_PollDeclineBox(ObjRef menu)
{
    Procedure frame(menu, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const std::int32_t answer = AI_Gui_GetMessageBoxAnswer(Get(self, mi_DeclineBoxLevel));
    if (answer == 0)
    {
        return;
    }
    Set(self, mi_DeclineBoxLevel, 0);
    // Answer 1 confirms leaving without a save; another non-zero answer brings the save question
    // back, so the two boxes can alternate.
    if (answer == 1)
    {
        EndWithoutSave(self);
    }
    else
    {
        fn_OpenSaveConfirmation(frame.self());
    }
}

void fn_PrepareSaveData(ObjRef menu)
{
    Procedure frame(menu, kModel);
    if (!frame.instance())
    {
        return;
    }
    fn_PackVolumes(frame.self());
    fn_PackCamera(frame.self());
    fn_PackPadOption(frame.self());
    fn_PackFlags(frame.self());
    fn_PackLanguage(frame.self());
    AI_Instance* state = camera::GameState();
    std::uint32_t word = static_cast<std::uint32_t>(Get(state, Univ_OptionsWord));
    // Only bits 12 to 15 are taken over: profile bits of 0x5123 give 0x5000, and an options word
    // of 0x12 becomes 0x5012.
    word |= static_cast<std::uint32_t>(Get(state, Univ_ProfileBits)) & kProfileNibble;
    // The bit is cleared as well as set, so the word cannot carry over a mark from an earlier save
    // once the index is 0.
    word = AI_Gui_GetTitleTextIndex() != 0 ? (word | kBitTitleIndex) : (word & ~kBitTitleIndex);
    Set(state, Univ_OptionsWord, static_cast<std::int32_t>(word));
    Global::fn_StoreWorldVariants(RefFor(Object::Global));
    // The saved game holds the stored records, and a record reaches its stored slot only when committed:
    // what the objects saved at the checkpoint (the door, the levers, the spawners) would be lost otherwise.
    AI_InstRec_CommitAllRecords();
    // Comes last so that the universe's variables are saved with the options word finished above.
    AI_SaveUniverseVariables();
}

int bhv_WaitSaveDone()
{
    AI_Instance* self = AI_CurInstance;
    const std::uint32_t status = AI_Save_GetStatus(kSaveStatus);
    // Other values mean there is no outcome to report yet. Status 1 requests the message with 1
    // and status 2 with 0, and the request is repeated on later runs until it returns 1.
    if (status != 1 && status != 2)
    {
        return kGoOn;
    }
    if (AI_Cine_RequestSaveMessage(status == 1 ? 1 : 0) == 1)
    {
        Set(self, mi_SaveBoxState, kSaveAttempted);
        ENG_CloseScriptPage(-1, 1);
        // Hands over to track 0, where AdvanceSavePoint() runs the closing flash and resumes the
        // game.
        Set(self, mi_SaveState, kEndFlash);
        AI_Flow_StopCurrentTrack();
    }
    return kGoOn;
}

// First of three functions that follow one another on the same track: the input is reset here,
// bhv_OpenSavePage() sends the page, and bhv_WaitSavePage() is left running.
int bhv_BeginSavePage()
{
    Global::fn_ResetInput(RefFor(Object::Global));
    AI_Save_GetStatus(kStorageCheck);
    AI_Flow_SwitchCurrentTrack(FunctionOf(Function::OpenSavePage));
    return kGoOn;
}

int bhv_OpenSavePage()
{
    AI_Save_GetStatus(kProfileCheck);
    AI_Gui_SendMenuMessage(kSavePageMessage, 0);
    Set(AI_CurInstance, mb_MenuOpen, 1);
    AI_Flow_SwitchCurrentTrack(FunctionOf(Function::WaitSavePage));
    return kGoOn;
}

// Does not end by itself: it repeats the status call on each run until something else switches or
// stops its track.
int bhv_WaitSavePage()
{
    AI_Save_GetStatus(kProfileCheck);
    return kGoOn;
}

} // namespace scripts::MenuInGame
