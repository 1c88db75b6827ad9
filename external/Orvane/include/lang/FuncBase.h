#ifndef LANG_FUNCBASE_H
#define LANG_FUNCBASE_H

namespace lang
{
/** A callable without arguments or result that can copy itself. */
class FuncBase
{
public:
    virtual void operator()() = 0;
    /** A new heap copy; the caller owns it. */
    virtual FuncBase* clone() const = 0;
    virtual ~FuncBase() {}
};
} // namespace lang

#endif
