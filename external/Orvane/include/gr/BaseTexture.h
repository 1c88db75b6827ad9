#ifndef GR_BASETEXTURE_H
#define GR_BASETEXTURE_H

#include <gr/ContextObject.h>
#include <gr/SurfaceFormat.h>

namespace gr
{
/** The type that shader texture parameters take. */
class BaseTexture : public ContextObject
{
public:
    explicit BaseTexture(ClassId classId);
    ~BaseTexture() override;

    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual SurfaceFormat format() const = 0;

    /**
     * Copies width by height pixels of the given format, pitch bytes per row, into mip level
     * mip at x, y. The pitch must hold a row, the rectangle must lie inside the level, and the
     * format must be the texture's (programming errors); compressed formats upload the whole level.
     */
    virtual void blt(int x, int y, void const* data, int pitch, int mip, int width, int height,
                     SurfaceFormat const& format) = 0;
    virtual void clear() = 0;
};
} // namespace gr

#endif
