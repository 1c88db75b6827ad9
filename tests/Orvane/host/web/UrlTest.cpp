/*
 * Checks URL resolution, conversion between file URLs and paths, percent-decoding, and the
 * extraction of a title and scripts from HTML text. Tables of inputs and expected results drive
 * many of the checks, and their rows are streamed into the assertions so that a failure names its
 * input. Malformed and cut-off text is tested beside valid text, because the parsers must give a
 * defined result for both. The tests share no state and need no order.
 */
#include "web/HtmlDocument.h"
#include "web/Url.h"
#include <host/WebEngine.h>
#include <gtest/gtest.h>

using host::WebEngine;
using host::web::HtmlDocument;

TEST(WebUrl, ReferencesResolveAgainstTheDocument)
{
    // A path reference replaces what follows the base's last slash, so the base's query and
    // fragment go too. Surplus ../ steps stop at the root. A reference with its own scheme comes
    // back unchanged, as does one whose base is empty.
    struct Case
    {
        char const* base;
        char const* reference;
        char const* expected;
    } const cases[] = {
        {"file:///bundle/html/news.html", "img/a.png", "file:///bundle/html/img/a.png"},
        {"file:///bundle/html/news.html", "../shop.html", "file:///bundle/shop.html"},
        {"file:///bundle/html/news.html", "./b.html?x=1#top", "file:///bundle/html/b.html?x=1#top"},
        {"file:///bundle/html/news.html", "/abs.html", "file:///abs.html"},
        {"file:///a.html", "../../up.html", "file:///up.html"},
        {"http://example.org/a/b?q=1#f", "c", "http://example.org/a/c"},
        {"http://example.org/a/b?q=1#f", "?r=2", "http://example.org/a/b?r=2"},
        {"http://example.org/a/b#f", "#g", "http://example.org/a/b#g"},
        {"http://example.org", "c.html", "http://example.org/c.html"},
        {"http://example.org/a/", "", "http://example.org/a/"},
        {"https://example.org/a", "//cdn.example.org/x.js", "https://cdn.example.org/x.js"},
        {"http://example.org/a/b", "js-call:f(1)", "js-call:f(1)"},
        {"", "relative.html", "relative.html"},
    };
    for (Case const& c : cases)
        EXPECT_EQ(host::web::resolveUrl(c.base, c.reference), c.expected) << c.base << " + " << c.reference;
}

TEST(WebUrl, FileUrlsAndTheirPaths)
{
    struct Case
    {
        char const* url;
        bool isFile;
        char const* path;
    } const cases[] = {
        {"file:///tmp/a%20b.html", true, "/tmp/a b.html"},
        {"file://localhost/tmp/x.html?q#f", true, "/tmp/x.html"},
        {"FILE:///x", true, "/x"},
        {"file://otherhost/tmp/x", false, ""},
        {"file:relative", false, ""},
        {"http://example.org/x", false, ""},
    };
    for (Case const& c : cases)
    {
        // A fresh string for each row keeps an earlier row's path out of the comparison.
        std::string path;
        EXPECT_EQ(host::web::filePathOf(c.url, path), c.isFile) << c.url;
        if (c.isFile)
        {
            EXPECT_EQ(path, c.path) << c.url;
        }
    }
    // A bare # would start a fragment and cut the path short, so it must become %23.
    EXPECT_EQ(WebEngine::fileUrl("/b/my page #1.html"), "file:///b/my%20page%20%231.html");
    std::string path;
    ASSERT_TRUE(host::web::filePathOf(WebEngine::fileUrl("/b/ü %.html"), path));
    EXPECT_EQ(path, "/b/ü %.html");
}

TEST(WebUrl, UnescapeNeverReadsPastTheEnd)
{
    // A percent sign without two hex digits after it stays, and decoding resumes at the next
    // character: in %%41 the first sign is kept and %41 becomes A.
    struct Case
    {
        // A std::string can hold the NUL that %00 decodes to; a plain C string would end there.
        std::string text;
        std::string expected;
    } const cases[] = {
        {"gotoLevel(3)", "gotoLevel(3)"},
        {"f(%22a%20b%22,%27c%27)", "f(\"a b\",'c')"},
        {"%C3%BC", "\xc3\xbc"},
        {"100%", "100%"},
        {"%4", "%4"},
        {"%%41", "%A"},
        {"%zz%41", "%zzA"},
        {std::string("a%00b", 5), std::string("a\0b", 3)},
    };
    for (Case const& c : cases)
        EXPECT_EQ(WebEngine::unescape(c.text), c.expected) << c.text;
    // The escape's digits at the very end of a buffer of its own size.
    std::string const tail("%4");
    EXPECT_EQ(WebEngine::unescape(tail.substr(0, 1)), "%");
}

TEST(WebHtmlDocument, TitleAndScriptsInOrder)
{
    HtmlDocument const d = HtmlDocument::parse("<html><head><TITLE>  News &amp;\n  offers &#x263A;&#65; </TITLE>\n"
                                               "<script src='bridge.js'></script>"
                                               "<!-- <script>commented()</script> -->"
                                               "<script type=\"text/template\">no()</script>"
                                               "<script type=\"text/javascript\">var a = '</div>';</script>"
                                               "</head><body><title>second</title><script>b()</SCRIPT></body></html>");
    // Whitespace runs collapse to one space and the ends are trimmed. The literal is split because
    // the hex escape would otherwise take the A as another digit.
    EXPECT_EQ(d.title, "News & offers \xe2\x98\xba" "A");
    // The commented-out script and the text/template one do not count. The lines below index three
    // elements, so another count must end the test here.
    ASSERT_EQ(d.scripts.size(), 3u);
    EXPECT_EQ(d.scripts[0].src, "bridge.js");
    EXPECT_EQ(d.scripts[0].text, "");
    EXPECT_EQ(d.scripts[1].src, "");
    EXPECT_EQ(d.scripts[1].text, "var a = '</div>';");
    EXPECT_EQ(d.scripts[2].text, "b()");
}

TEST(WebHtmlDocument, BrokenTextParsesWithoutOverreading)
{
    char const* const texts[] = {"", "<", "<title", "<title>open", "<script", "<script src=\"x", "<script>never closed",
                                 "<!-- open", "&#;&#x;&#99999999999;&bogus;", "<title>&#0;&#xD800;</title>",
                                 "<scripted>x</scripted><titles>y</titles>"};
    for (char const* text : texts)
    {
        HtmlDocument const d = HtmlDocument::parse(text);
        EXPECT_LE(d.scripts.size(), 1u) << text;
    }
    EXPECT_EQ(HtmlDocument::parse("<title>open").title, "open");
    EXPECT_EQ(HtmlDocument::parse("<script>never closed").scripts.at(0).text, "never closed");
    // Code 0 and the surrogate D800 each decode to U+FFFD, which is EF BF BD in UTF-8.
    EXPECT_EQ(HtmlDocument::parse("<title>&#0;&#xD800;</title>").title, "\xef\xbf\xbd\xef\xbf\xbd");
    EXPECT_TRUE(HtmlDocument::parse("<scripted>x</scripted><titles>y</titles>").scripts.empty());
    EXPECT_EQ(HtmlDocument::parse("<titles>y</titles>").title, "");
}
