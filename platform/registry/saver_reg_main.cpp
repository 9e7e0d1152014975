// saver-reg: reads and writes the screensavers' registry from the command
// line, for install scripts, tests and people.

#include <charconv>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/registry/reg_file.h"
#include "platform/registry/registry.h"

namespace reg = platform::registry;

namespace {

// Exit statuses match the usage text: 0 on success, kExitFailure when the registry or a file
// operation fails, kExitUsage when the command line is wrong.
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

const char* const kUsage =
    "Usage:\n"
    "  saver-reg query KEY [--value NAME] [--raw]\n"
    "  saver-reg add KEY [--value NAME] [--type sz|dword] [--data DATA]\n"
    "  saver-reg delete KEY [--value NAME]\n"
    "  saver-reg export KEY FILE\n"
    "  saver-reg import FILE\n"
    "  saver-reg --help\n"
    "\n"
    "KEY starts with HKCU\\, HKLM\\, HKEY_CURRENT_USER\\ or HKEY_LOCAL_MACHINE\\,\n"
    "for example \"HKLM\\SOFTWARE\\Halvorn Software\\Screensaver Manager\".\n"
    "--value \"\" names the key's default value.\n"
    "\n"
    "query   prints the key's values and subkeys, or with --value that one value;\n"
    "        --raw prints only the value's data (a dword in decimal).\n"
    "add     creates the key (and its parents); with --value also sets the value.\n"
    "        --type defaults to sz; dword data is decimal or 0x-prefixed hex.\n"
    "delete  removes the key with everything below it, or with --value one value.\n"
    "export  writes the key and everything below it to FILE (- for standard\n"
    "        output) in the .reg text format.\n"
    "import  applies a .reg file (- for standard input); nothing is changed\n"
    "        when the file has an error.\n"
    "\n"
    "The registry file is $SCREENSAVER_REGISTRY, else\n"
    "${XDG_CONFIG_HOME:-$HOME/.config}/screensavers/registry.sqlite.\n"
    "Exit status: 0 success, 1 failure, 2 wrong usage.\n";

// Filled by ParseArguments: verb is the first bare word and positional holds the rest, while
// value, type and data stay empty unless their option was given, so --value "" is still distinct
// from no --value.
struct Options {
  std::string verb;
  std::vector<std::string> positional;
  std::optional<std::string> value;
  std::optional<std::string> type;
  std::optional<std::string> data;
  bool raw = false;
};

// Prints the message and a hint to use --help on standard error, and returns the usage status so
// callers can return it directly.
int UsageError(const std::string& message) {
  std::cerr << "saver-reg: " << message << "\nTry 'saver-reg --help'.\n";
  return kExitUsage;
}

// Reports a registry failure with the store's own reason when it has one.
int Failure(const std::string& what, reg::LONG status) {
  std::cerr << "saver-reg: " << what << ": " << reg::RegErrorText(status);
  // When the store recorded no reason for these two results, the registry file's path is printed
  // instead, so the user still sees which file was involved.
  if (status == reg::ERROR_BADDB || status == reg::ERROR_ACCESS_DENIED) {
    std::string detail = reg::RegLastStoreError();
    std::cerr << " (" << (detail.empty() ? reg::RegistryFilePath() : detail) << ")";
  }
  std::cerr << "\n";
  return kExitFailure;
}

// Joins the root's name and the path with one backslash; an empty path yields the root's name
// alone, with no trailing separator.
std::string FullName(reg::Root root, const std::string& key) {
  return reg::RootName(root) + (key.empty() ? "" : "\\" + key);
}

// The empty value name is the key's default value.
std::string DisplayName(const std::string& name) { return name.empty() ? "(Default)" : name; }

// Every type other than REG_DWORD is shown as REG_SZ.
std::string TypeName(reg::DWORD type) { return type == reg::REG_DWORD ? "REG_DWORD" : "REG_SZ"; }

// Reads one value whole; *text gets its data as query prints it.
reg::LONG ReadValue(reg::HKEY key, const std::string& name, reg::DWORD* type, std::string* bytes) {
  // The first call passes a null buffer to learn the size, the second reads into a buffer of that
  // size, and the resize trims to the size the second call reports.
  reg::DWORD size = 0;
  reg::LONG status = reg::RegQueryValue(key, name, type, nullptr, &size);
  if (status != reg::ERROR_SUCCESS) return status;
  bytes->assign(size, '\0');
  status = reg::RegQueryValue(key, name, type, bytes->data(), &size);
  bytes->resize(size);
  return status;
}

// A dword is copied from the first bytes of the data in host byte order and shown as 0x-hex, or in
// decimal when raw; any other type is printed as text up to its first NUL, so the stored
// terminator is not printed.
std::string FormatData(reg::DWORD type, const std::string& bytes, bool raw) {
  if (type == reg::REG_DWORD) {
    reg::DWORD number = 0;
    bytes.copy(reinterpret_cast<char*>(&number), sizeof number);
    if (raw) return std::to_string(number);
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%x", number);
    return hex;
  }
  return std::string(bytes.c_str());
}

// Opens the key, then either prints one value or lists every value followed by every subkey; once
// the open succeeds, the key is closed on each path.
int Query(reg::Root root, const std::string& key_path, const Options& options) {
  reg::HKEY key = nullptr;
  reg::LONG status = reg::RegOpenKey(reg::RootKey(root), key_path, &key);
  if (status != reg::ERROR_SUCCESS) return Failure("cannot open " + FullName(root, key_path), status);
  int exit_code = 0;
  if (options.value) {
    reg::DWORD type = reg::REG_NONE;
    std::string bytes;
    status = ReadValue(key, *options.value, &type, &bytes);
    if (status != reg::ERROR_SUCCESS) {
      exit_code = Failure("cannot read " + DisplayName(*options.value) + " in " + FullName(root, key_path), status);
    } else if (options.raw) {
      std::cout << FormatData(type, bytes, true) << "\n";
    } else {
      std::cout << FullName(root, key_path) << "\n    " << DisplayName(*options.value) << "    "
                << TypeName(type) << "    " << FormatData(type, bytes, false) << "\n";
    }
    reg::RegCloseKey(key);
    return exit_code;
  }
  std::cout << FullName(root, key_path) << "\n";
  std::string name;
  reg::DWORD type = reg::REG_NONE;
  // Indexes run from 0 until the call stops returning success; ERROR_NO_MORE_ITEMS is the normal
  // end, and any other status is reported below as a listing failure.
  for (reg::DWORD index = 0; (status = reg::RegEnumValue(key, index, &name, &type)) == reg::ERROR_SUCCESS; ++index) {
    std::string bytes;
    // ReadValue fetches the type again; a read failure breaks out with a status other than
    // ERROR_NO_MORE_ITEMS, so the subkeys are skipped and the failure is reported.
    if ((status = ReadValue(key, name, &type, &bytes)) != reg::ERROR_SUCCESS) break;
    std::cout << "    " << DisplayName(name) << "    " << TypeName(type) << "    " << FormatData(type, bytes, false)
              << "\n";
  }
  if (status == reg::ERROR_NO_MORE_ITEMS) {
    for (reg::DWORD index = 0; (status = reg::RegEnumKey(key, index, &name)) == reg::ERROR_SUCCESS; ++index) {
      // One blank line separates the values from the subkeys, and it is printed only when there is
      // at least one subkey.
      if (index == 0) std::cout << "\n";
      std::cout << FullName(root, key_path.empty() ? name : key_path + "\\" + name) << "\n";
    }
  }
  if (status != reg::ERROR_NO_MORE_ITEMS) exit_code = Failure("cannot list " + FullName(root, key_path), status);
  reg::RegCloseKey(key);
  return exit_code;
}

// Parses dword data: decimal or 0x-prefixed hexadecimal, 32 bits.
bool ParseDword(const std::string& text, reg::DWORD* number) {
  int base = 10;
  std::string_view digits = text;
  // The prefix is stripped only when digits follow it, so "0x" alone stays base 10 and fails: "0"
  // parses but "x" is left unread.
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    base = 16;
    digits.remove_prefix(2);
  }
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), *number, base);
  // Success needs a non-empty digit run that is consumed completely and fits in a DWORD;
  // from_chars reports an out-of-range value such as "0x100000000", and it rejects a leading minus
  // for an unsigned type.
  return !digits.empty() && ec == std::errc() && end == digits.data() + digits.size();
}

int Add(reg::Root root, const std::string& key_path, const Options& options) {
  // Type and data describe a value, so they are refused without one; a bare add only creates the
  // key.
  if ((options.type || options.data) && !options.value) return UsageError("--type and --data need --value");
  std::string type = options.type.value_or("sz");
  if (type != "sz" && type != "dword") return UsageError("--type must be sz or dword, not '" + type + "'");
  reg::DWORD number = 0;
  // Missing dword data is parsed as an empty string and so fails here, before the key is created,
  // which leaves the registry unchanged on a bad argument.
  if (type == "dword" && !ParseDword(options.data.value_or(""), &number)) {
    return UsageError("dword data must be a 32-bit number (decimal or 0x hex), not '" + options.data.value_or("") + "'");
  }
  reg::HKEY key = nullptr;
  reg::LONG status = reg::RegCreateKey(reg::RootKey(root), key_path, &key);
  if (status != reg::ERROR_SUCCESS) return Failure("cannot create " + FullName(root, key_path), status);
  if (options.value) {
    if (type == "dword") {
      status = reg::RegSetValue(key, *options.value, reg::REG_DWORD, &number, sizeof number);
    } else {
      std::string text = options.data.value_or("");
      // The size counts the terminating NUL, so "abc" is stored as 4 bytes.
      status = reg::RegSetValue(key, *options.value, reg::REG_SZ, text.c_str(), static_cast<reg::DWORD>(text.size() + 1));
    }
  }
  reg::RegCloseKey(key);
  // Without --value, status still holds the successful create, so this branch is taken only after
  // a failed set, when value is present.
  if (status != reg::ERROR_SUCCESS) {
    return Failure("cannot set " + DisplayName(*options.value) + " in " + FullName(root, key_path), status);
  }
  return 0;
}

int Delete(reg::Root root, const std::string& key_path, const Options& options) {
  if (options.type || options.data) return UsageError("delete takes no --type or --data");
  if (!options.value) {
    // An empty path after the root prefix means the root itself.
    if (key_path.empty()) return UsageError("a root key cannot be deleted");
    reg::LONG status = reg::RegDeleteKey(reg::RootKey(root), key_path);
    return status == reg::ERROR_SUCCESS ? 0 : Failure("cannot delete " + FullName(root, key_path), status);
  }
  reg::HKEY key = nullptr;
  reg::LONG status = reg::RegOpenKey(reg::RootKey(root), key_path, &key);
  if (status != reg::ERROR_SUCCESS) return Failure("cannot open " + FullName(root, key_path), status);
  status = reg::RegDeleteValue(key, *options.value);
  reg::RegCloseKey(key);
  if (status != reg::ERROR_SUCCESS) {
    return Failure("cannot delete " + DisplayName(*options.value) + " in " + FullName(root, key_path), status);
  }
  return 0;
}

int Export(reg::Root root, const std::string& key_path, const std::string& file) {
  std::vector<reg::RegFileSection> sections;
  reg::LONG status = reg::ExportTree(root, key_path, &sections);
  if (status != reg::ERROR_SUCCESS) return Failure("cannot export " + FullName(root, key_path), status);
  std::string text = reg::FormatRegFile(sections);
  // A FILE of "-" writes to standard output, and the flush result sets the exit status, so a write
  // that fails there is reported.
  if (file == "-") {
    std::cout << text;
    return std::cout.flush() ? 0 : kExitFailure;
  }
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  // The stream is checked only after close, so a failure to open, write or flush the file ends
  // here.
  if (!out) {
    std::cerr << "saver-reg: cannot write " << file << "\n";
    return kExitFailure;
  }
  return 0;
}

// The whole input is read and parsed before anything is applied, so a syntax error leaves the
// registry untouched; a failure while applying names the key where it stopped.
int Import(const std::string& file) {
  std::string content;
  if (file == "-") {
    // "-" reads standard input to its end.
    content.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  } else {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      std::cerr << "saver-reg: cannot read " << file << "\n";
      return kExitFailure;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    content = buffer.str();
  }
  std::vector<reg::RegFileSection> sections;
  std::string error;
  if (!reg::ParseRegFile(content, &sections, &error)) {
    std::cerr << "saver-reg: " << file << ": " << error << "\n";
    return kExitFailure;
  }
  std::string failed_key;
  reg::LONG status = reg::ImportSections(sections, &failed_key);
  if (status != reg::ERROR_SUCCESS) return Failure("import stopped at " + failed_key, status);
  return 0;
}

// Splits argv into the verb, positional arguments and options.
bool ParseArguments(int argc, char** argv, Options* options, std::string* error) {
  // An option that takes an argument consumes the next word, whatever it is. Any other word
  // starting with '-' is an unknown option, except "-" alone, which stays positional so it can
  // name standard input or output.
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto take = [&](std::optional<std::string>* slot) {
      if (i + 1 >= argc) {
        *error = arg + " needs an argument";
        return false;
      }
      *slot = argv[++i];
      return true;
    };
    if (arg == "--value") {
      if (!take(&options->value)) return false;
    } else if (arg == "--type") {
      if (!take(&options->type)) return false;
    } else if (arg == "--data") {
      if (!take(&options->data)) return false;
    } else if (arg == "--raw") {
      options->raw = true;
    } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
      *error = "unknown option " + arg;
      return false;
    } else if (options->verb.empty()) {
      options->verb = arg;
    } else {
      options->positional.push_back(arg);
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Help is looked for before parsing, so --help or -h anywhere, even in the place of an option's
  // argument, prints usage and succeeds.
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    }
  }
  Options options;
  std::string error;
  if (!ParseArguments(argc, argv, &options, &error)) return UsageError(error);
  if (options.verb.empty()) return UsageError("no command given");

  // import is handled first because its one argument is a file, not a KEY.
  if (options.verb == "import") {
    if (options.positional.size() != 1) return UsageError("import takes one FILE");
    return Import(options.positional[0]);
  }
  // export takes KEY and FILE, while query, add and delete take only KEY.
  std::size_t wanted = options.verb == "export" ? 2 : 1;
  if (options.verb != "query" && options.verb != "add" && options.verb != "delete" && options.verb != "export") {
    return UsageError("unknown command '" + options.verb + "'");
  }
  if (options.positional.size() != wanted) {
    return UsageError(options.verb + (wanted == 2 ? " takes KEY and FILE" : " takes one KEY"));
  }
  reg::Root root;
  std::string key_path;
  if (!reg::ParseRootedKey(options.positional[0], &root, &key_path)) {
    return UsageError("KEY must start with HKCU\\, HKLM\\, HKEY_CURRENT_USER\\ or HKEY_LOCAL_MACHINE\\: " +
                      options.positional[0]);
  }
  if (options.verb == "query") return Query(root, key_path, options);
  if (options.verb == "add") return Add(root, key_path, options);
  if (options.verb == "delete") return Delete(root, key_path, options);
  // Only export remains once the other verbs have returned.
  return Export(root, key_path, options.positional[1]);
}
