/*
 * Answers HTTP requests as a small cloud, out of a tree of nodes kept in memory.
 * StandInCloud::Answer takes the lock, tries the override, and then passes the request to
 * Services::Answer, which chooses a handler by the Host field. A failed Require throws a Refusal
 * from any depth, and StandInCloud::Answer turns it into the response. An upload takes three
 * requests in order: POST to CONTENT for the addresses, PUT to storage, and POST to STATUS with
 * "completed", which alone changes the node.
 */
#include "tests/support/StandInCloud.h"

#include <algorithm>
#include <map>

#include <boost/url/parse.hpp>
#include <nlohmann/json.hpp>

namespace Testing {
namespace {

using Json = nlohmann::json;

// Not derived from std::exception, so it needs a catch clause of its own.
struct Refusal {
  int status;
  const char* reason;
};

void Require(bool condition, int status, const char* reason) {
  if (!condition) throw Refusal{status, reason};
}

std::string Ok(const Json& body) { return ResponseText(200, body.dump()); }

// A request whose target has been decoded by another decoder than the service's.
struct Call {
  explicit Call(const HTTPRequest& received) : request(received) {
    const auto target = boost::urls::parse_origin_form(request.target);
    Require(target.has_value(), 400, "malformed target");
    path = target->path();
    // Keys and values arrive percent-decoded, so handlers compare plain text. A repeated key keeps
    // its last value.
    for (const auto& parameter : target->params()) query[parameter.key] = parameter.value;
  }

  // On a match, `rest` becomes what follows `prefix` in the path.
  bool Is(std::string_view method, std::string_view prefix) {
    // For "/NODE/v1/main/Books" and the prefix "/NODE/v1/", `rest` becomes "main/Books". A failed
    // match leaves `rest` alone, so calls can be chained.
    if (request.method != method || !path.starts_with(prefix)) return false;
    rest = path.substr(prefix.size());
    return true;
  }

  Json Body() const { return Json::parse(request.body); }

  // Only a reference: the request must outlive the Call.
  const HTTPRequest& request;
  std::string path;
  std::string rest;
  std::map<std::string, std::string> query;
};

}  // namespace

class StandInCloud::Services {
 public:
  struct Node {
    std::string id;
    // Points into `nodes_`. It stays valid because a std::map does not move its elements and none
    // are erased.
    Node* parent;
    std::string name;
    bool isFolder;
    std::string content = "";
    int version = 0;
    bool deleted = false;

    // Built from the current names at each call, so renaming a folder moves everything below it.
    // The root contributes its id, not its name, as in "main/Books/a.txt".
    std::string Path() const { return parent ? parent->Path() + "/" + name : id; }
    // Deleting a folder hides its whole subtree, though only the folder itself is marked.
    bool Exists() const { return !deleted && (!parent || parent->Exists()); }
    const char* Type() const { return isFolder ? "Folder" : "Document"; }
  };

  Services() { nodes_.emplace("main", Node{"main", nullptr, "Main library", true}); }

  std::string Answer(const HTTPRequest& request) {
    Call call(request);
    const std::string host = request.Field("Host");
    const std::string token = request.Field("OrvuCloud-Token");
    if (host == "storage.cloud.test") {
      // Looks through the whole head, so the token is refused under any field name. Storage is
      // handled before the token check because its requests must carry none.
      Require(request.head.find(kToken) == std::string::npos, 400, "a token was sent to storage");
      return Storage(call);
    }
    Require(token == kToken, 401, "unknown token");
    Require(request.Field("Accept") == "application/json", 406, "JSON only");
    if (host == kHost) return Repository(call);
    if (host == "search.cloud.test" && call.Is("POST", "/_orvu/search/nodes/repo/main/_search"))
      return Search(call.Body());
    Require(host == "iam.cloud.test" && call.Is("GET", "/rest/V3/iam/organizations"), 404,
            "no such operation");
    return Ok(
        {{"data",
          Json::array({{{"organizationID", "org-1"}, {"readableName", "Example Press"}, {"seats", 5}}})}});
  }

  // Accepts an id or a full path. Deleted nodes are skipped, so their paths can be created again.
  Node* Find(const std::string& ref) {
    for (auto& [id, node] : nodes_) {
      if (node.Exists() && (id == ref || node.Path() == ref)) return &node;
    }
    return nullptr;
  }

  Node& Create(const std::string& path, bool isFolder) {
    // An existing node comes back as it is, whatever `isFolder` says.
    if (Node* existing = Find(path)) return *existing;
    const std::size_t slash = path.rfind('/');
    // The root counts too, so the first node created is "n1".
    const std::string id = "n" + std::to_string(nodes_.size());
    // "main/Books/a.txt" gives the parent "main/Books" and the name "a.txt"; a missing parent is
    // refused with 404. A path without a slash is looked up whole as its own parent, and is
    // refused likewise.
    return nodes_.emplace(id, Node{id, &Get(path.substr(0, slash)), path.substr(slash + 1), isFolder})
        .first->second;
  }

 private:
  Node& Get(const std::string& ref) {
    Node* node = Find(ref);
    Require(node, 404, "no such node");
    return *node;
  }

  static std::string StorageAddress(const Node& node) {
    // The escaped slash shows whether a client keeps the address intact: Storage expects "a/b"
    // after one decoding, so "a%252Fb" would fail.
    return "https://storage.cloud.test/bucket/" + node.id + "?sig=a%2Fb";
  }

  static Json Describe(const Node& node) {
    Json answer{{"id", node.id},
                {"name", node.name},
                {"path", node.Path()},
                {"nodeType", node.Type()},
                {"properties", PropertiesOf(node)}};
    if (node.parent) answer["parentId"] = node.parent->id;
    // Version 0 means that no content was ever stored, and the member is then left out.
    if (node.version) answer["content"]["content"]["version"] = node.version;
    return answer;
  }

  static Json PropertiesOf(const Node& node) {
    if (!node.parent) return {{"repoId", node.id}};
    return {{"descriptiveName", node.name}, {"description", std::string("A ") + node.Type()}};
  }

  std::string Repository(Call& call) {
    if (call.Is("GET", "/NODE/v1/")) return Ok(Describe(Get(call.rest)));
    if (call.Is("PUT", "/NODE/v1/")) {
      // A missing parameter reads as an empty string and so counts as no permission to overwrite.
      Require(call.query["overwrite"] == "true" || !Find(call.rest), 409, "it exists");
      return Ok(Describe(Create(call.rest, call.Body().at("nodeType") == "Folder")));
    }
    if (call.Is("DELETE", "/NODE/v1/")) {
      Get(call.rest).deleted = true;
      return ResponseText(200, "");
    }
    if (call.Is("POST", "/NODE/RENAME/v0/")) {
      call.Body().at("targetName").get_to(Get(call.rest).name);
      return Ok(Json::object());
    }
    if (call.Is("GET", "/CONTENT/v0/")) return ResponseText(303, StorageAddress(Get(call.rest)));
    if (call.Is("POST", "/CONTENT/v0/")) {
      const Node& node = Get(call.rest);
      return Ok({{"contentUri", StorageAddress(node)}, {"statusUri", "STATUS/" + node.id + "?key=a%20b"}});
    }
    // The key was handed out as "a%20b" and must arrive as "a b" after decoding.
    Require(call.Is("POST", "/STATUS/") && call.query["key"] == "a b", 404, "no such operation");
    if (call.Body().at("status") == "completed") {
      Node& node = Get(call.rest);
      // Without a preceding PUT, at() throws, which ends as a 400 and leaves the version
      // unchanged.
      node.content = uploads_.at(node.id);
      ++node.version;
    }
    return Ok(Json::object());
  }

  std::string Storage(Call& call) {
    Require(call.query["sig"] == "a/b", 403, "bad signature");
    if (call.Is("GET", "/bucket/")) return ResponseText(200, Get(call.rest).content);
    if (call.Is("PUT", "/bucket/")) {
      uploads_[call.rest] = call.request.body;
    } else {
      // A CORS preflight, which names its origin, is the only other request that storage accepts.
      Require(call.Is("OPTIONS", "/bucket/") && !call.request.Field("Origin").empty(), 400,
              "no such operation");
    }
    return ResponseText(200, "");
  }

  static bool Matches(const Node& node, const Json& query) {
    // Finds direct children only, by the parent's id; the root has no parent and never matches.
    // The other form, "terms", compares full paths exactly.
    if (query.contains("match")) return node.parent && query["match"].at("parentNodeId") == node.parent->id;
    const Json& paths = query.at("terms").at("path");
    return std::find(paths.begin(), paths.end(), node.Path()) != paths.end();
  }

  // Only the members that were asked for; a dot leads into an object.
  static Json SourceOf(const Node& node, const Json& fields) {
    Json all{{"nodeId", node.id},
             {"name", node.name},
             {"path", node.Path()},
             {"nodeType", node.Type()},
             {"ov_nio@node", {{"properties", PropertiesOf(node)}}}};
    if (node.version) all["ov_i@contentVersion"] = node.version;
    Json source = Json::object();
    for (std::string field : fields) {
      std::replace(field.begin(), field.end(), '.', '/');
      if (const Json::json_pointer member("/" + field); all.contains(member)) source[member] = all[member];
    }
    return source;
  }

  std::string Search(const Json& search) const {
    Json hits = Json::array();
    int total = 0;
    for (const auto& [id, node] : nodes_) {
      if (!node.Exists() || !Matches(node, search.at("query"))) continue;
      // The total counts every match, while the hits stop at "size": three matches with size 2
      // give total 3 and two hits. They come in the text order of ids, "n10" before "n2".
      if (++total <= search.at("size")) hits.push_back({{"_source", SourceOf(node, search.at("_source"))}});
    }
    return Ok({{"hits", {{"total", total}, {"hits", hits}}}});
  }

  std::map<std::string, Node> nodes_;           // by id; deleted ones stay, so that ids are never reused
  std::map<std::string, std::string> uploads_;  // by node id, until they are reported complete
};

// `peer_` is declared last, so the mutex and the services exist before its handler can run and are
// destroyed after it.
StandInCloud::StandInCloud()
    : services_(std::make_unique<Services>()),
      peer_(Security::Tls, 443, [this](const HTTPRequest& request) { return Answer(request); }) {}

// Defined here because unique_ptr needs the complete Services to delete it.
StandInCloud::~StandInCloud() = default;

void StandInCloud::AddFolder(const std::string& path) {
  const std::lock_guard lock(mutex_);
  services_->Create(path, true);
}

void StandInCloud::AddDocument(const std::string& path, const std::string& content) {
  const std::lock_guard lock(mutex_);
  // For an existing path this replaces the content and raises the version, as a completed upload
  // would.
  Services::Node& node = services_->Create(path, false);
  node.content = content;
  ++node.version;
}

std::optional<std::string> StandInCloud::ContentOf(const std::string& path) {
  const std::lock_guard lock(mutex_);
  const Services::Node* node = services_->Find(path);
  return node ? std::optional(node->content) : std::nullopt;
}

void StandInCloud::Override(std::string start, std::string response) {
  const std::lock_guard lock(mutex_);
  overridden_ = std::move(start);
  override_ = std::move(response);
}

std::string StandInCloud::Answer(const HTTPRequest& request) {
  const std::lock_guard lock(mutex_);
  // Every string starts with the empty one, so an empty `overridden_` has to mean no override. A
  // match skips all checks, including the token's.
  if (!overridden_.empty() && (request.method + " " + request.target).starts_with(overridden_))
    return override_;
  try {
    return services_->Answer(request);
  } catch (const Refusal& refusal) {
    return ResponseText(refusal.status, refusal.reason);
  } catch (const std::exception& malformed) {
    // Bodies that are not JSON and missing members end up here, as both throw.
    return ResponseText(400, malformed.what());
  }
}

}  // namespace Testing
