#pragma once
// The contact form and the newsletter subscription: their local checks in
// order, the form bodies, and what the server's answer means. The window's
// forms and the command line both go through here.

#include <array>
#include <optional>
#include <string>

#include "manager/web/form_request.h"
#include "manager/web/servers.h"

namespace manager::web {

// The contact form's subjects in the order the list shows them; the first
// means that none was chosen.
inline constexpr std::array<const char*, 6> kContactSubjects = {
    "- Choose your subject -", "Problem with a screensaver", "Problem with this manager",
    "Idea for a Screensaver",  "Feature Suggestion",         "Other"};

inline constexpr const char* kEnterNameText = "Please enter your name";
inline constexpr const char* kInvalidEmailText = "Please check that you entered a valid e-mail address";
inline constexpr const char* kChooseSubjectText = "Please check that you selected a subject from the drop-down menu";
inline constexpr const char* kEnterMessageText =
    "Please check that you entered your message in the 'Your Message' field";
inline constexpr const char* kContactSentText =
    "Thank you. Your message has been successfully sent.\nWe make every effort to address all enquiries in a "
    "timely manner.\nYou will be receiving a response from us shortly.";
inline constexpr const char* kInputEmailText = "Please input your email";
inline constexpr const char* kEmailPlaceholder = "<your e-mail>";

// An address as the forms accept it: it holds an "@", and every other
// character is an ASCII letter, a digit, '-', '_' or '.'. Either side of
// the "@" may be empty; a second "@" fails.
bool IsValidEmail(const std::string& email);

struct ContactForm {
  std::string name, email, subject, message;
};

enum class ContactField { Name, Email, Subject, Message };

struct ContactRefusal {
  ContactField field;  // where the keyboard focus goes
  const char* message;
};

// The checks in their order: name, e-mail, subject, message; the first
// that fails, or nothing when the form may be sent.
std::optional<ContactRefusal> CheckContactForm(const ContactForm& form);

// "submitted=&name=…&email=…&subject=…&message=…", every value form-encoded.
std::string ContactBody(const ContactForm& form);

// Checks, then sends the form; success when the answer is exactly "Done"
// (the caller then clears the form). refusal receives the failed check.
FormOutcome SendContactForm(ProgressRunner& runner, const ServerNames& servers, const ContactForm& form,
                            std::optional<ContactRefusal>* refusal = nullptr);

// The subscription's checks: an empty address, then IsValidEmail (which
// the placeholder fails); nullptr when it may be sent.
const char* CheckSubscription(const std::string& email);

std::string SubscribeBody(const std::string& email);

// The message for the subscription server's answer: "200" added, "300"
// already listed, "304" refused; any other answer shows nothing.
struct SubscribeMessage {
  const char* text;  // nullptr: nothing to show
  unsigned flags;
};
SubscribeMessage SubscribeAnswerMessage(const std::string& answer);

// Checks, then sends the address to the main web server; success on "200".
FormOutcome SendSubscription(ProgressRunner& runner, const ServerNames& servers, const std::string& email);

}  // namespace manager::web
