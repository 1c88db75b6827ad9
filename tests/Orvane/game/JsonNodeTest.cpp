/*
 * Checks thin wrappers over cJSON nodes: walking by first and next, telling types apart, and
 * reading numbers, strings and array items. A missing node or one of another type gives an invalid
 * node, zero or an empty string instead of failing, so calls can be chained without a test at each
 * step.
 */
#include <mockup/json/Array.h>
#include <mockup/json/Object.h>
#include <cJSON.h>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>

using mockup::json::Array;
using mockup::json::Object;

namespace
{
// Owns the whole parse tree. The wrappers are made from plain pointers into it, so the Tree has to
// outlive the Object and Array values that use it.
typedef std::unique_ptr<cJSON, void (*)(cJSON*)> Tree;

Tree parse(char const* text)
{
    return Tree(cJSON_Parse(text), cJSON_Delete);
}

TEST(JsonNodeTest, TypesAreToldApartByTheParsersOwnTypeTests)
{
    // cJSON's type codes are bit flags; comparing them with small numbers would mix types up.
    Tree const tree = parse(R"({"n": 1.5, "s": "text", "a": [1], "o": {"k": 1}, "z": null, "t": true, "f": false})");
    struct Case
    {
        char const* name;
        bool number, string, array, object;
    } const cases[] = {
        {"n", true, false, false, false},  {"s", false, true, false, false}, {"a", false, false, true, false},
        {"o", false, false, false, true},  {"z", false, false, false, false}, {"t", false, false, false, false},
        {"f", false, false, false, false},
    };
    // The cases must keep the order of the members in the text, since the walk takes one getNext
    // per case. After the seventh the node is invalid.
    Object node = Object(tree.get()).getFirst();
    for (Case const& c : cases)
    {
        ASSERT_TRUE(node.isValid()) << c.name;
        EXPECT_EQ(node.getName(), c.name);
        EXPECT_EQ(node.isType(mockup::json::NUMBER), c.number) << c.name;
        EXPECT_EQ(node.isType(mockup::json::STRING), c.string) << c.name;
        EXPECT_EQ(node.isType(mockup::json::ARRAY), c.array) << c.name;
        EXPECT_EQ(node.isType(mockup::json::OBJECT), c.object) << c.name;
        node = node.getNext();
    }
    EXPECT_FALSE(node.isValid());
}

TEST(JsonNodeTest, MissingNodesAndOtherTypesReadAsNothing)
{
    Object const none;
    EXPECT_FALSE(none.isValid());
    EXPECT_FALSE(none.isType(mockup::json::OBJECT));
    EXPECT_EQ(none.getName(), "");
    EXPECT_EQ(none.getInt(), 0);
    EXPECT_EQ(none.getFloat(), 0.0f);
    EXPECT_EQ(none.getString(), "");
    EXPECT_FALSE(none.getFirst().isValid());
    EXPECT_FALSE(none.getNext().isValid());

    Tree const tree = parse(R"(["text", 7, {}])");
    Object const text = Object(tree.get()).getFirst();
    EXPECT_EQ(text.getName(), "") << "array elements have no member name";
    EXPECT_EQ(text.getString(), "text");
    EXPECT_EQ(text.getFloat(), 0.0f);
    // The element after the string is the number 7, which is not turned into text.
    EXPECT_EQ(text.getNext().getString(), "");
    EXPECT_FALSE(text.getFirst().isValid()) << "a string has no members";
    EXPECT_FALSE(text.getNext().getNext().getFirst().isValid()) << "an empty object";
}

TEST(JsonNodeTest, NumbersOutsideTheFloatRangeBecomeInfinities)
{
    Tree const tree = parse("[3.5, 1e300, -1e300, 1e999, 5e9, -2.7]");
    Array const numbers(Object(tree.get()));
    // 1e300 fits a double but not a float, while 1e999 is too large for a double already. Both
    // must read as infinity, with the sign kept for -1e300.
    float const inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(numbers.getItem(0).getFloat(), 3.5f);
    EXPECT_EQ(numbers.getItem(1).getFloat(), inf);
    EXPECT_EQ(numbers.getItem(2).getFloat(), -inf);
    EXPECT_EQ(numbers.getItem(3).getFloat(), inf);
    // Integers as the parser keeps them: saturated, and cut toward zero.
    EXPECT_EQ(numbers.getItem(4).getInt(), std::numeric_limits<int>::max());
    EXPECT_EQ(numbers.getItem(5).getInt(), -2);
}

TEST(JsonNodeTest, ArrayHoldsOnlyAnArrayNode)
{
    Tree const tree = parse(R"({"list": [10, 20, 30], "map": {"a": 1}})");
    Object const list = Object(tree.get()).getFirst();
    Array const array(list);
    ASSERT_TRUE(array.isValid());
    EXPECT_EQ(array.getSize(), 3);
    EXPECT_EQ(array.getItem(2).getInt(), 30);
    EXPECT_FALSE(array.getItem(3).isValid());
    EXPECT_FALSE(array.getItem(-1).isValid());
    EXPECT_EQ(array.getFirst().getNext().getInt(), 20);

    // The map, the number inside it and a missing node: an Array made from one of these is empty,
    // and getFirst gives nothing even for the map, which does have a member.
    for (Object const& other : {list.getNext(), list.getNext().getFirst(), Object()})
    {
        Array const notArray(other);
        EXPECT_FALSE(notArray.isValid()) << other.getName();
        EXPECT_EQ(notArray.getSize(), 0);
        EXPECT_FALSE(notArray.getItem(0).isValid());
        EXPECT_FALSE(notArray.getFirst().isValid());
    }
}
} // namespace
