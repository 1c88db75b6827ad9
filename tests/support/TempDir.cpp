/*
 * Gives a test its own folder on disk with helpers to write, read and list files in it. The
 * constructor makes the folder, the helpers build paths from its name, and the destructor deletes
 * the tree.
 */
#include "TempDir.h"
#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <ftw.h>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport
{
TempDir::TempDir()
{
    char const* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/orvane-test-XXXXXX";
    // mkdtemp overwrites the six X characters in place, so it needs the string's own writable
    // buffer.
    if (!mkdtemp(&pattern[0]))
        throw std::runtime_error("mkdtemp failed for " + pattern);
    m_path = pattern;
}

TempDir::~TempDir()
{
    // FTW_DEPTH visits a folder's contents before the folder, which remove needs to find empty;
    // FTW_PHYS keeps the walk from following symbolic links out of the tree.
    nftw(m_path.c_str(),
         [](char const* path, struct stat const*, int, struct FTW*) { return ::remove(path); }, 16,
         FTW_DEPTH | FTW_PHYS);
}

void TempDir::write(std::string const& name, std::string const& contents) const
{
    std::ofstream out(file(name), std::ios::binary);
    out << contents;
    if (!out)
        throw std::runtime_error("cannot write " + file(name));
}

void TempDir::write(std::string const& name, std::vector<char> const& contents) const
{
    write(name, std::string(contents.begin(), contents.end()));
}

std::string TempDir::read(std::string const& name) const
{
    std::ifstream in(file(name), std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + file(name));
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool TempDir::exists(std::string const& name) const
{
    struct stat st;
    return ::stat(file(name).c_str(), &st) == 0;
}

std::vector<std::string> TempDir::list() const
{
    std::vector<std::string> names;
    // A folder that cannot be opened gives an empty list, not an exception.
    if (DIR* d = opendir(m_path.c_str()))
    {
        while (dirent* e = readdir(d))
        {
            std::string n = e->d_name;
            if (n != "." && n != "..")
                names.push_back(n);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}
} // namespace testsupport
