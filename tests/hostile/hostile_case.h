#pragma once
// One table of hostile inputs across the programs: each row names the input,
// says in words what must happen, and checks it with GoogleTest assertions.
// Every row runs in a sandbox of its own; the test around the table also
// checks that the row wrote nothing outside its sandbox's "inside" folder.
//
// Rows live in one file per area (saver_rows.cpp, manager_rows.cpp,
// registry_rows.cpp, web_rows.cpp); an area adds its rows by adding a function below and
// one line to kAreas in hostile_input_test.cpp.

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace hostile {

// <temp>/hostile-XXXXXX/ with "inside/" (the folder under attack: an
// install folder with XML/, NewScreensavers/ and Screenshots/) and
// "outside/" (files the row must never change or add to), plus a private
// registry file inside. Folders are traversable by every user, so a row can
// run a part of itself without root's rights.
struct Sandbox {
  std::string root;     // ends with '/'
  std::string inside;   // root + "inside/"
  std::string outside;  // root + "outside/"
  std::string registry;
};

struct Row {
  std::string name;      // a test name: letters, digits, '_'
  std::string input;     // the hostile input
  std::string expected;  // the outcome that must follow
  std::function<void(const Sandbox&)> check;
};

void PrintTo(const Row& row, std::ostream* out);

std::vector<Row> SaverRows();
std::vector<Row> ManagerRows();
std::vector<Row> RegistryRows();
std::vector<Row> WebRows();

// Helpers for rows.
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
bool Exists(const std::string& path);
// Runs body in a child process and gives its exit status (or 128 + signal).
// unprivileged: as user nobody when the test runs as root, so file modes
// apply.
int RunInChild(const std::function<int()>& body, bool unprivileged = false);

}  // namespace hostile
