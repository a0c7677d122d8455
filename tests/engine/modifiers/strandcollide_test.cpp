// A strand's points against boxes, spheres, cylinders and triangles in its owner's space, and the choice of
// nearby objects.
#include "engine/modifiers/strandcollide.h"

#include "engine/base/fasttables.h"
#include "engine/collision/colset.h"
#include "engine/collision/intersect.h"
#include "engine/collision/raycast.h"
#include "engine/modifiers/strand.h"
#include "engine/world/gameobject.h"
#include "engine/world/objparts.h"

#include <gtest/gtest.h>

#include <cstring>

namespace strandcollide_test
{
// One free point with its own position and no motion, in a strand whose owner sits at the origin.
struct OnePoint
{
    // The strand and its point hold addresses of this object's own members, so a OnePoint must not
    // be copied or moved. The previous position equals the current one, which means no speed, and
    // the identity matrix makes owner space and world space the same.
    OnePoint(MATH_Vector at) : position(at)
    {
        MATH_Init();
        point.position = &position;
        point.previous = at;
        strand.points = &point;
        strand.pointCount = 1;
        strand.slowDamping = 0.5f;
        strand.slidingDamping = 0.95f;
        strand.inverseOwner = MATH_IdentityMatrix;
    }

    MATH_Vector position;
    MDF_StrandPoint point{};
    MDF_StrandData strand{};
};

TEST(StrandCollide, BoxFacesAreStrictAndTiesLeaveThroughLowerX)
{
    struct Case
    {
        MATH_Vector at;
        bool moved;
        MATH_Vector to;
    };
    const MATH_Vector lower{-1.0f, -1.0f, -1.0f};
    const MATH_Vector upper{1.0f, 1.0f, 1.0f};
    // A point exactly on a face is outside and stays. At the centre the six faces are equally
    // near, and the lower x face wins. At x = 0.5 the upper x face is 0.5 away and the others at
    // least 1, so the point leaves there.
    const Case cases[] = {{{-1.0f, 0.0f, 0.0f}, false, {-1.0f, 0.0f, 0.0f}},
                          {{0.0f, 0.0f, 0.0f}, true, {-1.0f, 0.0f, 0.0f}},
                          {{0.5f, 0.0f, 0.0f}, true, {1.0f, 0.0f, 0.0f}},
                          {{0.0f, 0.0f, -0.9f}, true, {0.0f, 0.0f, -1.0f}}};
    for (const Case& c : cases)
    {
        OnePoint one(c.at);
        EXPECT_EQ(MDF_Strand_CollideBox(&one.strand, &MATH_IdentityMatrix, &lower, &upper), c.moved);
        EXPECT_EQ(one.position.x, c.to.x);
        EXPECT_EQ(one.position.z, c.to.z);
    }
}

TEST(StrandCollide, SpheresProjectAndStopButLeaveTheCentre)
{
    const MATH_Vector centre{0.0f, 0.0f, 0.0f};
    OnePoint atCentre({0.0f, 0.0f, 0.0f});
    // At the centre there is no direction to push along, and normalising would divide by zero, so
    // the point stays and no contact is reported.
    EXPECT_FALSE(MDF_Strand_CollideSphere(&atCentre.strand, &centre, 1.0f));
    EXPECT_EQ(atCentre.position.x, 0.0f);
    OnePoint inside({0.5f, 0.0f, 0.0f});
    // The point starts with a motion of 0.1. After the push to the surface at x = 2 the previous
    // position is there too, so the speed is gone and the point does not shoot out of the sphere.
    inside.point.previous = {0.4f, 0.0f, 0.0f};
    EXPECT_TRUE(MDF_Strand_CollideSphere(&inside.strand, &centre, 2.0f));
    EXPECT_FLOAT_EQ(inside.position.x, 2.0f);
    EXPECT_FLOAT_EQ(inside.point.previous.x, 2.0f);
}

TEST(StrandCollide, CylinderCapsAndSidesWithTiesToTheSide)
{
    struct Case
    {
        MATH_Vector at;
        MATH_Vector to;
    };
    const MATH_Vector centre{0.0f, 0.0f, 0.0f};
    // Radius 1, half-height 1.
    const Case cases[] = {{{0.0f, 0.0f, 0.9f}, {0.0f, 0.0f, 1.0f}},
                          {{0.0f, 0.0f, -0.9f}, {0.0f, 0.0f, -1.0f}},
                          {{0.5f, 0.0f, 0.5f}, {1.0f, 0.0f, 0.5f}}, // top and side both 0.5 deep
                          {{0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f}}};
    for (const Case& c : cases)
    {
        OnePoint one(c.at);
        MDF_Strand_CollideCylinder(&one.strand, &centre, 1.0f, 1.0f);
        EXPECT_FLOAT_EQ(one.position.x, c.to.x) << c.at.x << " " << c.at.z;
        EXPECT_FLOAT_EQ(one.position.z, c.to.z) << c.at.x << " " << c.at.z;
    }
}

TEST(StrandCollide, TriangleHitsOnlyBetweenZeroAndAFifth)
{
    const MATH_Vector vertices[] = {{-1.0f, -1.0f, 0.0f}, {1.0f, -1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};
    const MATH_Vector normals[] = {{0.0f, 0.0f, 1.0f}};
    COL_Face face{};
    face.v[0] = 0;
    face.v[1] = 1;
    face.v[2] = 2;
    struct Case
    {
        float z;
        bool moved;
    };
    // The triangle lies at z = 0 and faces up, so the depth is -z. A depth of 0.1 is lifted back
    // to the plane, while 0, a fifth and more are left alone, as is a point in front. Both limits
    // are exclusive.
    const Case cases[] = {{-0.1f, true}, {0.0f, false}, {-0.2f, false}, {-0.5f, false}, {0.1f, false}};
    for (const Case& c : cases)
    {
        OnePoint one({0.0f, 0.0f, c.z});
        EXPECT_EQ(MDF_Strand_CollideTriangles(&one.strand, &MATH_IdentityMatrix, 1, nullptr, &face, vertices, normals),
                  c.moved)
            << c.z;
        EXPECT_FLOAT_EQ(one.position.z, c.moved ? 0.0f : c.z);
    }
}

TEST(StrandCollide, TheOwnerTheTargetAndFreeLinksNeverCollide)
{
    OnePoint one({0.0f, 0.0f, 0.0f});
    OBJ_GameObject* owner = OBJ_GameObject_Create(OBJ_ID_EXTENDED_DATA);
    OBJ_GameObject* target = OBJ_GameObject_Create(OBJ_ID_EXTENDED_DATA);
    OBJ_CollisionRecord collision{};
    // The last entry is an odd address with no object behind it, and reading through it would be
    // invalid. The loop must recognise it by its value alone, just as it must skip the null entry,
    // the owner and the target.
    OBJ_GameObject* items[] = {owner, target, nullptr, reinterpret_cast<OBJ_GameObject*>(std::uintptr_t{0x1001})};
    OBJ_PairList list{items, 4};
    collision.pairs = &list;
    owner->extended->collision = &collision;
    one.strand.owner = owner;
    one.strand.target = target;
    MDF_Strand_CollideNearbyObjects(&one.strand);
    EXPECT_EQ(one.strand.collidedObject, nullptr);
    // The collision record is a local variable, so the owner must let go of it before it is
    // removed.
    owner->extended->collision = nullptr;
    OBJ_GameObject_Remove(target, 0);
    OBJ_GameObject_Remove(owner, 0);
}

// An object with a box and a cylinder element near the owner: the box pushes the point out and becomes the
// collided object; a strand with track points stops at the cylinder and reports no contact, the box's
// move kept.
TEST(StrandCollide, NearbyBoxesPushAndCylindersEndTheTestOfATrackedStrand)
{
    OBJ_GameObject* owner = OBJ_GameObject_Create(OBJ_ID_EXTENDED_DATA);
    OBJ_GameObject* other = OBJ_GameObject_Create(OBJ_ID_EXTENDED_DATA | OBJ_ID_COLLISION_MAP);
    OBJ_BoundingVolume ownerVolume{};
    ownerVolume.max = {1.0f, 0.0f, 0.0f};
    std::uint32_t sphereKind = COL_VOLUME_CYLINDER;
    // The volume kind is kept as an integer in the bytes of a float field. Copying the bytes
    // preserves its value, whereas an assignment would convert it to a float with other bits.
    std::memcpy(&ownerVolume.max.z, &sphereKind, 4);
    OBJ_BoundingVolume otherVolume{{-1.0f, -1.0f, -1.0f}, {1.0f, 1.0f, 1.0f}, {}, {}, {}};
    owner->volume = &ownerVolume;
    other->volume = &otherVolume;
    COL_AxisBox box{{-1.0f, -1.0f, -1.0f}, {1.0f, 1.0f, 1.0f}};
    COL_Cylinder cylinder{{0.0f, 0.0f, 0.0f}, 5.0f, 5.0f};
    COL_Primitive boxShape{&box, 0};
    COL_Primitive cylinderShape{&cylinder, 0};
    COL_Element boxElement{1, 0, 1, nullptr, &boxShape, nullptr};
    COL_Element cylinderElement{3, 0, 1, nullptr, &cylinderShape, nullptr};
    // The order counts: the box is tested first, so its push has already happened when the
    // cylinder ends the test of a tracked strand.
    COL_Element* elements[] = {&boxElement, &cylinderElement};
    COL_CollisionSet set{2, 0xFF, {0, 0}, elements};
    OBJ_CollisionRecord otherCollision{};
    otherCollision.map = &set;
    other->extended->collision = &otherCollision;
    other->extended->byte |= MDF_STRAND_ELEMENTS_ON;
    OBJ_GameObject* items[] = {other};
    OBJ_PairList list{items, 1};
    OBJ_CollisionRecord ownerCollision{};
    ownerCollision.pairs = &list;
    owner->extended->collision = &ownerCollision;
    for (std::uint32_t tracked : {0u, 1u})
    {
        // The box pushes the point from -0.9 to its lower x face at -1. Without track points the
        // cylinder follows: its side is 4 away and its caps 5, so the point ends at x = -5. With
        // them it stays at -1.
        OnePoint one({-0.9f, 0.0f, 0.0f});
        one.strand.owner = owner;
        one.strand.hasTrackPoints = tracked;
        MDF_Strand_CollideNearbyObjects(&one.strand);
        EXPECT_EQ(one.position.x, tracked ? -1.0f : -5.0f) << tracked;
        EXPECT_EQ(one.strand.collidedObject, tracked ? nullptr : other) << tracked;
    }
    // The records, volumes and shapes are locals of this test, so both objects drop their pointers
    // to them before they are removed.
    owner->extended->collision = nullptr;
    other->extended->collision = nullptr;
    owner->volume = nullptr;
    other->volume = nullptr;
    OBJ_GameObject_Remove(other, 0);
    OBJ_GameObject_Remove(owner, 0);
}

} // namespace strandcollide_test
