#ifndef GR_SCOPEEND_H
#define GR_SCOPEEND_H

#include <lang/Debug.h>
#include <lang/Throwable.h>
#include <exception>

namespace gr
{
namespace detail
{
/**
 * The closing call of a scope guard. Its failure (a GL upload, say) propagates like any other,
 * unless the scope is already being left by an exception: a second one would end the process,
 * so that one is logged and dropped.
 */
template <class F>
void endScope(int uncaughtAtStart, char const* what, F&& f)
{
    if (std::uncaught_exceptions() <= uncaughtAtStart)
    {
        f();
        return;
    }
    try
    {
        f();
    }
    catch (lang::Throwable const& e)
    {
        lang::Debug::printf("%s failed while unwinding: %s\n", what, e.getMessage().format().c_str());
    }
    catch (...)
    {
        lang::Debug::printf("%s failed while unwinding\n", what);
    }
}
} // namespace detail
} // namespace gr

#endif
