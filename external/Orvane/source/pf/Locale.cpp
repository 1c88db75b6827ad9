/*
 * Supplies the preferred languages and maps language codes; the mapping is a static function and
 * needs no instance state.
 */
#include <pf/Locale.h>
#include "iOS/LocaleImpl_iOS.h"

namespace pf
{
Locale::Locale() : m_impl(new LocaleImpl)
{
}

Locale::~Locale()
{
}

std::vector<std::string> Locale::getPreferedLanguages()
{
    return m_impl->getPreferedLanguages();
}

std::string Locale::mapLanguage(std::string const& code)
{
    return LocaleImpl::mapLanguage(code);
}
} // namespace pf
