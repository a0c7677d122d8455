/*
 * Tests whether the main actor touches the zone and, on the change from outside to inside, sends a
 * music request if the zone is set to do so. Set-up clears the saved value and counts the links,
 * start loads that value and puts bhv_ZoneTest on track 2; set-up has to come first, or it would
 * wipe what start loaded. mi_Inside carries the state from one test to the next. The saved value
 * goes out through fn_MusicZone_Save, on a checkpoint message or on the save event.
 */
#include "scripts/levels/music_zone.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/airun.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aicolnear.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aisound.h"
#include "scripts/enemies/coordination/linkidle.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/protocol.h"
#include "scripts/objects/savedrecord.h"

namespace scripts::Music_Zone
{
namespace
{
constexpr auto mi_Saved = VarOf<std::int32_t>(kVars, "mi_Saved");
// 1 from an accepted entry until a test finds the main actor outside; it keeps one visit from
// sending more than one request.
constexpr auto mi_Inside = VarOf<std::int32_t>(kVars, "mi_Inside");
// Only the value 1 sends the request; with another value the entry is still marked in mi_Inside.
constexpr auto mi_RequestOnEntry = VarOf<std::int32_t>(kVars, "mi_RequestOnEntry");
constexpr auto mi_MusicRow = VarOf<std::int32_t>(kVars, "mi_MusicRow");
constexpr auto mao_Links = RunOf<ObjRef>(kVars, "mao_Links");
constexpr auto mi_LinkCount = VarOf<std::int32_t>(kVars, "mi_LinkCount");
constexpr auto mk_owner = VarOf<std::int32_t>(kVars, "mk_owner");
constexpr auto ms_MusicEvent = VarOf<std::uint32_t>(kVars, "ms_MusicEvent");
} // namespace

int bhv_Messages()
{
    const ObjRef zone = RefOf(AI_CurObject);
    ForEachMessage(AI_CurObject,
                   [&](const AI_Message& message)
                   {
                       if (message.id == objects::kMsgNotify && message.i1 == objects::kNotifyCheckpoint)
                       {
                           fn_MusicZone_Save(zone);
                       }
                   });
    return kGoOn;
}

int bhv_Setup()
{
    AI_Instance* self = AI_CurInstance;
    Set(self, mi_Saved, 0);
    // A second set-up counts the links again: only whether the count is above 0 is ever asked.
    std::int32_t count = Get(self, mi_LinkCount);
    for (std::uint32_t i = 0; i < kLinks; ++i)
    {
        // Two filled slots of four add 2; a second set-up makes it 4, still above 0.
        count = WrappingSum(count, GetAt(self, mao_Links, i) != kNoObject ? 1 : 0);
    }
    Set(self, mi_LinkCount, count);
    return kGoOn;
}

int bhv_Start()
{
    // Static, so the zones share one cache; it is refreshed at each start before the function is
    // taken from it by index.
    static KeyCache keys({KeySpec{type::Function, kZoneTestKey}});
    keys.Refresh();
    fn_MusicZone_Load(RefOf(AI_CurObject));
    AI_Flow_SwitchTrack(2, keys.Function(0));
    return kGoOn;
}

int bhv_Save()
{
    fn_MusicZone_Save(RefOf(AI_CurObject));
    return kGoOn;
}

int bhv_ZoneTest()
{
    AI_Instance* self = AI_CurInstance;
    const ObjRef zone = RefOf(AI_CurObject);
    if (AI_Col_TestObjects(AI_CurObject, ObjectOf(kMainActor)))
    {
        if (Get(self, mi_Inside) == 1)
        {
            return kGoOn;
        }
        std::int32_t idle = 0;
        // fn_MusicZone_AreLinksIdle answers 1 when there are no links, which would hold such a
        // zone back for good. Skipping the call leaves idle at 0, so a zone without links goes
        // straight to its request.
        if (Get(self, mi_LinkCount) > 0)
        {
            fn_MusicZone_AreLinksIdle(zone, &idle);
        }
        if (idle)
        {
            // mi_Inside stays 0 here, so the next test asks again: the music can still start while
            // the main actor stands inside, once a link reports activity.
            return kGoOn;
        }
        if (Get(self, mi_RequestOnEntry) == 1)
        {
            AI_Snd_MusicRequest(AI_CurObject, Get(self, mi_MusicRow), Get(self, ms_MusicEvent));
        }
        Set(self, mi_Inside, 1);
    }
    else if (Get(self, mi_Inside) == 1)
    {
        // Leaving rearms the zone for the next entry.
        Set(self, mi_Inside, 0);
    }
    return kGoOn;
}

void fn_MusicZone_Save(ObjRef zone)
{
    Procedure frame(zone, kModel);
    const AI_Instance* self = frame.instance();
    if (self && Get(self, mk_owner) != objects::kNone)
    {
        objects::SaveValue(Get(self, mk_owner), "", Get(self, mi_Saved));
    }
}

void fn_MusicZone_Load(ObjRef zone)
{
    Procedure frame(zone, kModel);
    AI_Instance* self = frame.instance();
    std::int32_t value = 0;
    // The value is taken over only when the load reports success; otherwise mi_Saved keeps what it
    // had, 0 after set-up.
    if (self && Get(self, mk_owner) != objects::kNone && objects::LoadValue(Get(self, mk_owner), "", &value))
    {
        Set(self, mi_Saved, value);
    }
}

void fn_MusicZone_AreLinksIdle(ObjRef zone, std::int32_t* out)
{
    Procedure frame(zone, kModel);
    const AI_Instance* self = frame.instance();
    *out = 1;
    // The answer is also the loop condition, so the first active link ends the search: with link 0
    // idle and link 1 active, links 2 and 3 are not asked. Without an instance or links it stays
    // 1.
    for (std::uint32_t i = 0; self && i < kLinks && *out; ++i)
    {
        const ObjRef link = GetAt(self, mao_Links, i);
        if (link != kNoObject)
        {
            coordination::fn_IsLinkIdle(link, out);
        }
    }
}

} // namespace scripts::Music_Zone
