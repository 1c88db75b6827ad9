/*
 * Keeps a width and height and multiplies them by a scale, which starts at 1, to give whole
 * pixels, dropping the fraction.
 */
#include <host/View.h>

namespace host
{
View::View(float width, float height) : m_width(width), m_height(height), m_scale(1)
{
}

View::~View()
{
}

void View::setSize(float width, float height)
{
    m_width = width;
    m_height = height;
}

int View::pixelWidth() const
{
    return static_cast<int>(m_width * m_scale);
}

int View::pixelHeight() const
{
    return static_cast<int>(m_height * m_scale);
}

void View::layoutSubviews()
{
}
} // namespace host
