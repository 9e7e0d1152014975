#include "manager/web/headless_progress.h"

#include <cstdio>

#include "platform/system/system.h"

namespace manager::web {
namespace sys = platform::system;

void HeadlessProgress::SetTitle(const std::string& title) { std::fprintf(stderr, "[%s]\n", title.c_str()); }

void HeadlessProgress::SetStatus(const std::string& status) {
  // File downloads rewrite their line after every piece; show it only when
  // its percentage reaches another tenth.
  if (status == status_) return;
  status_ = status;
  // A status ending in '%' is printed by SetPercent instead; any other status prints at once and
  // resets the tenth, so the next percent is shown.
  bool has_percent = !status.empty() && status.back() == '%';
  if (has_percent) return;
  shown_tenth_ = -1;
  std::fprintf(stderr, "%s\n", status.c_str());
}

void HeadlessProgress::SetPercent(int percent) {
  // Example: 47 gives tenth 4 and prints; 49 gives 4 again and prints nothing; 50 gives 5 and
  // prints. A negative (unknown) percent is never printed.
  int tenth = percent < 0 ? -1 : percent / 10;
  if (tenth == shown_tenth_ || percent < 0) return;
  shown_tenth_ = tenth;
  bool has_percent = !status_.empty() && status_.back() == '%';
  if (has_percent) std::fprintf(stderr, "%s\n", status_.c_str());
  else std::fprintf(stderr, "  %d%%\n", tenth * 10);
}

int HeadlessProgress::ShowMessage(const std::string& text, unsigned flags) {
  // The low four bits of flags hold the button set and the next four hold the icon, as MessageBox
  // flags do.
  if ((flags & 0xF) == sys::MB_YESNO) {
    std::fprintf(stderr, "%s -> %s\n", text.c_str(), yes_ ? "yes" : "no");
    return yes_ ? sys::IDYES : sys::IDNO;
  }
  bool failure = (flags & 0xF0) == sys::MB_ICONWARNING || (flags & 0xF0) == sys::MB_ICONSTOP;
  std::fprintf(failure ? stderr : stdout, "%s\n", text.c_str());
  return sys::IDOK;
}

// Nothing can cancel here, so the result is always kWorkerFinished; the reset keeps the last
// status of an earlier run from hiding the first line of this one.
int HeadlessProgress::Run(const Worker& worker) {
  running_ = true;
  status_.clear();
  shown_tenth_ = -1;
  worker(*this);
  running_ = false;
  return kWorkerFinished;
}

}  // namespace manager::web
