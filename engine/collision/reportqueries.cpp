/*
 * Answers questions about the collision reports a world holds for an object: who it touched,
 * where, with what normal and on what material. Most queries go through ForEachNaming, which
 * visits the reports naming the object on either side in index order, and differ in their filter
 * and in when they stop. A selector is either a flag mask, taking the first matching report, or,
 * when negative, a direct report index in its low 16 bits. Queries only read the world, and
 * returned report points lie in its report array, so they last no longer than its contents.
 */
#include "engine/collision/reportqueries.h"

#include "engine/base/vec3.h"
#include "engine/collision/colset.h"
#include "engine/collision/colvec.h"
#include "engine/collision/reportindex.h"
#include "engine/collision/reports.h"
#include "engine/world/gameobject.h"
#include "engine/world/world.h"

#include <cmath>

namespace
{
// Recognised by the material queries alone; the other selector queries treat this value as an
// ordinary flag mask.
constexpr std::int32_t RAY_HIT_SELECTOR = 0xFFFF;
const MATH_Vector NullVector{0.0f, 0.0f, 0.0f};

// A missing world or array counts as zero reports, which lets the queries built on this take a
// null world without a test of their own.
std::uint32_t Count(const WOR_World* world)
{
    return world && world->reports ? world->reportCount : 0;
}

// Calls visit(r, i) for every report i naming the object (as object or other), in index order, until
// visit answers true; answers whether it did.
template <class Visit> bool ForEachNaming(const OBJ_GameObject* object, const WOR_World* world, Visit visit)
{
    // The count is tested first because world may be dereferenced only when it is nonzero.
    const std::uint32_t count = Count(world);
    return count && COL_ForEachReportNaming(world->reports, count, object, 0,
                                            [&](std::uint32_t i) { return visit(world->reports[i], i); });
}

// May be null, since a report need not have another object.
OBJ_GameObject* Opposite(const COL_Report& report, const OBJ_GameObject* object)
{
    return report.object == object ? report.other : report.object;
}

// The report a negative selector names, or null.
const COL_Report* Selected(const WOR_World* world, std::int32_t selector)
{
    // Undoes the encoding of FindByMaterial: 0x80000005 names report 5. Its failure value -1
    // decodes to 65535, which is past the end of an array of fewer reports, so a failed search can
    // be passed on as a selector and finds nothing.
    const std::uint32_t index = static_cast<std::uint32_t>(selector) & 0xFFFFu;
    return index < Count(world) ? &world->reports[index] : nullptr;
}

// The report of the selector: by index, or the first of the object matching it as a mask.
const COL_Report* Find(const OBJ_GameObject* object, const WOR_World* world, std::int32_t selector)
{
    // The object plays no part in a lookup by index, so the report found may belong to other
    // objects.
    if (selector < 0)
    {
        return Selected(world, selector);
    }
    const COL_Report* found = nullptr;
    ForEachNaming(object, world,
                  [&](const COL_Report& r, std::uint32_t)
                  {
                      found = COL_ReportMatches(r.flags, static_cast<std::uint32_t>(selector)) ? &r : nullptr;
                      return found != nullptr;
                  });
    return found;
}

const COL_SurfaceMaterial* Material(const OBJ_GameObject* object, const WOR_World* world, std::int32_t selector)
{
    // The ray-hit branch reads the world directly, without going through Count, so null has to be
    // caught here.
    if (!world)
    {
        return nullptr;
    }
    if (selector == RAY_HIT_SELECTOR)
    {
        return world->rayHit.material;
    }
    const COL_Report* report = Find(object, world, selector);
    return report ? report->material : nullptr;
}

// Returns the first match as a selector, with the top bit set over its index: report 5 gives
// 0x80000005, which the queries above and below accept as it is. No match gives -1. Reports
// without a material are passed over before accept sees them.
std::int32_t FindByMaterial(const OBJ_GameObject* object, const WOR_World* world, std::uint32_t mask,
                            bool (*accept)(const COL_SurfaceMaterial&, std::uint32_t), std::uint32_t value)
{
    std::int32_t found = -1;
    ForEachNaming(object, world,
                  [&](const COL_Report& r, std::uint32_t i)
                  {
                      if (COL_ReportMatches(r.flags, mask) && r.material && accept(*r.material, value))
                      {
                          found = static_cast<std::int32_t>(i | 0x80000000u);
                          return true;
                      }
                      return false;
                  });
    return found;
}

OBJ_GameObject* FindWall(const OBJ_GameObject* object, const WOR_World* world, const MATH_Vector* direction,
                         float threshold, std::int32_t* outIndex, std::uint32_t excluded)
{
    // A wall must face the direction more squarely than this limit. A threshold of 0.5 gives
    // -0.499: a wall whose normal has a dot product of -0.7 with the direction passes, one with
    // -0.3 does not. A zero threshold admits every negative product.
    const float limit = threshold == 0.0f ? 0.0f : 0.001f - threshold;
    float best = limit;
    OBJ_GameObject* found = nullptr;
    std::int32_t index = 0;
    ForEachNaming(object, world,
                  [&](const COL_Report& r, std::uint32_t i)
                  {
                      // Reports where the object is the other party are left out: their normal is
                      // stored for the opposite side and is not flipped here.
                      if (r.object != object || !(r.flags & COL_RF_WALL) || (r.flags & excluded) || !r.other)
                      {
                          return false;
                      }
                      const float along = COL_Dot(r.normal, *direction);
                      // The strict comparison makes the most opposed wall win and the earlier
                      // report win a tie.
                      if (along < best)
                      {
                          best = along;
                          found = r.other;
                          index = static_cast<std::int32_t>(i);
                      }
                      // The visit goes on after a match because a later wall may be more opposed.
                      return false;
                  });
    // Index 0 is also what a failed search writes, so success must be read from the returned
    // object. This is a plain index without the top bit; used as a selector it would be taken for
    // a mask.
    if (outIndex)
    {
        *outIndex = found ? index : 0;
    }
    return found;
}

bool SameNormal(const MATH_Vector& a, const MATH_Vector& b)
{
    // The tolerance applies to each axis separately: (0, 1, 0) and (0.0005, 1, 0) are the same
    // normal, (0.002, 1, 0) is another.
    return std::fabs(a.x - b.x) <= 0.001f && std::fabs(a.y - b.y) <= 0.001f && std::fabs(a.z - b.z) <= 0.001f;
}

// Appends the distinct normals of the matching reports; out may be null to count only.
std::uint32_t DistinctNormals(const OBJ_GameObject* object, const WOR_World* world, MATH_Vector* out,
                              std::uint32_t capacity, std::uint32_t mask)
{
    std::uint32_t count = 0;
    // The visitor checks the capacity after it has stored a normal, so room for at least one is
    // needed before it starts.
    if (capacity == 0)
    {
        return 0;
    }
    ForEachNaming(object, world,
                  [&](const COL_Report& r, std::uint32_t)
                  {
                      if (!COL_ReportMatches(r.flags, mask))
                      {
                          return false;
                      }
                      bool seen = false;
                      for (std::uint32_t k = 0; k < count && !seen; ++k)
                      {
                          // Normals are compared and stored as the reports have them, whichever
                          // side the object is on.
                          seen = SameNormal(out[k], r.normal);
                      }
                      if (!seen)
                      {
                          out[count++] = r.normal;
                      }
                      return count >= capacity;
                  });
    return count;
}
} // namespace

int COL_HasReport(OBJ_GameObject* object, const WOR_World* world, std::uint32_t mask)
{
    // This bit switches the question from the report array to the object's own contact state; the
    // world and the remaining mask bits are then ignored. The result is the state bit itself,
    // which need not be 1, so callers should test for nonzero.
    if (mask & 0x10000u)
    {
        const std::uint16_t* state = COL_ContactState(object);
        return state ? (*state & COL_CS_STILL_IN_CONTACT) : 0;
    }
    return ForEachNaming(object, world,
                         [&](const COL_Report& r, std::uint32_t) { return COL_ReportMatches(r.flags, mask); })
               ? 1
               : 0;
}

OBJ_GameObject* COL_GetReportOtherObject(const OBJ_GameObject* object, const WOR_World* world, std::int32_t selector)
{
    if (selector < 0)
    {
        const COL_Report* r = Selected(world, selector);
        // An object that the indexed report does not name gets the report's other, where Opposite
        // would return its object.
        return r ? (r->other == object ? r->object : r->other) : nullptr;
    }
    OBJ_GameObject* found = nullptr;
    ForEachNaming(object, world,
                  [&](const COL_Report& r, std::uint32_t)
                  {
                      // A matching report with no opposite object leaves found null, so the search
                      // moves on to the next report.
                      found = COL_ReportMatches(r.flags, static_cast<std::uint32_t>(selector)) ? Opposite(r, object)
                                                                                               : nullptr;
                      return found != nullptr;
                  });
    return found;
}

// Writes the zero vector when no report is found. With a mask the normal is turned to suit the
// object: it is negated when the object is the report's other party. With an index it is given as
// stored.
void COL_GetReportNormal(const OBJ_GameObject* object, const WOR_World* world, MATH_Vector* out, std::int32_t selector)
{
    if (!out)
    {
        return;
    }
    *out = NullVector;
    const COL_Report* r = Find(object, world, selector);
    if (!r)
    {
        return;
    }
    *out = selector < 0 || r->object == object ? r->normal : COL_Mul(r->normal, -1.0f);
}

int COL_GetReportNormalAlong(const OBJ_GameObject* object, const WOR_World* world, std::int32_t selector,
                             const MATH_Vector* direction, float threshold, MATH_Vector* out)
{
    *out = NullVector;
    // By index, the direction and threshold are not consulted and the normal is not flipped.
    if (selector < 0)
    {
        const COL_Report* r = Selected(world, selector);
        if (!r)
        {
            return 0;
        }
        *out = r->normal;
        return 1;
    }
    return ForEachNaming(object, world,
                         [&](const COL_Report& r, std::uint32_t)
                         {
                             // The absolute value accepts normals along the direction or against
                             // it, so the test can run before the flip. The negated comparison
                             // also refuses a dot product that is not a number.
                             if (!COL_ReportMatches(r.flags, static_cast<std::uint32_t>(selector)) ||
                                 !(std::fabs(COL_Dot(r.normal, *direction)) > threshold))
                             {
                                 return false;
                             }
                             *out = r.object == object ? r.normal : COL_Mul(r.normal, -1.0f);
                             return true;
                         })
               ? 1
               : 0;
}

const MATH_Vector* COL_GetReportPoint(const OBJ_GameObject* object, const WOR_World* world, std::int32_t selector)
{
    if (selector < 0)
    {
        const COL_Report* r = Selected(world, selector);
        return r ? &r->point : nullptr;
    }
    const MATH_Vector* found = nullptr;
    ForEachNaming(object, world,
                  [&](const COL_Report& r, std::uint32_t)
                  {
                      // A point of exactly zero counts as unset in a mask search, and a later
                      // match is tried instead. A lookup by index returns such a point as it is.
                      const bool nullPoint = r.point.x == 0.0f && r.point.y == 0.0f && r.point.z == 0.0f;
                      found = COL_ReportMatches(r.flags, static_cast<std::uint32_t>(selector)) && !nullPoint ? &r.point
                                                                                                             : nullptr;
                      return found != nullptr;
                  });
    return found;
}

const MATH_Vector* COL_FindReportPointByMaterial(const OBJ_GameObject* object, const WOR_World* world,
                                                 std::uint32_t materialMask, std::int32_t* outIndex)
{
    // The result is never null: without a match it points at the shared zero vector, and outIndex
    // stays -1 to tell this apart from a real contact at the origin.
    const MATH_Vector* found = &NullVector;
    *outIndex = -1;
    ForEachNaming(object, world,
                  [&](const COL_Report& r, std::uint32_t i)
                  {
                      // A report with at least one of the four bits in 0xF0000 is skipped,
                      // whatever its material. One shared bit between the material's flags and the
                      // mask is enough, so a zero mask finds nothing.
                      if ((r.flags & 0xF0000u) || !r.material || !(r.material->flags & materialMask))
                      {
                          return false;
                      }
                      *outIndex = static_cast<std::int32_t>(i);
                      found = &r.point;
                      return true;
                  });
    return found;
}

std::uint32_t COL_GetReportMaterialFlags(const OBJ_GameObject* object, const WOR_World* world, std::int32_t selector)
{
    // Zero stands both for a material without flags and for no material found.
    const COL_SurfaceMaterial* m = Material(object, world, selector);
    return m ? m->flags : 0;
}

float COL_GetReportMaterialFloatA(const OBJ_GameObject* object, const WOR_World* world, std::int32_t selector)
{
    const COL_SurfaceMaterial* m = Material(object, world, selector);
    return m ? m->values[0] : 0.0f;
}

float COL_GetReportMaterialFloatB(const OBJ_GameObject* object, const WOR_World* world, std::int32_t selector)
{
    const COL_SurfaceMaterial* m = Material(object, world, selector);
    return m ? m->values[1] : 0.0f;
}

std::uint8_t COL_GetReportMaterial(const OBJ_GameObject* object, const WOR_World* world, std::int32_t selector)
{
    const COL_SurfaceMaterial* m = Material(object, world, selector);
    return m ? m->gameMaterial : 0;
}

std::uint8_t COL_GetReportMaterialByte(const OBJ_GameObject* object, const WOR_World* world, std::int32_t selector)
{
    const COL_SurfaceMaterial* m = Material(object, world, selector);
    return m ? m->byte : 0;
}

std::int16_t COL_GetReportMaterialIndex(const OBJ_GameObject* object, const WOR_World* world, std::int32_t selector)
{
    const COL_SurfaceMaterial* m = Material(object, world, selector);
    // The id is narrowed to a signed 16-bit value, so 0xFFFF cannot be told from the -1 that means
    // no material.
    return m ? static_cast<std::int16_t>(m->id) : -1;
}

std::int32_t COL_FindReportByMaterialFlags(const OBJ_GameObject* object, const WOR_World* world, std::uint32_t mask,
                                           std::uint32_t materialMask)
{
    // The lambda captures nothing, as it must to become a plain function pointer; the value to
    // compare travels as its second argument. One common bit is enough to match.
    return FindByMaterial(
        object, world, mask, [](const COL_SurfaceMaterial& m, std::uint32_t v) { return (m.flags & v) != 0; },
        materialMask);
}

std::int32_t COL_FindReportByMaterialIndex(const OBJ_GameObject* object, const WOR_World* world, std::uint32_t mask,
                                           std::int32_t index)
{
    // The low 16 bits of the index take part, so a negative index is compared by its bit pattern:
    // -1 looks for 0xFFFF.
    return FindByMaterial(
        object, world, mask, [](const COL_SurfaceMaterial& m, std::uint32_t v) { return m.id == (v & 0xFFFFu); },
        static_cast<std::uint32_t>(index));
}

OBJ_GameObject* COL_FindWallAgainstDirection(const OBJ_GameObject* object, const WOR_World* world,
                                             const MATH_Vector* direction, float threshold, std::int32_t* outIndex)
{
    // Reports carrying one or more of these flag bits are not considered.
    return FindWall(object, world, direction, threshold, outIndex, 0x80053800u);
}

OBJ_GameObject* COL_FindWallAgainstDirectionRaw(const OBJ_GameObject* object, const WOR_World* world,
                                                const MATH_Vector* direction, float threshold, std::int32_t* outIndex)
{
    // Compared with COL_FindWallAgainstDirection, this mask also refuses bit 0x20000 but lets bits
    // 0x1000 and 0x800 through.
    return FindWall(object, world, direction, threshold, outIndex, 0x80072000u);
}

// Looks for a report with the whole mask and settles for one with the whole fallback mask, in a
// single walk. The first full match ends it, while fallback matches overwrite one another, so the
// last of them is returned.
OBJ_GameObject* COL_FindContactObject(const OBJ_GameObject* object, const WOR_World* world, std::uint32_t mask,
                                      std::uint32_t fallbackMask)
{
    OBJ_GameObject* remembered = nullptr;
    OBJ_GameObject* found = nullptr;
    ForEachNaming(object, world,
                  [&](const COL_Report& r, std::uint32_t)
                  {
                      OBJ_GameObject* party = Opposite(r, object);
                      // Superseded and material reports are considered only when the mask itself
                      // asks for COL_RF_MATERIAL. Rejected reports, those without correction and
                      // those with no opposite object are dropped whatever the masks say.
                      if (((r.flags & (COL_RF_SUPERSEDED | COL_RF_MATERIAL)) && !(mask & COL_RF_MATERIAL)) ||
                          (r.flags & (COL_RF_REJECTED | COL_RF_NO_CORRECTION)) || !party)
                      {
                          return false;
                      }
                      if ((r.flags & mask) == mask)
                      {
                          found = party;
                          return true;
                      }
                      if ((r.flags & fallbackMask) == fallbackMask)
                      {
                          remembered = party;
                      }
                      return false;
                  });
    return found ? found : remembered;
}

std::uint32_t COL_CollectReportObjects(const WOR_World* world, const OBJ_GameObject* object, std::uint32_t mask,
                                       OBJ_GameObject** out, std::uint32_t capacity)
{
    std::uint32_t count = 0;
    // The visitor stores before it checks for a full array, so zero capacity has to return here.
    if (capacity == 0)
    {
        return 0;
    }
    ForEachNaming(object, world,
                  [&](const COL_Report& r, std::uint32_t)
                  {
                      if (!COL_ReportMatchesAny(r.flags, mask))
                      {
                          return false;
                      }
                      // The opposite object is not tested, so a report without one adds a null
                      // entry, listed once like any other.
                      OBJ_GameObject* party = Opposite(r, object);
                      bool listed = false;
                      for (std::uint32_t k = 0; k < count && !listed; ++k)
                      {
                          listed = out[k] == party;
                      }
                      if (!listed)
                      {
                          out[count++] = party;
                      }
                      return count >= capacity;
                  });
    return count;
}

// Points are copied in report order without removing duplicates, and the walk stops when the array
// is full.
std::uint32_t COL_CollectReportPoints(const WOR_World* world, const OBJ_GameObject* object, MATH_Vector* out,
                                      std::uint32_t capacity, std::uint32_t mask)
{
    std::uint32_t count = 0;
    if (capacity == 0)
    {
        return 0;
    }
    ForEachNaming(object, world,
                  [&](const COL_Report& r, std::uint32_t)
                  {
                      if (COL_ReportMatchesAny(r.flags, mask))
                      {
                          out[count++] = r.point;
                      }
                      return count >= capacity;
                  });
    return count;
}

// Has two modes. With a capacity, the three arrays are filled in step, so entry k of each comes
// from the same report. With zero capacity, each pointer receives a single average over the
// matching reports, and the returned count says how many went into it.
std::uint32_t COL_CollectReportVectors(const WOR_World* world, const OBJ_GameObject* object, MATH_Vector* points,
                                       MATH_Vector* normals, MATH_Vector* corrections, std::uint32_t capacity,
                                       std::uint32_t mask)
{
    std::uint32_t count = 0;
    MATH_Vector sums[3] = {NullVector, NullVector, NullVector};
    ForEachNaming(object, world,
                  [&](const COL_Report& r, std::uint32_t)
                  {
                      if (!COL_ReportMatchesAny(r.flags, mask))
                      {
                          return false;
                      }
                      if (capacity == 0)
                      {
                          sums[0] = COL_Add(sums[0], r.point);
                          sums[1] = COL_Add(sums[1], r.normal);
                          sums[2] = COL_Add(sums[2], r.correction);
                      }
                      else
                      {
                          points[count] = r.point;
                          normals[count] = r.normal;
                          corrections[count] = r.correction;
                      }
                      ++count;
                      // Averaging has no limit and must see every report; filling stops as soon as
                      // the arrays are full.
                      return capacity != 0 && count >= capacity;
                  });
    if (capacity == 0)
    {
        // Two points (0, 0, 0) and (2, 0, 0) average to (1, 0, 0). Without matches the factor is 0
        // and zero vectors are written. The averaged normal is not brought back to unit length.
        const float k = count ? 1.0f / static_cast<float>(count) : 0.0f;
        *points = COL_Mul(sums[0], k);
        *normals = COL_Mul(sums[1], k);
        *corrections = COL_Mul(sums[2], k);
    }
    return count;
}

std::uint32_t COL_CollectObjectsTouching(const OBJ_GameObject* object, const WOR_World* world, OBJ_GameObject** out,
                                         std::uint32_t capacity, const MATH_Vector* direction, std::uint32_t mask)
{
    // Objects without this identity bit get an empty result even if reports name them.
    if (!(object->identityFlags & OBJ_ID_COLLISION_MAP))
    {
        return 0;
    }
    // A null or zero direction turns the direction test off; a zero vector would otherwise refuse
    // every report.
    const bool directed = direction && (direction->x != 0.0f || direction->y != 0.0f || direction->z != 0.0f);
    std::uint32_t count = 0;
    if (capacity == 0)
    {
        return 0;
    }
    ForEachNaming(object, world,
                  [&](const COL_Report& r, std::uint32_t)
                  {
                      // Takes the reports where the object is the other party, and needs all bits
                      // of the mask. The reporting object is added without a duplicate check, so
                      // one with three matching reports can appear three times.
                      if (r.other == object && (r.flags & mask) == mask &&
                          (!directed || COL_Dot(r.normal, *direction) > 0.0f))
                      {
                          out[count++] = r.object;
                      }
                      return count >= capacity;
                  });
    return count;
}

std::uint32_t COL_CollectReportNormals(const OBJ_GameObject* object, const WOR_World* world, MATH_Vector* out,
                                       std::uint32_t capacity, std::uint32_t mask)
{
    return DistinctNormals(object, world, out, capacity, mask);
}

std::uint32_t COL_CountReportNormals(const OBJ_GameObject* object, const WOR_World* world, std::uint32_t mask)
{
    // Static working storage: counting allocates nothing.
    static MATH_Vector normals[COL_MAX_REPORTS];
    // Comparing normals needs the earlier ones at hand, so even a plain count fills a buffer. It
    // is shared between calls, and its size caps the count.
    return DistinctNormals(object, world, normals, COL_MAX_REPORTS, mask);
}

// Gives the unit direction of the summed normals, which are added as stored, without flipping for
// the object's side. The result says whether a report matched the full mask.
int COL_SumReportNormals(const OBJ_GameObject* object, const WOR_World* world, std::uint32_t mask, MATH_Vector* out)
{
    if (!out)
    {
        return 0;
    }
    MATH_Vector sum = NullVector;
    int matched = 0;
    ForEachNaming(object, world,
                  [&](const COL_Report& r, std::uint32_t)
                  {
                      if (COL_ReportMatches(r.flags, mask))
                      {
                          sum = COL_Add(sum, r.normal);
                          matched = 1;
                      }
                      return false;
                  });
    // The sum is zero when nothing matched or when normals cancel, as (1, 0, 0) and (-1, 0, 0) do,
    // and a zero vector has no direction to normalise.
    if (sum.x == 0.0f && sum.y == 0.0f && sum.z == 0.0f)
    {
        // Falls back to the first report matching the required bits, whose normal is flipped when
        // the object is its other party. The mask is cut down because a selector with its top bit
        // set would be read as an index.
        COL_GetReportNormal(object, world, out, static_cast<std::int32_t>(mask & COL_REPORT_REQUIRE_MASK));
        return matched;
    }
    MATH_Vec3Normalize(&sum);
    *out = sum;
    return matched;
}

int COL_AverageReportPoint(const OBJ_GameObject* object, const WOR_World* world, std::uint32_t mask, MATH_Vector* out)
{
    if (!out)
    {
        return 0;
    }
    // Each matching report weighs the same, so several reports at one spot pull the average
    // towards it. Without a match, out is set to zero and 0 is returned.
    MATH_Vector sum = NullVector;
    std::uint32_t count = 0;
    ForEachNaming(object, world,
                  [&](const COL_Report& r, std::uint32_t)
                  {
                      if (COL_ReportMatches(r.flags, mask))
                      {
                          sum = COL_Add(sum, r.point);
                          ++count;
                      }
                      return false;
                  });
    *out = count ? COL_Mul(sum, 1.0f / static_cast<float>(count)) : NullVector;
    return count ? 1 : 0;
}
