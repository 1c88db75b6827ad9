#ifndef DATATOOL_ERROR_H
#define DATATOOL_ERROR_H

#include <stdexcept>
#include <string>

namespace datatool
{
/** A failure of the data tool, with the message it shows the user. */
class Error : public std::runtime_error
{
public:
    explicit Error(std::string const& message) : std::runtime_error(message) {}

    /** "file:line: message". */
    static Error at(std::string const& file, int line, std::string const& message)
    {
        return Error(file + ":" + std::to_string(line) + ": " + message);
    }
};
} // namespace datatool

#endif
