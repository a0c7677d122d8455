/*
 * Builds a byte map of the textures a world uses. Each object in the world's table contributes its
 * own visual, then the bones of its skeleton, then its modifiers; the render records and texture
 * users are marked once at the end. All these steps write into the same zeroed map.
 */
#include "engine/display/worldtextures.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/display/displaycontext.h"
#include "engine/display/gobjtypes.h"
#include "engine/display/textureuser.h"
#include "engine/display/visual.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/renderrecord.h"
#include "engine/world/animation.h"
#include "engine/world/gameobject.h"
#include "engine/world/objlists.h"
#include "engine/world/world.h"

#include <cstring>

namespace
{
// An animated object gives null here even with its visual bit set; CollectBones handles such
// objects through their skeleton.
OBJ_Visual* VisualOf(const OBJ_GameObject* object)
{
    const std::uint32_t flags = object->identityFlags;
    if (!object->base || !(flags & OBJ_ID_BASE_DATA) || !(flags & OBJ_ID_VISUAL) || (flags & OBJ_ID_ANIMATED))
    {
        return nullptr;
    }
    return object->base->visual;
}

void CollectVisual(const OBJ_Visual* visual, std::uint8_t* map, bool withoutMaterial)
{
    DISP_GraphicObject* object = visual ? visual->graphicObject : nullptr;
    if (!object || !object->type->CollectTextures)
    {
        return;
    }
    // Without a material only type index 13 is collected, and only if the caller allows it; the
    // collector then receives a null material.
    if (visual->material || (withoutMaterial && DISP_GraphicObjectTypeIndex(object) == 13))
    {
        object->type->CollectTextures(object, map, visual->material);
    }
}

void MarkModifiers(const OBJ_GameObject* object, std::uint8_t* map)
{
    if (object->extended && (object->identityFlags & OBJ_ID_EXTENDED_DATA))
    {
        MDF_MarkListTextures(object->extended->modifiers, map);
    }
}

// Goes one level deep: a bone's own skeleton is not followed, and a bone without a material is
// skipped whatever its type.
void CollectBones(const OBJ_GameObject* object, std::uint8_t* map)
{
    if (!(object->identityFlags & OBJ_ID_ANIMATED) || !object->base || !object->base->animation)
    {
        return;
    }
    const LST_TableRef* skeleton = object->base->animation->skeleton;
    if (!skeleton || !skeleton->table || !skeleton->table->objects)
    {
        return;
    }
    for (std::uint32_t i = 0; i < skeleton->table->count; ++i)
    {
        const OBJ_GameObject* bone = skeleton->table->objects[i];
        if (!bone)
        {
            continue;
        }
        CollectVisual(VisualOf(bone), map, false);
        MarkModifiers(bone, map);
    }
}
} // namespace

std::uint8_t* DISP_CollectWorldTextures(DISP_DisplayContext* context, std::int32_t count, WOR_World* world)
{
    DISP_CurrentContext = context;
    // A count of zero or less still gets one byte, so the caller has a block to free. The
    // collectors are given no length, so count must cover each texture index they can mark.
    const std::size_t bytes = count > 0 ? static_cast<std::size_t>(count) : 1;
    auto* map = static_cast<std::uint8_t*>(MEM_GetDefaultAllocator()->MallocOrThrow(bytes));
    std::memset(map, 0, bytes);
    if (!world)
    {
        return map;
    }
    WOR_Table_ForEach(&world->allObjects,
                      [map](OBJ_GameObject* object)
                      {
                          CollectVisual(VisualOf(object), map, true);
                          CollectBones(object, map);
                          MarkModifiers(object, map);
                      });
    MDF_RenderRecord_MarkTextures(map);
    DISP_TextureUser_MarkUsed(map, count);
    return map;
}
