#ifndef LANG_THROWABLE_H
#define LANG_THROWABLE_H

#include <lang/Format.h>

namespace lang
{
/** Root of the engine's exception tree; holds exactly one message. */
class Throwable
{
public:
    Throwable();
    /** Copies the message and logs "Created Throwable( ... )" once. */
    explicit Throwable(Format const& msg);

    Format const& getMessage() const { return m_msg; }

    /** Writes "EXCEPTION: <message>" to standard output. */
    void showExceptionDialog() const;

private:
    Format m_msg;
};
} // namespace lang

#endif
