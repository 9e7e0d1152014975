#pragma once
// The maker server's answers, apart from HTTP: one handler per route, taking
// the request's decoded path, Host header and form fields and returning the
// status, content type and body (or the file to stream). The table of routes
// is the one place that names them; the server's main only wires it to the
// HTTP library.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <span>
#include <string>

#include "server/form_store.h"

namespace maker {

// A form's fields, name -> value, decoded; a name may come more than once
// and the first one counts.
using FormFields = std::multimap<std::string, std::string>;

struct Request {
  std::string path;  // percent-decoded, as routed
  std::string host;  // the Host header; XML documents name the server by it
  FormFields form;
};

struct Reply {
  int status = 200;
  std::string contentType;
  std::string body;
  // When not empty, the answer is this file's fileSize bytes, streamed.
  std::string file;
  std::uintmax_t fileSize = 0;
};

// What the handlers serve and store: www is the canonical path of the
// served folder.
struct Site {
  std::filesystem::path www;
  FormStore& store;
};

// Longer request bodies are refused before any handler sees them.
inline constexpr std::size_t kMaxRequestBody = 64 * 1024;

enum class Method { Get, Post };

struct Route {
  Method method;
  const char* pattern;  // a regular expression the whole decoded path matches
  Reply (*answer)(Site& site, const Request& request);
};

// Every route, in the order they are tried: the first whose pattern matches
// answers.
std::span<const Route> Routes();

// The value of a form's first field of that name, "" when there is none.
std::string FirstField(const FormFields& form, const std::string& name);

// The fields of an application/x-www-form-urlencoded body, decoded the way
// the HTTP library decodes a posted form.
FormFields ParseFormBody(const std::string& body);

// The file a GET path names under www (canonical), or "" when it would leave
// www or names no regular file.
std::string FileUnder(const std::filesystem::path& www, const std::string& path);

// The answers of the form routes.
inline constexpr const char* kVoteStored = "OK";
inline constexpr const char* kFormRefused = "ERROR";
inline constexpr const char* kContactStored = "Done";
inline constexpr const char* kSubscribed = "200";
inline constexpr const char* kAlreadySubscribed = "300";
inline constexpr const char* kNotSubscribable = "304";

}  // namespace maker
