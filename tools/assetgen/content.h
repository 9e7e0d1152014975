#pragma once
// Where generated files go: writes each file under the output folder,
// remembers its format and size for the listing, and keeps a copy of every
// picture for the contact sheet.
#include <map>
#include <string>
#include <vector>

#include "tools/assetgen/image.h"
#include "tools/assetgen/image_files.h"

namespace assetgen {

enum class ImageFormat { kJpeg, kPng, kBmp24, kBmp8, kBmp1, kGif };

struct FileRecord {
  std::string format;  // e.g. "JPEG", "BMP 1-bit", "MS3D", "WAV 8-bit 8000 Hz mono"
  std::string size;    // e.g. "256x256", "34 triangles", "1.6 s"
  std::size_t bytes = 0;
};

class Content {
 public:
  explicit Content(std::string root) : root_(std::move(root)) {}

  // Writes a picture in the given format. palette is used by the 8-bit BMP
  // and GIF formats.
  bool WriteImage(const std::string& rel, ImageFormat format, const Image& img,
                  const std::vector<Colour>& palette = {});
  bool WriteBytes(const std::string& rel, const Bytes& bytes, const std::string& format,
                  const std::string& size);

  // A picture for the contact sheet only (no file), e.g. a model preview.
  void AddPreview(const std::string& name, const Image& img) { pictures_.emplace_back(name, img); }

  const std::map<std::string, FileRecord>& records() const { return records_; }
  const std::vector<std::pair<std::string, Image>>& pictures() const { return pictures_; }
  const std::string& root() const { return root_; }
  bool failed() const { return failed_; }

 private:
  std::string root_;
  std::map<std::string, FileRecord> records_;
  std::vector<std::pair<std::string, Image>> pictures_;
  bool failed_ = false;
};

// Writes bytes to a path, creating its folders; false on failure.
bool WriteFile(const std::string& path, const Bytes& bytes);

}  // namespace assetgen
