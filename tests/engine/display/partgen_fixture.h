// Game objects showing particle generators, built by hand (no world): the object, its visual and its
// generator's instance.
#pragma once

#include "engine/display/partgen.h"
#include "engine/display/partgenentries.h"
#include "engine/display/visual.h"
#include "engine/world/gameobject.h"

#include <gtest/gtest.h>

#include <memory>

struct ParticleObject
{
    // A generator of maxParticles particles per entry, enabled, rate 0, at the origin.
    explicit ParticleObject(std::int32_t maxParticles = 40);
    ~ParticleObject();
    ParticleObject(const ParticleObject&) = delete;
    ParticleObject& operator=(const ParticleObject&) = delete;

    DISP_PartGenInstance* Instance() const;
    // Rebuilds the instance after a change of the generator's counts.
    void Rebuild();
    // Live particles of entry 0.
    DISP_Particle* Particles() const;

    DISP_ParticleGenerator* generator = nullptr;
    MATH_Matrix matrix = MATH_IdentityMatrix;
    OBJ_GameObject object{};
    OBJ_BaseData base{};
    OBJ_Visual visual{};
};

class ParticleObjectTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    DISP_PartGenInstance* Instance() const { return m->Instance(); }
    std::int32_t Add(const MATH_Vector& position = {1.0f, 2.0f, 3.0f}, OBJ_GameObject* attach = nullptr);

    std::unique_ptr<ParticleObject> m;
};
