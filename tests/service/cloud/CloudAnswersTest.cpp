#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include "service/cloud/CloudAnswers.h"

namespace CloudQuorral {
namespace {

using Json = nlohmann::json;

const NodeInfo kBare{"n", "", "", false, "i", "p", -1};

Json Node(const std::string& more) { return Json::parse(R"({"name":"n","id":"i","path":"p",)" + more + "}"); }

Json Hit(const std::string& more) {
  return Json::parse(R"({"hits":{"total":1,"hits":[{"_source":{"name":"n","nodeId":"i","path":"p",)" + more +
                     "}}]}}");
}

std::pair<std::vector<NodeInfo>, int> Children(Json answer) {
  std::pair<std::vector<NodeInfo>, int> result{{}, 99};
  ReadChildren(std::move(answer), result.first, result.second);
  return result;
}

TEST(CloudAnswers, ANodeNeedsOnlyItsNameIdAndPath) {
  EXPECT_EQ(ReadNode(Node(R"("nodeType":"Folder","properties":{"descriptiveName":"a","description":"b"},)"
                          R"("content":{"content":{"version":4294967303.9}})")),
            (NodeInfo{"n", "a", "b", true, "i", "p", 7}));
  for (const char* more : {R"("properties":"text","content":"text")", R"("nodeType":"folder")",
                           R"("nodeType":["Folder"])", R"("properties":{"description":null})"}) {
    EXPECT_EQ(ReadNode(Node(more)), kBare) << more;
  }
  for (const char* more :
       {R"("name":null)", R"("id":1)", R"("properties":{"description":1})",
        R"("content":{"content":{"version":"7"}})", R"("content":{"content":{"version":true}})"}) {
    EXPECT_THROW(ReadNode(Node(more)), Json::type_error) << more;
  }
}

TEST(CloudAnswers, AChildMayLackItsPropertiesAndVersion) {
  for (const char* more : {R"("ov_i@contentVersion":"7")", R"("ov_nio@node":{})",
                           R"("ov_nio@node":{"properties":{"descriptiveName":null}})"}) {
    EXPECT_EQ(Children(Hit(more)).first, std::vector{kBare}) << more;
  }
  EXPECT_THROW(Children(Hit(R"("path":null)")), Json::type_error);
}

TEST(CloudAnswers, SearchAnswersOfOtherShapes) {
  const std::pair<const char*, int> totals[] = {
      {"null", -1}, {"{}", -1}, {R"({"hits":{"total":{"value":3}}})", -1}, {R"({"hits":{"total":3.0}})", 3}};
  for (const auto& [text, total] : totals) EXPECT_EQ(Children(Json::parse(text)).second, total) << text;

  for (const char* text : {"[]", R"({"hits":{}})"}) {
    EXPECT_THROW(Children(Json::parse(text)), Json::exception) << text;
    EXPECT_TRUE(ReadPathEntries(Json::parse(text)).empty()) << text;
  }
  for (const char* text : {R"({"hits":{"total":1,"hits":[{}]}})", R"({"hits":{"total":1,"hits":7}})"}) {
    EXPECT_THROW(Children(Json::parse(text)), Json::exception) << text;
    EXPECT_THROW(ReadPathEntries(Json::parse(text)), Json::exception) << text;
  }
}

TEST(CloudAnswers, Organizations) {
  for (const char* text : {"null", "{}", R"({"data":[]})"})
    EXPECT_TRUE(ReadOrganizations(Json::parse(text)).empty());
  const auto byKey = ReadOrganizations(Json::parse(
      R"({"data":{"b":{"organizationID":"2","readableName":"B"},"a":{"organizationID":"1","readableName":"A"}}})"));
  EXPECT_THAT(byKey, testing::ElementsAre(testing::FieldsAre("1", "A"), testing::FieldsAre("2", "B")));
  for (const char* text : {"[]", R"({"data":1})", R"({"data":[{"organizationID":"1"}]})"}) {
    EXPECT_THROW(ReadOrganizations(Json::parse(text)), Json::type_error) << text;
  }
}

}  // namespace
}  // namespace CloudQuorral
