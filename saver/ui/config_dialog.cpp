/*
 * Builds the settings dialog and keeps its controls in step with a ConfigDialogModel. The
 * constructor loads the text table, lays out every control once in BuildControls and then copies
 * the model's state into them with FillDialog. Each handler passes the user's action to the model
 * and then reads the model back into the affected controls, so the working settings live in the
 * model, not in the controls. The enabled state of the mode list and the volume is recomputed
 * after each check box change. OK saves through the model; Cancel saves nothing.
 */
#include "saver/ui/config_dialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/image.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/resources/resources.h"
#include "platform/scrnsave/bitmap_decode.h"
#include "saver/host/text_table.h"
#include "saver/ui/about_dialog.h"
#include "saver/ui/table_text.h"

namespace saver::ui {
namespace {

constexpr std::int64_t kPictureResource = 165;

// The dialog's picture, or an empty bitmap when the resource is missing.
wxBitmap DialogPicture() {
  auto bytes = platform::resources::FindResource(platform::resources::kBitmap, kPictureResource);
  if (!bytes) return wxBitmap();
  auto picture = platform::scrnsave::DecodeBitmap(*bytes);
  if (!picture) return wxBitmap();
  wxImage image(picture->width, picture->height);
  unsigned char* rgb = image.GetData();
  // Each pixel word gives red from bits 16-23, green from 8-15 and blue from 0-7, so 0x336699
  // writes 0x33, 0x66 and 0x99.
  for (std::uint32_t pixel : picture->pixels) {
    *rgb++ = static_cast<unsigned char>(pixel >> 16);
    *rgb++ = static_cast<unsigned char>(pixel >> 8);
    *rgb++ = static_cast<unsigned char>(pixel);
  }
  return wxBitmap(image);
}

// Integers are carried in the choice items' client-data pointer, so there is no per-item storage
// to own or free; the second overload reads one back by line.
void* ItemData(int data) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(data)); }
int ItemData(const wxChoice& list, int line) {
  return static_cast<int>(reinterpret_cast<std::intptr_t>(list.GetClientData(static_cast<unsigned>(line))));
}

// The texts of the check boxes and buttons with their mnemonics, by control
// id. They are marked in tab order, so earlier controls pick letters first.
std::map<int, wxString> MnemonicLabels() {
  std::vector<std::pair<int, std::string>> labels;
  for (const CheckBoxRow& box : kCheckBoxes) labels.emplace_back(box.id, LookupText(box.text_key));
  labels.emplace_back(config_id::kVisit, LookupText("visit..."));
  labels.emplace_back(config_id::kAbout, LookupText("about") + "...");
  labels.emplace_back(config_id::kRestoreDefaults, LookupText("restore_defaults"));
  labels.emplace_back(wxID_OK, LookupText("ok"));
  labels.emplace_back(wxID_CANCEL, LookupText("cancel"));
  std::vector<std::string> texts;
  for (const auto& label : labels) texts.push_back(label.second);
  // The loop below pairs texts[i] with labels[i], so the marked texts must come back one per
  // label, in the same order.
  texts = WithMnemonics(texts);
  std::map<int, wxString> marked;
  for (std::size_t i = 0; i < labels.size(); ++i) marked[labels[i].first] = FromTableText(texts[i]);
  return marked;
}

}  // namespace

CConfigDialog::CConfigDialog(wxWindow* parent, ConfigDialogModel& model)
    : wxDialog(parent, wxID_ANY, wxString()), model_(model) {
  LoadTextTable();
  SetTitle(TableText("screensaver_configuration"));
  BuildControls();
  FillDialog();
  Centre();
}

void CConfigDialog::BuildControls() {
  const int gap = FromDIP(6);
  // label is a std::map, so looking up an id it lacks inserts an empty text instead of failing.
  std::map<int, wxString> label = MnemonicLabels();
  auto check_box = [&](wxWindow* parent, int id) {
    auto* box = new wxCheckBox(parent, id, label[id]);
    // Boxes are recorded by id; FillDialog and OnCheckBox reach them with at(), which throws for a
    // kCheckBoxes row that has no box here.
    check_boxes_[id] = box;
    box->Bind(wxEVT_CHECKBOX, &CConfigDialog::OnCheckBox, this);
    return box;
  };
  auto group = [&](wxWindow* parent, int id, const char* key, int orient) {
    // The static box takes the group's id and a table text, and the controls added to the sizer
    // must be parented to that box.
    return new wxStaticBoxSizer(new wxStaticBox(parent, id, LabelText(key)), orient);
  };

  // Video mode.
  auto* video = group(this, config_id::kVideoGroup, "video_mode_selection", wxVERTICAL);
  mode_list_ = new wxChoice(video->GetStaticBox(), config_id::kModeList);
  mode_list_->Bind(wxEVT_CHOICE, &CConfigDialog::OnListChosen, this);
  video->Add(mode_list_, 0, wxEXPAND | wxALL, gap);
  video->Add(check_box(video->GetStaticBox(), config_id::kUseDesktopSettings), 0,
             wxLEFT | wxRIGHT | wxBOTTOM, gap);

  // Sound.
  auto* sound = group(this, config_id::kSoundGroup, "sounds", wxVERTICAL);
  auto* volume_row = new wxBoxSizer(wxHORIZONTAL);
  volume_label_ = new wxStaticText(sound->GetStaticBox(), config_id::kVolumeLabel,
                                   LabelText("master_volume:"));
  // The slider starts at kVolumeMin; FillDialog sets the model's volume afterwards.
  volume_ = new wxSlider(sound->GetStaticBox(), config_id::kVolume, kVolumeMin, kVolumeMin,
                         kVolumeMax, wxDefaultPosition, wxDefaultSize,
                         wxSL_HORIZONTAL | wxSL_AUTOTICKS);
  volume_->SetTickFreq(kVolumeTickEvery);
  volume_->SetMinSize(wxSize(FromDIP(160), -1));
  volume_->Bind(wxEVT_SLIDER, &CConfigDialog::OnVolume, this);
  volume_row->Add(volume_label_, 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, gap);
  volume_row->Add(volume_, 1, wxALIGN_CENTRE_VERTICAL);
  sound->Add(volume_row, 0, wxEXPAND | wxALL, gap);
  auto* sound_row = new wxBoxSizer(wxHORIZONTAL);
  sound_row->Add(check_box(sound->GetStaticBox(), config_id::kMusic), 0, wxRIGHT, 2 * gap);
  sound_row->Add(check_box(sound->GetStaticBox(), config_id::kSfx));
  sound->Add(sound_row, 0, wxLEFT | wxRIGHT | wxBOTTOM, gap);

  // Misc options.
  auto* options = group(this, config_id::kOptionsGroup, "options", wxVERTICAL);
  for (int id : {config_id::kShowFps, config_id::kShowTime, config_id::kHighQualityTextures,
                 config_id::kExitOnMouseMove}) {
    options->Add(check_box(options->GetStaticBox(), id), 0, wxALL, gap / 2);
  }

  // Corridors and worlds.
  auto* lumora = group(this, config_id::kLumoraGroup, "lumora_options", wxVERTICAL);
  auto* doors = group(lumora->GetStaticBox(), config_id::kDoorsGroup, "doors_to", wxVERTICAL);
  // Two columns, so the four door check boxes form a 2-by-2 grid.
  auto* door_grid = new wxFlexGridSizer(2, gap / 2, 2 * gap);
  for (int id : {config_id::kFakeWorlds, config_id::kWorldsWithErrors,
                 config_id::kUnfinishedWorlds, config_id::kCodedWorlds}) {
    door_grid->Add(check_box(doors->GetStaticBox(), id));
  }
  doors->Add(door_grid, 0, wxALL, gap);
  lumora->Add(doors, 0, wxEXPAND | wxALL, gap);
  auto* corridor_row = new wxBoxSizer(wxHORIZONTAL);
  corridor_row->Add(new wxStaticText(lumora->GetStaticBox(), config_id::kCorridorLabel,
                                     LabelText("corridors")),
                    0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, gap);
  corridor_list_ = new wxChoice(lumora->GetStaticBox(), config_id::kCorridorList);
  corridor_list_->Bind(wxEVT_CHOICE, &CConfigDialog::OnListChosen, this);
  corridor_row->Add(corridor_list_, 1, wxALIGN_CENTRE_VERTICAL);
  lumora->Add(corridor_row, 0, wxEXPAND | wxLEFT | wxRIGHT, gap);
  lumora->Add(check_box(lumora->GetStaticBox(), config_id::kMeetAgent), 0, wxALL, gap);

  // The four groups in two rows whose columns line up, the picture beside.
  auto* groups = new wxFlexGridSizer(2, gap, gap);
  groups->AddGrowableCol(1);
  groups->AddGrowableRow(1);
  groups->Add(video, 0, wxEXPAND);
  groups->Add(sound, 0, wxEXPAND);
  groups->Add(options, 0, wxEXPAND);
  groups->Add(lumora, 0, wxEXPAND);
  auto* body = new wxBoxSizer(wxHORIZONTAL);
  body->Add(groups, 1, wxEXPAND);
  const wxBitmap picture = DialogPicture();
  // Without the picture resource, the groups fill the body alone.
  if (picture.IsOk()) {
    body->Add(new wxStaticBitmap(this, wxID_ANY, picture), 0, wxLEFT | wxTOP, gap);
  }

  // Products.
  auto* products = group(this, config_id::kProductsGroup, "products", wxHORIZONTAL);
  auto* products_text = new wxStaticText(
      products->GetStaticBox(), config_id::kProductsLabel,
      LabelText("visit_our_official_web-site_for_more_great_3D_screensavers"));
  auto* visit = new wxButton(products->GetStaticBox(), config_id::kVisit, label[config_id::kVisit]);
  auto* about = new wxButton(products->GetStaticBox(), config_id::kAbout, label[config_id::kAbout]);
  visit->Bind(wxEVT_BUTTON, &CConfigDialog::OnVisit, this);
  about->Bind(wxEVT_BUTTON, &CConfigDialog::OnAbout, this);
  products->Add(products_text, 1, wxALIGN_CENTRE_VERTICAL | wxALL, gap);
  products->Add(visit, 0, wxALIGN_CENTRE_VERTICAL | wxTOP | wxBOTTOM, gap);
  products->Add(about, 0, wxALIGN_CENTRE_VERTICAL | wxALL, gap);

  // Restore Defaults on the left, OK and Cancel on the right, right below
  // the products.
  auto* restore = new wxButton(this, config_id::kRestoreDefaults, label[config_id::kRestoreDefaults]);
  // ok_ is kept for OnCharHook, which sends it a button event.
  auto* ok = ok_ = new wxButton(this, wxID_OK, label[wxID_OK]);
  auto* cancel = new wxButton(this, wxID_CANCEL, label[wxID_CANCEL]);
  restore->Bind(wxEVT_BUTTON, &CConfigDialog::OnRestoreDefaults, this);
  // OK has its own handler so that the model is saved before closing. Cancel has none, and
  // wxDialog's handling of its escape id closes the dialog without saving.
  ok->Bind(wxEVT_BUTTON, &CConfigDialog::OnOk, this);
  ok->SetDefault();
  SetAffirmativeId(wxID_OK);
  SetEscapeId(wxID_CANCEL);
  Bind(wxEVT_CHAR_HOOK, &CConfigDialog::OnCharHook, this);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(restore);
  buttons->AddStretchSpacer();
  buttons->Add(ok, 0, wxRIGHT, gap);
  buttons->Add(cancel);

  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(body, 1, wxEXPAND | wxALL, 2 * gap);
  top->Add(products, 0, wxEXPAND | wxLEFT | wxRIGHT, 2 * gap);
  top->Add(buttons, 0, wxEXPAND | wxALL, 2 * gap);
  SetSizerAndFit(top);
}

void CConfigDialog::FillDialog() {
  // at() here needs every row of kCheckBoxes to have a box from BuildControls.
  for (const CheckBoxRow& row : kCheckBoxes) check_boxes_.at(row.id)->SetValue(model_.IsChecked(row));
  FillModeList();
  FillCorridorList();
  volume_->SetValue(model_.Volume());
  // This runs last so the enabled states match what was just shown.
  UpdateEnabledControls();
}

void CConfigDialog::FillModeList() {
  const engine::ModeList modes = model_.Modes();
  mode_list_->Clear();
  for (const engine::ModeListItem& item : modes.items) {
    // Each item carries its mode_index, not its line, so the model gets the mode itself even where
    // the list order differs from the mode order.
    mode_list_->Append(wxString::FromUTF8(item.text), ItemData(item.mode_index));
  }
  // modes.selection is a line of this list, as the model gives it.
  mode_list_->SetSelection(modes.selection);
}

void CConfigDialog::FillCorridorList() {
  corridor_list_->Clear();
  for (const CorridorChoice& choice : kCorridorChoices) {
    corridor_list_->Append(TableText(choice.text_key), ItemData(choice.item_data));
  }
  corridor_list_->SetSelection(model_.CorridorSelection());
}

void CConfigDialog::UpdateEnabledControls() {
  mode_list_->Enable(model_.ModeListEnabled());
  volume_->Enable(model_.VolumeEnabled());
  volume_label_->Enable(model_.VolumeEnabled());
}

void CConfigDialog::OnCheckBox(wxCommandEvent& event) {
  // Ids with no row are ignored.
  const CheckBoxRow* row = FindCheckBox(event.GetId());
  if (!row) return;
  model_.Toggle(*row);
  // The box is set from the model rather than left as clicked, so a toggle the model changes or
  // refuses shows as the model holds it.
  check_boxes_.at(row->id)->SetValue(model_.IsChecked(*row));
  UpdateEnabledControls();
}

void CConfigDialog::OnListChosen(wxCommandEvent& event) {
  // Both lists bind this handler, and any id other than kModeList is taken as the corridor list.
  wxChoice* list = event.GetId() == config_id::kModeList ? mode_list_ : corridor_list_;
  const int line = list->GetSelection();
  // When no line is chosen (wxNOT_FOUND), nothing changes.
  if (line == wxNOT_FOUND) return;
  if (list == mode_list_) {
    model_.ChooseMode(ItemData(*list, line));
  } else {
    model_.ChooseCorridor(ItemData(*list, line));
  }
  // Both lists are rebuilt once the list has finished its own handling.
  CallAfter([this] {
    // Both lists are refilled from the model, so any change the model made in response to the
    // choice shows in both.
    FillCorridorList();
    FillModeList();
  });
}

// The model gets every value the slider reports while it moves.
void CConfigDialog::OnVolume(wxCommandEvent&) { model_.SetVolume(volume_->GetValue()); }

void CConfigDialog::OnRestoreDefaults(wxCommandEvent&) {
  // The model resets its working settings, then FillDialog redraws every control, the lists
  // included.
  model_.RestoreDefaults();
  FillDialog();
}

void CConfigDialog::OnVisit(wxCommandEvent&) { VisitWebSite(); }

void CConfigDialog::OnAbout(wxCommandEvent&) {
  // The About box is modal and lives on the stack, so it is closed before this handler returns.
  CAboutDialog about(this);
  about.ShowModal();
}

void CConfigDialog::OnOk(wxCommandEvent&) {
  model_.Save();
  // When shown modelessly, the dialog hides itself and records wxID_OK as its return code instead
  // of ending a modal loop.
  if (IsModal()) {
    EndModal(wxID_OK);
  } else {
    SetReturnCode(wxID_OK);
    Hide();
  }
}

// Enter means OK wherever the focus is, except on a button, which Enter
// presses as it always does (GTK would otherwise toggle a focused check box).
void CConfigDialog::OnCharHook(wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  // Enter with a modifier is left to its normal handling.
  if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && !event.HasAnyModifiers() &&
      !dynamic_cast<wxButton*>(FindFocus())) {
    // A button event sent through ok_ runs OnOk just as a click would, so the settings are saved
    // before closing.
    wxCommandEvent press(wxEVT_BUTTON, wxID_OK);
    press.SetEventObject(ok_);
    ok_->HandleWindowEvent(press);
    return;
  }
  // Every other key goes on to normal handling.
  event.Skip();
}

}  // namespace saver::ui
