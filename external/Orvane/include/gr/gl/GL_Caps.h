#ifndef GR_GL_GL_CAPS_H
#define GR_GL_GL_CAPS_H

#include <gr/gl/GL_Api.h>
#include <cstddef>

namespace gr
{
namespace ORVANE_GL_NAMESPACE
{
/**
 * The remembered enable state of each capability the state cache knows (GL_TEXTURE_2D + unit
 * for each texture unit), each in a slot of its own found by a table or a switch, so that a lookup costs
 * no search and a copy of the cache no allocation. Used like a map that holds exactly the
 * known capabilities.
 */
class GL_Caps
{
public:
    /** Every known capability off, except GL_MULTISAMPLE in OpenGL ES 1.1. */
    GL_Caps();

    /** 1 for a known capability, else 0. */
    std::size_t count(GLenum cap) const { return slot(cap) >= 0 ? 1 : 0; }
    /** The state of a known capability; any other is a fatal assertion. */
    bool& operator[](GLenum cap);
    bool operator[](GLenum cap) const;

private:
    enum
    {
#if ORVANE_GLES == 1
        SLOTS = 42
#else
        SLOTS = 18
#endif
    };

    bool m_enabled[SLOTS];

    /** The capability's slot, or -1 for one the cache does not know. */
    static int slot(GLenum cap);
};
} // namespace ORVANE_GL_NAMESPACE
} // namespace gr

#endif
