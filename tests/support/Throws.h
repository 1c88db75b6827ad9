#ifndef TESTSUPPORT_THROWS_H
#define TESTSUPPORT_THROWS_H

#include <lang/Throwable.h>
#include <gtest/gtest.h>
#include <string>

namespace testsupport
{
/**
 * Runs f, which must throw E, and returns the formatted message. Fails the test (and returns
 * "<nothing thrown>") when nothing or something else is thrown.
 */
template <class E, class F>
std::string thrownMessage(F&& f)
{
    try
    {
        f();
    }
    catch (E const& e)
    {
        return e.getMessage().format();
    }
    catch (lang::Throwable const& e)
    {
        ADD_FAILURE() << "wrong engine exception type: " << e.getMessage().format();
        return "<wrong type>";
    }
    ADD_FAILURE() << "nothing was thrown";
    return "<nothing thrown>";
}
} // namespace testsupport

#endif
