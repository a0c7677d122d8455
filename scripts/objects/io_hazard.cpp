/*
 * Hurts the actors inside a volume for as long as the zone is switched on. bhv_Start restores the
 * saved state and starts the message loop on track 0; the loop starts and stops bhv_Hurt on track
 * 2, which hands the zone and a skip mask to the actor manager. fn_BuildHurtMessage fills in the
 * hit for one actor from the zone's settings. mb_On and track 2 must change together, and mb_On is
 * the part that is saved under the owner key.
 */
#include "scripts/objects/io_hazard.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aicolvolume.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "scripts/enemies/brute/actor_manager.h"
#include "scripts/enemies/brute/actor_manager_model.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/protocol.h"
#include "scripts/objects/savedrecord.h"

#include <algorithm>

namespace scripts::IO_Hazard
{
namespace
{
constexpr auto mf_LastHurtTime = VarOf<float>(kVars, "mf_LastHurtTime");
constexpr auto mb_On = VarOf<std::int32_t>(kVars, "mb_On");
constexpr auto mi_OnMessage = VarOf<std::int32_t>(kVars, "mi_OnMessage");
constexpr auto mb_CustomMessages = VarOf<std::int32_t>(kVars, "mb_CustomMessages");
constexpr auto mf_Damage = VarOf<float>(kVars, "mf_Damage");
constexpr auto mi_OffMessage = VarOf<std::int32_t>(kVars, "mi_OffMessage");
constexpr auto mf_Period = VarOf<float>(kVars, "mf_Period");
constexpr auto mi_HurtCode = VarOf<std::int32_t>(kVars, "mi_HurtCode");
constexpr auto mb_SkipMainActor = VarOf<std::int32_t>(kVars, "mb_SkipMainActor");
constexpr auto mi_HurtKind = VarOf<std::int32_t>(kVars, "mi_HurtKind");
constexpr auto mk_owner = VarOf<std::int32_t>(kVars, "mk_owner");
constexpr auto mi_HurtInfo = VarOf<std::int32_t>(kVars, "mi_HurtInfo");
constexpr auto mb_SkipMisc1 = VarOf<std::int32_t>(kVars, "mb_SkipMisc1");
constexpr auto mi_CellsX = VarOf<std::int32_t>(kVars, "mi_CellsX");
constexpr auto mi_CellsY = VarOf<std::int32_t>(kVars, "mi_CellsY");
constexpr auto mb_SkipMisc2 = VarOf<std::int32_t>(kVars, "mb_SkipMisc2");

constexpr std::int32_t kCoded = 1;
constexpr std::int32_t kGrid = 2;
constexpr std::int32_t kDefaultKind = 12;
constexpr std::int32_t kOnValue = 16;
constexpr std::int32_t kGroundReport = 64;
constexpr const char* kNoOwnerText = "IO_Hazard: no owner key";

KeyCache<1>& Hurt()
{
    static KeyCache keys({KeySpec{type::Function, kHurtKey}});
    keys.Refresh();
    return keys;
}

// The test on mb_On makes a repeated on message harmless: the hurt track is not started again
// while it runs.
void SwitchOn(AI_Instance* self)
{
    if (!Get(self, mb_On))
    {
        Set(self, mb_On, 1);
        AI_Flow_SwitchTrack(2, Hurt().Function(0));
    }
}

void SwitchOff(AI_Instance* self)
{
    if (Get(self, mb_On))
    {
        Set(self, mb_On, 0);
        AI_Flow_StopTrack(2);
    }
}

// A configured message: its id in the low half and, from 0x10000 on, its parameter in the high half.
bool Matches(const AI_Message& message, std::int32_t configured)
{
    const auto word = static_cast<std::uint32_t>(configured);
    return message.id == static_cast<std::int32_t>(word & 0xFFFFu) &&
           (word < 0x10000u || message.i1 == static_cast<std::int32_t>(word >> 16));
}

// The cell index under the local coordinate: truncated toward zero and kept inside the grid (one cell
// at least).
float Cell(float local, std::int32_t cells)
{
    // With 4 cells, 2.7 gives 2, 6.2 is held at 3 and -1.5 at 0. The count is raised to at least 1
    // so that the upper bound never falls below the lower one, which std::clamp requires.
    const float truncated = local - AI_Math_ModFloat(local, 1.0f);
    const float last = static_cast<float>(std::max(cells, 1) - 1);
    return std::clamp(truncated, 0.0f, last);
}
} // namespace

int bhv_Messages()
{
    AI_Instance* self = AI_CurInstance;
    const ObjRef hazard = RefOf(AI_CurObject);
    constexpr int kRestWaits = 0;
    ForEachMessageUntil(AI_CurObject,
                        [&](const AI_Message& message)
                        {
                            const bool event = message.id == objects::kMsgEvent;
                            // With custom messages on, the standard switch messages and events are
                            // no longer looked at unless they are the configured pair. A
                            // configured match ends the pass at once; a standard one goes on to
                            // the next message. The checkpoint test below serves both modes.
                            if (Get(self, mb_CustomMessages))
                            {
                                if (Matches(message, Get(self, mi_OnMessage)))
                                {
                                    SwitchOn(self);
                                    return kRestWaits;
                                }
                                if (Matches(message, Get(self, mi_OffMessage)))
                                {
                                    SwitchOff(self);
                                    return kRestWaits;
                                }
                            }
                            else if (message.id == objects::kMsgSwitchOn || (event && message.i1 == objects::kEventOn))
                            {
                                SwitchOn(self);
                            }
                            else if (message.id == objects::kMsgSwitchOff ||
                                     (event && message.i1 == objects::kEventOff))
                            {
                                SwitchOff(self);
                            }
                            if (message.id == objects::kMsgNotify && message.i1 == objects::kNotifyCheckpoint)
                            {
                                fn_Mem_Save(hazard);
                            }
                            return kGoOn;
                        });
    return kGoOn;
}

int bhv_Hurt()
{
    static KeyCache keys({KeySpec{type::Object, Actor_Manager::kObjectKey}});
    keys.Refresh();
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    OBJ_GameObject* main = ObjectOf(kMainActor);
    const bool busy = main && AI_Col_HasReport(main, kGroundReport);
    const float now = AI_Time_GetCurrent();
    // A last hurt time ahead of the clock means the clock has gone back. With a period of 2, a
    // stored 500 at time 20 becomes 18, one full period ago, instead of holding the period open
    // until the clock passes 500 again.
    if (Get(self, mf_LastHurtTime) > now)
    {
        Set(self, mf_LastHurtTime, now - Get(self, mf_Period));
    }
    const bool periodOver = AI_Time_IsElapsed(Get(self, mf_LastHurtTime), Get(self, mf_Period)) != 0;
    // The pace drops only while the main actor has the ground report; without that report, or
    // without a main actor, the zone runs every frame. Under the report the grid kind goes to
    // every fifth frame once its period is over, and until then it shares the every-other-frame
    // pace of the other kinds. The period therefore sets the pace and does not block hits.
    const bool runs = !busy                                           ? true
                      : periodOver && Get(self, mi_HurtKind) == kGrid ? AI_Flow_EveryFifthFrame(object) != 0
                                                                      : AI_Flow_EveryOtherFrame(object) != 0;
    if (!runs)
    {
        return kGoOn;
    }
    // Each flag is reduced to its own bit, so a nonzero setting other than 1 cannot spill into
    // another. The second misc flag is bit 2 and the first is bit 4: skipping the main actor and
    // the first misc group gives 5.
    const std::int32_t mask =
        (Get(self, mb_SkipMainActor) ? 1 : 0) + (Get(self, mb_SkipMisc2) ? 2 : 0) + (Get(self, mb_SkipMisc1) ? 4 : 0);
    std::int32_t count = 0;
    Actor_Manager::fn_SendHitToActorsInVolume(keys[0], &count, RefOf(object), mask);
    // A pass that hit nobody leaves the time alone, so the period runs from the last real hit.
    if (count > 0)
    {
        Set(self, mf_LastHurtTime, now);
    }
    return kGoOn;
}

int bhv_Init()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    AI_Msg_EnableReceive(object);
    if (Get(self, mi_HurtKind) == kDefaultKind)
    {
        Set(self, mi_HurtInfo, 1);
    }
    if (Get(self, mk_owner) != objects::kNone)
    {
        objects::CheckOwnerKey(Get(self, mk_owner), "IO_Hazard: the owner key is not the object's own key");
    }
    // A missing flag is only reported; the zone goes on working with what it has.
    if (!AI_Obj_TestExtendedFlags(object, 0x1000))
    {
        Diag_Hook("IO_Hazard: no extended flag 0x1000");
    }
    return kGoOn;
}

int bhv_Start()
{
    static KeyCache keys({KeySpec{type::Function, kMessagesKey}});
    keys.Refresh();
    AI_Instance* self = AI_CurInstance;
    // Kind 0 is replaced before either track starts, so a hurt message built from then on carries
    // 12.
    if (Get(self, mi_HurtKind) == 0)
    {
        Set(self, mi_HurtKind, kDefaultKind);
    }
    fn_Mem_Load(RefOf(AI_CurObject));
    // The load above may have changed mb_On, so the test has to follow it. The track is started
    // directly because SwitchOn would see mb_On already set and do nothing.
    if (Get(self, mb_On))
    {
        AI_Flow_SwitchTrack(2, Hurt().Function(0));
    }
    AI_Flow_SwitchTrack(0, keys.Function(0));
    return kGoOn;
}

int bhv_Save()
{
    fn_Mem_Save(RefOf(AI_CurObject));
    return kGoOn;
}

void fn_BuildHurtMessage(ObjRef hazard, AI_Message* out, ObjRef actor)
{
    Procedure frame(hazard, kModel);
    const AI_Instance* self = frame.instance();
    AI_Msg_Reset(out);
    out->sender = frame.self();
    out->object = frame.self();
    out->id = objects::kMsgHurt;
    // Without an instance the message still goes back with its sender, object and id, but with no
    // damage, code or place.
    if (!self)
    {
        return;
    }
    OBJ_GameObject* object = frame.object();
    const MATH_Vector at = PositionOf(frame.self());
    out->vec1 = at;
    out->f1 = Get(self, mf_Damage);
    const std::int32_t kind = Get(self, mi_HurtKind);
    // Kind 1 packs the configured code: 3 becomes 0x300 + 0x106814 = 0x106B14. Other kinds pack
    // themselves: 12 becomes 12 * 16 + 1 = 193, and the grid kind 33. Shifting as unsigned and
    // adding with wrap keep large or negative settings defined.
    out->i1 =
        kind == kCoded
            ? WrappingSum(static_cast<std::int32_t>(static_cast<std::uint32_t>(Get(self, mi_HurtCode)) << 8), 0x106814)
            : WrappingSum(static_cast<std::int32_t>(static_cast<std::uint32_t>(kind) << 4), 1);
    out->i2 = Get(self, mi_HurtInfo);
    if (kind != kGrid)
    {
        return;
    }
    const MATH_Vector actorAt = PositionOf(actor);
    const MATH_Vector offset{actorAt.x - at.x, actorAt.y - at.y, actorAt.z - at.z};
    MATH_Vector local{};
    // The offset is turned into the zone's own axes, snapped to a cell there and turned back, so
    // the grid follows the zone's rotation. For an unrotated zone at (10, 0) with 4 by 4 cells, an
    // actor at (12.7, 1.2) gives cell centre (2.5, 1.5) and the place (12.5, 1.5). The height
    // comes from the top of the volume, not from the actor.
    AI_Obj_DirToLocal(object, &offset, &local);
    MATH_Vector top{};
    AI_Col_GetBVMax(object, &top);
    const MATH_Vector cell{Cell(local.x, Get(self, mi_CellsX)) + 0.5f, Cell(local.y, Get(self, mi_CellsY)) + 0.5f,
                           top.z};
    MATH_Vector world{};
    AI_Obj_DirToWorld(object, &cell, &world);
    out->vec1 = {at.x + world.x, at.y + world.y, at.z + world.z};
}

void fn_Mem_Save(ObjRef hazard)
{
    Procedure frame(hazard, kModel);
    const AI_Instance* self = frame.instance();
    if (self && Get(self, mk_owner) != objects::kNone)
    {
        objects::SaveValue(Get(self, mk_owner), kNoOwnerText, Get(self, mb_On) ? kOnValue : 0);
    }
}

void fn_Mem_Load(ObjRef hazard)
{
    Procedure frame(hazard, kModel);
    AI_Instance* self = frame.instance();
    std::int32_t value = 0;
    // Without an owner key or a stored value mb_On keeps its configured setting. Only the flag
    // changes here; starting the hurt track is left to bhv_Start.
    if (self && Get(self, mk_owner) != objects::kNone && objects::LoadValue(Get(self, mk_owner), kNoOwnerText, &value))
    {
        Set(self, mb_On, (value & kOnValue) ? 1 : 0);
    }
}

} // namespace scripts::IO_Hazard
