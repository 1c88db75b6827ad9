#ifndef HOST_NUMBERFORMATTER_H
#define HOST_NUMBERFORMATTER_H

#include <lang/Object.h>
#include <string>

namespace host
{
/**
 * The platform's number formatter in its currency style: amounts as a locale writes them,
 * with that locale's currency (or the one its "@currency=" keyword names), digits, separators
 * and symbol position. It never looks at the process's own locale.
 */
class NumberFormatter : public lang::Object
{
public:
    /** @exception lang::Exception when the locale names no currency. */
    explicit NumberFormatter(std::string const& locale);
    ~NumberFormatter() override;

    /**
     * The amount, a decimal number such as "1234.5", in the currency style.
     * @exception lang::Exception when the text is no such number.
     */
    std::string stringFromDecimal(std::string const& amount) const;

    /** Whether the locale has a currency the formatter can use. */
    static bool hasCurrency(std::string const& locale);
    /** Digits with an optional fraction after a '.', at most 30 characters. */
    static bool isDecimal(std::string const& text);

private:
    void* m_format;

    NumberFormatter(NumberFormatter const&) = delete;
    NumberFormatter& operator=(NumberFormatter const&) = delete;
};
} // namespace host

#endif
