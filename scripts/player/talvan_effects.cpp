// The player's ground feedback: particles where it lands and where it hits the ground, with more puffs the
// longer the fall, and a sound of four kinds played at most once every two seconds.
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aipartgen.h"
#include "engine/ai/natives/aisound.h"
#include "engine/ai/natives/aitime.h"
#include "engine/collision/colvec.h"
#include "scripts/camera/global.h"
#include "scripts/kit/description.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_vars.h"

namespace scripts::Talvan
{
namespace
{
// One timer serves all four kinds, so a sound of one kind also holds back the others.
constexpr std::int32_t kSoundTimer = 30;
constexpr std::int32_t kEffectsSoundGroup = 2;
constexpr MATH_Vector kDown{0.0f, 0.0f, -1.0f};
constexpr std::int32_t kEffectsGroundMask = 0x40;
constexpr std::uint32_t kSplashMaterial = 0x10;
constexpr std::uint32_t kSplashTemplateKey = 0x33000D47;
constexpr std::uint32_t kSecondGeneratorKey = 0x2E010ECF;
constexpr std::int32_t kMarkedGround = 4;

ObjRef GlobalObject()
{
    static KeyCache<1> cache({{type::Object, Global::kObjectKey}});
    cache.Refresh();
    return cache[0];
}

struct Puffs
{
    int count;
    // Half the side of the square around the point over which the puffs are scattered.
    float range;
};

// The extra puffs of a landing from the height.
Puffs PuffsFor(float height)
{
    // The negated test also sends a height that is not a number here. The limits belong to the
    // upper step: exactly 2 gives two puffs, 5 gives four and 8 gives six.
    if (!(height >= 2.0f))
    {
        return {0, 0.0f};
    }
    if (height < 5.0f)
    {
        return {2, 0.4f};
    }
    if (height < 8.0f)
    {
        return {4, 0.6f};
    }
    return {6, 0.8f};
}

// The extra puffs of the material around the point, each also handed to the callback.
template <class Each>
void Puff(ObjRef global, std::int32_t material, const MATH_Vector& point, float fallHeight, Each each)
{
    const Puffs puffs = PuffsFor(fallHeight);
    for (int i = 0; i < puffs.count; ++i)
    {
        // The scatter is level only: after a fall of 6, four puffs land within 0.6 of the point in
        // x and y, at the point's own height.
        const float x = AI_Rand_Float(-puffs.range, puffs.range);
        const float y = AI_Rand_Float(-puffs.range, puffs.range);
        const MATH_Vector at = COL_Add(point, {x, y, 0.0f});
        Global::fn_GenerateEnvironmentParticles(global, 0, material, at, kDown);
        each(at);
    }
}
} // namespace

// Takes the material stored in mi_GroundMaterial rather than reading a report, so it depends on
// that variable being current; -1 means no material and no particles.
void fn_LandingParticles(ObjRef actor, const MATH_Vector& point, float fallHeight)
{
    Procedure frame(actor, kModel);
    const std::int32_t material = Get(frame.instance(), mi_GroundMaterial);
    if (material == -1)
    {
        return;
    }
    const ObjRef global = GlobalObject();
    Global::fn_GenerateEnvironmentParticles(global, 0, material, point, kDown);
    Global::fn_GenerateEnvironmentParticles(global, 2, material, point, kDown);
    Puff(global, material, point, fallHeight, [](const MATH_Vector&) {});
}

// Reads the ground from the player's current contact report, so without one nothing happens. The
// material then decides between a single splash object and the particles with their puffs.
void fn_GroundImpactEffects(ObjRef actor, float fallHeight)
{
    Procedure frame(actor, kModel);
    OBJ_GameObject* player = frame.object();
    if (!AI_Col_HasReport(player, kEffectsGroundMask))
    {
        return;
    }
    // The order of the keys matters: index 0 is the object duplicated for the splash, index 1 the
    // generator that receives the marks.
    static KeyCache<2> cache({{type::Object, kSplashTemplateKey}, {type::Object, kSecondGeneratorKey}});
    cache.Refresh();
    MATH_Vector position{};
    AI_Obj_GetPosition(player, &position);
    if (static_cast<std::uint32_t>(AI_Col_GetReportMaterialFlags(player, kEffectsGroundMask)) & kSplashMaterial)
    {
        OBJ_GameObject* splash = AI_Obj_Duplicate(cache.Object(0), COL_Add(position, {0.0f, 0.0f, 0.25f}), player);
        if (splash)
        {
            AI_Obj_SetWorldToMain(splash);
        }
        // The splash replaces the particles, so neither puffs nor marks follow.
        return;
    }
    const std::int32_t material = AI_Col_GetReportMaterialByte(player, kEffectsGroundMask);
    if (material == -1)
    {
        return;
    }
    OBJ_GameObject* other = AI_Col_GetReportOtherObject(player, kEffectsGroundMask);
    // A report need not name another object; without one the ground counts as unmarked.
    const bool marked = other && AI_Obj_TestExtendedBits(other, kMarkedGround) != 0;
    OBJ_GameObject* generator = cache.Object(1);
    // Handed to Puff as its callback, so that each puff on marked ground also adds an entry 0.5
    // below it. A fall of 3 adds three entries: one at the player's position and two for the
    // puffs.
    const auto mark = [marked, generator](const MATH_Vector& at)
    {
        if (marked)
        {
            AI_PartGen_AddEntry(generator, COL_Sub(at, {0.0f, 0.0f, 0.5f}), {}, {}, {}, nullptr);
        }
    };
    const ObjRef global = GlobalObject();
    Global::fn_GenerateEnvironmentParticles(global, 0, material, position, kDown);
    mark(position);
    Puff(global, material, position, fallHeight, mark);
}

void fn_PlayRateLimitedSound(ObjRef actor, std::int32_t kind)
{
    Procedure frame(actor, kModel);
    // A call turned away here leaves the timer as it is, so repeated requests don't lengthen the
    // wait.
    if (Get(frame.instance(), mi_Shape) != 0 || AI_Time_GetTimerLeft(kSoundTimer) > 0.0f)
    {
        return;
    }
    static KeyCache<4> events({{type::SoundEvent, 0xF02200BD},
                               {type::SoundEvent, 0xF02200C2},
                               {type::SoundEvent, 0xF02200CC},
                               {type::SoundEvent, 0xF02200D1}});
    events.Refresh();
    // Kinds count from 1 and the table from 0, so kind 3 plays entry 2; the range check keeps the
    // index inside the table.
    if (kind >= 1 && kind <= 4)
    {
        AI_Snd_PlayEvent(frame.object(), kEffectsSoundGroup, events[static_cast<std::size_t>(kind - 1)]);
    }
    // The wait starts for a kind outside 1 to 4 as well, although nothing was played.
    AI_Time_StartTimer(kSoundTimer, 2.0f);
}

} // namespace scripts::Talvan
