/*
 * Gives each document its own duktape heap and connects its scripts with a Page. The constructor
 * puts the page's address into the heap's global stash, evaluates PRELUDE, calls the resulting
 * function with the native functions and the title, and stashes the hooks it returns. Code then
 * enters through run and evaluate, while fire and loaded go through callHook to the hooks. In the
 * other direction the prelude calls the native functions, which find the page with pageOf and call
 * it inside guarded. The entry methods leave duktape's value stack as they found it, which
 * repeated calls depend on.
 */
#include "ScriptContext.h"
#include <lang/Debug.h>
#include <lang/Exception.h>
#include <lang/throwError.h>
#include <duktape.h>
#include <cstdlib>
#include <exception>

namespace host
{
namespace web
{
namespace
{
// Both live in duktape's global stash, which scripts cannot reach, so a page's code can replace
// neither the address nor the hooks.
char const PAGE_KEY[] = "page";
char const HOOKS_KEY[] = "hooks";

// Evaluated once per document with the native functions and the title; its result holds the
// hooks the page calls. Written for duktape's ES5.
char const PRELUDE[] = R"JS((function (native, title) {
  var global = new Function('return this')();
  function Node(name) { this.nodeName = name; this.childNodes = []; this.parentNode = null; }
  Node.prototype.appendChild = function (child) {
    if (!(child instanceof Node)) throw new TypeError('appendChild: not a node');
    if (child.parentNode) child.parentNode.removeChild(child);
    this.childNodes.push(child);
    child.parentNode = this;
    if (child.tagName === 'IFRAME' && child.getAttribute('src') !== null && inDocument(child))
      native.navigate(child.getAttribute('src'), false);
    return child;
  };
  Node.prototype.removeChild = function (child) {
    var i = this.childNodes.indexOf(child);
    if (i < 0) throw new Error('NotFoundError: the node is not a child of this node');
    this.childNodes.splice(i, 1);
    child.parentNode = null;
    return child;
  };
  function Element(tag) { Node.call(this, String(tag).toUpperCase()); this.tagName = this.nodeName; this.attributes = {}; }
  Element.prototype = new Node('');
  Element.prototype.constructor = Element;
  Element.prototype.setAttribute = function (name, value) { this.attributes[String(name).toLowerCase()] = String(value); };
  Element.prototype.getAttribute = function (name) {
    name = String(name).toLowerCase();
    return Object.prototype.hasOwnProperty.call(this.attributes, name) ? this.attributes[name] : null;
  };
  Element.prototype.removeAttribute = function (name) { delete this.attributes[String(name).toLowerCase()]; };
  var document = new Node('#document');
  function inDocument(node) { while (node && node !== document) node = node.parentNode; return node === document; }
  document.title = title;
  document.createElement = function (tag) { return new Element(tag); };
  document.documentElement = document.appendChild(new Element('html'));
  document.head = document.documentElement.appendChild(new Element('head'));
  document.body = document.documentElement.appendChild(new Element('body'));
  var location = {};
  function go(url) { native.navigate(String(url), true); }
  Object.defineProperty(location, 'href', { get: function () { return native.url(); }, set: go, enumerable: true });
  location.assign = go;
  location.replace = go;
  location.reload = function () { native.reload(); };
  location.toString = function () { return native.url(); };
  Object.defineProperty(global, 'location', { get: function () { return location; }, set: go });
  Object.defineProperty(document, 'location', { get: function () { return location; }, set: go });
  global.window = global;
  global.self = global;
  global.document = document;
  var timers = {};
  global.setTimeout = function (fn, delay) {
    var args = Array.prototype.slice.call(arguments, 2);
    if (typeof fn !== 'function') { var code = String(fn); fn = function () { (0, eval)(code); }; }
    var id = native.setTimer(Math.max(0, Number(delay) || 0));
    timers[id] = function () { fn.apply(global, args); };
    return id;
  };
  global.clearTimeout = function (id) {
    if (Object.prototype.hasOwnProperty.call(timers, id)) { delete timers[id]; native.clearTimer(Number(id)); }
  };
  function log() { native.log(Array.prototype.join.call(arguments, ' ')); }
  global.console = { log: log, info: log, warn: log, error: log };
  return {
    fire: function (id) { var fn = timers[id]; if (fn) { delete timers[id]; fn(); } },
    loaded: function () { if (typeof global.onload === 'function') global.onload(); }
  };
}))JS";

// Reads back the address stored by the constructor. It is a bare pointer, so the Page must outlive
// the context. Both pushed values are popped, which leaves a native function's arguments at their
// indexes.
ScriptContext::Page& pageOf(duk_context* ctx)
{
    duk_push_global_stash(ctx);
    duk_get_prop_string(ctx, -1, PAGE_KEY);
    void* page = duk_get_pointer(ctx, -1);
    duk_pop_2(ctx);
    return *static_cast<ScriptContext::Page*>(page);
}

/** Runs the page's side of a native function; no C++ exception may cross duktape's frames. */
template <class F>
duk_ret_t guarded(duk_context* ctx, F body)
{
    try
    {
        return body(pageOf(ctx));
    }
    catch (...)
    {
    }
    // Reached only after an exception. duktape turns the negative result into an Error thrown in
    // the calling script, which may catch it.
    return DUK_RET_ERROR;
}

duk_ret_t nativeNavigate(duk_context* ctx)
{
    // The text belongs to the value at index 0, which stays on the stack until this function
    // returns.
    char const* url = duk_safe_to_string(ctx, 0);
    bool const mainFrame = duk_to_boolean(ctx, 1) != 0;
    return guarded(ctx, [&](ScriptContext::Page& page) {
        page.navigate(url, mainFrame);
        return 0;
    });
}

duk_ret_t nativeUrl(duk_context* ctx)
{
    std::string url;
    duk_ret_t const result = guarded(ctx, [&](ScriptContext::Page& page) {
        url = page.currentUrl();
        return 0;
    });
    // Passes the error result on, so the script sees a throw and not an empty address.
    if (result != 0)
        return result;
    duk_push_lstring(ctx, url.data(), url.size());
    // The count of results: 1 returns the stack's top value to the script, while 0 gives it
    // undefined.
    return 1;
}

duk_ret_t nativeReload(duk_context* ctx)
{
    return guarded(ctx, [](ScriptContext::Page& page) {
        page.reloadRequested();
        return 0;
    });
}

duk_ret_t nativeSetTimer(duk_context* ctx)
{
    double const delay = duk_to_number(ctx, 0);
    // Limited before the cast, because converting an infinite or oversized double to an integer is
    // undefined. setTimeout(f, Infinity) arrives here as Infinity, fails the comparison and gets
    // the limit.
    int64_t const millis = delay < 1e12 ? static_cast<int64_t>(delay) : static_cast<int64_t>(1e12);
    int id = 0;
    duk_ret_t const result = guarded(ctx, [&](ScriptContext::Page& page) {
        id = page.setTimer(millis);
        return 0;
    });
    if (result != 0)
        return result;
    duk_push_int(ctx, id);
    return 1;
}

// The prelude calls this only for ids still in its timers table, so the page is not told about a
// timer that has fired or was cleared before.
duk_ret_t nativeClearTimer(duk_context* ctx)
{
    int const id = duk_to_int(ctx, 0);
    return guarded(ctx, [id](ScriptContext::Page& page) {
        page.clearTimer(id);
        return 0;
    });
}

duk_ret_t nativeLog(duk_context* ctx)
{
    char const* line = duk_safe_to_string(ctx, 0);
    return guarded(ctx, [&](ScriptContext::Page& page) {
        page.log(line);
        return 0;
    });
}

void fatal(void*, char const* message)
{
    // Only an engine bug gets here: every entry into duktape is protected.
    lang::Debug::printf("Unprotected JavaScript error: %s\n", message ? message : "");
    // duktape requires that a fatal handler does not return.
    std::abort();
}

struct NativeFunction
{
    // The property under which the prelude finds the function on its native object; a change here
    // needs the same change in PRELUDE.
    char const* name;
    duk_c_function function;
    // duktape pads or cuts a call's arguments to this count, so the indexes a function reads
    // always exist.
    duk_idx_t arguments;
};

NativeFunction const NATIVES[] = {
    {"navigate", nativeNavigate, 2}, {"url", nativeUrl, 0},           {"reload", nativeReload, 0},
    {"setTimer", nativeSetTimer, 1}, {"clearTimer", nativeClearTimer, 1}, {"log", nativeLog, 1},
};
} // namespace

ScriptContext::ScriptContext(Page& page, std::string const& title)
    : m_page(page), m_ctx(duk_create_heap(nullptr, nullptr, nullptr, nullptr, &fatal))
{
    // The null allocators select duktape's defaults; a null heap means the creation failed.
    if (!m_ctx)
        lang::throwError(lang::Exception(lang::Format("Cannot make a JavaScript interpreter")));
    duk_context* ctx = m_ctx;
    // The stash stays at the bottom of the stack until the last line, ready to receive the hooks.
    duk_push_global_stash(ctx);
    duk_push_pointer(ctx, &m_page);
    duk_put_prop_string(ctx, -2, PAGE_KEY);
    if (duk_peval_string(ctx, PRELUDE) != 0)
    {
        // Copied before the heap goes, since the text is duktape's memory. The destructor does not
        // run when a constructor throws, so the heap must be destroyed here.
        std::string const error = duk_safe_to_string(ctx, -1);
        duk_destroy_heap(m_ctx);
        lang::throwError(lang::Exception(lang::Format("Cannot prepare a document's scripts: {0}", error)));
    }
    duk_push_object(ctx);
    for (NativeFunction const& native : NATIVES)
    {
        // Pushing the function moves the object under construction to index -2.
        duk_push_c_function(ctx, native.function, native.arguments);
        duk_put_prop_string(ctx, -2, native.name);
    }
    duk_push_lstring(ctx, title.data(), title.size());
    // Takes the prelude's function, the native object and the title off the stack and leaves one
    // value: the hooks, or the error.
    if (duk_pcall(ctx, 2) != 0)
    {
        std::string const error = duk_safe_to_string(ctx, -1);
        duk_destroy_heap(m_ctx);
        lang::throwError(lang::Exception(lang::Format("Cannot prepare a document's scripts: {0}", error)));
    }
    // Being in the stash also keeps the hooks from being garbage collected.
    duk_put_prop_string(ctx, -2, HOOKS_KEY);
    duk_pop(ctx);
}

// Ends all the document's values at once; a timer still pending at the page must not be fired into
// this object afterwards.
ScriptContext::~ScriptContext()
{
    duk_destroy_heap(m_ctx);
}

void ScriptContext::run(std::string const& code, std::string const& name)
{
    duk_context* ctx = m_ctx;
    // The compile call takes the file name from the top of the stack, and duktape uses it in its
    // error details.
    duk_push_lstring(ctx, name.data(), name.size());
    // A failed compile, a failed call and a success each leave exactly one value, so a single pop
    // serves them all.
    bool const ok = duk_pcompile_lstring_filename(ctx, DUK_COMPILE_EVAL, code.data(), code.size()) == 0 &&
                    duk_pcall(ctx, 0) == 0;
    if (!ok)
        m_page.log(std::string("Script error in ") + name + ": " + duk_safe_to_string(ctx, -1));
    duk_pop(ctx);
}

bool ScriptContext::evaluate(std::string const& code, std::string& result)
{
    duk_context* ctx = m_ctx;
    bool const ok = duk_peval_lstring(ctx, code.data(), code.size()) == 0;
    // When this is false, result keeps what the caller had in it.
    bool const given = ok && !duk_is_null_or_undefined(ctx, -1);
    if (given)
    {
        duk_size_t length = 0;
        // Converts the value in place and reports its length, so text containing zero bytes is
        // copied whole.
        char const* text = duk_safe_to_lstring(ctx, -1, &length);
        result.assign(text, length);
    }
    duk_pop(ctx);
    return given;
}

// The hook removes the timer from its table before calling the function, so each runs at most once
// and may set new timers.
void ScriptContext::fire(int id)
{
    callHook("fire", id);
}

void ScriptContext::loaded()
{
    // The 0 only fills callHook's argument; this hook takes none.
    callHook("loaded", 0);
}

void ScriptContext::callHook(char const* name, int id)
{
    duk_context* ctx = m_ctx;
    duk_push_global_stash(ctx);
    duk_get_prop_string(ctx, -1, HOOKS_KEY);
    duk_get_prop_string(ctx, -1, name);
    duk_push_int(ctx, id);
    if (duk_pcall(ctx, 1) != 0)
        m_page.log(std::string("Script error: ") + duk_safe_to_string(ctx, -1));
    // The call replaces the function and its argument with one result or error; with the stash and
    // the hooks that makes three values.
    duk_pop_3(ctx);
}
} // namespace web
} // namespace host
