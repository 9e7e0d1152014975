// assetgen: makes every picture, model, sound and text of the two programs.
//
//   assetgen --out DIR --fonts FONTDIR [--script saver|manager FILE]...
//
// Writes DIR/saver/..., DIR/manager/..., DIR/contact-sheet.png and
// DIR/listing.txt. The resource scripts give the listing its ids and roles
// and are checked against what was written: a file a script names but the
// generator did not make is an error. The output depends on nothing but
// the program and the fonts, so two runs give the same bytes.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/assetgen/generators.h"

namespace {

struct ScriptLine {
  std::string type, id, file, role;
};

std::vector<ScriptLine> ReadScript(const std::string& path, bool& ok) {
  std::vector<ScriptLine> lines;
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "assetgen: cannot read %s\n", path.c_str());
    ok = false;
    return lines;
  }
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream ss(line);
    ScriptLine l;
    if (!(ss >> l.type) || l.type[0] == '#') continue;
    ss >> l.id >> l.file;
    std::getline(ss, l.role);
    const auto start = l.role.find_first_not_of(" \t");
    l.role = start == std::string::npos ? "" : l.role.substr(start);
    lines.push_back(l);
  }
  return lines;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out_dir, font_dir = "/usr/share/fonts/truetype/dejavu";
  std::vector<std::pair<std::string, std::string>> scripts;
  bool worlds_only = false;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--out") && i + 1 < argc) {
      out_dir = argv[++i];
    } else if (!std::strcmp(argv[i], "--fonts") && i + 1 < argc) {
      font_dir = argv[++i];
    } else if (!std::strcmp(argv[i], "--worlds-only")) {
      worlds_only = true;  // quick look while painting the pictures
    } else if (!std::strcmp(argv[i], "--script") && i + 2 < argc) {
      scripts.emplace_back(argv[i + 1], argv[i + 2]);
      i += 2;
    } else {
      std::fprintf(stderr, "usage: assetgen --out DIR [--fonts DIR] [--script saver|manager FILE]...\n");
      return 2;
    }
  }
  if (out_dir.empty()) {
    std::fprintf(stderr, "assetgen: --out is required\n");
    return 2;
  }

  assetgen::Fonts fonts(font_dir);
  if (!fonts.ok()) {
    std::fprintf(stderr, "assetgen: %s\n", fonts.error().c_str());
    return 1;
  }
  assetgen::Content saver(out_dir + "/saver"), manager(out_dir + "/manager");
  if (worlds_only) {
    assetgen::MakeWorldPictures(saver, fonts);
    return saver.failed() ? 1 : 0;
  }
  assetgen::MakeSaverTextures(saver, fonts);
  assetgen::MakeAgentTextures(saver, fonts);
  assetgen::MakeWorldPictures(saver, fonts);
  assetgen::MakeSaverBitmaps(saver, fonts);
  assetgen::MakeSaverMeshes(saver);
  assetgen::MakeSaverSounds(saver);
  assetgen::MakeMusic(saver);
  assetgen::MakeSaverTexts(saver);
  assetgen::MakeManagerContent(manager, fonts);
  bool ok = !saver.failed() && !manager.failed();

  std::vector<std::pair<std::string, assetgen::Image>> pictures;
  for (const auto& p : saver.pictures()) pictures.emplace_back("saver/" + p.first, p.second);
  for (const auto& p : manager.pictures()) pictures.emplace_back("manager/" + p.first, p.second);
  ok &= assetgen::WriteFile(out_dir + "/contact-sheet.png",
                            assetgen::EncodePng(assetgen::MakeContactSheet(pictures, fonts), false));

  // The listing: every scripted resource with its id, format, size and
  // role, then the files that no script embeds (the manager's install
  // folder).
  std::string listing = "# type id file | format | size | role\n";
  std::vector<std::string> scripted;
  for (const auto& [which, path] : scripts) {
    const assetgen::Content& content = which == "manager" ? manager : saver;
    for (const auto& l : ReadScript(path, ok)) {
      const auto it = content.records().find(l.file);
      if (it == content.records().end()) {
        std::fprintf(stderr, "assetgen: %s names %s, which the generator does not make\n",
                     path.c_str(), l.file.c_str());
        ok = false;
        continue;
      }
      scripted.push_back(which + "/" + l.file);
      listing += which + ": " + l.type + " " + l.id + " " + l.file + " | " + it->second.format +
                 " | " + it->second.size + " | " + std::to_string(it->second.bytes) + " bytes | " +
                 l.role + "\n";
    }
  }
  for (const auto* content : {&saver, &manager}) {
    const std::string which = content == &saver ? "saver" : "manager";
    for (const auto& [file, rec] : content->records()) {
      bool listed = false;
      for (const auto& s : scripted) listed |= s == which + "/" + file;
      if (!listed)
        listing += which + ": (file) - " + file + " | " + rec.format + " | " + rec.size + " | " +
                   std::to_string(rec.bytes) + " bytes |\n";
    }
  }
  ok &= assetgen::WriteFile(out_dir + "/listing.txt",
                            assetgen::Bytes(listing.begin(), listing.end()));
  return ok ? 0 : 1;
}
