#pragma once
// The rotation options under the lists: rotation on or off, and either a
// number of runs per screensaver (1..30) or a period. Every change goes to
// the model; the controls are set from the model whenever it changes.

#include <wx/panel.h>

class wxCheckBox;
class wxRadioButton;
class wxChoice;
class wxSpinCtrl;

namespace manager {
class ManagerModel;
}

namespace manager::ui {

inline constexpr const char* kEnableRotationText =
    "Enable Rotation (check this box if you want to cycle through your  'Currently Showing' list)";

class CRotationOptionsDialog : public wxPanel {
 public:
  CRotationOptionsDialog(wxWindow* parent, ManagerModel& model);
  ~CRotationOptionsDialog() override;

  // Sets every control from the document.
  void RefreshFromModel();

  wxCheckBox* enableRotation() const { return enable_; }
  wxRadioButton* byIntervals() const { return by_time_; }
  wxRadioButton* byRuns() const { return by_runs_; }
  wxChoice* interval() const { return interval_; }
  wxSpinCtrl* runs() const { return runs_; }

 private:
  ManagerModel& model_;
  int observer_ = 0;
  wxCheckBox* enable_;
  wxRadioButton* by_time_;
  wxRadioButton* by_runs_;
  wxChoice* interval_;
  wxSpinCtrl* runs_;
};

}  // namespace manager::ui
