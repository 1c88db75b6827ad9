#ifndef GR_GRAPHICSEXCEPTION_H
#define GR_GRAPHICSEXCEPTION_H

#include <lang/Exception.h>

namespace gr
{
/** Failure of the graphics library: a failed graphics call or a surface that cannot be held. */
class GraphicsException : public lang::Exception
{
public:
    GraphicsException() {}
    explicit GraphicsException(lang::Format const& msg) : lang::Exception(msg) {}
};
} // namespace gr

#endif
