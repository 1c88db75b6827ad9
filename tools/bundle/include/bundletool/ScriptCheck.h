#ifndef BUNDLETOOL_SCRIPTCHECK_H
#define BUNDLETOOL_SCRIPTCHECK_H

#include <string>
#include <vector>

namespace bundletool
{
/**
 * Compiles the text as Lua does, without running it.
 * @exception datatool::Error "file:line: message" when it does not compile, "file: ..." when it
 * is a binary chunk (the game runs text only).
 */
void checkScript(std::string const& file, std::vector<char> const& text);
} // namespace bundletool

#endif
