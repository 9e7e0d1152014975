/*
 * Decodes an in-memory image into top-down BGRA pixels through FreeImage. DecodeImage picks the
 * format from the decoder name, wraps the bytes in a MemoryStream, and hands FreeImage callbacks
 * that forward to the stream's Read, Seek and Tell. The stream's cursor is the only state they
 * share, and it stays within 0..size.
 */
#include "saver/engine/image_decoder.h"

#include <FreeImage.h>

#include <cstring>
#include <mutex>
#include <string>

namespace saver::engine {

std::size_t MemoryStream::Read(void* buffer, std::size_t item_size, std::size_t count) {
  if (item_size == 0 || cursor >= size) return 0;
  // Only whole items are copied. With size 10, cursor 4, item_size 4 and count 3, one item (4
  // bytes) is copied and the cursor then jumps to 10.
  const std::size_t items = std::min(count, (size - cursor) / item_size);
  const std::size_t bytes = items * item_size;
  std::memcpy(buffer, base + cursor, bytes);
  cursor += bytes;
  // A short tail that is not a whole item is still consumed, as a file
  // read would, so the decoder sees the end.
  if (items < count) cursor = size;
  return items;
}

int MemoryStream::Seek(long offset, int origin) {
  // The target is computed in long long so that cursor plus offset cannot overflow long; a target
  // equal to size is allowed.
  long long target = 0;
  switch (origin) {
    case SEEK_SET: target = offset; break;
    case SEEK_CUR: target = static_cast<long long>(cursor) + offset; break;
    case SEEK_END: target = static_cast<long long>(size) + offset; break;
    default: return -1;
  }
  if (target < 0 || target > static_cast<long long>(size)) return -1;
  cursor = static_cast<std::size_t>(target);
  return 0;
}

namespace {

unsigned DLL_CALLCONV ReadProc(void* buffer, unsigned size, unsigned count, fi_handle handle) {
  return static_cast<unsigned>(static_cast<MemoryStream*>(handle)->Read(buffer, size, count));
}
// Loading never writes; this callback just reports every item as written.
unsigned DLL_CALLCONV WriteProc(void*, unsigned, unsigned count, fi_handle) { return count; }
int DLL_CALLCONV SeekProc(fi_handle handle, long offset, int origin) {
  return static_cast<MemoryStream*>(handle)->Seek(offset, origin);
}
long DLL_CALLCONV TellProc(fi_handle handle) { return static_cast<MemoryStream*>(handle)->Tell(); }

// FreeImage keeps a process-wide plugin table; set it up once.
void InitialiseFreeImage() {
  static std::once_flag once;
  std::call_once(once, [] { FreeImage_Initialise(FALSE); });
}

}  // namespace

std::optional<DecodedImage> DecodeImage(std::span<const std::uint8_t> bytes,
                                        std::string_view decoder_name) {
  if (bytes.empty()) return std::nullopt;
  InitialiseFreeImage();
  const std::string name(decoder_name);
  // The format comes from the name's extension, so the name must carry one, such as .jpg.
  const FREE_IMAGE_FORMAT format = FreeImage_GetFIFFromFilename(name.c_str());
  if (format == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(format)) return std::nullopt;

  MemoryStream stream{bytes.data(), bytes.size(), 0};
  FreeImageIO io{ReadProc, WriteProc, SeekProc, TellProc};
  FIBITMAP* image = FreeImage_LoadFromHandle(format, &io, &stream, 0);
  if (!image) return std::nullopt;
  // Transparency is switched off before converting, and alpha is forced to 255 below, so every
  // pixel ends up opaque.
  FreeImage_SetTransparent(image, FALSE);
  FIBITMAP* converted = FreeImage_ConvertTo32Bits(image);
  FreeImage_Unload(image);
  if (!converted) return std::nullopt;

  DecodedImage out;
  out.width = FreeImage_GetWidth(converted);
  out.height = FreeImage_GetHeight(converted);
  // The 8192 cap bounds the output at 8192 x 8192 x 4 = 268,435,456 bytes.
  if (out.width == 0 || out.height == 0 || out.width > 8192 || out.height > 8192) {
    FreeImage_Unload(converted);
    return std::nullopt;
  }
  out.bgra.resize(static_cast<std::size_t>(out.width) * out.height * 4);
  for (std::uint32_t y = 0; y < out.height; ++y) {
    // FreeImage stores rows bottom first.
    const BYTE* src = FreeImage_GetScanLine(converted, static_cast<int>(out.height - 1 - y));
    std::uint8_t* dst = out.bgra.data() + static_cast<std::size_t>(y) * out.width * 4;
    for (std::uint32_t x = 0; x < out.width; ++x) {
      dst[x * 4 + 0] = src[x * 4 + FI_RGBA_BLUE];
      dst[x * 4 + 1] = src[x * 4 + FI_RGBA_GREEN];
      dst[x * 4 + 2] = src[x * 4 + FI_RGBA_RED];
      dst[x * 4 + 3] = 255;
    }
  }
  FreeImage_Unload(converted);
  return out;
}

}  // namespace saver::engine
