#pragma once
// CDialogUpdateResults: what a web update brought, one section line (tick
// picture, large bold text) per kind of change with its item lines below
// (at most seven titles, then "etc."), and OK.

#include <wx/wx.h>

#include <string>

#include "manager/web/web_update.h"

namespace manager::ui {

class CDialogUpdateResults : public wxDialog {
 public:
  // install_path ends with '/'; the tick is install_path + "Img/tick.gif".
  CDialogUpdateResults(wxWindow* parent, const web::WebUpdateResults& results, const std::string& install_path);
};

}  // namespace manager::ui
