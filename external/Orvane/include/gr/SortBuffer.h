#ifndef GR_SORTBUFFER_H
#define GR_SORTBUFFER_H

#include <cstdint>
#include <vector>

namespace gr
{
/**
 * Scratch memory for one triangle sort at a time: the floats (one distance per triangle), then
 * the 16-bit entries (the triangle order and room for the reordered index list), then the four
 * guard bytes "ok!" and a zero. The buffer only grows.
 */
class SortBuffer
{
public:
    SortBuffer();
    /** Requires the guard of the last layout to be intact. */
    ~SortBuffer();

    /** Lays the buffer out for shorts 16-bit entries after floats floats. */
    void reset(int shorts, int floats);

    float* floats();
    std::uint16_t* shorts();
    /** Whether the bytes after the last layout still hold the guard. */
    bool guardIntact() const;

    SortBuffer(SortBuffer const&) = delete;
    SortBuffer& operator=(SortBuffer const&) = delete;

private:
    std::vector<unsigned char> m_buf;
    int m_floats;
    int m_shorts;

    std::size_t guardOffset() const;
};
} // namespace gr

#endif
