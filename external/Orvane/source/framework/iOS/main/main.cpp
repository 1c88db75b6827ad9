/*
 * Starts the shell from the command line: main() builds the arguments, parses them into options
 * and hands these to run() with the backends that can be created. The result of run() becomes the
 * exit status, while an exception caught here is printed to stderr and ends the program with 1.
 */
#include "ShellOptions.h"
#include "ShellProgram.h"
#include <gr/gl/GL_createContext.h>
#include <lang/Throwable.h>
#include <cstdio>
#include <exception>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// The folder of the executable, where the data is installed beside it.
std::string programFolder()
{
    std::vector<char> path(4096);
    ssize_t const length = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
    // readlink() adds no terminating zero, so the text is built from the returned length. For
    // "/opt/shell/prog" the result is "/opt/shell"; a program directly under the root gives "/",
    // not an empty string.
    if (length <= 0)
        return ".";
    std::string const text(path.data(), static_cast<size_t>(length));
    size_t const slash = text.rfind('/');
    return slash == std::string::npos || slash == 0 ? "/" : text.substr(0, slash);
}

framework::RendererFactory backends()
{
    // Both backends are registered here; run() sets those the options do not offer to null.
    framework::RendererFactory factory;
    factory.createContext[gr::Context::PLATFORM_GLES2] = gr::gles2::GL_createContext;
    factory.createContext[gr::Context::PLATFORM_GLES1] = gr::gles1::GL_createContext;
    return factory;
}
} // namespace

int main(int argc, char** argv)
{
    try
    {
        std::vector<std::string> args(argv + 1, argv + argc);
        // The bundle defaults to the program's own folder; a --bundle later on the line wins.
        args.insert(args.begin(), {"--bundle", programFolder()});
        shell::ShellOptions const options = shell::ShellOptions::parse(args);
        if (options.help)
        {
            std::fputs(shell::ShellOptions::usage(), stdout);
            return 0;
        }
        return shell::run(options, backends());
    }
    catch (lang::Throwable const& e)
    {
        std::fprintf(stderr, "orvane-shell: %s\n", e.getMessage().format().c_str());
    }
    catch (std::exception const& e)
    {
        std::fprintf(stderr, "orvane-shell: %s\n", e.what());
    }
    return 1;
}
