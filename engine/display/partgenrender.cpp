/*
 * Takes a particle generator through one drawing call. DISP_PartGen_Render sets the emission rate,
 * puts deferred generators off to the transparent pass, runs Step if the instance's frameStamp is
 * not the current frame, draws the live particles and then compacts the entries. Draw changes the
 * context's flags, matrix stack and object matrix around the quad or mesh drawing and puts them
 * back afterwards. A small stack of the generators in progress stops a mesh particle from drawing
 * its own generator without end. The ambient colours that Step stores in the instance come from
 * the two light functions further down.
 */
#include "engine/display/partgenrender.h"

#include "engine/base/matrix.h"
#include "engine/base/matrixrotation.h"
#include "engine/base/vec3.h"
#include "engine/display/displaycontext.h"
#include "engine/display/light.h"
#include "engine/display/lightchoice.h"
#include "engine/display/partgen.h"
#include "engine/display/partgenentries.h"
#include "engine/display/partgensim.h"
#include "engine/display/partshared.h"
#include "engine/display/renderobject.h"
#include "engine/display/sort.h"
#include "engine/loading/handles.h"
#include "engine/world/gameobject.h"

#include <algorithm>
#include <cmath>

namespace
{
// F1 bits.
constexpr std::uint32_t kF1Deferred = 0x1;
constexpr std::uint32_t kF1Square = 0x4;
constexpr std::uint32_t kF1DeathShrink = 0x10;
constexpr std::uint32_t kF1DeathGrow = 0x20;
constexpr std::uint32_t kF1Frozen = 0x80;
constexpr std::uint32_t kF1BirthGrow = 0x200;
constexpr std::uint32_t kF1AxesRows02 = 0x80000;
constexpr std::uint32_t kF1NoUpdate = 0x400000;
constexpr std::uint32_t kF1AxesRows12 = 0x4000000;
constexpr std::uint32_t kF1AxesRows01 = 0x8000000;
constexpr std::uint32_t kF1MeshMode = 0x10000000;
// F2 bits.
constexpr std::uint32_t kF2FollowTranslation = 0x200;
constexpr std::uint32_t kF2FollowRotation = 0x400;
constexpr std::uint32_t kF2Ambient = 0x1000000;
constexpr std::uint32_t kF2GlobalLight = 0x2000000;
// Object bits.
constexpr std::uint8_t kIdleBit = 0x08;
constexpr std::uint32_t kNoSimulation = 0x4000000;
constexpr std::uint32_t kNoVisibilitySpeed = 0x18000000;
// Render-state bits.
constexpr std::uint32_t kStateTransparentPass = 0x4;
constexpr std::uint32_t kStateParticles = 0x8;
constexpr std::uint32_t kStateFlushing = 0x10000;
// Radians of one step of a packed angle's top ten bits.
constexpr float kAngleStep = 0.0061359233f;
constexpr int kMaxNesting = 8;

// The ambient of the global light's set, shared by every generator of one display frame.
struct LightSetAmbient
{
    const DISP_Light* light;
    std::uint32_t frame;
    std::uint32_t ambient;
};
// Valid for one pair of light and frame counter; Step refills it when either differs. With several
// global lights in turn it holds the last one's value.
LightSetAmbient g_lightSetAmbient{nullptr, 0, 0};

// The generators being drawn: a mesh drawn per particle may show one of them again.
const DISP_ParticleGenerator* g_drawing[kMaxNesting];
int g_depth = 0;

// A full stack also counts as being drawn. Draw pushes without a check of its own, so this answer
// is what keeps g_depth inside g_drawing.
bool BeingDrawn(const DISP_ParticleGenerator* generator)
{
    return g_depth == kMaxNesting || std::find(g_drawing, g_drawing + g_depth, generator) != g_drawing + g_depth;
}

MATH_Vector Row(const MATH_Matrix& m, int row)
{
    return {m.m[row][0], m.m[row][1], m.m[row][2]};
}

MATH_Vector Scaled(const MATH_Vector& v, float k)
{
    return {v.x * k, v.y * k, v.z * k};
}

bool AnyLive(const DISP_PartGenInstance* instance)
{
    for (std::int32_t i = 0; i < instance->entryCount; ++i)
    {
        if (instance->entries[i].particles && instance->entries[i].liveCount)
        {
            return true;
        }
    }
    return false;
}

// The camera object's matrix with its rotation and its translation kept only as the flags ask.
MATH_Matrix CameraFollow(const MATH_Matrix& camera, std::uint32_t flags2)
{
    MATH_Matrix l = camera;
    // Without the follow flag the rotation becomes the identity and its matrix flag goes too, so
    // that the flags keep describing the contents.
    if (!(flags2 & kF2FollowRotation))
    {
        for (int r = 0; r < 3; ++r)
        {
            for (int c = 0; c < 3; ++c)
            {
                l.m[r][c] = r == c ? 1.0f : 0.0f;
            }
        }
        l.flags &= ~MATH_MF_ROTATION;
    }
    if (!(flags2 & kF2FollowTranslation))
    {
        l.m[3][0] = l.m[3][1] = l.m[3][2] = 0.0f;
        l.flags &= ~MATH_MF_TRANSLATION;
    }
    return l;
}

void Defer(DISP_DisplayContext* context, OBJ_GameObject* object)
{
    // Particles are in world coordinates: the flush draws them again from the stack's base.
    MATH_Matrix* top = context->stack.top;
    // The depth has to be read before the top is switched to the base slot, because the sort needs
    // the object's own depth and not that of the base matrix.
    const float depth = top->m[3][2];
    context->stack.top = &context->stack.slots[0];
    DISP_Sort_DeferObjectAtDepth(context, depth, object);
    context->stack.top = top;
}

// Once per display frame: simulation, emission and the ambient light.
void Step(DISP_DisplayContext* context, OBJ_GameObject* object, DISP_ParticleGenerator* g,
          DISP_PartGenInstance* instance, bool* disabled)
{
    const DISP_ParticleServices& services = DISP_GetParticleServices();
    if (services.logicRunning && services.logicRunning() && !(g->flags & kF1Frozen) &&
        !(object->secondFlags & kNoSimulation))
    {
        const float dt = DISP_ObjFrameTimeAbs(object);
        if (!(g->flags & kF1NoUpdate))
        {
            DISP_PartGen_Update(object, g, instance, dt, 0);
            // The update can switch the generator off when its last particle is gone. The early
            // return then leaves frameStamp as it was, and the caller neither draws nor compacts.
            if (!(g->flags & DISP_PG_F1_ENABLED))
            {
                *disabled = true;
                return;
            }
        }
        // Emission comes after the update, so the particles born here are not moved by the update
        // that has just run.
        if (g->rate != 0.0f)
        {
            DISP_PartGen_EmitAll(object, g, instance, dt, 0, 0, nullptr, 0);
        }
    }
    if (g->flags2 & kF2Ambient)
    {
        const DISP_Light* global = (g->flags2 & kF2GlobalLight) ? DISP_PartGen_GlobalLight() : nullptr;
        if (global && global->fogHandles && global->fogHandles->count > 0)
        {
            LightSetAmbient& cache = g_lightSetAmbient;
            // The frame counter is part of the key because the lights may change between frames,
            // while generators drawn in the same frame share one result.
            if (cache.light != global || cache.frame != context->frameCounter)
            {
                cache = {global, context->frameCounter, DISP_PartGen_AmbientFromLightSet(global, object)};
            }
            instance->ambient = cache.ambient;
        }
        else
        {
            // Without a usable light set the ambient comes from the lights selected for this
            // object, so nothing is cached for other generators.
            DISP_Light_Select(&context->lightsA, object, &context->selectionA, nullptr);
            instance->ambient =
                DISP_PartGen_AmbientFromLights(context->selectionA.lights, context->selectionA.count, object);
        }
    }
    // Stamped last and also for frozen generators: later passes of the same frame then skip Step
    // and draw the same particles again.
    instance->frameStamp = static_cast<std::int32_t>(context->frameCounter);
}

void Draw(DISP_DisplayContext* context, OBJ_GameObject* object, DISP_ParticleGenerator* g)
{
    const std::uint32_t savedState = context->renderStateFlags;
    const std::uint32_t savedRender = context->currentRenderFlags;
    // The stack is given back as it was: meshes and the camera-following matrix push above the base.
    const DISP_MatrixStack savedStack = context->stack;
    // During a flush the stack already stands at its base, so the save and the final reset of the
    // driver's matrix are left to draws made outside it.
    const bool own = !(savedState & kStateFlushing);
    context->renderStateFlags |= kStateParticles;
    if (own)
    {
        DISP_MatrixStack_Save(&context->stack);
    }
    if (g->flags2 & (kF2FollowTranslation | kF2FollowRotation))
    {
        const MATH_Matrix l = CameraFollow(context->camera.placement, g->flags2);
        DISP_MatrixStack_Push(&context->stack, &l);
    }
    // Both the camera and the driver take the top after the optional push; set earlier, they would
    // miss the camera-following matrix.
    context->camera.currentMatrix = context->stack.top;
    context->driver.v_SetObjectMatrix(context->stack.top);
    // Entered before the drawing, since a particle mesh can lead back into DISP_PartGen_Render,
    // which asks BeingDrawn. The matching decrement follows both branches.
    g_drawing[g_depth++] = g;
    if ((g->flags & kF1MeshMode) && g->particleMesh)
    {
        DISP_PartGen_DrawMeshes(object);
    }
    else
    {
        DISP_PartGen_DrawQuads(object);
    }
    --g_depth;
    context->renderStateFlags = savedState;
    context->currentRenderFlags = savedRender;
    context->stack = savedStack;
    if (own)
    {
        context->camera.currentMatrix = context->stack.top;
        context->driver.v_SetObjectMatrix(context->stack.top);
    }
}

// t is the share of the current phase that is left, from 1 down to 0. With a quarter left, a
// growing birth gives 1 - 0.25 = 0.75, a shrinking death 0.25, and a growing death with
// deathGrowth 2 gives 0.75 * 2 + 1 = 2.5. The birth bit is tested first, and a particle in neither
// phase keeps its full size.
float SizeFactor(const DISP_ParticleGenerator* g, const DISP_Particle& p)
{
    const float t = p.life * p.invLife;
    if (p.pflags & DISP_PARTICLE_BIRTH)
    {
        return (g->flags & kF1BirthGrow) ? 1.0f - t : 1.0f;
    }
    if (!(p.pflags & DISP_PARTICLE_DEATH))
    {
        return 1.0f;
    }
    // Shrinking wins when both death flags are set.
    if (g->flags & kF1DeathShrink)
    {
        return t;
    }
    return (g->flags & kF1DeathGrow) ? (1.0f - t) * g->deathGrowth + 1.0f : 1.0f;
}

void RotationMatrix(MATH_Matrix* out, int axis, std::uint32_t word)
{
    // The top ten bits count 1024 steps to a full turn: a value of 256 gives 256 * 0.0061359233,
    // about 1.5708 radians or a quarter turn. The lower 22 bits have no influence on the angle.
    const float angle = static_cast<float>(word >> 22) * kAngleStep;
    switch (axis)
    {
    case 0:
        MATH_MatrixRotationX(out, angle, true);
        break;
    case 1:
        MATH_MatrixRotationY(out, angle, true);
        break;
    default:
        MATH_MatrixRotationZ(out, angle, true);
        break;
    }
}
} // namespace

// Chooses the two directions that span a quad. Two different nonzero selectors come first, then
// the row flags in the order 12, 02, 01, and the camera's first two rows serve when nothing else
// is asked. The rows come from the entry's matrix if its flags are nonzero, otherwise from the
// object's matrix or the identity.
DISP_PartGenAxes DISP_PartGen_BillboardAxes(OBJ_GameObject* object, const DISP_ParticleGenerator* g,
                                            const DISP_PartGenEntry* entry)
{
    const MATH_Matrix& axes =
        entry->matrix.flags ? entry->matrix : (object->matrices ? *object->matrices : MATH_IdentityMatrix);
    const MATH_Matrix& camera = DISP_CurrentContext->camera.placement;
    const auto select = [&](std::uint8_t selector) -> MATH_Vector
    {
        // Selectors 1 to 3 name rows 0 to 2 of the axes, 4 and 5 name rows 0 and 1 of the camera.
        // Any other value gives a zero vector and with it a quad without extent in that direction.
        switch (selector)
        {
        case 1:
        case 2:
        case 3:
            return Row(axes, selector - 1);
        case 4:
        case 5:
            return Row(camera, selector - 4);
        default:
            return MATH_ZeroVector;
        }
    };
    DISP_PartGenAxes out{};
    if (g->widthAxis && g->heightAxis && g->widthAxis != g->heightAxis)
    {
        out.width = select(g->widthAxis);
        out.height = select(g->heightAxis);
    }
    else if (g->flags & kF1AxesRows12)
    {
        out.width = Row(axes, 1);
        out.height = Row(axes, 2);
    }
    else if (g->flags & kF1AxesRows02)
    {
        out.width = Row(axes, 0);
        out.height = Row(axes, 2);
    }
    else if (g->flags & kF1AxesRows01)
    {
        out.width = Row(axes, 0);
        out.height = Row(axes, 1);
    }
    else
    {
        out.width = Row(camera, 0);
        out.height = Row(camera, 1);
    }
    // Equal minimum and maximum sizes let w and h be worked out once for the entry. When constant
    // is false they stay zero from the initialisation and must not be used.
    out.constant = g->widthMin == g->widthMax && g->heightMin == g->heightMax && !(g->flags & kF1Deferred);
    if (out.constant)
    {
        out.w = Scaled(out.width, g->widthMin);
        out.h = Scaled(out.height, (g->flags & kF1Square) ? g->widthMin : g->heightMin);
    }
    return out;
}

// The order of the checks matters: a disabled generator becomes idle before anything is computed,
// and a deferred one returns before Step, so it is stepped in the transparent pass.
void DISP_PartGen_Render(OBJ_GameObject* object)
{
    DISP_DisplayContext* context = DISP_CurrentContext;
    DISP_ParticleGenerator* g = DISP_ObjGetParticleGenerator(object);
    DISP_PartGenInstance* instance = DISP_PartGen_InstanceOf(object);
    if (!context || !g || !instance || BeingDrawn(g))
    {
        return;
    }
    if (!(g->flags & DISP_PG_F1_ENABLED))
    {
        object->thirdFlags |= kIdleBit;
        return;
    }
    // Started afresh from baseRate at each call, so the visibility factor never multiplies up.
    // With fadeLevel 51 the share is 51 / 255 = 0.2, which applies unless minSpeedFactor is
    // larger.
    g->rate = g->baseRate;
    if ((g->flags2 & DISP_PG_F2_VISIBILITY_SPEED) && !(object->secondFlags & kNoVisibilitySpeed))
    {
        g->rate = g->baseRate * std::max(g->minSpeedFactor, static_cast<float>(object->fadeLevel) / 255.0f);
    }
    if ((g->flags & kF1Deferred) && !(context->renderStateFlags & kStateTransparentPass))
    {
        Defer(context, object);
        return;
    }
    if (instance->frameStamp != static_cast<std::int32_t>(context->frameCounter))
    {
        bool disabled = false;
        Step(context, object, g, instance, &disabled);
        if (disabled)
        {
            return;
        }
    }
    // A fully faded object has been simulated by now and is merely not drawn, so its particles go
    // on ageing while it is invisible.
    if (object->fadeLevel != 0 && AnyLive(instance))
    {
        Draw(context, object, g);
    }
    // Runs after the drawing, also when nothing was drawn, so that no entry is moved while Draw
    // walks over them.
    DISP_PartGen_CompactEntries(g, instance);
}

// Lends the one mesh object to each visible particle in turn by overwriting its matrix. Every
// round starts from the saved matrix, and the last line puts that back, so no particle inherits
// another's transform.
void DISP_PartGen_DrawMeshes(OBJ_GameObject* object)
{
    const DISP_ParticleGenerator* g = DISP_ObjGetParticleGenerator(object);
    const DISP_PartGenInstance* instance = DISP_PartGen_InstanceOf(object);
    OBJ_GameObject* mesh = g ? g->particleMesh : nullptr;
    if (!instance || !mesh || !mesh->matrices)
    {
        return;
    }
    const MATH_Matrix saved = *mesh->matrices;
    MATH_Vector scale;
    MATH_MatrixGetScale(&scale, &saved);
    for (std::int32_t e = 0; e < instance->entryCount; ++e)
    {
        const DISP_PartGenEntry& entry = instance->entries[e];
        for (std::int32_t i = 0; entry.particles && i < entry.liveCount; ++i)
        {
            const DISP_Particle& p = entry.particles[i];
            const float k = p.width * SizeFactor(g, p);
            // Particles shrunk to almost nothing are skipped, which also spares the mesh a matrix
            // with a vanishing scale.
            if (k < 0.0001f)
            {
                continue;
            }
            MATH_Matrix m = saved;
            // The particle's own word turns about X, the two extra words about Y and Z. Without a
            // rotations array those two are zero.
            const std::uint32_t words[3] = {p.rotation, entry.rotations ? entry.rotations[2 * i] : 0u,
                                            entry.rotations ? entry.rotations[2 * i + 1] : 0u};
            if (words[0] || words[1] || words[2])
            {
                for (int axis = 0; axis < 3; ++axis)
                {
                    MATH_Matrix turn;
                    RotationMatrix(&turn, axis, words[axis]);
                    // The product is written to m, so its old value is copied first and the
                    // multiplication does not read what it is writing.
                    const MATH_Matrix from = m;
                    MATH_MatrixMul3x3(&m, &turn, &from, true);
                }
            }
            // The particle's world position replaces the mesh's own translation. The flag has to
            // be set as well, as the saved matrix may have had none.
            m.m[3][0] = p.position.x;
            m.m[3][1] = p.position.y;
            m.m[3][2] = p.position.z;
            m.flags |= MATH_MF_TRANSLATION;
            // The mesh keeps its proportions: an original scale of 2 and a factor k of 0.5 give a
            // final scale of 1 on that axis.
            const MATH_Vector s = Scaled(scale, k);
            MATH_MatrixSetScale(&m, &s);
            *mesh->matrices = m;
            DISP_RenderObject(mesh);
        }
    }
    *mesh->matrices = saved;
}

// Resolves the handles into a local array and hands them on. The count is cut to the array's size,
// and a light without a set yields the sum over no lights, opaque black.
std::uint32_t DISP_PartGen_AmbientFromLightSet(const DISP_Light* light, const OBJ_GameObject* object)
{
    OBJ_GameObject* members[DISP_FOG_VOLUME_ENTRIES];
    std::int32_t count = 0;
    const DISP_FogVolumeHandles* set = light->fogHandles;
    const std::uint32_t n = set ? std::min<std::uint32_t>(set->count, DISP_FOG_VOLUME_ENTRIES) : 0;
    for (std::uint32_t i = 0; i < n; ++i)
    {
        void* address = nullptr;
        LOA_GetHandleAddress(set->handles[i], &address);
        if (address)
        {
            members[count++] = static_cast<OBJ_GameObject*>(address);
        }
    }
    return DISP_PartGen_AmbientFromLights(members, count, object);
}

// For a light with radii 10 and 30 at distance 15 the factor is (30 - 15) / 20 = 0.75, so a
// channel of 200 adds 150. Entries that DISP_ObjectLight turns down are passed over.
std::uint32_t DISP_PartGen_AmbientFromLights(OBJ_GameObject* const* lights, std::int32_t count,
                                             const OBJ_GameObject* object)
{
    float sums[3] = {0.0f, 0.0f, 0.0f};
    for (std::int32_t i = 0; i < count; ++i)
    {
        const DISP_Light* light = DISP_ObjectLight(lights[i]);
        if (!light)
        {
            continue;
        }
        float k = 1.0f;
        const std::uint32_t kind = light->flags & DISP_LIGHT_KIND_MASK;
        // Without both matrices there is no distance to measure, and the light counts in full.
        if ((kind == DISP_LIGHT_POINT || kind == DISP_LIGHT_SPOT) && lights[i]->matrices && object->matrices)
        {
            const MATH_Vector a = Row(*lights[i]->matrices, 3);
            const MATH_Vector b = Row(*object->matrices, 3);
            MATH_Vector d;
            MATH_Vec3Sub(&d, &a, &b);
            const float distance = MATH_Vec3Length(&d);
            // The span is tested before the division, so equal radii give a hard edge instead of a
            // division by zero.
            const float span = light->farRadius - light->nearRadius;
            k = distance > light->farRadius    ? 0.0f
                : distance > light->nearRadius ? (span > 0.0f ? (light->farRadius - distance) / span : 0.0f)
                                               : 1.0f;
        }
        for (int c = 0; c < 3; ++c)
        {
            // Channel c is byte c of the packed colour, lowest byte first, and goes back to the
            // same byte below. The shift binds tighter than the mask.
            sums[c] += static_cast<float>(light->colour >> (8 * c) & 0xFF) * k;
        }
    }
    std::uint32_t out = 0xFF000000;
    for (int c = 0; c < 3; ++c)
    {
        // A NaN sum (a light at a non-finite place) adds nothing.
        const std::uint32_t v = sums[c] >= 255.0f ? 255u : sums[c] > 0.0f ? static_cast<std::uint32_t>(sums[c]) : 0u;
        out |= v << (8 * c);
    }
    return out;
}

void DISP_ParticleGridStep(DISP_DisplayContext*) {}
