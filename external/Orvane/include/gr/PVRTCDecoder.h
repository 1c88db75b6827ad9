#ifndef GR_PVRTCDECODER_H
#define GR_PVRTCDECODER_H

namespace gr
{
/** A colour in the PVRTC decoder: 5-bit channels and 4-bit alpha from a word, 8-bit ones once upscaled. */
struct PVRTCColour
{
    int red;
    int green;
    int blue;
    int alpha;
};

/** One 64-bit PVRTC word: 32 modulation bits, then colour A (low 16 bits) and colour B (high 16 bits). */
struct PVRTCWord
{
    unsigned int modulationData;
    unsigned int colourData;
};

/** Colour A of a word's colour data; its lowest bit is the modulation mode, not colour. */
PVRTCColour getColourA(unsigned int colourData);
/** Colour B of a word's colour data. */
PVRTCColour getColourB(unsigned int colourData);

/**
 * Upscales the colours of four neighbouring words (P top-left, Q top-right, R bottom-left,
 * S bottom-right) bilinearly over the word-sized area between their centres: 4 rows of 8
 * pixels for 2 bits per pixel, of 4 for 4. Writes 8-bit channels, rows top first.
 */
void interpolateColours(PVRTCColour const& P, PVRTCColour const& Q, PVRTCColour const& R, PVRTCColour const& S,
                        PVRTCColour* pixels, int bpp);

/**
 * Unpacks a word's modulation into the [x][y] grids of a 2 by 2 group of words, at the pixel
 * offset of the word in the group. 4 bits per pixel stores eighths (14 meaning 4 with
 * punch-through alpha); 2 bits per pixel stores raw codes and the word's mode.
 */
void unpackModulations(PVRTCWord const& word, int offsetX, int offsetY, int values[16][8], int modes[16][8],
                       int bpp);

/** The modulation in eighths at (x, y) of the group, interpolating the 2-bit modes' missing pixels. */
int getModulationValues(int const values[16][8], int const modes[16][8], unsigned int x, unsigned int y, int bpp);

/** The position of word (XPos, YPos) in the twiddled order of an XSize by YSize grid of words. */
unsigned int TwiddleUV(unsigned int XSize, unsigned int YSize, unsigned int XPos, unsigned int YPos);

/**
 * Decodes a PVRTC image (do2bitMode 1 for 2 bits per pixel, 0 for 4) into width by height
 * 32-bit pixels of the bytes red, green, blue, alpha. Images below 16 (2 bpp) or 8 (4 bpp)
 * by 8 pixels are decoded at that size and the visible part copied out. The grid of words
 * must be a power of two each way and cover the image exactly. Returns the compressed bytes read.
 */
int decompressPVRTC(void const* data, int do2bitMode, int width, int height, unsigned char* output);
} // namespace gr

#endif
