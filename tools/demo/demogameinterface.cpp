#include "tools/demo/demogameinterface.h"

#include "scripts/demo/demointerfaceskin_model.h"
#include "scripts/demo/demolifedrop_model.h"
#include "scripts/enemies/coordination/gameinterfacemanager_model.h"
#include "tools/demo/demomodelobject.h"

#include <algorithm>

namespace tvm_tools
{
namespace
{
// The interface takes messages (deactivation and activation).
constexpr uint32_t kMessageQueue = 0x8000;
constexpr uint32_t kInterfaceInstance = 0x0E003410;
constexpr uint32_t kFirstTextureKey = 0x0E003480;
constexpr uint32_t kFirstMaterialKey = 0x0E003440;

GaoDesc Plain(const char* name, uint32_t identity)
{
    GaoDesc d;
    d.name = name;
    d.identity = identity;
    return d;
}

enum class Shape : uint8_t
{
    Ring,  // the life gauge's width of ring
    Disc,  // a ring without a hole
    Rim,   // the frame's edge
    Soft,  // a disc fading out from its centre
    Solid, // the whole picture
};

struct Look
{
    uint32_t frame;
    Shape shape;
    uint16_t width;
    uint16_t height;
    uint32_t colour;
};

// The gauge's ring lies inside the frame's rim.
constexpr double kRingInner = 0.64;
constexpr double kRingOuter = 0.9;
constexpr uint32_t kRed = 0xFFE03028, kDarkRed = 0xFF4A1414, kWhite = 0xFFFFFFFF, kSteel = 0xFFB0B8C4;

// The life gauge's pictures and the frame's disc have sizes of their own among the demo's pictures (the
// renderer's own targets may share them); the others take sizes no other demo picture has.
constexpr Look kLooks[] = {
    {1, Shape::Disc, 128, 128, 0xD0141A26}, // the frame: a dark disc, its rim drawn over it
    {2, Shape::Solid, 32, 8, 0xFF2F7FEF},   // the power gauge
    {3, Shape::Soft, 8, 8, kWhite},         // the power gauge indicator's flashes
    {4, Shape::Soft, 8, 8, 0xFF80E0FF},
    {5, Shape::Disc, 16, 16, 0xFFF0C040}, // a power icon owned
    {6, Shape::Soft, 8, 8, kWhite},       // its flash
    {7, Shape::Soft, 8, 8, kWhite},       // the power-gained sparkles
    {8, Shape::Soft, 8, 8, kWhite},
    {9, Shape::Soft, 8, 8, kWhite},
    {10, Shape::Soft, 8, 8, kWhite},
    {11, Shape::Soft, 8, 8, kWhite},
    {12, Shape::Soft, 8, 8, 0xFFA8D8FF}, // the decoration flickers
    {13, Shape::Soft, 8, 8, 0xFFA8D8FF},
    {14, Shape::Soft, 8, 8, 0xFFA8D8FF},
    {15, Shape::Soft, 8, 8, 0xFFA8D8FF},
    {16, Shape::Soft, 8, 8, 0xFFA8D8FF},
    {17, Shape::Soft, 8, 8, 0xFFA8D8FF},
    {18, Shape::Disc, 16, 16, 0xFF484850}, // the boss bar: its ends, body, fill, trail and the trail's flash
    {19, Shape::Disc, 16, 16, 0xFF484850},
    {20, Shape::Solid, 32, 8, 0xFF2A1212},
    {21, Shape::Solid, 32, 8, 0xFFD02020},
    {23, Shape::Solid, 32, 8, 0xFFFFE060},
    {24, Shape::Soft, 8, 8, kWhite},
    {25, Shape::Ring, 256, 128, kDarkRed}, // the life gauge: its background,
    {26, Shape::Ring, 64, 64, 0xFFFFE060}, // the trail of a loss and of a gain,
    {27, Shape::Ring, 32, 32, 0xFF60FF80},
    {28, Shape::Ring, 128, 256, kRed},   // its main part
    {29, Shape::Ring, 256, 256, kWhite}, // and that part's flash
    {30, Shape::Disc, 16, 16, kDarkRed}, // the joint's
    {31, Shape::Disc, 16, 16, 0xFFFFE060},
    {32, Shape::Disc, 16, 16, 0xFF60FF80},
    {33, Shape::Disc, 16, 16, kRed},
    {34, Shape::Disc, 16, 16, kWhite},
    {35, Shape::Solid, 8, 32, kWhite},    // the boss bar's marks
    {36, Shape::Rim, 16, 16, 0xFFA060E0}, // the mode marks
    {37, Shape::Rim, 16, 16, 0xFFC090FF},
    {38, Shape::Rim, 16, 16, 0xFF808890}, // the weapon's frame, its wear and its flash
    {39, Shape::Disc, 16, 16, 0x90000000},
    {40, Shape::Rim, 16, 16, kWhite},
    {41, Shape::Solid, 8, 32, kSteel}, // the weapon icons and their flashes
    {42, Shape::Solid, 8, 32, kWhite},
    {43, Shape::Solid, 8, 32, kSteel},
    {44, Shape::Solid, 8, 32, kWhite},
    {45, Shape::Solid, 8, 32, kSteel},
    {46, Shape::Solid, 8, 32, kWhite},
    {47, Shape::Solid, 8, 32, kSteel},
    {48, Shape::Solid, 8, 32, kWhite},
    {49, Shape::Solid, 8, 32, kSteel},
    {50, Shape::Solid, 8, 32, kWhite},
    {51, Shape::Disc, 16, 16, 0xFF505860}, // a power icon not owned
    {52, Shape::Disc, 16, 16, 0xFFFF8020}, // the warning icon
    {53, Shape::Disc, 16, 16, 0xFFFFC040},
    {54, Shape::Disc, 16, 16, 0xFFFF4020},
};

constexpr double kRimInner = 0.9;

DemoTexture Picture(uint32_t key, const Look& look)
{
    switch (look.shape)
    {
    case Shape::Ring:
        return RingTexture(key, look.width, look.height, look.colour, kRingInner, kRingOuter);
    case Shape::Disc:
        return RingTexture(key, look.width, look.height, look.colour, 0.0, 1.0);
    case Shape::Rim:
        return RingTexture(key, look.width, look.height, look.colour, kRimInner, 1.0);
    case Shape::Soft:
        return SoftDiscTexture(key, look.width, look.height, look.colour);
    case Shape::Solid:
        return SolidTexture(key, look.width, look.height, look.colour);
    }
    return {};
}

// The frame's disc with its steel rim over it.
void AddRim(DemoTexture& disc)
{
    const DemoTexture rim = RingTexture(0, disc.width, disc.height, kSteel, kRimInner, 1.0);
    for (std::size_t i = 0; i < disc.pixels.size(); ++i)
    {
        if ((rim.pixels[i] >> 24) > (disc.pixels[i] >> 24) / 2)
        {
            disc.pixels[i] = rim.pixels[i];
        }
    }
}
} // namespace

std::vector<DemoTexture> DemoGameInterfaceFrames()
{
    std::vector<DemoTexture> frames;
    for (uint32_t frame = 0; frame < kDemoInterfaceFrameCount; ++frame)
    {
        const uint32_t key = kFirstTextureKey + frame;
        const auto* look =
            std::find_if(std::begin(kLooks), std::end(kLooks), [frame](const Look& l) { return l.frame == frame; });
        frames.push_back(look == std::end(kLooks) ? SolidTexture(key, 1, 1, 0) : Picture(key, *look));
    }
    AddRim(frames[1]);
    return frames;
}

std::vector<uint32_t> AddDemoGameInterface(WorldArchive& archive, uint32_t worldKey)
{
    namespace hud = scripts::GameInterfaceManager;
    namespace drop = scripts::DemoLifeDrop;
    namespace skin = scripts::DemoInterfaceSkin;
    AddDemoModelObject(archive, hud::kObjectKey, Plain("GameInterfaceManager", kMessageQueue), hud::kModel,
                       kInterfaceInstance, {});
    AddDemoModelObject(archive, drop::kObjectKey, Plain("LifeDrop", 0), drop::kModel, drop::kInstanceKey, {});

    DemoTextureCarrier frames;
    frames.name = "interface frames";
    frames.objectKey = skin::kCarrierKey;
    frames.geometryKey = 0x0E003429;
    frames.listKey = 0x0E00342A;
    frames.firstMaterialKey = kFirstMaterialKey;
    frames.at = {-2, -12, -6};
    frames.textures = DemoGameInterfaceFrames();
    // The parts' vertex colours shade each picture and carry the interface's opacity: blended by alpha.
    frames.levelFlags = 3u << 13 | 1u << 16;
    AddDemoTextureCarrier(archive, worldKey, frames);
    AddDemoModelObject(archive, skin::kObjectKey, Plain("InterfaceSkin", 0), skin::kModel, skin::kInstanceKey, {});
    return {hud::kObjectKey, drop::kObjectKey, skin::kCarrierKey, skin::kObjectKey};
}

} // namespace tvm_tools
