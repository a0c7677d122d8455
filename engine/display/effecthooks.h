// What the display layer asks of the special effects, which are built on top of it: the end-of-frame
// step of the attached world's effects, the refresh of a newly attached world's effect lists, the shared effect
// geometry for its batched drawing, the marker shapes of its diagnostic modes, and their release at shutdown. The
// effects install them at start-up; a hook left NULL does nothing (and a reservation then answers that nothing can be
// drawn).
#pragma once

#include <cstdint>

struct WOR_World;

struct DISP_EffectHooks
{
    void (*endFrame)(WOR_World* world);
    bool (*reserveShared)(std::int32_t vertices, std::int32_t coordinates, std::int32_t elements,
                          std::int32_t triangles, bool colours);
    void (*freeShared)();
    // The shared geometry sized by the last reservation, and room for an element's triangles.
    struct DISP_Geometry* (*sharedGeometry)();
    void (*reserveElementTriangles)(std::int32_t element, std::int32_t triangles);
    // The game object whose visual shows the shared geometry.
    struct OBJ_GameObject* (*sharedObject)();
    // Marker shape index (null for 30 and above), and the release of all of them.
    struct DISP_GraphicObject* (*shape)(std::uint32_t index);
    void (*freeShapes)();
    // A world was attached to a display context: its effect lists refresh what they cached.
    void (*worldAttached)(WOR_World* world) = nullptr;
};

void DISP_SetEffectHooks(const DISP_EffectHooks& hooks);
const DISP_EffectHooks& DISP_GetEffectHooks();
