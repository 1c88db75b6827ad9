#ifndef LANG_FORMATTABLE_H
#define LANG_FORMATTABLE_H

#include <string>
#include <type_traits>

namespace lang
{
/** One argument of a lang::Format: a number (every integer is passed as a double) or a text. */
class Formattable
{
public:
    enum Type
    {
        VALUE_NONE = 0,
        VALUE_NUMBER = 1,
        VALUE_STRING = 2,
    };

    Formattable() : m_number(0), m_type(VALUE_NONE) {}
    /** Any number; integers are held as doubles. */
    template <class T, class = typename std::enable_if<std::is_arithmetic<T>::value>::type>
    Formattable(T number) : m_number(static_cast<double>(number)), m_type(VALUE_NUMBER)
    {
    }
    Formattable(std::string const& text) : m_number(0), m_text(text), m_type(VALUE_STRING) {}
    Formattable(char const* text) : m_number(0), m_text(text ? text : ""), m_type(VALUE_STRING) {}

    /**
     * Writes the argument's text into buf (cut to size) and returns the length of the whole
     * text. The number format of the placeholder starts at pattern[fmtStart] and ends at the
     * next '}'.
     */
    int format(char* buf, int size, std::string const& pattern, int fmtStart) const;

    Type type() const { return static_cast<Type>(m_type); }
    double number() const { return m_number; }
    std::string const& text() const { return m_text; }

private:
    double m_number;
    std::string m_text;
    int m_type;
};
} // namespace lang

#endif
