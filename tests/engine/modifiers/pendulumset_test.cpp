// Pendulum instances: the stream with its checked counts, template copies that share nothing, the
// stepping mode by distance and rest, pushes from dynamic contacts with the hit sound once per pusher,
// and the owner's matrix given back after the instances are drawn.
#include "engine/ai/aiglobals.h"
#include "engine/base/matrixrotation.h"
#include "engine/modifiers/pendulumset.h"
#include "engine/world/objparts.h"
#include "tests/support/modifier_rig.h"

#include <cmath>
#include <utility>

using namespace mdftest;

namespace pendulumset_test
{
class PendulumSet : public ModifierRig
{
protected:
    void SetUp() override
    {
        ModifierRig::SetUp();
        m_savedActor = std::exchange(AI_GlobalObjects[0], nullptr);
        // The camera far from every instance.
        m_context->camera.placement = At(1000, 0, 0);
    }

    // The slot may still point to an object the test made in this rig, so the saved pointer goes
    // back before the base teardown.
    void TearDown() override
    {
        AI_GlobalObjects[0] = m_savedActor;
        ModifierRig::TearDown();
    }

    MDF_PendulumSetData* Data(MDF_Modifier* m) { return static_cast<MDF_PendulumSetData*>(m->data); }

    OBJ_GameObject* m_savedActor = nullptr;
};

// Writes 16 floats row by row and the flags word, 68 bytes; the two matrices of an instance make
// the 136 in the expected sizes.
void PushMatrix(Words* w, const MATH_Matrix& m)
{
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            w->push_back(FloatWord(m.m[r][c]));
        }
    }
    w->push_back(m.flags);
}

// Version 3: hit sound 5, threshold 225, the pushes, and instances hanging 2 below their anchors at x =
// 0, 10, 20...; the pendulum block has the stated plane count and no planes.
Words Block(std::uint32_t version, std::uint32_t instances, std::uint32_t stated, std::uint32_t planes = 0)
{
    // Version 2 adds the sound and threshold words, and version 3 adds two words per instance.
    // Above version 3 the block ends after the threshold, with no instances. The stated instance
    // and plane counts are written as given, so they can exceed what follows.
    Words w{version};
    if (version >= 2)
    {
        w.push_back(5);
        w.push_back(FloatWord(225.0f));
    }
    if (version > 3)
    {
        return w;
    }
    w.insert(w.end(), {FloatWord(1.0f), FloatWord(2.0f), FloatWord(-8.0f), stated});
    for (std::uint32_t i = 0; i < instances; ++i)
    {
        PushMatrix(&w, At(0, 0, -2));
        PushMatrix(&w, At(10.0f * static_cast<float>(i), 0, 10));
        if (version >= 3)
        {
            w.push_back(0xFFFFFFFF);
            w.push_back(0);
        }
        w.insert(w.end(), {0, 0x8, FloatWord(1), FloatWord(1), FloatWord(0), FloatWord(0), FloatWord(-10), planes});
    }
    return w;
}

TEST_F(PendulumSet, StreamForms)
{
    struct Case
    {
        std::uint32_t version;
        std::uint32_t instances;
        std::uint32_t bytes;
    };
    // One version 3 instance takes 136 + 8 + 32 = 176 bytes, so two of them after the 28 leading
    // bytes make 380. The last instance's anchor is checked below, because a wrong stride would
    // show there first.
    for (const Case& c : {Case{1, 1, 4 + 16 + 136 + 32}, Case{3, 2, 12 + 16 + 2 * (136 + 8 + 32)}, Case{4, 0, 12}})
    {
        SCOPED_TRACE(c.version);
        std::uint32_t bytes = 0;
        MDF_Modifier* m = Loaded(Object(MATH_IdentityMatrix), MDF_TYPE_PENDULUM_SET,
                                 Block(c.version, c.instances, c.instances), &bytes);
        EXPECT_EQ(bytes, c.bytes);
        EXPECT_EQ(Data(m)->instanceCount, c.instances);
        EXPECT_EQ(Data(m)->hitSound, c.version >= 2 ? 5 : -1);
        if (c.instances)
        {
            EXPECT_FLOAT_EQ(Data(m)->instances[c.instances - 1].anchor.m[3][0], 10.0f * (c.instances - 1));
            EXPECT_EQ(Data(m)->instances[0].extra, nullptr);
        }
    }
}

TEST_F(PendulumSet, CountsPastTheBytesAreRefused)
{
    struct Case
    {
        const char* name;
        Words block;
    };
    // The first two blocks hold one instance but state more. The third states its instance count
    // correctly, but that instance's pendulum claims 3 planes with no bytes behind them.
    const Case cases[] = {
        {"instance count", Block(3, 1, 2)},
        {"huge instance count", Block(3, 1, 0x7FFFFFFF)},
        {"plane count", Block(3, 1, 1, 3)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MDF_Modifier* m = Created(Object(MATH_IdentityMatrix), MDF_TYPE_PENDULUM_SET);
        LOA_Cursor cursor = LOA_MakeCursor(c.block.data(), static_cast<std::uint32_t>(c.block.size() * 4));
        m->type->load(m, &cursor);
        EXPECT_TRUE(cursor.overrun);
        // How many instances remain after a refusal is left open; those that do must hold no plane
        // array.
        for (std::uint32_t i = 0; i < Data(m)->instanceCount; ++i)
        {
            EXPECT_EQ(Data(m)->instances[i].pendulum.planes, nullptr);
        }
    }
}

TEST_F(PendulumSet, ATemplateCopySharesNoArray)
{
    MDF_Modifier* source = Loaded(Object(MATH_IdentityMatrix), MDF_TYPE_PENDULUM_SET, Block(3, 2, 2));
    // This is a reference into the source, so the plane added here is part of the template when
    // the copy is made. The block itself carries no planes, and using the second instance shows
    // that the copy goes past the first.
    MDF_PendulumData& pendulum = Data(source)->instances[1].pendulum;
    pendulum.planes = static_cast<MDF_PendulumPlane*>(MDF_AllocData(sizeof(MDF_PendulumPlane)));
    pendulum.planeCount = 1;
    MDF_Modifier* copy = Created(Object(MATH_IdentityMatrix), MDF_TYPE_PENDULUM_SET, source->data);
    ASSERT_EQ(Data(copy)->instanceCount, 2u);
    EXPECT_NE(Data(copy)->instances, Data(source)->instances);
    EXPECT_NE(Data(copy)->instances[1].pendulum.planes, pendulum.planes);
    EXPECT_EQ(Data(copy)->instances[1].pendulum.planeCount, 1u);
}

TEST_F(PendulumSet, ModeByDistanceAndRest)
{
    MDF_Modifier* m = Loaded(Object(MATH_IdentityMatrix), MDF_TYPE_PENDULUM_SET, Block(3, 1, 1));
    m->type->reinit(m);
    MDF_PendulumInstance& instance = Data(m)->instances[0];
    OBJ_GameObject* actor = Object(At(0, 0, 10));
    OBJ_GameObject* far = Object(At(0, 50, 10));
    struct Case
    {
        const char* name;
        MATH_Vector camera;
        OBJ_GameObject* actor;
        float tilt; // radians of the current matrix's row 2 away from the rest
        int mode;
        bool velocityKept;
    };
    // Without a main actor, or with camera or actor near, the mode is 1. Far from both it is 0 at
    // rest and 2 when tilted. The velocity is cleared at a tilt of 0 and 0.2 but kept at 0.5, so
    // the limit lies between 0.2 and 0.5 radians.
    const Case cases[] = {
        {"no main actor", {1000, 0, 0}, nullptr, 0.0f, 1, true},
        {"camera near", {0, 7, 10}, actor, 0.0f, 1, true},
        {"actor near", {1000, 0, 0}, actor, 0.0f, 1, true},
        {"far and at rest", {1000, 0, 0}, far, 0.0f, 0, false},
        {"far, nearly at rest", {1000, 0, 0}, far, 0.2f, 2, false},
        {"far, swinging", {1000, 0, 0}, far, 0.5f, 2, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_context->camera.placement = At(c.camera.x, c.camera.y, c.camera.z);
        AI_GlobalObjects[0] = c.actor;
        MATH_Matrix tilt = MATH_IdentityMatrix;
        MATH_MatrixRotationX(&tilt, c.tilt, true);
        MATH_Matrix tilted;
        MATH_MatrixMul(&tilted, &tilt, &instance.rest);
        // Matrix and velocity are set afresh for each case, since choosing the mode can clear the
        // velocity and would otherwise affect the next case.
        instance.current = tilted;
        instance.pendulum.velocity = {1, 0, 0};
        EXPECT_EQ(MDF_PendulumSet_ChooseMode(&instance), c.mode);
        EXPECT_EQ(instance.pendulum.velocity.x == 1.0f, c.velocityKept);
    }
}

TEST_F(PendulumSet, HardPushesPlayOncePerPusherAndTheOwnerMatrixComesBack)
{
    // The owner stands away from the origin, so a matrix left at an instance's place or reset to
    // identity would differ from the saved bytes.
    OBJ_GameObject* owner = Object(At(3, 4, 5));
    MDF_Modifier* m = Loaded(owner, MDF_TYPE_PENDULUM_SET, Block(3, 1, 1));
    m->type->reinit(m);
    // The main actor on the instance: mode 1, pushes taken.
    AI_GlobalObjects[0] = Object(At(0, 0, 8));
    OBJ_GameObject* pusher = Object(At(0, 0, 8), nullptr, OBJ_ID_DYNAMIC);
    pusher->base->dynamics->inverseMass = 1.0f;
    // With the block's 2 and -8, this momentum gives (sqrt(226), 0, 2 * 4 - 8 = 0). Its squared
    // length of 226 is just above the threshold of 225, so the push counts as hard.
    pusher->base->dynamics->momentum = {std::sqrt(226.0f) / 2.0f, 0.0f, 4.0f};
    const MATH_Matrix before = owner->matrices[0];
    Apply(m);
    EXPECT_EQ(Data(m)->channels[0].object, nullptr) << "no contact list: no push";
    OBJ_CreatePairList(owner);
    // The list names the pusher twice with a null between. The null must be skipped, and the
    // second entry must not take another sound channel.
    owner->extended->collision->pairs->items[0] = pusher;
    owner->extended->collision->pairs->items[1] = nullptr;
    owner->extended->collision->pairs->items[2] = pusher;
    owner->extended->collision->pairs->count = 3;
    Apply(m);
    int holding = 0;
    for (const MDF_SoundChannel& channel : Data(m)->channels)
    {
        holding += channel.object == pusher;
    }
    EXPECT_EQ(holding, 1);
    EXPECT_GT(Data(m)->instances[0].pendulum.velocity.x, 0.0f);
    EXPECT_EQ(std::memcmp(&before, &owner->matrices[0], sizeof before), 0);
    // Frozen: nothing steps, the matrix still comes back.
    m->flags |= MDF_FLAG_FROZEN;
    const MATH_Vector velocity = Data(m)->instances[0].pendulum.velocity;
    Apply(m);
    EXPECT_EQ(Data(m)->instances[0].pendulum.velocity.x, velocity.x);
    EXPECT_EQ(std::memcmp(&before, &owner->matrices[0], sizeof before), 0);
    // The entries were written straight into the list, so they are dropped the same way before the
    // rig is torn down.
    owner->extended->collision->pairs->count = 0;
}

} // namespace pendulumset_test
