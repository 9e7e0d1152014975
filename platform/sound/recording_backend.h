#pragma once
// A sound backend that plays nothing and writes down every call with its
// arguments, for tests of the saver's call sequences. Loads succeed (with
// handles 1, 2, 3, ...) when given bytes and a positive size, and fail
// (handle 0) otherwise. Data pointers are written as the size only, so a
// log reads the same on every run.

#include <string>
#include <vector>

#include "platform/sound/imx.h"

namespace platform::sound {

class RecordingSoundBackend final : public SoundBackend {
 public:
  // Calls are appended to *log when given (to interleave them with other
  // recorders), else to calls().
  explicit RecordingSoundBackend(std::vector<std::string>* log = nullptr) : log_(log) {}

  const std::vector<std::string>& calls() const { return log_ ? *log_ : own_; }
  // The bytes handed to each successful load, by handle.
  const void* DataOf(IMXHANDLE handle) const;

  int Init(const void* window, int sample_rate, int flags, int device) override;
  int SetGlobalVolumes(int music, int samples, int master) override;
  int Start() override;
  IMXHANDLE StreamOpen(int source, const void* data, int offset, int size, int flags) override;
  int StreamPlay(IMXHANDLE stream, int loop) override;
  int StreamClose(IMXHANDLE stream) override;
  IMXHANDLE SampleLoad(int source, const void* data, int offset, int size, int flags,
                       int reserved) override;
  int SamplePlay(IMXHANDLE sample, int volume, int pan, int reserved1, int reserved2) override;
  int SampleUnload(IMXHANDLE sample) override;
  int Stop() override;
  int Uninit() override;

 private:
  void Note(std::string text);
  IMXHANDLE Load(const void* data, int size);

  std::vector<std::string>* log_;
  std::vector<std::string> own_;
  std::vector<const void*> loaded_;  // index = handle - 1
};

}  // namespace platform::sound
