#include "engine/display/partgen.h"

#include "engine/base/saturate.h"
#include "engine/display/colour.h"
#include "engine/display/displayhooks.h"
#include "engine/display/partgenentries.h"
#include "engine/display/partgenrender.h"
#include "engine/display/partshared.h"
#include "engine/display/visual.h"
#include "engine/loading/loadermaps.h"
#include "engine/loading/loadrequest.h"
#include "engine/world/gameobject.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <iterator>

namespace
{
DISP_GraphicObject* NewGenerator()
{
    return DISP_AllocGraphicObject(sizeof(DISP_ParticleGenerator), DISP_TYPE_PARTICLE_GENERATOR);
}

float ReadFloat(LOA_Cursor* cursor)
{
    return LOA_ReadFloat(cursor, 0);
}

void ReadFloats(LOA_Cursor* cursor, std::initializer_list<float*> fields)
{
    for (float* field : fields)
    {
        *field = ReadFloat(cursor);
    }
}

// The object keys of a block, queued only once the whole block has been read.
struct GeneratorKeys
{
    std::uint32_t meshSource = 0;
    bool meshSourceIsGraphicObject = false;
    std::uint32_t spawnAtDeath = 0;
    std::uint32_t spawnAtEnd = 0;
    std::uint32_t spawnAtEnd2 = 0;
    std::uint32_t particleMesh = 0;
    std::uint32_t referenceObject = 0;
};

void ReadCommonRanges(LOA_Cursor* cursor, DISP_ParticleGenerator* g)
{
    ReadFloats(cursor,
               {&g->lifeMin, &g->lifeMax, &g->deathLifeMin, &g->deathLifeMax, &g->birthLifeMin, &g->birthLifeMax});
    ReadFloats(cursor,
               {&g->acceleration.x, &g->acceleration.y, &g->acceleration.z, &g->velocityDamping, &g->deathGrowth});
}

void ReadPlanesAndAngles(LOA_Cursor* cursor, DISP_ParticleGenerator* g)
{
    ReadFloats(cursor, {&g->floorLevel, &g->floorBounce, &g->ceilingLevel, &g->ceilingBounce, &g->angleMin,
                        &g->angleMax, &g->spinMin, &g->spinMax});
}

// Versions 12 and later.
void ReadCurrentBody(LOA_Cursor* cursor, std::uint32_t v, DISP_ParticleGenerator* g, GeneratorKeys* keys)
{
    g->flags = LOA_ReadInt(cursor, 0);
    if (v < 16)
    {
        g->flags |= DISP_PG_F1_CLAMP_EDGES;
    }
    if (v >= 20)
    {
        g->flags2 = LOA_ReadInt(cursor, 0);
    }
    g->shape = static_cast<std::int8_t>(LOA_ReadByte(cursor, 0));
    g->velocityMode = static_cast<std::int8_t>(LOA_ReadByte(cursor, 0));
    if (v >= 29)
    {
        ReadFloats(cursor, {&g->offsetX, &g->offsetZ});
    }
    g->offsetY = ReadFloat(cursor);
    if (v >= 30)
    {
        ReadFloats(cursor, {&g->floorSpin, &g->ceilingSpin, &g->spinDamping});
    }
    ReadFloats(cursor, {&g->extentA, &g->extentB, &g->extentC, &g->baseRate, &g->speedMin, &g->speedMax});
    if (v >= 26)
    {
        g->emitterVelocityScale = ReadFloat(cursor);
    }
    if (v >= 27)
    {
        g->forceFactor = ReadFloat(cursor);
    }
    ReadFloats(cursor, {&g->spreadA, &g->spreadB, &g->widthMin, &g->widthMax, &g->heightMin, &g->heightMax});
    if (v >= 31)
    {
        ReadFloats(cursor, {&g->stretchX, &g->stretchY});
    }
    if (v >= 32)
    {
        g->swirlPeriodMin = ReadFloat(cursor);
    }
    ReadCommonRanges(cursor, g);
    for (std::uint32_t* colour : {&g->colourBirth, &g->colourMain, &g->colourDeath, &g->colourEnd})
    {
        *colour = LOA_ReadInt(cursor, 0);
    }
    if (g->flags2 & DISP_PG_F2_RANDOM_COLOURS)
    {
        for (std::uint32_t* colour : {&g->colourBirthAlt, &g->colourMainAlt, &g->colourDeathAlt, &g->colourEndAlt})
        {
            *colour = LOA_ReadInt(cursor, 0);
        }
    }
    ReadPlanesAndAngles(cursor, g);
    g->frameColumns = LOA_ReadByte(cursor, 0);
    g->frameRows = LOA_ReadByte(cursor, 0);
    g->frameTicks = LOA_ReadByte(cursor, 0);
    if (v <= 20)
    {
        g->frameTicks = static_cast<std::uint8_t>(std::min(255, g->frameTicks * 4));
    }
    keys->meshSource = LOA_ReadInt(cursor, 0);
    keys->spawnAtDeath = LOA_ReadInt(cursor, 0);
    g->spawnAtDeathCount = LOA_ReadShort(cursor, 0);
    keys->spawnAtEnd = LOA_ReadInt(cursor, 0);
    g->spawnAtEndCount = LOA_ReadShort(cursor, 0);
    if (v >= 16)
    {
        keys->spawnAtEnd2 = LOA_ReadInt(cursor, 0);
        g->spawnAtEnd2Count = LOA_ReadShort(cursor, 0);
    }
    if (v >= 14)
    {
        keys->particleMesh = LOA_ReadInt(cursor, 0);
    }
    if (v >= 15)
    {
        for (float& value : g->extraRotations)
        {
            value = ReadFloat(cursor);
        }
    }
    if (v >= 17)
    {
        g->widthAxis = LOA_ReadByte(cursor, 0);
        g->heightAxis = LOA_ReadByte(cursor, 0);
    }
}

// Versions 9 to 11.
void ReadOldBody(LOA_Cursor* cursor, std::uint32_t v, DISP_ParticleGenerator* g, GeneratorKeys* keys)
{
    if (v == 9)
    {
        g->flags =
            static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int16_t>(LOA_ReadShort(cursor, 0))));
    }
    else
    {
        g->flags = LOA_ReadInt(cursor, 0);
    }
    g->flags |= DISP_PG_F1_CLAMP_EDGES;
    g->shape = static_cast<std::int8_t>(LOA_ReadByte(cursor, 0));
    g->velocityMode = static_cast<std::int8_t>(LOA_ReadByte(cursor, 0));
    ReadFloats(cursor, {&g->offsetY, &g->extentA, &g->extentB, &g->extentC, &g->baseRate, &g->speedMin, &g->speedMax,
                        &g->spreadA, &g->spreadB, &g->widthMin, &g->widthMax, &g->heightMin, &g->heightMax});
    ReadCommonRanges(cursor, g);
    if (v == 11)
    {
        for (std::uint32_t* colour : {&g->colourBirth, &g->colourMain, &g->colourDeath, &g->colourEnd})
        {
            *colour = LOA_ReadInt(cursor, 0);
        }
    }
    else
    {
        g->colourBirth = g->colourMain = g->colourDeath = g->colourEnd = LOA_ReadInt(cursor, 0);
    }
    ReadPlanesAndAngles(cursor, g);
    keys->meshSource = LOA_ReadInt(cursor, 0);
    keys->meshSourceIsGraphicObject = true;
}

void ReadTail(LOA_Cursor* cursor, std::uint32_t v, DISP_ParticleGenerator* g, GeneratorKeys* keys)
{
    if (v < 13)
    {
        for (std::uint32_t* colour : {&g->colourBirth, &g->colourMain, &g->colourDeath, &g->colourEnd})
        {
            *colour = DISP_ColorLerp(*colour, 0, 0.5f);
        }
    }
    g->soundEvent = v >= 18 ? static_cast<std::int32_t>(LOA_ReadInt(cursor, 0)) : -1;
    if (v >= 19)
    {
        LOA_ReadInt(cursor, 0);
    }
    if (v >= 22)
    {
        g->auxByte = LOA_ReadByte(cursor, 0);
        if (v >= 28)
        {
            keys->referenceObject = LOA_ReadInt(cursor, 0);
        }
        for (int i = 0; i < 5; ++i)
        {
            g->extraParams[i] = ReadFloat(cursor);
        }
        if (v >= 23)
        {
            g->extraParams[5] = ReadFloat(cursor);
        }
        ReadFloats(cursor, {&g->extraVector.x, &g->extraVector.y, &g->extraVector.z});
    }
    if (v >= 24)
    {
        ReadFloats(cursor, {&g->forceDamping, &g->forceSpinDamping, &g->swirlPeriodMax});
    }
    if (v >= 25)
    {
        ReadFloats(cursor, {&g->forceParamA, &g->forceParamB});
    }
    if (g->flags2 & DISP_PG_F2_VISIBILITY_SPEED)
    {
        g->minSpeedFactor = ReadFloat(cursor);
    }
    else
    {
        g->minSpeedFactor = 0.5f;
        g->flags2 |= DISP_PG_F2_VISIBILITY_SPEED;
    }
}

void QueueObject(std::uint32_t key, OBJ_GameObject** field)
{
    if (const DISP_ObjectLoader loader = DISP_GetGameObjectLoader())
    {
        LOA_AddLoadRequest(key, reinterpret_cast<void**>(field), loader, 0);
    }
}

void QueueKeys(DISP_ParticleGenerator* g, const GeneratorKeys& keys)
{
    if (keys.meshSourceIsGraphicObject)
    {
        LOA_AddLoadRequest(keys.meshSource, reinterpret_cast<void**>(&g->legacyMeshSource), DISP_LoadGraphicObject, 0);
    }
    else
    {
        QueueObject(keys.meshSource, &g->meshSource);
    }
    QueueObject(keys.spawnAtDeath, &g->spawnAtDeath);
    QueueObject(keys.spawnAtEnd, &g->spawnAtEnd);
    QueueObject(keys.spawnAtEnd2, &g->spawnAtEnd2);
    QueueObject(keys.particleMesh, &g->particleMesh);
    QueueObject(keys.referenceObject, &g->referenceObject);
}

float* ParamField(DISP_ParticleGenerator* g, std::int32_t number)
{
    float* const fields[] = {&g->offsetY,        &g->extentA,        &g->extentB,         &g->extentC,
                             &g->speedMin,       &g->speedMax,       &g->spreadA,         &g->spreadB,
                             &g->widthMin,       &g->widthMax,       &g->heightMin,       &g->heightMax,
                             &g->lifeMin,        &g->lifeMax,        &g->deathLifeMin,    &g->deathLifeMax,
                             &g->birthLifeMin,   &g->birthLifeMax,   &g->deathGrowth,     &g->acceleration.x,
                             &g->acceleration.y, &g->acceleration.z, &g->velocityDamping, &g->floorLevel,
                             &g->floorBounce,    &g->ceilingLevel,   &g->ceilingBounce,   &g->angleMin,
                             &g->angleMax,       &g->spinMin,        &g->spinMax};
    if (number >= 0 && number < static_cast<std::int32_t>(std::size(fields)))
    {
        return fields[number];
    }
    return nullptr;
}
} // namespace

void DISP_PartGen_RegisterType()
{
    DISP_GraphicObjectType& type = DISP_GraphicObjectTypes[DISP_TYPE_PARTICLE_GENERATOR];
    // A new record must hold the whole generator, since its callers read its fields.
    type.New = NewGenerator;
    type.Load = DISP_PartGen_Load;
    type.Copy = DISP_PartGen_Clone;
    type.Release = DISP_PartGen_Release;
    type.CollectTextures = DISP_SharedCollectTextures;
    type.Prepare = DISP_SharedPrepare;
    type.Render = DISP_PartGen_Render;
    type.Reinit = DISP_PartGen_ResetCurrent;
    DISP_ParticlePool_Clear();
}

DISP_GraphicObject* DISP_PartGen_Load(DISP_GraphicObject*, LOA_Cursor* cursor, WOR_World*, std::uint32_t version)
{
    DISP_ParticleGenerator g{};
    GeneratorKeys keys;
    g.maxParticles = static_cast<std::int32_t>(LOA_ReadInt(cursor, 0));
    const std::uint32_t v = version < 21 ? LOA_ReadInt(cursor, 0) : version;
    if (v >= 12)
    {
        ReadCurrentBody(cursor, v, &g, &keys);
    }
    else if (v >= 9)
    {
        ReadOldBody(cursor, v, &g, &keys);
    }
    ReadTail(cursor, v, &g, &keys);
    if (cursor->overrun)
    {
        DISP_ReportDamagedBlock("DISP_PartGen_Load");
        return nullptr;
    }
    g.entryCapacity = 1;
    if (g.maxParticles > DISP_PG_MAX_BLOCK_PARTICLES)
    {
        g.maxParticles = DISP_PG_FALLBACK_PARTICLES;
    }
    // A negative count would size the pool blocks and arrays negatively: no particles.
    if (g.maxParticles < 0)
    {
        g.maxParticles = 0;
    }
    if (g.flags2 & DISP_PG_F2_LOADED_DISABLED)
    {
        g.flags &= ~DISP_PG_F1_ENABLED;
    }
    if (g.flags2 & DISP_PG_F2_SETS_F1)
    {
        g.flags |= DISP_PG_F1_FROM_F2_0X20;
    }
    auto* generator = reinterpret_cast<DISP_ParticleGenerator*>(NewGenerator());
    g.header = generator->header;
    *generator = g;
    QueueKeys(generator, keys);
    return &generator->header;
}

DISP_GraphicObject* DISP_PartGen_Clone(DISP_GraphicObject* source)
{
    auto* copy = reinterpret_cast<DISP_ParticleGenerator*>(NewGenerator());
    std::memcpy(copy, source, sizeof *copy);
    copy->header.referenceCount = 0;
    return &copy->header;
}

void DISP_PartGen_Release(DISP_GraphicObject* generator)
{
    if (DISP_GraphicObjectTypeIndex(generator) != DISP_TYPE_PARTICLE_GENERATOR)
    {
        return;
    }
    if (generator->referenceCount-- <= 1)
    {
        DISP_FreeGraphicObject(generator);
    }
}

DISP_ParticleGenerator* DISP_ObjGetParticleGenerator(OBJ_GameObject* object)
{
    if (!object || !(object->identityFlags & OBJ_ID_VISUAL) || !object->base || !object->base->visual)
    {
        return nullptr;
    }
    DISP_GraphicObject* graphic = object->base->visual->graphicObject;
    return DISP_GraphicObjectTypeIndex(graphic) == DISP_TYPE_PARTICLE_GENERATOR
               ? reinterpret_cast<DISP_ParticleGenerator*>(graphic)
               : nullptr;
}

bool DISP_PartGen_GetParam(const DISP_ParticleGenerator* generator, std::int32_t number, float* value)
{
    const float* field = ParamField(const_cast<DISP_ParticleGenerator*>(generator), number);
    *value = field ? *field : 0.0f;
    return field != nullptr;
}

bool DISP_PartGen_SetParam(DISP_ParticleGenerator* generator, std::int32_t number, float value)
{
    if (float* field = ParamField(generator, number))
    {
        *field = value;
        return true;
    }
    switch (number)
    {
    case 31:
        generator->rate = value;
        return true;
    case 32:
        generator->auxByte = static_cast<std::uint8_t>(MATH_SaturateToInt(value));
        return true;
    case 33:
    case 34:
        generator->extraParams[number - 33] = value;
        return true;
    default:
        return false;
    }
}
