#ifndef TESTS_GR_GL_DRAWING2DSUPPORT_H
#define TESTS_GR_GL_DRAWING2DSUPPORT_H

#include "GLTestSupport.h"
#include <gr/Image.h>
#include <gr/Rect.h>
#include <gr/SurfaceFormat.h>

namespace gltest
{
Rgba const BLACK = {0, 0, 0, 255};

/** Paints the rectangle (left, top, right, bottom) of the picture. */
void paint(Pixels& pixels, gr::Rect const& rect, Rgba colour);
/** Random opaque pixels. */
Pixels randomOpaque(int width, int height, unsigned seed);

/**
 * GLTest with the 2D shaders: the bundle root is the data folder, so the OpenGL ES 2.0 effects
 * load, and the screen starts black. The statistics start at 0.
 */
class Drawing2DTest : public GLTest
{
protected:
    void SetUp() override;

    /** A new screen of that portrait size in the orientation (see openGL), cleared to black. */
    void open2D(int width, int height, gr::Context::OrientationType orientation = gr::Context::ORIENTATION_PORTRAIT);
    /** Clears the screen to black and resets the statistics. */
    void clearScreen();
    /** Flushes the batch, then reads the screen. */
    Pixels drawn();
    /** An image holding the pixels, A8B8G8R8 or (their alpha dropped) B8G8R8. */
    lang::Ptr<gr::Image> image(Pixels const& pixels,
                               gr::SurfaceFormat::SurfaceFormatType format = gr::SurfaceFormat::SURFACE_A8B8G8R8);
    gr::Context::Statistics const& statistics() const { return m_context->statistics(); }
};
} // namespace gltest

#endif
