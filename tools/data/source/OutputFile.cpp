/*
 * Writes the bytes to a temporary file beside the target and renames it into place, so a failed
 * write does not truncate an existing file.
 */
#include <datatool/Error.h>
#include <datatool/OutputFile.h>
#include <cstdio>
#include <fstream>

namespace datatool
{
void writeOutputFile(std::string const& path, std::vector<char> const& bytes)
{
    std::string const temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffer, so the check below also sees late write errors, as well as a
        // failed open.
        out.close();
        if (!out)
        {
            std::remove(temporary.c_str());
            throw Error("cannot write " + path);
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        std::remove(temporary.c_str());
        throw Error("cannot write " + path);
    }
}
} // namespace datatool
