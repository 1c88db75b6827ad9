#include <io/FileBundle.h>
#include <io/DataCorruptedException.h>
#include <io/InputStream.h>
#include <io/PathName.h>
#include <io/readUpTo.h>
#include <lang/Integer.h>
#include <lang/throwError.h>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace io
{
namespace
{
size_t const MAX_RESERVE = 1 << 20;

[[noreturn]] void corrupted()
{
    lang::throwError(DataCorruptedException(lang::Format("FileBundle corrupted")));
}

// Fields between runs of ',' and '\n', up to the first zero byte.
std::vector<std::string> fields(char const* text)
{
    std::vector<std::string> out;
    char const* const separators = ",\n";
    char const* p = text + std::strspn(text, separators);
    while (*p)
    {
        size_t const len = std::strcspn(p, separators);
        out.push_back(std::string(p, len));
        p += len;
        p += std::strspn(p, separators);
    }
    return out;
}

int number(std::string const& field)
{
    // The value parsed as a long first tells whether it fits a signed 32-bit field.
    long long const wide = std::strtoll(field.c_str(), nullptr, 10);
    if (wide < 0 || wide > INT_MAX)
        corrupted();
    return lang::Integer::parse(field.c_str(), nullptr);
}
} // namespace

FileBundle::FileBundle()
{
}

void FileBundle::parseIndex(InputStream& in, std::string const& baseDir)
{
    // Grown as the bytes arrive, so a stream that claims more than it holds costs nothing.
    size_t const size = static_cast<size_t>(std::max(in.available(), 0));
    std::vector<char> text;
    text.reserve(std::min(size, MAX_RESERVE) + 1);
    char piece[4096];
    while (text.size() < size)
    {
        int const n = readUpTo(in, piece, static_cast<int>(std::min(sizeof(piece), size - text.size())));
        if (n <= 0)
            break;
        text.insert(text.end(), piece, piece + n);
    }
    text.push_back(0);

    std::vector<std::string> const f = fields(text.data());
    if (f.empty() || f.size() % 4 != 0)
        corrupted();
    // A corrupted index adds nothing.
    std::map<std::string, FileDescriptor> parsed;
    for (size_t i = 0; i < f.size(); i += 4)
    {
        int const offset = number(f[i + 2]);
        int const bytes = number(f[i + 3]);
        parsed[PathName(baseDir, f[i + 1]).toString()] = FileDescriptor(PathName(baseDir, f[i]).toString(), offset, bytes);
    }
    for (auto const& entry : parsed)
        m_files[entry.first] = entry.second;
}

void FileBundle::addFile(std::string const& name, std::string const& file, int offset, int size)
{
    m_files[name] = FileDescriptor(file, offset, size);
}
} // namespace io
