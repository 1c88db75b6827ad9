#ifndef MOCKUP_JSON_UTILITY_H
#define MOCKUP_JSON_UTILITY_H

#include <mockup/json/Type.h>
#include <string>

struct cJSON;

namespace mockup
{
namespace json
{
/**
 * A view of one node of a parsed JSON tree, which must outlive it. Every read is safe on a
 * missing node and on a node of another type: it gives false, 0 or "".
 */
class Utility
{
public:
    explicit Utility(cJSON* node = nullptr) : m_node(node) {}
    virtual ~Utility() {}

    /** There is a node. */
    virtual bool isValid() const;
    virtual bool isType(Type type) const;
    /** The node's member name; "" for an array element or the root. */
    virtual std::string getName() const;
    /** A number's integer value as the parser stores it (saturated at the int range). */
    virtual int getInt() const;
    /** A number as float; one beyond the float range becomes an infinity of its sign. */
    virtual float getFloat() const;
    virtual std::string getString() const;

    cJSON* getNode() const { return m_node; }

protected:
    cJSON* m_node;
};
} // namespace json
} // namespace mockup

#endif
