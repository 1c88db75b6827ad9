// A page sends its call texts as "js-call:" URLs: any text, percent-escaped or not, reaches the
// escape decoding and the call parser.
#include <lua/WebViewLuaObserver.h>
#include <host/WebEngine.h>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::string const text(reinterpret_cast<char const*>(data), size);
    std::string const call = host::WebEngine::unescape(text);
    if (call.size() > text.size())
    {
        std::fprintf(stderr, "==page_call== unescaping made the text longer\n");
        std::abort();
    }
    lua::ParsedCall const parsed = lua::WebViewLuaObserver::parseCall(call);
    if (parsed.valid && (parsed.functionName.empty() || parsed.arguments.size() != parsed.isNumber.size()))
    {
        std::fprintf(stderr, "==page_call== a valid call without a name or with unmatched argument kinds\n");
        std::abort();
    }
    return 0;
}
