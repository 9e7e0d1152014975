/*
 * A single WebHooks set, created on first use, that SetWebHooks replaces as a whole.
 */
#include "manager/ui/web_hooks.h"

namespace manager::ui {
namespace {
WebHooks& Hooks() {
  static WebHooks hooks;
  return hooks;
}
}  // namespace

void SetWebHooks(WebHooks hooks) { Hooks() = std::move(hooks); }
const WebHooks& GetWebHooks() { return Hooks(); }

}  // namespace manager::ui
