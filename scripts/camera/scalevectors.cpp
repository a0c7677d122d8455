/*
 * Multiplies the vectors in an object's first vector array by a factor, finding that array through
 * the model's variable descriptors rather than by name. An object without an instance, model or
 * variables is left untouched.
 */
#include "scripts/camera/scalevectors.h"

#include "engine/ai/airegistry.h"
#include "engine/ai/aitypes.h"
#include "engine/base/mathtypes.h"
#include "scripts/kit/description.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

#include <algorithm>

namespace scripts::camera
{
namespace
{
constexpr std::uint32_t kScaledVectors = 5;

// The descriptor's type id: the loader turns the ids into type indices once the variables are linked.
std::uint16_t TypeIdOf(const AI_Variables& variables, const AI_VarDesc& desc)
{
    if (!variables.converted)
    {
        return desc.type;
    }
    // An index beyond the type table gives 0 instead of being looked up.
    return desc.type < AI_kTypeCount ? AI_TypeId(desc.type) : 0;
}
} // namespace

void fn_ScaleVectors(ObjRef object, float factor)
{
    Procedure frame(object);
    AI_Instance* self = frame.instance();
    const AI_Variables* variables = self && self->model ? self->model->variables : nullptr;
    if (!variables)
    {
        return;
    }
    for (std::uint32_t d = 0; d < variables->descCount; ++d)
    {
        const AI_VarDesc& desc = variables->descs[d];
        // Only a one-dimensional array of vectors qualifies; single vectors and arrays of other
        // types are passed over.
        if (AI_ShapeDims(desc.shape) != 1 || TypeIdOf(*variables, desc) != type::Vector)
        {
            continue;
        }
        const Array<MATH_Vector> array{desc.offset, AI_ShapeCount(desc.shape)};
        // The array's own offset holds its fill count, limited here to the capacity. With 7 filled
        // of 10, the loop below scales the first 5.
        const std::uint32_t filled = std::min(Get(self, Var<std::uint32_t>{desc.offset}), array.count);
        for (std::uint32_t i = 0; i < std::min(filled, kScaledVectors); ++i)
        {
            MATH_Vector v = GetAt(self, array, i);
            SetAt(self, array, i, MATH_Vector{v.x * factor, v.y * factor, v.z * factor});
        }
        // Ends after the first matching array, even an empty one; later vector arrays keep their
        // values.
        return;
    }
}

} // namespace scripts::camera
