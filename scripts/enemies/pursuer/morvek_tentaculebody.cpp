// The tentacle's channel objects, cached when it enters its first set-up, and the start of its behaviour.
#include "scripts/enemies/pursuer/morvek_body.h"

#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aiflow.h"
#include "scripts/enemies/pursuer/morvek_tentacule_rows.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::Morvek_Tentacule
{
namespace
{
constexpr std::uint32_t kBehaviourKey = 0x1a0067c4;
const KeySpec kTentaculebodyKeys[] = {{39, kBehaviourKey}};

// One row ties a channel id of the animated model to the block variable that caches its object,
// and to the message reported when the lookup gives nothing.
struct Channel
{
    std::int32_t id;
    Var<ObjRef> var;
    const char* missing;
};
constexpr Channel kChannels[] = {
    {1, VarOf<ObjRef>(kStatedRows, "mo_Bone_Root"), "Enemies::Morvek : C_Tentacule_Channel_Root not set"},
    {2, VarOf<ObjRef>(kStatedRows, "mo_Bone_Length"), "Enemies::Morvek : C_Tentacule_Channel_Lenght not set"},
    {4, VarOf<ObjRef>(kStatedRows, "mo_Bone_CurveA"), "Enemies::Morvek : C_Tentacule_Channel_Curve_A not set"},
    {6, VarOf<ObjRef>(kStatedRows, "mo_Bone_CurveC"), "Enemies::Morvek : C_Tentacule_Channel_Curve_C not set"},
    {9, VarOf<ObjRef>(kStatedRows, "mo_Bone_Tip"), "Enemies::Morvek : C_Tentacule_Channel_Tip not set"},
};
} // namespace

// Needs the actor's instance: without one it returns before any lookup and before the track
// switch. A missing channel doesn't stop the rest: it is reported, the loop goes on to the next
// row, and track 2 still gets its behaviour at the end.
void fn_Tentacule_CheckChannels(ObjRef actor)
{
    static KeyCache<1> cache(kTentaculebodyKeys);
    Procedure frame(actor);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    cache.Refresh();
    for (const Channel& c : kChannels)
    {
        OBJ_GameObject* channel = AI_Ani_GetChannelObject(frame.object(), c.id);
        // Stored before the check, so a failed lookup also overwrites the variable and no
        // reference from an earlier call stays behind.
        Set(self, c.var, RefOf(channel));
        if (!channel)
        {
            Diag_Hook(c.missing);
        }
    }
    // The key is the one the model description lists as kAttackKey, for track 2.
    AI_Flow_SwitchTrack(2, cache.Function(0));
}

} // namespace scripts::Morvek_Tentacule
