/*
 * Puts an observer between the user's edits and a host text field. The field asks shouldChange
 * before it applies an edit, while setString and getString go to the field directly.
 */
#include "TextInput_iOS.h"
#include <lang/String.h>

namespace pf
{
TextFieldDelegate::TextFieldDelegate(host::TextField* textView, TextInputObserver* observer)
    : m_observer(observer), m_textView(textView)
{
    m_textView->setDelegate(this);
}

TextFieldDelegate::~TextFieldDelegate()
{
    m_textView->setDelegate(nullptr);
}

void TextFieldDelegate::setString(std::string const& text)
{
    m_textView->setText(text);
}

std::string TextFieldDelegate::getString() const
{
    return m_textView->text();
}

bool TextFieldDelegate::shouldChange(host::TextField& field, size_t start, size_t length, std::string const& replacement)
{
    std::string newText = field.text();
    // Builds the text as the edit would leave it: "abc" with start 1, length 1 and "X" gives
    // "aXc". A start past the end throws.
    newText.replace(start, length, replacement);
    if (!m_observer)
        return true;
    // A pure deletion cannot be refused; it is only reported.
    if (!replacement.empty())
    {
        std::basic_string<unsigned short> const units = lang::string::toUTF16string(replacement);
        unsigned short const last = units.empty() ? 0 : units.back();
        if (!m_observer->acceptText(newText, last))
            return false;
    }
    m_observer->textChanged(newText);
    return true;
}
} // namespace pf
