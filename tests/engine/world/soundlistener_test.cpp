/*
 * Checks where the sound listener places itself, how fast it moves and which way it faces, from
 * the game objects given to it as camera, actor or orientation object. At builds an object at a
 * position, and the Listener guard creates the listener and frees it at the end of the scope. Each
 * test runs in its own current world, assigns roles, reads the results and removes its objects,
 * which also takes them out of the listener's roles.
 */
#include "engine/world/gameobject.h"
#include "engine/world/objparts.h"
#include "engine/world/soundlistener.h"
#include "tests/engine/world/object_fixture.h"

#include <gtest/gtest.h>

namespace soundlistener_test
{
// Row 3 of the object's matrix is its position. The identity bits are added to the base data flag;
// the dynamic flag is passed by the test that writes momentum and mass.
OBJ_GameObject* At(float x, float y, float z, std::uint32_t identity = 0)
{
    OBJ_GameObject* object = OBJ_GameObject_Create(OBJ_ID_BASE_DATA | identity);
    object->matrices->m[3][0] = x;
    object->matrices->m[3][1] = y;
    object->matrices->m[3][2] = z;
    return object;
}

// Frees the listener on each way out of the scope, so the next one starts without roles from
// before.
struct Listener
{
    Listener() : listener(SNDG_CreateListener(nullptr)) {}
    ~Listener() { SNDG_FreeListener(); }
    SoundListener* listener;
};

// Near 1, far 4 around an actor at the origin: inside the ring the position stays, nearer it is pushed out
// to the near radius, farther pulled in to the far one; without the switch nothing is clamped.
TEST(SoundListener, ThePositionKeepsWithinTheActorsRing)
{
    struct Row
    {
        float x;
        int actorSwitch;
        float expected;
    };
    // The last row is on the negative side: -8 is pulled in to -4, so the clamp keeps the
    // direction from the actor.
    const Row rows[] = {{2.0f, 1, 2.0f}, {0.5f, 1, 1.0f}, {6.0f, 1, 4.0f}, {0.5f, 0, 0.5f}, {-8.0f, 1, -4.0f}};
    CurrentWorld current;
    OBJ_GameObject* actor = At(0.0f, 0.0f, 0.0f);
    for (const Row& row : rows)
    {
        Listener l;
        OBJ_GameObject* camera = At(row.x, 0.0f, 0.0f);
        l.listener->SetCamera(camera);
        l.listener->SetActor(actor, 1.0f, 4.0f);
        l.listener->SetActorSwitch(row.actorSwitch);
        MATH_Vector p;
        l.listener->GetPosition(&p);
        EXPECT_NEAR(p.x, row.expected, 1e-5f) << row.x;
        OBJ_GameObject_Remove(camera, 0);
    }
    OBJ_GameObject_Remove(actor, 0);
}

TEST(SoundListener, PairsBlendAndSpeedsAverage)
{
    CurrentWorld current;
    Listener l;
    OBJ_GameObject* camera = At(4.0f, 0.0f, 0.0f, OBJ_ID_DYNAMIC);
    OBJ_GameObject* second = At(0.0f, 8.0f, 0.0f, OBJ_ID_DYNAMIC);
    camera->base->dynamics->momentum = {2.0f, 0.0f, 0.0f};
    camera->base->dynamics->inverseMass = 1.0f;
    second->base->dynamics->momentum = {0.0f, 4.0f, 0.0f};
    second->base->dynamics->inverseMass = 0.5f;
    // The weight belongs to the first camera: x = 0.25 * 4 = 1 and y = 0.75 * 8 = 6.
    l.listener->SetCameraPair(camera, second, 0.25f);
    MATH_Vector p;
    l.listener->GetPosition(&p);
    EXPECT_FLOAT_EQ(p.x, 1.0f);
    EXPECT_FLOAT_EQ(p.y, 6.0f);
    MATH_Vector v;
    l.listener->GetVelocity(&v);
    // Speed is momentum times inverse mass: (2, 0, 0) and (0, 4 * 0.5, 0). Their plain average is
    // (1, 1, 0); the weight of 0.25 plays no part, or this would be 0.5 and 1.5.
    EXPECT_FLOAT_EQ(v.x, 1.0f);
    EXPECT_FLOAT_EQ(v.y, 1.0f);
    // A single camera replaces the pair, so both position and speed are now its own.
    l.listener->SetCamera(camera);
    l.listener->GetVelocity(&v);
    EXPECT_FLOAT_EQ(v.x, 2.0f);
    l.listener->GetPosition(&p);
    EXPECT_FLOAT_EQ(p.x, 4.0f);
    OBJ_GameObject_Remove(camera, 0);
    OBJ_GameObject_Remove(second, 0);
}

TEST(SoundListener, OrientationAndRemovedRoles)
{
    CurrentWorld current;
    Listener l;
    MATH_Vector up;
    MATH_Vector front;
    // With no orientation object the listener answers with fixed axes. A newly created object
    // gives the opposite signs, which lets the checks tell the two sources apart.
    l.listener->GetUp(&up);
    l.listener->GetFront(&front);
    EXPECT_EQ(up.y, 1.0f);
    EXPECT_EQ(front.x, 1.0f);
    OBJ_GameObject* object = At(0.0f, 0.0f, 0.0f);
    l.listener->SetOrientationObject(object);
    l.listener->GetUp(&up);
    l.listener->GetFront(&front);
    EXPECT_EQ(up.y, -1.0f);
    EXPECT_EQ(front.x, -1.0f);
    l.listener->SetCamera(object);
    l.listener->SetActor(object, 1.0f, 2.0f);
    EXPECT_TRUE(l.listener->IsActor(object));
    // Removing the object clears every role it had.
    OBJ_GameObject_Remove(object, 0);
    EXPECT_EQ(l.listener->GetActor(), nullptr);
    MATH_Vector p;
    l.listener->GetPosition(&p);
    EXPECT_EQ(p.x, 0.0f);
    // Back to the fixed axis, so the orientation role went with the object too.
    l.listener->GetUp(&up);
    EXPECT_EQ(up.y, 1.0f);
}

} // namespace soundlistener_test
