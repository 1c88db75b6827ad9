#ifndef GR_ETCDECODER_H
#define GR_ETCDECODER_H

#include <cstddef>

namespace gr
{
/** The ETC1 intensity modifiers: 8 tables of 4, in the order of the pixel index values 0 to 3. */
extern int const mod[8][4];

/** The differential and flip bits of a block's first 32-bit word, read little-endian. */
unsigned int const ETC_DIFF = 0x02000000;
unsigned int const ETC_FLIP = 0x01000000;

/**
 * One pixel of an ETC1 block: the base colour of its sub-block plus the modifier that its
 * index selects from table modTable, clamped to 0 to 255. modBlock is the block's second
 * 32-bit word read little-endian. Returns the pixel whose little-endian bytes are red,
 * green, blue and 255.
 */
unsigned int modifyPixel(int red, int green, int blue, int x, int y, unsigned int modBlock, int modTable);

/**
 * Decodes width by height pixels from rows of 8-byte blocks ((width + 3) / 4 blocks a row) into
 * 32-bit pixels of the bytes red, green, blue, 255, rows dstPitch bytes apart. Only the
 * width by height pixels are written.
 */
void ETCTextureDecompress(void const* src, unsigned int width, unsigned int height, void* dst, std::size_t dstPitch);

/** ETCTextureDecompress with rows of width pixels; the mode is not used (pass 0). */
void decompressETC(void const* src, unsigned int const& width, unsigned int const& height, void* dst,
                   int const& mode);
} // namespace gr

#endif
