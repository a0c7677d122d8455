/*
 * Writes the cinematic, the feedback manager and the driver into a world archive and returns their
 * object keys. The flyover's points become an event track list stored as an item of its own, which
 * the cinematic object names by key.
 */
#include "tools/demo/democinematic.h"

#include "scripts/camera/cinematic_model.h"
#include "scripts/camera/fx_manager.h"
#include "scripts/camera/fx_manager_model.h"
#include "scripts/demo/democinematicdriver_model.h"
#include "tools/archive/eventtrackwriter.h"
#include "tools/demo/demomodelobject.h"
#include "tools/demo/demotracks.h"

namespace tvm_tools
{
namespace
{
constexpr uint32_t kBase = 0x1000;
constexpr uint32_t kMessageQueue = 0x8000;
constexpr uint32_t kEventTracks = 0x2000000;

// Instance keys of the main world's bin; an instance's own variables take the next key.
constexpr uint32_t kCinematicInstance = 0x0E001F11;
constexpr uint32_t kCinematicTracks = 0x0E001F14;
constexpr uint32_t kFxManagerInstance = 0x0E001F18;
// Play mode 3: played once, skippable once played; no input value of its own.
constexpr uint32_t kPlayOnce = 3;
// All bits set, which reads as -1 in a signed variable.
constexpr uint32_t kNoValue = 0xFFFFFFFFu;
// Seconds from one flyover key to the next: three keys lie at 0, 1 and 2, which gives the flight
// its two seconds.
constexpr uint16_t kKeyApart = 1;

GaoDesc Plain(const char* name, uint32_t identity, const Vec3& at = {})
{
    GaoDesc d;
    d.name = name;
    d.identity = kBase | identity;
    d.matrix = Translation(at.x, at.y, at.z);
    return d;
}
} // namespace

std::vector<uint32_t> AddDemoCinematic(WorldArchive& archive)
{
    namespace driver = scripts::DemoCinematicDriver;
    // The driver's model has its own constant for the cinematic it plays. If the two keys drifted
    // apart, the driver would name an object that is not in the archive, so the build stops
    // instead.
    static_assert(driver::kCinematicObject == kDemoCinematic);
    const std::vector<Vec3> flyover(std::begin(kDemoFlyover), std::end(kDemoFlyover));
    const EveListDesc tracks = DemoFlightTracks(flyover, kKeyApart);
    archive.Add(kCinematicTracks, WriteEventTrackList(tracks, Form::Direct),
                WriteEventTrackList(tracks, Form::Streamed));
    // The object is placed at the flyover's first point, where its tracks begin. The event track
    // flag in its identity goes with the track key set on the next line.
    GaoDesc cinematic = Plain("Cinematic", kMessageQueue | kEventTracks, kDemoFlyover[0]);
    cinematic.extended.eventTrackKey = kCinematicTracks;
    AddDemoModelObject(archive, kDemoCinematic, cinematic, scripts::Cinematic::kModel, kCinematicInstance,
                       {{"mi_PlayMode", kPlayOnce}, {"mi_OwnerKey", kDemoCinematic}, {"mi_IOValue", kNoValue}});
    AddDemoModelObject(archive, scripts::FX_Manager::kObjectKey, Plain("FX_Manager", kMessageQueue),
                       scripts::FX_Manager::kModel, kFxManagerInstance, {});
    // The driver's instance key comes from its model description, while the other two use keys
    // chosen above.
    AddDemoModelObject(archive, driver::kObjectKey, Plain("CinematicDriver", 0), driver::kModel, driver::kInstanceKey,
                       {});
    return {kDemoCinematic, scripts::FX_Manager::kObjectKey, driver::kObjectKey};
}

} // namespace tvm_tools
