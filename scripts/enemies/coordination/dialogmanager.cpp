// The dialog manager's registered functions, the admission of a line and its plays.
#include "scripts/enemies/coordination/dialogmanager.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aisound.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/pursuer/morvek_message.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan_lifepoints.h"

namespace scripts::DialogManager
{
namespace
{
// Decides whether a line may be spoken and hands the admitted ones to the music manager. Both play
// functions first put the wanted variant into mai_Cursor, then ask fn_Dialog_Play, which tests the
// entry under that cursor; on success they start the cool-downs and call Speak, which draws a
// ticket. The speaker gives that ticket back to fn_Dialog_OnSpeakerDone, which accepts it while it
// is still the latest. The behaviours around this set up the manager, follow cinematics by message
// and run the timers each frame.
constexpr std::int32_t kMsgCommand = 7;
constexpr std::int32_t kCinematicStarts = 2;
constexpr std::int32_t kCinematicEnds = 3;
// Both ids share mi_BossChance in fn_Dialog_CheckChance.
constexpr std::int32_t kBossIds[] = {7, 8};
constexpr std::int32_t kAskPosition = 0x10000001;
constexpr std::int32_t kAskLife = 0x40000002;

// Accepts actors 0 to 9 and types 0 to 5, the bounds of the tables that fn_Dialog_Play indexes
// after this test.
bool InRange(std::int32_t actor, std::int32_t type)
{
    return actor >= 0 && actor < static_cast<std::int32_t>(kActors) && type >= 0 &&
           type < static_cast<std::int32_t>(kTypes);
}

// The sound is requested for the speaker; the ticket when the music manager took it, else 0.
std::int32_t Speak(ObjRef manager, std::int32_t row, std::uint32_t sound, ObjRef speaker)
{
    // A refused request draws no ticket, so the line spoken before keeps its valid one. An
    // accepted request draws a new ticket and thereby outdates the older one.
    if (!AI_Snd_MusicRequest(ObjectOf(speaker), row, sound))
    {
        return 0;
    }
    std::int32_t ticket = 0;
    fni_Ticket_Next(manager, &ticket);
    return ticket;
}

// The main actor's answer to a request about itself, through the combat manager's router.
AI_Message AskMainActor(ObjRef main, std::int32_t id)
{
    AI_Message request;
    Morvek::fn_ActorComm_MakeMessage(main, &request, id, 0, 0);
    // Starts zeroed, so an answer left unfilled matches neither the id 1 nor the i1 of 2 that
    // fni_Dialog_MainActorAllows looks for.
    AI_Message answer{};
    Combat_Manager::fnm_ActorComm(&answer, main, &request);
    return answer;
}
} // namespace

int bhv_Messages()
{
    AI_Instance* self = AI_CurInstance;
    // Messages are applied in the order they are visited; if a start and an end are both waiting,
    // the later one decides the flag.
    ForEachMessage(AI_CurObject,
                   [&](const AI_Message& message)
                   {
                       if (message.id == kMsgCommand && message.i1 == kCinematicStarts)
                       {
                           Set(self, mi_CinematicPlaying, 1);
                       }
                       else if (message.id == kMsgCommand && message.i1 == kCinematicEnds)
                       {
                           Set(self, mi_CinematicPlaying, 0);
                       }
                   });
    return kGoOn;
}

// Leaves the manager ready but soundless: clearing the banks zeroes mi_HasSounds and the counts.
// Lines are refused until fn_Bank_SetEntry has stored a sound and fn_Bank_Count has counted it.
int bhv_Start()
{
    const ObjRef manager = RefOf(AI_CurObject);
    fn_ReadyFlag_Set(manager);
    AI_Msg_EnableReceive(AI_CurObject);
    fn_Reset(manager);
    fn_Bank_Clear(manager, 1);
    fn_Bank_Clear(manager, 0);
    return kGoOn;
}

int bhv_StartFrame()
{
    static KeyCache keys({KeySpec{type::Function, kFrameKey}});
    keys.Refresh();
    // Puts the per-frame function on track 2; the message handler stays on its own track 0.
    AI_Flow_SwitchTrack(2, keys.Function(0));
    Set(AI_CurInstance, mi_CinematicPlaying, 0);
    return kGoOn;
}

int bhv_Stop()
{
    fn_ReadyFlag_Clear(RefOf(AI_CurObject));
    return kGoOn;
}

int bhv_Idle()
{
    return kGoOn;
}

int bhv_Frame()
{
    const ObjRef manager = RefOf(AI_CurObject);
    fn_MusicTimer_Update(manager);
    fn_Cooldown_Update(manager);
    return kGoOn;
}

void fn_DialogGeneric_RandomPlay(ObjRef manager, std::int32_t* ticket, std::int32_t actor, std::int32_t type,
                                 ObjRef speaker)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    *ticket = 0;
    // A scene without the manager (the demo's level) has no cursor to move; the admission refuses it as
    // soundless.
    if (self)
    {
        // Drawn before the admission, because fn_Dialog_Play tests the sound under the cursor. The
        // cursor stays moved even if the line is then refused.
        SetAt(self, mai_Cursor, {actor, type}, AI_Rand_Int(0, GetAt(self, mai_DialogCount, {actor, type})));
    }
    std::int32_t ok = 0;
    fn_Dialog_Play(manager, &ok, actor, type);
    if (!ok)
    {
        return;
    }
    // Runs before the music manager is asked, so a line it turns down, with ticket 0, still costs
    // the cool-down.
    fn_Cooldown_Start(manager, actor, type);
    const std::int32_t variant = GetAt(self, mai_Cursor, {actor, type});
    *ticket = Speak(manager, kRowLine, GetAt(self, mas_DialogBank1, {actor, type, variant}), speaker);
}

// Plays a variant chosen by the caller instead of a drawn one, under the same admission. Type 0 is
// requested on kRowLine like a random line, other types on kRowSpecificLine.
void fni_DialogGeneric_SpecificPlay(ObjRef manager, std::int32_t* ticket, std::int32_t actor, std::int32_t type,
                                    ObjRef speaker, std::int32_t variant)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    *ticket = 0;
    constexpr const char* kNotFound = "DialogManager: fni_DialogGeneric_SpecificPlay - dialog for index not found.";
    if (Get(self, mi_HasSounds) == 0)
    {
        return;
    }
    if (variant < 0 || variant >= static_cast<std::int32_t>(kVariants))
    {
        Diag_Hook(kNotFound);
        return;
    }
    // Points the admission at this very variant; otherwise fn_Dialog_Play would test the one left
    // by an earlier call.
    SetAt(self, mai_Cursor, {actor, type}, variant);
    std::int32_t ok = 0;
    fn_Dialog_Play(manager, &ok, actor, type);
    if (!ok)
    {
        return;
    }
    const std::uint32_t sound = GetAt(self, mas_DialogBank1, {actor, type, variant});
    if (sound == 0)
    {
        Diag_Hook(kNotFound);
        return;
    }
    fn_Cooldown_Start(manager, actor, type);
    *ticket = Speak(manager, type != 0 ? kRowSpecificLine : kRowLine, sound, speaker);
}

// Only admits a line; it starts no sound and no cool-down, which is the caller's part. The range
// test has to stay ahead of the table reads, and the cursor has to be set before the call.
void fn_Dialog_Play(ObjRef manager, std::int32_t* ok, std::int32_t actor, std::int32_t type)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    const std::initializer_list<float> ids = {static_cast<float>(actor), static_cast<float>(type)};
    *ok = 0;
    if (Get(self, mi_HasSounds) == 0)
    {
        Diag_Hook("Dialog Manager is marked as soundless.");
        return;
    }
    if (!InRange(actor, type))
    {
        Diag_Hook("Unabel to find the specified Dialog   ");
        Diag_Hook("ActorID: ", {static_cast<float>(actor)});
        Diag_Hook("DialogID: ", {static_cast<float>(type)});
        return;
    }
    if (GetAt(self, mai_DialogCount, {actor, type}) < 1)
    {
        Diag_Hook("No dialogs of this type are available for this actor ", ids);
        return;
    }
    // The main actor has row 1 to itself while all other actors share row 0, so a line of one
    // enemy also holds back the same type for the rest.
    std::int32_t row = 0;
    fni_Dialog_Row(manager, &row, actor);
    // The exact comparison with 0 works because fn_Cooldown_Update ends each timer at exactly 0.
    // This refusal is not reported.
    if (GetAt(self, maf_Cooldown, {row, type}) != 0.0f)
    {
        return;
    }
    std::int32_t allowed = 0;
    fn_Dialog_CheckChance(manager, &allowed, actor, type);
    if (!allowed)
    {
        Diag_Hook("Conditions not met to play the specified Dialog  ", ids);
        return;
    }
    const std::int32_t variant = GetAt(self, mai_Cursor, {actor, type});
    if (GetAt(self, mas_DialogBank1, {actor, type, variant}) == 0)
    {
        Diag_Hook("No Sound in the Dialog Manager corresponding to: ", ids);
        // One empty entry silences the whole manager: later requests stop at the first test until
        // fn_Bank_SetEntry stores a non-zero sound.
        Set(self, mi_HasSounds, 0);
        return;
    }
    *ok = 1;
}

void fn_Dialog_OnSpeakerDone(ObjRef manager, std::int32_t* out, std::int32_t ticket, ObjRef speaker)
{
    Procedure frame(manager, kModel);
    *out = 0;
    // A ticket that is no longer the latest belongs to a line since replaced or already reported;
    // it sends nothing and yields 0.
    if (ticket != Get(frame.instance(), mi_SpeakerTicket))
    {
        return;
    }
    AI_Snd_MusicRequest(ObjectOf(speaker), kRowLineDone, 0);
    std::int32_t next = 0;
    // Retires the reported ticket: after 5 is accepted the latest is 6, so a second report with 5
    // is refused.
    fni_Ticket_Next(manager, &next);
    *out = 1;
}

void fn_Dialog_CheckChance(ObjRef manager, std::int32_t* ok, std::int32_t actor, std::int32_t type)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    // One roll serves whichever test below applies to the actor.
    const std::int32_t r = AI_Rand_Int(0, 100);
    *ok = 0;
    if (Get(self, mi_CinematicPlaying) != 0)
    {
        Diag_Hook("Dialog Manager rejecting one-liner request due to cinematic being played.");
        return;
    }
    if (actor == 0)
    {
        *ok = r <= Get(self, mi_MainActorChance) ? 1 : 0;
        return;
    }
    if (actor == kBossIds[0] || actor == kBossIds[1])
    {
        *ok = r <= Get(self, mi_BossChance) ? 1 : 0;
        if (!*ok)
        {
            Diag_Hook("Sivrenna being disallowed from speaking by random chance.");
        }
        return;
    }
    *ok = 1;
    // Actors 1 to 5 need the main actor's state for type 0, but only on a low roll: with
    // mi_CheckChance at 30, a 12 asks and a 30 passes outright. Actors 6 and 9 and the other types
    // pass without asking.
    if (r < Get(self, mi_CheckChance) && actor >= 1 && actor <= 5 && type == 0)
    {
        fni_Dialog_MainActorAllows(manager, ok);
    }
}

// Any one of three conditions is enough: life below the scaled threshold, or either answer having
// the expected value. They are tried in that order, and the messages are sent only while no
// earlier condition has held.
void fni_Dialog_MainActorAllows(ObjRef manager, std::int32_t* out)
{
    Procedure frame(manager, kModel);
    const ObjRef main = RefOf(ObjectOf(kMainActor));
    std::int32_t life = 0;
    std::int32_t threshold = 0;
    Talvan::fni_GetLife(main, &life);
    Talvan::fn_GetScaledValue25(main, &threshold);
    *out = life < threshold || AskMainActor(main, kAskPosition).id == 1 || AskMainActor(main, kAskLife).i1 == 2 ? 1 : 0;
}

void fni_Ticket_Next(ObjRef manager, std::int32_t* out)
{
    Procedure frame(manager, kModel);
    // 0 means "no ticket" to the speakers, so the step from -1 jumps to 1. The variable starts at
    // -1, which makes the first ticket 1, and a counter that wraps past the largest integer skips
    // 0 in the same way.
    const std::int32_t ticket = Get(frame.instance(), mi_SpeakerTicket);
    *out = ticket == -1 ? 1 : WrappingSum(ticket, 1);
    Set(frame.instance(), mi_SpeakerTicket, *out);
}

} // namespace scripts::DialogManager
