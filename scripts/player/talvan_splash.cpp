// Particles of the player's body: splashes while it acts on splash ground and drips after it left it, each
// more sparse over ten seconds, and one burst of four generators spanned between limbs.
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aipartgen.h"
#include "engine/collision/colvec.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_vars.h"

#include <iterator>

namespace scripts::Talvan
{
namespace
{
// Adds particle entries at the positions of the player's limb and channel objects. The splash and
// the drip share one generator and the timing test EmissionDue, which compares a phase start and
// an emission stamp held in the instance's variables. As they share the generator, each sets
// parameter 1 on it before adding its entries. The burst has no timing of its own and emits on
// every call.
constexpr std::uint32_t kSplashGeneratorKey = 0x8700536E;
constexpr float kPhase = 10.0f;

OBJ_GameObject* SplashGenerator()
{
    static KeyCache<1> cache({{type::Object, kSplashGeneratorKey}});
    cache.Refresh();
    return cache.Object(0);
}

MATH_Vector PositionOfRef(ObjRef reference)
{
    MATH_Vector p{};
    AI_Obj_GetPosition(ObjectOf(reference), &p);
    return p;
}

// Whether the phase that began at the start still runs and its next emission is due: the interval grows
// from 0.2 s to 1.0 s over the phase. The emission's stamp is taken when it is.
bool EmissionDue(ObjRef actor, AI_Instance* instance, float start, Var<float> stamp)
{
    std::int32_t over = 0;
    fn_IsRealTimeElapsed(actor, &over, start, kPhase);
    if (over)
    {
        return false;
    }
    float r = 0.0f;
    fn_GetRealTimeRatio(actor, &r, start, kPhase);
    std::int32_t due = 0;
    // Halfway through the phase, at 5 s, r is 0.5 and the interval is 0.5 * 0.8 + 0.2 = 0.6 s.
    fn_IsRealTimeElapsed(actor, &due, Get(instance, stamp), r * 0.8f + 0.2f);
    if (!due)
    {
        return false;
    }
    float now = 0.0f;
    fn_GetRealTime(actor, &now);
    // The stamp moves only when an emission is due, so the next interval counts from this one. A
    // caller that gets true has to emit, or that emission is lost.
    Set(instance, stamp, now);
    return true;
}

void Emit(OBJ_GameObject* generator, const MATH_Vector& at)
{
    AI_PartGen_AddEntry(generator, at, {}, {}, {}, nullptr);
}
} // namespace

void fn_SplashWhileActing(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    if (!instance)
    {
        return;
    }
    float now = 0.0f;
    fn_GetRealTime(actor, &now);
    const std::int32_t action = Get(instance, mi_CurrentAction);
    // Each call during one of these actions starts the phase anew, which holds the interval at its
    // shortest. Once they end, the splashes thin out and stop after kPhase seconds.
    if (Get(instance, mb_MoveSetSpecial) &&
        (action == 27 || action == 45 || action == 541 || action == 549 || action == 554))
    {
        Set(instance, mf_StampA, now);
    }
    // The start is read after the possible renewal above, so a renewed phase counts at once.
    if (!EmissionDue(actor, instance, Get(instance, mf_StampA), mf_StampC))
    {
        return;
    }
    constexpr Var<std::uint32_t> kPointsA[] = {mo_Hand1Effector, mo_Hand2Effector, mo_Channel11Object,
                                               mo_Channel12Object};
    // Paired with kPointsA by index, so both lists need the same length. The last two pairs share
    // mo_Channel1Object.
    constexpr Var<std::uint32_t> kPointsB[] = {mo_BlurObject3, mo_BlurObject4, mo_Channel1Object, mo_Channel1Object};
    // One index serves both lists: each emission adds two entries, one at each point of the pair.
    const std::int32_t k = AI_Rand_Int(0, static_cast<std::int32_t>(std::size(kPointsA)));
    OBJ_GameObject* generator = SplashGenerator();
    MATH_Vector position{};
    AI_Obj_GetPosition(frame.object(), &position);
    AI_PartGen_SetParam(generator, 23, position.z);
    AI_PartGen_SetParam(generator, 1, 0.1f);
    Emit(generator, PositionOfRef(Get(instance, kPointsA[k])));
    Emit(generator, PositionOfRef(Get(instance, kPointsB[k])));
}

void fn_DripAfterSplash(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    // EmissionDue has to stay last in this test, because it writes the stamp; asked earlier, it
    // would use up an emission that the move set then suppresses. The drip has its own stamp,
    // mf_StampB, so its rhythm does not disturb that of the splash.
    if (!instance || Get(instance, mb_MoveSetSpecial) ||
        !EmissionDue(actor, instance, Get(instance, mf_EventStampTime), mf_StampB))
    {
        return;
    }
    const Var<std::uint32_t> point = AI_Rand_Int(0, 2) != 0 ? mo_Channel14Object : mo_Channel13Object;
    OBJ_GameObject* generator = SplashGenerator();
    AI_PartGen_SetParam(generator, 1, 0.2f);
    Emit(generator, PositionOfRef(Get(instance, point)));
}

void fn_BurstFourGenerators(ObjRef actor)
{
    Procedure frame(actor, kModel);
    OBJ_GameObject* player = frame.object();
    struct Burst
    {
        std::uint32_t key;
        std::int32_t from, to; // the player's channels the entry spans
    };
    constexpr Burst kBursts[] = {{0x2E010525, 11, 3}, {0x2E01051B, 1, 9}, {0x2E010528, 6, 4}, {0x2E01051C, 12, 10}};
    // The keys stand in the order of kBursts, so cache.Object(i) belongs to kBursts[i]. A further
    // burst needs its key here and a larger cache.
    static KeyCache<4> cache({{type::Object, kBursts[0].key},
                              {type::Object, kBursts[1].key},
                              {type::Object, kBursts[2].key},
                              {type::Object, kBursts[3].key}});
    cache.Refresh();
    for (std::size_t i = 0; i < std::size(kBursts); ++i)
    {
        MATH_Vector from{};
        MATH_Vector to{};
        AI_Obj_GetPosition(AI_Ani_GetChannelObject(player, kBursts[i].from), &from);
        AI_Obj_GetPosition(AI_Ani_GetChannelObject(player, kBursts[i].to), &to);
        OBJ_GameObject* generator = cache.Object(i);
        AI_Obj_SetPosition(generator, from);
        // The second vector is the span between the two channel objects, not an end point: from
        // (1, 0, 2) to (1, 3, 2) it is (0, 3, 0).
        AI_PartGen_AddEntry(generator, from, COL_Sub(to, from), {}, {}, nullptr);
    }
}

} // namespace scripts::Talvan
