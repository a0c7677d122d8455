/*
 * Builds a particle generator and the object that shows it, without a world, and gives each test a
 * fresh one. The constructor links object, base, visual and generator before it creates the
 * instance, which the accessors then reach through the visual. Construction asks for a generator
 * by type number, so SetUp registers the types first.
 */
#include "tests/engine/display/partgen_fixture.h"

#include "engine/base/fasttables.h"
#include "engine/display/partgensim.h"
#include "engine/display/smalltypes.h"

ParticleObject::ParticleObject(std::int32_t maxParticles)
{
    generator = reinterpret_cast<DISP_ParticleGenerator*>(DISP_NewGraphicObject(DISP_TYPE_PARTICLE_GENERATOR));
    DISP_RetainGraphicObject(&generator->header);
    generator->maxParticles = maxParticles;
    generator->entryCapacity = 1;
    generator->flags = DISP_PG_F1_ENABLED;
    object.identityFlags = OBJ_ID_BASE_DATA | OBJ_ID_VISUAL;
    object.matrices = &matrix;
    object.base = &base;
    base.visual = &visual;
    visual.graphicObject = &generator->header;
    DISP_PartGen_CreateInstance(&visual);
}

ParticleObject::~ParticleObject()
{
    // The instance goes first, while the visual still points at a held generator.
    DISP_PartGen_DestroyInstance(&visual);
    DISP_ReleaseGraphicObject(&generator->header);
}

DISP_PartGenInstance* ParticleObject::Instance() const
{
    return static_cast<DISP_PartGenInstance*>(visual.particleEntries);
}

void ParticleObject::Rebuild()
{
    ++generator->serial;
    DISP_PartGen_SyncInstance(generator, Instance());
}

DISP_Particle* ParticleObject::Particles() const
{
    return Instance()->entries[0].particles;
}

void ParticleObjectTest::SetUp()
{
    DISP_InitTypeTable();
    DISP_RegisterTypes();
    DISP_RegisterElementSetTypes();
    MATH_Init();
    DISP_SetParticleServices({});
    DISP_PartGen_ResetFloorSoundCounter();
    DISP_PartGen_AllowPlainStep(true);
    m = std::make_unique<ParticleObject>();
    DISP_PartGen_SetNextKey(2);
}

void ParticleObjectTest::TearDown()
{
    // The object goes before the pool is cleared, so its instance is already destroyed by then.
    m.reset();
    DISP_SetParticleServices({});
    DISP_ParticlePool_Clear();
}

std::int32_t ParticleObjectTest::Add(const MATH_Vector& position, OBJ_GameObject* attach)
{
    return DISP_PartGen_AddEntry(m->generator, &m->object, &position, nullptr, nullptr, nullptr, attach, 0.0f);
}
