// What the player does to the objects it touches: boxes are shoved away from him, and objects of the model
// that listens are told they were hit.
#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "platform/addr32.h"
#include "scripts/kit/description.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_box.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_vars.h"

namespace scripts::Talvan
{
namespace
{
constexpr std::uint32_t kHitListenerModelKey = 0x0800146E;
constexpr std::int32_t kHitMessage = 788;
// Sizes the array and limits the collection, so objects past the fifth are not pushed.
constexpr std::int32_t kMostKicked = 5;
constexpr std::int32_t kMostNotified = 10;

// Whether the object runs the model: index 0 the box, 1 the hit listener.
bool Runs(OBJ_GameObject* object, std::size_t model)
{
    // The order fixes the meaning of the index passed in, 0 and 1 in the calls below.
    static KeyCache<2> cache({{type::Model, IO_Box::kModelKey}, {type::Model, kHitListenerModelKey}});
    cache.Refresh();
    const AI_Model* m = ADDR32_ToPtrAs<AI_Model>(cache[model]);
    // A null object or a model key that gives no pointer answers false, so callers may pass the
    // result of ObjectOf unchecked.
    return object && m && AI_Inst_IsModel(object, m);
}
} // namespace

void fnb_KickTouchedObjects(ObjRef actor, std::int32_t* out, std::int32_t reportMask)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    *out = 0;
    std::uint32_t found[kMostKicked] = {};
    const std::int32_t count = AI_Col_CollectReportObjects(player, {found, kMostKicked}, kMostKicked, reportMask);
    // A single touched object is not enough by itself: it is pushed only when the player is linked
    // to an object or 2.0 of real time has passed since mf_FallStartTime. Two or more skip this
    // test, and the count is taken before the box filter.
    if (count == 1)
    {
        std::int32_t afterTakeOff = 0;
        fn_IsRealTimeElapsed(actor, &afterTakeOff, Get(instance, mf_FallStartTime), 2.0f);
        if (!Get(instance, mb_ObjectLinked) && !afterTakeOff)
        {
            return;
        }
    }
    MATH_Vector position{};
    AI_Obj_GetPosition(player, &position);
    // Bounded by the array as well as by the count, so a larger count cannot read past the end.
    for (std::int32_t i = 0; i < count && i < kMostKicked; ++i)
    {
        OBJ_GameObject* object = ObjectOf(found[i]);
        if (!Runs(object, 0))
        {
            continue;
        }
        MATH_Vector at{};
        AI_Obj_GetPosition(object, &at);
        // Dropping the height keeps the push level. A box 3 and 4 away along x and y is pushed by
        // (0.06, 0.08, 0), whatever its distance.
        MATH_Vector push{at.x - position.x, at.y - position.y, 0.0f};
        AI_Vec_SetLength(&push, 0.1f);
        IO_Box::fn_Push(found[i], push);
        *out = 1;
    }
}

void fnb_NotifyTouchedObjects(ObjRef actor, std::int32_t* out, std::int32_t reportMask, std::int32_t needTwo)
{
    Procedure frame(actor, kModel);
    *out = 0;
    std::uint32_t found[kMostNotified] = {};
    const std::int32_t count =
        AI_Col_CollectReportObjects(frame.object(), {found, kMostNotified}, kMostNotified, reportMask);
    // needTwo raises the least count from one to two. The count covers objects of every model, so
    // two touched objects with one listener among them still give one message.
    if (count <= (needTwo ? 1 : 0))
    {
        return;
    }
    for (std::int32_t i = 0; i < count && i < kMostNotified; ++i)
    {
        OBJ_GameObject* object = ObjectOf(found[i]);
        if (!Runs(object, 1))
        {
            continue;
        }
        // Built afresh for each listener, so nothing one receiver changes in it is carried to the
        // next.
        AI_Message message{};
        // The sender is the object being run now, not the actor passed in.
        message.sender = RefOf(AI_CurObject);
        message.f1 = 1000.0f;
        message.i2 = 1;
        message.id = kHitMessage;
        AI_Msg_Send(object, &message);
        *out = 1;
    }
}

} // namespace scripts::Talvan
