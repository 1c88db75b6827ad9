#ifndef TESTSUPPORT_TEMPDIR_H
#define TESTSUPPORT_TEMPDIR_H

#include <string>
#include <vector>

namespace testsupport
{
/** A fresh folder under $TMPDIR (or /tmp), removed with everything in it on destruction. */
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(TempDir const&) = delete;
    TempDir& operator=(TempDir const&) = delete;

    std::string const& path() const { return m_path; }
    /** The path of name inside the folder. */
    std::string file(std::string const& name) const { return m_path + "/" + name; }

    void write(std::string const& name, std::string const& contents) const;
    void write(std::string const& name, std::vector<char> const& contents) const;
    std::string read(std::string const& name) const;
    bool exists(std::string const& name) const;
    /** Names of the entries in the folder, sorted. */
    std::vector<std::string> list() const;

private:
    std::string m_path;
};
} // namespace testsupport

#endif
