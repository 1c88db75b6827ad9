#ifndef DATATOOL_COMMANDLINE_H
#define DATATOOL_COMMANDLINE_H

#include <iosfwd>
#include <string>
#include <vector>

namespace datatool
{
/** The help text of the orvane-data program. */
std::string usage();

/**
 * Runs the orvane-data program on its arguments (without the program's name). Returns the
 * exit status: 0 when done, 1 when an input is wrong or a file cannot be read or written,
 * 2 for a wrong command line; messages go to err, --help to out.
 */
int runCommandLine(std::vector<std::string> const& args, std::ostream& out, std::ostream& err);
} // namespace datatool

#endif
