#ifndef HOST_TEXTFIELD_H
#define HOST_TEXTFIELD_H

#include <lang/Object.h>
#include <string>

namespace host
{
/** A one-line text field. The user's edits go through its delegate, which may refuse them. */
class TextField : public lang::Object
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() {}
        /** Whether the bytes [start, start + length) may become the replacement. */
        virtual bool shouldChange(TextField& field, size_t start, size_t length, std::string const& replacement) = 0;
    };

    TextField();

    std::string const& text() const { return m_text; }
    void setText(std::string const& text) { m_text = text; }
    void setDelegate(Delegate* delegate) { m_delegate = delegate; }

    /**
     * The user replaces the bytes [start, start + length), clipped to the text; applied unless
     * the delegate refuses. Returns whether it was applied.
     */
    bool edit(size_t start, size_t length, std::string const& replacement);

private:
    std::string m_text;
    Delegate* m_delegate;
};
} // namespace host

#endif
