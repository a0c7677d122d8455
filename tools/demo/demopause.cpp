#include "tools/demo/demopause.h"

#include "scripts/camera/menuingame_model.h"
#include "scripts/camera/vcr_manager_model.h"
#include "tools/demo/demomodelobject.h"
#include "tools/demo/demotextures.h"

namespace tvm_tools
{
namespace
{
constexpr uint32_t kBase = 0x1000;
constexpr uint32_t kMessageQueue = 0x8000;
// The second flag of objects a pause leaves in the update.
constexpr uint32_t kKeptActive = 0x8000000;

// Instance keys of the main world's bin; an instance's own variables take the next key.
constexpr uint32_t kMenuInstance = 0x0E003300;
constexpr uint32_t kRewindInstance = 0x0E003302;

GaoDesc Plain(const char* name, uint32_t secondMask = 0)
{
    GaoDesc d;
    d.name = name;
    d.identity = kBase | kMessageQueue;
    d.secondMask = secondMask;
    return d;
}

// The menu object's visual: the geometry and the material list of its pictures, blended by alpha, the vertex
// colours shading them and carrying the backdrop's opacity.
DemoTextureCarrier Backdrop()
{
    DemoTextureCarrier backdrop;
    backdrop.geometryKey = 0x0E005C10;
    backdrop.listKey = 0x0E005C11;
    backdrop.firstMaterialKey = 0x0E005C20;
    backdrop.textures = DemoBackdropTextures();
    backdrop.levelFlags = 3u << 13 | 1u << 16;
    return backdrop;
}
} // namespace

// The backdrop is a full-screen tube of the menu object's sub-material 4, its vertex colours black at the top
// and the bottom and twice the picture's across the middle: a dark picture four fifths opaque there dims the
// level under the pages, a little less across the middle.
std::vector<DemoTexture> DemoBackdropTextures()
{
    constexpr uint32_t kFirstTexture = 0x0E005C30;
    constexpr uint32_t kDimSubMaterial = 4;
    std::vector<DemoTexture> textures;
    for (uint32_t i = 0; i < kDimSubMaterial; ++i)
    {
        textures.push_back(SolidTexture(kFirstTexture + i, 1, 1, 0));
    }
    textures.push_back(
        SolidTexture(kFirstTexture + kDimSubMaterial, kDemoBackdropWidth, kDemoBackdropHeight, 0xD0101420));
    return textures;
}

void ShareDemoBackdrop(WorldArchive& archive, uint32_t worldKey)
{
    for (const DemoTexture& texture : DemoBackdropTextures())
    {
        AddDemoTextureToWorld(archive, worldKey, texture);
    }
}

std::vector<uint32_t> AddDemoPause(WorldArchive& archive, uint32_t worldKey)
{
    GaoDesc menu = Plain("MenuInGame", kKeptActive);
    AddDemoTextureVisual(archive, worldKey, Backdrop(), menu);
    AddDemoModelObject(archive, scripts::MenuInGame::kObjectKey, menu, scripts::MenuInGame::kModel, kMenuInstance, {});
    AddDemoModelObject(archive, scripts::VCR_Manager::kObjectKey, Plain("VCR_Manager"), scripts::VCR_Manager::kModel,
                       kRewindInstance, {});
    return {scripts::MenuInGame::kObjectKey, scripts::VCR_Manager::kObjectKey};
}

} // namespace tvm_tools
