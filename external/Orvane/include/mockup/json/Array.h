#ifndef MOCKUP_JSON_ARRAY_H
#define MOCKUP_JSON_ARRAY_H

#include <mockup/json/Object.h>

namespace mockup
{
namespace json
{
/** An array node; built from a node of another type, or from none, it is invalid and empty. */
class Array : public Utility
{
public:
    Array() {}
    explicit Array(Object const& object);

    /** The number of elements (counted, not stored). */
    int getSize() const;
    /** The element at the index, counting from the front; invalid outside the array. */
    Object getItem(int index) const;
    /** The first element; walk on with Object::getNext. */
    Object getFirst() const;
};
} // namespace json
} // namespace mockup

#endif
