#ifndef LANG_INTEGER_H
#define LANG_INTEGER_H

namespace lang
{
class Integer
{
public:
    /**
     * The base-10 integer at the start of str by strtol's rules; *end receives the first
     * unread position. The radix argument is ignored.
     */
    static int parse(char const* str, char const** end, int* radix = nullptr);
};
} // namespace lang

#endif
