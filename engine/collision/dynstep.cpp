// The dynamics step of a world's bodies and the collision response from the reports.
#include "engine/base/engclock.h"
#include "engine/base/matrix.h"
#include "engine/base/vec3.h"
#include "engine/collision/colvec.h"
#include "engine/collision/dynamics.h"
#include "engine/collision/dyninternal.h"
#include "engine/collision/reportindex.h"
#include "engine/collision/reportqueries.h"
#include "engine/collision/reports.h"
#include "engine/world/animation.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "engine/world/hierarchy.h"
#include "engine/world/objflags.h"
#include "engine/world/objparts.h"
#include "engine/world/world.h"
#include "engine/world/worldtables.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <utility>

namespace
{
constexpr std::uint32_t DYN_NO_SOURCES = 0x1;
// Without a usable force record, the force sum kept in record->acceleration goes on acting each
// step.
constexpr std::uint32_t DYN_STORED_FORCE = 0x2;
constexpr std::uint32_t DYN_ORIENT = 0x200;
// Two bits read as one mode in DYN_OrientToMotion: 0x400 turns at rate 10, 0x800 at rate 3, both
// together at rate 1.
constexpr std::uint32_t DYN_TURN_RATES = 0xC00;
constexpr std::uint32_t DYN_AXIS_DAMPING = 0x1000;
constexpr std::uint32_t DYN_KEEP_UP = 0x2000;
constexpr std::uint32_t DYN_TARGET = 0x4000;
constexpr std::uint32_t DYN_LEAVE_GRAVITY = 0x40000;
constexpr std::uint32_t DYN_LEAVE_FORCE = 0x80000;
constexpr std::uint32_t DYN_LEAVE_BASE = 0x100000;
constexpr std::uint32_t DYN_RIGID = 0x2000000;
constexpr std::uint32_t DYN_UNSCALED_TIME = 0x4000000;
constexpr std::uint32_t DYN_NO_AVERAGE = 0x8000000;
constexpr std::uint32_t DYN_FORCE_IS_MOMENTUM = 0x10000000;
constexpr std::uint32_t DYN_NOT_STEPPED = 0x20000000;
constexpr std::uint32_t DYN_AWAKE = 0x80000000;
// The dynamics pass's parity mark, among the engine's own pass marks (never the scripts' byte): set on an
// even pass, cleared on an odd one, so an object whose mark matches the pass was stepped in it.
constexpr std::uint8_t STEPPED_BIT = 0x40;
// Extended flag of a father: the dynamics pass records its children's positions.
constexpr std::uint16_t RECORDS_CHILDREN = 0x20;

OBJ_GameObject* Father(const OBJ_GameObject* object)
{
    return (object->identityFlags & OBJ_ID_ATTACHED) && object->base && object->base->hierarchy
               ? object->base->hierarchy->father
               : nullptr;
}

// Gravity as a unit vector, (0, 0, -1) when there is none.
MATH_Vector GravityDirection(const DYN_DynamicsData* record)
{
    MATH_Vector g = record && record->force ? record->force->vectors[0] : MATH_ZeroVector;
    if (COL_LengthSq(g) == 0.0f)
    {
        return {0.0f, 0.0f, -1.0f};
    }
    MATH_Vec3Normalize(&g);
    return g;
}

// A null record counts as a body at rest, so the pair response can take an object without
// dynamics.
MATH_Vector Velocity(const DYN_DynamicsData* record)
{
    return record ? COL_Mul(record->momentum, record->inverseMass) : MATH_ZeroVector;
}

std::uint32_t Kind(std::uint32_t flags)
{
    return flags & (COL_RF_GROUND | COL_RF_WALL | COL_RF_CEILING);
}

// Marks each report from first on that a later report repeats: one of the same kind between the same two
// objects, either way round, that is not itself set aside. One backward pass through a set of the later
// reports' keys, instead of a scan of every later report for each; the set lives in static slots that a
// stamp empties, so that a pass allocates nothing.
void MarkRepeats(const COL_Report* reports, std::uint32_t first, std::uint32_t count, bool* repeated)
{
    struct Key
    {
        std::uint32_t kind;
        // The two addresses are stored in sorted order, so that A against B and B against A give
        // the same key.
        std::uintptr_t low;
        std::uintptr_t high;
        bool operator==(const Key&) const = default;
    };
    constexpr std::uint32_t kSlots = 2048; // a power of two, more than twice the reports a world holds
    // The probe loop below ends only at a matching key or a free slot. A pass enters at most one
    // key per report, so at least half the slots stay free and the loop can't run for ever.
    static_assert(kSlots >= 2 * WOR_MAX_REPORTS);
    static Key keys[kSlots];
    static std::uint32_t stamps[kSlots];
    static std::uint32_t stamp = 0;
    // Raising the stamp makes all older entries count as free. When it wraps to 0 the slots are
    // cleared, because stamps left from long ago could match again; 0 itself is kept for slots not
    // in use.
    if (++stamp == 0)
    {
        std::fill(std::begin(stamps), std::end(stamps), 0u);
        stamp = 1;
    }
    // The decrement sits in the test, so the unsigned index can't pass below first: first 2 and
    // count 5 visit 4, 3, 2. Entries of repeated below first are left unwritten.
    for (std::uint32_t i = count; i-- > first;)
    {
        const COL_Report& r = reports[i];
        const auto a = reinterpret_cast<std::uintptr_t>(r.object);
        const auto b = reinterpret_cast<std::uintptr_t>(r.other);
        const Key key{Kind(r.flags), std::min(a, b), std::max(a, b)};
        const std::uint64_t hash = (std::uint64_t{key.low} * 0x9E3779B97F4A7C15ull) ^
                                   (std::uint64_t{key.high} * 0xC2B2AE3D27D4EB4Full) ^ key.kind;
        std::uint32_t slot = static_cast<std::uint32_t>(hash >> 40) & (kSlots - 1);
        while (stamps[slot] == stamp && !(keys[slot] == key))
        {
            slot = (slot + 1) & (kSlots - 1);
        }
        // The probe stopped either at a slot of this pass, which then holds the same key, or at a
        // free one, which means that no later report had it.
        repeated[i] = stamps[slot] == stamp;
        // A report with one of these flags is looked up but not entered, so it can't hide an
        // earlier report that still needs its response.
        if (!repeated[i] && !(r.flags & 0x443800u))
        {
            stamps[slot] = stamp;
            keys[slot] = key;
        }
    }
}

void Step(OBJ_GameObject* object, std::uint32_t counter)
{
    // The mark is written before the record is looked at, so an object with no record, or one
    // flagged as not stepped, also counts as done and ends the walk up from its children.
    object->passBits = (counter & 1) ? static_cast<std::uint8_t>(object->passBits & ~STEPPED_BIT)
                                     : static_cast<std::uint8_t>(object->passBits | STEPPED_BIT);
    const DYN_DynamicsData* record = DYN_RecordOf(object);
    if (record && !(record->flags & DYN_NOT_STEPPED))
    {
        DYN_StepObject(object);
    }
}

// The zone set's previous position becomes the object's matrix, under the collision-history flag or a
// father that records its children's positions.
void RecordPreviousPosition(OBJ_GameObject* object)
{
    const OBJ_GameObject* father = Father(object);
    const bool recorded = (ENG_CollisionHistory && (object->identityFlags & OBJ_ID_ZONE_SETS)) ||
                          (father && father->extended && (father->extended->extendedFlags & RECORDS_CHILDREN));
    const OBJ_CollisionRecord* record = object->extended ? object->extended->collision : nullptr;
    if (recorded && record && record->zones && record->zones->previous)
    {
        *record->zones->previous = object->matrices[0];
    }
}

bool Stepped(const OBJ_GameObject* object, std::uint32_t counter)
{
    // The meaning of the bit swaps with the counter's parity: at counter 6 a set bit means
    // stepped, at 7 a clear one does. That way the marks need no clearing between passes.
    return ((object->passBits & STEPPED_BIT) != 0) == ((counter & 1) == 0);
}
} // namespace

void DYN_StepWorld(WOR_World* world)
{
    // One value serves the whole pass. Raising the counter inside the loop would turn the marks
    // already made into their opposite.
    const std::uint32_t counter = world->passCounters[WOR_PASS_DYNAMICS];
    WOR_Table_ForEach(&world->dynamic,
                      [counter](OBJ_GameObject* object)
                      {
                          // The flag only decides where a walk starts: an object without it is
                          // still stepped when it is the father of one that has it.
                          if (!(object->secondFlags & 0x40000u))
                          {
                              return;
                          }
                          RecordPreviousPosition(object);
                          if (Stepped(object, counter))
                          {
                              return;
                          }
                          // Fathers first; a father cycle in the data ends at the chain limit.
                          OBJ_GameObject* chain[OBJ_MAX_CHAIN];
                          int length = 0;
                          // The walk collects the object and its fathers up to the first one
                          // already stepped, since whatever stands above that one was dealt with
                          // when it was reached.
                          for (OBJ_GameObject* o = object; o && length < OBJ_MAX_CHAIN && !Stepped(o, counter);
                               o = Father(o))
                          {
                              chain[length++] = o;
                          }
                          while (length > 0)
                          {
                              OBJ_GameObject* o = chain[--length];
                              // Asked again because a father cycle puts the same object into the
                              // chain several times; only its first turn may move it.
                              if (!Stepped(o, counter))
                              {
                                  Step(o, counter);
                              }
                          }
                      });
    // Raised after the loop: the other parity makes the marks just written read as not stepped in
    // the next pass.
    ++world->passCounters[WOR_PASS_DYNAMICS];
}

// Advances one body: forces change the momentum, the clamped momentum moves the position, then
// come facing and spin. Sleeping bodies, those without a usable mass and those without a position
// are left as they are.
void DYN_StepObject(OBJ_GameObject* object)
{
    DYN_DynamicsData* record = DYN_RecordOf(object);
    if (!record || !(record->flags & DYN_AWAKE) || !DYN_UsableMass(record) || !record->position)
    {
        return;
    }
    float dt = TIM_Clock.frameTime;
    // Dividing by the time scale takes the scaling out of the frame time: 0.01 at scale 0.5
    // becomes 0.02. At scale 0 the frame time is used as it is, which avoids a division by zero.
    if ((record->flags & DYN_UNSCALED_TIME) && TIM_Clock.timeScale != 0.0f)
    {
        dt /= TIM_Clock.timeScale;
    }
    const bool attached = Father(object) != nullptr;
    if (attached)
    {
        // The father may have moved just before in the same pass, so the global matrix is brought
        // up to date before the step works on it; the local matrix is derived again at the end.
        OBJ_ComputeGlobalMatrix(object);
    }
    const std::uint32_t flags = record->flags;
    // Taken before the forces change the momentum, because the position step may average it with
    // the new velocity.
    const MATH_Vector old = Velocity(record);
    bool forceAsMomentum = false;
    if (!(flags & DYN_NO_SOURCES))
    {
        if ((flags & DYN_FORCE_IS_MOMENTUM) && record->force)
        {
            // The force vector replaces the momentum outright, and DYN_IntegratePosition then
            // takes the resulting velocity as the whole displacement of this step, without dt.
            // With vectors[1] (2, 0, 0) and inverseMass 0.5 the body moves 1 along x, whatever the
            // frame time.
            record->momentum = record->force->vectors[1];
            forceAsMomentum = true;
        }
        else if ((flags & (DYN_LEAVE_GRAVITY | DYN_LEAVE_FORCE | DYN_LEAVE_BASE)) !=
                 (DYN_LEAVE_GRAVITY | DYN_LEAVE_FORCE | DYN_LEAVE_BASE))
        {
            // Not reached when all three parts are left out; friction and the stored acceleration
            // then have no effect either.
            DYN_ApplyForces(record, dt, flags);
        }
    }
    // In force-as-momentum mode the momentum stands for a displacement, so the speed limit is not
    // applied to it.
    if (!(flags & DYN_FORCE_IS_MOMENTUM) || !record->force)
    {
        DYN_ClampSpeed(record);
    }
    // The mean of old and new velocity is exact under constant acceleration: from rest at 10 for
    // 0.1 s the velocity becomes 1, the mean is 0.5 and the body moves 0.05. A momentum replaced
    // by the force has no connection with the old velocity, so no mean is taken.
    const bool average = !(flags & DYN_NO_AVERAGE) && !forceAsMomentum;
    DYN_IntegratePosition(object, record, dt, flags, average ? &old : nullptr);
    if (flags & DYN_ORIENT)
    {
        DYN_OrientToMotion(object, record, flags, dt);
    }
    if (flags & DYN_F_ROTATION)
    {
        // Torque goes in first and the limit second, so the rotation that follows uses the limited
        // spin.
        DYN_IntegrateTorque(record, dt);
        DYN_ClampAngularMomentum(record);
        DYN_RotateBody(object, record, dt);
    }
    if (attached)
    {
        OBJ_ComputeLocalMatrix(object);
    }
}

// Sums the parts of the force record that the flags let through, keeps the sum in
// record->acceleration, then advances the momentum by one of three ways: axis damping, exponential
// friction or a plain step.
void DYN_ApplyForces(DYN_DynamicsData* record, float dt, std::uint32_t flags)
{
    if (!DYN_UsableMass(record))
    {
        return;
    }
    if (!(flags & DYN_F_FORCE) || !record->force)
    {
        if (flags & DYN_STORED_FORCE)
        {
            // The stored value is a force sum despite its name, so it goes into the momentum
            // without the mass.
            record->momentum = COL_Add(record->momentum, COL_Mul(record->acceleration, dt));
        }
        return;
    }
    const DYN_ForceRecord& force = *record->force;
    MATH_Vector total = MATH_ZeroVector;
    if (!(flags & DYN_LEAVE_BASE))
    {
        total = COL_Add(total, force.vectors[2]);
    }
    if (!(flags & DYN_LEAVE_FORCE))
    {
        total = COL_Add(total, force.vectors[1]);
    }
    if (!(flags & DYN_LEAVE_GRAVITY))
    {
        // vectors[0] is an acceleration, unlike the other two, and is multiplied by the mass to
        // make it a force. With inverseMass 0.5 and (0, 0, -10) it adds (0, 0, -20), which after
        // 0.1 s is a velocity change of -1, the same as for any other mass.
        total = COL_Add(total, COL_Mul(force.vectors[0], 1.0f / record->inverseMass));
    }
    // An infinite or NaN sum is dropped before anything is stored, so momentum and acceleration
    // keep their last values.
    if (!COL_IsFinite(total))
    {
        return;
    }
    record->acceleration = total;
    const MATH_Vector& k = force.friction;
    if ((flags & DYN_AXIS_DAMPING) &&
        (std::fabs(k.x) > 0.0001f || std::fabs(k.y) > 0.0001f || std::fabs(k.z) > 0.0001f))
    {
        DYN_DampVelocity(record, dt);
        // Returning here keeps the general friction below from acting on top of the axis damping.
        return;
    }
    MATH_Vector m = record->momentum;
    // From here on k.x alone serves as the friction of all three axes. Below the threshold the
    // plain step is used, since the terminal momentum divides by it.
    if (std::fabs(k.x) >= 0.0001f)
    {
        const float a = k.x * record->inverseMass;
        const MATH_Vector terminal = COL_Mul(total, 1.0f / a);
        // Closed solution of momentum changing by total - a x momentum, so a positive friction
        // can't overshoot however long dt is. With k.x 2 and inverseMass 0.5, a is 1; a force of
        // 10 has terminal momentum 10, and from rest 0.1 s gives about 0.95.
        m = COL_Sub(terminal, COL_Mul(COL_Sub(terminal, m), std::exp(-a * dt)));
    }
    else
    {
        m = COL_Add(m, COL_Mul(total, dt));
    }
    if (COL_IsFinite(m))
    {
        record->momentum = m;
    }
}

// Moves the position by the velocity, held to a rail or stopped at a target where the flags ask
// for it, and shifts the animation's references by the distance really covered. A null oldVelocity
// means that the current velocity is used alone.
void DYN_IntegratePosition(OBJ_GameObject* object, DYN_DynamicsData* record, float dt, std::uint32_t flags,
                           const MATH_Vector* oldVelocity)
{
    MATH_Vector v = Velocity(record);
    if (oldVelocity)
    {
        v = COL_Mul(COL_Add(v, *oldVelocity), 0.5f);
    }
    MATH_Vector d = ((flags & DYN_FORCE_IS_MOMENTUM) && record->force) ? v : COL_Mul(v, dt);
    // A displacement that isn't finite leaves both the position and the references alone, so the
    // two stay in step.
    if (!COL_IsFinite(d))
    {
        return;
    }
    MATH_Vector& position = *record->position;
    const MATH_Vector before = position;
    const DYN_ConstraintRecord* rail = (flags & DYN_F_CONSTRAINT) ? record->constraint : nullptr;
    // A rail direction of about zero can't be projected on; the body then moves freely, as if it
    // had no constraint.
    const bool onRail = rail && (std::fabs(rail->last.x) > 0.0001f || std::fabs(rail->last.y) > 0.0001f ||
                                 std::fabs(rail->last.z) > 0.0001f);
    if (onRail)
    {
        // Keeps only the part of the movement along the rail, which needs rail->last to have unit
        // length: (3, 4, 0) on a rail along x leaves (3, 0, 0).
        d = COL_Mul(rail->last, COL_Dot(d, rail->last));
        position = COL_Add(position, d);
        DYN_ApplyRail(record);
        // DYN_ApplyRail gets the whole record and can correct the position, so the displacement is
        // measured again from the start point.
        d = COL_Sub(position, before);
    }
    else
    {
        position = COL_Add(position, d);
        const MATH_Vector& target = record->auxVector1;
        // A negative product means that the step went past the target. From 0 with d 3 and target
        // 2, (2 - 3) x 3 is -3, so the position becomes 2 and d becomes 2. The test sits in the
        // free branch: a body on a rail doesn't stop at the target.
        if ((flags & DYN_TARGET) && COL_Dot(COL_Sub(target, position), d) < 0.0f)
        {
            d = COL_Sub(target, before);
            position = target;
        }
    }
    // An attached object's references live in its father's space.
    if (const OBJ_GameObject* father = Father(object))
    {
        MATH_Matrix inverse;
        MATH_MatrixInvert(&inverse, &father->matrices[0]);
        MATH_TransformVector(&d, &inverse, &d);
    }
    ANI_ShiftReferences(object, &d, 3);
}

void DYN_OrientToMotion(OBJ_GameObject* object, DYN_DynamicsData* record, std::uint32_t flags, float dt)
{
    const MATH_Vector& m = record->momentum;
    // A momentum this small gives no dependable direction, so the body keeps its facing. The limit
    // is on momentum, not speed: with inverseMass 0.5 a speed of 0.005 along one axis reaches it.
    if (std::fabs(m.x) <= 0.01f && std::fabs(m.y) <= 0.01f && std::fabs(m.z) <= 0.01f)
    {
        return;
    }
    MATH_Vector q = m;
    if (flags & DYN_TURN_RATES)
    {
        MATH_Vector u = m;
        MATH_Vec3Normalize(&u);
        MATH_Vector s;
        OBJ_GetSight(object, &s);
        const std::uint32_t mode = flags & DYN_TURN_RATES;
        const float rate = mode == 0x400 ? 10.0f : mode == 0x800 ? 3.0f : 1.0f;
        // The old sight keeps the share exp(-rate x dt): at rate 10 and dt 0.1 about 37 percent,
        // so the facing goes some 63 percent of the way to the direction of motion. The momentum
        // is normalized first so that its size doesn't weigh in the blend.
        q = COL_Add(u, COL_Mul(COL_Sub(s, u), std::exp(-rate * dt)));
    }
    if (!(flags & DYN_KEEP_UP))
    {
        OBJ_SetSight(object, &q);
        return;
    }
    // Without a force record up is the world's.
    const MATH_Vector up = COL_Mul(GravityDirection(record), -1.0f);
    // A sight along up leaves the sideways axis undefined, as when a body falls straight down; a
    // zero vector is handed on in place of that direction.
    if (DYN_AreParallel(&q, &up))
    {
        q = MATH_ZeroVector;
    }
    OBJ_SetSightAndUp(object, &q, &up);
}

// Puts the reports of each object in the order in which its velocity runs against them, the most
// opposed first. The velocity is the one before any response, so the order doesn't follow the
// changes that the responses make later.
void DYN_OrderReports(WOR_World* world)
{
    constexpr std::uint32_t skipped = 0x80403000u;
    COL_Report* reports = world->reports;
    const std::uint32_t count = world->reportCount;
    // An exchange keeps each slot's object, so the object's reports are found where they were looked up.
    std::uint32_t firstExchanged = count;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        COL_Report& r = reports[i];
        const DYN_DynamicsData* record = DYN_RecordOf(r.object);
        if ((r.flags & skipped) || !record)
        {
            continue;
        }
        const MATH_Vector v = Velocity(record);
        // A later report must beat the current best by 0.001, so nearly equal ones keep their
        // order. With v (0, 0, -5) a wall normal (1, 0, 0) gives 0 and a floor normal (0, 0, 1)
        // gives -5: the floor goes first.
        float bar = COL_Dot(v, r.normal) - 0.001f;
        std::uint32_t best = i;
        COL_ForEachReportNaming(reports, count, r.object, i + 1,
                                [&](std::uint32_t j)
                                {
                                    const COL_Report& q = reports[j];
                                    // The lookup also finds reports that name the object as the
                                    // other side; those are passed over, because v and the
                                    // exchange concern only reports that it owns.
                                    if (q.object != r.object || (q.flags & skipped))
                                    {
                                        return false;
                                    }
                                    const float along = COL_Dot(v, q.normal);
                                    if (along < bar)
                                    {
                                        bar = along - 0.001f;
                                        best = j;
                                    }
                                    return false;
                                });
        if (best != i)
        {
            firstExchanged = std::min(firstExchanged, i);
            std::swap(r, reports[best]);
        }
    }
    // The report index is told the lowest slot whose content changed; the value count says that no
    // slot did.
    COL_ReportsRewritten(firstExchanged);
}

// Orders the reports, marks the repeated ones and then answers each remaining report from first on
// with a pair response, a surface response or both. Velocities change along the way, so a later
// response of the same object starts from the result of the earlier one.
void DYN_ResolveReports(WOR_World* world, std::uint32_t first)
{
    if (!world || !world->reports)
    {
        return;
    }
    DYN_OrderReports(world);
    COL_Report* reports = world->reports;
    // The responses change no report: which ones are repeated is known before the first.
    const std::uint32_t count = std::min(world->reportCount, WOR_MAX_REPORTS);
    static bool repeated[WOR_MAX_REPORTS];
    // Of several reports of one kind between the same two objects only the last gets a response;
    // otherwise one contact would be answered several times.
    MarkRepeats(reports, first, count, repeated);
    for (std::uint32_t i = first; i < count; ++i)
    {
        const COL_Report& r = reports[i];
        if (r.flags & 0x80443800u)
        {
            continue;
        }
        DYN_DynamicsData* a = DYN_RecordOf(r.object);
        if (repeated[i] || !a)
        {
            continue;
        }
        const bool wall = (r.flags & COL_RF_WALL) != 0;
        DYN_DynamicsData* b = DYN_RecordOf(r.other);
        // Only wall contacts with a rigid other body exchange momentum. Ground and ceiling
        // contacts treat the other object as a fixed surface.
        if (wall && b && (b->flags & DYN_RIGID))
        {
            // DYN_StepObject passes over a body that isn't awake, so without this flag the pushed
            // body would get a velocity and stay where it is.
            b->flags |= DYN_AWAKE;
            DYN_BodyPairResponse(r.object, r.other, &r.normal, &r.point);
            // A rigid first body has its new velocity from the pair response already. One that
            // isn't rigid was left unchanged by it and goes on to the surface response, as against
            // a fixed wall.
            if (a->flags & DYN_RIGID)
            {
                a->flags |= DYN_AWAKE;
                continue;
            }
        }
        DYN_SurfaceResponse(r.object, r.other, &r.normal, wall);
    }
}

void DYN_SurfaceResponse(OBJ_GameObject* object, OBJ_GameObject* other, const MATH_Vector* normal, bool horizontal)
{
    DYN_DynamicsData* record = DYN_RecordOf(object);
    if (!record)
    {
        return;
    }
    MATH_Vector n = *normal;
    if (horizontal)
    {
        // Without its vertical part a leaning wall can't lift the body or press it down: the
        // normal (0.8, 0, 0.6) becomes (1, 0, 0).
        n.z = 0.0f;
        MATH_Vec3Normalize(&n);
    }
    MATH_Vector out;
    DYN_NewVelocityAgainst(record, &out, &n);
    DYN_StoreVelocity(record, out);
    DYN_ClampSpeed(record);
}

// Splits the velocity along the normal, scales both parts by the record's factors and puts them
// together again. The record isn't changed; the caller stores the result.
void DYN_NewVelocityAgainst(const DYN_DynamicsData* record, MATH_Vector* out, const MATH_Vector* normal)
{
    MATH_Vector n = *normal;
    // Without DYN_F_FACTOR both factors stay 0, so a body moving into the surface stops dead. With
    // the flag but no factor record it slides on without loss and doesn't bounce.
    float restitution = 0.0f;
    float tangential = 0.0f;
    if (record->flags & DYN_F_FACTOR)
    {
        const MATH_Vector g = GravityDirection(record);
        DYN_SupportNormal(record, &n, normal, &g);
        restitution = record->factor ? record->factor->f[0] : 0.0f;
        tangential = record->factor ? record->factor->f[1] : 1.0f;
    }
    const MATH_Vector v = Velocity(record);
    if (std::fabs(v.x) <= 1e-7f && std::fabs(v.y) <= 1e-7f && std::fabs(v.z) <= 1e-7f)
    {
        *out = MATH_ZeroVector;
        return;
    }
    // Moving away from the surface or along it needs no response; without this test a body already
    // leaving would be turned back into it.
    if (COL_Dot(v, n) >= 0.0f)
    {
        *out = v;
        return;
    }
    MATH_Vector s;
    MATH_Vector b;
    // With v (3, 0, -4), n (0, 0, 1), tangential 0.9 and restitution 0.5 the parts are (2.7, 0, 0)
    // and (0, 0, 2), together (2.7, 0, 2). A bounce of 0.01 or less is left out, so that a resting
    // body doesn't keep hopping.
    DYN_TangentialPart(&s, &n, &v, tangential);
    DYN_NormalPart(&b, &n, &v, restitution);
    *out = COL_Length(b) > 0.01f ? COL_Add(s, b) : s;
}

// Replaces the normal of a gentle slope by straight up, so that gravity's pull into the ground
// leaves no sideways part to slide on. Steep slopes keep their normal, and a band between the two
// blends them. Both input vectors must have unit length, as d is used as the cosine of the slope.
void DYN_SupportNormal(const DYN_DynamicsData* record, MATH_Vector* out, const MATH_Vector* normal,
                       const MATH_Vector* gravity)
{
    const float e = record && record->factor ? record->factor->f[2] : 1.0f;
    const MATH_Vector& n = *normal;
    const MATH_Vector up = COL_Mul(*gravity, -1.0f);
    const float d = -COL_Dot(n, *gravity);
    if (d >= e)
    {
        *out = up;
        return;
    }
    // Lower end of the blend band: e 0.8 gives l 0.7, and d 0.75 then lies halfway between the
    // normal and up. The band is (1 - e) / 2 wide and so vanishes at e 1, where the test below
    // also prevents a division by zero. The blended vector isn't normalized again.
    const float l = (3.0f * e - 1.0f) / 2.0f;
    if (d < l || !(e - l > 0.0f))
    {
        *out = n;
        return;
    }
    *out = COL_Add(n, COL_Mul(COL_Sub(up, n), (d - l) / (e - l)));
}

void DYN_TangentialPart(MATH_Vector* out, const MATH_Vector* normal, const MATH_Vector* v, float factor)
{
    *out = COL_Mul(COL_Sub(*v, COL_Mul(*normal, COL_Dot(*normal, *v))), factor);
}

// Factor 0 takes the motion into the surface away, factor 1 reverses it at full size. As with the
// tangential part, the normal must have unit length.
void DYN_NormalPart(MATH_Vector* out, const MATH_Vector* normal, const MATH_Vector* v, float factor)
{
    *out = COL_Mul(*normal, -COL_Dot(*v, *normal) * factor);
}

void DYN_BodyPairResponse(OBJ_GameObject* object, OBJ_GameObject* other, const MATH_Vector* normal,
                          const MATH_Vector* point)
{
    DYN_DynamicsData* a = DYN_RecordOf(object);
    DYN_DynamicsData* b = DYN_RecordOf(other);
    MATH_Vector va;
    MATH_Vector vb;
    // Besides returning the velocities, this call writes the new spin straight into the rotation
    // records, whether or not a body is rigid. Only the linear velocities below depend on
    // DYN_RIGID.
    DYN_BodyPairImpulse(&va, &vb, a, b, &object->matrices[0], &other->matrices[0], normal, point, true);
    for (auto [record, v] : {std::pair{a, va}, std::pair{b, vb}})
    {
        if (record && (record->flags & DYN_RIGID))
        {
            DYN_StoreVelocity(record, v);
            DYN_ClampSpeed(record);
        }
    }
}

// Finds how fast the bodies close in on each other at the contact point and the impulse along the
// normal that stops it, then applies it to both with opposite signs. The linear results go to outA
// and outB, while the spin is changed in the rotation records.
void DYN_BodyPairImpulse(MATH_Vector* outA, MATH_Vector* outB, DYN_DynamicsData* a, DYN_DynamicsData* b,
                         const MATH_Matrix* matrixA, const MATH_Matrix* matrixB, const MATH_Vector* normal,
                         const MATH_Vector* point, bool horizontal)
{
    MATH_Vector va = Velocity(a);
    MATH_Vector vb = Velocity(b);
    MATH_Vector n = *normal;
    if (horizontal)
    {
        n.z = 0.0f;
    }
    MATH_Vec3Normalize(&n);
    DYN_RotationRecord* bodyA = a ? a->rotation : nullptr;
    DYN_RotationRecord* bodyB = b ? b->rotation : nullptr;
    const auto lever = [&](const DYN_RotationRecord* body, const MATH_Matrix* m)
    {
        MATH_Vector centre;
        // The pivot is in the body's own space and is brought into the world first, since the
        // contact point and the normal are given there.
        MATH_TransformPoint(&centre, m, &body->pivot);
        return COL_Sub(*point, centre);
    };
    MATH_Vector ra = bodyA ? lever(bodyA, matrixA) : MATH_ZeroVector;
    MATH_Vector rb = bodyB ? lever(bodyB, matrixB) : MATH_ZeroVector;
    rb.z = 0.0f;
    // The normal points towards the first body, so a negative s means that the two are closing in;
    // spin at the contact adds its share below.
    float s = COL_Dot(va, n) - COL_Dot(vb, n);
    if (bodyA)
    {
        s += COL_Dot(COL_Cross(bodyA->angular, ra), n);
    }
    if (bodyB)
    {
        s -= COL_Dot(COL_Cross(bodyB->angular, rb), n);
    }
    *outA = va;
    *outB = vb;
    // The outputs already hold the unchanged velocities, so bodies that are separating come out as
    // they went in. Written as a negation, the test also stops at a NaN.
    if (!(s < 0.0f))
    {
        return;
    }
    const auto term =
        [&](const DYN_DynamicsData* record, const DYN_RotationRecord* body, const MATH_Matrix* m, const MATH_Vector& r)
    {
        MATH_Matrix inverse;
        DYN_WorldInverseInertia(&inverse, body, m);
        const MATH_Vector rn = COL_Cross(r, n);
        const MATH_Vector turned{rn.x * inverse.m[0][0] + rn.y * inverse.m[1][0] + rn.z * inverse.m[2][0],
                                 rn.x * inverse.m[0][1] + rn.y * inverse.m[1][1] + rn.z * inverse.m[2][1],
                                 rn.x * inverse.m[0][2] + rn.y * inverse.m[1][2] + rn.z * inverse.m[2][2]};
        // How much speed along n a unit impulse gives this body's contact point: the linear share
        // plus the spin that the impulse causes through the lever r. A contact in line with the
        // pivot has no lever and leaves inverseMass alone.
        return record->inverseMass + COL_Dot(COL_Cross(turned, r), n);
    };
    float k = 0.0f;
    if (bodyA)
    {
        k += term(a, bodyA, matrixA, ra);
    }
    if (bodyB)
    {
        k += term(b, bodyB, matrixB, rb);
    }
    // With inverseMass 0.5 on both sides and no lever, k is 1; s -4 gives j of length 4, each body
    // changes by 2 and the closing speed ends at 0, without bounce. If k is 0 or the quotient
    // overflows, s is used undivided so that no infinity gets into the velocities.
    const MATH_Vector j = k != 0.0f && std::isfinite(s / k) ? COL_Mul(n, -s / k) : COL_Mul(n, -s);
    // A missing record gets inverse mass 0 and so takes no part of the impulse.
    const float fa = a ? a->inverseMass : 0.0f;
    const float fb = b ? b->inverseMass : 0.0f;
    *outA = COL_Add(va, COL_Mul(j, fa));
    *outB = COL_Sub(vb, COL_Mul(j, fb));
    if (bodyA)
    {
        bodyA->angular = COL_Add(bodyA->angular, COL_Cross(ra, j));
    }
    if (bodyB)
    {
        bodyB->angular = COL_Sub(bodyB->angular, COL_Cross(rb, j));
    }
}

// Picks the matrix row that lies closest to the vertical, up or down alike. On a tie the later row
// wins; the identity matrix gives 2.
int DYN_VerticalAxis(const MATH_Matrix& m)
{
    int axis = 0;
    float best = -1.0f;
    for (int i = 0; i < 3; ++i)
    {
        if (std::fabs(m.m[i][2]) >= best)
        {
            best = std::fabs(m.m[i][2]);
            axis = i;
        }
    }
    return axis;
}

int DYN_SettleSpin(OBJ_GameObject* object)
{
    DYN_DynamicsData* record = DYN_RecordOf(object);
    DYN_RotationRecord* body = record ? record->rotation : nullptr;
    WOR_World* world = object->world ? object->world : WOR_CurrentWorld;
    // Besides a zero spin, the negated comparison refuses a NaN length, so the new direction is
    // not scaled by it.
    if (!body || !COL_HasReport(object, world, COL_RF_GROUND) || !(COL_Length(body->angular) > 0.0f))
    {
        return 0;
    }
    body->flags |= 0x1;
    const MATH_Matrix& m = object->matrices[0];
    const int axis = DYN_VerticalAxis(m);
    const MATH_Vector row{m.m[axis][0], m.m[axis][1], m.m[axis][2]};
    // The cross product is the axis that tips the row towards up: (0.6, 0, 0.8) gives (0, -0.6,
    // 0). For a row pointing down the sign is turned, so that it tips towards down instead and the
    // body settles on its nearest face.
    MATH_Vector spin = COL_Cross(row, MATH_ZAxis);
    if (row.z < 0.0f)
    {
        spin = COL_Mul(spin, -1.0f);
    }
    MATH_Vec3Normalize(&spin);
    // Only the direction of the spin is replaced; its old length is read here before the
    // assignment overwrites it.
    body->angular = COL_Mul(spin, COL_Length(body->angular));
    return 1;
}

int DYN_AreParallel(const MATH_Vector* a, const MATH_Vector* b)
{
    const MATH_Vector c = COL_Cross(*a, *b);
    // The inputs aren't normalized, so the limit depends on their lengths: a zero or very short
    // vector counts as parallel to anything. Opposite directions count as parallel too.
    return std::fabs(c.x) < 1e-7f && std::fabs(c.y) < 1e-7f && std::fabs(c.z) < 1e-7f;
}
