/*
 * Passes the class id to ContextObject and adds nothing else.
 */
#include <gr/BaseTexture.h>

namespace gr
{
BaseTexture::BaseTexture(ClassId classId) : ContextObject(classId) {}

BaseTexture::~BaseTexture() {}
} // namespace gr
