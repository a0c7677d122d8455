/*
 * Decides which drawn objects cast shadows, records them, and works out the lights that the shadow
 * maps are made from. ShouldCast is the gate before QueueCaster, which fills the caster list.
 * FindFocus picks the point of interest, TakeLight or MakeFallbackLight fills a light,
 * MeasureLight rates it for the ordering by CompareLights, and FitLight gives it a view and a
 * projection. The focus, the rating and the fit all walk the same caster list, so DiscardCasters
 * has to wait until they are done.
 */
#include "pc/render/pcshadowmanager.h"

#include "engine/ai/aiglobals.h"
#include "engine/base/d3dxmath.h"
#include "engine/base/matrixrotation.h"
#include "engine/base/vec3.h"
#include "engine/collision/volume.h"
#include "engine/display/camera.h"
#include "engine/display/displaycontext.h"
#include "engine/display/gobjtypes.h"
#include "engine/display/material.h"
#include "engine/display/visual.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/renderrecord.h"
#include "engine/world/animation.h"
#include "engine/world/gameobject.h"
#include "pc/render/pcdriver.h"
#include "pc/render/pcsettings.h"
#include "pc/render/pctexturemanager.h"

#include <cmath>
#include <cstring>

PCShadowManager g_PCShadowManager;

namespace
{
constexpr std::uint32_t kVetoFlags = MDF_FLAG_DISABLED | MDF_FLAG_FROZEN;
constexpr std::uint32_t kSecondFlagNoCast = 0x200000;
constexpr std::uint32_t kVisualReceives = 0x10000;
constexpr std::uint32_t kMaterialReceives = 0x80 | 0x200;
constexpr float kFocusDistance = 5.0f;
// The cosine of about 36.9 degrees, the half angle around the view direction in which the main
// actor takes the focus.
constexpr float kFocusCosine = 0.8f;
constexpr float kFallbackNearTechnique2 = 12.5f;
constexpr float kFallbackNear = 10.0f;
constexpr float kFallbackFar = 13.0f;
// 60 degrees in radians.
constexpr float kFallbackCone = 1.0471976f;
constexpr std::uint32_t kFallbackFlags = 0x80000;
constexpr float kHalfPi = 1.5707964f;

const MATH_Vector& PositionOf(const OBJ_GameObject* object)
{
    // Row 3 of a placement is its translation, read in place as a vector; the object must have its
    // matrices.
    return *reinterpret_cast<const MATH_Vector*>(object->matrices[0].m[3]);
}

const MATH_Vector& Translation(const MATH_Matrix& m)
{
    return *reinterpret_cast<const MATH_Vector*>(m.m[3]);
}

// The radius of the object's bounding volume seen as a sphere; 0 without one. Only the small form is read:
// the conversion uses nothing beyond it.
float SphereRadius(const OBJ_GameObject* object)
{
    if (!object || !object->volume)
    {
        return 0.0f;
    }
    // The conversion changes the volume it is given, so it works on a copy, and the part beyond
    // the small form stays zero.
    OBJ_BoundingVolume volume{};
    std::memcpy(&volume, object->volume, OBJ_SMALL_VOLUME_SIZE);
    COL_ConvertVolume(&volume, COL_VOLUME_KIND_SPHERE);
    // After the conversion to a sphere the radius is in max.x.
    return volume.max.x;
}

// The casters' distinct current objects in recording order: an entry whose current object is the previous
// entry's is left out, and so are hidden objects.
template <typename Visit> void ForEachCasterObject(const PCDrawList& list, bool needOwner, Visit visit)
{
    // Only neighbouring repeats are dropped: the order A, A, B, A visits A twice. That is harmless
    // to a search for a maximum but makes a tally count entries rather than distinct objects.
    const OBJ_GameObject* previous = nullptr;
    for (std::uint32_t i = 0; i < list.count; ++i)
    {
        const PCDrawListEntry& entry = *list.entries[i];
        const OBJ_GameObject* object = entry.currentObject;
        if (!object || object == previous)
        {
            previous = object;
            continue;
        }
        previous = object;
        if ((object->secondFlags & OBJ_SF_NOT_SHOWN) || (needOwner && !entry.owner))
        {
            continue;
        }
        // The owner can be null here unless needOwner was set, so visitors that use it must check.
        visit(object, static_cast<const OBJ_GameObject*>(entry.owner));
    }
}

// Where the object holds its shadow modifier: its visual, or the animation record of an animated object,
// which has none; null for an object with neither.
MDF_RenderRecord** ShadowModifierField(const OBJ_GameObject* object)
{
    // The address of the field is returned rather than its value, so that the same lookup serves
    // reading, setting and clearing. A visual wins over an animation record when both are present.
    if (!object || !object->base)
    {
        return nullptr;
    }
    if ((object->identityFlags & OBJ_ID_VISUAL) && object->base->visual)
    {
        return &object->base->visual->shadowModifier;
    }
    if ((object->identityFlags & OBJ_ID_ANIMATED) && object->base->animation)
    {
        return &object->base->animation->shadowModifier;
    }
    return nullptr;
}

const MDF_RenderRecord* ShadowModifier(const OBJ_GameObject* object)
{
    MDF_RenderRecord** field = ShadowModifierField(object);
    return field ? *field : nullptr;
}

const OBJ_Visual* VisualOf(const OBJ_GameObject* object)
{
    // The object itself must not be null; a missing base or visual gives null.
    return (object->identityFlags & OBJ_ID_VISUAL) && object->base ? object->base->visual : nullptr;
}
} // namespace

bool PC_HasShadowModifier(const OBJ_GameObject* object)
{
    return ShadowModifier(object) != nullptr;
}

bool PC_IsShadowReceiver()
{
    const DISP_DisplayContext* context = DISP_CurrentContext;
    if (!context || !PC_ShadowsAllowed() || !context->currentObject || !context->currentMaterial)
    {
        return false;
    }
    const OBJ_Visual* visual = VisualOf(context->currentObject);
    return visual && (visual->flags & kVisualReceives) && (context->currentMaterial->elementFlags & kMaterialReceives);
}

bool PC_IsShadowCaster()
{
    const DISP_DisplayContext* context = DISP_CurrentContext;
    const OBJ_GameObject* reference = context ? context->lightingReference : nullptr;
    // The modifier is looked for on the lighting reference, while the casting test is made for the
    // current object, which ShouldCast accepts as null and refuses.
    return reference && ShadowModifier(reference) && g_PCShadowManager.ShouldCast(context->currentObject, reference);
}

void PCShadowManager::SetShadowModifier(OBJ_GameObject* object, MDF_RenderRecord* record)
{
    if (MDF_RenderRecord** field = ShadowModifierField(object))
    {
        *field = record;
    }
}

bool PCShadowManager::ClearShadowModifier(const MDF_RenderRecord* record)
{
    // The owner may have lost its visual, or have been given another record since.
    MDF_RenderRecord** field = record ? ShadowModifierField(record->owner) : nullptr;
    if (!field || *field != record)
    {
        return false;
    }
    *field = nullptr;
    return true;
}

void PCShadowManager::Init(IDirect3DDevice9* newDevice)
{
    device = newDevice;
    casters.device = newDevice;
    // The transform takes map clip space to texture coordinates and turns y over. With s = 0.5 the
    // corner (-1, 1) goes to (0, 0) and (1, -1) to (1, 1); with 0.05 the same range covers 0 to
    // 0.1. The offset sits in row 3, where it is multiplied by w and so survives the projective
    // divide.
    const float s = (PC_Settings().features & PC_FEATURE_SHADOW_SCALING) ? 0.5f : 0.05f;
    mapTransform = D3DMATRIX{};
    mapTransform.m[0][0] = s;
    mapTransform.m[1][1] = -s;
    mapTransform.m[2][2] = 1.0f;
    mapTransform.m[3][0] = s;
    mapTransform.m[3][1] = s;
    mapTransform.m[3][3] = 1.0f;
    brightnessFloor = PC_ShadowTechnique() == 2 ? 0.4f : 0.2f;
}

std::uint8_t PCShadowManager::ShouldCast(const OBJ_GameObject* object, const OBJ_GameObject* reference) const
{
    // While the recorded casters are being replayed nothing may cast, or the replay would record
    // them again.
    if (casters.replaying || !object)
    {
        return 0;
    }
    if (!PC_ShadowsAllowed())
    {
        return 0;
    }
    // Technique 2 casts only for animated references; a null reference passes this test.
    if (PC_ShadowTechnique() == 2 && reference && !(reference->identityFlags & OBJ_ID_ANIMATED))
    {
        return 0;
    }
    // A disabled or frozen shadow modifier vetoes casting.
    const MDF_RenderRecord* record = ShadowModifier(reference);
    // Objects with the reference-matrix flag ignore the veto. A record found here must have its
    // modifier set, as it is read without a check.
    if (record && !(object->identityFlags & OBJ_ID_REFERENCE_MATRIX) && (record->modifier->flags & kVetoFlags))
    {
        return 0;
    }
    const OBJ_Visual* visual = VisualOf(object);
    // A material list whose first sub-material's first level is switched off casts nothing.
    MAT_MaterialList* list = visual && visual->material ? MAT_AsList(visual->material) : nullptr;
    const MAT_Material* first = list && list->count > 0 && list->subMaterials && list->subMaterials[0]
                                    ? MAT_AsMaterial(list->subMaterials[0])
                                    : nullptr;
    // When the material has levels, the first one alone decides and the object's own no-cast flag
    // is not looked at; that flag counts only for objects without such a material.
    if (first && first->levels)
    {
        return (first->levels->flags & MAT_LEVEL_DISABLED) ? 0 : 1;
    }
    return (object->secondFlags & kSecondFlagNoCast) ? 0 : 1;
}

// Takes over vertexCopy in both cases: it is freed here or handed to the caster list, so the
// caller must have allocated it with new[] and must not use it afterwards.
void PCShadowManager::QueueCaster(OBJ_GameObject* reference, PCIndexList* element, std::uint8_t* vertexCopy,
                                  std::uint32_t faceCount)
{
    if (!IsActive())
    {
        delete[] vertexCopy;
        return;
    }
    casters.Add(reference, element, vertexCopy, faceCount);
}

bool PCShadowManager::FindFocus(const DISP_Camera& camera, MATH_Vector* out) const
{
    const MATH_Vector& eye = Translation(camera.placement);
    // Row 2 of the camera placement is the viewing direction, and the cosine tests below rely on
    // it having unit length.
    const MATH_Vector view{camera.placement.m[2][0], camera.placement.m[2][1], camera.placement.m[2][2]};
    const OBJ_GameObject* actor = AI_GetMainActor();
    if (actor && !(actor->secondFlags & OBJ_SF_NOT_SHOWN))
    {
        MATH_Vector u;
        MATH_Vec3Sub(&u, &PositionOf(actor), &eye);
        const float d = MATH_Vec3Length(&u);
        // An actor exactly at the eye has no direction; the division is skipped and the distance
        // test below still accepts it.
        if (d > 0.0f)
        {
            MATH_Vec3ScaleInPlace(&u, 1.0f / d);
        }
        // Close actors are taken whatever their direction: one 3 units behind the camera is still
        // the focus, one 20 units away must lie within the cone.
        if (MATH_Vec3Dot(&u, &view) > kFocusCosine || d < kFocusDistance)
        {
            *out = PositionOf(actor);
            return true;
        }
    }
    // Starting at 0 leaves out casters beside or behind the camera. Among the rest the one nearest
    // the middle of the view wins, the first recorded on a tie. Without any, out stays unwritten.
    float best = 0.0f;
    bool found = false;
    ForEachCasterObject(casters, false,
                        [&](const OBJ_GameObject* object, const OBJ_GameObject*)
                        {
                            MATH_Vector u;
                            MATH_Vec3Sub(&u, &PositionOf(object), &eye);
                            D3DXVec3Normalize(&u, &u);
                            const float cosine = MATH_Vec3Dot(&u, &view);
                            if (cosine > best)
                            {
                                best = cosine;
                                *out = PositionOf(object);
                                found = true;
                            }
                        });
    return found;
}

// Fills in focusDistance, by which lights are ordered, and brightness. A spot light must also
// reach the owner of at least one caster, tested as a sphere against its cone.
void PCShadowManager::MeasureLight(PCShadowLight& light, const MATH_Vector& focus) const
{
    const MATH_Vector& position = Translation(light.matrix);
    light.focusDistance = MATH_Vec3Distance(&position, &focus);
    if ((light.light.flags & DISP_LIGHT_KIND_MASK) == DISP_LIGHT_SPOT)
    {
        const MATH_Vector axis{-light.matrix.m[1][0], -light.matrix.m[1][1], -light.matrix.m[1][2]};
        const float s = std::sin(light.coneAngle);
        const float c = std::cos(light.coneAngle);
        const float k = std::sin(kHalfPi - s);
        const float far = light.light.farRadius;
        int receivers = 0;
        ForEachCasterObject(casters, false,
                            [&](const OBJ_GameObject* object, const OBJ_GameObject* owner)
                            {
                                // The range is measured to the drawn object, but the cone test
                                // uses the sphere and position of its owner.
                                if (!owner || MATH_Vec3Distance(&PositionOf(object), &position) > far)
                                {
                                    return;
                                }
                                const float rho = SphereRadius(owner);
                                const MATH_Vector& centre = PositionOf(owner);
                                MATH_Vector apex;
                                // Moving the apex back along the axis widens the cone by the
                                // sphere's size, so the centre can then be tested as a point.
                                MATH_Vec3AddScaled(&apex, &position, &axis, -rho * k);
                                MATH_Vector fromApex;
                                MATH_Vec3Sub(&fromApex, &centre, &apex);
                                const float along = MATH_Vec3Dot(&axis, &fromApex);
                                // Compares the angle to the axis without a square root. Squaring
                                // loses the sign, so along > 0 has to be tested separately to
                                // reject centres behind the apex.
                                if (!(along > 0.0f && MATH_Vec3LengthSq(&fromApex) * c * c <= along * along))
                                {
                                    return;
                                }
                                MATH_Vector fromLight;
                                MATH_Vec3Sub(&fromLight, &centre, &position);
                                const float e = -MATH_Vec3Dot(&axis, &fromLight);
                                const float lengthSq = MATH_Vec3LengthSq(&fromLight);
                                // e is how far the centre lies behind the light. In front of it
                                // the owner counts at once. Behind it, the owner counts if it is
                                // outside the backward cone or if its sphere contains the light,
                                // as with radius 2 at distance 1.
                                if (e <= 0.0f || lengthSq * s * s > e * e || lengthSq <= rho * rho)
                                {
                                    ++receivers;
                                }
                            });
        if (receivers == 0)
        {
            // This large distance puts the light behind those that reach something when
            // CompareLights orders them.
            light.focusDistance = PC_SHADOW_NO_RECEIVER;
        }
    }
    // An intensity of 0 yields the floor itself, 0.4 for technique 2 and 0.2 otherwise; 255 yields
    // 1.
    light.brightness = std::fmax(static_cast<float>(light.intensity) / 255.0f, brightnessFloor);
}

// Gives the light the view and projection its map is drawn with. A spot light looks down its own
// cone; other lights look at the focus with a field of view just wide enough for the casters in
// range.
void PCShadowManager::FitLight(PCShadowLight& light, const MATH_Vector& focus) const
{
    const MATH_Vector& position = Translation(light.matrix);
    float fov = 0.0f;
    if ((light.light.flags & DISP_LIGHT_KIND_MASK) == DISP_LIGHT_SPOT)
    {
        // A quarter turn about the light's own X axis brings its third row onto the spot's axis (minus the
        // second row): the view then looks down the cone.
        MATH_Matrix turned = light.matrix;
        MATH_MatrixRotateLocalX(&turned, kHalfPi);
        D3DXMATRIX placement;
        PCConvertEngineMatrix(&placement.m[0][0], &turned);
        // The view is the inverse of the light's placement. The inverse function returns null for
        // a matrix that has none, and the placement then stands in for it.
        if (!D3DXMatrixInverse(&light.view, nullptr, &placement))
        {
            light.view = placement;
        }
        fov = light.coneAngle;
    }
    else
    {
        MATH_Vector toFocus;
        MATH_Vec3Sub(&toFocus, &focus, &position);
        D3DXVec3Normalize(&toFocus, &toFocus);
        const float far = light.light.farRadius;
        ForEachCasterObject(casters, true,
                            [&](const OBJ_GameObject* object, const OBJ_GameObject* owner)
                            {
                                MATH_Vector toObject;
                                MATH_Vec3Sub(&toObject, &PositionOf(object), &position);
                                const float m = MATH_Vec3Length(&toObject);
                                // Besides objects out of range this drops one exactly at the
                                // light, which would divide by zero below.
                                if (m > far || m <= 0.0f)
                                {
                                    return;
                                }
                                const float u = MATH_Vec3Dot(&toFocus, &toObject) / m;
                                const float w = u * m;
                                // w is the distance along the view axis, and q comes down to m * m
                                // - w * w, the squared distance off the axis. With m 5 and w 4, q
                                // is 9 and e is 3; a radius of 1 then gives 2 * atan(4 / 4), or 90
                                // degrees. Rounding can push q slightly below zero, hence the
                                // fabs.
                                const float q = std::fabs(w * w + m * m - 2.0f * m * u * w);
                                const float e = q > 0.01f ? std::sqrt(q) : 0.0f;
                                const float angle = 2.0f * std::atan((e + SphereRadius(owner)) / w);
                                // Casters behind the light have a negative w and so a negative
                                // angle, which cannot widen the view.
                                if (angle > fov)
                                {
                                    fov = angle;
                                }
                            });
        // The fallback light stands above the focus along z, so y as the up direction is not
        // parallel to its line of sight.
        const MATH_Vector up{0.0f, 1.0f, 0.0f};
        D3DXMatrixLookAtLH(&light.view, &position, &focus, &up);
    }
    // The limits are 22.5 and 110 degrees. When no caster widened the view, fov is still 0 and
    // becomes the lower one.
    fov = std::fmin(std::fmax(fov, PC_SHADOW_MIN_FOV), PC_SHADOW_MAX_FOV);
    D3DXMatrixPerspectiveFovLH(&light.projection, fov, 1.0f, PC_SHADOW_NEAR, PC_SHADOW_FAR);
}

bool PCShadowManager::CompareLights(const PCShadowLight& a, const PCShadowLight& b)
{
    // A strict comparison, as the standard sorts require: equal distances put neither light first.
    return a.focusDistance < b.focusDistance;
}

// On false, out is left as it was. On true it is reset first, so measured and fitted values of an
// earlier light are gone and must be worked out again.
bool PCShadowManager::TakeLight(OBJ_GameObject* object, PCShadowLight* out)
{
    DISP_GraphicObject* graphic = object && (object->identityFlags & OBJ_ID_GRAPHIC_OBJECT) && object->extended
                                      ? object->extended->graphicObject
                                      : nullptr;
    if (DISP_GraphicObjectTypeIndex(graphic) != DISP_TYPE_LIGHT || !object->matrices)
    {
        return false;
    }
    *out = PCShadowLight{};
    // The record is copied, so the radii written below do not change the object's own light.
    out->light = *reinterpret_cast<const DISP_Light*>(graphic);
    out->matrix = object->matrices[0];
    // The light's own parameter is the starting value; the range query below is given the address
    // and may replace it.
    out->coneAngle = out->light.parameters[1];
    // Only point and spot lights report a range; the others are never close enough to be chosen.
    out->light.farRadius = 0.0f;
    DISP_GetObjectLightRange(object, &out->light.nearRadius, &out->light.farRadius, &out->coneAngle);
    return true;
}

void PCShadowManager::MakeFallbackLight(const MATH_Vector& focus, PCShadowLight* out) const
{
    *out = PCShadowLight{};
    out->light.flags = kFallbackFlags;
    out->light.nearRadius = PC_ShadowTechnique() == 2 ? kFallbackNearTechnique2 : kFallbackNear;
    out->light.farRadius = kFallbackFar;
    out->coneAngle = kFallbackCone;
    out->matrix = MATH_IdentityMatrix;
    out->matrix.m[3][0] = focus.x;
    out->matrix.m[3][1] = focus.y;
    // A focus at z 1 puts the light at z 11. With a far radius of 13, FitLight passes over casters
    // further than that from this raised point.
    out->matrix.m[3][2] = focus.z + PC_SHADOW_FALLBACK_HEIGHT;
    out->matrix.flags = MATH_MF_TRANSLATION;
}

void PCShadowManager::DiscardCasters()
{
    casters.Discard();
}

// Call this before the object is freed, since the entries keep plain pointers. The walk does not
// stop at the first match because one object can have several entries.
void PCShadowManager::ForgetOwner(const OBJ_GameObject* object)
{
    for (std::uint32_t i = 0; i < casters.count; ++i)
    {
        PCDrawListEntry& entry = *casters.entries[i];
        if (entry.owner == object)
        {
            entry.owner = nullptr;
        }
        // The focus search reads the drawn objects too: a removed one is forgotten there as well.
        if (entry.currentObject == object)
        {
            // ForEachCasterObject skips entries whose current object is null.
            entry.currentObject = nullptr;
        }
    }
}

int PCShadowManager::UsableSlots() const
{
    // A shadow size of 0 means there are no targets, whatever lightCount says.
    if (g_PCTextureManager.ShadowSize() == 0)
    {
        return 0;
    }
    // Technique 2 has a single target, so two chosen lights still give one usable slot.
    const int targets = PC_ShadowTechnique() == 2 ? 1 : PC_SHADOW_LIGHTS;
    return lightCount < targets ? lightCount : targets;
}
