// Pages come from the bundle or the network: the headless engine takes their title and scripts
// from any text, and resolves each script's address against the page's.
#include "web/HtmlDocument.h"
#include "web/Url.h"
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::string const html(reinterpret_cast<char const*>(data), size);
    host::web::HtmlDocument const document = host::web::HtmlDocument::parse(html);
    for (host::web::HtmlDocument::Script const& script : document.scripts)
    {
        if (script.text.size() > html.size())
        {
            std::fprintf(stderr, "==html_document== a script longer than its page\n");
            std::abort();
        }
        std::string const url = host::web::resolveUrl("file:///bundle/html/page.html", script.src);
        std::string path;
        host::web::filePathOf(url, path);
    }
    return 0;
}
