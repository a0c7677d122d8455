/*
 * Turns a footstep or ground impact into feedback messages and particles. StepEntries chooses the
 * generators for an effect kind, and Impact_AddEntries places an entry of each at an object's
 * position. Impact_Send works apart from them and sends two commands graded by the distance to the
 * camera. Nothing is kept between calls.
 */
#include "scripts/enemies/common/common_footstep.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aipartgen.h"
#include "engine/world/gameobject.h"
#include "scripts/kit/diag.h"

namespace scripts::common
{
namespace
{
constexpr std::int32_t kFeedbackCommand = 8;
constexpr std::int32_t kShakeCommand = 50;
// These limits are compared with squared distances: near means within 10 units, the middle band
// within about 13.4.
constexpr float kNear = 100.0f;
constexpr float kMiddle = 180.0f;
// Lies beyond both limits, so a step without a camera gets the weakest values.
constexpr float kFar = 1.0e30f;

void SendCommand(ObjRef feedback, OBJ_GameObject* actor, std::int32_t sub, float f1, float f2)
{
    OBJ_GameObject* to = ObjectOf(feedback);
    if (!to)
    {
        return;
    }
    AI_Message message{};
    message.id = kFeedbackCommand;
    message.object = RefOf(actor);
    message.i1 = sub;
    message.f1 = f1;
    message.f2 = f2;
    AI_Msg_Send(to, &message);
}
} // namespace

std::vector<StepEntry> StepEntries(const StepGenerators& g, std::int32_t kind)
{
    constexpr EntryAxes A = EntryAxes::A;
    constexpr EntryAxes B = EntryAxes::B;
    // The lists count generators from 1 and the array from 0, so at(5, A) takes g[4]; a number
    // must stay within 1 to 13.
    const auto at = [&](int n, EntryAxes axes) { return StepEntry{g[static_cast<std::size_t>(n - 1)], axes}; };
    switch (kind)
    {
    case 1:
        return {at(5, A), at(12, A)};
    case 2:
        return {at(5, A), at(2, A), at(4, A)};
    case 3:
        return {at(5, A), at(10, A), at(4, A)};
    case 4:
        return {at(5, A), at(2, A), at(1, A), at(4, A)};
    case 5:
        return {at(5, A), at(2, A), at(3, A), at(4, A), at(10, A), at(1, A)};
    case 10:
        return {at(6, A), at(7, A), at(8, B), at(9, B), at(11, B), at(13, B), at(1, A)};
    default:
        // Any other kind gives a single entry of generator 12, turned with the object itself.
        return {at(12, EntryAxes::S)};
    }
}

void Impact_Send(OBJ_GameObject* actor, ObjRef camera, ObjRef feedback, const ImpactTable& table)
{
    float d = kFar;
    if (OBJ_GameObject* view = ObjectOf(camera))
    {
        d = AI_Obj_GetDistanceSq(actor, view);
    }
    else
    {
        Diag_Hook(table.noCamera);
    }
    const std::int32_t action = AI_Act_GetAction(actor);
    const bool quiet = action >= table.quietFirst && action <= table.quietLast;
    std::int32_t shake = 0;
    if (quiet)
    {
        shake = d < kNear ? 10 : 0;
    }
    else
    {
        // At a squared distance of 150 this gives 10, where the quiet range gives 0; at 50 it
        // gives 11 against 10.
        shake = d < kNear ? 11 : d < kMiddle ? 10 : 0;
    }
    // Sent even when the shake is 0.
    SendCommand(feedback, actor, shake, 0.0f, 0.0f);
    // The quiet range has no effect on this message: a squared distance of 150 sends 120 for any
    // action.
    SendCommand(feedback, actor, kShakeCommand, 0.15f, d < kNear ? 180.0f : d < kMiddle ? 120.0f : 80.0f);
}

void Impact_AddEntries(OBJ_GameObject* at, std::span<const StepEntry> entries)
{
    MATH_Vector position{};
    AI_Obj_GetPosition(at, &position);
    MATH_Vector sight{};
    MATH_Vector x{};
    MATH_Vector z{};
    AI_Obj_GetSight(at, &sight);
    AI_Obj_GetWorldAxisX(at, &x);
    AI_Obj_GetWorldAxisZ(at, &z);
    for (const StepEntry& entry : entries)
    {
        OBJ_GameObject* generator = ObjectOf(entry.generator);
        if (!generator)
        {
            // An unset generator is skipped and the remaining entries are still placed in order.
            continue;
        }
        switch (entry.axes)
        {
        case EntryAxes::A:
            AI_PartGen_AddEntry(generator, position, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}, {0.0f, 1.0f, 0.0f},
                                nullptr);
            break;
        case EntryAxes::B:
            AI_PartGen_AddEntry(generator, position, {1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, 1.0f},
                                nullptr);
            break;
        case EntryAxes::S:
            AI_PartGen_AddEntry(generator, position, sight, x, z, nullptr);
            break;
        }
    }
}

} // namespace scripts::common
