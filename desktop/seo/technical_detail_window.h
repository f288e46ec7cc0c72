#pragma once
// The detail window of one technical SEO problem family: its title, reason
// and action on a card with the family's colour, the affected addresses, and
// on request the technical checks behind them. Window thread.

#include "catalog_core/base/json_io.h"

class QDialog;

namespace tessellor {

class ManagerApp;

// Opens the family's window over the main window (not modal; several may be
// open); a family without rows opens nothing and gives nullptr.
QDialog* _open_technical_group_detail_for_app(ManagerApp& app, const json::object& group);

}  // namespace tessellor
