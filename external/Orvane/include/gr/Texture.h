#ifndef GR_TEXTURE_H
#define GR_TEXTURE_H

#include <gr/BaseTexture.h>
#include <gr/Rect.h>
#include <string>

namespace gr
{
/** A 2D texture. */
class Texture : public BaseTexture
{
public:
    Texture();
    ~Texture() override;

    /** (0, 0, width, height). */
    virtual Rect rect() const;
    /**
     * The pixel data and its pitch in bytes.
     * @exception GraphicsException "Texture readback is not supported by OpenGL ES" in both GL backends.
     */
    virtual void getData(void** data, int* pitch) const = 0;
    virtual std::string const& getName() const = 0;
    virtual void setName(std::string const& name) = 0;
};
} // namespace gr

#endif
