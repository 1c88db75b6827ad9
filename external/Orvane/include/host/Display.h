#ifndef HOST_DISPLAY_H
#define HOST_DISPLAY_H

#include <lang/Object.h>
#include <string>

namespace host
{
/**
 * The desktop's display, through SDL's video: open while windows can be shown. Only one is
 * open at a time. Windows and input use it; without one everything runs headless.
 */
class Display : public lang::Object
{
public:
    /** Opens the display, or returns null after logging why (no display, no X11). */
    static Display* open();
    ~Display() override;

    /** SDL's name for the video driver, such as "x11". */
    std::string const& driver() const { return m_driver; }
    /** The pixels of the first desktop that windows may use (without panels); false when unknown. */
    bool usableSize(int& width, int& height) const;

private:
    std::string m_driver;

    explicit Display(std::string const& driver);
};
} // namespace host

#endif
