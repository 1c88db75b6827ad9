// A JSON animation file read from a bundle root through the application's data path. Every
// clip the loader gives is then played, since whatever it accepts must evaluate safely.
#include <RecordingApp.h>
#include <game/Animation.h>
#include <game/animation/Clip.h>
#include <game/animation/loadAnimationFromFile.h>
#include <io/detail/Roots.h>
#include <lang/Ptr.h>
#include <TempDir.h>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
testsupport::TempDir& bundle()
{
    static testsupport::TempDir dir;
    return dir;
}

void play(game::animation::Clip& clip)
{
    clip.set(0);
    for (float const dt : {0.25f, 1.7f, -0.3f, 1e7f})
        clip.update(dt);
    clip.seek(-5);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    io::detail::setBundlePath(bundle().path());
    static FakeOS os;
    static std::vector<std::string> hooks;
    static RecordingApp app(&os, hooks);
    // The loader logs every level of the file to standard output; the fuzzer reports on stderr.
    if (!std::freopen("/dev/null", "w", stdout))
        return 1;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    bundle().write("a.json", std::string(reinterpret_cast<char const*>(data), size));
    lang::Ptr<game::Animation> const animation = new game::Animation();
    game::animation::loadAnimationFromFile(animation, "a.json");
    for (int action = 0; action < animation->getActionCount(); ++action)
    {
        for (int i = 0; i < animation->getActionClipCount(action); ++i)
            play(*animation->getActionClip(action, i));
    }
    return 0;
}
