// The hits a crow takes from its target, and the keyed effects of its body.
#include "scripts/enemies/coordination/crow.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimdfseq.h"
#include "scripts/camera/cinematic.h"
#include "scripts/enemies/coordination/crow_shared.h"
#include "scripts/enemies/coordination/crow_vars.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::Crow
{
namespace
{
// The cast keeps the bit pattern of a literal that lies above the signed 32-bit range, so the
// constant is negative and must be compared as a whole value.
constexpr std::int32_t kActionHit = static_cast<std::int32_t>(0x80000016u);
constexpr std::int32_t kSurvivedLevel = 4;
constexpr std::int32_t kLifeAfterHit = 10;
constexpr std::int32_t kHurt = 5;

void Trigger(ObjRef body, std::int32_t entry)
{
    AI_Mdf_TriggerType47Entry(ObjectOf(body), entry);
}
} // namespace

void fn_BodyFx_Entry2(ObjRef body)
{
    Trigger(body, 2);
}

void fn_BodyFx_Entry4(ObjRef body)
{
    Trigger(body, 4);
}

void fn_BodyFx_Entry5(ObjRef body)
{
    Trigger(body, 5);
}

void fn_BodyFx_Death(ObjRef body)
{
    Trigger(body, 3);
    // The reset names number 5, the one fn_BodyFx_Entry5 triggers, and not the entry 3 started
    // just before.
    AI_Mdf_ResetType47(ObjectOf(body), 5);
}

// A message sent by the crow itself is ignored, and the kind and level of the previous hit then
// stay as they were.
void fn_StoreHitInfo(ObjRef crow, const AI_Message& hit)
{
    Procedure frame(crow, kModel);
    if (Designates(hit.sender, crow))
    {
        return;
    }
    Set(frame.instance(), mi_HitKind, hit.i1 & 0xF);
    // The kind is the low four bits of i1 (0 to 15), the level is bits 16 to 18 of i2 (0 to 7). An
    // i2 of 0x00040000 gives level 4, the one that can be survived.
    Set(frame.instance(), mi_HitLevel, (hit.i2 >> 16) & 0x7);
}

void fn_Msg_Hit(ObjRef crow, std::int32_t* out, const AI_Message& hit)
{
    Procedure frame(crow, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    std::int32_t cinematic = 0;
    Cinematic::fni_IsCinematicRunning(Keys()[kGlobal], &cinematic);
    const bool freeRun = Get(self, mi_SpawnMode) == 2 && Get(self, mi_LaunchPattern) == 1;
    // A hit counts only for an active crow, outside cinematics, and only from its current target.
    // Spawn mode 2 with launch pattern 1 also shrugs hits off. A refused hit leaves *out at 0 and
    // changes nothing.
    if (!self || Get(self, mi_LifeState) != kActive || cinematic != 0 || freeRun ||
        !Designates(Get(self, mo_Target), hit.sender))
    {
        return;
    }
    *out = 1;
    fn_Attack_Done(crow, 1);
    // This must precede the level test below, which would otherwise judge the previous hit.
    fn_StoreHitInfo(crow, hit);
    const ObjRef body = Get(self, mo_Body);
    // The first level-4 hit is survived once, whatever the kind.
    KeyIndex next = kFallFn;
    if (Get(self, mi_HitLevel) != kSurvivedLevel || Get(self, mi_WasHit) != 0)
    {
        fn_BodyFx_Death(body);
        // Zero life also decides the later report: fn_Manager_ChildGone then tells the flock
        // manager of a kill instead of a plain removal.
        Set(self, mi_Life, 0);
        Set(self, mi_Mode, kFalling);
    }
    else
    {
        Set(self, mi_Life, kLifeAfterHit);
        Set(self, mi_WasHit, 1);
        Set(self, mi_Mode, kHurt);
        fn_BodyFx_Entry2(body);
        next = kHitRecoverFn;
    }
    AI_Act_SetAction(frame.object(), kActionHit);
    AI_Flow_SwitchTrack(2, Keys().Function(next));
}

} // namespace scripts::Crow

namespace scripts::Crow
{

void fn_SendHurt(ObjRef crow, ObjRef target, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d,
                 std::int32_t e, std::int32_t f, std::int32_t value, const MATH_Vector& second,
                 const MATH_Vector& first, float delay)
{
    Procedure frame(crow, kModel);
    OBJ_GameObject* receiver = ObjectOf(target);
    if (!frame.instance() || !receiver)
    {
        return;
    }
    // Unsigned arithmetic: codes from data cannot overflow the packing.
    const auto u = [](std::int32_t v) { return static_cast<std::uint32_t>(v); };
    AI_Message hurt{};
    AI_Msg_Reset(&hurt);
    hurt.id = 1;
    hurt.sender = Get(frame.instance(), mo_Self);
    hurt.vec1 = first;
    hurt.vec2 = second;
    hurt.f1 = static_cast<float>(value);
    // From bit 8 up the fields are a (3 bits), c (3), b (2), d (3), then e; the low byte is 20.
    // With a = 2, c = 1 and the rest 0, the sum is 10 and i1 is 10 * 256 + 20 = 2580. Nothing is
    // masked, so a = 8 would read as c = 1.
    hurt.i1 = static_cast<std::int32_t>(((u(a) + 8u * u(c) + 64u * u(b) + 256u * u(d) + 2048u * u(e)) << 8) + 20u);
    hurt.i2 = static_cast<std::int32_t>(u(f) << 21);
    // Only a delay of exactly zero takes the immediate path.
    if (delay != 0.0f)
    {
        AI_Msg_SendDelayed(receiver, &hurt, delay);
    }
    else
    {
        AI_Msg_Send(receiver, &hurt);
    }
}

} // namespace scripts::Crow
