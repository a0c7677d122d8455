// Drinking in water below full life, else the push of a block face in front: either hands the player, in
// one orient step, to the looped action set with its start, loop and end actions, and is announced to the
// camera object (and, for a block, to the block).
#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aicoledges.h"
#include "engine/ai/natives/aicolnear.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_edgeflags.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_weapons.h"

#include <cmath>

namespace scripts::Talvan
{
namespace
{
constexpr std::uint32_t kCameraObjectKey = 0xCC000403;
constexpr std::uint32_t kLoopedActionsKey = 0x057CCC10;
constexpr std::int32_t kGroundMask = 0x40;
constexpr std::int32_t kWaterMaterial = 53;
constexpr std::int32_t kPushFace = 0x200000;
constexpr std::int32_t kDrinkpushSlot = 0;
constexpr std::int32_t kAnnounceId = 2;
constexpr std::int32_t kAnnounceParameter = 206;
// Distances no more than this far apart count as equal in NearestPushFace, so the angle to the
// face decides between them.
constexpr float kTie = 0.01f;

// StartMove stores the three actions for the looped set and also plays the start one as the action
// of the orient step.
struct PushMove
{
    std::int32_t start, loop, end;
};
constexpr PushMove kDrink{404, 405, 406};
constexpr PushMove kPush{401, 402, 403};

struct Face
{
    // -1 stands for no face found, which the caller tests before it uses the hit. The large
    // starting distance lets the first real face replace it.
    std::int32_t hit = -1;
    float distance = 100000.0f;
    // -2 lies below the range of a cosine, so a real face with a usable normal beats it in a tie.
    float facing = -2.0f; // cosine between the reversed normal and the sight
};

// A vector of zero length gives -2 instead of a division by zero, so a face with no usable normal
// cannot win a tie.
float Cosine(const MATH_Vector& a, const MATH_Vector& b)
{
    const float la = COL_Length(a);
    const float lb = COL_Length(b);
    return la > 0.0f && lb > 0.0f ? COL_Dot(a, b) / (la * lb) : -2.0f;
}

// The push face nearest the player among the slot's hits; within the tie distance of the best so far the
// one faced more squarely wins, the best distance staying as it was.
Face NearestPushFace(const MATH_Vector& position, const MATH_Vector& sight)
{
    Face best;
    const std::int32_t count = AI_Col_GetQueryHitCount(kDrinkpushSlot);
    for (std::int32_t hit = 0; hit < count; ++hit)
    {
        // The info has to equal the push value exactly; an edge that carries further bits beside
        // it is skipped.
        if (AI_Col_GetQueryHitType(kDrinkpushSlot, hit) != kEdgeHit ||
            AI_Col_GetQueryHitInfo(kDrinkpushSlot, hit) != kPushFace)
        {
            continue;
        }
        MATH_Vector nearest{};
        MATH_Vector normal{};
        AI_Col_GetQueryHitClosestTo(kDrinkpushSlot, hit, position, &nearest);
        AI_Col_GetQueryHitNormal(kDrinkpushSlot, hit, &normal);
        const float distance = COL_Length(COL_Sub(nearest, position));
        const float facing = Cosine(COL_Mul(normal, -1.0f), sight);
        // The tie is tested before the plain comparison and against the unchanged best distance,
        // so a run of close hits cannot drift away. With a best of 1.000, a squarer face at 1.008
        // wins, yet one at 1.015 is then no tie and is ignored.
        if (std::fabs(distance - best.distance) <= kTie)
        {
            if (facing > best.facing)
            {
                best.hit = hit;
                best.facing = facing;
            }
        }
        else if (distance < best.distance)
        {
            // Nearer by more than the tie distance wins whatever its angle.
            best = {hit, distance, facing};
        }
    }
    return best;
}

// For drinking, the pushed object is kNoObject and i2 becomes 0; for a block, the reference is
// sent and i2 is 1.
void DrinkpushAnnounce(OBJ_GameObject* player, ObjRef pushed, const MATH_Vector& sight, const MATH_Vector& target)
{
    static KeyCache<1> cache({{type::Object, kCameraObjectKey}});
    cache.Refresh();
    AI_Message message{};
    message.sender = RefOf(player);
    message.object = pushed;
    message.vec1 = sight;
    message.vec2 = target;
    message.i1 = kAnnounceParameter;
    message.i2 = pushed != kNoObject;
    message.id = kAnnounceId;
    AI_Msg_Send(cache.Object(0), &message);
}

// The weapon put away, the move's actions kept and one orient step into the looped action set.
void StartMove(ObjRef actor, AI_Instance* instance, const PushMove& move, const MATH_Vector& target,
               const MATH_Vector& sight, float duration)
{
    static KeyCache<1> cache({{type::Function, kLoopedActionsKey}});
    cache.Refresh();
    // The variables run backwards against the move: for drinking, C gets 404, B gets 405 and A
    // gets 406.
    Set(instance, mi_LoopActionC, move.start);
    Set(instance, mi_LoopActionB, move.loop);
    Set(instance, mi_LoopActionA, move.end);
    fn_SheatheMainWeaponBySide(actor, 0);
    // The number of transitions is set first, then the transition is described, and only then is
    // the step started.
    fn_SetNbBhv_OrientToObjectTransitions(actor, 1);
    fn_TransitionToBhv_OrientToObject(actor, 0, target, sight, MATH_ZAxis, duration, move.start, 0, cache.Function(0),
                                      -2);
    fn_StartOrientStep(actor, 0, 0);
}
} // namespace

void fn_TryStartDrinkOrPush(ObjRef actor, std::int32_t* out, const MATH_Vector& direction)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    *out = 0;
    // The result is already 0 here, so each early return below reports that nothing was started.
    if (!instance)
    {
        return;
    }
    MATH_Vector position{};
    MATH_Vector sight{};
    AI_Obj_GetPosition(player, &position);
    AI_Obj_GetSight(player, &sight);
    // Only the low 16 bits of the life value are compared, so anything held in the upper bits does
    // not count. At full life the water is passed over and the push is tried instead.
    if (AI_Col_HasReport(player, kGroundMask) && (Get(instance, mi_Life) & 0xFFFF) < Get(instance, mi_LifeMax) &&
        AI_Col_GetReportMaterialIndex(player, kGroundMask) == kWaterMaterial)
    {
        MATH_Vector facing = sight;
        std::uint32_t near[5] = {};
        const MATH_Vector ahead = COL_Add(COL_Add(position, COL_Mul(sight, 0.4f)), MATH_ZAxis);
        // Something close ahead turns the player round to drink. Only the copy in facing is
        // reversed; the camera object still receives the original sight.
        if (AI_Col_CollectNearObjects(player, {near, 5}, ahead, 0.4f, -1, 0, 0, 2, 5) != 0)
        {
            facing = COL_Mul(facing, -1.0f);
        }
        StartMove(actor, instance, kDrink, position, facing, 0.4f);
        DrinkpushAnnounce(player, kNoObject, sight, position);
        *out = 1;
        return;
    }
    // The box is laid along the given direction, while the sight serves only to rank the faces
    // found in it.
    const MATH_Vector centre = COL_Add(COL_Add(position, {0.0f, 0.0f, 0.8f}), COL_Mul(direction, 0.5f));
    AI_Col_QueryBox(player, kDrinkpushSlot, centre, {0.6f, 0.5f, 0.7f}, direction, MATH_ZAxis);
    const Face face = NearestPushFace(position, sight);
    if (face.hit < 0)
    {
        return;
    }
    const ObjRef block = RefOf(AI_Col_GetQueryHitObject(kDrinkpushSlot, face.hit));
    Set(instance, mo_HangObject, block);
    MATH_Vector a{};
    MATH_Vector b{};
    MATH_Vector normal{};
    MATH_Vector contact{};
    AI_Col_GetQueryHitPoint(kDrinkpushSlot, face.hit, 0, &a);
    AI_Col_GetQueryHitPoint(kDrinkpushSlot, face.hit, 1, &b);
    AI_Col_GetQueryHitNormal(kDrinkpushSlot, face.hit, &normal);
    AI_Vec_ClosestPointOnSegmentMargin(&position, &a, &b, 0.5f, &contact);
    // The contact takes the player's own height, so the block's edge does not lift or lower the
    // target.
    contact.z = position.z;
    const MATH_Vector pushDirection = COL_Mul(normal, -1.0f);
    // The player stands 0.5 off the face: with a normal of (0, -1, 0) and a contact at (3, 5, 0),
    // the push direction is (0, 1, 0) and the target (3, 4.5, 0).
    const MATH_Vector target = COL_Sub(contact, COL_Mul(pushDirection, 0.5f));
    DrinkpushAnnounce(player, block, sight, target);
    // The block gets the same id and parameter as the camera object, but without the vectors.
    AI_Msg_SendId(ObjectOf(block), kAnnounceId, kAnnounceParameter);
    StartMove(actor, instance, kPush, target, pushDirection, 0.2f);
    *out = 1;
}

} // namespace scripts::Talvan
