/*
 * Texture's construction with its class identifier, and its full-size rectangle from the origin.
 */
#include <gr/Texture.h>

namespace gr
{
Texture::Texture() : BaseTexture(CLASSID_TEXTURE) {}

Texture::~Texture() {}

Rect Texture::rect() const
{
    return Rect(0, 0, width(), height());
}
} // namespace gr
