#ifndef BUNDLETOOL_BUNDLEBUILDER_H
#define BUNDLETOOL_BUNDLEBUILDER_H

#include <iosfwd>
#include <string>
#include <vector>

namespace bundletool
{
/**
 * The encrypted bundle file of a script: the text, once it compiles, packed as the one entry
 * (named by the file's last part) of a 7z archive, and that encrypted with the key as the game
 * decrypts it.
 * @exception datatool::Error naming the file and line when the script does not compile.
 */
std::vector<unsigned char> buildBundle(std::string const& file, std::vector<char> const& text,
                                       std::vector<unsigned char> const& key);

/** The help text of the orvane-bundle program. */
std::string usage();

/**
 * Runs orvane-bundle on its arguments (without the program's name): SCRIPT OUTPUT makes OUTPUT
 * the bundle file of SCRIPT with the bundle key setting, written whole or not at all. Returns 0
 * when done, 1 when the script is wrong or a file cannot be read or written, 2 for a wrong
 * command line; messages go to err, --help to out.
 */
int runCommandLine(std::vector<std::string> const& args, std::ostream& out, std::ostream& err);
} // namespace bundletool

#endif
