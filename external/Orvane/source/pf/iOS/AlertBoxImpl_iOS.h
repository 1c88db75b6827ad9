#ifndef PF_IOS_ALERTBOXIMPL_IOS_H
#define PF_IOS_ALERTBOXIMPL_IOS_H

#include <pf/AlertBox.h>
#include <lang/Object.h>
#include <string>
#include <vector>

namespace pf
{
class AlertBoxImpl : public lang::Object
{
public:
    int show(AlertBox* alertBox, std::string const& title, std::string const& message, int type, AlertBoxListener* listener);

    /** The button titles of the type, in order; the single "Ok" for a type outside 0 to 4. */
    static std::vector<std::string> buttonsOf(int type);
    /** The result code of the button at the index for the type. */
    static int resultOf(int type, int buttonIndex);
};
} // namespace pf

#endif
