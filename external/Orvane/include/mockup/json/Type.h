#ifndef MOCKUP_JSON_TYPE_H
#define MOCKUP_JSON_TYPE_H

namespace mockup
{
namespace json
{
/** The kinds of JSON value the animation loader tells apart. */
enum Type
{
    NUMBER = 3,
    STRING = 4,
    ARRAY = 5,
    OBJECT = 6,
};
} // namespace json
} // namespace mockup

#endif
