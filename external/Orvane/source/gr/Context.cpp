/*
 * Supplies the shared parts of a rendering context: zeroed statistics, a guard that pairs
 * beginScene with endScene, empty defaults for hibernation and cached state, and image creation
 * from a bundle stream.
 */
#include <gr/Context.h>
#include <gr/Image.h>
#include <io/BundleInputStream.h>
#include <lang/Assert.h>
#include "ScopeEnd.h"
#include <exception>

namespace gr
{
namespace
{
// Indexed by platform(), so the order must match the values of that enum.
char const* const PLATFORM_NAME[] = {"gles1", "gles2", "gl1", "gl", "dx11"};
} // namespace

Context::Statistics::Statistics()
{
    reset();
}

void Context::Statistics::reset()
{
    reserved0 = 0;
    reserved1 = 0;
    verticesDrawn = 0;
    trianglesDrawn = 0;
    drawCalls = 0;
    imageQuads = 0;
    imageBatches = 0;
    textureBytes = 0;
    texturesCreated = 0;
    imageBytes = 0;
    imagesCreated = 0;
}

// The count of exceptions in flight is taken before the scene begins, as the baseline for the
// destructor.
Context::RenderScene::RenderScene(Context* context) : m_ptr(context), m_uncaught(std::uncaught_exceptions())
{
    ORV_ASSERT(m_ptr);
    m_ptr->beginScene();
}

// Without noexcept(false), an exception leaving this destructor would terminate the program.
Context::RenderScene::~RenderScene() noexcept(false)
{
    detail::endScope(m_uncaught, "Ending a scene", [this] { m_ptr->endScene(); });
}

Context::Context() : m_textureShadowing(false) {}

Context::~Context() {}

void Context::hibernateContext() {}

void Context::resumeContext() {}

void Context::saveCachedState(std::string const&) {}

void Context::restoreCachedState(std::string const&) {}

void Context::resetCachedState() {}

std::string Context::platformString() const
{
    ORV_ASSERT((int)platform() >= 0 && (int)platform() < int(sizeof(PLATFORM_NAME) / sizeof(PLATFORM_NAME[0])));
    return PLATFORM_NAME[platform()];
}

Image* Context::createImagefromBundle(std::string const& name)
{
    io::BundleInputStream in(name);
    return createImage(in, name);
}
} // namespace gr
