/*
 * Lists the user's preferred languages as locale names, converting each code through a static
 * helper.
 */
#ifndef PF_IOS_LOCALEIMPL_IOS_H
#define PF_IOS_LOCALEIMPL_IOS_H

#include <lang/Object.h>
#include <string>
#include <vector>

namespace pf
{
class LocaleImpl : public lang::Object
{
public:
    std::vector<std::string> getPreferedLanguages();
    static std::string mapLanguage(std::string const& code);
};
} // namespace pf

#endif
