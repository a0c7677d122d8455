/*
 * Reads and changes the materials on objects' visuals for scripts. AI_Vis_GetMaterial turns the
 * number n into a material, LevelOf goes on from there to one level, and a missing link on the way
 * gives null, on which the setters do nothing. Levels keep several values packed in one word, so
 * setters replace their own bits and leave the rest. Materials are reference counted and can be
 * shared: a change shows on each visual holding the same material until AI_Vis_MakeUnique gives
 * one its own copy.
 */
#include "engine/ai/natives/aimaterial.h"

#include "engine/ai/natives/aiobjframe.h"
#include "engine/display/displaycontext.h"
#include "engine/display/geometry.h"
#include "engine/display/materialdraw.h"
#include "engine/display/mattransform.h"
#include "engine/display/texture.h"
#include "engine/display/visual.h"
#include "engine/loading/bigfile.h"
#include "engine/loading/loadermaps.h"
#include "engine/world/animation.h"
#include "engine/world/gameobject.h"
#include "platform/addr32.h"

#include <bit>

namespace
{
// Up to this value n counts sub-materials; above it n is a file key.
constexpr std::uint32_t kLargestNumber = 0xFFFFFF;
constexpr std::uint32_t kHighBits = 0xF800;
constexpr std::uint32_t kParameter7 = 0x8000;
// Channel that AI_Vis_SetLevelEnabled asks for in place of an animated object.
constexpr int kFirstDisplayedChannel = 255;

// Null unless the object has the visual flag, a base part and a visual in it; the flag is tested
// before the base is touched.
OBJ_Visual* VisualOf(OBJ_GameObject* object)
{
    return object && (object->identityFlags & OBJ_ID_VISUAL) && object->base ? object->base->visual : nullptr;
}

MAT_Material* MaterialOf(OBJ_GameObject* object, std::int32_t n)
{
    return MAT_AsMaterial(AI_Vis_GetMaterial(object, n));
}

// Level m of material n, the level looked up with sub-material argument s.
MAT_Level* LevelOf(OBJ_GameObject* object, std::int32_t n, std::int32_t m, std::int32_t s)
{
    // Stays null when there is no material, so callers test the level alone.
    MAT_Level* level = nullptr;
    if (DISP_GraphicObject* material = AI_Vis_GetMaterial(object, n))
    {
        DISP_VisualGetElement(material, &level, s, m);
    }
    return level;
}

void SetEnabled(MAT_Level* level, std::int32_t enabled)
{
    if (level)
    {
        // The stored bit means disabled, so enabling clears it.
        level->flags = enabled ? level->flags & ~MAT_LEVEL_DISABLED : level->flags | MAT_LEVEL_DISABLED;
    }
}

void SetSubLevelEnabled(OBJ_GameObject* object, std::int32_t n, std::int32_t m, std::int32_t sub, std::int32_t enabled)
{
    SetEnabled(LevelOf(object, n, m, sub), enabled);
}

std::int32_t GetLevelHighBits(OBJ_GameObject* object, std::int32_t n, std::int32_t m)
{
    const MAT_Level* level = LevelOf(object, n, m, 0);
    // The five bits 11-15 become a multiple of 8 from 0 to 248. A parameter of 0xA800 gives 21 * 8
    // = 168.
    return level ? static_cast<std::int32_t>((level->parameter & kHighBits) >> 11) * 8 : 0;
}

std::int32_t GetLevelByte(OBJ_GameObject* object, std::int32_t n, std::int32_t m)
{
    const MAT_Level* level = LevelOf(object, n, m, 0);
    return level ? MAT_LevelValue(level) : 0;
}

void ChangeMaterialFlags(OBJ_GameObject* object, std::int32_t n, std::int32_t set, std::int32_t clear)
{
    if (MAT_Material* material = MaterialOf(object, n))
    {
        // Set first, then clear: a bit named in both masks ends up cleared. ChangeLevelFlags works
        // the other way round.
        material->materialFlags =
            (material->materialFlags | static_cast<std::uint32_t>(set)) & ~static_cast<std::uint32_t>(clear);
    }
}

std::int32_t GetLevelTexture(OBJ_GameObject* object, std::int32_t n, std::int32_t m)
{
    const MAT_Level* level = LevelOf(object, n, m, 0);
    const TEX_Texture* texture = level ? TEX_GetTexture(level->texture) : nullptr;
    return static_cast<std::int32_t>(ADDR32_FromPtr(texture));
}

void ChangeLevelFlags(OBJ_GameObject* object, std::int32_t n, std::int32_t m, std::int32_t set, std::int32_t clear)
{
    // n serves twice, as the material number and as the sub-material argument of the level lookup.
    if (MAT_Level* level = LevelOf(object, n, m, n))
    {
        // Cleared first, then set, so a bit named in both masks ends up set.
        level->flags = (level->flags & ~static_cast<std::uint32_t>(clear)) | static_cast<std::uint32_t>(set);
    }
}

void MakeUnique(OBJ_GameObject* object)
{
    AI_Vis_MakeUnique(object);
}

// k modulo the list's count; nothing for a negative k, an empty list, a single material or a visual
// showing something other than a geometry.
void SelectSubMaterial(OBJ_GameObject* object, std::int32_t k)
{
    const OBJ_Visual* visual = VisualOf(object);
    const MAT_MaterialList* list = visual ? MAT_AsList(visual->material) : nullptr;
    // A list implies a visual, so the null test on the list also covers the use of visual further
    // on. The type test must hold before the cast to a geometry below.
    if (!list || k < 0 || list->count <= 0 || DISP_GraphicObjectTypeIndex(visual->graphicObject) != DISP_TYPE_GEOMETRY)
    {
        return;
    }
    // The selector belongs to the geometry, not to the visual. With 3 sub-materials, k = 7 selects
    // 1.
    reinterpret_cast<DISP_Geometry*>(visual->graphicObject)->subMaterialSelector =
        static_cast<std::uint32_t>(k % list->count);
}
} // namespace

DISP_GraphicObject* AI_Vis_GetMaterial(OBJ_GameObject* object, std::int32_t n)
{
    // As unsigned, a negative n lies above the limit and is treated as a file key.
    const auto key = static_cast<std::uint32_t>(n);
    if (key > kLargestNumber)
    {
        // A key leads to a file position and that to a loaded address, with 0xFFFFFFFF marking a
        // failure at either step. The object is not looked at here, so a key works even with a
        // null object.
        const std::uint32_t position = BIG_GetFilePos(key);
        const std::uint32_t address = position != 0xFFFFFFFF ? LOA_GetLoadedAddress(position) : 0xFFFFFFFF;
        return address != 0xFFFFFFFF ? static_cast<DISP_GraphicObject*>(ADDR32_ToPtr(address)) : nullptr;
    }
    const OBJ_Visual* visual = VisualOf(object);
    DISP_GraphicObject* material = visual ? visual->material : nullptr;
    if (const MAT_MaterialList* list = MAT_AsList(material))
    {
        // An empty list has no sub-material to take n modulo its count of.
        return list->count > 0 ? list->subMaterials[key % static_cast<std::uint32_t>(list->count)] : nullptr;
    }
    return material;
}

void AI_Vis_SetLevelEnabled(OBJ_GameObject* object, std::int32_t n, std::int32_t m, std::int32_t enabled)
{
    // An animated object is replaced by what its channel owner holds in the first displayed
    // channel. When that yields null, numbered materials find nothing, but a file key still
    // resolves.
    if (object && (object->identityFlags & OBJ_ID_ANIMATED))
    {
        OBJ_GameObject* owner = ANI_GetChannelOwner(object);
        object = owner ? ANI_GetChannelObject(owner, kFirstDisplayedChannel) : nullptr;
    }
    SetEnabled(LevelOf(object, n, m, 0), enabled);
}

void AI_Vis_SetLevelHighBits(OBJ_GameObject* object, std::int32_t n, std::int32_t m, std::int32_t value)
{
    if (MAT_Level* level = LevelOf(object, n, m, 0))
    {
        // The value's low byte moves to bits 8-15 and loses its lowest three bits; the other
        // parameter bits stay. Setting 173 stores 0xA800, which native 15007 reads back as 168.
        level->parameter = (level->parameter & ~kHighBits) | (static_cast<std::uint32_t>(value) << 8 & kHighBits);
    }
}

void AI_Vis_SetLevelByte(OBJ_GameObject* object, std::int32_t n, std::int32_t m, std::int32_t value)
{
    if (MAT_Level* level = LevelOf(object, n, m, n))
    {
        MAT_SetLevelValue(level, static_cast<std::uint8_t>(value & 0xFF));
    }
}

// Parameters 0 and 1 set the U and V scale, 2 and 3 a fixed offset, 4 and 5 an offset with
// scrolling, 6 the rotation and 7 a whole number. Other parameters change nothing.
void AI_Vis_SetLevelUVParam(OBJ_GameObject* object, std::int32_t n, std::int32_t m, std::int32_t parameter, float value)
{
    MAT_Level* level = LevelOf(object, n, m, 0);
    if (!level)
    {
        return;
    }
    // The packing helpers for scale and offset take the float's raw bits, not its value.
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    switch (parameter)
    {
    case 0:
        MAT_SetScaleBits(&level->uWord, bits);
        break;
    case 1:
        MAT_SetScaleBits(&level->vWord, bits);
        break;
    case 2:
    case 4:
        // The fixed and the scrolling offset share one field; the flag decides how it is read, so
        // setting one replaces the other.
        level->flags = parameter == 4 ? level->flags | MAT_LEVEL_SCROLL_U : level->flags & ~MAT_LEVEL_SCROLL_U;
        MAT_PackBitsLow15(&level->uWord, bits);
        break;
    case 3:
    case 5:
        level->flags = parameter == 5 ? level->flags | MAT_LEVEL_SCROLL_V : level->flags & ~MAT_LEVEL_SCROLL_V;
        MAT_PackBitsLow15(&level->vWord, bits);
        break;
    case 6:
        // Bit 0x8000 of the colour word marks parameter 7 as the one in use; setting a rotation
        // switches it off again.
        level->colourWord &= ~kParameter7;
        MAT_SetRotation(&level->uWord, &level->vWord, value);
        break;
    case 7:
        // Replaces the low 16 bits and keeps the upper half. The number is cut to 15 bits: 40000
        // is stored as 7232.
        level->colourWord = (level->colourWord & ~0xFFFFu) | kParameter7 |
                            (static_cast<std::uint32_t>(AI_TruncToInt32(value)) & 0x7FFF);
        break;
    default:
        break;
    }
}

float AI_Vis_GetLevelUVParam(OBJ_GameObject* object, std::int32_t n, std::int32_t m, std::int32_t parameter)
{
    MAT_Level* level = LevelOf(object, n, m, 0);
    if (!level)
    {
        return 0.0f;
    }
    // Parameters 2 and 3 read the offset as currently transformed, while 4 and 5 read the stored
    // one. On a scrolling level the two can differ, so reading 2 need not return what was set.
    switch (parameter)
    {
    case 0:
        return MAT_GetScale(level->uWord);
    case 1:
        return MAT_GetScale(level->vWord);
    case 2:
    case 3:
    {
        // The scrolled offsets follow the display's frames: with no display context there are none.
        if (!DISP_CurrentContext)
            return 0.0f;
        MAT_Transform t;
        MAT_LevelTransform(level, &t);
        return parameter == 2 ? t.tu : t.tv;
    }
    case 4:
        return MAT_GetOffset(level->uWord);
    case 5:
        return MAT_GetOffset(level->vWord);
    case 6:
        return MAT_GetRotation(level->uWord, level->vWord);
    case 7:
        // Returns the low 15 bits whether or not the 0x8000 mark is set.
        return static_cast<float>(level->colourWord & 0x7FFF);
    default:
        return 0.0f;
    }
}

void AI_Vis_ShareFrom(OBJ_GameObject* object, OBJ_GameObject* other)
{
    OBJ_Visual* visual = VisualOf(object);
    const OBJ_Visual* source = VisualOf(other);
    if (!visual || !source)
    {
        return;
    }
    // Retained first: an object sharing with itself while it holds the only use keeps its material.
    DISP_RetainGraphicObject(source->material);
    // The visual gives up its use of the old material before the pointer is replaced. Afterwards
    // both objects hold the same material, and a colour set through one shows on the other.
    DISP_ReleaseGraphicObject(visual->material);
    visual->material = source->material;
}

void AI_Vis_SetMaterialColor(OBJ_GameObject* object, std::int32_t colour, std::int32_t n)
{
    if (MAT_Material* material = MaterialOf(object, n))
    {
        material->colour = static_cast<std::uint32_t>(colour);
    }
}

std::int32_t AI_Vis_GetMaterialColor(OBJ_GameObject* object, std::int32_t n)
{
    const MAT_Material* material = MaterialOf(object, n);
    return material ? static_cast<std::int32_t>(material->colour) : 0;
}

std::int32_t AI_Vis_GetMaterialFlags(OBJ_GameObject* object, std::int32_t n)
{
    const MAT_Material* material = MaterialOf(object, n);
    return material ? static_cast<std::int32_t>(material->materialFlags) : 0;
}

// Gives the visual its own copy of its material, so later changes stay off other holders of the
// old one. Without a visual or a material it does nothing.
void AI_Vis_MakeUnique(OBJ_GameObject* object)
{
    OBJ_Visual* visual = VisualOf(object);
    if (!visual || !visual->material)
    {
        return;
    }
    DISP_GraphicObject* copy = DISP_MaterialDuplicate(visual->material);
    // The copy is retained for this visual, and the visual's use of the old material is then
    // released; other holders keep theirs.
    DISP_RetainGraphicObject(copy);
    DISP_ReleaseGraphicObject(visual->material);
    visual->material = copy;
}

// The three setter ids 15000, 15002 and 15004 share one handler, as do the getters 15001, 15003
// and 15005, so each pair works on the same colour field.
const AI_NativeRow AI_MaterialRows[] = {
    {15000, AI_Obj_Native<AI_Vis_SetMaterialColor>},
    {15001, AI_Obj_Native<AI_Vis_GetMaterialColor>},
    {15002, AI_Obj_Native<AI_Vis_SetMaterialColor>},
    {15003, AI_Obj_Native<AI_Vis_GetMaterialColor>},
    {15004, AI_Obj_Native<AI_Vis_SetMaterialColor>},
    {15005, AI_Obj_Native<AI_Vis_GetMaterialColor>},
    {15006, AI_Obj_Native<AI_Vis_SetLevelEnabled>},
    {15007, AI_Obj_Native<GetLevelHighBits>},
    {15008, AI_Obj_Native<AI_Vis_SetLevelHighBits>},
    {15009, AI_Obj_Native<GetLevelByte>},
    {15010, AI_Obj_Native<AI_Vis_SetLevelByte>},
    {15011, AI_Obj_Native<ChangeMaterialFlags>},
    {15012, AI_Obj_Native<AI_Vis_GetMaterialFlags>},
    {15013, AI_Obj_Native<SetSubLevelEnabled>},
    {15050, AI_Obj_Native<GetLevelTexture>},
    {15052, AI_Obj_Native<SelectSubMaterial>},
    {15053, AI_Obj_Native<AI_Vis_SetLevelUVParam>},
    {15054, AI_Obj_Native<AI_Vis_GetLevelUVParam>},
    {15055, AI_Obj_Native<ChangeLevelFlags>},
    {15056, AI_Obj_Native<AI_Vis_ShareFrom>},
    {8189, AI_Obj_Native<MakeUnique>},
};
const std::size_t AI_MaterialRowCount = sizeof AI_MaterialRows / sizeof AI_MaterialRows[0];
