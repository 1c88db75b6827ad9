// An effect file and the files it may name: the input is cut at each line "%%" into the
// effect "e.fx", an include "i.fxh" and a shader "s.glsl", next to the bundled shaders.
#include "StubGLES2.h"
#include <TempDir.h>
#include <gr/gl/GL2_Shader.h>
#include <io/detail/Roots.h>
#include <lang/Exception.h>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <memory>
#include <string>

namespace
{
char const* const FILES[] = {"e.fx", "i.fxh", "s.glsl"};
std::string const SEPARATOR = "\n%%\n";

std::string slurp(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The bundle root for the whole run, with the engine's own shaders in it.
testsupport::TempDir& bundle()
{
    static testsupport::TempDir dir;
    return dir;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::string const shaders = std::string(ORVANE_DATA_DIR) + "/shaders/gles2";
    std::unique_ptr<DIR, int (*)(DIR*)> folder(opendir(shaders.c_str()), closedir);
    if (!folder)
    {
        std::fprintf(stderr, "effect_file: cannot list %s\n", shaders.c_str());
        std::abort();
    }
    while (dirent* entry = readdir(folder.get()))
        if (entry->d_name[0] != '.')
            bundle().write(entry->d_name, slurp(shaders + "/" + entry->d_name));
    io::detail::setBundlePath(bundle().path());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::string const input(reinterpret_cast<char const*>(data), size);
    std::size_t from = 0;
    for (char const* name : FILES)
    {
        std::size_t const end = std::min(input.find(SEPARATOR, from), input.size());
        bundle().write(name, input.substr(from, end - from));
        from = std::min(end + SEPARATOR.size(), input.size());
    }
    try
    {
        lang::Ptr<gr::gles2::GL_Shader> shader = new gr::gles2::GL_Shader(nullptr, "e", "e.fx", 0);
        // What a draw would copy.
        lang::Ptr<gr::Shader> copy = shader->clone();
    }
    catch (lang::Exception const&)
    {
    }
    if (fuzz::stubgl::liveObjects() != 0)
    {
        std::fprintf(stderr, "==effect_file== %d GL shaders or programs outlive their effect\n",
                     fuzz::stubgl::liveObjects());
        std::abort();
    }
    return 0;
}
