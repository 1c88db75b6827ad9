/*
 * Replaces a range of the field's text, after cutting the range to fit and asking the delegate,
 * which can refuse.
 */
#include <host/TextField.h>

namespace host
{
TextField::TextField() : m_delegate(nullptr)
{
}

bool TextField::edit(size_t start, size_t length, std::string const& replacement)
{
    if (start > m_text.size())
        start = m_text.size();
    // Compared with what is left, because start + length could overflow.
    if (length > m_text.size() - start)
        length = m_text.size() - start;
    if (m_delegate && !m_delegate->shouldChange(*this, start, length, replacement))
        return false;
    m_text.replace(start, length, replacement);
    return true;
}
} // namespace host
