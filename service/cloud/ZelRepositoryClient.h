#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "service/cloud/CloudRequests.h"

namespace CloudQuorral {

// The repository service of one account. A `ref` is a cloud path or a node id, and like every name here it is
// given unencoded. Every operation blocks, and fails as those of CloudRequests.h do; an answer without the
// text that is wanted of it raises the JSON library's type error.
class ZelRepositoryClient {
 public:
  ZelRepositoryClient(ZelAddress address, const std::string& token)
      : address_(std::move(address)), headers_(MakeCloudHeaders(token)) {}

  Json GetNode(const std::string& ref, std::int32_t levels) const;

  // Fails unless `ref` is the node's id.
  Json GetNodeExact(const std::string& ref) const;

  void DeleteNode(const std::string& ref) const;
  void RenameNode(const std::string& ref, const std::string& targetName) const;
  void CreateDocument(const std::string& ref, bool overwrite, std::string& id) const;
  void CreateFolder(const std::string& ref, bool overwrite, std::string& id) const;

  // Creates the folders of `relativePath` and the document at its end. Throws InvalidInput for an absolute
  // path.
  void CreateBranch(const std::string& parent, const std::filesystem::path& relativePath,
                    std::string& id) const;

  // Returns only when the storage has accepted the whole file.
  void UploadContent(const std::string& ref, const std::string& contentId,
                     const std::filesystem::path& localPath, bool overwrite) const;

  // Holds the content in memory, and then writes it as ReplaceFile does.
  void DownloadContent(const std::string& ref, const std::string& contentId,
                       const std::filesystem::path& localPath) const;

  // `statusUri` is as the repository gave it: already encoded.
  void SetUploadStatus(const std::string& statusUri, const std::string& status) const;

  void SetProperty(const std::string& ref, const std::string& name, const Json& value, bool overwrite) const;
  void SetPropertyV0(const std::string& ref, const std::string& name, const std::string& propertyType,
                     const Json& value, bool overwrite) const;
  Json GetPropertyV0(const std::string& ref, const std::string& name) const;  // null when it has no value
  void DeleteProperty(const std::string& ref, const std::string& name) const;

  Json GetAcl(const std::string& ref, bool effective, bool user) const;
  Json AddAce(const std::string& ref, const std::string& principal, const std::string& ace) const;

  Json GetAccount(const std::string& account) const;
  void GetSchemaUrl(const std::string& schema, std::string& url) const;
  Json Index(const std::string& ref, bool recursive, bool eventFlg) const;

  // `due` is read with std::stoll.
  Json SetTimer(const std::string& timer, const std::string& service, const std::string& endpoint,
                const std::string& key, const std::string& due, const std::string& verb) const;

 private:
  void PutNode(const std::string& ref, const Json& body, bool overwrite, std::string& id) const;

  const ZelAddress address_;
  const HeaderMap headers_;
};

}  // namespace CloudQuorral
