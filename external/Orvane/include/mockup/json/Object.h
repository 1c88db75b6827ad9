#ifndef MOCKUP_JSON_OBJECT_H
#define MOCKUP_JSON_OBJECT_H

#include <mockup/json/Utility.h>

namespace mockup
{
namespace json
{
/** Any node, walked by position: the first member or element, then its next sibling. */
class Object : public Utility
{
public:
    explicit Object(cJSON* node = nullptr) : Utility(node) {}

    /** The first member of an object or element of an array; invalid for anything else. */
    Object getFirst() const;
    /** The next member or element after this one; invalid at the end. */
    Object getNext() const;
};
} // namespace json
} // namespace mockup

#endif
