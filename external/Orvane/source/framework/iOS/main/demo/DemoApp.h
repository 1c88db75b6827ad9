#ifndef FRAMEWORK_IOS_MAIN_DEMO_DEMOAPP_H
#define FRAMEWORK_IOS_MAIN_DEMO_DEMOAPP_H

#include <framework/App.h>
#include <gr/Context.h>

namespace shell
{
/**
 * The application the shell runs until the game exists, drawing through the 2D batcher. Each
 * frame it shows the loop running (a bar sweeping with the context's clock and a frame tick),
 * every touch that is down (a disc per finger), the mouse (a cross of lines, thick while
 * LBUTTON is down) and the orientation (the background's colour, and a square with a shadow and
 * a row of circles at the top-left of the upright picture). The 2D shaders come from the data
 * folder "data_iphone" beside the program.
 */
class DemoApp : public framework::App
{
public:
    /** Points the context's shader path at the data folder's shaders for its backend. */
    DemoApp(framework::OSInterface* os, gr::Context* context);

    void update(float dt, gr::Context* context, int) override;
    void mouseMove(int x, int y) override;

private:
    int m_frames;
    int m_mouseX;
    int m_mouseY;
};
} // namespace shell

#endif
