// What the Disciple's body does to what it touches: the body zone's hurts and their history, the hurt
// message and its delivery, the notices and the impact particles.
#include "tests/scripts/enemies/disciple/disciple_fixture.h"

#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/collision/reports.h"
#include "engine/world/gameobject.h"
#include "engine/world/world.h"
#include "tests/support/collision_fixture.h"

#include <gtest/gtest.h>

namespace disciple_bodyhit_test
{
using namespace disciple_fixture;

// Lets the Disciple's body touch, hurt and notify other objects and checks the messages they
// receive. SetUp gives it queryable zones at the origin and binds two keys to receivers that
// collect the notices. Body makes a receiver that the body zone can collect, Zone runs one pass of
// that zone, and HurtsOf steps a frame before it reads, as a message arrives with the next frame.
// The history in the instance block links the passes: a body stored there is not hurt again until
// the history is cleared.
class DiscipleBodyHitTest : public DiscipleTest
{
protected:
    void SetUp() override
    {
        // The keys are listed before the base SetUp runs and bound to their receivers before Init,
        // so that the receivers already stand behind them when the Disciple starts.
        extraKeys.push_back(0xCC000403);
        extraKeys.push_back(0x320031FA);
        DiscipleTest::SetUp();
        ParticleGlobal(global);
        notices = Receiver();
        impacts = Receiver();
        MapObject(0xCC000403, notices);
        MapObject(0x320031FA, impacts);
        Init();
        AI_Obj_SetPosition(discipleObject, {0.0f, 0.0f, 0.0f});
        Set(Block(), D::v_Position, MATH_Vector{0.0f, 0.0f, 0.0f});
        Set(Block(), D::f_BodyHit_Value, 5);
        Set(Block(), D::mi_Hurt_MinRank, 3);
        AddQueryableZones(discipleObject, World(), 1.0f, 3, 0);
        m_diagnostics.clear();
    }
    // An active body that keeps its messages, touching the Disciple's zones.
    OBJ_GameObject* Body(const MATH_Vector& at = {0.5f, 0.0f, 0.0f})
    {
        OBJ_GameObject* body = Receiver();
        AI_Obj_ChangeControlFlags(body, kControlActive, 0);
        AI_Obj_SetPosition(body, at);
        AddQueryableZones(body, World(), 0.3f, 3, 0);
        body->identityFlags |= OBJ_ID_COLLISION_MAP; // what the body zone collects
        return body;
    }
    // The hurts the body has read (its track reads them on the next frame).
    std::vector<AI_Message> HurtsOf(OBJ_GameObject* body)
    {
        // Every call moves time on by a frame, and the list it returns counts from the start of
        // the test. After a second hurt the size is therefore 2, not 1.
        Frame();
        std::vector<AI_Message> hurts;
        for (const ReceivedMessage& r : Received())
        {
            if (r.receiver == body && r.message.id == 1)
            {
                hurts.push_back(r.message);
            }
        }
        return hurts;
    }
    std::int32_t Zone(std::int32_t exclude)
    {
        std::int32_t touched = 0;
        // The last two arguments end up in the hurt's packed word, the 2 at bit 8 and the 1 at bit
        // 19.
        D::fnb_BodyHit_Zone(disciple, &touched, exclude, 2, 1);
        return touched;
    }
    std::vector<ObjRef> History()
    {
        std::vector<ObjRef> entries;
        // The history has five places; an unused one holds no object.
        for (std::int64_t i = 0; i < 5; ++i)
        {
            entries.push_back(GetAt(Block(), D::mi_ZDE_History, i));
        }
        return entries;
    }
    OBJ_GameObject* notices = nullptr;
    OBJ_GameObject* impacts = nullptr;
};

TEST_F(DiscipleBodyHitTest, ABodyInTheZoneIsHurtOnceUntilTheHistoryClears)
{
    OBJ_GameObject* body = Body();
    EXPECT_EQ(Zone(0), 1);
    EXPECT_EQ(Zone(0), 1) << "still touching";
    std::vector<AI_Message> hurts = HurtsOf(body);
    ASSERT_EQ(hurts.size(), 1u);
    EXPECT_EQ(hurts[0].f1, 5.0f);
    // 20, a = 2 at bit 8, c = 5 at bit 11, b = 3 at bit 14, d = 5 at bit 16, e = 1 at bit 19.
    EXPECT_EQ(hurts[0].i1, 20 + 2 * 0x100 + 5 * 0x800 + 3 * 0x4000 + 5 * 0x10000 + 0x80000);
    EXPECT_EQ(hurts[0].i2, 3 << 21);
    EXPECT_EQ(hurts[0].sender, disciple);
    D::fn_ZDE_History_Clear(disciple);
    Zone(0);
    EXPECT_EQ(HurtsOf(body).size(), 2u);
}

TEST_F(DiscipleBodyHitTest, WithTheExcludeFlagTheTargetAndThePartnerStayOutOfTheHistory)
{
    OBJ_GameObject* target = Body({0.4f, 0.2f, 0.0f});
    OBJ_GameObject* partner = Body({0.4f, -0.2f, 0.0f});
    OBJ_GameObject* other = Body({-0.4f, 0.0f, 0.0f});
    Set(Block(), D::o_Target, RefOf(target));
    Set(Block(), D::o_InteractPartner, RefOf(partner));
    // The pass still reports a touch, because the third body is neither target nor partner.
    EXPECT_EQ(Zone(1), 1);
    EXPECT_TRUE(HurtsOf(target).empty());
    EXPECT_TRUE(HurtsOf(partner).empty());
    EXPECT_EQ(HurtsOf(other).size(), 1u);
    const std::vector<ObjRef> history = History();
    EXPECT_EQ(std::count(history.begin(), history.end(), RefOf(target)), 0);
    EXPECT_EQ(std::count(history.begin(), history.end(), RefOf(other)), 1);
    // The history is not cleared before this pass. The target was left out of it and so can be
    // hurt now.
    Zone(0);
    EXPECT_EQ(HurtsOf(target).size(), 1u) << "without the flag they are hurt";
}

TEST_F(DiscipleBodyHitTest, ASixthBodyIsHurtButNotStoredAndTooManyBodiesHurtNobody)
{
    std::vector<OBJ_GameObject*> bodies;
    for (int i = 0; i < 6; ++i)
    {
        bodies.push_back(Body({0.1f * static_cast<float>(i), 0.0f, 0.0f}));
    }
    Zone(0);
    for (OBJ_GameObject* body : bodies)
    {
        EXPECT_EQ(HurtsOf(body).size(), 1u);
    }
    EXPECT_EQ(std::count(m_diagnostics.begin(), m_diagnostics.end(),
                         "AI Error: ZDE history is out of bound. Need to use a bigger array"),
              1);
    Zone(0);
    std::size_t again = 0;
    for (OBJ_GameObject* body : bodies)
    {
        // Takes off the hurt from the first pass. Five of the six bodies are stored and add 0, the
        // sixth adds 1.
        again += HurtsOf(body).size() - 1;
    }
    EXPECT_EQ(again, 1u) << "only the one the history could not hold";

    // Nineteen more bodies beside the six make 25, too many for one pass.
    for (int i = 0; i < 19; ++i)
    {
        Body({0.0f, 0.02f * static_cast<float>(i), 0.0f});
    }
    // With the history empty, it is the number of bodies alone that keeps this pass from hurting
    // anyone.
    D::fn_ZDE_History_Clear(disciple);
    EXPECT_EQ(Zone(0), 0) << "25 bodies";
    EXPECT_TRUE(Reported("AI Error: Too many body collision for the AI"));
    std::size_t after = 0;
    for (OBJ_GameObject* body : bodies)
    {
        after += HurtsOf(body).size();
    }
    // The counts run from the start of the test: six hurts from the first pass and one from the
    // second make 7.
    EXPECT_EQ(after, bodies.size() + 1) << "nobody hurt again";
}

TEST_F(DiscipleBodyHitTest, AHurtWithoutDelayGoesAtOnceAndADelayedOneLater)
{
    // Far outside the Disciple's zones, so that the hurts counted are those sent by hand below.
    OBJ_GameObject* body = Body({5.0f, 5.0f, 0.0f});
    const MATH_Vector origin{1.0f, 2.0f, 3.0f};
    const MATH_Vector point{4.0f, 5.0f, 6.0f};
    // Fields wider than their place carry into the next; the word wraps.
    D::fn_Hurt_Send(disciple, RefOf(body), 0x1FFFFF, 0, 0, 0, 0x7FFF, 1, 2.0f, point, origin, 0.0f);
    ASSERT_EQ(HurtsOf(body).size(), 1u);
    const AI_Message hurt = HurtsOf(body)[0];
    // Worked out unsigned, where wrapping is defined. The low 32 bits of 0x7FFF * 0x80000 are
    // 0xFFF80000; added to 0x1FFFFF14 they give 0x1FF7FF14.
    EXPECT_EQ(hurt.i1, static_cast<std::int32_t>(20u + 0x1FFFFFu * 0x100u + 0x7FFFu * 0x80000u));
    EXPECT_EQ(hurt.vec1.z, 3.0f) << "the origin first";
    EXPECT_EQ(hurt.vec2.z, 6.0f);
    D::fn_Hurt_Send(disciple, RefOf(body), 1, 0, 0, 0, 0, 1, 2.0f, point, origin, 0.25f);
    EXPECT_EQ(HurtsOf(body).size(), 1u) << "not yet";
    // Twenty frames of a sixtieth of a second are about 0.33 s, past the delay of 0.25 s, which
    // the one frame inside HurtsOf is not.
    Frames(20);
    EXPECT_EQ(HurtsOf(body).size(), 2u);
}

TEST_F(DiscipleBodyHitTest, ACutIsNotifiedOnceAndOnlyForItsActions)
{
    OBJ_GameObject* seam = Plain();
    AI_Obj_SetPosition(seam, {0.5f, 0.0f, 0.0f});
    Set(Block(), D::o_BodyCopy, RefOf(Plain()));
    Set(Block(), D::o_BodyCopySeamChannel, RefOf(seam));
    // Steps a frame so that the notice is read, then counts the cut notices since the start of the
    // test: id 8 with i1 = 11.
    const auto cuts = [&]
    {
        Frame();
        return std::count_if(Received().begin(), Received().end(),
                             [&](const ReceivedMessage& r)
                             { return r.receiver == impacts && r.message.id == 8 && r.message.i1 == 11; });
    };
    D::fn_Cut_Notify(disciple, 110);
    EXPECT_EQ(cuts(), 0);
    D::fn_Cut_Notify(disciple, 109);
    // The two calls add up to one notice, since mi_Cut_Notified holds back further ones once it is
    // 1.
    D::fn_Cut_Notify(disciple, 116);
    EXPECT_EQ(cuts(), 1);
    EXPECT_EQ(Get(Block(), D::mi_Cut_Notified), 1);

    D::fn_Impact_Notify(disciple);
    Frame();
    const ReceivedMessage& notice = Received().back();
    EXPECT_EQ(notice.receiver, impacts);
    EXPECT_EQ(notice.message.i1, 22);
    EXPECT_EQ(notice.message.object, disciple);
    EXPECT_EQ(notice.message.vec1.z, 0.4f);
}

TEST_F(DiscipleBodyHitTest, TheImpactsForceGivesItsExtraBursts)
{
    WOR_World* world = WOR_CurrentWorld;
    struct Case
    {
        float force;
        std::size_t bursts;
    };
    // The extra bursts come in pairs on top of the first: 1, 3, 5, 7. They stop at six extras, so
    // force 20 gives no more than force 8.
    for (const Case c : {Case{1.0f, 1}, Case{2.0f, 3}, Case{5.0f, 5}, Case{8.0f, 7}, Case{20.0f, 7}})
    {
        SCOPED_TRACE(c.force);
        // Leaves exactly one report in the world, on the Disciple and with the flag 64 that the
        // call asks for, so that the bursts come from a single contact.
        world->reportCount = 0;
        COL_Report& r = world->reports[world->reportCount++];
        r = {};
        r.object = discipleObject;
        r.flags = 64;
        // Empties the list of particle entries, so that the count after the call holds this row's
        // bursts alone.
        TakeParticleEntries();
        D::fn_Impact_Particles(disciple, 0, 64, c.force, 2.0f);
        EXPECT_EQ(TakeParticleEntries().size(), c.bursts) << "on the first footstep generator";
    }
}

} // namespace disciple_bodyhit_test
