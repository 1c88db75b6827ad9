/*
 * Base defaults: perspective correction and wireframe colour are ignored, while a call to
 * setOpacity reaches a failing assertion.
 */
#include <gr/Primitive.h>
#include <lang/Assert.h>

namespace gr
{
Primitive::Primitive() : ContextObject(CLASSID_PRIMITIVE) {}

Primitive::~Primitive() {}

void Primitive::setPerspectiveCorrection(int) {}

void Primitive::setOpacity(int)
{
    ORV_ASSERT(false);
}

void Primitive::setWireframeColor(int) {}
} // namespace gr
