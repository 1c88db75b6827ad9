#ifndef LUA_LUAKEYWORDCHECKER_H
#define LUA_LUAKEYWORDCHECKER_H

#include <map>
#include <string>

namespace lua
{
/** Decides which table keys may be written as bare names in Lua text. */
class LuaKeywordChecker
{
public:
    /** An ASCII identifier ([A-Za-z_][A-Za-z0-9_]*) that is not one of Lua 5.1's 21 reserved words. */
    static bool isValidKeyName(char const* name);

private:
    std::map<std::string, bool> m_keywords;

    LuaKeywordChecker();
};
} // namespace lua

#endif
