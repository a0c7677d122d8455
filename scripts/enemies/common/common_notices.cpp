/*
 * Builds and sends the notices that enemies share: hurts, camera requests, a shake when a soul is
 * close to the camera, and dialog lines. Most procedures open a frame on the actor, read their
 * variables through the copy's handles, and give up quietly when the instance is missing.
 * Camera_Notify needs no frame and works from its arguments alone. The key caches are function
 * statics shared by all callers, so each is refreshed before its objects are used.
 */
#include "scripts/enemies/common/common_notices.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/collision/colvec.h"
#include "scripts/camera/camera.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/fx_manager.h"
#include "scripts/enemies/coordination/dialogmanager.h"
#include "scripts/enemies/coordination/dialogmanager_model.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/vars.h"

namespace scripts::common
{
namespace
{
constexpr std::int32_t kHurtKind = 0x14;
constexpr float kNearCameraSq = 0.75f;
constexpr std::int32_t kShakeMessage = 8;
constexpr std::int32_t kShakePreset = 11;
const KeySpec kCameraKey[] = {{40, Camera::kObjectKey}};
// The order matters: Soul_NotifyNearCamera reads the camera at index 0 and the effects manager at
// index 1.
const KeySpec kNoticeKeys[] = {{40, Camera::kObjectKey}, {40, FX_Manager::kObjectKey}};
const KeySpec kNoticesDialogKey[] = {{40, DialogManager::kObjectKey}};
} // namespace

std::int32_t HurtWord(const HurtFields& h)
{
    const auto u = [](std::int32_t v) { return static_cast<std::uint32_t>(v); };
    // Unsigned arithmetic keeps negative or oversized fields well defined. Note that c lies below
    // b: a = 2, c = 3, b = 1 with d and e 0 pack to 90, and 90 * 256 + 20 gives 23060.
    const std::uint32_t packed = u(h.a) + 8u * (u(h.c) + 8u * (u(h.b) + 4u * (u(h.d) + 8u * u(h.e))));
    return static_cast<std::int32_t>(packed * 256u + static_cast<std::uint32_t>(kHurtKind));
}

AI_Message HurtMessage(ObjRef sender, const HurtFields& fields, bool withPosition)
{
    AI_Message m{};
    m.sender = sender;
    if (withPosition)
    {
        m.vec1 = fields.position;
    }
    m.vec2 = fields.direction;
    m.f1 = fields.damage;
    m.i1 = HurtWord(fields);
    m.i2 = static_cast<std::int32_t>(static_cast<std::uint32_t>(fields.f) << 21);
    m.id = 1;
    return m;
}

void Msg_SendHurt(const HurtCopy& copy, ObjRef actor, ObjRef receiver, const HurtFields& fields, float delay)
{
    Procedure frame(actor, copy.model);
    // A copy with key 0 goes on without an instance; with no object variable of its own, it sends
    // as the actor itself.
    if (copy.model.key != 0 && !frame.instance())
    {
        return;
    }
    const ObjRef sender = Has(copy.me) ? Get(frame.instance(), copy.me) : frame.self();
    AI_Message m = HurtMessage(sender, fields, copy.sendsPosition);
    OBJ_GameObject* victim = ObjectOf(receiver);
    // Any delay other than exactly 0 takes the delayed list, a negative one included.
    if (delay != 0.0f)
    {
        AI_Msg_SendDelayed(victim, &m, delay);
    }
    else
    {
        AI_Msg_Send(victim, &m);
    }
}

void Camera_Notify(ObjRef sender, std::int32_t id, std::int32_t value)
{
    static KeyCache<1> cache(kCameraKey);
    cache.Refresh();
    AI_Message request{};
    request.sender = sender;
    request.i1 = value;
    request.id = id;
    AI_Message answer{};
    Camera::fnm_ProcessRequest(cache[0], &answer, &request);
}

void Soul_NotifyNearCamera(const SoulNoticeCopy& copy, ObjRef actor, std::int32_t value)
{
    static KeyCache<2> cache(kNoticeKeys);
    Procedure frame(actor, copy.model);
    AI_Instance* self = frame.instance();
    // These tests need only the actor's variables, so they come before the cache refresh and the
    // distance.
    if (!self || (value != copy.values[0] && value != copy.values[1]) || Get(self, copy.flag) != 0 ||
        Get(self, copy.on) == kNoObject)
    {
        return;
    }
    cache.Refresh();
    OBJ_GameObject* soul = ObjectOf(Get(self, copy.soul));
    OBJ_GameObject* camera = cache.Object(0);
    if (!soul || !camera)
    {
        return;
    }
    const MATH_Vector d = COL_Sub(PositionOf(RefOf(soul)), PositionOf(RefOf(camera)));
    // Both sides are squared, so the reach is about 0.87. An offset of (0.5, 0.5, 0.5) gives
    // exactly 0.75 and is still too far.
    if (COL_Dot(d, d) < kNearCameraSq)
    {
        // The flag is set only on a hit, so a soul that was too far away can be tried again by a
        // later call.
        Set(self, copy.flag, 1);
        AI_Msg_SendId(cache.Object(1), kShakeMessage, kShakePreset);
    }
}

void Dialog_RandomPlay(const DialogCopy& copy, ObjRef actor, std::int32_t index)
{
    static KeyCache<1> cache(kNoticesDialogKey);
    Procedure frame(actor, copy.model);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    if (Has(copy.fightMode) && Get(self, copy.fightMode) != copy.speakingMode)
    {
        return;
    }
    cache.Refresh();
    // Starting at 0 makes a result left unwritten count as no line.
    std::int32_t line = 0;
    const ObjRef speaker = Has(copy.speaker) ? Get(self, copy.speaker) : frame.self();
    DialogManager::fn_DialogGeneric_RandomPlay(cache[0], &line, copy.category, index, speaker);
    if (line != 0 || copy.keepsEveryResult)
    {
        Set(self, copy.lastLine, line);
    }
}

} // namespace scripts::common
