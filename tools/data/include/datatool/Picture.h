#ifndef DATATOOL_PICTURE_H
#define DATATOOL_PICTURE_H

#include <cstdint>
#include <string>
#include <vector>

namespace datatool
{
/** An RGBA picture, rows top first, read from and written to image files through the engine's codecs. */
class Picture
{
public:
    Picture() : m_width(0), m_height(0) {}
    /** Transparent black. */
    Picture(int width, int height);

    /** Reads an image file (BMP, TGA, JPEG, PNG or PVR); Error naming the file when it fails. */
    static Picture read(std::string const& path);
    /** Writes a PNG file; Error naming the file when it fails. */
    void writePNG(std::string const& path) const;

    int width() const { return m_width; }
    int height() const { return m_height; }
    /** R, G, B, A of the pixel. */
    std::uint8_t const* at(int x, int y) const { return &m_rgba[index(x, y)]; }
    std::uint8_t* at(int x, int y) { return &m_rgba[index(x, y)]; }

    /** Copies the w by h rectangle at (sx, sy) of source to (x, y); parts outside either picture are dropped. */
    void copy(Picture const& source, int sx, int sy, int w, int h, int x, int y);

private:
    int m_width;
    int m_height;
    std::vector<std::uint8_t> m_rgba;

    std::size_t index(int x, int y) const
    {
        return (static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)) * 4;
    }
};
} // namespace datatool

#endif
