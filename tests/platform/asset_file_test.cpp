// The one JSON reader behind scenes, prefabs, scripts and assets: whatever the text, it gives a
// document or one message saying where the text is wrong.
#include "platform/asset_file.hpp"

#include <gtest/gtest.h>

#include <string>

namespace qx {
namespace {

TEST(JsonReader, NamesTheLineAndColumnOfWhatItCannotTake) {
    struct Case {
        const char* text;
        const char* message;  // empty: the text reads
    };
    const Case cases[] = {
        // Numbers a double cannot hold: the library throws for them rather than reporting.
        {"[{\"at\": 1e400}]", "f.json: line 1, column 9: the number 1e400 is out of range"},
        {"8e888", "f.json: line 1, column 1: the number 8e888 is out of range"},
        {"{\"a\":\n  [0, -1e309]}", "f.json: line 2, column 7: the number -1e309 is out of range"},
        {"[1e308, 5e-400, 18446744073709551616]", ""},  // the largest double, an underflow to 0, a big whole number
        // A key given twice would silently lose one of its values.
        {"{\"name\": \"A\",\n \"name\": \"B\"}", "f.json: line 2, column 2: the key \"name\" appears twice in one object"},
        {"{\"a\": {\"b\": 1}, \"c\": [{\"x\\\"y\": 1, \"x\\\"y\": 2}]}",
         "f.json: line 1, column 35: the key \"x\"y\" appears twice in one object"},
        {"{\"\": 1, \"\": 2}", "f.json: line 1, column 9: the key \"\" appears twice in one object"},
        {"[{\"a\": 1}, {\"a\": 2}]", ""},  // the same key in two objects
        // Syntax errors keep the library's own words.
        {"{\"objects\": [\n  {\"name\": \"A\",}\n]}", "f.json: line 2, column 16: syntax error while parsing object key"},
        {"", "f.json: line 1, column 1: syntax error while parsing value - unexpected end of input"},
        {"[\"\xff\"]", "f.json: line 1, column 3: syntax error while parsing value - invalid string: ill-formed UTF-8"},
    };
    for (const Case& c : cases) {
        Json j;
        std::string error;
        const bool read = parse_json_text(c.text, "f.json", j, error);
        if (*c.message == 0) {
            EXPECT_TRUE(read) << c.text << ": " << error;
        } else {
            EXPECT_FALSE(read) << c.text;
            EXPECT_EQ(error.substr(0, std::string(c.message).size()), c.message) << c.text;
        }
    }
}

TEST(JsonReader, BuildsDeeplyNestedDocumentsWithoutRecursion) {
    constexpr int depth = 200000;  // far more than a stack of recursive calls survives
    std::string text;
    for (int i = 0; i < depth; ++i) text += "{\"c\":[";
    for (int i = 0; i < depth; ++i) text += "]}";
    Json j;
    std::string error;
    ASSERT_TRUE(parse_json_text(text, "deep.json", j, error)) << error;
    const Json* at = &j;
    int levels = 0;
    while (at->is_object() && !(*at)["c"].empty()) {
        at = &(*at)["c"][0];
        ++levels;
    }
    EXPECT_EQ(levels, depth - 1);
}

}  // namespace
}  // namespace qx
