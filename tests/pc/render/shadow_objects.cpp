/*
 * Builds the objects and lights for the shadow tests and switches the shadow technique. Each
 * object lives with its parts in one deque element, which stays in place as more are appended, so
 * the pointers between the parts hold as long as the deque does. A light starts as an ordinary
 * object and then has its light part filled in.
 */
#include "tests/pc/render/shadow_objects.h"

#include "engine/display/gobjtypes.h"
#include "pc/render/pcsettings.h"
#include "pc/render/pcshadowmanager.h"
#include "pc/render/pctexturemanager.h"

#include <bit>

namespace
{
// The volume's third word marks a sphere.
constexpr std::uint32_t kSphereWord = 0xFFFFFFFFu;
// The light's flag that files it in list B, the shadow lights.
constexpr std::uint32_t kListB = 0x80000;
} // namespace

OBJ_GameObject* ShadowTestObject_Add(std::deque<ShadowTestObject>& objects, MATH_Vector position, float radius)
{
    ShadowTestObject& t = objects.emplace_back();
    t.matrix.m[3][0] = position.x;
    t.matrix.m[3][1] = position.y;
    t.matrix.m[3][2] = position.z;
    t.object.identityFlags = OBJ_ID_EXTENDED_DATA | OBJ_ID_VISUAL;
    t.object.matrices = &t.matrix;
    t.object.extended = &t.extended;
    t.object.base = &t.base;
    t.base.visual = &t.visual;
    t.volume.min = {0.0f, 0.0f, 0.0f};
    // The radius goes in x. The sphere mark is a bit pattern that reads as NaN, so it has to be
    // tested as an integer.
    t.volume.max = {radius, 0.0f, std::bit_cast<float>(kSphereWord)};
    t.object.volume = &t.volume;
    return &t.object;
}

ShadowTestObject& ShadowTestObject_Parts(OBJ_GameObject* object)
{
    // Works only because the object is the struct's first member, and only for objects made by
    // ShadowTestObject_Add.
    return *reinterpret_cast<ShadowTestObject*>(object);
}

OBJ_GameObject* ShadowTestObject_AddLight(std::deque<ShadowTestObject>& objects, DISP_DisplayContext* context,
                                          MATH_Vector position, std::uint32_t kind, float nearRadius, float farRadius)
{
    OBJ_GameObject* object = ShadowTestObject_Add(objects, position, 0.5f);
    ShadowTestObject& t = ShadowTestObject_Parts(object);
    t.object.identityFlags |= OBJ_ID_GRAPHIC_OBJECT;
    t.light.header.type = &DISP_GraphicObjectTypes[DISP_TYPE_LIGHT];
    t.light.flags = kind | kListB;
    t.light.nearRadius = nearRadius;
    t.light.farRadius = farRadius;
    t.extended.graphicObject = &t.light.header;
    // The first light sets up the list; later ones append to it.
    if (context->lightsB.capacity == 0)
    {
        DISP_LightList_Init(&context->lightsB, DISP_LIGHT_LIST_CAPACITY);
    }
    DISP_LightList_Push(&context->lightsB, object);
    return object;
}

void ShadowTest_UseTechnique(IDirect3DDevice9* device, int technique)
{
    PCRenderSettings& settings = PC_Settings();
    // The field is two bits wide, so a technique outside 0 to 3 would spill into neighbouring
    // features.
    settings.features = (settings.features & ~(3u << PC_FEATURE_SHADOW_TECHNIQUE_SHIFT)) |
                        (static_cast<std::uint32_t>(technique) << PC_FEATURE_SHADOW_TECHNIQUE_SHIFT);
    g_PCTextureManager.CreateShadowTargets();
    g_PCShadowManager.Init(device);
}
