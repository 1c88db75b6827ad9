/*
 * Turns a Lua script into an encrypted bundle file. runCommandLine() reads the script and the key,
 * buildBundle() compiles, packs and encrypts in that order, and the output is written only when
 * the complete bundle is in memory. Failures travel as exceptions up to runCommandLine(), which
 * prints them and returns 1.
 */
#include <bundletool/BundleBuilder.h>
#include <bundletool/ScriptCheck.h>
#include <bundletool/SevenZipWriter.h>
#include <ProductKeys.h>
#include <datatool/Error.h>
#include <datatool/OutputFile.h>
#include <encrypt.h>
#include <lang/Exception.h>
#include <fstream>
#include <iterator>
#include <ostream>

namespace bundletool
{
namespace
{
std::vector<char> readFile(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw datatool::Error("cannot read " + path);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Catches a failure during reading, which would otherwise pass a cut-off script on.
    if (in.bad())
        throw datatool::Error("cannot read " + path);
    return bytes;
}
} // namespace

std::vector<unsigned char> buildBundle(std::string const& file, std::vector<char> const& text,
                                       std::vector<unsigned char> const& key)
{
    checkScript(file, text);
    // "scripts/main.lua" gives "main.lua". Without a slash, rfind() returns npos, and npos + 1
    // wraps to 0, which keeps the whole name.
    std::vector<unsigned char> const archive = packOneEntry(file.substr(file.rfind('/') + 1), text);
    std::vector<unsigned char> bundle;
    if (!encrypt(key, archive, bundle))
        throw datatool::Error(file + ": encryption failed");
    return bundle;
}

std::string usage()
{
    return "usage: orvane-bundle SCRIPT OUTPUT\n"
           "Checks that the Lua script SCRIPT compiles, packs it as the one entry of a 7z archive\n"
           "and writes that to OUTPUT encrypted with the bundle key: the setting " +
           std::string(ProductKeys::BUNDLE_KEY_SETTING) +
           " (32 printable characters)\n"
           "from the environment, or the default the game uses without it.\n";
}

int runCommandLine(std::vector<std::string> const& args, std::ostream& out, std::ostream& err)
{
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h"))
    {
        out << usage();
        return 0;
    }
    // A name starting with '-' is taken for an unknown option, so such a file has to be given as
    // "./-name".
    if (args.size() != 2 || args[0].empty() || args[1].empty() || args[0][0] == '-' || args[1][0] == '-')
    {
        err << usage();
        return 2;
    }
    try
    {
        std::vector<unsigned char> const bundle = buildBundle(args[0], readFile(args[0]), ProductKeys::bundleKey());
        datatool::writeOutputFile(args[1], std::vector<char>(bundle.begin(), bundle.end()));
        return 0;
    }
    catch (datatool::Error const& e)
    {
        err << "orvane-bundle: " << e.what() << "\n";
    }
    catch (lang::Exception const& e)
    {
        err << "orvane-bundle: " << e.getMessage().format() << "\n";
    }
    // Reached only after one of the handlers above has printed its message.
    return 1;
}
} // namespace bundletool
