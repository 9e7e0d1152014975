// Message boxes: the program's own handler, an SDL dialog when a display
// exists, or one line on standard error; on the interface thread when one
// has registered.

#include <SDL.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/system/system.h"

namespace platform::system {
namespace {

std::mutex handler_mutex;
MessageBoxHandler& Handler() {
  static MessageBoxHandler handler;
  return handler;
}

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

bool DialogsPossible() {
  return !IsSet("SCREENSAVER_NO_DIALOGS") && (IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY"));
}

unsigned ButtonsOf(unsigned flags) { return flags & 0xFu; }

int WithoutDialog(const std::string& text, const std::string& caption, unsigned flags) {
  std::string line = caption + ": " + text;
  for (char& c : line) {
    if (c == '\n' || c == '\r') c = ' ';  // one line per message
  }
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
  return ButtonsOf(flags) == MB_YESNO ? IDNO : IDOK;
}

// Returns 0 when the dialog could not be shown.
int WithSdlDialog(const std::string& text, const std::string& caption, unsigned flags) {
  SDL_MessageBoxButtonData buttons[2] = {};
  int count = 1;
  switch (ButtonsOf(flags)) {
    case MB_YESNO:
      buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "Yes"};
      buttons[1] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, "No"};
      count = 2;
      break;
    case MB_OKCANCEL:
      buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDOK, "OK"};
      buttons[1] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDCANCEL, "Cancel"};
      count = 2;
      break;
    default:
      buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDOK, "OK"};
      break;
  }
  Uint32 kind = SDL_MESSAGEBOX_INFORMATION;
  unsigned icon = flags & 0xF0u;
  if (icon == MB_ICONSTOP) kind = SDL_MESSAGEBOX_ERROR;
  if (icon == MB_ICONWARNING) kind = SDL_MESSAGEBOX_WARNING;
  SDL_MessageBoxData box{};
  box.flags = kind;
  box.title = caption.c_str();
  box.message = text.c_str();
  box.numbuttons = count;
  box.buttons = buttons;
  int pressed = 0;
  if (SDL_ShowMessageBox(&box, &pressed) != 0) return 0;
  // Closing the window without a button counts as the escape choice.
  if (pressed < 0) return count == 2 ? buttons[1].buttonid : IDOK;
  return pressed;
}

int ShowHere(const std::string& text, const std::string& caption, unsigned flags) {
  MessageBoxHandler handler;
  {
    std::lock_guard<std::mutex> lock(handler_mutex);
    handler = Handler();
  }
  if (handler) return handler(text, caption, flags);
  if (DialogsPossible()) {
    if (int result = WithSdlDialog(text, caption, flags); result != 0) return result;
  }
  return WithoutDialog(text, caption, flags);
}

struct Interface {
  InterfaceDispatcher dispatcher;
  std::thread::id thread;
};
Interface& RegisteredInterface() {
  static Interface registered;
  return registered;
}

// A box queued to the interface thread, and the thread waiting for it.
struct PendingBox {
  std::mutex mutex;
  std::condition_variable changed;
  bool finished = false;
  bool shown = false;
  int result = 0;

  void Finish(bool was_shown, int value) {
    std::lock_guard<std::mutex> lock(mutex);
    if (finished) return;
    finished = true;
    shown = was_shown;
    result = value;
    changed.notify_all();
  }
};

// Owned by the queued task (and its copies): when the last copy goes away
// without the box having been shown, the waiting thread is let go.
struct QueuedBox {
  std::shared_ptr<PendingBox> pending;
  std::string text;
  std::string caption;
  unsigned flags = 0;
  ~QueuedBox() {
    if (pending) pending->Finish(false, 0);
  }
};

}  // namespace

int MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  Interface interface;
  {
    std::lock_guard<std::mutex> lock(handler_mutex);
    interface = RegisteredInterface();
  }
  if (!interface.dispatcher || std::this_thread::get_id() == interface.thread) return ShowHere(text, caption, flags);

  auto pending = std::make_shared<PendingBox>();
  auto box = std::make_shared<QueuedBox>();
  box->pending = pending;
  box->text = text;
  box->caption = caption;
  box->flags = flags;
  bool queued =
      interface.dispatcher([box] { box->pending->Finish(true, ShowHere(box->text, box->caption, box->flags)); });
  box.reset();
  if (queued) {
    std::unique_lock<std::mutex> lock(pending->mutex);
    pending->changed.wait(lock, [&] { return pending->finished; });
    if (pending->shown) return pending->result;
  }
  return WithoutDialog(text, caption, flags);
}

void SetInterfaceDispatcher(InterfaceDispatcher dispatcher) {
  std::lock_guard<std::mutex> lock(handler_mutex);
  RegisteredInterface() = {std::move(dispatcher), std::this_thread::get_id()};
}

void SetMessageBoxHandler(MessageBoxHandler handler) {
  std::lock_guard<std::mutex> lock(handler_mutex);
  Handler() = std::move(handler);
}

}  // namespace platform::system
