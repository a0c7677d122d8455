// The environment particles: which of the Global's generators a footstep, a weapon hit and the two step
// kinds emit on by the material's index, the second generator of weapon hit 4, the orientation by the
// surface normal, and the indexes and kinds that emit nothing.
#include "engine/display/partgenentries.h"
#include "scripts/camera/global.h"
#include "scripts/camera/global_model.h"
#include "scripts/camera/global_vars.h"
#include "scripts/kit/vars.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace scripts;

namespace global_particles_test
{
// The extra generator of weapon hit 4 is found by this key and not through one of the Global's
// arrays, so it must be among the scene's keys and mapped to an object.
constexpr std::uint32_t kSecondHitKey = 0x2E005836;

class GlobalParticlesTest : public ScriptTest
{
protected:
    // Fills the Global's generator arrays with a separate generator for each place, named after
    // its array and index, so that a test can tell by name which one was used.
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&Global::kModel}, {Global::kObjectKey, kSecondHitKey});
        global = QuietActor(Global::kModel);
        MapObject(Global::kObjectKey, global);
        AI_Instance* self = AI_InstanceOfObject(global);
        for (std::int64_t i = 0; i < 6; ++i)
        {
            Put(self, "hit", i, Global::mao_WeaponHitParticles);
            // Footstep index 2 has only its second layer, as at the Global's start.
            if (i != 1)
            {
                PutLayer(self, "foot", i, 0, Global::mao_FootStepParticles);
            }
            if (i == 1)
            {
                PutLayer(self, "foot", i, 1, Global::mao_FootStepParticles);
            }
        }
        // Layer index 4 is left without a generator and index 5 gets two. The cases for kind 3
        // need both: 0x04 is a valid index that emits nothing, 0x05 emits on both layers.
        for (std::int64_t i = 0; i < 3; ++i)
        {
            Put(self, "step", i, Global::mao_StepParticles);
            PutLayer(self, "layer", i, 0, Global::mao_StepLayerParticles);
        }
        PutLayer(self, "layer", 4, 0, Global::mao_StepLayerParticles);
        PutLayer(self, "layer", 4, 1, Global::mao_StepLayerParticles);
        generators["second hit"] = ParticleGenerator();
        MapObject(kSecondHitKey, generators["second hit"]);
        // A generator starts with its own entry.
        Emitted();
        // Reports made while the scene was set up must not count as reports of a test.
        m_diagnostics.clear();
    }
    // The name uses i + 1 because the material's indexes start at 1, with 0 meaning none: array
    // place 3 is "hit4".
    template <class Array> void Put(AI_Instance* self, const char* what, std::int64_t i, Array array)
    {
        OBJ_GameObject* generator = ParticleGenerator();
        generators[std::string(what) + std::to_string(i + 1)] = generator;
        SetAt(self, array, i, RefOf(generator));
    }
    // The index in the name starts at 1 but the layer at 0, so place {1, 1} is "foot2/1".
    template <class Array>
    void PutLayer(AI_Instance* self, const char* what, std::int64_t i, std::int64_t layer, Array array)
    {
        OBJ_GameObject* generator = ParticleGenerator();
        generators[std::string(what) + std::to_string(i + 1) + "/" + std::to_string(layer)] = generator;
        SetAt(self, array, {i, layer}, RefOf(generator));
    }
    static std::int32_t Entries(OBJ_GameObject* generator)
    {
        const DISP_PartGenInstance* instance = DISP_PartGen_InstanceOf(generator);
        return instance ? instance->entryCount : 0;
    }
    // The generators that took an entry since the last look, by name.
    std::vector<std::string> Emitted()
    {
        std::vector<std::string> names;
        // The map runs in name order, so the expected lists must be sorted the same way: "hit4"
        // before "second hit".
        for (const auto& [name, generator] : generators)
        {
            const std::int32_t now = Entries(generator);
            // The first look at a name creates its count as 0, so a generator's own starting entry
            // would be reported. SetUp makes one call just to take those in.
            if (now > m_seen[name])
            {
                names.push_back(name);
            }
            // Stored even if the count fell, so the next entry is measured from the lower number.
            m_seen[name] = now;
        }
        return names;
    }

    OBJ_GameObject* global = nullptr;
    std::map<std::string, OBJ_GameObject*> generators;

private:
    std::map<std::string, std::int32_t> m_seen;
};

TEST_F(GlobalParticlesTest, TheMaterialsIndexChoosesTheGenerators)
{
    struct Case
    {
        std::int32_t kind;
        std::int32_t material;
        std::vector<std::string> emitted;
        bool reported;
    };
    // A weapon hit reads the high four bits of the material and the other kinds the low four: 0x45
    // is footstep 5, 0x12 is hit 1. Index 0 stays silent, while an index past the generators or an
    // unknown kind is reported.
    const Case cases[] = {
        {1, 0x40, {"hit4", "second hit"}, false},
        {1, 0x12, {"hit1"}, false},
        {1, 0x70, {}, true},
        {1, 0x05, {}, false},
        {0, 0x02, {"foot2/1"}, false},
        {0, 0x45, {"foot5/0"}, false},
        {0, 0x07, {}, true},
        {0, 0x00, {}, false},
        {2, 0x03, {"step3"}, false},
        {2, 0x06, {}, true},
        {3, 0x05, {"layer5/0", "layer5/1"}, false},
        {3, 0x04, {}, false},
        {4, 0x01, {}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.material);
        m_diagnostics.clear();
        Global::fn_GenerateEnvironmentParticles(RefOf(global), c.kind, c.material, {1.0f, 2.0f, 3.0f},
                                                {0.0f, 1.0f, 0.0f});
        // Emitted() also moves the remembered counts forward, so it must run exactly once a case.
        EXPECT_EQ(Emitted(), c.emitted);
        EXPECT_EQ(!m_diagnostics.empty(), c.reported);
    }
}

TEST_F(GlobalParticlesTest, AnEntryLiesAtThePointFacingTheSurface)
{
    // Material 0x10 has 1 in its high four bits, hence "hit1".
    Global::fn_GenerateEnvironmentParticles(RefOf(global), 1, 0x10, {1.0f, 2.0f, 3.0f}, {0.0f, 1.0f, 0.0f});
    const DISP_PartGenInstance* instance = DISP_PartGen_InstanceOf(generators["hit1"]);
    ASSERT_NE(instance, nullptr);
    ASSERT_EQ(instance->entryCount, 2) << "its own entry and the burst's";
    // Entry 0 is the one the generator starts with, so the burst is entry 1. Row 3 of its matrix
    // is the position, rows 0 to 2 the axes.
    const MATH_Matrix& m = instance->entries[1].matrix;
    EXPECT_FLOAT_EQ(m.m[3][0], 1.0f);
    EXPECT_FLOAT_EQ(m.m[3][1], 2.0f);
    EXPECT_FLOAT_EQ(m.m[3][2], 3.0f);
    // The normal (0, 1, 0) crossed with up gives the first axis (1, 0, 0); the normal the second.
    EXPECT_FLOAT_EQ(m.m[0][0], 1.0f);
    EXPECT_FLOAT_EQ(m.m[1][1], 1.0f);
    EXPECT_FLOAT_EQ(m.m[2][2], 1.0f);
}

} // namespace global_particles_test
