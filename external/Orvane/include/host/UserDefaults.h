#ifndef HOST_USERDEFAULTS_H
#define HOST_USERDEFAULTS_H

#include <lang/Object.h>
#include <map>
#include <string>

namespace host
{
/**
 * The user's settings for this program: typed values by key in a small text file, one
 * "key = value" line each, where a value is true, false, a number or a string in double quotes
 * (with the escapes \\ \" \n \r \t). Lines starting with '#' are comments. The file is written
 * through a temporary file and a rename.
 */
class UserDefaults : public lang::Object
{
public:
    explicit UserDefaults(std::string const& path);

    /**
     * Writes the changes made here, when there are any; otherwise reads the file again, so edits
     * made outside the program are seen. A malformed line is logged and skipped.
     * @exception lang::Exception for a file that cannot be read or written.
     */
    void synchronize();

    /** Any value is stored under the key. */
    bool contains(std::string const& key) const;
    /** A string is stored under the key. */
    bool isString(std::string const& key) const;
    /**
     * The value as a boolean: false when missing; a number is true when not 0; a string is true
     * when it starts, after blanks and an optional sign and zeros, with Y, y, T, t or 1 to 9.
     */
    bool boolForKey(std::string const& key) const;
    /** The value as text: a string as stored, a number in its shortest form, a boolean as 1 or 0; empty when missing. */
    std::string stringForKey(std::string const& key) const;

    /** Keys are not empty and hold no '=', '#' at their start, line break or outer blanks. */
    void setBool(std::string const& key, bool value);
    void setNumber(std::string const& key, double value);
    void setString(std::string const& key, std::string const& value);
    void remove(std::string const& key);

    std::string const& path() const { return m_path; }

private:
    struct Value
    {
        enum Type
        {
            TYPE_BOOL,
            TYPE_NUMBER,
            TYPE_STRING,
        } type;
        double number;
        std::string text;
    };

    std::string m_path;
    std::map<std::string, Value> m_values;
    bool m_loaded;
    bool m_dirty;

    void load();
    void save();
    void ensureLoaded() const;
    Value const* find(std::string const& key) const;
    void set(std::string const& key, Value const& value);
};
} // namespace host

#endif
