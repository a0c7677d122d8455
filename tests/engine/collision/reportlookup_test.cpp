// The report queries through the lookup by object against the plain scans over everyone's reports: a table
// of report sets (sizes up to a full array, reports naming each object as object and as other, none, or
// itself), each queried for every object and mask both ways, then changed as the passes change it (reports
// appended, the array cut back and written again, reports of one object exchanged) and queried again.
#include "engine/collision/reportindex.h"
#include "engine/collision/reportqueries.h"

#include "engine/collision/colset.h"
#include "engine/collision/reports.h"
#include "tests/engine/collision/collision_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

namespace reportlookup_test
{
struct Sets : testing::Test
{
    void SetUp() override
    {
        for (int i = 0; i < 4; ++i)
        {
            objects.push_back(
                scene.AddMover({static_cast<float>(i), 0, 0}, 0.5f, 0x100, {MakeSphereElement({0, 0, 0}, 0.5f)}));
        }
        objects.push_back(scene.Add({}, Placement({0, 0, 0})));
        materials = {{0x11, {0.5f, 0.25f}, 7, 9, 42}, {0x2, {1.5f, 2.5f}, 3, 4, 43}, {0x100, {0, 0}, 12, 0, 44}};
    }

    // A report of random parties, flags (from the bits the queries ask about), normal and material.
    COL_Report RandomReport()
    {
        std::uniform_int_distribution<std::size_t> pick(0, objects.size() - 1);
        std::uniform_int_distribution<int> die(0, 9);
        static constexpr std::uint32_t kBits[] = {
            COL_RF_FACE,       COL_RF_EDGE1,    COL_RF_SWEPT,         COL_RF_OVERLAP, COL_RF_GROUND, COL_RF_WALL,
            COL_RF_SUPERSEDED, COL_RF_MATERIAL, COL_RF_NO_CORRECTION, COL_RF_CEILING, 0x10000,       COL_RF_REJECTED};
        COL_Report r{};
        r.object = objects[pick(random)];
        const int otherRoll = die(random);
        r.other = otherRoll == 0 ? nullptr : otherRoll == 1 ? r.object : objects[pick(random)];
        for (const std::uint32_t bit : kBits)
        {
            if (die(random) < 3)
            {
                r.flags |= bit;
            }
        }
        static constexpr MATH_Vector kNormals[] = {{0, 0, 1}, {1, 0, 0}, {0, -1, 0}, {0.6f, 0.8f, 0}, {0, 0, -1}};
        r.normal = kNormals[static_cast<std::size_t>(die(random)) % 5];
        r.point = die(random) == 0 ? MATH_Vector{0, 0, 0}
                                   : MATH_Vector{static_cast<float>(die(random)), static_cast<float>(die(random)), 1};
        r.correction = {0.1f * static_cast<float>(die(random)), 0, 0.05f};
        const int materialRoll = die(random);
        r.material = materialRoll < 3 ? &materials[static_cast<std::size_t>(materialRoll)] : nullptr;
        return r;
    }

    // Every query's answer for the object and the mask, flattened.
    std::vector<double> Answers(OBJ_GameObject* object, std::uint32_t mask) const
    {
        const WOR_World* w = scene.world;
        const auto selector = static_cast<std::int32_t>(mask);
        const auto id = [&](const OBJ_GameObject* o)
        {
            for (std::size_t i = 0; i < objects.size(); ++i)
            {
                if (objects[i] == o)
                {
                    return static_cast<double>(i);
                }
            }
            return o ? 99.0 : -1.0;
        };
        const auto at = [](const MATH_Vector* v)
        { return v ? static_cast<double>(v->x + 10 * v->y + 100 * v->z) : -7.0; };
        std::vector<double> out;
        const auto vector = [&](const MATH_Vector& v) { out.push_back(at(&v)); };
        std::int32_t index = -5;
        MATH_Vector v{9, 9, 9};
        const MATH_Vector east{1, 0, 0};
        out.push_back(COL_HasReport(object, w, mask));
        out.push_back(id(COL_GetReportOtherObject(object, w, selector)));
        COL_GetReportNormal(object, w, &v, selector);
        vector(v);
        out.push_back(COL_GetReportNormalAlong(object, w, selector, &east, 0.5f, &v));
        vector(v);
        out.push_back(at(COL_GetReportPoint(object, w, selector)));
        out.push_back(at(COL_FindReportPointByMaterial(object, w, 0x11, &index)));
        out.push_back(index);
        out.push_back(COL_GetReportMaterialFlags(object, w, selector));
        out.push_back(COL_GetReportMaterialIndex(object, w, selector));
        out.push_back(COL_FindReportByMaterialFlags(object, w, mask, 0x2));
        out.push_back(COL_FindReportByMaterialIndex(object, w, mask, 44));
        out.push_back(id(COL_FindWallAgainstDirection(object, w, &east, 0.0f, &index)));
        out.push_back(index);
        out.push_back(id(COL_FindWallAgainstDirectionRaw(object, w, &east, 0.5f, &index)));
        out.push_back(index);
        out.push_back(id(COL_FindContactObject(object, w, mask, COL_RF_WALL)));
        OBJ_GameObject* parties[3] = {};
        out.push_back(COL_CollectReportObjects(w, object, mask, parties, 3));
        for (const OBJ_GameObject* p : parties)
        {
            out.push_back(id(p));
        }
        MATH_Vector points[4] = {}, normals[4] = {}, corrections[4] = {};
        out.push_back(COL_CollectReportPoints(w, object, points, 4, mask));
        out.push_back(COL_CollectReportVectors(w, object, points, normals, corrections, 4, mask));
        out.push_back(COL_CollectReportVectors(w, object, points + 3, normals + 3, corrections + 3, 0, mask));
        for (int i = 0; i < 4; ++i)
        {
            vector(points[i]);
            vector(normals[i]);
            vector(corrections[i]);
        }
        if (object) // it asks for an object
        {
            out.push_back(COL_CollectObjectsTouching(object, w, parties, 3, &east, COL_RF_WALL));
            out.push_back(COL_CollectObjectsTouching(object, w, parties, 3, nullptr, mask & COL_REPORT_REQUIRE_MASK));
            for (const OBJ_GameObject* p : parties)
            {
                out.push_back(id(p));
            }
        }
        out.push_back(COL_CollectReportNormals(object, w, normals, 2, mask));
        out.push_back(COL_CountReportNormals(object, w, mask));
        out.push_back(COL_SumReportNormals(object, w, mask, &v));
        vector(v);
        out.push_back(COL_AverageReportPoint(object, w, mask, &v));
        vector(v);
        return out;
    }

    // Both ways, for every object (and none) and mask.
    int Compare(const char* stage)
    {
        static constexpr std::uint32_t kMasks[] = {0,          COL_RF_GROUND,  COL_RF_WALL, COL_RF_WALL | 0x1000,
                                                   0x2040,     0x80000000u,    0x20080,     COL_RF_CEILING,
                                                   0x3FF9C7FF, COL_RF_OVERLAP, 0x10040};
        std::vector<OBJ_GameObject*> asked = objects;
        asked.push_back(nullptr);
        int answered = 0;
        for (OBJ_GameObject* object : asked)
        {
            for (const std::uint32_t mask : kMasks)
            {
                COL_PlainReportScans = true;
                const std::vector<double> plain = Answers(object, mask);
                COL_PlainReportScans = false;
                const std::vector<double> looked = Answers(object, mask);
                EXPECT_EQ(looked, plain) << stage << ", object " << object << ", mask " << mask;
                answered += plain[0] != 0.0;
            }
        }
        return answered;
    }

    void Fill(std::uint32_t from, std::uint32_t to)
    {
        for (std::uint32_t i = from; i < to; ++i)
        {
            scene.world->reports[i] = RandomReport();
        }
        scene.world->reportCount = to;
    }

    CollisionWorld scene;
    std::vector<OBJ_GameObject*> objects;
    std::vector<COL_SurfaceMaterial> materials;
    std::mt19937 random{11};
};

TEST_F(Sets, TheLookupAnswersAsThePlainScans)
{
    static constexpr std::uint32_t kSizes[] = {0, 1, 2, 7, 40, 200, 600, COL_MAX_REPORTS};
    int answered = 0;
    for (const std::uint32_t size : kSizes)
    {
        SCOPED_TRACE(size);
        const COL_ReportLookupScope lookup;
        Fill(0, size);
        answered += Compare("as made");
        // Appended as the passes append, without notice.
        const std::uint32_t grown = std::min(COL_MAX_REPORTS, size + 25);
        Fill(size, grown);
        answered += Compare("appended");
        // Cut back and written again, as a swept object's pass leaves its earliest report.
        const std::uint32_t cut = grown / 2;
        COL_ReportsRewritten(cut);
        Fill(cut, std::min(COL_MAX_REPORTS, cut + 9));
        answered += Compare("cut and written");
        // Two reports of one object exchanged and another's other changed, as the filters do.
        const std::uint32_t count = scene.world->reportCount;
        for (std::uint32_t i = 0; i + 1 < count; ++i)
        {
            COL_Report* reports = scene.world->reports;
            for (std::uint32_t j = i + 1; j < count; ++j)
            {
                if (reports[j].object == reports[i].object && reports[j].other != reports[i].other)
                {
                    COL_ReportsRewritten(i);
                    std::swap(reports[i], reports[j]);
                    reports[i].other = objects[(i + j) % objects.size()];
                    i = count;
                    break;
                }
            }
        }
        answered += Compare("exchanged");
    }
    // The table asked questions with answers, not only empty ones.
    EXPECT_GT(answered, 300);
}

TEST_F(Sets, AScopeStartsAfresh)
{
    Fill(0, 30);
    {
        const COL_ReportLookupScope lookup;
        Compare("in the scope");
    }
    // Written again by hand with no notice, outside any scope: the next scope looks it up anew.
    Fill(0, 30);
    EXPECT_FALSE(COL_LookupServes());
    const COL_ReportLookupScope lookup;
    Compare("a new scope");
}

} // namespace reportlookup_test
