/*
 * Finds a name as a whole space-separated word of a list.
 */
#include <host/ExtensionList.h>
#include <cstring>

namespace host
{
bool hasExtension(char const* list, char const* name)
{
    size_t const length = std::strlen(name);
    if (!list || length == 0)
        return false;
    for (char const* at = std::strstr(list, name); at; at = std::strstr(at + 1, name))
    {
        // "GL_a" in "GL_ab GL_a" fails at offset 0 and matches at offset 6.
        bool const starts = at == list || at[-1] == ' ';
        bool const ends = at[length] == ' ' || at[length] == 0;
        if (starts && ends)
            return true;
    }
    return false;
}
} // namespace host
