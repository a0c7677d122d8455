/*
 * Plays an action on an object when a moving actor is inside a watched volume. bhv_Start restores
 * the saved state, then starts the message track and, if the object is on, the reaction track.
 * Messages switch mb_On and track 2 together, while bhv_React first waits for fn_CheckReady to set
 * mb_Ready and then tests for contact on each run. Both flags are packed into one value under the
 * owner key by fn_Mem_Save and read back by fn_Mem_Load.
 */
#include "scripts/objects/io_contactreaction.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicolzonetests.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "scripts/enemies/brute/actor_manager.h"
#include "scripts/enemies/brute/actor_manager_model.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/protocol.h"
#include "scripts/objects/savedrecord.h"

#include <array>

namespace scripts::IO_ContactReaction
{
namespace
{
constexpr auto mb_Ready = VarOf<std::int32_t>(kVars, "mb_Ready");
constexpr auto mb_On = VarOf<std::int32_t>(kVars, "mb_On");
constexpr auto mi_OnMessage = VarOf<std::int32_t>(kVars, "mi_OnMessage");
constexpr auto mo_Volume = VarOf<ObjRef>(kVars, "mo_Volume");
constexpr auto mb_CustomMessages = VarOf<std::int32_t>(kVars, "mb_CustomMessages");
constexpr auto mi_OffMessage = VarOf<std::int32_t>(kVars, "mi_OffMessage");
constexpr auto mk_owner = VarOf<std::int32_t>(kVars, "mk_owner");
constexpr auto mb_ChooseByAction = VarOf<std::int32_t>(kVars, "mb_ChooseByAction");
constexpr auto mi_ReactionAction = VarOf<std::int32_t>(kVars, "mi_ReactionAction");
constexpr auto mo_Volume5 = VarOf<ObjRef>(kVars, "mo_Volume5");
constexpr auto mo_Volume6 = VarOf<ObjRef>(kVars, "mo_Volume6");
constexpr auto mo_Volume7 = VarOf<ObjRef>(kVars, "mo_Volume7");

// These two bits form the saved value, so changing them would make values already stored read back
// wrongly.
constexpr std::int32_t kOnBit = 16;
constexpr std::int32_t kReadyBit = 32;
constexpr float kContactSpeed = 0.5f;
constexpr const char* kNoOwnerText = "IO_ContactReaction: no owner key";

// Shared by bhv_Messages and bhv_Start; the key is refreshed on each call, before the caller takes
// the function from it.
KeyCache<1>& React()
{
    static KeyCache keys({KeySpec{type::Function, kReactKey}});
    keys.Refresh();
    return keys;
}

// An actor of one of the manager's three lists inside the volume and moving.
bool AnyContact(OBJ_GameObject* volume)
{
    static KeyCache keys({KeySpec{type::Object, Actor_Manager::kObjectKey}});
    keys.Refresh();
    std::array<ObjRef, 64> actors{};
    for (std::int32_t list = 0; list < 3; ++list)
    {
        // The array is reused for each list, so only the first count entries belong to the current
        // one; reading further could pick up actors from an earlier, longer list.
        const std::int32_t count = Actor_Manager::fn_CopyActiveActors(keys[0], list, actors);
        for (std::int32_t i = 0; i < count; ++i)
        {
            OBJ_GameObject* actor = ObjectOf(actors[static_cast<std::size_t>(i)]);
            // The reference may resolve to no object, so that is tested first. The speed must be
            // above 0.5: an actor standing still in the volume, or moving at exactly 0.5, is no
            // contact.
            if (actor && AI_Col_IsObjectInBV(volume, actor) && AI_Dyn_GetSpeedNorm(actor) > kContactSpeed)
            {
                return true;
            }
        }
    }
    return false;
}
} // namespace

int bhv_Messages()
{
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(AI_CurObject);
    constexpr int kRestWaits = 0;
    ForEachMessageUntil(AI_CurObject,
                        [&](const AI_Message& message)
                        {
                            if (!Get(self, mb_CustomMessages))
                            {
                                return kGoOn;
                            }
                            // The on pair is tested before the off pair, so if both fields match
                            // the same message it counts as on.
                            if (objects::MatchesPair(Get(self, mi_OnMessage), message.id, message.i1))
                            {
                                // A repeated on message finds mb_On already set and leaves the
                                // running track alone.
                                if (!Get(self, mb_On))
                                {
                                    Set(self, mb_On, 1);
                                    AI_Flow_SwitchTrack(2, React().Function(0));
                                }
                                return kRestWaits;
                            }
                            if (objects::MatchesPair(Get(self, mi_OffMessage), message.id, message.i1))
                            {
                                if (Get(self, mb_On))
                                {
                                    // The flag and the track change together: the flag is what
                                    // gets saved, and bhv_Start uses it to decide whether track 2
                                    // runs again.
                                    Set(self, mb_On, 0);
                                    AI_Flow_StopTrack(2);
                                }
                                return kRestWaits;
                            }
                            // Reached only with custom messages enabled and when the message
                            // matched neither configured pair.
                            if (message.id == objects::kMsgNotify && message.i1 == objects::kNotifyCheckpoint)
                            {
                                fn_Mem_Save(me);
                            }
                            return kGoOn;
                        });
    return kGoOn;
}

int bhv_Start()
{
    static KeyCache keys({KeySpec{type::Function, kMessagesKey}});
    keys.Refresh();
    // The load has to come before the test of mb_On, since it may change the flag. If nothing is
    // loaded, mb_On keeps the value it already had.
    fn_Mem_Load(RefOf(AI_CurObject));
    if (Get(AI_CurInstance, mb_On))
    {
        AI_Flow_SwitchTrack(2, React().Function(0));
    }
    AI_Flow_SwitchTrack(0, keys.Function(0));
    return kGoOn;
}

int bhv_React()
{
    AI_Instance* self = AI_CurInstance;
    OBJ_GameObject* me = AI_CurObject;
    // Once mb_Ready is set the check is skipped. A check that succeeds lets the same run go on to
    // the contact test.
    if (!Get(self, mb_Ready))
    {
        std::int32_t ready = 0;
        fn_CheckReady(RefOf(me), &ready);
        if (!ready)
        {
            return kGoOn;
        }
    }
    OBJ_GameObject* volume = ObjectOf(Get(self, mo_Volume));
    if (!volume)
    {
        return kGoOn;
    }
    if (AnyContact(volume))
    {
        // There is no latch here: the action is set again on each run for as long as the contact
        // lasts.
        AI_Act_SetAction(me, Get(self, mi_ReactionAction));
    }
    return kGoOn;
}

// Reports mb_Ready through the out value after trying to set it from the object's action. With
// mb_ChooseByAction, an ended action 5, 6 or 7 picks the reaction and the volume: 6 gives reaction
// 11 and mo_Volume6. Without it, action 2 is enough, ended or not.
void fn_CheckReady(ObjRef object, std::int32_t* ready)
{
    Procedure frame(object, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* me = frame.object();
    // The out value is written on this path too, so the caller can rely on it without an instance.
    if (!self)
    {
        *ready = 0;
        return;
    }
    const std::int32_t action = AI_Act_GetAction(me);
    if (Get(self, mb_ChooseByAction))
    {
        struct Choice
        {
            std::int32_t ended;
            std::int32_t reaction;
            Var<ObjRef> volume;
        };
        static constexpr Choice kChoices[] = {{5, 10, mo_Volume5}, {6, 11, mo_Volume6}, {7, 12, mo_Volume7}};
        // While the action is still playing nothing is chosen, and the caller gets mb_Ready as it
        // stands. An ended action outside the table has the same result.
        if (AI_Act_IsActionEnded(me))
        {
            for (const Choice& choice : kChoices)
            {
                if (action == choice.ended)
                {
                    Set(self, mi_ReactionAction, choice.reaction);
                    Set(self, mo_Volume, Get(self, choice.volume));
                    Set(self, mb_Ready, 1);
                }
            }
        }
    }
    else if (action == 2)
    {
        // This branch sets no volume, so mo_Volume must already be filled or bhv_React stops at
        // its null test.
        Set(self, mb_Ready, 1);
        Set(self, mi_ReactionAction, 6);
    }
    *ready = Get(self, mb_Ready);
}

void fn_Mem_Save(ObjRef object)
{
    Procedure frame(object, kModel);
    const AI_Instance* self = frame.instance();
    if (self && Get(self, mk_owner) != objects::kNone)
    {
        // On but not ready is stored as 16, ready but off as 32, both as 48. With neither, 0 is
        // still stored, so a later load clears both flags.
        objects::SaveValue(Get(self, mk_owner), kNoOwnerText,
                           (Get(self, mb_On) ? kOnBit : 0) | (Get(self, mb_Ready) ? kReadyBit : 0));
    }
}

void fn_Mem_Load(ObjRef object)
{
    Procedure frame(object, kModel);
    AI_Instance* self = frame.instance();
    std::int32_t value = 0;
    // The flags change only after a successful load; without an instance, an owner key or a stored
    // value they keep what they had.
    if (self && Get(self, mk_owner) != objects::kNone && objects::LoadValue(Get(self, mk_owner), kNoOwnerText, &value))
    {
        Set(self, mb_On, (value & kOnBit) ? 1 : 0);
        Set(self, mb_Ready, (value & kReadyBit) ? 1 : 0);
    }
}

} // namespace scripts::IO_ContactReaction
