#pragma once
// The saver's seventeen settings, named after their registry values. They
// live below the host so that the engine and the scene read them without
// reaching up into it.
// Booleans hold 1 (on) or 0 (off) in memory.

#include <cstdint>

namespace saver {

struct SaverSettings {
  std::int32_t ShowFPS = 0;
  std::int32_t ExitOnMouseMove = 0;
  std::int32_t ShowTime = 1;
  std::int32_t Music = 1;
  std::int32_t SFX = 1;
  std::int32_t MusicVolume = 35;
  std::int32_t RType = 1;  // 1 plain and coded, 2 plain only, 3 coded only
  std::int32_t HiTexQuality = 1;
  std::int32_t ZNORMAL = 1;
  std::int32_t ZBROKEN = 1;
  std::int32_t ZMISSING = 1;
  std::int32_t ZLUMORAED = 1;
  std::int32_t MWKORIN = 1;
  std::int32_t Width = 800;
  std::int32_t Height = 600;
  std::int32_t BitCount = 32;
  std::int32_t UseDesktopSettings = 1;
};

}  // namespace saver
