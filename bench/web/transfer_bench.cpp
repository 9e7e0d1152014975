// Downloads one URL through the manager's transfer layer into a temporary
// file, exactly as an installer download does (4096-byte pieces, the bar
// updated after each), and prints the seconds it took.
//   transfer_bench URL
#include <chrono>
#include <cstdio>

#include "manager/web/transfer.h"

namespace {

// A progress that is always running and ignores what it is told.
class NoProgress : public manager::web::ProgressSink {
 public:
  bool IsRunning() const override { return true; }
  void SetTitle(const std::string&) override {}
  void SetStatus(const std::string&) override {}
  void SetPercent(int) override {}
  void Close() override {}
  int ShowMessage(const std::string&, unsigned) override { return 1; }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: transfer_bench URL\n");
    return 2;
  }
  manager::web::TransferState& transfer = manager::web::Transfer();
  NoProgress progress;
  auto start = std::chrono::steady_clock::now();
  transfer.PrepareTempFile(".exe");
  transfer.OpenUrl(argv[1]);
  while (transfer.ReadChunk(nullptr)) {
    if (!progress.IsRunning()) break;
    progress.SetPercent(transfer.TransferPercent());
  }
  transfer.CloseTransfer();
  transfer.CloseTempFile();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  transfer.DeleteTempFile();
  if (!transfer.transferComplete) {
    std::fprintf(stderr, "transfer_bench: %s\n", transfer.transferError.c_str());
    return 1;
  }
  std::printf("%.4f %lld\n", seconds, static_cast<long long>(transfer.bytesReceived));
  return 0;
}
