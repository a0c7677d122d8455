/*
 * Adds an object that has nothing but a name and its AI model, and gives back the object's key.
 */
#include "tools/demo/demotracer.h"

#include "tools/demo/demomodelobject.h"

namespace tvm_tools
{

uint32_t AddDemoTracer(WorldArchive& archive)
{
    namespace tracer = scripts::DemoTracer;
    GaoDesc object;
    object.name = "Tracer";
    AddDemoModelObject(archive, tracer::kObjectKey, object, tracer::kModel, tracer::kInstanceKey, {});
    return tracer::kObjectKey;
}

} // namespace tvm_tools
