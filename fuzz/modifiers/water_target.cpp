/*
 * Builds a water surface on an object whose geometry comes straight from the input, then steps,
 * disturbs and draws it at a fixed frame delta. The modifier is created directly rather than
 * loaded from a list, so the geometry is what varies between inputs, while the impacts are derived
 * from its points. Whether any patch exists after the last frame decides the outcome, and this
 * must be read before the object is removed. The seeds are regular lattices written in the order
 * the target reads.
 */
#include "fuzz/modifiers/water_target.h"

#include "engine/base/engclock.h"
#include "engine/base/fasttables.h"
#include "engine/display/geometry.h"
#include "engine/display/visual.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/modifierpasses.h"
#include "engine/modifiers/watermdf.h"
#include "engine/world/gameobject.h"
#include "fuzz/modifiers/fuzzwords.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr int kFrames = 30;
constexpr std::uint32_t kMaxPoints = 4096;
} // namespace

FUZZ_Outcome FUZZ_WaterLattice(const std::uint8_t* data, std::size_t size)
{
    MATH_Init();
    if (!MDF_GetTypeEntry(MDF_TYPE_WATER))
    {
        MDF_RegisterModifierTypes();
    }
    FUZZ_WordReader in{data, data + size};
    // Left() is evaluated after the count word has been consumed, so the limit is the number of
    // whole 12-byte points that remain; the copies below rely on it.
    const std::uint32_t points = std::min<std::uint64_t>({in.Word(), in.Left() / 12, kMaxPoints});
    std::vector<MATH_Vector> positions(points);
    for (MATH_Vector& p : positions)
    {
        std::memcpy(&p, in.at, sizeof p);
        in.at += sizeof p;
    }
    // Cut by the bytes left and the cap but not by the point count, so the geometry can have more
    // or fewer colours than points.
    const std::uint32_t colours = std::min<std::uint64_t>({in.Word(), in.Left() / 4, kMaxPoints});

    OBJ_GameObject* object = OBJ_GameObject_Create(OBJ_ID_EXTENDED_DATA | OBJ_ID_BASE_DATA | OBJ_ID_VISUAL);
    object->secondFlags |= OBJ_SF_FILED;
    DISP_Geometry* geometry = DISP_Geometry_Create(points, 0, 0, colours);
    std::copy(positions.begin(), positions.end(), geometry->positions);
    if (colours)
    {
        // The input's colours go in from element 1 on; element 0 is left as the geometry's
        // creation set it.
        std::memcpy(geometry->colours + 1, in.at, colours * 4u);
    }
    object->base->visual->graphicObject = &geometry->header;
    object->extended->modifiers = MDF_CreateModifier(object, MDF_TYPE_WATER, nullptr);
    auto* water = static_cast<MDF_WaterData*>(object->extended->modifiers->data);
    water->rainDrops = 8;

    const std::int64_t delta = TIM_Clock.frameDelta;
    TIM_Clock.frameDelta = 16667;
    // The bound is inclusive: frames 0 to 30, 31 passes.
    for (int frame = 0; frame <= kFrames; ++frame)
    {
        MDF_Water_BeginFrame();
        MDF_ApplyAll(object);
        // Without points there is nothing to aim at, and the remainder below would divide by zero.
        if (points > 0)
        {
            MATH_Vector hits[3];
            float strengths[3];
            for (int i = 0; i < 3; ++i)
            {
                // Moves seven points on each frame and wraps round: with 9 points, frame 3 starts
                // at 21 % 9 = 3 and hits points 3, 4 and 5.
                const MATH_Vector& p = positions[(static_cast<std::uint32_t>(frame) * 7u + i) % points];
                hits[i] = {p.x + 0.1f * static_cast<float>(i), p.y + 0.05f, p.z - 0.5f};
                // Gives about -0.3, 0.1 and 0.5, so each call mixes a negative strength with
                // positive ones.
                strengths[i] = 0.4f * static_cast<float>(i) - 0.3f;
            }
            MDF_Water_Disturb(nullptr, hits, strengths, 3, frame & 1, nullptr, nullptr);
        }
        MDF_Water_Draw(object);
    }
    TIM_Clock.frameDelta = delta;
    bool built = false;
    // The patch table can be null, and single slots in it can be empty; one filled slot is enough
    // for Ran.
    for (std::int32_t i = 0; water->patches && i < water->rows * water->columns; ++i)
    {
        built |= water->patches[i] != nullptr;
    }

    // Detached so that the removal leaves the geometry to the two calls after it. The modifier is
    // still attached at this point, and its data must not be read after the removal.
    object->base->visual->graphicObject = nullptr;
    OBJ_GameObject_Remove(object, 0);
    DISP_Geometry_FreeContents(geometry);
    DISP_FreeGraphicObject(&geometry->header);
    return built ? FUZZ_Outcome::Ran : FUZZ_Outcome::Read;
}

std::vector<FUZZ_Seed> FUZZ_WaterLatticeSeeds()
{
    std::vector<FUZZ_Seed> seeds;
    for (int n = 2; n <= 5; ++n)
    {
        for (const bool withColours : {false, true})
        {
            std::vector<std::uint8_t> seed;
            // A row of n patches needs n + 1 points, so the 2 x 2 seed has 9 points and the 5 x 5
            // one has 36.
            const int side = n + 1;
            FUZZ_PutWord(seed, static_cast<std::uint32_t>(side * side));
            for (int r = 0; r < side; ++r)
            {
                for (int c = 0; c < side; ++c)
                {
                    FUZZ_PutFloat(seed, 1.5f * static_cast<float>(c));
                    FUZZ_PutFloat(seed, 1.25f * static_cast<float>(r));
                    FUZZ_PutFloat(seed, 0.1f * static_cast<float>(r));
                }
            }
            FUZZ_PutWord(seed, withColours ? static_cast<std::uint32_t>(side * side) : 0u);
            for (int i = 0; withColours && i < side * side; ++i)
            {
                // Every third point's alpha is 0: the patch that starts before it is left out.
                FUZZ_PutWord(seed, i % 3 == 2 ? 0x00808080u : 0xFF808080u);
            }
            seeds.push_back({std::to_string(n) + " x " + std::to_string(n) + (withColours ? " coloured" : ""), seed,
                             FUZZ_Outcome::Ran});
        }
    }
    // Two zero words are a complete input with neither points nor colours; no patch can come of
    // it, hence Read.
    std::vector<std::uint8_t> none;
    FUZZ_PutWord(none, 0);
    FUZZ_PutWord(none, 0);
    seeds.push_back({"no points", none, FUZZ_Outcome::Read});
    return seeds;
}
