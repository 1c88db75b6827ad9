/*
 * One byte buffer holding floats, then 16-bit integers, then a guard pattern that reveals writes
 * past the end. The floats come first so that both arrays stay aligned.
 */
#include <gr/SortBuffer.h>
#include <lang/Assert.h>
#include <cstring>

namespace gr
{
namespace
{
unsigned char const GUARD[4] = {0x6F, 0x6B, 0x21, 0x00};
} // namespace

SortBuffer::SortBuffer() : m_floats(0), m_shorts(0) {}

SortBuffer::~SortBuffer()
{
    ORV_ASSERT(m_buf.size() == 0 || m_buf.size() > 4);
    ORV_ASSERT(m_buf.empty() || guardIntact());
}

// The old guard is checked before the counts change, since they locate it. With 3 shorts and 2
// floats the guard sits at 8 + 6 = 14. The buffer never shrinks, and growing it can invalidate
// pointers taken earlier.
void SortBuffer::reset(int shorts, int floats)
{
    ORV_ASSERT(shorts >= 0 && floats >= 0);
    ORV_ASSERT(m_buf.empty() || guardIntact());
    m_shorts = shorts;
    m_floats = floats;
    std::size_t const size = guardOffset() + sizeof(GUARD);
    if (m_buf.size() < size)
        m_buf.resize(size);
    std::memcpy(m_buf.data() + guardOffset(), GUARD, sizeof(GUARD));
}

float* SortBuffer::floats()
{
    ORV_ASSERT(!m_buf.empty());
    return reinterpret_cast<float*>(m_buf.data());
}

std::uint16_t* SortBuffer::shorts()
{
    ORV_ASSERT(!m_buf.empty());
    return reinterpret_cast<std::uint16_t*>(m_buf.data() + sizeof(float) * static_cast<std::size_t>(m_floats));
}

bool SortBuffer::guardIntact() const
{
    return m_buf.size() >= guardOffset() + sizeof(GUARD) &&
           std::memcmp(m_buf.data() + guardOffset(), GUARD, sizeof(GUARD)) == 0;
}

std::size_t SortBuffer::guardOffset() const
{
    return sizeof(float) * static_cast<std::size_t>(m_floats) + sizeof(std::uint16_t) * static_cast<std::size_t>(m_shorts);
}
} // namespace gr
