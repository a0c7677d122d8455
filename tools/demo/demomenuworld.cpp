#include "tools/demo/demomenuworld.h"

#include "scripts/camera/mainmenu_model.h"
#include "scripts/camera/menus_model.h"
#include "tools/demo/demomenus.h"
#include "tools/demo/demomodelobject.h"
#include "tools/demo/demopause.h"
#include "tools/demo/demovisual.h"

namespace tvm_tools
{
namespace
{
constexpr uint32_t kBase = 0x1000;
constexpr uint32_t kMessageQueue = 0x8000;

constexpr uint32_t kStartObjects = kDemoMenuStartWorld + 0x01;
constexpr uint32_t kMenusInstance = kDemoMenuStartWorld + 0x03;
constexpr uint32_t kTitleObjects = kDemoTitleWorld + 0x01;
constexpr uint32_t kMainMenuInstance = kDemoTitleWorld + 0x02;

GaoDesc Plain(const char* name, const Vec3& at = {})
{
    GaoDesc d;
    d.name = name;
    d.identity = kBase | kMessageQueue;
    d.matrix = Translation(at.x, at.y, at.z);
    return d;
}

void AddWorld(WorldArchive& archive, uint32_t key, uint32_t objectList, const char* name,
              const std::vector<uint32_t>& objects)
{
    WowDesc world;
    world.name = name;
    world.objectListKey = objectList;
    archive.Add(key, WriteWow(world, Form::Direct), WriteWow(world, Form::Streamed));
    archive.Add(objectList, WriteKeyList(objects, Form::Direct), WriteKeyList(objects, Form::Streamed));
    archive.AddWorldBin(key);
}
} // namespace

void AddDemoMenuWorlds(WorldArchive& archive, uint32_t graphicKey, uint32_t materialKey,
                       const std::vector<uint32_t>& sharedObjects)
{
    AddDemoModelObject(archive, kDemoMenusObject, Plain("Menus"), scripts::Menus::kModel, kMenusInstance, {});
    AddWorld(archive, kDemoMenuStartWorld, kStartObjects, "10 menu start", {kDemoMenusObject});

    // The target stands where the camera will and looks along its -y, at the backdrop.
    const GaoDesc target = Plain("TitleCamera", kDemoTitleCameraAt);
    archive.Add(kDemoTitleTarget, WriteGao(target, Form::Direct), WriteGao(target, Form::Streamed));
    // The backdrop is the grey panel behind the main page's list of buttons, 7.5 units before the camera: 70
    // pixels a unit there, so 6 wide and 4.5 high it stands a margin round the list (from 150 to 437 pixels
    // down), its middle 0.09 above the view's, where the list's is.
    const GaoDesc backdrop = DemoCubeBlock("TitleBackdrop", 0, {0.0f, 0.0f, kDemoTitleCameraAt.z + 0.09f},
                                           {6.0f, 1.0f, 4.5f}, graphicKey, materialKey);
    archive.Add(kDemoTitleBackdrop, WriteGao(backdrop, Form::Direct), WriteGao(backdrop, Form::Streamed));
    AddDemoModelObject(archive, scripts::MainMenu::kObjectKey, Plain("MainMenu"), scripts::MainMenu::kModel,
                       kMainMenuInstance, {{"mo_CameraTarget", kDemoTitleTarget}});
    std::vector<uint32_t> title = {kDemoTitleTarget, kDemoTitleBackdrop, scripts::MainMenu::kObjectKey,
                                   kDemoMenuImagesObject};
    title.insert(title.end(), sharedObjects.begin(), sharedObjects.end());
    AddWorld(archive, kDemoTitleWorld, kTitleObjects, "11 title", title);
    ShareDemoMenuImages(archive, kDemoTitleWorld);
    // The title world is the first to load the shared in-game menu: its texture pass asks for its pictures.
    ShareDemoBackdrop(archive, kDemoTitleWorld);
}

} // namespace tvm_tools
