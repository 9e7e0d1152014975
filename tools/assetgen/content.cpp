/*
 * Content encodes each picture in the requested format and keeps a copy for the contact sheet. For
 * each relative path it records the format, size text and byte count, then writes the bytes under
 * root_. A failed write is reported on stderr and sets failed_, while later writes still go ahead.
 */
#include "tools/assetgen/content.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace assetgen {

bool WriteFile(const std::string& path, const Bytes& bytes) {
  std::error_code ec;
  // Errors are ignored here; a folder that could not be made shows up as the open below failing.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Also false when the write itself fails.
  return static_cast<bool>(out);
}

bool Content::WriteImage(const std::string& rel, ImageFormat format, const Image& img,
                         const std::vector<Colour>& palette) {
  Bytes bytes;
  std::string name;
  switch (format) {
    case ImageFormat::kJpeg:
      bytes = EncodeJpeg(img);
      name = "JPEG";
      break;
    case ImageFormat::kPng:
      bytes = EncodePng(img, true);
      name = "PNG";
      break;
    case ImageFormat::kBmp24:
      bytes = EncodeBmp24(img);
      name = "BMP 24-bit";
      break;
    case ImageFormat::kBmp8:
      bytes = EncodeBmp8(img, palette);
      name = "BMP 8-bit";
      break;
    case ImageFormat::kBmp1:
      bytes = EncodeBmp1(img);
      name = "BMP 1-bit";
      break;
    case ImageFormat::kGif:
      bytes = EncodeGif(img, palette, 0);
      name = "GIF";
      break;
  }
  // The picture is kept even if the write below fails.
  pictures_.emplace_back(rel, img);
  return WriteBytes(rel, bytes, name,
                    std::to_string(img.width()) + "x" + std::to_string(img.height()));
}

bool Content::WriteBytes(const std::string& rel, const Bytes& bytes, const std::string& format,
                         const std::string& size) {
  // The record is made before writing, so a failed file still appears in records_; a repeated path
  // replaces the earlier record.
  records_[rel] = {format, size, bytes.size()};
  // Empty bytes count as a failure, which catches EncodePng's empty return on error.
  if (bytes.empty() || !WriteFile(root_ + "/" + rel, bytes)) {
    std::fprintf(stderr, "assetgen: could not write %s\n", rel.c_str());
    failed_ = true;
    return false;
  }
  return true;
}

}  // namespace assetgen
