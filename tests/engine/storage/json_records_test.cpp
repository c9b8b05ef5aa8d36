/*
 * Checks the conversion of plain structs to JSON text and back, driven by the list of fields each
 * struct gives in JsonFields. Writing emits those fields in list order without spaces. Reading
 * either fills the record or returns a result naming the field and the reason, with the record
 * left as it was. The tests pin both sides, including number ranges, wrong types, nesting depth
 * and the wording of messages that callers may show.
 */
#include "engine/storage/json_records.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace engine {
namespace {

using ::testing::HasSubstr;

// Shaped like the game's save record: one stored field and one kept in memory only.
struct LevelRecord {
  int32_t level = 1;
  int32_t memoryOnly = 7;
  // Pairs each JSON key with a member. A member missing from this list is neither written nor
  // required when reading.
  static constexpr auto JsonFields() { return std::tuple{JsonField{"level", &LevelRecord::level}}; }
};

// One member for each remaining kind of value. The tests fill it by position, so a new member in
// the middle would shift their initialisers.
struct MixedRecord {
  std::string name;
  bool enabled = false;
  float ratio = 0;
  int64_t big = 0;
  double precise = 0;
  static constexpr auto JsonFields() {
    return std::tuple{JsonField{"name", &MixedRecord::name},
                      JsonField{"enabled", &MixedRecord::enabled},
                      JsonField{"ratio", &MixedRecord::ratio}, JsonField{"big", &MixedRecord::big},
                      JsonField{"precise", &MixedRecord::precise}};
  }
};

TEST(JsonRecords, WritesListedFieldsCompactlyInOrder) {
  LevelRecord record;
  EXPECT_EQ(JsonRecords::ToJson(record), "{\"level\":1}");
  record.level = 12;
  // Changed to show that an unlisted member has no effect on the text.
  record.memoryOnly = 99;
  EXPECT_EQ(JsonRecords::ToJson(record), "{\"level\":12}");

  // The float has to come out as 0.1, not as the longer digits it gets when widened to double. 1
  // << 40 needs more than 32 bits.
  MixedRecord mixed{"a \"b\"\n", true, 0.1f, 1LL << 40, 2.5};
  EXPECT_EQ(JsonRecords::ToJson(mixed),
            "{\"name\":\"a \\\"b\\\"\\n\",\"enabled\":true,\"ratio\":0.1,\"big\":1099511627776,"
            "\"precise\":2.5}");
}

TEST(JsonRecords, ReadsWhatItWrites) {
  // Values that a narrower type would lose: -(1 << 50) does not fit 32 bits, and 1e-300 would
  // become 0 as a float. The name holds a two-byte UTF-8 character.
  MixedRecord mixed{"caf\xC3\xA9", true, 0.3f, -(1LL << 50), 1e-300};
  MixedRecord back;
  ASSERT_TRUE(JsonRecords::FromJson(JsonRecords::ToJson(mixed), back));
  EXPECT_EQ(back.name, mixed.name);
  EXPECT_EQ(back.enabled, mixed.enabled);
  EXPECT_EQ(back.ratio, mixed.ratio);
  EXPECT_EQ(back.big, mixed.big);
  EXPECT_EQ(back.precise, mixed.precise);
}

TEST(JsonRecords, ReadsALevelRecordOrSaysWhyNot) {
  struct Case {
    const char* text;
    bool ok;
    int32_t level;        // when ok
    const char* field;    // when not ok
    const char* message;  // part of the message, when not ok
  };
  // The accepted texts show that both ends of the 32-bit range fit, unknown keys are skipped along
  // with nested values, and the last of two equal keys wins. Keys are case sensitive. A number
  // written with a fraction or exponent is refused even when its value is whole, as in 2.0 and
  // 1e2, and the message quotes it as written. An empty field name means that the text as a whole
  // was at fault.
  const Case cases[] = {
      {"{\"level\":5}", true, 5, "", ""},
      {" { \"level\" : 2147483647 }\n", true, 2147483647, "", ""},
      {"{\"level\":-2147483648}", true, -2147483648, "", ""},
      {"{\"version\":3,\"level\":4,\"more\":{\"x\":[1]}}", true, 4, "", ""},
      {"{\"level\":1,\"level\":2}", true, 2, "", ""},
      {"", false, 0, "", "not valid JSON"},
      {"{level:3}", false, 0, "", "not valid JSON"},
      {"{\"level\":3", false, 0, "", "not valid JSON"},
      {"[3]", false, 0, "", "expected a JSON object, found an array"},
      {"3", false, 0, "", "expected a JSON object, found a number"},
      {"{}", false, 0, "level", "missing"},
      {"{\"Level\":3}", false, 0, "level", "missing"},
      {"{\"level\":1.5}", false, 0, "level", "expected a 32-bit integer, found 1.5"},
      {"{\"level\":2.0}", false, 0, "level", "found 2.0"},
      {"{\"level\":1e2}", false, 0, "level", "found 1e2"},
      {"{\"level\":\"5\"}", false, 0, "level", "found a string"},
      {"{\"level\":true}", false, 0, "level", "found a boolean"},
      {"{\"level\":null}", false, 0, "level", "found null"},
      {"{\"level\":[5]}", false, 0, "level", "found an array"},
      {"{\"level\":2147483648}", false, 0, "level", "out of range"},
      {"{\"level\":-2147483649}", false, 0, "level", "out of range"},
      {"{\"level\":99999999999999999999999}", false, 0, "level", "expected a 32-bit integer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    LevelRecord record;
    // Differs from the default 1 and from each level in the table, so both a reset and a partial
    // write would show.
    record.level = 77;
    JsonReadResult result = JsonRecords::FromJson(c.text, record);
    EXPECT_EQ(static_cast<bool>(result), c.ok);
    if (c.ok) {
      EXPECT_EQ(record.level, c.level);
    } else {
      EXPECT_EQ(record.level, 77);  // unchanged
      EXPECT_EQ(result.field, c.field);
      EXPECT_THAT(result.message, HasSubstr(c.message));
      EXPECT_THAT(result.Describe(), HasSubstr(c.message));
    }
  }
}

TEST(JsonRecords, DeeplyNestedTextFailsWithoutExhaustingTheStack) {
  // The brackets balance, so this is well-formed JSON and only its depth can make it fail. The
  // limit applies even though "x" is not a listed field.
  std::string text =
      "{\"level\":1,\"x\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
  LevelRecord record;
  JsonReadResult result = JsonRecords::FromJson(text, record);
  EXPECT_FALSE(result);
  EXPECT_THAT(result.message, HasSubstr("nested deeper"));
}

TEST(JsonRecords, FailureOnOneFieldLeavesTheOthersUnchanged) {
  MixedRecord record{"old", false, 1.0f, 5, 6.0};
  // The bad value belongs to the last listed field, so the four before it are good. Storing each
  // as it was read would already have changed them.
  JsonReadResult result = JsonRecords::FromJson(
      "{\"name\":\"new\",\"enabled\":true,\"ratio\":2,\"big\":1,\"precise\":\"x\"}", record);
  EXPECT_FALSE(result);
  EXPECT_EQ(result.field, "precise");
  EXPECT_EQ(record.name, "old");
  EXPECT_FALSE(record.enabled);
  EXPECT_EQ(record.big, 5);
}

TEST(JsonRecords, FloatFieldsTakeIntegersButNotValuesBeyondFloat) {
  MixedRecord record;
  ASSERT_TRUE(JsonRecords::FromJson(
      "{\"name\":\"\",\"enabled\":false,\"ratio\":3,\"big\":0,\"precise\":4}", record));
  EXPECT_EQ(record.ratio, 3.0f);
  EXPECT_EQ(record.precise, 4.0);
  // 1e39 is an ordinary double but lies above the largest float, about 3.4e38. It must be an error
  // and not turn into infinity.
  JsonReadResult result = JsonRecords::FromJson(
      "{\"name\":\"\",\"enabled\":false,\"ratio\":1e39,\"big\":0,\"precise\":4}", record);
  EXPECT_FALSE(result);
  EXPECT_EQ(result.field, "ratio");
}

}  // namespace
}  // namespace engine
