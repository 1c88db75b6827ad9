#ifndef HOST_DETAIL_RECORDLINE_H
#define HOST_DETAIL_RECORDLINE_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace host
{
namespace detail
{
/**
 * One line of a record file: a kind word, then key=value fields separated by blanks, where a
 * value is a word without blanks or quotes, or a quoted string (QuotedText). Every fault
 * throws a lang::Exception that starts with where the line is ("file:line: ").
 */
class RecordLine
{
public:
    RecordLine(std::string const& line, std::string const& where);

    std::string const& kind() const { return m_kind; }
    bool has(std::string const& key) const;
    /** The value of a field that must be there. */
    std::string text(std::string const& key) const;
    std::string text(std::string const& key, std::string const& fallback) const;
    /** A whole number from low to high, written in decimal. */
    uint64_t number(std::string const& key, uint64_t low, uint64_t high) const;
    uint64_t number(std::string const& key, uint64_t low, uint64_t high, uint64_t fallback) const;
    /** true or false. */
    bool flag(std::string const& key, bool fallback) const;
    /** Fails on a field that none of the getters above asked for: a misspelt key. */
    void checkAllRead() const;
    [[noreturn]] void fail(std::string const& reason) const;

    /** "key=value", the value quoted unless it is a plain word. */
    static std::string field(std::string const& key, std::string const& value);
    /**
     * Calls read for each line of the text that is neither blank nor a comment ('#' first),
     * with where = "name:number".
     */
    static void forEach(std::string const& text, std::string const& name, std::function<void(RecordLine const&)> const& read);

private:
    struct Field
    {
        std::string key;
        std::string value;
        mutable bool read;
    };

    std::string m_where;
    std::string m_kind;
    std::vector<Field> m_fields;

    Field const* find(std::string const& key) const;
};
} // namespace detail
} // namespace host

#endif
