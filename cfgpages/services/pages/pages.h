// The services library's pages: for each a dialog procedure and a layout.
#pragma once

#include "cfgpages/common/pages/page.h"
#include "cfgpages/services/pages/ids.h"

namespace cfgpages::services {

// The autostart page, 1 to 4, that is being created or was last turned to.
inline int current_start_screen = 1;

ui::Reply cfg_start_proc(ui::Window page, ui::Message& message);
ui::Reply cfg_slip_proc(ui::Window page, ui::Message& message);
ui::Reply cfg_services_proc(ui::Window page, ui::Message& message);
ui::Reply cfg_services2_proc(ui::Window page, ui::Message& message);
ui::Reply cfg_services3_proc(ui::Window page, ui::Message& message);
ui::Reply cfg_services4_proc(ui::Window page, ui::Message& message);
ui::Reply cfg_services5_proc(ui::Window page, ui::Message& message);
ui::Reply cfg_dbcs_proc(ui::Window page, ui::Message& message);

ui::Item autostartLayout(ui::Id id, int number);
ui::Item slipLayout(ui::Id id, int number);
ui::Item services1Layout(ui::Id id, int number);
ui::Item services2Layout(ui::Id id, int number);
ui::Item services3Layout(ui::Id id, int number);
ui::Item snmp1Layout(ui::Id id, int number);
ui::Item snmp2Layout(ui::Id id, int number);
ui::Item dbcsLayout(ui::Id id, int number);

}  // namespace cfgpages::services
