#include <img/ImageReader.h>
#include <io/IOException.h>
#include <lang/throwError.h>
#include "ImageSize.h"
#include "JpegDecoder.h"

namespace img
{
void ImageReader::readHeader_jpg()
{
    m_jpeg = new JpegDecoder(*m_in);
    m_jpeg->readHeader();
    // Refused before decompression allocates anything for the size.
    if (!detail::validImageSize(m_jpeg->imageWidth(), m_jpeg->imageHeight()))
        lang::throwError(io::IOException(
            detail::invalidImageSize(m_in->toString(), m_jpeg->imageWidth(), m_jpeg->imageHeight())));
    m_jpeg->start();
    int const components = m_jpeg->outputComponents();
    if (components != 3)
        lang::throwError(io::IOException(lang::Format("Grayscale JPG ({0}) is not supported", m_in->toString())));
    m_width = m_jpeg->outputWidth();
    m_height = m_jpeg->outputHeight();
    m_bitsPerPixel = 8 * components;
    m_pitch = components * m_width;
    m_mipLevels = 1;
    m_surfaces = 1;
    m_bottomUp = false;
    m_fmt = gr::SurfaceFormat::SURFACE_B8G8R8;
}
} // namespace img
