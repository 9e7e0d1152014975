/*
 * Binds each rotation control to one model setter, and sets all of them back from the model
 * whenever it reports a rotation or catalogue change, so the model stays the single source of the
 * values shown. RefreshFromModel also enables only the controls that matter for the chosen mode.
 */
#include "manager/ui/rotation_options_panel.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>

#include "manager/core/rotation_options.h"
#include "manager/ui/model/manager_model.h"

namespace manager::ui {

CRotationOptionsDialog::CRotationOptionsDialog(wxWindow* parent, ManagerModel& model)
    : wxPanel(parent), model_(model) {
  enable_ = new wxCheckBox(this, wxID_ANY, kEnableRotationText);
  enable_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) { model_.SetRotationEnabled(event.IsChecked()); });

  by_time_ = new wxRadioButton(this, wxID_ANY, "Rotate by intervals", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
  by_time_->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { model_.SetRotationByTime(); });

  wxArrayString labels;
  for (const std::string& label : IntervalLabels()) labels.Add(label);
  interval_ = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, labels);
  interval_->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) {
    model_.SetRotationInterval(event.GetString().ToStdString());
  });

  by_runs_ = new wxRadioButton(this, wxID_ANY, "Rotate by # of runs");
  by_runs_->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { model_.SetRotationByRuns(); });

  runs_ = new wxSpinCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                         wxSP_ARROW_KEYS | wxALIGN_RIGHT, kFewestRuns, kMostRuns, kFewestRuns);
  // Typing and the arrows both arrive as text changes; numbers outside
  // 1..30 and other text are ignored by the model.
  runs_->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) { model_.SetRunsPerScreensaver(event.GetString().ToStdString()); });
  // The spin event gives a number. Turning it into text lets both paths share the model's text
  // parsing.
  runs_->Bind(wxEVT_SPINCTRL, [this](wxSpinEvent& event) {
    model_.SetRunsPerScreensaver(std::to_string(event.GetPosition()));
  });

  auto* grid = new wxFlexGridSizer(2, FromDIP(wxSize(12, 6)));
  grid->Add(by_time_, 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(interval_, 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(by_runs_, 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(runs_, 0, wxALIGN_CENTER_VERTICAL);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(enable_, 0, wxBOTTOM, FromDIP(6));
  sizer->Add(grid, 0, wxLEFT, FromDIP(18));
  SetSizer(sizer);

  RefreshFromModel();
  // The observer id is kept so the destructor can unregister it before the panel goes away.
  observer_ = model_.AddObserver([this](ManagerModel::Change change) {
    if (change == ManagerModel::Change::Rotation || change == ManagerModel::Change::Catalogue) RefreshFromModel();
  });
}

CRotationOptionsDialog::~CRotationOptionsDialog() { model_.RemoveObserver(observer_); }

void CRotationOptionsDialog::RefreshFromModel() {
  const RotationOptions options = model_.rotation();
  by_runs_->SetValue(options.by_runs);
  by_time_->SetValue(!options.by_runs);
  // ChangeValue: setting the text is no edit.
  int runs = ParseRunCount(options.runs);
  // The spin text is rewritten only when it differs from the model's, so a value being typed is
  // not replaced. A count that does not parse to a positive number leaves the control as it is.
  if (runs_->GetTextValue() != options.runs) {
    if (runs > 0) runs_->SetValue(runs);
  }
  interval_->SetStringSelection(options.interval);
  enable_->SetValue(options.enabled);
  // With rotation off, every control except the check box is disabled. With it on, only the chosen
  // mode's value control is enabled; for example, by runs enables the spin control and disables
  // the interval choice.
  by_time_->Enable(options.enabled);
  by_runs_->Enable(options.enabled);
  interval_->Enable(options.enabled && !options.by_runs);
  runs_->Enable(options.enabled && options.by_runs);
}

}  // namespace manager::ui
