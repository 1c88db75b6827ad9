#ifndef IO_PATHNAME_H
#define IO_PATHNAME_H

#include <string>

namespace io
{
/**
 * A normalised path split into drive, directory, base name and suffix, all held in one
 * fixed buffer without allocating.
 */
class PathName
{
public:
    enum { BUFFER_SIZE = 500 };

    PathName();
    /**
     * @exception IOException when the path and its parts do not fit the buffer, or the path
     * holds a zero byte.
     */
    explicit PathName(std::string const& path);
    /** Joins a directory and a name, then normalises. @exception IOException as above. */
    PathName(std::string const& dir, std::string const& name);
    PathName(PathName const& other);
    PathName& operator=(PathName const& other);

    /** The whole normalised path. */
    char const* toString() const { return m_path; }
    /** Text up to and including the first ':', or empty. */
    char const* drive() const { return m_drv; }
    /** Text after the drive up to and including the last '/', or empty. */
    char const* directory() const { return m_dir; }
    /** The file name without its last suffix. */
    char const* basename() const { return m_basename; }
    /** From the last '.' (included) to the end, or empty. */
    char const* suffix() const { return m_suffix; }

    /** Base name followed by suffix. */
    std::string filename() const;
    /** The containing directory. */
    PathName parent() const;

private:
    char* m_path;
    char* m_drv;
    char* m_dir;
    char* m_basename;
    char* m_suffix;
    int m_alloc;
    char m_buf[BUFFER_SIZE];

    void parse(char const* path, char const* name);
    char* allocate(char const* text, int chars);
    void clear();
};
} // namespace io

#endif
