#ifndef HOST_VIEW_H
#define HOST_VIEW_H

#include <lang/Object.h>

namespace host
{
/** A view: its size in points, the scale from points to its drawable's pixels, and its layout pass. */
class View : public lang::Object
{
public:
    View(float width, float height);
    ~View() override;

    float width() const { return m_width; }
    float height() const { return m_height; }
    /** Set by the window when the interface rotates; the next layout pass follows. */
    void setSize(float width, float height);

    /** 1 until set. */
    float contentScaleFactor() const { return m_scale; }
    void setContentScaleFactor(float scale) { m_scale = scale; }
    /** The drawable's size: the size times the scale, truncated. */
    int pixelWidth() const;
    int pixelHeight() const;

    /** The window's layout pass: after the window is shown and after every rotation. */
    virtual void layoutSubviews();

private:
    float m_width;
    float m_height;
    float m_scale;
};
} // namespace host

#endif
