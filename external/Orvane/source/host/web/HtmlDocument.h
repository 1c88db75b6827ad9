#ifndef HOST_WEB_HTMLDOCUMENT_H
#define HOST_WEB_HTMLDOCUMENT_H

#include <string>
#include <vector>

namespace host
{
namespace web
{
/**
 * What the headless engine takes from an HTML text: the title and the scripts in document
 * order. Nothing is laid out. Any text parses; what is not understood is passed over.
 */
struct HtmlDocument
{
    struct Script
    {
        /** The src attribute as written; empty for an inline script. */
        std::string src;
        std::string text;
    };

    /** The first title element's text, entities decoded, blanks collapsed as document.title gives them. */
    std::string title;
    /** JavaScript scripts only: those with another type attribute are left out. */
    std::vector<Script> scripts;

    static HtmlDocument parse(std::string const& html);
};
} // namespace web
} // namespace host

#endif
