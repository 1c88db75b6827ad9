/*
 * Resolves the file name through the App, opens it as a bundle stream and returns the result of
 * the JSON loader.
 */
#include <framework/App.h>
#include <game/animation/loadAnimationFromFile.h>
#include <io/BundleInputStream.h>
#include <mockup/AnimationResource.h>

namespace game
{
namespace animation
{
bool loadAnimationFromFile(Animation* animation, std::string const& fileName)
{
    io::BundleInputStream in(framework::App::get()->path(fileName));
    return mockup::AnimationResource::loadAnimationJSON(animation, &in);
}
} // namespace animation
} // namespace game
