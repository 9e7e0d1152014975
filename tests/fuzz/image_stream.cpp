// The bounded memory stream the image decoder reads resources through. The
// input is split into a script of reads and seeks and the bytes they run
// over; a model cursor checks every answer. (FreeImage itself is not fed
// fuzzed bytes: it is an uninstrumented system library with known faults in
// its JPEG readers, which is why it only ever decodes the program's own
// embedded images.)
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "saver/engine/image_decoder.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

// Takes little-endian numbers off the front of the input; zeros when empty.
struct ScriptReader {
  const std::uint8_t* data;
  std::size_t size;
  std::uint32_t Take(int bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < bytes && size > 0; ++i, ++data, --size) value |= std::uint32_t{*data} << (8 * i);
    return value;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ScriptReader script{data, size};
  const std::size_t operations = script.Take(1) % 64;
  const std::size_t script_size = std::min(size, 1 + operations * 9);
  const std::uint8_t* stream_bytes = data + script_size;
  const std::size_t stream_size = size - script_size;
  script.size = script_size - std::min<std::size_t>(1, script_size);

  saver::engine::MemoryStream stream{stream_bytes, stream_size, 0};
  std::size_t cursor = 0;  // what the stream's cursor must be
  std::vector<std::uint8_t> buffer;
  for (std::size_t i = 0; i < operations; ++i) {
    const std::uint32_t kind = script.Take(1) % 4;
    if (kind == 0) {
      const std::size_t item_size = script.Take(2) % 300;
      const std::size_t count = script.Take(2) % 300;
      buffer.assign(item_size * count + 1, 0xA5);
      const std::size_t items = stream.Read(buffer.data(), item_size, count);
      FUZZ_CHECK(items <= count);
      const std::size_t expected =
          item_size == 0 || cursor >= stream_size ? 0 : std::min(count, (stream_size - cursor) / item_size);
      FUZZ_CHECK(items == expected);
      FUZZ_CHECK(std::memcmp(buffer.data(), stream_bytes + cursor, items * item_size) == 0);
      FUZZ_CHECK(buffer[items * item_size] == 0xA5);  // nothing written past what was read
      if (item_size != 0 && cursor < stream_size) cursor = items < count ? stream_size : cursor + items * item_size;
    } else {
      const long offset = static_cast<std::int32_t>(script.Take(4));
      const int origin = static_cast<int>(kind - 1);  // SEEK_SET, SEEK_CUR, SEEK_END
      const long long base = origin == SEEK_SET ? 0 : origin == SEEK_CUR ? static_cast<long long>(cursor)
                                                                         : static_cast<long long>(stream_size);
      const long long target = base + offset;
      const bool inside = target >= 0 && target <= static_cast<long long>(stream_size);
      FUZZ_CHECK(stream.Seek(offset, origin) == (inside ? 0 : -1));
      if (inside) cursor = static_cast<std::size_t>(target);
    }
    FUZZ_CHECK(stream.cursor == cursor && stream.Tell() == static_cast<long>(cursor));
    FUZZ_CHECK(stream.cursor <= stream_size);
  }
  FUZZ_CHECK(stream.Seek(0, 7) == -1);
  return 0;
}
