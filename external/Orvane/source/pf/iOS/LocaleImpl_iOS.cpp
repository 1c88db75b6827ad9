/*
 * Turns the device's preferred language codes into underscore-separated locale names, keeping the
 * device's order.
 */
#include "LocaleImpl_iOS.h"
#include <host/Platform.h>
#include <lang/String.h>

namespace pf
{
std::vector<std::string> LocaleImpl::getPreferedLanguages()
{
    std::vector<std::string> languages;
    for (std::string const& code : host::Platform::current().device().preferredLanguages())
        languages.push_back(mapLanguage(code));
    return languages;
}

// A two-letter code doubles as its own region, so "de" gives "de_DE". Longer ones swap dashes for
// underscores: "pt-BR" gives "pt_BR", while "zh-Hans" becomes "zh_CN".
std::string LocaleImpl::mapLanguage(std::string const& code)
{
    if (code.size() == 2)
        return lang::string::tolower(code) + "_" + lang::string::toupper(code);
    std::string mapped = code;
    for (char& c : mapped)
        if (c == '-')
            c = '_';
    if (mapped == "zh_Hans")
        return "zh_CN";
    if (mapped == "zh_Hant")
        return "zh_TW";
    return mapped;
}
} // namespace pf
