/*
 * Counts hurt messages from objects of one model and breaks the obstacle once the count reaches
 * mi_HitsNeeded. bhv_Init puts bhv_Messages on track 0 and restores the saved state; bhv_Messages
 * then passes a hit to fn_CountHit, which calls fn_Break at the threshold. The break has two
 * steps: the receivers are told and the obstacle is cleared away at once, while the pieces change
 * only when a delayed message the object sends to itself comes back through bhv_Messages.
 * mi_Broken links these paths: it blocks further hits and is the one value saved.
 */
#include "scripts/objects/io_enemybreakable.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "platform/addr32.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/protocol.h"
#include "scripts/objects/savedrecord.h"

namespace scripts::IO_EnemyBreakable
{
namespace
{
constexpr auto mi_HitCount = VarOf<std::int32_t>(kVars, "mi_HitCount");
constexpr auto mi_Broken = VarOf<std::int32_t>(kVars, "mi_Broken");
constexpr auto mai_BreakMsgParam = RunOf<std::int32_t>(kVars, "mai_BreakMsgParam");
constexpr auto mao_BreakPieces = RunOf<ObjRef>(kVars, "mao_BreakPieces");
constexpr auto mai_BreakMsgValue = RunOf<std::int32_t>(kVars, "mai_BreakMsgValue");
constexpr auto mf_PieceDelay = VarOf<float>(kVars, "mf_PieceDelay");
constexpr auto maf_BreakMsgDelay = ArrayOf<float>(kVars, "maf_BreakMsgDelay");
constexpr auto mi_HitsNeeded = VarOf<std::int32_t>(kVars, "mi_HitsNeeded");
constexpr auto mao_BreakTargets = RunOf<ObjRef>(kVars, "mao_BreakTargets");
constexpr auto mai_BreakMsgId = RunOf<std::int32_t>(kVars, "mai_BreakMsgId");
constexpr auto mao_HiddenOnBreak = RunOf<ObjRef>(kVars, "mao_HiddenOnBreak");
// Key of the saved record; with objects::kNone the state is neither saved nor loaded.
constexpr auto mk_owner = VarOf<std::int32_t>(kVars, "mk_owner");

constexpr std::int32_t kWholeAction = 0;
constexpr std::int32_t kBrokenAction = 1;
constexpr const char* kNoOwnerText = "The owner key is not set for this object";

// Gives the same action to each piece that is set; an empty slot is skipped.
void SetPieces(const AI_Instance* self, std::int32_t action)
{
    for (std::uint32_t i = 0; i < mao_BreakPieces.count; ++i)
    {
        if (OBJ_GameObject* piece = ObjectOf(GetAt(self, mao_BreakPieces, i)))
        {
            AI_Act_SetAction(piece, action);
        }
    }
}

// The obstacle out of the way: hidden, without collision, its three objects hidden.
void ClearAway(OBJ_GameObject* object, const AI_Instance* self)
{
    AI_Obj_SetUpdateDisabled(object, 1);
    AI_Col_ChangeGeometryFlags(object, 0, 255);
    for (std::uint32_t i = 0; i < mao_HiddenOnBreak.count; ++i)
    {
        if (OBJ_GameObject* hidden = ObjectOf(GetAt(self, mao_HiddenOnBreak, i)))
        {
            AI_Obj_SetUpdateDisabled(hidden, 1);
        }
    }
}
} // namespace

int bhv_Messages()
{
    // The cache is static, so all instances of this model share it; it is refreshed before the key
    // is read.
    static KeyCache keys({KeySpec{type::Model, kBreakerModelKey}});
    keys.Refresh();
    const AI_Model* breakers = ADDR32_ToPtrAs<AI_Model>(keys[0]);
    OBJ_GameObject* me = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    ForEachMessage(me,
                   [&](const AI_Message& message)
                   {
                       OBJ_GameObject* sender = ObjectOf(message.sender);
                       if (message.id == objects::kMsgHurt)
                       {
                           // mi_Broken is read anew for each message, so once one hit breaks the
                           // obstacle, later hits in the same run are ignored. Nothing counts when
                           // the sender is gone or the breakers' model is not found.
                           if (!Get(self, mi_Broken) && sender && breakers && AI_Inst_IsModel(sender, breakers))
                           {
                               fn_CountHit(RefOf(me));
                           }
                       }
                       else if (message.id == objects::kMsgSwitchOn)
                       {
                           // Only the delayed message from fn_Break has the object itself as
                           // sender; the same id from another object does nothing here.
                           if (sender == me)
                           {
                               fn_PiecesBroken(RefOf(me));
                           }
                       }
                       else if (message.id == objects::kMsgNotify && message.i1 == objects::kNotifyCheckpoint)
                       {
                           fn_Mem_Save(RefOf(me));
                       }
                   });
    return kGoOn;
}

int bhv_Hide()
{
    AI_Obj_SetUpdateDisabled(AI_CurObject, 1);
    return kGoOn;
}

int bhv_Init()
{
    static KeyCache keys({KeySpec{type::Function, kMessagesKey}});
    keys.Refresh();
    const ObjRef me = RefOf(AI_CurObject);
    AI_Msg_EnableReceive(AI_CurObject);
    AI_Flow_SwitchTrack(0, keys.Function(0));
    // The pieces are made whole before the load, because fn_Mem_Load may put them in the broken
    // action; in the other order a saved break would be undone. Without a saved value they stay
    // whole.
    fn_PiecesWhole(me);
    fn_Mem_Load(me);
    return kGoOn;
}

int bhv_Save()
{
    fn_Mem_Save(RefOf(AI_CurObject));
    return kGoOn;
}

// Adds the hit first and compares afterwards: with 3 needed and 2 counted, this hit makes 3 and
// breaks the obstacle. A threshold of 1 therefore breaks on the first hit.
void fn_CountHit(ObjRef object)
{
    Procedure frame(object, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    Set(self, mi_HitCount, WrappingSum(Get(self, mi_HitCount), 1));
    if (Get(self, mi_HitCount) >= Get(self, mi_HitsNeeded) && Get(self, mi_Broken) == 0)
    {
        fn_Break(object);
    }
}

// Does not test mi_Broken itself: fn_CountHit does so before calling, and a second call would tell
// the receivers again.
void fn_Break(ObjRef object)
{
    Procedure frame(object, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    fn_SendBreakMessages(object);
    ClearAway(frame.object(), self);
    AI_Message pieces;
    AI_Msg_Reset(&pieces);
    // bhv_Messages compares the sender with the object, so the message must carry the object's own
    // reference to reach fn_PiecesBroken.
    pieces.sender = frame.self();
    pieces.id = objects::kMsgSwitchOn;
    AI_Msg_SendDelayed(frame.object(), &pieces, Get(self, mf_PieceDelay));
    // Set without waiting for the pieces: a save made during mf_PieceDelay already records the
    // break, and a load from it puts the pieces straight into their broken action.
    Set(self, mi_Broken, 1);
}

// The five break runs are parallel: index 2 of targets, ids, params, values and delays together
// describes the third message. An empty target skips only its own slot, and a null instance ends
// the loop before it starts.
void fn_SendBreakMessages(ObjRef object)
{
    Procedure frame(object, kModel);
    const AI_Instance* self = frame.instance();
    for (std::uint32_t i = 0; self && i < kMessages; ++i)
    {
        OBJ_GameObject* target = ObjectOf(GetAt(self, mao_BreakTargets, i));
        if (!target)
        {
            continue;
        }
        AI_Message message;
        // Reset first, because only the sender, the id, i1 and i2 are filled in below.
        AI_Msg_Reset(&message);
        message.sender = frame.self();
        message.id = GetAt(self, mai_BreakMsgId, i);
        message.i1 = GetAt(self, mai_BreakMsgParam, i);
        message.i2 = GetAt(self, mai_BreakMsgValue, i);
        objects::SendAfter(target, message, GetAt(self, maf_BreakMsgDelay, i));
    }
}

void fn_PiecesBroken(ObjRef object)
{
    Procedure frame(object, kModel);
    SetPieces(frame.instance(), kBrokenAction);
}

void fn_PiecesWhole(ObjRef object)
{
    Procedure frame(object, kModel);
    SetPieces(frame.instance(), kWholeAction);
}

// Stores mi_Broken alone; the hit count is not part of the record. An object without an owner key
// is passed over silently here, while fn_Mem_Load reports it.
void fn_Mem_Save(ObjRef object)
{
    Procedure frame(object, kModel);
    const AI_Instance* self = frame.instance();
    if (self && Get(self, mk_owner) != objects::kNone)
    {
        objects::SaveValue(Get(self, mk_owner), kNoOwnerText, Get(self, mi_Broken));
    }
}

void fn_Mem_Load(ObjRef object)
{
    Procedure frame(object, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    if (Get(self, mk_owner) == objects::kNone)
    {
        Diag_Hook(kNoOwnerText, {static_cast<float>(frame.self())});
        return;
    }
    std::int32_t broken = 0;
    // When no value is loaded, mi_Broken and the pieces keep the state they had before the call.
    if (!objects::LoadValue(Get(self, mk_owner), kNoOwnerText, &broken))
    {
        return;
    }
    Set(self, mi_Broken, broken);
    SetPieces(self, broken ? kBrokenAction : kWholeAction);
    // A saved break keeps the obstacle out of the way, as the break left it; nothing is told again.
    if (broken)
    {
        ClearAway(frame.object(), self);
    }
}

} // namespace scripts::IO_EnemyBreakable
