#ifndef PF_IOS_TEXTINPUT_IOS_H
#define PF_IOS_TEXTINPUT_IOS_H

#include <host/TextField.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <string>

namespace pf
{
/** Decides on and hears about the user's edits of a text field. */
class TextInputObserver
{
public:
    virtual ~TextInputObserver() {}
    /** Whether the edit that makes newText, typing lastCharacter (a UTF-16 unit), is accepted. */
    virtual bool acceptText(std::string const& newText, unsigned short lastCharacter) = 0;
    virtual void textChanged(std::string const& newText) = 0;
};

/** The text field's delegate: filters edits through the observer. */
class TextFieldDelegate : public lang::Object, public host::TextField::Delegate
{
public:
    /** The observer is borrowed and may be null. */
    TextFieldDelegate(host::TextField* textView, TextInputObserver* observer);
    ~TextFieldDelegate() override;

    void setString(std::string const& text);
    std::string getString() const;

    bool shouldChange(host::TextField& field, size_t start, size_t length, std::string const& replacement) override;

    TextInputObserver* m_observer;
    lang::Ptr<host::TextField> m_textView;
};
} // namespace pf

#endif
