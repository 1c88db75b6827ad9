/*
 * Splits a path into drive, directory, base name and suffix, all stored as zero-terminated strings
 * in the object's one fixed buffer. Constructors reject zero bytes, then parse joins, normalises
 * and splits the text. The part pointers point into m_buf, so copying has to rebase them. Paths
 * too long for the buffer throw IOException before anything is written.
 */
#include <io/PathName.h>
#include <io/IOException.h>
#include <lang/Assert.h>
#include <lang/throwError.h>
#include <cstring>

namespace io
{
namespace
{
[[noreturn]] void tooLong(char const* path, char const* name)
{
    std::string text = path;
    if (name)
        text.append("/").append(name);
    lang::throwError(IOException(lang::Format("Path name too long: {0}", text)));
}

// A C path ends at its first zero byte: a name holding one would open another file.
void checkNoZeroByte(std::string const& text)
{
    size_t const zero = text.find('\0');
    if (zero == std::string::npos)
        return;
    std::string shown = text;
    // Each zero byte becomes the two characters \0, so the search goes on two places further.
    for (size_t at = zero; at != std::string::npos; at = shown.find('\0', at + 2))
        shown.replace(at, 1, "\\0");
    lang::throwError(IOException(lang::Format("Path name holds a zero byte: {0}", shown)));
}

// Removes "./" components and folds "x/../"; stops at a leading "..".
int normalise(char* s, int len)
{
    // i is the start of the current component and j its end. A last component without a slash
    // after it is kept even if it is "." or "..".
    int i = 0;
    while (i < len)
    {
        int j = i;
        while (j < len && s[j] != '/')
            ++j;
        int const comp = j - i;
        bool const slash = j < len;
        if (slash && comp == 1 && s[i] == '.')
        {
            // The len - j bytes moved include the closing zero.
            std::memmove(s + i, s + j + 1, static_cast<size_t>(len - j));
            len -= comp + 1;
            continue;
        }
        if (slash && comp == 2 && s[i] == '.' && s[i + 1] == '.')
        {
            if (i == 0)
                break;
            // k goes back to the start of the component before: in "a/b/../c" i is 4, j is 6 and k
            // becomes 2, so "c" moves to index 2 and the length falls from 8 to 3, giving "a/c".
            int k = i - 1;
            while (k > 0 && s[k - 1] != '/')
                --k;
            // Nothing to fold into (a leading '/' or an empty component): keep the rest.
            if (k == i - 1)
                break;
            std::memmove(s + k, s + j + 1, static_cast<size_t>(len - j));
            len -= j + 1 - k;
            i = k;
            continue;
        }
        i = j + 1;
    }
    s[len] = 0;
    return len;
}
} // namespace

PathName::PathName()
{
    clear();
}

PathName::PathName(std::string const& path)
{
    checkNoZeroByte(path);
    parse(path.c_str(), nullptr);
}

PathName::PathName(std::string const& dir, std::string const& name)
{
    checkNoZeroByte(dir);
    checkNoZeroByte(name);
    parse(dir.c_str(), name.c_str());
}

PathName::PathName(PathName const& other)
{
    *this = other;
}

PathName& PathName::operator=(PathName const& other)
{
    if (this == &other)
        return *this;
    // Only the first m_alloc bytes are in use; the rest of the buffer is not copied.
    std::memcpy(m_buf, other.m_buf, static_cast<size_t>(other.m_alloc));
    m_alloc = other.m_alloc;
    // The pointers are moved to the same offsets in this object's buffer; copied as they are, they
    // would point into other.
    m_path = m_buf + (other.m_path - other.m_buf);
    m_drv = m_buf + (other.m_drv - other.m_buf);
    m_dir = m_buf + (other.m_dir - other.m_buf);
    m_basename = m_buf + (other.m_basename - other.m_buf);
    m_suffix = m_buf + (other.m_suffix - other.m_buf);
    ORV_ASSERT(!strcmp(m_drv, other.m_drv));
    ORV_ASSERT(!strcmp(m_dir, other.m_dir));
    ORV_ASSERT(!strcmp(m_basename, other.m_basename));
    ORV_ASSERT(!strcmp(m_suffix, other.m_suffix));
    return *this;
}

void PathName::clear()
{
    m_buf[0] = 0;
    m_alloc = 1;
    // All parts share the single zero byte and so read as empty strings.
    m_path = m_drv = m_dir = m_basename = m_suffix = m_buf;
}

char* PathName::allocate(char const* text, int chars)
{
    ORV_ASSERT(m_alloc + chars + 1 <= static_cast<int>(sizeof(m_buf)));
    // Parts are packed one after another behind the path. The new part starts after all used
    // bytes, so text may itself lie in the used part of m_buf.
    char* p = m_buf + m_alloc;
    std::memcpy(p, text, static_cast<size_t>(chars));
    p[chars] = 0;
    m_alloc += chars + 1;
    return p;
}

void PathName::parse(char const* path, char const* name)
{
    ORV_ASSERT(path != 0);
    int const pathLen = static_cast<int>(std::strlen(path));
    // One leading slash of name is dropped so that "a/" and "/b" join as "a/b". With an empty
    // directory it stays, which keeps an absolute name absolute.
    if (name && pathLen > 0 && (name[0] == '/' || name[0] == '\\'))
        ++name;
    int const nameLen = name ? static_cast<int>(std::strlen(name)) : 0;
    bool const separator = name && pathLen > 0 && path[pathLen - 1] != '/' && path[pathLen - 1] != '\\';
    // The path takes len + 1 bytes, and its parts together take len more plus four zeros, hence 2
    // * len + 5 below; a length of 100 needs 205 bytes. Normalising can only shorten the path.
    int len = pathLen + (separator ? 1 : 0) + nameLen;
    // The path, then its four parts, each zero-terminated: about twice the path's length.
    if (2 * len + 5 > static_cast<int>(sizeof(m_buf)))
        tooLong(path, name);

    clear();
    char* s = m_buf;
    std::memcpy(s, path, static_cast<size_t>(pathLen));
    if (separator)
        s[pathLen] = '/';
    if (name)
        std::memcpy(s + pathLen + (separator ? 1 : 0), name, static_cast<size_t>(nameLen));
    // Backslashes must be converted before normalise, which knows only '/'.
    for (int i = 0; i < len; ++i)
        if (s[i] == '\\')
            s[i] = '/';
    len = normalise(s, len);
    m_path = s;
    m_alloc = len + 1;

    // "C:/data/a.tar.gz" splits into "C:", "/data/", "a.tar" and ".gz". The drive keeps its colon,
    // the directory its last slash and the suffix its dot, so the four parts put together give the
    // path again.
    char const* colon = std::strchr(s, ':');
    int const drvLen = colon ? static_cast<int>(colon - s) + 1 : 0;
    char const* rest = s + drvLen;
    char const* slash = std::strrchr(rest, '/');
    int const dirLen = slash ? static_cast<int>(slash - rest) + 1 : 0;
    char const* file = rest + dirLen;
    // The dot is searched for in the file name alone, so one in a directory name starts no suffix.
    char const* dot = std::strrchr(file, '.');
    int const fileLen = static_cast<int>(std::strlen(file));
    int const baseLen = dot ? static_cast<int>(dot - file) : fileLen;

    m_drv = allocate(s, drvLen);
    m_dir = allocate(rest, dirLen);
    m_basename = allocate(file, baseLen);
    m_suffix = allocate(file + baseLen, fileLen - baseLen);
}

std::string PathName::filename() const
{
    return std::string(m_basename) + m_suffix;
}

PathName PathName::parent() const
{
    std::string path = m_path;
    // Without this the parent of "a/b/" would be "a/b" instead of "a".
    if (!path.empty() && path.back() == '/')
        path.pop_back();
    std::string::size_type const slash = path.rfind('/');
    // A path with no slash left has the empty path as its parent.
    path.erase(slash == std::string::npos ? 0 : slash);
    return PathName(path);
}
} // namespace io
