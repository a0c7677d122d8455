// The scene of the physics benchmark and of the steady-state allocation test: a room of about 2,000
// triangles (floor and four walls, cells built by the cell builder) and n bodies, each with one sphere
// zone and one sphere element of radius 0.5: half resting on the floor, a quarter against the walls and a
// quarter touching each other in pairs. Every frame the bodies are set to their place plus a fixed
// pseudo-random jitter, so that every run of the scene sees the same input.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>
#include <vector>

struct OBJ_GameObject;
struct WOR_World;

struct PhysicsScene
{
    // Dynamic bodies carry a force record with gravity (0, 0, -9.81) and a contact record.
    PhysicsScene(int bodies, bool dynamic);
    ~PhysicsScene();
    PhysicsScene(const PhysicsScene&) = delete;
    PhysicsScene& operator=(const PhysicsScene&) = delete;

    // Places every body for the frame (its rest place plus the frame's jitter).
    void Place(int frame);
    // The position of body i in the frame.
    MATH_Vector PositionOf(int body, int frame) const;

    WOR_World* world = nullptr;
    OBJ_GameObject* room = nullptr;
    std::vector<OBJ_GameObject*> bodies;
    std::vector<MATH_Vector> places;
    // The room's triangles, for a peer engine: vertices and three indices per face.
    std::vector<MATH_Vector> vertices;
    std::vector<std::uint16_t> indices;
};

inline constexpr float PHYSICS_SCENE_SIDE = 60.0f;
inline constexpr float PHYSICS_SCENE_RADIUS = 0.5f;
