/*
 * Maps sparse GL capability numbers to small dense slots, so that on/off flags can live in a plain
 * array. Both operators go through slot, which uses a table built at compile time for the low
 * range and switchSlot for the rest.
 */
#include <gr/gl/GL_Caps.h>
#include <lang/Assert.h>

namespace gr
{
namespace ORVANE_GL_NAMESPACE
{
namespace
{
// GL_TEXTURE_2D stands for unit 0; the seven values after it are the keys of units 1 to 7.
constexpr GLenum TEXTURE_UNIT_KEYS = GL_TEXTURE_2D;
constexpr GLenum TEXTURE_UNIT_COUNT = 8;

constexpr int switchSlot(GLenum cap)
{
    // The third key after GL_TEXTURE_2D gives slot 3. These keys take slots 0 to 7, so the switch
    // starts at 8.
    if (cap >= TEXTURE_UNIT_KEYS && cap < TEXTURE_UNIT_KEYS + TEXTURE_UNIT_COUNT)
        return static_cast<int>(cap - TEXTURE_UNIT_KEYS);
    switch (cap)
    {
    case GL_CULL_FACE: return 8;
    case GL_POLYGON_OFFSET_FILL: return 9;
    case GL_SAMPLE_ALPHA_TO_COVERAGE: return 10;
    case GL_SAMPLE_COVERAGE: return 11;
    case 0x80AB: return 12;
    case GL_SCISSOR_TEST: return 13;
    case GL_STENCIL_TEST: return 14;
    case GL_DEPTH_TEST: return 15;
    case GL_BLEND: return 16;
    case GL_DITHER: return 17;
#if ORVANE_GLES == 1
    case GL_VERTEX_ARRAY: return 18;
    case GL_NORMAL_ARRAY: return 19;
    case GL_COLOR_ARRAY: return 20;
    case GL_TEXTURE_COORD_ARRAY: return 21;
    case GL_NORMALIZE: return 22;
    case GL_RESCALE_NORMAL: return 23;
    case 0x3000: return 24;
    case 0x3001: return 25;
    case 0x3002: return 26;
    case 0x3003: return 27;
    case 0x3004: return 28;
    case 0x3005: return 29;
    case GL_FOG: return 30;
    case GL_LIGHTING: return 31;
    case GL_COLOR_MATERIAL: return 32;
    case GL_LIGHT0: return 33;
    case GL_POINT_SMOOTH: return 34;
    case GL_LINE_SMOOTH: return 35;
    case GL_MULTISAMPLE: return 36;
    case GL_SAMPLE_ALPHA_TO_ONE: return 37;
    case GL_ALPHA_TEST: return 38;
    case GL_COLOR_LOGIC_OP: return 39;
    case GL_POINT_SIZE_ARRAY_OES: return 40;
    case GL_POINT_SPRITE_OES: return 41;
#endif
    default: return -1;
    }
}

// GL_POINT_SMOOTH (0x0B10) to GL_SCISSOR_TEST (0x0C11).
constexpr GLenum LOW_FIRST = 0x0B00;
constexpr GLenum LOW_COUNT = 0x120;

// Holds the answers of switchSlot for the low range, -1 included. GL_CULL_FACE is 0x0B44, so entry
// 0x44 holds 8. Slots end at 41, which fits a signed char.
struct LowSlots
{
    signed char slot[LOW_COUNT];

    constexpr LowSlots() : slot()
    {
        for (GLenum i = 0; i < LOW_COUNT; ++i)
            slot[i] = static_cast<signed char>(switchSlot(LOW_FIRST + i));
    }
};

constexpr LowSlots LOW_SLOTS;
} // namespace

GL_Caps::GL_Caps()
{
    for (bool& enabled : m_enabled)
        enabled = false;
#if ORVANE_GLES == 1
    // GLES 1 starts with multisampling enabled, so the flag must start out true as well.
    m_enabled[slot(GL_MULTISAMPLE)] = true;
#endif
}

// Returns a reference, so callers can write the flag. An unknown capability has slot -1, which the
// assert rejects before it is used as an index.
bool& GL_Caps::operator[](GLenum cap)
{
    int const i = slot(cap);
    ORV_ASSERT(i >= 0);
    return m_enabled[i];
}

bool GL_Caps::operator[](GLenum cap) const
{
    int const i = slot(cap);
    ORV_ASSERT(i >= 0);
    return m_enabled[i];
}

// GLenum is unsigned, so a value below LOW_FIRST wraps to a huge number and fails the range test;
// one comparison covers both ends.
int GL_Caps::slot(GLenum cap)
{
    // Most capabilities lie in one small range, looked up in a table; the rest by the switch.
    if (cap - LOW_FIRST < LOW_COUNT)
        return LOW_SLOTS.slot[cap - LOW_FIRST];
    return switchSlot(cap);
}
} // namespace ORVANE_GL_NAMESPACE
} // namespace gr
