#ifndef PF_LOCALE_H
#define PF_LOCALE_H

#include <lang/Object.h>
#include <lang/Ptr.h>
#include <string>
#include <vector>

namespace pf
{
class LocaleImpl;

class Locale : public lang::Object
{
public:
    Locale();
    ~Locale() override;

    /**
     * The user's languages, best first, as locale codes: a two-letter code doubled ("en_EN"),
     * otherwise with '_' for '-' and zh_Hans, zh_Hant as zh_CN, zh_TW.
     */
    std::vector<std::string> getPreferedLanguages();

    /** One platform language code in that form. */
    static std::string mapLanguage(std::string const& code);

private:
    lang::Ptr<LocaleImpl> m_impl;
};
} // namespace pf

#endif
