#ifndef GR_DXTDECODER_H
#define GR_DXTDECODER_H

namespace gr
{
/** The colour half of a DXT block: two little-endian R5G6B5 end colours, then four rows of 2-bit indices. */
struct DXTColBlock
{
    unsigned char col0[2];
    unsigned char col1[2];
    unsigned char row[4];
};

/**
 * The four colours of a colour block as 0xAARRGGBB. Without fourColours, a block whose first
 * colour is not above its second has three colours and transparent black (the DXT1 rule).
 */
void getBlockColorsA8R8G8B8(DXTColBlock const* block, unsigned int* colors, bool fourColours = false);

/** The 16 pixels of an 8-byte DXT1 block as 0xAARRGGBB, rows top first. */
void decodeBlockDXT1(void const* block, unsigned int* pixels);
/** The 16 pixels of a 16-byte DXT3 block as 0xAARRGGBB, rows top first. */
void decodeBlockDXT3(void const* block, unsigned int* pixels);
/** The 16 pixels of a 16-byte DXT5 block as 0xAARRGGBB, rows top first. */
void decodeBlockDXT5(void const* block, unsigned int* pixels);

/** Pixel (x, y) of DXT5 data whose rows of blocks are pitch bytes apart, as 0xAARRGGBB. */
unsigned int getPixelDXT5(int x, int y, void const* data, int pitch);
} // namespace gr

#endif
