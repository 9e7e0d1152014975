/*
 * Decides whether the start-up questions are asked and records the outcome in registry values. The
 * window supplies the question box, the clock and the web update through the hooks.
 */
#include "manager/ui/model/start_prompts.h"

#include "manager/core/manager_app.h"
#include "manager/core/registry_path.h"
#include "manager/core/screensaver_process.h"

namespace manager {

void OfferWebUpdate(const PromptHooks& hooks) {
  // While WasFirstConfigure reads 0, it is set to 1 and nothing is asked on this start.
  if (ReadRegistryDword(ManagerValue("WasFirstConfigure")) == 0) {
    WriteRegistryDword(ManagerValue("WasFirstConfigure"), 1);
    return;
  }
  const std::int64_t now = hooks.now();
  const std::int64_t last = ReadRegistryDword(ManagerValue("LastUpdateTime"));
  // With no recorded time, now becomes the start of the two-week wait.
  if (last == 0) {
    WriteRegistryDword(ManagerValue("LastUpdateTime"), static_cast<std::uint32_t>(now));
    return;
  }
  if (now - last <= kWebUpdateOfferAfter) return;
  if (ReadRegistryDword(ManagerValue("IsAskWebUpdate")) == 0) return;
  // The time is recorded before asking, so the next offer waits another two weeks whatever the
  // answer.
  WriteRegistryDword(ManagerValue("LastUpdateTime"), static_cast<std::uint32_t>(now));
  int answer = hooks.ask(kWebUpdateQuestion);
  if (answer & kDoNotAskAgain) WriteRegistryDword(ManagerValue("IsAskWebUpdate"), 0);
  if (answer & kAnswerYes) hooks.run_web_update();
}

void OfferActivation(const PromptHooks& hooks) {
  if (ReadRegistryDword(ManagerValue("IsAskActivate")) == 0) return;
  if (IsManagerSystemScreensaver(hooks.manager_path)) return;
  int answer = hooks.ask(kActivateQuestion);
  if (answer & kDoNotAskAgain) WriteRegistryDword(ManagerValue("IsAskActivate"), 0);
  if (answer & kAnswerYes) SetManagerAsSystemScreensaver(hooks.manager_path);
}

}  // namespace manager
