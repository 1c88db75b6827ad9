/*
 * Tells whether a text can stand as a bare name in Lua source: ASCII letters, digits and
 * underscores, no digit first, and not a reserved word. A null or empty name fails.
 */
#include <lua/LuaKeywordChecker.h>

namespace lua
{
namespace
{
char const* const keywords[] = {
    "and", "break", "do", "else", "elseif", "end", "false", "for", "function", "if", "in",
    "local", "nil", "not", "or", "repeat", "return", "then", "true", "until", "while",
};

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
} // namespace

LuaKeywordChecker::LuaKeywordChecker()
{
    for (char const* word : keywords)
        m_keywords[word] = true;
}

bool LuaKeywordChecker::isValidKeyName(char const* name)
{
    // Built on the first call and shared by later ones, so the word map is filled once.
    static LuaKeywordChecker const checker;
    if (!name || !isLetter(name[0]))
        return false;
    for (char const* p = name + 1; *p; ++p)
    {
        if (!isLetter(*p) && !isDigit(*p))
            return false;
    }
    return checker.m_keywords.find(name) == checker.m_keywords.end();
}
} // namespace lua
