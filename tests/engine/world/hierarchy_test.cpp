/*
 * Builds small graphs of objects linked child to father and checks the matrices the engine derives
 * from them: world from local, local from world, scale, initial placement and channel roots. A
 * world matrix is the local matrix times the father's, so a father has to be computed before its
 * children. The pass tests run over a world's attached table, where bit 0x80 of passBits marks an
 * object done and its meaning flips with the parity of passCounters[2]. ClimbingPass is a plain
 * reference run on the same state as OBJ_UpdateHierarchyPass, with results compared byte for byte.
 * Chain and Forest remove their own objects.
 */
#include "engine/world/hierarchy.h"

#include "engine/base/matrix.h"
#include "engine/base/matrixrotation.h"
#include "engine/base/vec3.h"
#include "engine/world/gameobject.h"
#include "engine/world/worldtables.h"
#include "tests/engine/world/object_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

namespace hierarchy_test
{
// Rotation about Z by the angle in radians, with the axes in rows 0 to 2 and the translation in
// row 3. An angle of 0 gives the plain axes, which the accessor test relies on.
MATH_Matrix Placement(float angle, MATH_Vector translation)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const MATH_Vector x{c, s, 0};
    const MATH_Vector y{-s, c, 0};
    MATH_Matrix m;
    MATH_MatrixSet(&m, &x, &y, &MATH_ZAxis, &translation, &MATH_UnitScale, 6);
    return m;
}

// Compares the three axis rows and the translation within 1e-4. Column 3, where the scale is kept,
// is left out, so scale needs checks of its own.
void ExpectNear(const MATH_Matrix& a, const MATH_Matrix& b)
{
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 3; ++c)
        {
            EXPECT_NEAR(a.m[r][c], b.m[r][c], 1e-4) << r << "," << c;
        }
    }
}

// The left operand applies first: a local matrix goes on the left and the father's on the right.
MATH_Matrix Mul(const MATH_Matrix& a, const MATH_Matrix& b)
{
    MATH_Matrix out;
    MATH_MatrixMul(&out, &a, &b);
    return out;
}

// Attaches child to father (both fathers) with the local matrix.
void Attach(OBJ_GameObject* child, OBJ_GameObject* father, const MATH_Matrix& local)
{
    // The child must have been created with flags that give it a base and a hierarchy part; the
    // callers here use 0x1000 | 0x400000.
    child->base->hierarchy->father = father;
    child->base->hierarchy->initialFather = father;
    child->base->hierarchy->local = local;
}

// Three objects in a line, b under a under root. Only the root gets a world matrix here; those of
// a and b are for the code under test to compute.
struct Chain
{
    Chain()
        : root(OBJ_GameObject_Create(0)), a(OBJ_GameObject_Create(0x1000 | 0x400000)),
          b(OBJ_GameObject_Create(0x1000 | 0x400000))
    {
        root->matrices[0] = Placement(0.3f, {10, 0, 0});
        Attach(a, root, Placement(1.1f, {0, 2, 0}));
        Attach(b, a, Placement(-0.4f, {3, 0, 1}));
    }
    ~Chain()
    {
        // Children go before their fathers, so no remaining object points at a removed one.
        for (OBJ_GameObject* o : {b, a, root})
        {
            OBJ_GameObject_Remove(o, 0);
        }
    }
    OBJ_GameObject* root;
    OBJ_GameObject* a;
    OBJ_GameObject* b;
};

TEST(Hierarchy, ProductOrderUpTheChain)
{
    Chain chain;
    MATH_Matrix out;
    // Multiplies b's local, a's local and the root's world matrix without needing a's own world
    // matrix. The root has no father, so the same call on it returns false.
    ASSERT_TRUE(OBJ_ComputeHierarchyMatrix(chain.b, &out, true));
    ExpectNear(out,
               Mul(Mul(chain.b->base->hierarchy->local, chain.a->base->hierarchy->local), chain.root->matrices[0]));
    EXPECT_FALSE(OBJ_ComputeHierarchyMatrix(chain.root, &out, true));
    // A father that is not a channel: local times the father's current matrix only.
    OBJ_ComputeGlobalMatrix(chain.b);
    // The test has not placed a in the world yet, so this product differs from the whole-chain one
    // and tells the two paths apart.
    ExpectNear(chain.b->matrices[0], Mul(chain.b->base->hierarchy->local, chain.a->matrices[0]));
    // A channel father takes the whole chain.
    chain.a->identityFlags |= 0x1;
    OBJ_ComputeGlobalMatrix(chain.b);
    ExpectNear(chain.b->matrices[0], out);
    chain.a->identityFlags &= ~0x1u;
    // With the channel bit cleared again, the chain variant still reaches the full product.
    OBJ_ComputeGlobalMatrixChain(chain.b);
    ExpectNear(chain.b->matrices[0], out);
}

TEST(Hierarchy, LocalFromWorldRoundTrips)
{
    Chain chain;
    OBJ_ComputeGlobalMatrixChain(chain.b);
    // Copied before the local matrix is overwritten with identity, so the recovered value can come
    // only from the world matrices.
    const MATH_Matrix local = chain.b->base->hierarchy->local;
    chain.b->base->hierarchy->local = MATH_IdentityMatrix;
    OBJ_ComputeLocalMatrix(chain.b);
    ExpectNear(chain.b->base->hierarchy->local, local);
}

TEST(Hierarchy, LocalScaleSnapping)
{
    // Scales close to one, such as 1.0005 and 0.9995, and scales close to zero are dropped from
    // the local matrix; a scale of 2 is kept.
    const struct
    {
        MATH_Vector scale;
        bool kept;
    } cases[] = {
        {{1.0005f, 1.0f, 0.9995f}, false},
        {{2.0f, 2.0f, 2.0f}, true},
        {{0.0004f, 0.0f, 0.0002f}, false},
    };
    for (const auto& c : cases)
    {
        OBJ_GameObject* father = OBJ_GameObject_Create(0);
        OBJ_GameObject* child = OBJ_GameObject_Create(0x1000 | 0x400000);
        child->base->hierarchy->father = father;
        child->matrices[0] = Placement(0.2f, {1, 2, 3});
        MATH_MatrixSetScale(child->matrices, &c.scale);
        // The flag is set here along with the values, since the flag is what marks a matrix as
        // scaled.
        child->matrices[0].flags |= MATH_MF_SCALE;
        OBJ_ComputeLocalMatrix(child);
        const MATH_Matrix& local = child->base->hierarchy->local;
        EXPECT_EQ((local.flags & MATH_MF_SCALE) != 0, c.kept) << c.scale.x;
        if (!c.kept)
        {
            // A dropped scale leaves zeros in column 3, not ones: without the flag, zero is the
            // stored form of no scale.
            EXPECT_EQ(local.m[0][3], 0.0f);
            EXPECT_EQ(local.m[2][3], 0.0f);
        }
        OBJ_GameObject_Remove(child, 0);
        OBJ_GameObject_Remove(father, 0);
    }
}

TEST(Hierarchy, UniformScale)
{
    OBJ_GameObject* object = OBJ_GameObject_Create(0);
    OBJ_SetUniformScale(object, 1.5f);
    EXPECT_EQ(object->matrices[0].m[1][3], 1.5f);
    EXPECT_EQ(object->matrices[0].flags & MATH_MF_SCALE, MATH_MF_SCALE);
    // 1.00005 is near enough to one to count as no scale. Calling it on the object that already
    // holds 1.5 shows that the old value and the flag are both cleared.
    OBJ_SetUniformScale(object, 1.00005f);
    EXPECT_EQ(object->matrices[0].m[1][3], 0.0f);
    EXPECT_EQ(object->matrices[0].flags & MATH_MF_SCALE, 0u);
    OBJ_GameObject_Remove(object, 0);
}

TEST(Hierarchy, UpdateMatricesAndTheInitialMatrix)
{
    OBJ_GameObject* plain = OBJ_GameObject_Create(0);
    plain->matrices[0] = Placement(0.5f, {1, 1, 1});
    const MATH_Matrix before = plain->matrices[0];
    // An object without a father keeps its world matrix through the update.
    OBJ_UpdateMatrices(plain);
    ExpectNear(plain->matrices[0], before);
    OBJ_GameObject_Remove(plain, 0);

    OBJ_GameObject* father = OBJ_GameObject_Create(0);
    father->matrices[0] = Placement(0.7f, {5, 0, 0});
    // The two extra flags go with the initial matrices read below: matrices[1] is relative to the
    // father and matrices[2] is in world space.
    OBJ_GameObject* child = OBJ_GameObject_Create(0x1000 | 0x400000 | 0x10000 | 0x4000000);
    child->base->hierarchy->father = child->base->hierarchy->initialFather = father;
    const MATH_Matrix world = Placement(-0.2f, {1, 2, 3});
    OBJ_SetInitialMatrix(child, &world);
    ExpectNear(Mul(child->matrices[1], father->matrices[0]), world);
    ExpectNear(child->matrices[2], world);
    // The update restores the object from its initial state: the local matrix becomes matrices[1]
    // and the world matrix follows from the father.
    OBJ_UpdateMatrices(child);
    ExpectNear(child->matrices[0], world);
    ExpectNear(child->base->hierarchy->local, child->matrices[1]);
    const MATH_Vector at{4, 4, 4};
    OBJ_SetInitialPosition(child, &at);
    OBJ_UpdateMatrices(child);
    // The position is given in world space: x comes out as 4 although the father stands at x = 5.
    EXPECT_NEAR(child->matrices[0].m[3][0], 4.0f, 1e-4);
    OBJ_GameObject_Remove(child, 0);
    OBJ_GameObject_Remove(father, 0);
}

TEST(Hierarchy, PassComputesFathersFirstOnceEachAndAlternatesParity)
{
    // Declared before the chain, so it is destroyed after it and the world still exists while the
    // objects are removed.
    CurrentWorld current;
    Chain chain;
    for (OBJ_GameObject* o : {chain.root, chain.a, chain.b})
    {
        o->secondFlags |= 0x40000;
    }
    // The child is listed before its father.
    WOR_Table_Push(&current.world->attached, chain.b);
    WOR_Table_Push(&current.world->attached, chain.a);
    MATH_Matrix expected;
    // Built from the local matrices and the root's world matrix, which the loop leaves alone, so
    // it holds for each of the passes.
    OBJ_ComputeHierarchyMatrix(chain.b, &expected, true);
    for (int pass = 0; pass < 3; ++pass)
    {
        // With both reset, computing b in table order would use a's identity matrix and miss the
        // expected product. The pass has to compute a first.
        chain.b->matrices[0] = MATH_IdentityMatrix;
        chain.a->matrices[0] = MATH_IdentityMatrix;
        OBJ_UpdateHierarchyPass(current.world);
        ExpectNear(chain.b->matrices[0], expected);
        EXPECT_EQ(current.world->passCounters[2], static_cast<std::uint32_t>(pass + 1));
        // Pass 0 marks done by setting the bit, pass 1 by clearing it, pass 2 by setting it again.
        // The bits therefore need no reset between passes.
        const std::uint8_t done = pass % 2 == 0 ? 0x80 : 0;
        EXPECT_EQ(chain.a->passBits & 0x80, done);
        EXPECT_EQ(chain.b->passBits & 0x80, done);
    }
    // An object not present in a running world is skipped.
    chain.b->secondFlags &= ~0x40000u;
    chain.b->matrices[0] = MATH_IdentityMatrix;
    OBJ_UpdateHierarchyPass(current.world);
    ExpectNear(chain.b->matrices[0], MATH_IdentityMatrix);
    // A cycle of fathers ends.
    chain.b->secondFlags |= 0x40000;
    // Now a and b are each other's father. The pass only has to return; its matrices are not
    // checked.
    chain.a->base->hierarchy->father = chain.b;
    OBJ_UpdateHierarchyPass(current.world);
    EXPECT_EQ(OBJ_GetChannelRoot(chain.b), chain.b);
    // With both marked as channels the climb has no end of its own. No root is well defined, so
    // the test asks only that the call returns.
    chain.a->identityFlags |= 0x1;
    chain.b->identityFlags |= 0x1;
    OBJ_GetChannelRoot(chain.b);
    chain.a->identityFlags &= ~0x1u;
    chain.b->identityFlags &= ~0x1u;
    // Breaks the cycle before the chain is removed, and the table is emptied so that it keeps no
    // pointers to removed objects.
    chain.a->base->hierarchy->father = chain.root;
    MEM_Array_Clear(&current.world->attached);
}

// The pass as a fresh climb from every entry, with nothing kept between passes: what the world's pass must
// do, whatever order it kept from the pass before.
void ClimbingPass(WOR_World* world)
{
    // Read once at the start, because the whole pass must use one parity. With counter 4 a set bit
    // means done; with counter 5 a clear bit does.
    const bool parityZero = (world->passCounters[2] & 1) == 0;
    const auto done = [parityZero](const OBJ_GameObject* o) { return ((o->passBits & 0x80) != 0) == parityZero; };
    const auto father = [](const OBJ_GameObject* o) { return OBJ_HasFather(o) ? o->base->hierarchy->father : nullptr; };
    WOR_Table_ForEach(&world->attached,
                      [&](OBJ_GameObject* entry)
                      {
                          // Presence in a running world is tested for table entries only. A father
                          // reached by climbing is computed even if it is absent or not in the
                          // table.
                          if (!(entry->secondFlags & 0x40000) || done(entry))
                          {
                              return;
                          }
                          std::vector<OBJ_GameObject*> chain{entry};
                          // The climb ends at an object without a father, at a father already
                          // done, or on coming back to the entry. A cycle further up that misses
                          // the entry is ended by the length limit, and its objects then occur
                          // several times in the chain.
                          while (chain.size() < OBJ_MAX_CHAIN)
                          {
                              OBJ_GameObject* up = father(chain.back());
                              if (!up || done(up) || up == entry)
                              {
                                  break;
                              }
                              chain.push_back(up);
                          }
                          // Walks from the topmost object down, so each father's world matrix is
                          // ready before its child multiplies by it.
                          for (auto o = chain.rbegin(); o != chain.rend(); ++o)
                          {
                              (*o)->passBits = static_cast<std::uint8_t>(parityZero ? (*o)->passBits | 0x80
                                                                                    : (*o)->passBits & ~0x80);
                              OBJ_ComputeGlobalMatrix(*o);
                          }
                      });
    ++world->passCounters[2];
}

// A random forest of 8 roots and 40 attached objects, listed shuffled, so children come before and after
// their fathers.
struct Forest
{
    explicit Forest(unsigned seed) : random(seed)
    {
        // The roots take indexes 0 to 7, which lets Pick(8) choose a root.
        for (int i = 0; i < 8; ++i)
        {
            objects.push_back(OBJ_GameObject_Create(0x1000));
        }
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        for (int i = 0; i < 40; ++i)
        {
            OBJ_GameObject* child = OBJ_GameObject_Create(0x1000 | 0x400000);
            // The child is not yet in objects, so its father is an object made earlier and the
            // forest starts without cycles.
            Attach(child, Pick(objects.size()), Placement(unit(random), {unit(random), unit(random), unit(random)}));
            objects.push_back(child);
            attached.push_back(child);
        }
        for (OBJ_GameObject* o : objects)
        {
            o->secondFlags |= 0x40000;
        }
        std::shuffle(attached.begin(), attached.end(), random);
        for (OBJ_GameObject* o : attached)
        {
            WOR_Table_Push(&current.world->attached, o);
        }
    }
    ~Forest()
    {
        // The table and the father links are cleared first: objects are removed in creation order,
        // fathers before children, and a test may have left cycles.
        MEM_Array_Clear(&current.world->attached);
        for (OBJ_GameObject* o : attached)
        {
            o->base->hierarchy->father = o->base->hierarchy->initialFather = nullptr;
        }
        for (OBJ_GameObject* o : objects)
        {
            OBJ_GameObject_Remove(o, 0);
        }
    }
    // Picks among the first objects; the bound is exclusive and must be at least 1, as below - 1
    // would wrap around at 0.
    OBJ_GameObject* Pick(std::size_t below)
    {
        return objects[std::uniform_int_distribution<std::size_t>(0, below - 1)(random)];
    }
    OBJ_GameObject* PickAttached() { return attached[std::uniform_int_distribution<std::size_t>(0, 39)(random)]; }

    CurrentWorld current;
    std::mt19937 random;
    std::vector<OBJ_GameObject*> objects;
    std::vector<OBJ_GameObject*> attached;
    std::vector<OBJ_GameObject*> gone; // out of the table
};

// Each row is one kind of change, run on 4 seeds with 30 passes each. The engine's pass may keep
// its order between passes, so the changes are those that could make a kept order stale.
TEST(Hierarchy, PassesKeepingTheirOrderMatchAFreshClimbWhateverChangesBetweenThem)
{
    const struct
    {
        const char* change;
        std::function<void(Forest&)> apply;
    } rows[] = {
        {"nothing", [](Forest&) {}},
        {"fathers (cycles among them) and the attached flag",
         [](Forest& f)
         {
             for (int i = 0; i < 3; ++i)
             {
                 OBJ_GameObject* o = f.PickAttached();
                 if (i == 2)
                 {
                     o->identityFlags ^= 0x400000;
                 }
                 else
                 {
                     // One time in five the father is taken away. Otherwise any object will do,
                     // even the object itself or one of its descendants, which is how cycles
                     // arise.
                     o->base->hierarchy->father = f.random() % 5 == 0 ? nullptr : f.Pick(f.objects.size());
                 }
             }
         }},
        {"presence in a running world",
         [](Forest& f)
         {
             for (int i = 0; i < 3; ++i)
             {
                 // Toggles, so an object that left the running world can be back after a later
                 // change.
                 f.Pick(f.objects.size())->secondFlags ^= 0x40000;
             }
         }},
        {"done bits left from other passes",
         [](Forest& f)
         {
             // A root among them: no entry of the table, only a father that climbs stop at.
             f.Pick(8)->passBits ^= 0x80;
             for (int i = 0; i < 2; ++i)
             {
                 f.Pick(f.objects.size())->passBits ^= 0x80;
             }
         }},
        {"table entries gone, moved and added",
         [](Forest& f)
         {
             // An entry leaves for good, one that left may come back at the end, and now and then the whole
             // table is listed again in a new order.
             WOR_ObjectTable* table = &f.current.world->attached;
             OBJ_GameObject* gone = f.PickAttached();
             // An entry that already left is not removed or recorded twice.
             if (WOR_Table_Contains(table, gone))
             {
                 WOR_Table_Remove(table, gone);
                 f.gone.push_back(gone);
             }
             if (f.random() % 2 && !f.gone.empty())
             {
                 // If nothing had left before, the front is the entry just removed, which so moves
                 // to the end of the table.
                 WOR_Table_Push(table, f.gone.front());
                 f.gone.erase(f.gone.begin());
             }
             if (f.random() % 4 == 0)
             {
                 MEM_Array_Clear(table);
                 std::shuffle(f.attached.begin(), f.attached.end(), f.random);
                 for (OBJ_GameObject* o : f.attached)
                 {
                     // Entries that left stay out when the table is listed again.
                     if (std::find(f.gone.begin(), f.gone.end(), o) == f.gone.end())
                     {
                         WOR_Table_Push(table, o);
                     }
                 }
             }
         }},
        {"channel fathers", [](Forest& f) { f.Pick(f.objects.size())->identityFlags ^= 0x1; }},
    };
    for (const auto& row : rows)
    {
        for (unsigned seed = 1; seed <= 4; ++seed)
        {
            Forest forest(seed);
            std::uniform_real_distribution<float> unit(-5.0f, 5.0f);
            std::vector<MATH_Matrix> expected(forest.objects.size());
            std::vector<std::uint8_t> expectedBits(forest.objects.size());
            for (int pass = 0; pass < 30; ++pass)
            {
                // A change, then two passes over what it left.
                if (pass % 3 == 1)
                {
                    // Falls on passes 1, 4 and so on up to 28, so pass 0 runs on the forest as it
                    // was built.
                    row.apply(forest);
                }
                for (OBJ_GameObject* o : forest.objects)
                {
                    // Fresh random matrices before each pass: an object wrongly skipped or
                    // computed from a stale father gives a different result.
                    o->matrices[0] = Placement(unit(forest.random), {unit(forest.random), unit(forest.random), 0});
                }
                std::vector<MATH_Matrix> before;
                std::vector<std::uint8_t> bitsBefore;
                for (OBJ_GameObject* o : forest.objects)
                {
                    before.push_back(o->matrices[0]);
                    bitsBefore.push_back(o->passBits);
                }
                // The reference pass advances the counter. It is put back with the matrices and
                // bits, or the engine's pass would run with the opposite parity.
                const std::uint32_t counter = forest.current.world->passCounters[2];
                ClimbingPass(forest.current.world);
                for (std::size_t i = 0; i < forest.objects.size(); ++i)
                {
                    expected[i] = forest.objects[i]->matrices[0];
                    expectedBits[i] = forest.objects[i]->passBits;
                    forest.objects[i]->matrices[0] = before[i];
                    forest.objects[i]->passBits = bitsBefore[i];
                }
                forest.current.world->passCounters[2] = counter;
                OBJ_UpdateHierarchyPass(forest.current.world);
                for (std::size_t i = 0; i < forest.objects.size(); ++i)
                {
                    // Exact bytes, not a tolerance, so column 3 and the flags count too. An
                    // assertion ends the test at the first difference, before errors spread to
                    // later passes.
                    ASSERT_EQ(std::memcmp(&forest.objects[i]->matrices[0], &expected[i], sizeof(MATH_Matrix)), 0)
                        << row.change << ", seed " << seed << ", pass " << pass << ", object " << i;
                    ASSERT_EQ(forest.objects[i]->passBits, expectedBits[i])
                        << row.change << ", seed " << seed << ", pass " << pass << ", object " << i;
                }
            }
        }
    }
}

TEST(Hierarchy, ChannelRootAndAccessors)
{
    OBJ_GameObject* animated = OBJ_GameObject_Create(0x1000 | 0x2);
    OBJ_GameObject* bone = OBJ_GameObject_Create(0x1 | 0x1000 | 0x400000);
    OBJ_GameObject* tip = OBJ_GameObject_Create(0x1 | 0x1000 | 0x400000);
    bone->base->hierarchy->father = animated;
    tip->base->hierarchy->father = bone;
    // The climb goes through bone and tip, which have bit 0x1, and stops at the first object
    // without it.
    EXPECT_EQ(OBJ_GetChannelRoot(tip), animated);
    EXPECT_EQ(OBJ_GetChannelRoot(animated), animated);
    tip->matrices[0] = Placement(0.0f, {0, 0, 0});
    // Stretches the Z axis to length 3, so a result of 1 shows that the accessor normalises.
    tip->matrices[0].m[2][2] = 3.0f;
    MATH_Vector axis;
    OBJ_GetAxisZ(tip, &axis);
    EXPECT_NEAR(axis.z, 1.0f, 1e-6);
    OBJ_GetSight(tip, &axis);
    // The sight is the negated Y axis: at angle 0 that axis is (0, 1, 0), hence -1.
    EXPECT_NEAR(axis.y, -1.0f, 1e-6);
    for (OBJ_GameObject* o : {tip, bone, animated})
    {
        OBJ_GameObject_Remove(o, 0);
    }
}

} // namespace hierarchy_test
