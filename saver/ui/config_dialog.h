#pragma once
// The saver's settings dialog: every control of the settings, laid out with
// sizers, its texts from the text table. It shows a ConfigDialogModel and
// hands every user action to it; OK writes the settings, Cancel, Escape and
// closing the window discard them.

#include <wx/dialog.h>

#include <map>

#include "saver/host/config_dialog_model.h"

class wxButton;
class wxCheckBox;
class wxChoice;
class wxSlider;
class wxStaticText;

namespace saver::ui {

class CConfigDialog : public wxDialog {
 public:
  // The model must be loaded and outlive the dialog.
  CConfigDialog(wxWindow* parent, ConfigDialogModel& model);

  // Puts the working settings into the controls.
  void FillDialog();

 private:
  void BuildControls();
  void FillModeList();
  void FillCorridorList();
  void UpdateEnabledControls();

  void OnCheckBox(wxCommandEvent& event);
  void OnListChosen(wxCommandEvent& event);
  void OnVolume(wxCommandEvent& event);
  void OnRestoreDefaults(wxCommandEvent& event);
  void OnVisit(wxCommandEvent& event);
  void OnAbout(wxCommandEvent& event);
  void OnOk(wxCommandEvent& event);
  void OnCharHook(wxKeyEvent& event);

  ConfigDialogModel& model_;
  std::map<int, wxCheckBox*> check_boxes_;
  wxChoice* mode_list_ = nullptr;
  wxChoice* corridor_list_ = nullptr;
  wxSlider* volume_ = nullptr;
  wxStaticText* volume_label_ = nullptr;
  wxButton* ok_ = nullptr;
};

}  // namespace saver::ui
