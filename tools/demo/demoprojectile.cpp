/*
 * Writes two cube objects and a scripted projectile into the archive, each in direct and streamed
 * form, with the projectile's model variables holding the cubes' keys as its templates.
 */
#include "tools/demo/demoprojectile.h"

#include "scripts/enemies/brute/enemies_projectile_model.h"
#include "tools/demo/demomodelobject.h"
#include "tools/demo/demovisual.h"

namespace tvm_tools
{
namespace
{
constexpr uint32_t kInstance = 0x0E002801; // its own variables take the next key
constexpr uint32_t kMessageQueue = 0x8000;
constexpr Vec3 kUnder{0.0f, 0.0f, -6.0f};
// Its Y axis, which it flies along, turned to +x.
constexpr float kTowardEast = -1.5707963f;
} // namespace

std::vector<uint32_t> AddDemoProjectile(WorldArchive& archive, uint32_t graphicKey, uint32_t materialKey)
{
    constexpr Vec3 kVisualSize{kDemoProjectileSize, kDemoProjectileSize, kDemoProjectileSize};
    constexpr Vec3 kImpactSize{kDemoImpactSize, kDemoImpactSize, 0.05f};
    const GaoDesc visual = DemoCubeBlock("ProjectileVisual", 0, kUnder, kVisualSize, graphicKey, materialKey);
    const GaoDesc impact = DemoCubeBlock("ProjectileImpact", 0, kUnder, kImpactSize, graphicKey, materialKey);
    archive.Add(kDemoProjectileVisual, WriteGao(visual, Form::Direct), WriteGao(visual, Form::Streamed));
    archive.Add(kDemoProjectileImpact, WriteGao(impact, Form::Direct), WriteGao(impact, Form::Streamed));

    GaoDesc projectile;
    projectile.name = "Projectile";
    projectile.identity = 0x1000 | 0x2000 | kMessageQueue;
    // A turn of -90 degrees about Z takes the Y axis (-sin, cos) to (1, 0).
    projectile.matrix =
        TurnedAboutZ(kDemoProjectileStart.x, kDemoProjectileStart.y, kDemoProjectileStart.z, kTowardEast);
    // This call adds the model's own items along with the instance, so another object of the same
    // model would go through AddDemoModelInstanceObject instead.
    AddDemoModelObject(archive, kDemoProjectile, projectile, scripts::Enemies_Projectile::kModel, kInstance,
                       {{"mo_VisualTemplate", kDemoProjectileVisual}, {"mo_ImpactTemplate", kDemoProjectileImpact}});
    // The templates are returned too, since the caller lists them in the world beside the
    // projectile.
    return {kDemoProjectileVisual, kDemoProjectileImpact, kDemoProjectile};
}

} // namespace tvm_tools
