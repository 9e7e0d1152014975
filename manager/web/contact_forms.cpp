/*
 * Checks the contact form and the subscription locally, builds their form-encoded bodies and sends
 * them through SendForm. The server's answer becomes a FormOutcome with the message and icon to
 * show. Each check stops at the first failure, so only one refusal is reported at a time.
 */
#include "manager/web/contact_forms.h"

#include "manager/web/transfer.h"
#include "platform/system/system.h"

namespace manager::web {
namespace sys = platform::system;
namespace {

bool IsAddressCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == '.';
}

// The encoded value without surrounding white space (encoding leaves none,
// so this is empty only for an empty value).
bool EncodesToNothing(const std::string& value) {
  std::string encoded = EncodeFormValue(value);
  return encoded.find_first_not_of(" \t\r\n") == std::string::npos;
}

}  // namespace

bool IsValidEmail(const std::string& email) {
  std::size_t at = email.find('@');
  if (at == std::string::npos) return false;
  for (std::size_t i = 0; i < email.size(); ++i) {
    // Only the first "@" is skipped, so a second one fails as a non-address character: "a@b"
    // passes, while "a@b@c" and "a b@c" fail.
    if (i != at && !IsAddressCharacter(email[i])) return false;
  }
  return true;
}

std::optional<ContactRefusal> CheckContactForm(const ContactForm& form) {
  if (EncodesToNothing(form.name)) return ContactRefusal{ContactField::Name, kEnterNameText};
  if (!IsValidEmail(form.email)) return ContactRefusal{ContactField::Email, kInvalidEmailText};
  // Compares the text with the first subject, not a list index.
  if (form.subject == kContactSubjects[0]) return ContactRefusal{ContactField::Subject, kChooseSubjectText};
  if (EncodesToNothing(form.message)) return ContactRefusal{ContactField::Message, kEnterMessageText};
  return std::nullopt;
}

std::string ContactBody(const ContactForm& form) {
  return "submitted=&name=" + EncodeFormValue(form.name) + "&email=" + EncodeFormValue(form.email) +
         "&subject=" + EncodeFormValue(form.subject) + "&message=" + EncodeFormValue(form.message);
}

FormOutcome SendContactForm(ProgressRunner& runner, const ServerNames& servers, const ContactForm& form,
                            std::optional<ContactRefusal>* refusal) {
  std::optional<ContactRefusal> check = CheckContactForm(form);
  // The refusal is written even when the check passes, which resets an earlier one to nullopt.
  if (refusal) *refusal = check;
  if (check) return Refused(check->message);
  FormAnswer answer = SendForm(runner, "Contact Us", "Sending your message", servers.ContactUrl(), ContactBody(form));
  FormOutcome outcome;
  // sent is true once the request was made, even when it did not finish. success and the thank-you
  // message need a finished answer of exactly "Done".
  outcome.sent = true;
  outcome.answer = answer.text;
  if (answer.finished && answer.text == "Done") {
    outcome.success = true;
    outcome.message = kContactSentText;
    outcome.flags = sys::MB_ICONINFORMATION;
  }
  return outcome;
}

const char* CheckSubscription(const std::string& email) {
  // An empty address gets its own text and is checked before the validity test.
  if (email.empty()) return kInputEmailText;
  if (!IsValidEmail(email)) return kInvalidEmailText;
  return nullptr;
}

std::string SubscribeBody(const std::string& email) { return "email=" + EncodeFormValue(email); }

SubscribeMessage SubscribeAnswerMessage(const std::string& answer) {
  if (answer == "200") return {"Your e-mail has been added successfully", sys::MB_ICONINFORMATION};
  if (answer == "300") return {"Server response: Your e-mail is already in our subscription list", sys::MB_ICONWARNING};
  if (answer == "304") return {"Server response: Please enter a valid e-mail address", sys::MB_ICONWARNING};
  // Any other answer, an empty one included, gives a null text and no flags.
  return {nullptr, 0};
}

FormOutcome SendSubscription(ProgressRunner& runner, const ServerNames& servers, const std::string& email) {
  if (const char* refusal = CheckSubscription(email)) return Refused(refusal);
  FormAnswer answer =
      SendForm(runner, "Subscribe", "Sending your e-mail to server", servers.SubscribeUrl(), SubscribeBody(email));
  FormOutcome outcome;
  outcome.sent = true;
  outcome.answer = answer.text;
  // An unfinished transfer returns as sent, with no message and no success.
  if (!answer.finished) return outcome;
  SubscribeMessage message = SubscribeAnswerMessage(answer.text);
  // An unknown answer leaves message and flags untouched; "300" and "304" bring a warning but
  // leave success false.
  if (message.text) {
    outcome.message = message.text;
    outcome.flags = message.flags;
  }
  outcome.success = answer.text == "200";
  return outcome;
}

}  // namespace manager::web
