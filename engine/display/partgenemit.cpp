#include "engine/display/partgensim.h"

#include "engine/base/fasttables.h"
#include "engine/base/matrix.h"
#include "engine/base/matrixrotation.h"
#include "engine/base/saturate.h"
#include "engine/base/vec3.h"
#include "engine/display/colour.h"
#include "engine/display/displaycontext.h"
#include "engine/display/geometry.h"
#include "engine/display/light.h"
#include "engine/display/partgen.h"
#include "engine/display/partgenentries.h"
#include "engine/display/partshared.h"
#include "engine/display/visual.h"
#include "engine/loading/handles.h"
#include "engine/world/gameobject.h"
#include "platform/crtrand.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
DISP_ParticleServices g_services{};

constexpr std::uint32_t kF1Square = 0x4;
constexpr std::uint32_t kF1Rotate = 0x1000;
constexpr std::uint32_t kF1Budget = 0x10000;
constexpr std::uint32_t kF1NoVelocity = 0x100000;
constexpr std::uint32_t kF1Trail = 0x200000;
constexpr std::uint32_t kF1OnTriangles = 0x800000;
constexpr std::uint32_t kF2FollowCamera = 0x200;
constexpr std::uint32_t kF2EmitterMotion = 0x2000;
constexpr std::uint32_t kF2TurnByMesh = 0x4000;
constexpr std::uint32_t kF2Swirl = 0x100000;
constexpr std::uint32_t kF2OneRandom = 0x400000;
constexpr std::uint32_t kOnTriangle = 0x10000000;
constexpr std::uint8_t kIdleBit = 0x08;
constexpr float kBloodHue = 0.1141f;
constexpr float kAngleSteps = 162.97466f;
constexpr float kSpinSteps = 10430.378f;

float U()
{
    return MATH_RandRange(0.0f, 1.0f);
}

const MATH_Vector& Row(const MATH_Matrix* m, int row)
{
    return *reinterpret_cast<const MATH_Vector*>(m->m[row]);
}

void AddScaled(MATH_Vector* v, const MATH_Vector& row, float k)
{
    v->x += row.x * k;
    v->y += row.y * k;
    v->z += row.z * k;
}

float LifeOrZero(float life)
{
    return life > 0.0f ? 1.0f / life : 0.0f;
}

std::uint32_t BloodHued(std::uint32_t colour)
{
    float hue = 0.0f, lightness = 0.0f, saturation = 0.0f;
    DISP_RGBToHSL(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF, &hue, &lightness, &saturation);
    std::int32_t r = 0, g = 0, b = 0;
    DISP_HSLToRGB(kBloodHue, lightness, saturation, &r, &g, &b);
    return (colour & 0xFF000000u) | (static_cast<std::uint32_t>(std::clamp(b, 0, 255)) << 16) |
           (static_cast<std::uint32_t>(std::clamp(g, 0, 255)) << 8) | static_cast<std::uint32_t>(std::clamp(r, 0, 255));
}

void SetColours(const DISP_ParticleGenerator* g, std::uint32_t* slot)
{
    if (g->flags2 & DISP_PG_F2_RANDOM_COLOURS)
    {
        const float u0 = U();
        const bool one = g->flags2 & kF2OneRandom;
        slot[0] = DISP_ColorLerp(g->colourBirth, g->colourBirthAlt, u0);
        slot[1] = DISP_ColorLerp(g->colourMain, g->colourMainAlt, one ? u0 : U());
        slot[2] = DISP_ColorLerp(g->colourDeath, g->colourDeathAlt, one ? u0 : U());
        slot[3] = DISP_ColorLerp(g->colourEnd, g->colourEndAlt, one ? u0 : U());
    }
    if ((g->flags2 & DISP_PG_F2_BLOOD_COLOURS) && g_services.bloodOff && g_services.bloodOff())
    {
        if (!(g->flags2 & DISP_PG_F2_RANDOM_COLOURS))
        {
            slot[0] = g->colourBirth;
            slot[1] = g->colourMain;
            slot[2] = g->colourDeath;
            slot[3] = g->colourEnd;
        }
        for (int i = 0; i < 4; ++i)
        {
            slot[i] = BloodHued(slot[i]);
        }
    }
}

// A pool slot still holds its last particle's force, phase and kept colour; forces and swirl read them,
// so every new particle starts from rest whatever the slot held.
void ClearMotionState(const DISP_ParticleGenerator* g, DISP_Particle* p)
{
    p->life = 0.0f;
    p->force = MATH_ZeroVector;
    if (g->flags2 & DISP_PG_F2_FORCES)
    {
        p->keptColour = 0;
        p->phase = 0.0f;
        p->pflags &= ~DISP_PARTICLE_COLOUR_KEPT;
    }
}

void SetLifePhase(const DISP_ParticleGenerator* g, DISP_Particle* p)
{
    if (g->birthLifeMax != 0.0f)
    {
        p->pflags = DISP_PARTICLE_BIRTH;
        p->life = MATH_RandRange(g->birthLifeMin, g->birthLifeMax);
    }
    if (p->life == 0.0f)
    {
        p->pflags = 0;
        p->life = MATH_RandRange(g->lifeMin, g->lifeMax);
        if (p->life == 0.0f && g->deathLifeMax != 0.0f)
        {
            p->pflags = DISP_PARTICLE_DEATH;
            p->life = MATH_RandRange(g->deathLifeMin, g->deathLifeMax);
        }
    }
    p->invLife = LifeOrZero(p->life);
}

void SetSize(const DISP_ParticleGenerator* g, DISP_Particle* p)
{
    p->width = MATH_RandRange(g->widthMin, g->widthMax);
    p->height = (g->flags & kF1Square) ? p->width : MATH_RandRange(g->heightMin, g->heightMax);
}

// Returns the vertex chosen (-1 for none).
std::int32_t MeshPosition(const DISP_ParticleGenerator* g, DISP_Particle* p, const DISP_Geometry* mesh,
                          const MATH_Vector* positions, const std::uint32_t* indexList, std::int32_t indexCount)
{
    if (g->flags & kF1OnTriangles)
    {
        if (mesh->elementCount == 0 || mesh->elements[0].faceCount == 0)
        {
            return -1;
        }
        const auto faces = static_cast<float>(mesh->elements[0].faceCount);
        DISP_TrianglePlace place{};
        place.triangle = static_cast<std::uint16_t>(
            std::min(MATH_SaturateToInt(MATH_RandRange(0.0f, faces)), static_cast<std::int32_t>(faces) - 1));
        float w[3] = {U(), U(), U()};
        const float sum = w[0] + w[1] + w[2];
        for (int i = 0; i < 3; ++i)
        {
            // Three zero weights: equal thirds.
            place.weights[i] = static_cast<std::uint8_t>(sum > 0.0f ? MATH_SaturateToInt(w[i] * 255.0f / sum) : 85);
        }
        place.speed = MATH_RandRange(g->speedMin, g->speedMax);
        std::memcpy(&p->velocity, &place, sizeof place);
        p->pflags |= kOnTriangle;
        return -1;
    }
    const auto vertices = static_cast<std::int32_t>(std::min<std::uint32_t>(mesh->vertexCount, DISP_WORK_VERTICES));
    if (!positions || vertices == 0)
    {
        return -1;
    }
    std::int32_t i = 0;
    if (indexList)
    {
        if (indexCount <= 0)
        {
            return -1;
        }
        const std::int32_t n =
            std::min(MATH_SaturateToInt(MATH_RandRange(0.0f, static_cast<float>(indexCount))), indexCount - 1);
        i = static_cast<std::int32_t>(std::min<std::uint32_t>(indexList[n], static_cast<std::uint32_t>(vertices - 1)));
    }
    else
    {
        i = std::min(MATH_SaturateToInt(MATH_RandRange(0.0f, static_cast<float>(vertices))), vertices - 1);
    }
    MATH_TransformPoint(&p->position, g->meshSource->matrices, &positions[i]);
    return i;
}

std::int32_t SetPosition(const DISP_ParticleGenerator* g, DISP_Particle* p, const MATH_Matrix* m,
                         const DISP_Geometry* mesh, const MATH_Vector* positions, const std::uint32_t* indexList,
                         std::int32_t indexCount)
{
    const MATH_Vector& r0 = Row(m, 0);
    const MATH_Vector& r1 = Row(m, 1);
    const MATH_Vector& r2 = Row(m, 2);
    p->position = Row(m, 3);
    std::int32_t vertex = -1;
    switch (g->shape)
    {
    case 1:
        AddScaled(&p->position, r0, (2.0f * U() - 1.0f) * g->extentA);
        AddScaled(&p->position, r2, (2.0f * U() - 1.0f) * g->extentB);
        break;
    case 2:
    case 3:
    {
        const float a = U() * 12.566371f;
        const float r = U() * g->extentA;
        AddScaled(&p->position, r0, r * MATH_FastCos(a));
        AddScaled(&p->position, r2, r * MATH_FastSin(a));
        if (g->shape == 3)
        {
            AddScaled(&p->position, r1, -U() * g->extentB);
        }
        break;
    }
    case 4:
    case 10:
    {
        const float theta = U() * 6.2831855f;
        const float phi = g->shape == 4 ? U() * 3.1415927f - 1.5707964f : U() * 1.5707964f;
        const float r = U() * g->extentA;
        AddScaled(&p->position, r0, r * MATH_FastCos(theta) * MATH_FastCos(phi));
        AddScaled(&p->position, r1, r * MATH_FastSin(theta) * MATH_FastCos(phi));
        AddScaled(&p->position, r2, r * MATH_FastSin(phi));
        break;
    }
    case 5:
        AddScaled(&p->position, r0, (2.0f * U() - 1.0f) * g->extentA);
        AddScaled(&p->position, r2, (2.0f * U() - 1.0f) * g->extentB);
        AddScaled(&p->position, r1, -U() * g->extentC);
        break;
    case 6:
        if (mesh && g->meshSource && g->meshSource->matrices)
        {
            vertex = MeshPosition(g, p, mesh, positions, indexList, indexCount);
        }
        break;
    case 8:
    case 9:
    {
        const float a = U() * 12.566371f;
        AddScaled(&p->position, r0, g->extentA * MATH_FastCos(a));
        AddScaled(&p->position, r2, g->extentA * MATH_FastSin(a));
        if (g->shape == 9)
        {
            AddScaled(&p->position, r1, -U() * g->extentB);
        }
        break;
    }
    default:
        // Point, and shapes that name no place: the emission point.
        break;
    }
    return vertex;
}

void SetVelocity(const DISP_ParticleGenerator* g, DISP_Particle* p, const MATH_Matrix* m, std::int32_t vertex,
                 const MATH_Vector* normals)
{
    const MATH_Vector& r0 = Row(m, 0);
    const MATH_Vector& r1 = Row(m, 1);
    const MATH_Vector& r2 = Row(m, 2);
    const float s = MATH_RandRange(g->speedMin, g->speedMax);
    p->velocity = MATH_ZeroVector;
    switch (g->velocityMode)
    {
    case 0:
        AddScaled(&p->velocity, r1, -s);
        break;
    case 1:
    {
        const float a = MATH_RandRange(-g->spreadA, g->spreadA);
        AddScaled(&p->velocity, r1, -s * MATH_FastCos(a));
        AddScaled(&p->velocity, r0, s * MATH_FastSin(a));
        break;
    }
    case 2:
    {
        const float a = MATH_RandRange(-g->spreadA, g->spreadA);
        const float b = MATH_RandRange(-g->spreadA, g->spreadB);
        AddScaled(&p->velocity, r1, -s * MATH_FastCos(a) * MATH_FastCos(b));
        AddScaled(&p->velocity, r0, s * MATH_FastSin(a) * MATH_FastCos(b));
        AddScaled(&p->velocity, r2, s * MATH_FastSin(b));
        break;
    }
    case 3:
    {
        MATH_Vector away;
        MATH_Vec3Sub(&away, &p->position, &Row(m, 3));
        const float length = MATH_Vec3Length(&away);
        if (length > 0.0f)
        {
            MATH_Vec3Scale(&p->velocity, &away, s / length);
        }
        break;
    }
    case 4:
        if (normals)
        {
            MATH_Vec3Scale(&p->velocity, &normals[vertex >= 0 ? vertex : 0], s);
            if (g->spreadA != 0.0f || g->spreadB != 0.0f)
            {
                p->velocity.x += MATH_RandRange(g->spreadA, g->spreadB);
                p->velocity.y += MATH_RandRange(g->spreadA, g->spreadB);
                p->velocity.z += MATH_RandRange(g->spreadA, g->spreadB);
            }
        }
        break;
    default:
        // Modes that name no velocity: at rest.
        break;
    }
}
} // namespace

void DISP_SetParticleServices(const DISP_ParticleServices& services)
{
    g_services = services;
}

const DISP_ParticleServices& DISP_GetParticleServices()
{
    return g_services;
}

bool DISP_PlayingBack()
{
    return g_services.playingBack && g_services.playingBack();
}

const DISP_Light* DISP_PartGen_GlobalLight()
{
    OBJ_GameObject* global = g_services.globalLightObject ? g_services.globalLightObject() : nullptr;
    const OBJ_Visual* visual = OBJ_VisualOf(global);
    DISP_GraphicObject* carried = visual ? visual->graphicObject : nullptr;
    return DISP_GraphicObjectTypeIndex(carried) == DISP_TYPE_LIGHT ? reinterpret_cast<const DISP_Light*>(carried)
                                                                   : nullptr;
}

std::uint32_t DISP_PartGen_PackRotation(float angleMin, float angleMax, float spinMin, float spinMax)
{
    const auto angle = static_cast<std::uint32_t>(MATH_SaturateToInt(MATH_RandRange(angleMin, angleMax) * kAngleSteps));
    float speed = MATH_RandRange(spinMin, spinMax) * kSpinSteps;
    std::uint32_t word = angle << 22;
    if (speed < 0.0f)
    {
        word |= 0x8000;
        speed = -speed;
    }
    return word | (static_cast<std::uint32_t>(MATH_SaturateToInt(speed)) & 0x7FFF);
}

std::int32_t DISP_PartGen_EmissionCount(DISP_PartGenEntry* entry, OBJ_GameObject* object,
                                        DISP_ParticleGenerator* generator, DISP_PartGenInstance* instance,
                                        MATH_Matrix* matrixOut, DISP_Particle** blockOut, MATH_Vector* stepOut,
                                        MATH_Vector* motionOut, std::int32_t index, float dt, std::int32_t forced)
{
    if ((entry->entryFlags & DISP_PG_F1_PAUSE) && (generator->flags & DISP_PG_F1_PAUSE))
    {
        return 0;
    }
    void* attached = nullptr;
    LOA_GetHandleAddress(entry->attachHandle, &attached);
    if (auto* attachObject = static_cast<OBJ_GameObject*>(attached); attachObject && attachObject->matrices)
    {
        MATH_MatrixMul(&entry->matrix, &entry->localMatrix, &attachObject->matrices[0]);
    }
    entry->emitAccumulator += dt;
    std::int32_t n = MATH_SaturateToInt(entry->emitAccumulator * generator->rate);
    if (generator->rate != 0.0f)
    {
        entry->emitAccumulator -= static_cast<float>(n) / generator->rate;
    }
    if (forced != 0)
    {
        n = forced;
    }
    n = std::min(n, instance->maxParticles - entry->liveCount);
    if ((generator->flags & kF1Budget) && forced == 0)
    {
        n = std::min(n, entry->budget);
        entry->budget = std::max(0, entry->budget - std::max(n, 0));
    }
    if (n <= 0)
    {
        return 0;
    }
    object->thirdFlags &= static_cast<std::uint8_t>(~kIdleBit);
    *matrixOut = entry->matrix.flags != 0 || !object->matrices ? entry->matrix : object->matrices[0];
    if (generator->flags2 & kF2FollowCamera)
    {
        matrixOut->m[3][0] = matrixOut->m[3][1] = matrixOut->m[3][2] = 0.0f;
        matrixOut->flags &= ~MATH_MF_TRANSLATION;
    }
    if (!entry->particles)
    {
        DISP_PartGen_AllocEntryParticles(generator, instance, index);
        if (!entry->particles)
        {
            return 0;
        }
    }
    *blockOut = entry->particles;
    const MATH_Vector t = Row(matrixOut, 3);
    const bool valid = entry->entryFlags8 & 1;
    if (generator->flags2 & kF2EmitterMotion)
    {
        if (valid)
        {
            MATH_Vec3Sub(motionOut, &t, &entry->previousPosition);
            MATH_Vec3ScaleInPlace(motionOut, generator->emitterVelocityScale);
            if (!(generator->flags & kF1Trail))
            {
                entry->previousPosition = t;
            }
        }
        else
        {
            entry->previousPosition = t;
            *stepOut = MATH_ZeroVector;
            *motionOut = MATH_ZeroVector;
            entry->entryFlags8 |= 1;
        }
    }
    if (generator->flags & kF1Trail)
    {
        if (entry->entryFlags8 & 1)
        {
            MATH_Vec3Sub(stepOut, &t, &entry->previousPosition);
            MATH_Vec3DivInPlace(stepOut, static_cast<float>(n));
            matrixOut->m[3][0] = entry->previousPosition.x;
            matrixOut->m[3][1] = entry->previousPosition.y;
            matrixOut->m[3][2] = entry->previousPosition.z;
            entry->previousPosition = t;
        }
        else
        {
            entry->previousPosition = t;
            *stepOut = MATH_ZeroVector;
            *motionOut = MATH_ZeroVector;
            entry->entryFlags8 |= 1;
        }
    }
    return n;
}

void DISP_PartGen_Emit(DISP_PartGenEntry* entry, std::int32_t count, DISP_ParticleGenerator* g,
                       DISP_Particle* particles, std::uint32_t* colours, MATH_Matrix* matrix,
                       const MATH_Vector* trailStep, const MATH_Vector* motion, const DISP_Geometry* mesh,
                       const MATH_Vector* meshPositions, const MATH_Vector* meshNormals, const std::uint32_t* indexList,
                       std::int32_t indexCount)
{
    for (std::int32_t k = 0; k < count; ++k)
    {
        const std::int32_t index = entry->liveCount++;
        DISP_Particle* p = &particles[index];
        if (g->flags & kF1Trail)
        {
            matrix->m[3][0] += trailStep->x;
            matrix->m[3][1] += trailStep->y;
            matrix->m[3][2] += trailStep->z;
        }
        ClearMotionState(g, p);
        if (colours)
        {
            SetColours(g, &colours[4 * index]);
        }
        SetLifePhase(g, p);
        SetSize(g, p);
        if (g->flags2 & kF2Swirl)
        {
            p->phase = U() * 6.28f;
            const int mirror = crt_rand() & 3;
            p->pflags |= static_cast<std::uint32_t>(mirror) << 4;
        }
        const std::int32_t vertex = SetPosition(g, p, matrix, mesh, meshPositions, indexList, indexCount);
        if (g->offsetY != 0.0f)
        {
            AddScaled(&p->position, Row(matrix, 1), -g->offsetY);
        }
        if (g->offsetX != 0.0f)
        {
            AddScaled(&p->position, Row(matrix, 0), -g->offsetX);
        }
        if (g->offsetZ != 0.0f)
        {
            AddScaled(&p->position, Row(matrix, 2), -g->offsetZ);
        }
        if (!(g->flags & (kF1NoVelocity | kF1OnTriangles)))
        {
            SetVelocity(g, p, matrix, vertex, meshNormals);
            if (g->flags2 & kF2EmitterMotion)
            {
                MATH_Vec3AddTo(&p->velocity, motion);
            }
            if ((g->flags2 & kF2TurnByMesh) && g->meshSource && g->meshSource->matrices)
            {
                const MATH_Vector v = p->velocity;
                MATH_TransformVector(&p->velocity, g->meshSource->matrices, &v);
            }
        }
        else if (!(p->pflags & kOnTriangle))
        {
            p->velocity = MATH_ZeroVector;
        }
        const bool rotate = g->flags & kF1Rotate;
        p->rotation = rotate ? DISP_PartGen_PackRotation(g->angleMin, g->angleMax, g->spinMin, g->spinMax) : 0;
        if ((g->flags & DISP_PG_F1_EXTRA_ROTATIONS) && entry->rotations)
        {
            const float* r = g->extraRotations;
            entry->rotations[2 * index] = rotate ? DISP_PartGen_PackRotation(r[0], r[1], r[2], r[3]) : 0;
            entry->rotations[2 * index + 1] = rotate ? DISP_PartGen_PackRotation(r[4], r[5], r[6], r[7]) : 0;
        }
    }
}

void DISP_PartGen_EmitAll(OBJ_GameObject* object, DISP_ParticleGenerator* generator, DISP_PartGenInstance* instance,
                          float dt, std::int32_t forced, std::int32_t fromContext, const std::uint32_t* indexList,
                          std::int32_t indexCount)
{
    if (!instance || (generator->rate == 0.0f && forced == 0))
    {
        return;
    }
    const DISP_Geometry* mesh = nullptr;
    const MATH_Vector* positions = nullptr;
    if (OBJ_GameObject* source = generator->meshSource;
        source && (source->identityFlags & OBJ_ID_VISUAL) && source->base && source->base->visual)
    {
        DISP_GraphicObject* graphic = source->base->visual->graphicObject;
        if (DISP_GraphicObjectTypeIndex(graphic) == DISP_TYPE_GEOMETRY)
        {
            mesh = reinterpret_cast<const DISP_Geometry*>(graphic);
            positions = fromContext && DISP_CurrentContext ? DISP_CurrentContext->currentVertices : mesh->positions;
        }
    }
    for (std::int32_t i = 0; i < instance->entryCount; ++i)
    {
        DISP_PartGenEntry* entry = &instance->entries[i];
        MATH_Matrix matrix;
        DISP_Particle* block = nullptr;
        MATH_Vector step = MATH_ZeroVector;
        MATH_Vector motion = MATH_ZeroVector;
        const std::int32_t n = DISP_PartGen_EmissionCount(entry, object, generator, instance, &matrix, &block, &step,
                                                          &motion, i, dt, forced);
        if (n > 0)
        {
            DISP_PartGen_Emit(entry, n, generator, block, entry->colours, &matrix, &step, &motion, mesh, positions,
                              mesh ? mesh->normals : nullptr, indexList, indexCount);
        }
    }
}

void DISP_PartGen_SpawnParticle(DISP_ParticleGenerator* generator, OBJ_GameObject* object, const std::uint32_t*,
                                const MATH_Vector* position, const MATH_Vector* axisX, const MATH_Vector* axisY,
                                const MATH_Vector* axisZ, std::uint32_t extraFlags)
{
    object->thirdFlags &= static_cast<std::uint8_t>(~kIdleBit);
    DISP_PartGenInstance* instance = DISP_PartGen_InstanceOf(object);
    if (!instance || !instance->entries)
    {
        return;
    }
    DISP_PartGenEntry* entry = &instance->entries[0];
    if (!entry->particles)
    {
        DISP_PartGen_AllocEntryParticles(generator, instance, 0);
    }
    if (!entry->particles || entry->liveCount + 1 >= instance->maxParticles)
    {
        return;
    }
    DISP_Particle* p = &entry->particles[entry->liveCount++];
    ClearMotionState(generator, p);
    SetLifePhase(generator, p);
    SetSize(generator, p);
    p->pflags |= extraFlags | 0x8;
    p->position = *position;
    MATH_Matrix rotation = MATH_IdentityMatrix;
    const MATH_Vector* axes[3] = {axisX, axisY, axisZ};
    for (int row = 0; row < 3; ++row)
    {
        rotation.m[row][0] = axes[row]->x;
        rotation.m[row][1] = axes[row]->y;
        rotation.m[row][2] = axes[row]->z;
    }
    rotation.flags = MATH_MF_ROTATION;
    MATH_Quaternion q;
    MATH_QuaternionFromMatrix(&q, &rotation);
    p->velocity = {q.x, q.y, q.z};
    std::memcpy(&p->rotation, &q.w, sizeof q.w);
}

void DISP_PartGen_PushParticles(DISP_ParticleGenerator*, DISP_PartGenInstance* instance, const MATH_Vector* centre,
                                float k1, float k2, float jitter)
{
    for (std::int32_t i = 0; i < instance->entryCount; ++i)
    {
        DISP_PartGenEntry& entry = instance->entries[i];
        for (std::int32_t j = 0; entry.particles && j < entry.liveCount; ++j)
        {
            DISP_Particle& p = entry.particles[j];
            MATH_Vector d;
            MATH_Vec3Sub(&d, &p.position, centre);
            const float r = MATH_Vec3Length(&d);
            // At the centre there is no direction: at rest.
            const float f = r > 0.0f ? (1.0f - k2 / r) * (-k1 / r) : 0.0f;
            MATH_Vec3Scale(&p.velocity, &d, f);
            if (jitter != 0.0f)
            {
                p.velocity.x += MATH_RandRange(-jitter, jitter);
                p.velocity.y += MATH_RandRange(-jitter, jitter);
                p.velocity.z += MATH_RandRange(-jitter, jitter);
            }
        }
    }
}
