// The feedback manager's messages: 7 clears the rumble, 122 is a hit, 8 carries a sub-command.
#include "scripts/camera/fx_manager.h"

#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aimdfswitch.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aipartgen.h"
#include "engine/ai/natives/aiview.h"
#include "engine/gfx/effectscript.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/camera_modes.h"
#include "scripts/camera/fx_manager_vars.h"
#include "scripts/camera/fx_ring.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/player/talvan.h"

namespace scripts::FX_Manager
{
namespace
{
// Equal to kTemplateKey in the ring's model; the two have to change together.
constexpr std::uint32_t kRingTemplateKey = 0x33000d47;
constexpr std::uint32_t kGeneratorAKey = 0x2e004f22;
constexpr std::uint32_t kGeneratorBKey = 0x2e005831;
constexpr std::uint32_t kGeneratorCKey = 0x2e005836;
// Indices into the cache built in Keys(), so the order here has to be the order of the keys there.
enum Slot
{
    kCamera,
    kRingTemplate,
    kGeneratorA,
    kGeneratorB,
    kGeneratorC,
};

constexpr std::int32_t kClearMessage = 7;
constexpr std::int32_t kCommandMessage = 8;
constexpr std::int32_t kHitMessage = 122;
// One bit used for two purposes: as a particle generator flag in sub-commands 1 and 2, and as a
// dynamics flag of the main actor after a teleport.
constexpr std::int32_t kIdleFlag = 0x40000;
constexpr std::int32_t kRingReinitReason = 13;
constexpr std::uint32_t kWhite = 0x00FFFFFF;
constexpr float kFlashFadeOut = 1.0f;

// The shakes of sub-commands 10 to 15: their two parameters and their default duration.
struct ShakeRow
{
    float p1, p2, duration;
};
// Indexed by the sub-command less kFirstShake, so the first row is 10 and the last 15. An added
// row extends the accepted range by itself, and must not run into sub-command 20.
constexpr ShakeRow kShakes[] = {
    {1.05f, 1.05f, 0.3f}, {1.1f, 1.2f, 0.3f},  {1.1f, 1.3f, 0.7f},
    {1.2f, 1.4f, 0.9f},   {1.3f, 1.45f, 1.5f}, {1.35f, 0.8f, 2.0f},
};
constexpr std::int32_t kFirstShake = 10;

// The cache is built on the first call and refreshed on each one, so callers should come through
// here rather than keep a looked-up object.
KeyCache<5>& Keys()
{
    static KeyCache<5> keys({KeySpec{type::Object, Camera::kObjectKey}, KeySpec{type::Object, kRingTemplateKey},
                             KeySpec{type::Object, kGeneratorAKey}, KeySpec{type::Object, kGeneratorBKey},
                             KeySpec{type::Object, kGeneratorCKey}});
    keys.Refresh();
    return keys;
}

MATH_Vector MessagesPositionOf(OBJ_GameObject* object)
{
    MATH_Vector at{};
    AI_Obj_GetPosition(object, &at);
    return at;
}

// The sender, or the object on its animation channel when the message names one.
OBJ_GameObject* SenderOrChannel(const AI_Message& message)
{
    OBJ_GameObject* sender = ObjectOf(message.sender);
    // A channel number of 0 or below means the sender itself.
    return message.i2 > 0 ? AI_Ani_GetChannelObject(sender, message.i2) : sender;
}

// One particle burst at the object, oriented as it is.
void Burst(OBJ_GameObject* generator, OBJ_GameObject* at)
{
    // A missing generator or a message without an object simply gives no burst.
    if (!generator || !at)
    {
        return;
    }
    MATH_Vector sight{};
    AI_Obj_GetSight(at, &sight);
    MATH_Vector axisX{};
    AI_Obj_GetWorldAxisX(at, &axisX);
    MATH_Vector axisZ{};
    AI_Obj_GetWorldAxisZ(at, &axisZ);
    AI_PartGen_AddEntry(generator, MessagesPositionOf(at), sight, axisX, axisZ, nullptr);
}

// The offset is added in world axes; the object's orientation does not turn it.
MATH_Vector Offset(OBJ_GameObject* object, const MATH_Vector& by)
{
    const MATH_Vector at = MessagesPositionOf(object);
    return {at.x + by.x, at.y + by.y, at.z + by.z};
}

// Keeps a single ring for this command. The first call duplicates the template and stores the
// reference; later calls move that ring and start it again. The position is set first, so that the
// ring is already at its new place when it is reinitialised.
void PlaceRing(AI_Instance* self, const AI_Message& message)
{
    OBJ_GameObject* at = ObjectOf(message.object);
    const MATH_Vector position = Offset(at, message.vec1);
    if (OBJ_GameObject* ring = ObjectOf(Get(self, mo_SpawnedRing)))
    {
        AI_Obj_SetPosition(ring, position);
        AI_Obj_Reinit(ring, kRingReinitReason);
        return;
    }
    Set(self, mo_SpawnedRing, RefOf(AI_Obj_Duplicate(Keys().Object(kRingTemplate), position, at)));
}

// Makes a fresh ring each time and does not store it in mo_SpawnedRing, so several can run at once
// and sub-command 20 never reuses one. Each removes itself at the end of its own tracks.
void ScaledRing(const AI_Message& message)
{
    OBJ_GameObject* at = ObjectOf(message.object);
    OBJ_GameObject* copy = AI_Obj_Duplicate(Keys().Object(kRingTemplate), Offset(at, message.vec1), at);
    if (!copy)
    {
        return;
    }
    AI_Obj_SetWorldToMain(copy);
    // This multiplies the key table that the ring's bhv_init writes, so it has to come after that
    // function has run: a later run would put the unscaled keys back. With f1 at 2, the last key's
    // x goes from 5 to 10.
    FX_Ring::fn_ScaleKeys(RefOf(copy), message.f1);
}

// The white flash that hides the main actor's jump to the message object.
void FlashAndTeleport(const AI_Message& message)
{
    OBJ_GameObject* to = ObjectOf(message.object);
    GFX_StartScreenFade(kWhite, 0.0f, 0.0f, kFlashFadeOut);
    Camera::fn_RequestInstantPlacement(Keys()[kCamera]);
    // Position and sight both come from the target object, so the actor ends up facing as the
    // target does.
    MATH_Vector sight{};
    AI_Obj_GetSight(to, &sight);
    Talvan::fn_TeleportTo(kMainActor, MessagesPositionOf(to), sight);
    OBJ_GameObject* actor = ObjectOf(kMainActor);
    AI_Obj_ActivateInWorld(actor);
    // Only -1 leaves the actor's world alone; any other value, 0 included, is passed on as a world
    // key.
    if (message.i2 != -1)
    {
        AI_Obj_SetWorldByKey(actor, message.i2);
    }
    AI_Dyn_SetFlags(actor, 0, kIdleFlag);
    Diag_Hook("FX_Manager : flash and teleport");
}

// Sub-commands 10 to 15 are served from the shake table before the switch is reached, and the
// switch handles the rest. A number found in neither does nothing.
void Command(ObjRef manager, AI_Instance* self, const AI_Message& message)
{
    const std::int32_t sub = message.i1;
    if (sub >= kFirstShake && sub < kFirstShake + static_cast<std::int32_t>(std::size(kShakes)))
    {
        const ShakeRow& row = kShakes[sub - kFirstShake];
        // The message gives its duration in tenths of a second: 25 becomes 2.5 s. At 0 or below,
        // the row's default applies, which is 0.7 s for sub-command 12.
        const float duration = message.i2 > 0 ? static_cast<float>(message.i2) / 10.0f : row.duration;
        fn_Camera_Shake(manager, RefOf(AI_View_GetCameraObject(0)), duration, row.p1, row.p2, 0.0f, 0.0f, 0.0f);
        return;
    }
    switch (sub)
    {
    case 1:
        AI_PartGen_ChangeFlags(SenderOrChannel(message), 0, kIdleFlag);
        break;
    case 2:
        // The counterpart of sub-command 1: the same bit, handed over in the other argument.
        AI_PartGen_ChangeFlags(SenderOrChannel(message), kIdleFlag, 0);
        break;
    case 3:
        AI_Mdf_SetDisabled(SenderOrChannel(message), -1, -1, 1);
        break;
    case 20:
        PlaceRing(self, message);
        break;
    case 21:
        Diag_Hook("FX_Manager : sub-command 21");
        break;
    case 22:
        ScaledRing(message);
        break;
    // The three numbers share one burst; nothing here tells them apart.
    case 30:
    case 31:
    case 32:
        Burst(Keys().Object(kGeneratorA), ObjectOf(message.object));
        break;
    case 40:
        Burst(Keys().Object(kGeneratorB), ObjectOf(message.object));
        Burst(Keys().Object(kGeneratorC), ObjectOf(message.object));
        break;
    case 50:
        // Mode 2 both queues the request and extends the hold. The overlap is half the strength,
        // so two live requests of 100 add up to 100 + 50 = 150 and not 200.
        fn_Rumble_Add(manager, 2, message.f1, message.f2, message.f2 / 2.0f);
        break;
    case 51:
        fn_Rumble_Clear(manager);
        break;
    case 110:
        FlashAndTeleport(message);
        break;
    default:
        break;
    }
}
} // namespace

// Called by bhv_main for each message in the queue. Without an instance the message is dropped,
// and ids not listed here are ignored.
void fn_HandleMessage(ObjRef manager, const AI_Message& message)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    switch (message.id)
    {
    case kClearMessage:
        // Other values of i1 leave the rumble as it is. The clearing empties the request queue but
        // not the hold, which runs on until its time is up.
        if (message.i1 == 2 || message.i1 == 3)
        {
            fn_Rumble_Clear(frame.self());
        }
        break;
    case kCommandMessage:
        Command(frame.self(), self, message);
        break;
    case kHitMessage:
        fn_Hit(frame.self(), message.vec1, message.vec2, message.i1);
        break;
    default:
        break;
    }
}

} // namespace scripts::FX_Manager
